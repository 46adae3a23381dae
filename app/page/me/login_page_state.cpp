/*
 * Drives the sign-in page: it keeps the form's texts and the current layout, and turns each submit
 * into a coroutine that checks the input, sends a request and acts on the reply. The phone path
 * sends a code, verifies it for a phone token, and then either signs in or switches to the
 * register layout, which uses that token. Google, Apple and QQ each obtain a token of their own
 * and share handleAccountLoginReply(). Where the page is used after a wait, a QPointer guards it,
 * since it may have closed meanwhile.
 */
#include "login_page_state.h"

#include <QDir>
#include <QJSValue>
#include <QUrl>
#include <QPointer>
#include <memory>

#include "account_manager.h"
#include "account_sheet.h"
#include "account_sign_in_kits.h"
#include "app_host.h"
#include "global.h"
#include "google_sign_in.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "login_form_rules.h"
#include "page/me/me_log.h"
#include "page/setting/agreement_dialog.h"
#include "page/setting/api_provider/user_provider.h"
#include "page/setting/api_provider/user_third_party_provider.h"
#include "page/setting/setting_page_state.h"
#include "qr_code_sign_in.h"
#include "user_dialog.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

using AccountSheet::toast;

LoginPageState::LoginPageState(QObject *parent) : QObject(parent) {
    connect(BetterLocalizationExtension::instance(), &BetterLocalizationExtension::languageChanged, this,
            &LoginPageState::languageChanged);
}

// The trailing underscore of register_ is there because "register" is a C++ keyword; the name
// given out drops it.
QString LoginPageState::layoutName() const {
    switch (_layout) {
    case LoginPageLayout::phoneLogin: return QStringLiteral("phoneLogin");
    case LoginPageLayout::verificationCode: return QStringLiteral("verificationCode");
    case LoginPageLayout::passwordLogin: return QStringLiteral("passwordLogin");
    case LoginPageLayout::register_: return QStringLiteral("register");
    }
    return {};
}

// An unchanged layout emits nothing, as when a resent code asks for the verification layout that
// is already showing.
void LoginPageState::setLayout(LoginPageLayout layout) {
    if (_layout == layout)
        return;
    _layout = layout;
    Q_EMIT layoutChanged();
}

void LoginPageState::setAgreementChecked(bool checked) {
    if (_agreementChecked == checked)
        return;
    _agreementChecked = checked;
    Q_EMIT agreementCheckedChanged();
}

// Takes all five fields at once and emits one signal without comparing. The submit methods read
// these stored texts, so they have to be up to date before a submit.
void LoginPageState::setTexts(const QString &phone, const QString &account, const QString &password,
                              const QString &username, const QString &registerPassword) {
    _phoneText = phone;
    _accountText = account;
    _passwordText = password;
    _usernameText = username;
    _registerPasswordText = registerPassword;
    Q_EMIT textsChanged();
}

// An exact match: other Chinese tags such as "zh-TW" answer false. The set of third-party entries
// depends on it.
bool LoginPageState::isSimplifiedChinese() { return BetterLocalizationExtension::currentLocaleTag() == QLatin1String("zh-CN"); }

QUrl LoginPageState::headImage() {
    return QUrl::fromLocalFile(QDir(AppHost::assetsDir()).filePath(QStringLiteral("image/account_head_image.webp")));
}

// The setting is written before login() runs, so whatever login() sets off already finds the new
// token there.
void LoginPageState::loginWithToken(const QString &token) {
    Global::instance()->settings()->setValue(QStringLiteral("token"), token);
    Global::instance()->accountManager()->login(token);
}

// --- The form.

QCoro::Task<bool> LoginPageState::checkAcceptUserAgreement() {
    if (_agreementChecked)
        co_return true;
    // The page may close while the dialog is open. The caller still gets the answer, but only a
    // living page has its box ticked.
    QPointer<LoginPageState> self(this);
    const bool agreed = co_await AgreementDialog::ask();
    if (agreed && self)
        self->setAgreementChecked(true);
    co_return agreed;
}

