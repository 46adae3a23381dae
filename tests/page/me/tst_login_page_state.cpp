// The sign-in page's state against the fake API: the SMS code and its
// replies, the agreement gate, the code → account-state branches, the
// registration, the password sign-in, the entries for other accounts and
// the secrets kept out of every message.
#include <QSignalSpy>
#include <QTest>

#include "page/me/account_sign_in_kits.h"
#include "page/me/login_page_state.h"
#include "sign_in_fixture.h"
#include "wait_for.h"

namespace {
// A QQ kit that answers what the test tells it.
class ScriptedQQKit : public QQSignInKit {
public:
    // Records the id and completes without suspending, so a sign-in waiting for the registration
    // goes straight on.
    QCoro::Task<> registerApp(QString appId) override {
        registeredAppId = appId;
        co_return;
    }
    // Completes without any answer. The result comes separately through the response signal, so a
    // test first waits for signInWithQQ to finish and then calls answer().
    QCoro::Task<> login(QStringList scopes) override {
        loginScopes = scopes;
        co_return;
    }
    // The parameter hides the signal of the same name, so this-> is needed to reach the signal.
    void answer(QQResponse response) { Q_EMIT this->response(response); }
    QString registeredAppId;
    QStringList loginScopes;
};
} // namespace

// Drives LoginPageState against the fixture's fake server and reads the outcome from four places:
// the requests logged, the toasts, the stored settings and the manager's user. Actions are
// coroutines, so a test waits for the task first; QTRY checks cover what may arrive after the task
// has ended, such as the user. The third-party sign-ins are static and need no page object.
class TestLoginPageState : public QObject {
    Q_OBJECT

    SignInFixture f;

    // Gives a new state on each call, with the agreement box unticked; tests that are not about
    // the agreement tick it themselves.
    std::unique_ptr<LoginPageState> page() {
        auto state = std::make_unique<LoginPageState>();
        return state;
    }

private Q_SLOTS:
    void initTestCase() { f.start(); }
    // Qt Test calls this before each test function and also before each data row, so exact request
    // counts and toast lists start afresh every time.
    void init() { f.reset(); }

    // "获取验证码" with the box ticked: the replies of the code request.
    void sendCodeReplies_data() {
        // The arrange column is a small instruction read by the test: text starting with "sent"
        // makes an earlier request, "refuse" replaces the reply, and empty does nothing. The sent
        // column tells whether a request leaves the app, not whether a code was granted, so it is
        // true even for refused rows.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("arrange");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("layout");
        QTest::newRow("sent") << "13812345678" << "" << true << "验证码已发送" << "verificationCode";
        QTest::newRow("again within a minute") << "13812345678" << "sent 59 s ago" << true
                                                << "请于一分钟后申请发送验证码" << "phoneLogin";
        QTest::newRow("again after a minute") << "13812345678" << "sent 60 s ago" << true << "验证码已发送"
                                               << "verificationCode";
        QTest::newRow("refused otherwise") << "13812345678" << "refuse" << true << "验证码发送失败" << "phoneLogin";
        QTest::newRow("ten digits") << "1381234567" << "" << false << "请输入正确的手机号码" << "phoneLogin";
        QTest::newRow("twelve digits") << "138123456789" << "" << false << "请输入正确的手机号码" << "phoneLogin";
    }
    void sendCodeReplies() {
        QFETCH(QString, phone);
        QFETCH(QString, arrange);
        QFETCH(bool, sent);
        QFETCH(QString, toast);
        QFETCH(QString, layout);
        // Created before the first request, so that both the earlier request and the later one are
        // timed on this clock.
        FakeClock clock(1'750'000'000'000);
        if (arrange.startsWith(QLatin1String("sent"))) {
            // A separate page object makes the earlier request, so the limit cannot come from
            // state kept in the page under test. The second request still has to reach the server,
            // whose reply brings the "wait a minute" message.
            auto earlier = page();
            earlier->setAgreementChecked(true);
            Tests::waitFor(earlier->getVerificationCode(phone));
            // The two rows surround the limit: after 59,000 ms a new code is refused, after 60,000
            // ms it is granted.
            clock.advance(arrange.contains(QLatin1String("59")) ? 59'000 : 60'000);
            // Removes the traces of the earlier request; otherwise the count below would be 2 and
            // the toast list would hold two entries.
            f.server.clearLog();
            f.ui.toasts.clear();
        } else if (arrange == QLatin1String("refuse")) {
            f.api.overrideReply(QStringLiteral("/account/phone/send_code"), {{"code", 500}, {"message", "sms failed"}});
        }
        auto state = page();
        state->setAgreementChecked(true);
        Tests::waitFor(state->getVerificationCode(phone));
        QCOMPARE(f.count("/account/phone/send_code"), sent ? 1 : 0);
        if (sent)
            QCOMPARE(f.query("/account/phone/send_code", "phone_number"), phone);
        QCOMPARE(f.toastTexts(), QStringList{i18n(toast)});
        QCOMPARE(state->layoutName(), layout);
    }

