#include <QTest>
#include <qcoro/qcorotask.h>

#include "fake_api.h"
#include "fake_clock.h"
#include "fake_server.h"
#include "page/scene/focus/daily_focus_rewards.h"
#include "page/setting/api_provider/http_api.h"
#include "page/setting/api_provider/user_provider.h"
#include "recording_ui_bridge.h"

using Json = nlohmann::ordered_json;

class TestFocusRewards : public QObject {
    Q_OBJECT

    FakeServer server;
    FakeApi api{&server};
    RecordingUiBridge ui;

    // Runs the claim to its end: network replies arrive on the event loop
    // while the fake clock moves on a millisecond per turn, so the pauses
    // between claims pass long before any network time-out could.
    template <typename T> T drive(FakeClock &clock, QCoro::Task<T> task) {
        for (int i = 0; i < 20000 && !task.isReady(); ++i) {
            QCoreApplication::processEvents();
            clock.advance(1);
        }
        if (!task.isReady())
            throw std::logic_error("the claim did not finish");
        // The task has finished: awaiting it completes at once and hands over
        // its result or its exception.
        std::optional<T> result;
        std::exception_ptr error;
        auto take = [&]() -> QCoro::Task<> {
            try {
                result = co_await std::move(task);
            } catch (...) {
                error = std::current_exception();
            }
        };
        auto taken = take();
        if (error)
            std::rethrow_exception(error);
        return *result;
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
        QVERIFY(QCoro::waitFor(UserProvider::accountGetPersonalInfo(QStringLiteral("token-user-1"))).isMessageOk());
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
        const QList<Item> items = drive(clock, DailyFocusRewards::getDailyFocusTimeRewards(minutes));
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
        bool failed = false;
        try {
            drive(clock, DailyFocusRewards::getDailyFocusTimeRewards(95));
        } catch (const std::logic_error &) {
            QFAIL("the claim did not finish");
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        // The remaining thresholds were not claimed.
        QCOMPARE(claimedTasks(), QList<int>{1});
    }
};

QTEST_MAIN(TestFocusRewards)
#include "tst_focus_rewards.moc"
