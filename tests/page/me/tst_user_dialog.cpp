// The account dialogs against the fake API: the password reset by SMS and
// by e-mail code, the new-password step, and the rebinding of the phone
// number and the e-mail address. Each step is a sheet; the tests act as the
// sheet's view does (AccountStep's text and submit()).
#include <QPointer>
#include <QTest>

#include "page/me/user_dialog.h"
#include "sign_in_fixture.h"
#include "wait_for.h"

// Drives the account flows end to end over one shared fixture. A test opens a flow through a
// static UserDialog call, feeds the newest step through step(), and then looks at the toasts, the
// sheets still open and the requests the fake server logged. Results that wait for a reply are
// polled with the QTRY_ macros, while refusals made by the form itself are compared as soon as
// submit() returns. The fixture is started once and reset before each test, so a test that needs a
// user signs in itself.
class TestUserDialog : public QObject {
    Q_OBJECT

    SignInFixture f;

    // Looked up afresh on each call, so once a flow moves on it gives the new step. A test that
    // still wants to ask about the old sheet has to save its requestId() beforehand.
    AccountStep *step() const { return UserDialog::lastStep(); }
    // Blocks until the login is done, then empties the request log, so that tests can expect exact
    // counts without the login's own requests. A failing QVERIFY returns from this helper only;
    // the calling test carries on.
    void signIn(const QString &token) {
        Tests::waitFor(f.manager()->loginAndWait(token));
        QVERIFY(f.manager()->user());
        f.server.clearLog();
    }
    // Types the text into the entry step and confirms it.
    void enter(const QString &text) {
        step()->setText(text);
        step()->submit();
    }
    // Gives an empty string when no sheet is open, so a title comparison fails cleanly instead of
    // dereferencing null.
    QString openTitle() const {
        const auto *dialog = f.open(QStringLiteral("bottomDialog"));
        return dialog ? dialog->options.toMap().value(QStringLiteral("title")).toString() : QString();
    }
    int openSheets() const {
        int n = 0;
        // Each request adds 1 only if it is a bottomDialog and still open. A flow that replaces
        // its sheet therefore stays at 1, while a sheet opened over another gives 2.
        for (const auto &r : f.ui.requests)
            n += r.kind == QLatin1String("bottomDialog") && UiBridge::isOpen(r.id);
        return n;
    }

private Q_SLOTS:
    void initTestCase() { f.start(); }
    void init() { f.reset(); }

