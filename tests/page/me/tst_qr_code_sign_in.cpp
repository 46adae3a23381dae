// QR-code sign-in against a scripted fake server on the fake clock: the
// payload, the 5 s checks with at most one under way, the endings (scanned,
// expired, an unknown status, the sheet closed) and network errors; and the
// QR code itself.
#include <QTest>

#include "page/me/login_page_state.h"
#include "page/me/qr_code_item.h"
#include "page/me/qr_code_sign_in.h"
#include "sign_in_fixture.h"
#include "wait_for.h"

class TestQrCodeSignIn : public QObject {
    Q_OBJECT

    SignInFixture f;
    int signedIn = 0;

    int checks() const { return f.count(QStringLiteral("/account/qrcode/check")); }
    // Starts a sign-in with its sheet up.
    QrCodeSignIn *start() {
        Tests::waitFor(LoginPageState::signInWithQRCode([this] { ++signedIn; }));
        return QrCodeSignIn::current();
    }
    // Moves the clock by one tick and waits for the check it sends to be answered.
    void tick(FakeClock &clock, QrCodeSignIn *session, int expectedChecks) {
        clock.advance(QrCodeSignIn::checkIntervalMs);
        QTRY_COMPARE(checks(), expectedChecks);
        if (session)
            QTRY_VERIFY(!session->isCheckInFlight());
        f.settle(20);
    }

private Q_SLOTS:
    void initTestCase() { f.start(); }
    void init() {
        f.reset();
        signedIn = 0;
    }

    void payloadAndCheckCode_data() {
        QTest::addColumn<QByteArray>("code"); // JSON of "qrcode_code"
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("checked");
        QTest::newRow("plain") << QByteArray("\"abc123\"") << R"({"type":"login","data":"abc123"})" << "abc123";
        QTest::newRow("slashes stay whole in the payload")
            << QByteArray("\"https://tarvo.example/qr/z9\"") << R"({"type":"login","data":"https://tarvo.example/qr/z9"})"
            << "z9";
        QTest::newRow("number") << QByteArray("42") << R"({"type":"login","data":42})" << "42";
    }
    void payloadAndCheckCode() {
        QFETCH(QByteArray, code);
        QFETCH(QString, payload);
        QFETCH(QString, checked);
        FakeClock clock;
        f.api.overrideReply(QStringLiteral("/account/qrcode/generate"),
                            {{"code", 200}, {"message", "ok"}, {"qrcode_code", nlohmann::ordered_json::parse(code.toStdString())}});
        QrCodeSignIn *session = start();
        QVERIFY(session);
        QCOMPARE(session->payload(), payload);
        tick(clock, session, 1);
        QCOMPARE(f.query("/account/qrcode/check", "qrcode_code"), checked);
    }

    // Wait, wait, scanned: signed in once at the third check (15 s), the
    // sheet closes with every route above home; nothing is checked after.
    void waitWaitScanned() {
        FakeClock clock;
        f.api.scriptQrChecks({"wait", "wait", "scanned"}, 2);
        QrCodeSignIn *session = start();
        QVERIFY(session);
        QCOMPARE(f.openBody(), QStringLiteral("QrCodeSheetBody"));
        clock.advance(QrCodeSignIn::checkIntervalMs - 1);
        f.settle();
        QCOMPARE(checks(), 0);
        tick(clock, session, 1);
        tick(clock, session, 2);
        QVERIFY(!f.manager()->user());
        tick(clock, nullptr, 3);
        QTRY_VERIFY(f.manager()->user());
        QCOMPARE(f.manager()->user()->basicInfo().id, 2);
        QCOMPARE(f.api.accountByToken(f.settings()->get(QStringLiteral("token")))->id, 2);
        QCOMPARE(f.ui.popsToHome, 1);
        QCOMPARE(signedIn, 1);
        QCOMPARE(f.openBody(), QString());
        clock.advance(4 * QrCodeSignIn::checkIntervalMs);
        f.settle();
        QCOMPARE(checks(), 3);
        QCOMPARE(signedIn, 1);
    }