// The number is taken by value because the coroutine outlives the caller's expression, and
// _phoneText may be replaced while the agreement dialog or the request is pending.
QCoro::Task<> LoginPageState::getVerificationCode(QString phone) {
    QPointer<LoginPageState> self(this);
    const bool accepted = co_await checkAcceptUserAgreement();
    if (!accepted)
        co_return;
    // Runs after the agreement and before the request, so a malformed number is never sent.
    if (!LoginFormRules::isSmsPhoneNumber(phone)) {
        toast(QStringLiteral("请输入正确的手机号码"));
        co_return;
    }
    const ApiReply reply = co_await UserProvider::accountPhoneSendCode(phone);
    // A failed request was shown by the API client; the layout stays.
    if (!reply.ok())
        co_return;
    // A reply that is ok() can still carry a refusal: the server's own verdict is in code(), with
    // the detail in message().
    if (reply.code() == 200) {
        toast(QStringLiteral("验证码已发送"));
        if (self)
            self->setLayout(LoginPageLayout::verificationCode);
    } else if (reply.message() == QLatin1String("biz.FREQUENCY")) {
        toast(QStringLiteral("请于一分钟后申请发送验证码"));
    } else {
        toast(QStringLiteral("验证码发送失败"));
    }
}

// Two requests in a row: the first trades the code for a phone token, the second asks whether the
// number has an account. The answer decides between signing in and registering.
QCoro::Task<> LoginPageState::loginWithVerificationCode(QString phone, QString code) {
    QPointer<LoginPageState> self(this);
    const ApiReply verified = co_await UserProvider::accountPhoneVerifyCode(phone, code);
    if (!verified.ok())
        co_return;
    if (verified.code() == 403) {
        toast(QStringLiteral("验证码错误"));
        co_return;
    }
    if (verified.code() != 200) {
        toast(QStringLiteral("系统异常"));
        co_return;
    }
    const QString phoneToken = AccountSheet::text(verified.value("phone_token"));
    // Kept on the page because registerAccount() sends it later. It has to be stored before the
    // register layout appears.
    if (self && self->_phoneToken != phoneToken) {
        self->_phoneToken = phoneToken;
        Q_EMIT self->phoneTokenChanged();
    }
    const ApiReply state = co_await UserProvider::accountCheckAccountState(phone);
    if (!state.ok())
        co_return;
    const QString message = state.message();
    // The account's state is in the message here, not in the code. A text other than the two known
    // ones is reported as a system error.
    if (message == QLatin1String("normal")) {
        // Tested again because the page may have closed during the second request; in that case
        // the sign-in is dropped.
        if (self)
            co_await self->loginWithPhoneToken(phoneToken);
    } else if (message == QLatin1String("not registered")) {
        if (self)
            self->setLayout(LoginPageLayout::register_);
    } else {
        toast(QStringLiteral("系统异常"));
    }
}

// Uses no member after its wait, only static helpers and the UI bridge, so it needs no guard of
// its own.
QCoro::Task<> LoginPageState::loginWithPhoneToken(QString token) {
    const ApiReply reply = co_await UserProvider::accountPhoneTokenLogin(token);
    if (!reply.ok())
        co_return;
    if (reply.code() == 200) {
        loginWithToken(AccountSheet::text(reply.value("token")));
        UiBridge::instance()->popToHome();
    } else if (reply.code() == 403) {
        toast(QStringLiteral("Token异常"));
    } else {
        toast(QStringLiteral("系统异常"));
    }
}

QCoro::Task<> LoginPageState::registerAccount(QString password, QString username) {
    // The same rule as a reset password: 6 to 64 characters.
    const QString problem = LoginFormRules::newPasswordProblem(password);
    // An unsuitable password is reported here and costs no request.
    if (!problem.isEmpty()) {
        toast(problem);
        co_return;
    }
    QPointer<LoginPageState> self(this);
    // Needs the phone token that loginWithVerificationCode() stored, so a verified code has to
    // come before registering.
    const ApiReply reply = co_await UserProvider::accountRegisterUser(username, password, _phoneToken);
    if (!reply.ok())
        co_return;
    if (reply.code() == 200) {
        // The account exists by now, so the sign-in is carried out even if the page is gone. The
        // guard covers only the pop(), which could otherwise close some other page.
        loginWithToken(AccountSheet::text(reply.value("token")));
        // The sign-in page closes (unless the user closed it meanwhile).
        if (self)
            UiBridge::instance()->pop();
    } else if (reply.code() == 400) {
        toast(QStringLiteral("账号已存在"));
    } else {
        toast(QStringLiteral("系统异常"));
    }
}

