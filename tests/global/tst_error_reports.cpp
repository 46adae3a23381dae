// Error reports from the global error hook reach the server: the
// composition root wires the hook's sender to "/app/error", and what arrives
// is the report text, redacted.
#include <QTest>

#include "app_services.h"
#include "device_info.h"
#include "fake_api.h"
#include "fake_server.h"
#include "global_error_hook.h"
#include "recording_ui_bridge.h"

using Json = nlohmann::ordered_json;

class TestErrorReports : public QObject {
    Q_OBJECT

    FakeServer server;
    // Keeps a pointer to the server, so it has to stay declared after it: members are built in
    // declaration order and destroyed in reverse.
    FakeApi api{&server};
    RecordingUiBridge ui;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(server.start());
        api.pointAppHere();
        AppServices::install();
    }

    void reportReachesTheServerRedacted() {
        const auto outcome = GlobalErrorHook::handleError(
            QStringLiteral("TypeError: boom at https://api.tarvo.example/sync?token=abc123&id=4"),
            QStringLiteral("#0 FocusPage::onTick\nAuthorization: Bearer abc123"));
        QCOMPARE(outcome, GlobalErrorHook::Outcome::Reported);
        // The hook returns before the report arrives, so the check keeps the event loop turning
        // until it does.
        QTRY_COMPARE(api.errorReports().size(), size_t(1));
        const Json report = api.errorReports().at(0);
        QCOMPARE(QString::fromStdString(report["platform"].get<std::string>()), QString::fromLatin1(kTarvoPlatformName));
        const QString text = QString::fromStdString(report["error"].get<std::string>());
        // The query goes as a whole, not just its token: "?token=abc123&id=4" becomes
        // "?<redacted>", and the harmless id is lost with it.
        QVERIFY2(text.contains(QLatin1String("TypeError: boom at https://api.tarvo.example/sync?<redacted>")),
                 qPrintable(text));
        QVERIFY(text.contains(QLatin1String("#0 FocusPage::onTick")));
        // The secret was in two places, the address of the message and the Authorization line of
        // the stack, so this covers the redaction of both.
        QVERIFY2(!text.contains(QLatin1String("abc123")), qPrintable(text));
        QCOMPARE(server.requestsTo(QStringLiteral("/app/error")).size(), 1);
    }
};

QTEST_MAIN(TestErrorReports)
#include "tst_error_reports.moc"