    void endings_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("expired") << "expired" << "二维码已过期";
        QTest::newRow("unknown status") << "cancelled" << "网络异常";
    }
    void endings() {
        QFETCH(QString, status);
        QFETCH(QString, toast);
        FakeClock clock;
        f.api.scriptQrChecks({"wait", status});
        QrCodeSignIn *session = start();
        const int sheet = session->requestId();
        tick(clock, session, 1);
        QVERIFY(UiBridge::isOpen(sheet));
        tick(clock, nullptr, 2);
        QTRY_COMPARE(f.toastTexts(), QStringList{i18n(toast)});
        QVERIFY(!UiBridge::isOpen(sheet));
        clock.advance(3 * QrCodeSignIn::checkIntervalMs);
        f.settle();
        QCOMPARE(checks(), 2);
        QVERIFY(!f.manager()->user());
    }

    // A failed check shows only the API client's toast; polling goes on.
    void networkErrorKeepsPolling() {
        FakeClock clock;
        f.api.scriptQrChecks({"wait", "wait"});
        QrCodeSignIn *session = start();
        f.server.failNext(QStringLiteral("/account/qrcode/check"), 500);
        tick(clock, session, 1);
        QCOMPARE(f.toastTexts().size(), 1);
        QVERIFY(f.lastToast().startsWith(i18n(QStringLiteral("网络错误："))));
        tick(clock, session, 2);
        tick(clock, session, 3);
        QCOMPARE(f.toastTexts().size(), 1);
        QVERIFY(UiBridge::isOpen(session->requestId()));
    }

    // A slow server: a tick while a check waits sends nothing.
    void oneCheckInFlight() {
        FakeClock clock;
        f.api.scriptQrChecks({"wait", "wait"});
        QrCodeSignIn *session = start();
        f.server.delayNext(QStringLiteral("/account/qrcode/check"), 600);
        clock.advance(QrCodeSignIn::checkIntervalMs);
        QTRY_COMPARE(checks(), 1);
        QVERIFY(session->isCheckInFlight());
        clock.advance(QrCodeSignIn::checkIntervalMs);
        f.settle(300);
        QCOMPARE(checks(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!session->isCheckInFlight(), 3000);
        tick(clock, session, 2);
    }

    // Closed before the first tick: no check at all. Closed while a check
    // waits: its "scanned" answer no longer signs in.
    void closingEndsIt() {
        FakeClock clock;
        QrCodeSignIn *session = start();
        f.ui.closeRequest(session->requestId());
        clock.advance(3 * QrCodeSignIn::checkIntervalMs);
        f.settle();
        QCOMPARE(checks(), 0);

        f.api.scriptQrChecks({"scanned"});
        session = start();
        f.server.delayNext(QStringLiteral("/account/qrcode/check"), 300);
        clock.advance(QrCodeSignIn::checkIntervalMs);
        QTRY_COMPARE(checks(), 1);
        f.ui.closeRequest(session->requestId());
        f.settle(600);
        QVERIFY(!f.manager()->user());
        QCOMPARE(f.settings()->get(QStringLiteral("token")), QString());
        QCOMPARE(signedIn, 0);
    }

    void generateRefused() {
        f.api.overrideReply(QStringLiteral("/account/qrcode/generate"), {{"code", 500}, {"message", "busy"}});
        Tests::waitFor(LoginPageState::signInWithQRCode());
        QCOMPARE(f.toastTexts(), QStringList{i18n(QStringLiteral("二维码生成失败"))});
        QCOMPARE(f.ui.ofKind(QStringLiteral("bottomDialog")).size(), 0);
    }

    // The code's modules: the size of its version and the three finder
    // patterns (dark ring, light ring, dark centre).
    void qrMatrix() {
        const QrCodeMatrix matrix = QrCodeMatrix::encode(QrCodeSignIn::payloadFor("qr-123456"));
        QVERIFY(matrix.size >= 21);
        QCOMPARE((matrix.size - 21) % 4, 0);
        QCOMPARE(matrix.modules.size(), matrix.size * matrix.size);
        const int far = matrix.size - 7;
        for (const auto &[ox, oy] : {std::pair{0, 0}, std::pair{far, 0}, std::pair{0, far}}) {
            QVERIFY(matrix.isDark(ox, oy));
            QVERIFY(matrix.isDark(ox + 6, oy + 6));
            QVERIFY(!matrix.isDark(ox + 1, oy + 1));
            QVERIFY(!matrix.isDark(ox + 5, oy + 3));
            QVERIFY(matrix.isDark(ox + 3, oy + 3));
        }
        QCOMPARE(QrCodeMatrix::encode(QString(4000, QLatin1Char('x'))).size, 0);
    }
};

QTEST_MAIN(TestQrCodeSignIn)
#include "tst_qr_code_sign_in.moc"