    // Unticked, the agreement dialog comes first: refusing sends nothing and
    // says nothing; agreeing ticks the box and goes on in the same tap.
    void agreementGate() {
        auto state = page();
        QSignalSpy ticked(state.get(), &LoginPageState::agreementCheckedChanged);
        // Started but not yet waited for: the task stays suspended until the dialog is answered,
        // so waitFor has to come after answerAgreement.
        auto refused = state->getVerificationCode(QStringLiteral("13812345678"));
        QTRY_VERIFY(f.agreementOpen());
        QVERIFY(f.answerAgreement(false));
        Tests::waitFor(refused);
        // A refusal is written down as the text "false"; the setting is not just left untouched.
        QCOMPARE(f.settings()->get(QStringLiteral("acceptAgreement")), QStringLiteral("false"));
        QVERIFY(!state->agreementChecked());
        QCOMPARE(f.count("/account/phone/send_code"), 0);
        QVERIFY(f.toastTexts().isEmpty());

        // The same state is used again. Its box is still unticked after the refusal, so a
        // different action, the password sign-in, has to open the dialog too.
        auto agreed = state->loginWithPassword(QStringLiteral("password123"), QStringLiteral("13800000000"));
        QTRY_VERIFY(f.agreementOpen());
        QVERIFY(f.answerAgreement(true));
        Tests::waitFor(agreed);
        QCOMPARE(f.settings()->get(QStringLiteral("acceptAgreement")), QStringLiteral("true"));
        QVERIFY(state->agreementChecked());
        // One signal over both attempts: agreeing changed the box, while the refusal left it as it
        // was and emitted nothing.
        QCOMPARE(ticked.count(), 1);
        QCOMPARE(f.count("/account/phone/login/password"), 1);
        QTRY_VERIFY(f.manager()->user());

        // Ticked, no dialog again.
        const int alerts = int(f.ui.ofKind(QStringLiteral("alert")).size());
        Tests::waitFor(state->getVerificationCode(QStringLiteral("13812345678")));
        QCOMPARE(f.ui.ofKind(QStringLiteral("alert")).size(), alerts);
    }

