/*
 * Feeds errors to the global hook and checks which of its three ways each one takes: ignored,
 * answered by loading the account again, or copied, shown and sent. The clipboard, the recorded
 * toasts and the captured reports are the evidence, and init() resets the clipboard, the reports
 * and the sign-in state between cases. Toasts and reports are delivered later, so the cases hold a
 * fake clock and advance it before they look. Redaction, the device id and a few helpers of Global
 * are checked directly. The message handler comes last, because installing it affects the whole
 * process.
 */
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "fake_clock.h"
#include "global.h"
#include "global_error_hook.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "recording_ui_bridge.h"
#include "utils/redaction.h"
#include "utils/settings.h"
#include "wait_for.h"

class TestGlobalErrorHook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
        // The toast is compared with Chinese text further down, so the locale is fixed here for
        // all cases.
        Global::instance()->settings()->map()->set("locale", "zh-CN");
        // Takes the place of a network sender: each report is kept as "platform|text", which lets
        // one string comparison cover both arguments.
        GlobalErrorHook::setReportSender([this](const QString &platform, const QString &text) {
            _reports << platform + "|" + text;
        });
    }

    // Runs before every test function and again for every data row. The clipboard text "before" is
    // a marker: a case that still finds it knows that the hook copied nothing.
    void init() {
        _reports.clear();
        QGuiApplication::clipboard()->setText("before");
        Global::instance()->accountManager()->setUser(nullptr);
        Global::instance()->settings()->map()->set("token", QString());
    }

    void ignoresKnownErrors_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stack");
        QTest::addColumn<bool>("ignored");
        QTest::newRow("Render anywhere") << "A RenderFlex overflowed by 3 pixels" << "" << true;
        QTest::newRow("no address") << "SocketException: No address associated with hostname" << "" << true;
        QTest::newRow("gpu") << "Image upload failed due to loss of GPU access." << "" << true;
        QTest::newRow("connection abort") << "Software caused connection abort (errno 103)" << "" << true;
        QTest::newRow("google cancelled") << "PlatformException(sign_in_failed, com.google.GIDSignIn, access_denied)" << "" << true;
        // Only the stack names the painter here; the message is an ordinary RangeError. So the
        // stack has to be looked at as well as the text.
        QTest::newRow("pie chart painter") << "RangeError: bad value" << "#0 PieChartPainter::paint (pie.cpp:12)" << true;
        QTest::newRow("ordinary") << "TypeError: x is undefined" << "#0 main" << false;
        // The counterpart of the first row: "RenderFlex" is ignored but "render failed" is not, so
        // the match must stay case-sensitive.
        QTest::newRow("lower-case render") << "render failed" << "" << false;
    }
    void ignoresKnownErrors() {
        QFETCH(QString, text);
        QFETCH(QString, stack);
        QFETCH(bool, ignored);
        QCOMPARE(GlobalErrorHook::isIgnored(text, stack), ignored);
        // Rows that are not ignored end here; what the hook does with such errors is checked in
        // the cases below.
        if (!ignored)
            return;
        RecordingUiBridge ui;
        FakeClock clock;
        QCOMPARE(GlobalErrorHook::handleError(text, stack), GlobalErrorHook::Outcome::Ignored);
        // A toast or report would only come in a later turn, so time has to pass before their
        // absence means anything.
        clock.advance(1000);
        QVERIFY(ui.toasts.isEmpty());
        QVERIFY(_reports.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void avatarErrorsReloadTheAccountOnly() {
        RecordingUiBridge ui;
        FakeClock clock;
        AccountManager *account = Global::instance()->accountManager();
        QSignalSpy login(account, &AccountManager::loginRequested);
        // The address is built from the hook's own prefix, so the case follows when that prefix
        // changes.
        const QString text = "HttpException: Invalid statusCode: 404, uri = " + GlobalErrorHook::avatarStoragePrefix() + "/7.png";
        // Nobody signed in: nothing at all.
        QCOMPARE(GlobalErrorHook::handleError(text), GlobalErrorHook::Outcome::AccountReloaded);
        // The outcome is AccountReloaded with and without a user, so only the signal count tells
        // the two situations apart.
        QCOMPARE(login.count(), 0);
        // Signed in: the profile is loaded again with the stored token.
        Global::instance()->settings()->map()->set("token", "tok-42");
        account->setUser(new User("tok-42", UserBasicInfo{}));
        QCOMPARE(GlobalErrorHook::handleError(text), GlobalErrorHook::Outcome::AccountReloaded);
        QCOMPARE(login.count(), 1);
        QCOMPARE(login.at(0).at(0).toString(), QStringLiteral("tok-42"));
        QCOMPARE(login.at(0).at(1).toBool(), true);
        clock.advance(1000);
        QVERIFY(ui.toasts.isEmpty());
        QVERIFY(_reports.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void otherErrorsAreCopiedShownAndReportedRedacted() {
        RecordingUiBridge ui;
        FakeClock clock(1700000000000); // 2023-11-15 06:13:20 in Asia/Shanghai
        // The same token also stands bare in brackets at the end of the message, where neither a
        // query nor a header gives it away; it must still disappear.
        Global::instance()->settings()->map()->set("token", "secret-token-123");
        const QString text = "Failed GET https://api.tarvo.example/app/x?token=abc&page=2 with "
                             "Authorization: Bearer secret-token-123 (secret-token-123)";
        const QString stack = "#0 HttpApi::request\n#1 main";
        QCOMPARE(GlobalErrorHook::handleError(text, stack), GlobalErrorHook::Outcome::Reported);
        // In the header the scheme word goes together with the token, so "Bearer" is gone too,
        // while the brackets around the bare token stay.
        const QString redacted = "Failed GET https://api.tarvo.example/app/x?<redacted> with "
                                 "Authorization: <redacted> (<redacted>)";
        // Checked before the clock moves: the copy is made during the call itself, unlike the
        // toast and the report.
        QCOMPARE(QGuiApplication::clipboard()->text(), redacted + "\n" + stack);
        // Toast and report come in the next turn of the event loop.
        QVERIFY(ui.toasts.isEmpty());
        QVERIFY(_reports.isEmpty());
        // Advancing by zero delivers what is due without moving the time, so the report's stamp
        // still ends in exactly ".000".
        clock.advance(0);
        QCOMPARE(ui.toasts.size(), 1);
        // The toast carries the message without the stack; the stack goes to the clipboard and the
        // report.
        QCOMPARE(ui.toasts[0].first, QStringLiteral("发生错误：") + redacted + "\n" +
                                         QStringLiteral("详细信息已复制到剪贴板，欢迎通过社区交流群反馈给开发者"));
        QCOMPARE(ui.toasts[0].second, 2000);
        // The stamp is eight hours ahead of UTC: 1700000000000 ms is 22:13:20 on 14 November in
        // UTC, which gives 06:13:20 on the 15th.
        QCOMPARE(_reports, QStringList{"windows|4.2.250807 245 2023-11-15 06:13:20.000 " + redacted + "\n" + stack});
        QVERIFY(!_reports[0].contains("secret-token") && !_reports[0].contains("token=abc"));
    }

    void redactionForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The fragment goes along with the query: everything from the question mark up to the
        // space is replaced, and " end" stays.
        QTest::newRow("query") << "see http://127.0.0.1:9/a/b?x=1#frag end" << "see http://127.0.0.1:9/a/b?<redacted> end";
        QTest::newRow("websocket query") << "wss://sync.example:5006/?token=t" << "wss://sync.example:5006/?<redacted>";
        // The quotes around the value survive, so the redacted text still parses as JSON.
        QTest::newRow("json header") << R"({"Authorization": "Bearer abc.def", "x": 1})" << R"({"Authorization": "<redacted>", "x": 1})";
        // Without a header name in front, the word "Bearer" is kept and only the token is
        // replaced.
        QTest::newRow("bare bearer") << "used Bearer abc.def-1" << "used Bearer <redacted>";
        QTest::newRow("path query") << "GET /account/phone/reset?phone_token=t1&password=p failed"
                                    << "GET /account/phone/reset?<redacted> failed";
        // Guards against redacting too much: a question mark in prose, or one followed by no
        // key=value pair as in "/a?b", leaves the text alone.
        QTest::newRow("question kept") << "continue? yes /a?b" << "continue? yes /a?b";
        QTest::newRow("plain text kept") << "nothing secret here: 12:30" << "nothing secret here: 12:30";
    }
    void redactionForms() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(redactSecrets(text), expected);
    }

    void caughtExceptionsGoThroughTheHook() {
        RecordingUiBridge ui;
        FakeClock clock;
        GlobalErrorHook::reportException(std::runtime_error("disk full"), "Settings::set");
        clock.advance(0);
        QCOMPARE(ui.toasts.size(), 1);
        QVERIFY(ui.toasts[0].first.contains("disk full"));
        // The exception's what() becomes the message, and the context string stands in for the
        // stack as an "at ..." line.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("disk full\nat Settings::set"));
    }

    void deviceInfoHidesTheMachineId() {
        // The derived id must be repeatable for one machine, differ between machines and not
        // contain the raw id.
        const QString a = DeviceInfo::deviceIdFor("0123456789abcdef0123456789abcdef");
        QCOMPARE(a, DeviceInfo::deviceIdFor("0123456789abcdef0123456789abcdef"));
        QVERIFY(a != DeviceInfo::deviceIdFor("fedcba9876543210fedcba9876543210"));
        QVERIFY(!a.contains("0123456789abcdef"));
        QVERIFY(!QUuid(a).isNull());
        // QUuid::toString() adds braces by default, and the id is expected without them.
        QVERIFY(!a.startsWith('{'));
        // Without a machine id the kept random id stays the same.
        QCOMPARE(DeviceInfo::deviceIdFor({}), DeviceInfo::deviceIdFor({}));
        const DeviceInfo info = Tests::waitFor(Global::getDeviceInfo());
        QCOMPARE(info.platform, QStringLiteral("windows"));
        QVERIFY(!info.deviceId.isEmpty());
        QVERIFY(!info.deviceId.contains('{') && !info.deviceId.contains('}'));
    }

    void safeAreaThemeModeAndConnectivity() {
        QCOMPARE(Global::getDeviceSafeArea(Qt::AlignTop | Qt::AlignHCenter), 8);
        QCOMPARE(Global::getDeviceSafeArea(Qt::AlignBottom | Qt::AlignHCenter), 0);
        QCOMPARE(Global::getDeviceSafeArea(Qt::AlignVCenter | Qt::AlignLeft), 0);
        QCOMPARE(Global::getDeviceSafeArea(Qt::AlignVCenter | Qt::AlignRight), 0);
        QCOMPARE(Global::themeModeFromSetting("system"), QStringLiteral("system"));
        QCOMPARE(Global::themeModeFromSetting("light"), QStringLiteral("light"));
        QCOMPARE(Global::themeModeFromSetting("dark"), QStringLiteral("dark"));
        QCOMPARE(Global::themeModeFromSetting(""), QStringLiteral("dark"));
        // Setting values are matched exactly; "Light" is as unknown as an empty value, and both
        // fall back to dark.
        QCOMPARE(Global::themeModeFromSetting("Light"), QStringLiteral("dark"));
        // Order matters: the same two entries count as offline with "none" first and as online
        // with "wifi" first.
        QVERIFY(!Global::isOnlineReport({"none", "wifi"}));
        QVERIFY(Global::isOnlineReport({"wifi", "none"}));
        QVERIFY(Global::isOnlineReport({"ethernet"}));
    }

    // Last: once installed the handler sees every message of the process.
    void messageHandlerHandlesErrorsNotOrdinaryWarnings() {
        GlobalErrorHook::install();
        RecordingUiBridge ui;
        FakeClock clock;
        // Of these four messages two get through: the critical one, and the warning that carries a
        // TypeError. The plain warning is left alone, and the last one is dropped although it has
        // a TypeError too, because its text also contains "Render".
        qWarning("an ordinary warning");
        qCritical("critical failure");
        qWarning("qrc:/qt/qml/Tarvo/Main.qml:12: TypeError: Cannot read property 'x' of null");
        qWarning("qrc:/qt/qml/Tarvo/Main.qml:13: Render box overflowed: TypeError: y");
        clock.advance(0);
        QCOMPARE(ui.toasts.size(), 2);
        QVERIFY(ui.toasts[0].first.contains("critical failure"));
        QVERIFY(ui.toasts[1].first.contains("TypeError: Cannot read property"));
        QCOMPARE(_reports.size(), 2);
    }

private:
    // Filled by the sender set in initTestCase() and emptied by init(), so it holds the reports of
    // the current case only.
    QStringList _reports;
};

// The cases use the clipboard, which needs a QGuiApplication; QTEST_GUILESS_MAIN would create only
// a QCoreApplication.
QTEST_MAIN(TestGlobalErrorHook)
#include "tst_global_error_hook.moc"
