/*
 * Runs password resets and changes of the bound phone or e-mail as chains of bottom sheets. An
 * entry step takes the address, checkEntry() has a code sent and opens the code step, and
 * checkVerificationCode() trades the code for a token, which goes to the password step for a reset
 * or to rebind() for a change. Each sheet's AccountStep carries its next move in the onSubmit and
 * onResend hooks. A sheet can close while a request is out, so the coroutines hold the step
 * through a QPointer and test it again after a wait before using it.
 */
#include "user_dialog.h"

#include <QJSEngine>
#include <QPointer>
#include <QRegularExpression>

#include "account_manager.h"
#include "account_sheet.h"
#include "global.h"
#include "localization/better_localization.h"
#include "login_form_rules.h"
#include "page/setting/api_provider/user_provider.h"
#include "page/setting/api_provider/user_third_party_provider.h"
#include "utils/qml_component.h"

// _text is read from the member _setup because the parameter has been moved from; this needs
// _setup to be declared before _text.
AccountStep::AccountStep(Setup setup, QObject *parent)
    : QObject(parent), _setup(std::move(setup)), _text(_setup.text) {}

void AccountStep::setText(const QString &text) {
    if (_text == text)
        return;
    _text = text;
    Q_EMIT textChanged();
}

// Shares textChanged with the first field, so a listener hears of an edit to either.
void AccountStep::setSecondText(const QString &text) {
    if (_secondText == text)
        return;
    _secondText = text;
    Q_EMIT textChanged();
}

// The hook is set only after the sheet has been opened; without one a submit does nothing.
void AccountStep::submit(const QString &code) {
    if (onSubmit)
        onSubmit(this, code);
}

void AccountStep::resend() {
    if (onResend)
        onResend(this);
}

// Closes the sheet by its id. The step itself is deleted by the callback that openStep()
// registers.
void AccountStep::close() { AccountSheet::close(_requestId); }

