#include <QTest>
#include <qcoro/qcorotask.h>

#include "fake_api.h"
#include "fake_clock.h"
#include "fake_server.h"
#include "page/setting/daily_focus_rewards.h"
#include "page/setting/api_provider/http_api.h"
#include "page/setting/api_provider/user_provider.h"
#include "recording_ui_bridge.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

class TestFocusRewards : public QObject {
    Q_OBJECT

    FakeServer server;
    FakeApi api{&server};
    RecordingUiBridge ui;

    // Moves the claim on: network replies arrive on the event loop while the
    // fake clock moves on a millisecond per turn, so the pauses between
    // claims pass long before any network time-out could. The task is then
    // complete (waitFor hands over its result at once) unless it hangs.
    template <typename T> QCoro::Task<T> drive(FakeClock &clock, QCoro::Task<T> task) {
        for (int i = 0; i < 20000 && !task.isReady(); ++i) {
            QCoreApplication::processEvents();
            clock.advance(1);
        }
        return task;
    }
    QList<int> claimedTasks() const {
        QList<int> ids;
        for (const auto &r : server.requestsTo(QStringLiteral("/task/update_status"))) {
            if (r.query.queryItemValue(QStringLiteral("group_id")) == QLatin1String("1"))
                ids << r.query.queryItemValue(QStringLiteral("task_id")).toInt();
        }
        return ids;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(server.start());
        api.pointAppHere();
        HttpApi::init();
        QVERIFY(Tests::waitFor(UserProvider::accountGetPersonalInfo(QStringLiteral("token-user-1"))).isMessageOk());
        Json tasks = Json::array();
        for (int i = 1; i <= 4; ++i)
            tasks.push_back({{"task_id", i}, {"name", "focus"}, {"description", ""},
                             {"rewards", Json::array({{{"id", 17}, {"amount", i}, {"expire", -1}, {"data", Json::object()}}})}});
        const Json groups = Json::array({{{"group_id", 1}, {"name", "daily"}, {"check_type", "auto"},
                                          {"refresh_type", "daily"}, {"end_time", 0}, {"tasks", tasks}}});
        api.setConfigFile(QStringLiteral("task_list.json"), QByteArray::fromStdString(groups.dump()));
    }
    void init() { server.clearLog(); }

    void claimsEveryReachedThreshold_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QList<int>>("claimed");
        QTest::addColumn<int>("bulbs");
        QTest::newRow("9 minutes") << 9 << QList<int>{} << 0;
        QTest::newRow("10 minutes") << 10 << QList<int>{1} << 1;
        // A threshold claimed before is claimed again; the server's repeat answer
        // is not "success" and adds nothing.
        QTest::newRow("60 minutes") << 60 << QList<int>{1, 2, 3} << 2 + 3;
        QTest::newRow("95 minutes") << 95 << QList<int>{1, 2, 3, 4} << 4;
    }
    void claimsEveryReachedThreshold() {
        QFETCH(int, minutes);
        QFETCH(QList<int>, claimed);
        QFETCH(int, bulbs);
        FakeClock clock(QDateTime::currentMSecsSinceEpoch());
        const QList<Item> items = Tests::waitFor(drive(clock, DailyFocusRewards::getDailyFocusTimeRewards(minutes)));
        QCOMPARE(claimedTasks(), claimed);
        // One claim after the other, each at least 100 ms after the one before.
        const auto claims = server.requestsTo(QStringLiteral("/task/update_status"));
        for (qsizetype i = 1; i < claims.size(); ++i)
            QVERIFY2(claims.at(i).atMs - claims.at(i - 1).atMs >= 100,
                     qPrintable(QStringLiteral("claim %1 came %2 ms after the one before").arg(i).arg(claims.at(i).atMs - claims.at(i - 1).atMs)));
        int total = 0;
        for (const Item &item : items)
            total += int(item.amount);
        QCOMPARE(total, bulbs);
    }

    void failedClaimFailsTheRun() {
        FakeClock clock(QDateTime::currentMSecsSinceEpoch());
        server.failNext(QStringLiteral("/task/update_status"), 500);
        QVERIFY(!Tests::waitForException(drive(clock, DailyFocusRewards::getDailyFocusTimeRewards(95))).isNull());
        // The remaining thresholds were not claimed.
        QCOMPARE(claimedTasks(), QList<int>{1});
    }
};

QTEST_MAIN(TestFocusRewards)
#include "tst_focus_rewards.moc"