    // A verified code: the account state decides between signing in with
    // the phone token and registering.
    void verifyThenCheck_data() {
        // signedInAs serves as both flag and value: 0 means that nobody may be signed in
        // afterwards, any other number is the expected account id.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("override"); // path answered by hand
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("signedInAs");
        QTest::newRow("registered: signed in") << "13800000000" << "123456" << "" << "verificationCode" << "" << 1;
        QTest::newRow("not registered: register") << "13812345678" << "123456" << "" << "register" << "" << 0;
        QTest::newRow("wrong code") << "13800000000" << "654321" << "" << "verificationCode" << "验证码错误" << 0;
        QTest::newRow("verify answers otherwise") << "13800000000" << "123456" << "/account/phone/verify_code"
                                                  << "verificationCode" << "系统异常" << 0;
        QTest::newRow("state unknown") << "13800000000" << "123456" << "/account/phone/check" << "verificationCode"
                                       << "系统异常" << 0;
        QTest::newRow("token refused") << "13800000000" << "123456" << "/account/phone/login/token"
                                       << "verificationCode" << "Token异常" << 0;
    }
    void verifyThenCheck() {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, override);
        QFETCH(QString, layout);
        QFETCH(QString, toast);
        QFETCH(int, signedInAs);
        // Each override breaks one step of the chain verify, check, sign in with the token. The
        // check step answers code 200 with the message "frozen", so a successful code alone is not
        // enough: an unknown account state ends in the general error and not in registration.
        if (override == QLatin1String("/account/phone/verify_code"))
            f.api.overrideReply(override, {{"code", 500}, {"message", "busy"}});
        else if (override == QLatin1String("/account/phone/check"))
            f.api.overrideReply(override, {{"code", 200}, {"message", "frozen"}});
        else if (override == QLatin1String("/account/phone/login/token"))
            f.api.overrideReply(override, {{"code", 403}, {"message", "expired"}});
        auto state = page();
        // Puts the page where a user would be when typing the code. Failed rows expect this layout
        // again, meaning that an error leaves the user on the code entry.
        state->setLayout(LoginPageLayout::verificationCode);
        // The agreement box is not ticked here, and the call still completes without a dialog to
        // answer.
        Tests::waitFor(state->loginWithVerificationCode(phone, code));
        QCOMPARE(f.query("/account/phone/verify_code", "phone_number"), phone);
        QCOMPARE(f.query("/account/phone/verify_code", "verify_code"), code);
        QCOMPARE(state->layoutName(), layout);
        QCOMPARE(f.toastTexts(), toast.isEmpty() ? QStringList() : QStringList{i18n(toast)});
        if (signedInAs) {
            QCOMPARE(f.query("/account/phone/login/token", "phone_token"), state->phoneToken());
            const QString token = f.settings()->get(QStringLiteral("token"));
            // Looks the stored token up at the fake server, which proves that it belongs to the
            // expected account and is not just some text.
            QCOMPARE(f.api.accountByToken(token)->id, signedInAs);
            QTRY_VERIFY(f.manager()->user());
            QCOMPARE(f.manager()->user()->basicInfo().id, signedInAs);
            QCOMPARE(f.ui.popsToHome, 1);
        } else {
            QVERIFY(!f.manager()->user());
            QCOMPARE(f.ui.popsToHome, 0);
        }
    }

    // A new phone: the user name and password of the register layout go
    // with the phone token of the verification; success closes the page.
    void registerNewAccount() {
        // One state object is used throughout, because it keeps the phone token from the
        // verification until registerAccount sends it.
        auto state = page();
        Tests::waitFor(state->loginWithVerificationCode(QStringLiteral("13812345678"), QStringLiteral("123456")));
        QCOMPARE(state->layoutName(), QStringLiteral("register"));
        const QString phoneToken = state->phoneToken();
        QVERIFY(!phoneToken.isEmpty());

        // The password is checked as a reset password is: not sent when short.
        Tests::waitFor(state->registerAccount(QStringLiteral("12345"), QStringLiteral("新用户")));
        // Five characters are one below the minimum, so the attempt has to stop before any
        // request.
        QCOMPARE(f.count("/account/phone/register"), 0);
        QCOMPARE(f.lastToast(), i18n(QStringLiteral("密码长度不能小于6位")));

        Tests::waitFor(state->registerAccount(QStringLiteral("secret-1"), QStringLiteral("新用户")));
        QCOMPARE(f.query("/account/phone/register", "username"), QStringLiteral("新用户"));
        QCOMPARE(f.query("/account/phone/register", "password"), QStringLiteral("secret-1"));
        QCOMPARE(f.query("/account/phone/register", "phone_token"), phoneToken);
        QTRY_VERIFY(f.manager()->user());
        QCOMPARE(f.manager()->user()->basicInfo().username, QStringLiteral("新用户"));
        QCOMPARE(f.manager()->user()->basicInfo().phone, QStringLiteral("13812345678"));
        // Registering closes a single page, while the sign-ins tested above return to the home
        // page; the two counters keep these apart.
        QCOMPARE(f.ui.pops, 1);
        QCOMPARE(f.ui.popsToHome, 0);

        // The same phone token a second time: the account exists now.
        f.ui.toasts.clear();
        // Clears the signed-in user while the page state keeps its phone token, so the second
        // registration repeats the first with another user name.
        f.manager()->setUser(nullptr);
        Tests::waitFor(state->registerAccount(QStringLiteral("secret-1"), QStringLiteral("又一个")));
        QCOMPARE(f.toastTexts(), QStringList{i18n(QStringLiteral("账号已存在"))});
    }

    // The path column names the only endpoint that may be called; empty means that the input is
    // refused before any request. In the "server trouble" row it also tells which reply to
    // replace.
    void passwordSignIn_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("e-mail") << "user@tarvo.example" << "password123" << "/account/email/login/password" << ""
                                << true;
        QTest::newRow("phone") << "13800000000" << "password123" << "/account/phone/login/password" << "" << true;
        // Ten characters pass the general phone form but not the SMS rule. The password sign-in
        // uses the wider form, so the server, not the page, rejects this account.
        QTest::newRow("ten-digit phone goes to the server") << "1380000000" << "password123"
                                                            << "/account/phone/login/password" << "账号或密码错误"
                                                            << false;
        QTest::newRow("wrong password") << "user@tarvo.example" << "nope" << "/account/email/login/password"
                                        << "账号或密码错误" << false;
        QTest::newRow("three letters") << "abc" << "password123" << "" << "请输入正确的手机号或邮箱" << false;
        QTest::newRow("server trouble") << "13800000000" << "password123" << "/account/phone/login/password"
                                        << "系统异常" << false;
    }
    void passwordSignIn() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, path);
        QFETCH(QString, toast);
        QFETCH(bool, signedIn);
        // This row has the same input as the "phone" row and differs only in the replaced reply,
        // so it is picked by its tag.
        if (QByteArray(QTest::currentDataTag()) == "server trouble")
            f.api.overrideReply(path, {{"code", 500}, {"message", "database"}});
        auto state = page();
        state->setAgreementChecked(true);
        Tests::waitFor(state->loginWithPassword(password, account));
        const int emailRequests = f.count("/account/email/login/password");
        const int phoneRequests = f.count("/account/phone/login/password");
        // Adding both counts catches a request to the wrong endpoint as well as a repeated one;
        // the check below then confirms which one was used.
        QCOMPARE(emailRequests + phoneRequests, path.isEmpty() ? 0 : 1);
        if (!path.isEmpty())
            QCOMPARE(f.count(path), 1);
        QCOMPARE(f.toastTexts(), toast.isEmpty() ? QStringList() : QStringList{i18n(toast)});
        if (signedIn) {
            QTRY_VERIFY(f.manager()->user());
            // The e-mail row and the phone row both expect id 1: they are two ways into the same
            // account.
            QCOMPARE(f.manager()->user()->basicInfo().id, 1);
            QCOMPARE(f.ui.popsToHome, 1);
        } else {
            QVERIFY(!f.manager()->user());
            // A failed sign-in must leave no token in the settings either.
            QCOMPARE(f.settings()->get(QStringLiteral("token")), QString());
        }
    }

    // Passwords and one-time tokens travel in query strings, as the server
    // wants them; a failed request's toast and log never show them.
    void secretsStayOutOfMessages() {
        QStringList logged;
        // The message handler is a plain function pointer, so the lambda cannot capture the list
        // and reaches it through this static pointer.
        static QStringList *sink = nullptr;
        sink = &logged;
        const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            if (sink)
                *sink << text;
        });
        auto state = page();
        state->setAgreementChecked(true);
        // Fails only the next request to this path. The three calls use three different paths and
        // status codes, so each one meets its own failure.
        f.server.failNext(QStringLiteral("/account/phone/login/password"), 500);
        Tests::waitFor(state->loginWithPassword(QStringLiteral("Pa55-word!"), QStringLiteral("13800000000")));
        f.server.failNext(QStringLiteral("/account/phone/register"), 502);
        // No phone was verified in this state, but the password passes the length rules, so the
        // request is still sent and can fail.
        Tests::waitFor(state->registerAccount(QStringLiteral("Other-Secret9"), QStringLiteral("名字")));
        f.server.failNext(QStringLiteral("/account/phone/login/token"), 503);
        Tests::waitFor(state->loginWithPhoneToken(QStringLiteral("phone-token-SECRET")));
        // Restored before the first check: a failing QCOMPARE or QVERIFY returns from the
        // function, which would leave the handler writing into a list that no longer exists.
        qInstallMessageHandler(previous);
        sink = nullptr;

        // One toast for each failed request, which also shows that none of the three calls stopped
        // early without a message.
        QCOMPARE(f.ui.toasts.size(), 3);
        for (const QString &text : f.toastTexts() + logged) {
            QVERIFY2(!text.contains(QLatin1String("Pa55-word")), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1String("Other-Secret9")), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1String("phone-token-SECRET")), qPrintable(text));
        }
        // The network error names the path of the request, which helps in a report, but must leave
        // out the query that carries the password.
        QVERIFY(f.toastTexts().first().startsWith(i18n(QStringLiteral("网络错误："))));
        QVERIFY(f.toastTexts().first().contains(QLatin1String("/account/phone/login/password")));
        // The server did get them.
        QCOMPARE(f.query("/account/phone/login/password", "password"), QStringLiteral("Pa55-word!"));
    }

    // The entries by language: the QR code alone in Simplified Chinese,
    // Google alone otherwise; QQ and Apple exist but are never offered.
    void entriesByLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("zh-CN") << "zh-CN" << QStringList{"qrcode"};
        QTest::newRow("en-US") << "en-US" << QStringList{"google"};
    }
    void entriesByLanguage() {
        QFETCH(QString, locale);
        QFETCH(QStringList, shown);
        // The entries are read through a static function, so the stored locale is the only input
        // that the rows change.
        f.settings()->setValue(QStringLiteral("locale"), locale);
        QStringList keys;
        for (const QVariant &entry : LoginPageState::thirdPartyEntries())
            keys << entry.toMap().value(QStringLiteral("key")).toString();
        QCOMPARE(keys, shown);
        QStringList all;
        for (const QVariant &entry : LoginPageState::allThirdPartyEntries())
            all << entry.toMap().value(QStringLiteral("key")).toString();
        // Only the first three keys and their order are fixed here; more entries may follow them.
        QCOMPARE(all.mid(0, 3), (QStringList{"qq", "google", "apple"}));
    }

    // A tap on an entry always asks; refusing does nothing at all.
    void entryTapAsksFirst() {
        // The box is ticked on purpose: an entry tap still opens the dialog, unlike the page's own
        // sign-in actions, which skip it once the box is ticked.
        auto state = page();
        state->setAgreementChecked(true);
        LoginPageState::tapThirdPartyEntry(QStringLiteral("qrcode"), std::function<void()>());
        QTRY_VERIFY(f.agreementOpen());
        QVERIFY(f.answerAgreement(false));
        // A request that must not happen cannot be waited for, so the event loop gets some time
        // before the count is checked for 0.
        f.settle();
        QCOMPARE(f.count("/account/qrcode/generate"), 0);
        QVERIFY(f.toastTexts().isEmpty());
        LoginPageState::tapThirdPartyEntry(QStringLiteral("qrcode"), std::function<void()>());
        QTRY_VERIFY(f.agreementOpen());
        QVERIFY(f.answerAgreement(true));
        QTRY_COMPARE(f.count("/account/qrcode/generate"), 1);
        QTRY_COMPARE(f.openBody(), QStringLiteral("QrCodeSheetBody"));
    }

    // "获取验证码" shows the hint first; its two answers.
    void codeButtonHint() {
        auto state = page();
        state->setAgreementChecked(true);
        // The first text is the phone number, the one the code request at the end has to carry.
        state->setTexts(QStringLiteral("13812345678"), {}, {}, {}, {});
        state->requestCodeWithHint();
        auto *alert = f.open(QStringLiteral("alert"));
        QVERIFY(alert);
        QCOMPARE(alert->title, i18n(QStringLiteral("提示")));
        QCOMPARE(alert->actions.size(), 2);
        // Action 0 leads to the password sign-in without asking for a code; action 1, used further
        // down, sends the request.
        f.ui.reportEvent(alert->id, QStringLiteral("action"), 0);
        QCOMPARE(state->layoutName(), QStringLiteral("passwordLogin"));
        QCOMPARE(f.count("/account/phone/send_code"), 0);

        // Goes back to the phone layout, since the first answer has moved this same state to the
        // password layout.
        state->showPhoneLogin();
        state->requestCodeWithHint();
        f.ui.reportEvent(f.open(QStringLiteral("alert"))->id, QStringLiteral("action"), 1);
        QTRY_COMPARE(state->layoutName(), QStringLiteral("verificationCode"));
        QCOMPARE(f.query("/account/phone/send_code", "phone_number"), QStringLiteral("13812345678"));
    }

    // "遇到问题" → "忘记密码" → the choice of the reset flows.
    void helpSheet() {
        auto state = page();
        state->meetProblem();
        const auto *help = f.open(QStringLiteral("bottomDialog"));
        QVERIFY(help);
        QCOMPARE(f.openBody(), QStringLiteral("LoginHelpSheetBody"));
        // The id is copied before the event, because handling it closes this sheet and opens the
        // next; the pointer is not used again afterwards.
        const int helpId = help->id;
        f.ui.reportEvent(helpId, QStringLiteral("action"), 0);
        QVERIFY(!UiBridge::isOpen(helpId));
        QCOMPARE(f.openBody(), QStringLiteral("ForgotPasswordChoiceBody"));
        QCOMPARE(f.open(QStringLiteral("bottomDialog"))->options.toMap().value(QStringLiteral("title")).toString(),
                 i18n(QStringLiteral("修改密码")));
    }

    // Apple and QQ: this desktop's kits answer "cancelled"; a kit that
    // signs in hands its token to the server.
    void appleAndQQ() {
        // No kit has been set yet, so this runs the default one, which signs nobody in and
        // therefore sends nothing to the server.
        Tests::waitFor(LoginPageState::signInWithApple());
        QCOMPARE(f.toastTexts(), QStringList{i18n(QStringLiteral("登录已取消"))});
        QCOMPARE(f.count("/account/apple/login"), 0);

        int done = 0;
        // Replaces the kit with one that returns a token at once. The kits are set through static
        // functions and outlast f.reset(), so the test clears each of them itself.
        AccountSignInKits::setApple([]() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("apple:a-1"); });
        Tests::waitFor(LoginPageState::signInWithApple([&done] { ++done; }));
        QCOMPARE(f.lastToast(), i18n(QStringLiteral("正在登录...")));
        QTRY_VERIFY(f.manager()->user());
        QCOMPARE(f.query("/account/apple/login", "identity_token"), QStringLiteral("apple:a-1"));
        QCOMPARE(done, 1);
        AccountSignInKits::setApple({});

        f.reset();
        Tests::waitFor(LoginPageState::signInWithQQ());
        QTRY_COMPARE(f.toastTexts(), (QStringList{i18n(QStringLiteral("登录中...")), i18n(QStringLiteral("登录已取消"))}));

        // The kit lives on the stack and is handed over by address, so it has to stay in place
        // until setQQ(nullptr) further down.
        ScriptedQQKit kit;
        AccountSignInKits::setQQ(&kit);
        f.reset();
        Tests::waitFor(LoginPageState::signInWithQQ([&done] { ++done; }));
        QCOMPARE(kit.registeredAppId, QStringLiteral("357913579"));
        QCOMPARE(kit.loginScopes, QStringList{QStringLiteral("get_simple_userinfo")});
        // The first response ends the listening, whatever its kind: a login
        // answer after another kind is not this sign-in's.
        kit.answer(QQResponse{false, std::nullopt});
        kit.answer(QQResponse{true, QStringLiteral("qq:q-1")});
        // Neither answer may lead to a request: the first is not a login answer and ends the
        // listening, so the second, although it carries a token, finds nobody waiting.
        f.settle(200);
        QCOMPARE(f.count("/account/qq/login"), 0);

        // A new sign-in listens again, and the same token that was ignored before is now accepted.
        Tests::waitFor(LoginPageState::signInWithQQ([&done] { ++done; }));
        kit.answer(QQResponse{true, QStringLiteral("qq:q-1")});
        QTRY_VERIFY(f.manager()->user());
        QCOMPARE(f.query("/account/qq/login", "access_token"), QStringLiteral("qq:q-1"));
        // One call from the Apple sign-in and one from this QQ sign-in; the attempt that ended on
        // the other kind of response added none.
        QCOMPARE(done, 2);
        // Repeating the answer after a success must not sign in a second time, so the count stays
        // at 1.
        kit.answer(QQResponse{true, QStringLiteral("qq:q-1")});
        f.settle(200);
        QCOMPARE(f.count("/account/qq/login"), 1);
        AccountSignInKits::setQQ(nullptr);

        // A refusal of the server names its code and message.
        f.reset();
        f.api.overrideReply(QStringLiteral("/account/apple/login"), {{"code", 400}, {"message", "invalid token"}});
        // The token text does not matter here, because the replaced reply refuses whatever is
        // sent.
        AccountSignInKits::setApple([]() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("x"); });
        Tests::waitFor(LoginPageState::signInWithApple());
        // The toast joins the translated title directly with the server's code, a space and its
        // message, which is passed on untranslated.
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("登录失败")) + QStringLiteral("400 invalid token"));
        AccountSignInKits::setApple({});
    }
};

QTEST_MAIN(TestLoginPageState)
#include "tst_login_page_state.moc"