namespace {

// The step opened last. The QPointer turns null when that step is deleted, so lastStep() never
// returns a dangling pointer.
QPointer<AccountStep> g_lastStep;

// Target and Purpose together select one of four flows, which share the functions below.
enum class Target { Phone, Email };
enum class Purpose { Reset, Rebind };

// Null when nobody is signed in; a password reset can be started in that state too.
const User *signedInUser() { return Global::instance()->accountManager()->user(); }

// Opens a step's sheet, whose body is the component `body` of this area.
// `onRight2` answers the title bar's text action.
AccountStep *openStep(AccountStep::Setup setup, BottomDialogOptions options, const QString &body,
                      std::function<void(AccountStep *)> onRight2 = {}) {
    // The step has no parent. The last callback below deletes it, with deleteLater() so that code
    // still running on the step can finish first.
    auto *step = new AccountStep(std::move(setup));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Me"), body);
    options.bodyProperties.insert(QStringLiteral("step"), QVariant::fromValue(static_cast<QObject *>(step)));
    QPointer<AccountStep> guard(step);
    const int id = AccountSheet::open(
        std::move(options),
        [guard, onRight2](const QString &event, int, const QVariant &) {
            if (event == QLatin1String("right2") && guard && onRight2)
                onRight2(guard);
        },
        [guard] {
            if (guard)
                guard->deleteLater();
        });
    // The id exists only once open() has returned, and close() on the step depends on it.
    step->setRequestId(id);
    g_lastStep = step;
    return step;
}

QCoro::Task<ApiReply> sendCode(Target target, QString destination) {
    if (target == Target::Phone)
        return UserProvider::accountPhoneSendCode(std::move(destination));
    return UserProvider::accountEmailSendCode(std::move(destination));
}

// Declared here because checkEntry(), defined before it, opens the code step.
void openCodeStep(Target target, Purpose purpose, const QString &destination);

// "重新发送": the code once more; the server keeps its one-minute spacing.
QCoro::Task<> resendCode(Target target, QString destination) {
    const ApiReply reply = co_await sendCode(target, destination);
    if (!reply.ok())
        co_return;
    // The refusal for asking too soon comes in a reply that is ok(), so it is told apart by its
    // message.
    AccountSheet::toast(reply.message() == QLatin1String("biz.FREQUENCY") ? QStringLiteral("请于一分钟后申请发送验证码")
                                                                            : QStringLiteral("验证码已发送"));
}

// The entry step's check: the form, for a reset the account's existence,
// then the code; when the code request has answered (whatever it says) the
// code step replaces the entry step.
QCoro::Task<> checkEntry(QPointer<AccountStep> step, Target target, Purpose purpose) {
    if (!step || step->isBusy())
        co_return;
    // Copied before the first wait: the field may be edited meanwhile, and the address that was
    // checked must be the one that gets the code and is shown in the next step.
    const QString destination = step->text();
    const bool phone = target == Target::Phone;
    const bool formOk = phone ? LoginFormRules::isPhoneNumber(destination) : LoginFormRules::isEmail(destination);
    if (!formOk) {
        AccountSheet::toast(phone ? QStringLiteral("请输入正确的手机号")
                                  : purpose == Purpose::Reset ? QStringLiteral("请输入正确的邮箱")
                                                              : QStringLiteral("请输入正确的电子邮箱地址"));
        co_return;
    }
    // One check at a time: a second press while the first runs would open a
    // second code sheet.
    step->setBusy(true);
    // Only a reset needs an existing account at the address; a rebind goes straight to sending the
    // code.
    if (purpose == Purpose::Reset) {
        ApiReply state;
        if (phone)
            state = co_await UserProvider::accountCheckAccountState(destination);
        else
            state = co_await UserProvider::accountEmailCheck(destination);
        // Released at once so that the early returns below leave the sheet usable. It is set again
        // for the second request, and nothing is awaited in between, so no other check can slip
        // in.
        if (step)
            step->setBusy(false);
        if (!state.ok())
            co_return;
        if (state.message() != QLatin1String("normal")) {
            AccountSheet::toast(phone ? QStringLiteral("该手机号未注册") : QStringLiteral("该邮箱未注册"));
            co_return;
        }
        // The sheet was closed during the lookup, so no code is sent.
        if (!step)
            co_return;
        step->setBusy(true);
    }
    const ApiReply sent = co_await sendCode(target, destination);
    if (step)
        step->setBusy(false);
    // A failed request was shown by the API client; a closed sheet ended the flow.
    if (!sent.ok() || !step)
        co_return;
    // From here on only local copies are used, as closing the sheet leads to the deletion of the
    // step.
    step->close();
    openCodeStep(target, purpose, destination);
}

QCoro::Task<> rebind(Target target, QString token) {
    if (target == Target::Phone) {
        const ApiReply reply = co_await UserProvider::accountChangePhone(token);
        if (reply.isCode200())
            AccountSheet::toast(QStringLiteral("手机号更换成功"));
        co_return;
    }
    const ApiReply reply = co_await UserThirdPartyProvider::accountEmailBind(token);
    // ok() does not imply code 200: an address bound to another account comes back as an ok()
    // reply with code 400 and gets its own toast. Other results end here without one.
    if (reply.isCode200())
        AccountSheet::toast(QStringLiteral("邮箱更换成功"));
    else if (reply.ok() && reply.code() == 400 && reply.message() == QLatin1String("email bound by others"))
        AccountSheet::toast(QStringLiteral("邮箱已被其他账号绑定"));
}

// The code step's check: the server verifies the code and hands back a
// one-time token, which the next step uses.
QCoro::Task<> checkVerificationCode(QPointer<AccountStep> step, Target target, Purpose purpose, QString destination,
                                    QString code) {
    const bool phone = target == Target::Phone;
    ApiReply reply;
    if (phone)
        reply = co_await UserProvider::accountPhoneVerifyCode(destination, code);
    else
        reply = co_await UserProvider::accountEmailVerifyCode(destination, code);
    if (!reply.ok())
        co_return;
    // After a wrong code the sheet stays open, so another can be typed.
    if (reply.message() != QLatin1String("ok")) {
        AccountSheet::toast(QStringLiteral("验证码错误"));
        co_return;
    }
    const QString token = AccountSheet::text(reply.value(phone ? "phone_token" : "email_token"));
    // A sheet that closed during the wait has nothing left to close; the flow goes on, since the
    // token is already at hand.
    if (step)
        step->close();
    // A reset passes its token in the slot of its kind and leaves the other empty. resetPassword()
    // later picks the request by which slot is filled.
    if (purpose == Purpose::Reset) {
        if (phone)
            UserDialog::showChangePasswordDialog(std::nullopt, token);
        else
            UserDialog::showChangePasswordDialog(token, std::nullopt);
    } else {
        co_await rebind(target, token);
    }
}

void openCodeStep(Target target, Purpose purpose, const QString &destination) {
    const bool phone = target == Target::Phone;
    QString detail = i18n(QStringLiteral("已发送至")) + QLatin1Char(' ') + destination;
    // Only the e-mail rebind adds the hint about the spam folder, set off by a blank line.
    if (!phone && purpose == Purpose::Rebind)
        detail += QStringLiteral("\n\n") + i18n(QStringLiteral("如未收到，可检查邮箱“垃圾邮件”列表"));
    AccountStep::Setup setup;
    setup.kind = QStringLiteral("code");
    setup.phone = phone;
    setup.heading = i18n(phone ? QStringLiteral("请输入短信验证码") : QStringLiteral("请输入邮箱验证码"));
    setup.detail = detail;
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("验证码"));
    AccountStep *step = openStep(setup, options, QStringLiteral("AccountCodeStep"));
    // The lambda keeps its own copy of the destination, as the reference passed in need not
    // outlive this call. The task it starts is dropped on purpose of running alone: a QCoro task
    // runs on without being awaited.
    step->onSubmit = [target, purpose, destination](AccountStep *s, const QString &code) {
        static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
        // Anything but six digits, such as "12345", is ignored here without a toast or a request.
        if (sixDigits.match(code).hasMatch())
            checkVerificationCode(s, target, purpose, destination, code);
    };
    step->onResend = [target, destination](AccountStep *) { resendCode(target, destination); };
}