    // Signed out, by SMS: the form, the account check, the code, the new
    // password; the account's password changes and nobody is signed in.
    void resetByPhone() {
        UserDialog::showForgotPasswordDialog();
        QCOMPARE(f.openBody(), QStringLiteral("ForgotPasswordChoiceBody"));
        // Action 0 picks the first choice, which leads to the phone form. The count of 1 below
        // shows that the choice sheet has gone.
        f.ui.reportEvent(f.open(QStringLiteral("bottomDialog"))->id, QStringLiteral("action"), 0);
        QCOMPARE(openSheets(), 1);
        QCOMPARE(f.openBody(), QStringLiteral("AccountEntryStep"));
        QCOMPARE(openTitle(), i18n(QStringLiteral("修改密码")));
        QCOMPARE(step()->text(), QString());
        QCOMPARE(step()->hint(), i18n(QStringLiteral("请输入手机号")));

        // Eight digits are refused by the form, so the toast is there at once and nothing reaches
        // the server.
        enter(QStringLiteral("12345678"));
        QCOMPARE(f.lastToast(), i18n(QStringLiteral("请输入正确的手机号")));
        QCOMPARE(f.server.log().size(), 0);
        // Ten digits pass the form here and reach the account check.
        enter(QStringLiteral("1380000000"));
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("该手机号未注册")));
        QCOMPARE(f.count("/account/phone/send_code"), 0);

        AccountStep *entry = step();
        // Saved before the submit, because step() will by then refer to the code step.
        const int entryId = entry->requestId();
        enter(QStringLiteral("13800000000"));
        // Only the closing of the entry sheet is waited for. The plain comparisons after it rely
        // on the code sheet being open by that moment.
        QTRY_VERIFY(!UiBridge::isOpen(entryId));
        QCOMPARE(f.query("/account/phone/send_code", "phone_number"), QStringLiteral("13800000000"));
        QCOMPARE(openSheets(), 1);
        QCOMPARE(f.openBody(), QStringLiteral("AccountCodeStep"));
        QCOMPARE(openTitle(), i18n(QStringLiteral("验证码")));
        QCOMPARE(step()->heading(), i18n(QStringLiteral("请输入短信验证码")));
        QCOMPARE(step()->detail(), i18n(QStringLiteral("已发送至")) + QStringLiteral(" 13800000000"));

        step()->submit(QStringLiteral("12345"));
        // Five digits must send nothing. The pause gives a request sent by mistake time to reach
        // the log before the count is taken.
        f.settle();
        QCOMPARE(f.count("/account/phone/verify_code"), 0);
        step()->submit(QStringLiteral("000000"));
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("验证码错误")));
        // A wrong code leaves the step open, so the right one can be entered in the same sheet.
        QCOMPARE(f.openBody(), QStringLiteral("AccountCodeStep"));
        step()->submit(QStringLiteral("123456"));
        QTRY_COMPARE(f.openBody(), QStringLiteral("AccountPasswordStep"));
        QCOMPARE(openSheets(), 1);
        QCOMPARE(openTitle(), i18n(QStringLiteral("重置密码")));

        step()->setText(QStringLiteral("new-pass-1"));
        // The mismatch is caught on submit and the sheet stays, so correcting the second field
        // alone is enough to go on.
        step()->setSecondText(QStringLiteral("new-pass-2"));
        step()->submit();
        QCOMPARE(f.lastToast(), i18n(QStringLiteral("两次输入的密码不一致")));
        step()->setSecondText(QStringLiteral("new-pass-1"));
        const int passwordId = step()->requestId();
        // "设置" in the title bar.
        f.ui.reportEvent(passwordId, QStringLiteral("right2"));
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("密码重置成功")));
        QVERIFY(!UiBridge::isOpen(passwordId));
        QCOMPARE(f.api.account(1)->password, QStringLiteral("new-pass-1"));
        QVERIFY(f.query("/account/phone/reset", "phone_token").startsWith(QLatin1String("phone-token")));
        QVERIFY(!f.manager()->user());
    }

    // By e-mail, signed in: the address is pre-filled; a refused reset
    // closes the step with "密码重置失败".
    void resetByEmail() {
        signIn(QStringLiteral("token-user-1"));
        UserDialog::showForgotPasswordViaEmailDialog();
        QCOMPARE(step()->text(), QStringLiteral("user@tarvo.example"));
        QCOMPARE(step()->hint(), i18n(QStringLiteral("请输入邮箱")));
        // The domain has no dot, so the form refuses it; the next address is well formed and is
        // refused by the account check instead.
        enter(QStringLiteral("user@localhost"));
        QCOMPARE(f.lastToast(), i18n(QStringLiteral("请输入正确的邮箱")));
        enter(QStringLiteral("nobody@tarvo.example"));
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("该邮箱未注册")));
        enter(QStringLiteral("user@tarvo.example"));
        QTRY_COMPARE(f.openBody(), QStringLiteral("AccountCodeStep"));
        QCOMPARE(step()->heading(), i18n(QStringLiteral("请输入邮箱验证码")));
        step()->submit(QStringLiteral("123456"));
        QTRY_COMPARE(f.openBody(), QStringLiteral("AccountPasswordStep"));
        // The override names the reset path only and stands in for a refusal by the server. Unlike
        // a wrong code, this refusal closes the sheet.
        f.api.overrideReply(QStringLiteral("/account/email/reset"), {{"code", 403}, {"message", "expired"}});
        step()->setText(QStringLiteral("abcdef"));
        step()->setSecondText(QStringLiteral("abcdef"));
        const int id = step()->requestId();
        step()->submit();
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("密码重置失败")));
        QVERIFY(!UiBridge::isOpen(id));
        QVERIFY(f.query("/account/email/reset", "email_token").startsWith(QLatin1String("email-token")));
    }

    // Signed in without an e-mail address: a toast and no dialog.
    void resetByEmailWithoutAddress() {
        // This token belongs to account 2, which has no e-mail address; token-user-1 is account 1,
        // with both a phone number and an address.
        signIn(QStringLiteral("token-dev-2"));
        UserDialog::showForgotPasswordViaEmailDialog();
        QCOMPARE(f.toastTexts(), QStringList{i18n(QStringLiteral("尚未绑定邮箱"))});
        QCOMPARE(openSheets(), 0);
    }

    // The password step needs exactly one token.
    void passwordStepNeedsOneToken() {
        UserDialog::showChangePasswordDialog(std::nullopt, std::nullopt);
        UserDialog::showChangePasswordDialog(QStringLiteral("e"), QStringLiteral("p"));
        QCOMPARE(openSheets(), 0);
    }

    // "未绑定手机号？": signed out a toast; signed in the phone rebind flow
    // opens over the entry step, which stays.
    void noPhoneBound() {
        UserDialog::showForgotPasswordViaPhoneDialog();
        const int first = step()->requestId();
        // The meaning of "right2" depends on the sheet: here it is the link for a missing phone
        // number, in the password step it confirms.
        f.ui.reportEvent(first, QStringLiteral("right2"));
        QCOMPARE(f.toastTexts().size(), 1);
        QVERIFY(f.lastToast().contains(QLatin1String("QQ")));
        QCOMPARE(openSheets(), 1);

        // Closed first, so that the two sheets counted below are the second entry step and the
        // rebind sheet over it.
        f.ui.closeRequest(first);
        signIn(QStringLiteral("token-user-1"));
        UserDialog::showForgotPasswordViaPhoneDialog();
        QCOMPARE(step()->text(), QStringLiteral("13800000000"));
        const int second = step()->requestId();
        f.ui.reportEvent(second, QStringLiteral("right2"));
        QCOMPARE(openSheets(), 2);
        QVERIFY(UiBridge::isOpen(second));
        QCOMPARE(openTitle(), i18n(QStringLiteral("修改绑定手机号")));
    }

    // Both edges of the accepted length: 9 and 16 digits pass, 8 and 17 are refused.
    void rebindPhone_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("8 digits") << "12345678" << false;
        QTest::newRow("17 digits") << "12345678901234567" << false;
        QTest::newRow("9 digits") << "123456789" << true;
        QTest::newRow("16 digits") << "1234567890123456" << true;
    }
    void rebindPhone() {
        QFETCH(QString, phone);
        QFETCH(bool, accepted);
        signIn(QStringLiteral("token-user-1"));
        UserDialog::showChangePhoneBindDialog();
        QCOMPARE(step()->hint(), i18n(QStringLiteral("请输入新手机号")));
        QVERIFY(step()->isPhone());
        enter(phone);
        if (!accepted) {
            QCOMPARE(f.toastTexts(), QStringList{i18n(QStringLiteral("请输入正确的手机号"))});
            // Exact only because signIn() cleared the log after the login.
            QCOMPARE(f.server.log().size(), 0);
            return;
        }
        QTRY_COMPARE(f.openBody(), QStringLiteral("AccountCodeStep"));
        // Rebinding goes straight to the code without the account check, as the new number need
        // not belong to an account.
        QCOMPARE(f.count("/account/phone/check"), 0);
        const int codeId = step()->requestId();
        step()->submit(QStringLiteral("123456"));
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("手机号更换成功")));
        QVERIFY(!UiBridge::isOpen(codeId));
        QCOMPARE(f.api.account(1)->phone, phone);
        // The profile shown elsewhere keeps the old number until a reload.
        QCOMPARE(f.manager()->user()->basicInfo().phone, QStringLiteral("13800000000"));
    }

    // The rows end at different points: the first in the form, the second only after the code is
    // submitted, the third with the address changed.
    void rebindEmail_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("toast");
        QTest::newRow("one label") << "me@localhost" << "请输入正确的电子邮箱地址";
        QTest::newRow("held by another account") << "user@tarvo.example" << "邮箱已被其他账号绑定";
        QTest::newRow("new address") << "dev@tarvo.example" << "邮箱更换成功";
    }
    void rebindEmail() {
        QFETCH(QString, address);
        QFETCH(QString, toast);
        signIn(QStringLiteral("token-dev-2"));
        UserDialog::showChangeEmailBindDialog();
        QVERIFY(!step()->isPhone());
        enter(address);
        // Only the form's refusal can have produced the expected toast this early; the other two
        // rows go on to the code step.
        if (f.lastToast() == i18n(toast))
            return; // refused before any request
        QTRY_COMPARE(f.openBody(), QStringLiteral("AccountCodeStep"));
        // The e-mail step adds a blank line and a hint about the spam folder, which the phone
        // step's detail does not have.
        QCOMPARE(step()->detail(), i18n(QStringLiteral("已发送至")) + QLatin1Char(' ') + address + QStringLiteral("\n\n") +
                                       i18n(QStringLiteral("如未收到，可检查邮箱“垃圾邮件”列表")));
        step()->submit(QStringLiteral("123456"));
        QTRY_COMPARE(f.lastToast(), i18n(toast));
        // After a refusal account 2 must still have no address, hence the empty string.
        QCOMPARE(f.api.account(2)->email, toast == QStringLiteral("邮箱更换成功") ? address : QString());
    }

    // "重新发送" asks again; within the minute the server's spacing shows.
    void resendCode() {
        // The fake clock lets the test pass the one-minute spacing without waiting for it.
        FakeClock clock;
        UserDialog::showChangePhoneBindDialog();
        enter(QStringLiteral("13812345678"));
        QTRY_COMPARE(f.openBody(), QStringLiteral("AccountCodeStep"));
        step()->resend();
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("请于一分钟后申请发送验证码")));
        clock.advance(60'000);
        step()->resend();
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("验证码已发送")));
        // The refused resend counts too, as the spacing is enforced by the server: first send,
        // refused resend, accepted resend.
        QCOMPARE(f.count("/account/phone/send_code"), 3);
    }

    // A second press while the first check runs opens one code sheet only.
    void entryChecksOnce() {
        // Holding back the reply keeps the first check under way when the second submit() arrives;
        // without the delay the test could miss the overlap.
        f.server.delayNext(QStringLiteral("/account/phone/send_code"), 200);
        UserDialog::showChangePhoneBindDialog();
        AccountStep *entry = step();
        entry->setText(QStringLiteral("13812345678"));
        entry->submit();
        entry->submit();
        QTRY_COMPARE(f.openBody(), QStringLiteral("AccountCodeStep"));
        // Waits longer than the 200 delay, so that a second request or code sheet would have shown
        // up before the counts.
        f.settle(300);
        QCOMPARE(f.count("/account/phone/send_code"), 1);
        QCOMPARE(openSheets(), 1);
    }
};

QTEST_MAIN(TestUserDialog)
#include "tst_user_dialog.moc"