// Nothing after the waits touches the page, so the sign-in completes even if the page was closed
// while the request ran.
QCoro::Task<> LoginPageState::loginWithPassword(QString password, QString account) {
    const bool accepted = co_await checkAcceptUserAgreement();
    if (!accepted)
        co_return;
    ApiReply reply;
    // The e-mail form first: an address never has the phone form anyway.
    if (LoginFormRules::isEmail(account)) {
        reply = co_await UserProvider::accountEmailLogin(account, password);
    } else if (LoginFormRules::isPhoneNumber(account)) {
        reply = co_await UserProvider::accountPhoneLogin(account, password);
    } else {
        toast(QStringLiteral("请输入正确的手机号或邮箱"));
        co_return;
    }
    if (!reply.ok())
        co_return;
    if (reply.code() == 200) {
        loginWithToken(AccountSheet::text(reply.value("token")));
        UiBridge::instance()->popToHome();
    } else if (reply.code() == 403 || reply.message() == QLatin1String("account not found")) {
        // A wrong password and an unknown account share one message. The unknown account is
        // recognised by its message text, whichever code other than 200 comes with it.
        toast(QStringLiteral("账号或密码错误"));
    } else {
        toast(QStringLiteral("系统异常"));
    }
}

// --- What the view calls.

void LoginPageState::requestCodeWithHint() {
    // The dialog's buttons can be pressed after the page has gone, so their handlers hold a
    // guarded pointer instead of `this`.
    QPointer<LoginPageState> self(this);
    AlertDialogAction usePassword;
    usePassword.text = i18n(QStringLiteral("使用账密登录"));
    usePassword.onPressed = [self] {
        AlertDialogAction::back();
        if (self)
            self->setLayout(LoginPageLayout::passwordLogin);
    };
    AlertDialogAction useSms;
    useSms.text = i18n(QStringLiteral("使用短信登录"));
    useSms.isHighlight = true;
    useSms.onPressed = [self] {
        // The dialog is closed first because getVerificationCode() may open the agreement dialog
        // straight away, and a later back() could close that one instead. The phone text is read
        // at the press, not when the dialog was built.
        AlertDialogAction::back();
        if (self)
            self->getVerificationCode(self->_phoneText);
    };
    DialogHelper::showAlertDialog(
        {usePassword, useSms},
        i18n(QStringLiteral("如果在Tarvo V4版本之前已经使用邮箱注册过账号，请使用“账密登录”。登录后，可以在设置中绑定手机号。否则，请选择“短信登录”。")),
        i18n(QStringLiteral("提示")));
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without being
// awaited. The same holds for the other submit methods.
void LoginPageState::submitPhone() { getVerificationCode(_phoneText); }

void LoginPageState::submitCode(const QString &code) { loginWithVerificationCode(_phoneText, code); }

void LoginPageState::submitPassword() { loginWithPassword(_passwordText, _accountText); }

void LoginPageState::submitRegister() { registerAccount(_registerPasswordText, _usernameText); }

// Goes through the whole first request again, including the agreement and the number check.
void LoginPageState::resendCode() { getVerificationCode(_phoneText); }

void LoginPageState::meetProblem() {
    BottomDialogOptions options;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Me"), QStringLiteral("LoginHelpSheetBody"));
    // The handler needs the sheet's id, which exists only once open() has returned. The shared
    // integer is filled in afterwards and read when the event arrives.
    auto requestId = std::make_shared<int>(0);
    *requestId = AccountSheet::open(options, [requestId](const QString &event, int, const QVariant &) {
        if (event != QLatin1String("action"))
            return;
        // The help sheet is closed before the password dialog opens, so the two are not stacked.
        AccountSheet::close(*requestId);
        UserDialog::showForgotPasswordDialog();
    });
}

void LoginPageState::openLanguageDialog() { SettingPageState::showSelectLanguageDialog(false); }

void LoginPageState::startQrCodeSignIn() { signInWithQRCode(); }

// --- The account entries.

QVariantList LoginPageState::allThirdPartyEntries() {
    const bool chinese = isSimplifiedChinese();
    const QString icons = QDir(AppHost::assetsDir()).filePath(QStringLiteral("image/icon/"));
    // "key" is what tapThirdPartyEntry() branches on, so a new entry needs a branch there too; a
    // key without one does nothing once the dialog is accepted. An entry brings either an "icon"
    // file or a "glyph" character, and a view has to handle both.
    QVariantList entries{
        QVariantMap{{QStringLiteral("key"), QStringLiteral("qq")},
                    {QStringLiteral("name"), i18n(QStringLiteral("QQ 登录"))},
                    {QStringLiteral("icon"), QUrl::fromLocalFile(icons + QStringLiteral("qq.svg"))},
                    {QStringLiteral("color"), QStringLiteral("#2196F3")},
                    {QStringLiteral("available"), false}},
        QVariantMap{{QStringLiteral("key"), QStringLiteral("google")},
                    {QStringLiteral("name"), i18n(QStringLiteral("Google 登录"))},
                    {QStringLiteral("icon"), QUrl::fromLocalFile(icons + QStringLiteral("google.svg"))},
                    {QStringLiteral("color"), QString()},
                    {QStringLiteral("available"), !chinese}},
        QVariantMap{{QStringLiteral("key"), QStringLiteral("apple")},
                    {QStringLiteral("name"), i18n(QStringLiteral("Apple 登录"))},
                    {QStringLiteral("glyph"), QString(QChar(0xe325))}, // phone_iphone, in the text colour
                    {QStringLiteral("color"), QStringLiteral("#000000")},
                    {QStringLiteral("available"), false}},
    };
    if (chinese)
        entries << QVariantMap{{QStringLiteral("key"), QStringLiteral("qrcode")},
                               {QStringLiteral("name"), i18n(QStringLiteral("二维码登录"))},
                               {QStringLiteral("glyph"), QString(QChar(0xef6b))}, // qr_code
                               {QStringLiteral("glyphColor"), QStringLiteral("#FFC107")},
                               {QStringLiteral("color"), QString()},
                               {QStringLiteral("available"), true}};
    return entries;
}

// Keeps the entries marked available, in their order. In Simplified Chinese that leaves only the
// QR code; in other languages only Google.
QVariantList LoginPageState::thirdPartyEntries() {
    QVariantList shown;
    for (const QVariant &entry : allThirdPartyEntries())
        if (entry.toMap().value(QStringLiteral("available")).toBool())
            shown << entry;
    return shown;
}

// Key and callback are captured by value since the dialog answers after this call has returned. No
// page is captured: the sign-in functions are static, so they also work once the page has closed.
void LoginPageState::tapThirdPartyEntry(const QString &key, std::function<void()> onLoginDone) {
    // Always asked, whatever the page's tick box says.
    AgreementDialog::show(
        [key, onLoginDone] {
            if (key == QLatin1String("qrcode"))
                signInWithQRCode(onLoginDone);
            else if (key == QLatin1String("google"))
                signInWithGoogle(onLoginDone);
            else if (key == QLatin1String("apple"))
                signInWithApple(onLoginDone);
            else if (key == QLatin1String("qq"))
                signInWithQQ(onLoginDone);
        },
        {});
}

// Adapter for callers in QML. A value that is not a function, such as undefined, leaves `done`
// empty, and handleAccountLoginReply() skips an empty callback.
void LoginPageState::tapThirdPartyEntry(const QString &key, const QJSValue &onLoginDone) {
    std::function<void()> done;
    if (onLoginDone.isCallable())
        done = [onLoginDone] {
            const QJSValue result = QJSValue(onLoginDone).call();
            // An exception thrown in the script comes back as an error value and not as a C++
            // exception, so it would go unnoticed without this log line.
            if (result.isError())
                qCWarning(lcMe).noquote() << "sign-in done callback:" << result.toString();
        };
    tapThirdPartyEntry(key, std::move(done));
}

// The common end of the Google, Apple and QQ sign-ins. It is static, so a reply is handled whether
// or not the page still exists.
void LoginPageState::handleAccountLoginReply(const ApiReply &reply, const std::function<void()> &onSignedIn) {
    if (!reply.ok())
        return;
    if (reply.code() == 200) {
        loginWithToken(AccountSheet::text(reply.value("token")));
        UiBridge::instance()->popToHome();
        // Called last, when the token is stored and the way back to the home page has been
        // requested. It does not run after a failure.
        if (onSignedIn)
            onSignedIn();
        return;
    }
    // Only the first part is translated; the server's code and message follow as they are. Code
    // 500 with the message "busy" shows as "登录失败500 busy".
    UiBridge::instance()->toast(i18n(QStringLiteral("登录失败")) + QString::number(reply.code()) + QLatin1Char(' ') +
                                    reply.message(),
                                2000);
}

QCoro::Task<> LoginPageState::signInWithQRCode(std::function<void()> onSignedIn) {
    co_await QrCodeSignIn::start(std::move(onSignedIn));
}

namespace {
// Takes its arguments by value because signInWithGoogle() does not wait for it: the caller's
// outcome is already gone when the reply arrives.
QCoro::Task<> sendGoogleLogin(QString idToken, std::function<void()> onSignedIn) {
    const ApiReply reply = co_await UserThirdPartyProvider::accountGoogleLogin(idToken);
    LoginPageState::handleAccountLoginReply(reply, onSignedIn);
}

QCoro::Task<> sendAppleLogin(QString identityToken, std::function<void()> onSignedIn) {
    const ApiReply reply = co_await UserThirdPartyProvider::accountAppleLogin(identityToken);
    LoginPageState::handleAccountLoginReply(reply, onSignedIn);
}

QCoro::Task<> sendQQLogin(QString accessToken, std::function<void()> onSignedIn) {
    const ApiReply reply = co_await UserThirdPartyProvider::accountQQLogin(accessToken);
    LoginPageState::handleAccountLoginReply(reply, onSignedIn);
}
} // namespace

QCoro::Task<> LoginPageState::signInWithGoogle(std::function<void()> onSignedIn) {
    toast(QStringLiteral("正在登录..."));
    // This can take minutes. Starting Google sign-in again meanwhile ends this session, so the
    // older call resumes here with Cancelled and shows the cancel message.
    const GoogleSignIn::Outcome outcome = co_await GoogleSignIn::authorize();
    switch (outcome.result) {
    case GoogleSignIn::Result::Cancelled:
        toast(QStringLiteral("登录已取消"));
        break;
    case GoogleSignIn::Result::IdToken:
        // Not awaited: this operation ends with the browser step.
        sendGoogleLogin(outcome.idToken, std::move(onSignedIn));
        break;
    case GoogleSignIn::Result::NoIdToken:
    case GoogleSignIn::Result::Failed:
        // No message of its own: the flow has logged what broke.
        break;
    }
}

QCoro::Task<> LoginPageState::signInWithApple(std::function<void()> onSignedIn) {
    // The first call fetches the kit's function and the second one runs it. An empty optional is
    // treated as a cancelled sign-in.
    const std::optional<QString> identityToken = co_await AccountSignInKits::apple()();
    if (!identityToken) {
        toast(QStringLiteral("登录已取消"));
        co_return;
    }
    toast(QStringLiteral("正在登录..."));
    // Not awaited, so this coroutine ends while the server request is still running; the token and
    // the callback are handed over by value.
    sendAppleLogin(*identityToken, std::move(onSignedIn));
}

QCoro::Task<> LoginPageState::signInWithQQ(std::function<void()> onSignedIn) {
    // The kit is both sender and context of the connection below, so the connection does not
    // depend on the page. It is made before login() is called, so that an early response is not
    // missed.
    QQSignInKit *kit = AccountSignInKits::qq();
    // The first response of the kit belongs to this sign-in; later ones do not.
    auto subscription = std::make_shared<QMetaObject::Connection>();
    *subscription = QObject::connect(kit, &QQSignInKit::response, kit,
                                     [subscription, onSignedIn](const QQResponse &response) {
                                         // The connection handle is shared because the handler has
                                         // to name a connection that is complete only when
                                         // connect() returns. Disconnecting before the tests makes
                                         // the handler run once, whatever the response holds.
                                         QObject::disconnect(*subscription);
                                         if (!response.isLogin)
                                             return;
                                         // A login response without an access token counts as
                                         // cancelled, and no request is sent to the server.
                                         if (!response.accessToken) {
                                             toast(QStringLiteral("登录已取消"));
                                             return;
                                         }
                                         sendQQLogin(*response.accessToken, onSignedIn);
                                     });
    const QString appId = QString::fromLatin1(AccountSignInKits::qqAppId);
    const QStringList scopes{QString::fromLatin1("get_simple_userinfo")};
    // Permission and registration are each awaited, so login() starts only after both are through.
    co_await kit->setPermissionGranted(true);
    co_await kit->registerApp(appId);
    toast(QString::fromUtf8("登录中..."));
    // The result does not come back from this call: the token arrives in the response handler
    // above, which sends it on to the server.
    co_await kit->login(scopes);
}