// title and hint are source strings and are translated here. right2Text is used as it comes, so
// callers translate it themselves.
AccountStep *openEntryStep(Target target, Purpose purpose, const QString &title, const QString &hint,
                           const QString &prefill, const QString &right2Text = {},
                           std::function<void(AccountStep *)> onRight2 = {}) {
    AccountStep::Setup setup;
    setup.kind = QStringLiteral("entry");
    setup.phone = target == Target::Phone;
    setup.hint = i18n(hint);
    setup.text = prefill;
    setup.buttonText = i18n(QStringLiteral("获取验证码"));
    BottomDialogOptions options;
    options.title = i18n(title);
    options.right2Text = right2Text;
    AccountStep *step = openStep(setup, options, QStringLiteral("AccountEntryStep"), std::move(onRight2));
    step->onSubmit = [target, purpose](AccountStep *s, const QString &) { checkEntry(s, target, purpose); };
    return step;
}

QCoro::Task<> resetPassword(QPointer<AccountStep> step, std::optional<QString> emailToken,
                            std::optional<QString> phoneToken) {
    if (!step)
        co_return;
    // An empty string means that the two entries are acceptable; otherwise it is the text to show,
    // and the sheet stays open.
    const QString problem = LoginFormRules::newPasswordPairProblem(step->text(), step->secondText());
    if (!problem.isEmpty()) {
        AccountSheet::toast(problem);
        co_return;
    }
    // Taken before the request, since the step may be gone once the reply is in.
    const QString password = step->text();
    ApiReply reply;
    // phoneToken is dereferenced without a test. showChangePasswordDialog() ensures that exactly
    // one token is set, so it holds a value whenever emailToken does not.
    if (emailToken)
        reply = co_await UserProvider::accountEmailReset(*emailToken, password);
    else
        reply = co_await UserProvider::accountForgotPassword(password, *phoneToken);
    if (!reply.ok())
        co_return;
    // Any ok() reply closes the sheet; its message only decides which toast follows.
    if (step)
        step->close();
    AccountSheet::toast(reply.message() == QLatin1String("ok") ? QStringLiteral("密码重置成功")
                                                               : QStringLiteral("密码重置失败"));
}

} // namespace

UserDialog *UserDialog::instance() {
    static UserDialog *dialog = new UserDialog();
    return dialog;
}

UserDialog *UserDialog::create(QQmlEngine *, QJSEngine *) {
    UserDialog *dialog = instance();
    // The instance is shared by C++ callers and QML, so the engine must not take ownership and
    // delete it.
    QJSEngine::setObjectOwnership(dialog, QJSEngine::CppOwnership);
    return dialog;
}

AccountStep *UserDialog::lastStep() { return g_lastStep; }

void UserDialog::showForgotPasswordDialog() {
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("修改密码"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Me"), QStringLiteral("ForgotPasswordChoiceBody"));
    // The callback needs the id that open() is yet to return, so both share this int, which is
    // filled in when open() returns.
    auto requestId = std::make_shared<int>(0);
    *requestId = AccountSheet::open(options, [requestId](const QString &event, int index, const QVariant &) {
        // The index is the place of the chosen action: 0 leads to the phone flow, 1 to the e-mail
        // flow. The choice sheet closes before the next one opens.
        if (event != QLatin1String("action"))
            return;
        AccountSheet::close(*requestId);
        if (index == 0)
            showForgotPasswordViaPhoneDialog();
        else if (index == 1)
            showForgotPasswordViaEmailDialog();
    });
}

void UserDialog::showForgotPasswordViaPhoneDialog() {
    const User *user = signedInUser();
    // A profile without a bound phone reads "-1": nothing to pre-fill then.
    QString phone = user ? user->basicInfo().phone : QString();
    if (phone == QLatin1String("-1"))
        phone.clear();
    openEntryStep(Target::Phone, Purpose::Reset, QStringLiteral("修改密码"), QStringLiteral("请输入手机号"), phone,
                  i18n(QStringLiteral("未绑定手机号？")), [](AccountStep *) {
                      // The title bar action depends on the session at the time of the press: a
                      // signed-in user goes on to bind a phone, anyone else gets the notice below.
                      if (signedInUser())
                          showChangePhoneBindDialog();
                      else
                          AccountSheet::toast(QStringLiteral(
                              "在V4版本之前注册且未绑定手机号的用户，如需重置密码，请通过QQ联系开发者"));
                  });
}

void UserDialog::showForgotPasswordViaEmailDialog() {
    const User *user = signedInUser();
    // Only a signed-in user without an e-mail is stopped. Someone signed out goes on with an empty
    // field, and a bound address is filled in.
    if (user && !user->basicInfo().email) {
        AccountSheet::toast(QStringLiteral("尚未绑定邮箱"));
        return;
    }
    openEntryStep(Target::Email, Purpose::Reset, QStringLiteral("修改密码"), QStringLiteral("请输入邮箱"),
                  user ? user->basicInfo().email.value_or(QString()) : QString());
}

void UserDialog::showChangePasswordDialog(std::optional<QString> emailToken, std::optional<QString> phoneToken) {
    // Exactly one token must be given; with both or neither no sheet opens. resetPassword() relies
    // on this.
    if (emailToken.has_value() == phoneToken.has_value())
        return;
    AccountStep::Setup setup;
    setup.kind = QStringLiteral("password");
    setup.phone = false;
    setup.hint = i18n(QStringLiteral("请输入新密码"));
    setup.secondHint = i18n(QStringLiteral("请再次确认新密码"));
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("重置密码"));
    options.right2Text = i18n(QStringLiteral("设置|动作"));
    // One function serves both the title bar action and the submit of the step's body, so the two
    // run the same checks.
    auto submit = [emailToken, phoneToken](AccountStep *step) { resetPassword(step, emailToken, phoneToken); };
    AccountStep *step = openStep(setup, options, QStringLiteral("AccountPasswordStep"), submit);
    step->onSubmit = [submit](AccountStep *s, const QString &) { submit(s); };
}

// The field starts empty because a new number is wanted, not the one bound now. The same holds for
// the e-mail below.
void UserDialog::showChangePhoneBindDialog() {
    openEntryStep(Target::Phone, Purpose::Rebind, QStringLiteral("修改绑定手机号"), QStringLiteral("请输入新手机号"),
                  QString());
}

void UserDialog::showChangeEmailBindDialog() {
    openEntryStep(Target::Email, Purpose::Rebind, QStringLiteral("修改绑定电子邮箱"), QStringLiteral("请输入新邮箱"),
                  QString());
}
