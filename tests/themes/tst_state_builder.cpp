#include <QDateTime>
#include <QUuid>
#include <QtTest>
#include <memory>
#include <qcoro/qcorotask.h>

#include "fake_clock.h"
#include "fake_server.h"
#include "app_globals.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus/focus_timeline.h"
#include "page/schedule/store/box_data.h"
#include "page/scene/scene_render_engine/focus_controller_access.h"
#include "page/scene/scene_render_engine/state_builder.h"
#include "theme_test_support.h"
#include "utils/settings.h"
#include "wait_for.h"

// 2024-03-05 10:00 in Asia/Shanghai (the tests' zone).
constexpr qint64 kNow = 1'709'604'000'000;

class TestStateBuilder : public QObject {
    Q_OBJECT

    static Json focusData(const QString &actionName, const Json &modeData, const QString &colour = "#FF9800") {
        Json dAction = Json::object();
        dAction["name"] = "Deep work";
        dAction["info"] = "no phone";
        dAction["actionName"] = actionName.toStdString();
        dAction["style"] = Json{{"color", colour.toStdString()}};
        dAction["data"] = modeData;
        Json data = Json::object();
        data["dAction"] = dAction;
        data["remainTime"] = 3723000;
        data["pastTime"] = 65000;
        data["repeat"] = 2;
        data["nowType"] = "pause";
        data["isFinished"] = false;
        data["dnd"] = "true";
        data["keepScreenOn"] = "false";
        data["fullscreen"] = "false";
        data["floatingWindow"] = "false";
        data["focusProcess"] = Json::array({Json{{"type", "work"}, {"time", kNow - 600000}, {"data", "{}"}},
                                            Json{{"type", "pause"}, {"time", kNow - 60000}, {"data", "{}"}}});
        return data;
    }

    static QStringList keysOf(const Json &object) {
        QStringList keys;
        for (auto it = object.begin(); it != object.end(); ++it)
            keys << QString::fromStdString(it.key());
        return keys;
    }

    std::unique_ptr<FakeClock> _clock;
    FakeFocusAccess _focus;

private Q_SLOTS:
    void init() {
        _clock = std::make_unique<FakeClock>(kNow);
        _focus = FakeFocusAccess();
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("en-US"));
    }
    void cleanup() { _clock.reset(); }

    void pomodoroMembers() {
        _focus.data = focusData(QStringLiteral("番茄计时"), Json{{"work", "1530000"}, {"rest", "300000"}, {"repeat", "4"}});
        _focus.nowTypeTotal = 1530000;
        StateBuilder builder(nullptr, false, std::nullopt, &_focus, nullptr);
        const Json payload = builder.buildStatePayload();
        QCOMPARE(keysOf(payload), QStringList({"focusMode", "timer", "status", "device", "res", "statistic", "schedule",
                                               "preference"}));
        const Json &mode = payload["focusMode"];
        QCOMPARE(keysOf(mode), QStringList({"name", "description", "actionName", "workDuration", "restDuration",
                                            "repeat", "color"}));
        QCOMPARE(mode["name"], "Deep work");
        QCOMPARE(mode["description"], "no phone");
        QCOMPARE(mode["workDuration"], 25);  // 1 530 000 ms: the remainder is dropped
        QCOMPARE(mode["restDuration"], 5);
        QCOMPARE(mode["repeat"], 4);
        QCOMPARE(mode["color"], "#FF9800FF");

        const Json &timer = payload["timer"];
        QCOMPARE(keysOf(timer), QStringList({"currentRemainOrPastTimeStr", "currentRemainOrPastTimeInMillisecond",
                                             "repeatCount", "currentTotalTimeInMillisecond", "focusProcess",
                                             "isFinished", "currentTotalFocusTime"}));
        QCOMPARE(timer["currentRemainOrPastTimeStr"], "01 : 02 : 03");
        QCOMPARE(timer["currentRemainOrPastTimeInMillisecond"], 3723000);
        QCOMPARE(timer["repeatCount"], 2);
        QCOMPARE(timer["currentTotalTimeInMillisecond"], 1530000);
        QCOMPARE(timer["focusProcess"], _focus.data["focusProcess"]);
        QCOMPARE(timer["isFinished"], false);
        QCOMPARE(timer["currentTotalFocusTime"], 540000);

        const Json &status = payload["status"];
        QCOMPARE(keysOf(status), QStringList({"focusStatus", "lastFocusStatus", "dnd", "keepScreenOn", "fullscreen",
                                              "floatingWindow"}));
        QCOMPARE(status["focusStatus"], "pause");
        QCOMPARE(status["lastFocusStatus"], "work");
        QCOMPARE(status["dnd"], "true");
    }

    void countUpMembers() {
        _focus.data = focusData(QStringLiteral("正计时"), Json::object(), QStringLiteral("#2196F3"));
        _focus.data["focusProcess"] = Json::array({Json{{"type", "work"}, {"time", kNow - 65000}}});
        _focus.data["nowType"] = "work";
        _focus.nowTypeTotal = 1;
        StateBuilder builder(nullptr, false, std::nullopt, &_focus, nullptr);
        const Json payload = builder.buildStatePayload();
        QCOMPARE(payload["focusMode"]["workDuration"], -1);
        QCOMPARE(payload["focusMode"]["restDuration"], -1);
        QCOMPARE(payload["focusMode"]["repeat"], 1);
        QCOMPARE(payload["focusMode"]["color"], "#2196F3FF");
        QCOMPARE(payload["timer"]["currentTotalTimeInMillisecond"], 1);
        QCOMPARE(payload["timer"]["currentRemainOrPastTimeStr"], "01 : 05");
        QCOMPARE(payload["timer"]["currentRemainOrPastTimeInMillisecond"], 65000);
        QCOMPARE(payload["timer"]["currentTotalFocusTime"], 65000);
        QCOMPARE(payload["status"]["lastFocusStatus"], "");
    }

    // The payload read from the app's own focus state.
    void fromTheAppsFocusState() {
        FocusState *state = FocusState::instance();
        Json dAction = Json::object();
        dAction["name"] = "Essay";
        dAction["info"] = "";
        dAction["actionName"] = "番茄计时";
        dAction["style"] = Json{{"color", "#2196F3"}};
        dAction["data"] = Json{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "2"}};
        state->setJson(QStringLiteral("dAction"), dAction);
        state->set(QStringLiteral("remainTime"), 722000);
        state->set(QStringLiteral("repeat"), 1);
        state->set(QStringLiteral("nowType"), QStringLiteral("work"));
        state->set(QStringLiteral("floatingWindow"), QStringLiteral("false"));
        state->setTimeline({FocusProcessEntry(QStringLiteral("work"), kNow - 778000)});
        FocusControllerAccess access(nullptr);
        StateBuilder builder(nullptr, false, std::nullopt, &access, nullptr);
        const Json payload = builder.buildStatePayload();
        QCOMPARE(payload["focusMode"]["name"], "Essay");
        QCOMPARE(payload["focusMode"]["color"], "#2196F3FF");
        QCOMPARE(payload["focusMode"]["repeat"], 2);
        QCOMPARE(payload["timer"]["currentRemainOrPastTimeStr"], "12 : 02");
        QCOMPARE(payload["timer"]["focusProcess"].size(), size_t(1));
        QCOMPARE(payload["timer"]["focusProcess"][0]["type"], "work");
        QCOMPARE(payload["status"]["floatingWindow"], "false");
        access.setFocusValue(QStringLiteral("floatingWindow"), QStringLiteral("true"));
        QCOMPARE(state->text(QStringLiteral("floatingWindow")), QStringLiteral("true"));
    }

    void clockTexts_data() {
        QTest::addColumn<qint64>("remain");
        QTest::addColumn<QString>("text");
        QTest::newRow("12:02") << qint64(722000) << "12 : 02";
        QTest::newRow("hours") << qint64(3723000) << "01 : 02 : 03";
        QTest::newRow("overtime") << qint64(-5000) << "00 : 05";
        QTest::newRow("zero") << qint64(0) << "00 : 00";
    }
    void clockTexts() {
        QFETCH(qint64, remain);
        QFETCH(QString, text);
        _focus.data = focusData(QStringLiteral("番茄计时"), Json{{"work", "1500000"}});
        _focus.data["remainTime"] = remain;
        StateBuilder builder(nullptr, false, std::nullopt, &_focus, nullptr);
        const Json payload = builder.buildStatePayload();
        QCOMPARE(QString::fromStdString(payload["timer"]["currentRemainOrPastTimeStr"].get<std::string>()), text);
        QCOMPARE(payload["timer"]["currentRemainOrPastTimeInMillisecond"], remain);
    }

    void beforeAFocusModeExists() {
        _focus.data = Json::object();
        StateBuilder builder(nullptr, false, 30.0, &_focus, nullptr);
        builder.batteryLevel = 80;
        builder.updateBatteryState(StateBuilder::BatteryState::connectedNotCharging);
        const Json payload = builder.buildStatePayload();
        QCOMPARE(keysOf(payload), QStringList({"device", "res", "statistic", "schedule", "preference"}));
        QCOMPARE(keysOf(payload["device"]), QStringList({"platform", "battery", "time", "safeArea", "color"}));
        QCOMPARE(payload["device"]["platform"], "windows");
        QCOMPARE(payload["device"]["battery"], (Json{{"level", 80}, {"status", "discharging"}}));
        QCOMPARE(payload["device"]["time"], kNow);
        QCOMPARE(payload["device"]["safeArea"], (Json{{"top", 30.0}, {"bottom", 0.0}, {"left", 0.0}, {"right", 0.0}}));
        QCOMPARE(payload["device"]["color"].get<std::string>().size(), size_t(9));
        QCOMPARE(payload["res"], (Json{{"motto", ""}}));
        QCOMPARE(payload["statistic"], (Json{{"todayFocusTime", 0}, {"todayFocusRecord", Json::array()}}));

        StateBuilder withoutTop(nullptr, false, std::nullopt, &_focus, nullptr);
        QCOMPARE(withoutTop.buildStatePayload()["device"]["safeArea"]["top"], 8.0);
    }

    void batteryStates_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("charging") << int(StateBuilder::BatteryState::charging) << "charging";
        QTest::newRow("discharging") << int(StateBuilder::BatteryState::discharging) << "discharging";
        QTest::newRow("full") << int(StateBuilder::BatteryState::full) << "full";
        QTest::newRow("connected, not charging") << int(StateBuilder::BatteryState::connectedNotCharging) << "discharging";
        QTest::newRow("unavailable") << int(StateBuilder::BatteryState::unavailable) << "unknown";
    }
    void batteryStates() {
        QFETCH(int, state);
        QFETCH(QString, text);
        StateBuilder builder(nullptr, false, std::nullopt, &_focus, nullptr);
        builder.updateBatteryState(StateBuilder::BatteryState(state));
        QCOMPARE(builder.batteryStatus, text);
    }

    void preferencesInOrder() {
        Tests::appSettings()->setValue(QStringLiteral("locale"), QString());
        Tests::appSettings()->setValue(QStringLiteral("strictMode"), QStringLiteral("true"));
        StateBuilder builder(nullptr, false, std::nullopt, &_focus, nullptr);
        QCOMPARE(keysOf(builder.preference), StateBuilder::preferenceKeys());
        QCOMPARE(builder.preference["strictMode"], "true");
        QCOMPARE(builder.preference["24HourSystem"], "true");
        const std::string locale = builder.preference["locale"].get<std::string>();
        QVERIFY2(locale == "zh-CN" || locale == "en-US", locale.c_str());
    }

    void developerSafeAreaIsShared() {
        auto safeArea = std::make_shared<Json>(Json{{"top", 0.0}, {"bottom", 0.0}, {"left", 0.0}, {"right", 0.0}});
        StateBuilder builder(safeArea, true, 40.0, &_focus, nullptr);
        QCOMPARE(builder.buildStatePayload()["device"]["safeArea"]["top"], 0.0);
        (*safeArea)["bottom"] = 12.5;
        QCOMPARE(builder.buildStatePayload()["device"]["safeArea"]["bottom"], 12.5);
    }

    void screenshotSample() {
        _focus.nowTypeTotal = 1500000;
        StateBuilder builder(nullptr, false, std::nullopt, &_focus, nullptr);
        builder.locale = QStringLiteral("en-US");
        builder.setIsScreenshotMode(true);
        const Json sample = builder.buildStatePayload();
        QCOMPARE(keysOf(sample), QStringList({"focusMode", "status", "device", "timer", "res", "statistic", "schedule",
                                              "preference"}));
        QCOMPARE(sample["focusMode"]["color"], "#FF9800");
        QCOMPARE(sample["device"]["platform"], "android");
        QVERIFY(!sample["device"].contains("color"));
        QVERIFY(!sample["status"].contains("lastFocusStatus"));
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(sample["device"]["time"].get<qint64>());
        QCOMPARE(time.date(), QDate(2018, 12, 2));
        QCOMPARE(time.time().hour(), 8);
        QCOMPARE(sample["timer"]["currentRemainOrPastTimeStr"], "12 : 02");
        QCOMPARE(sample["timer"]["currentTotalTimeInMillisecond"], 1500000);
        QCOMPARE(sample["timer"]["focusProcess"][0]["time"], kNow - 722000);
        QCOMPARE(sample["preference"]["locale"], "en-US");
        QCOMPARE(sample["schedule"]["todayTodo"][0]["type"], "todo");
        QCOMPARE(sample["statistic"]["todayFocusRecord"][0]["type"], "focusRecord");
        QCOMPARE(sample["statistic"]["todayFocusTime"], 1920000);
        // The sample items are whole envelopes, read like stored items.
        for (const Json &item : {sample["schedule"]["todayTodo"][0], sample["statistic"]["todayFocusRecord"][0]}) {
            const BoxData read = BoxData::fromJson(item);
            QCOMPARE(read.changeTime, kNow);
            QVERIFY(!QUuid(read.uuid).isNull());
        }
    }

    // Today's list is the schedule's: countdowns first, then undone todos,
    // today's repeat copies, done todos; other days and sub-todos left out.
    // Today's records carry their work time and colour.
    void scheduleData() {
        MemoryItemStore store;
        const qint64 today10 = kNow, today18 = kNow + 8 * 3600000LL, yesterday = kNow - 24 * 3600000LL;
        store.put(MemoryItemStore::makeItem("todo", "done-today", Json{{"content", "A"}, {"status", "done"}}, today18));
        store.put(MemoryItemStore::makeItem("todo", "undone-today", Json{{"content", "B"}, {"status", "undone"}}, today10));
        store.put(MemoryItemStore::makeItem("todo", "yesterday", Json{{"content", "C"}}, yesterday));
        Json child = MemoryItemStore::makeItem("todo", "sub", Json{{"content", "D"}}, today10);
        child["metadata"] = "{\"parent_todo_uuid\":\"undone-today\"}";
        store.put(child);
        Json daily = MemoryItemStore::makeItem("todo", "daily", Json{{"content", "E"}, {"status", "undone"}}, yesterday);
        daily["metadata"] = "{\"event_repeat\":[\"{\\\"mode\\\":\\\"daily\\\"}\"]}";
        store.put(daily);
        store.put(MemoryItemStore::makeItem("countdown", "trip", Json{{"name", "Trip"}}, today18));
        Json record = MemoryItemStore::makeItem(
            "focusRecord", "r1",
            Json{{"name", "Deep work"},
                 {"data", Json{{"color", "#FF2196F3"},
                               {"focusProcess", Json::array({Json{{"type", "work"}, {"time", kNow - 1500000}},
                                                             Json{{"type", "finish"}, {"time", kNow - 300000}}})
                                                    .dump()}}}},
            kNow - 300000);
        store.put(record);
        store.put(MemoryItemStore::makeItem("focusRecord", "old", Json{{"name", "x"}, {"data", Json::object()}}, yesterday));

        StateBuilder builder(nullptr, false, std::nullopt, &_focus, &store);
        Tests::waitFor(builder.updateScheduleData());
        QStringList uuids;
        for (const Json &item : builder.todayTodo)
            uuids << QString::fromStdString(item["uuid"].get<std::string>());
        QCOMPARE(uuids.size(), 4);
        QCOMPARE(uuids.mid(0, 2), QStringList({"trip", "undone-today"}));
        QCOMPARE(uuids[3], QStringLiteral("done-today"));
        const Json &copy = builder.todayTodo[2];
        QCOMPARE(Json::parse(copy["metadata"].get<std::string>())["event_repeat_original_uuid"], "daily");
        QCOMPARE(copy["id"], 0);
        QCOMPARE(Json::parse(copy["data"].get<std::string>())["content"], "E");

        QCOMPARE(builder.todayFocusRecord.size(), size_t(1));
        const Json &r = builder.todayFocusRecord[0];
        QCOMPARE(r["statisticData"], (Json{{"time", 1200000}}));
        QCOMPARE(r["color"], "#2196F3FF");
        QCOMPARE(Json::parse(r["data"].get<std::string>())["data"]["color"], "#2196F3FF");
        QCOMPARE(builder.todayFocusTime, 1200000);
    }

    // The motto is asked for once, in Chinese only; a failure leaves it "".
    void motto() {
        _clock.reset();
        FakeServer server;
        QVERIFY(server.start());
        int replies = 0;
        server.on("GET", "/siji/xiatian", [&](const FakeServer::Request &) {
            ++replies;
            return FakeServer::Reply{200, "{\"content\":\"绿树阴浓夏日长\"}"};
        });
        qputenv("TARVO_POETRY_BASE", server.baseUrl().toString().toUtf8());

        StateBuilder english(nullptr, false, std::nullopt, &_focus, nullptr);
        Tests::waitFor(english.fetchMotto());
        QCOMPARE(replies, 0);
        QCOMPARE(english.motto, QString());

        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        StateBuilder chinese(nullptr, false, std::nullopt, &_focus, nullptr);
        Tests::waitFor(chinese.fetchMotto());
        QCOMPARE(replies, 1);
        QCOMPARE(chinese.motto, QStringLiteral("绿树阴浓夏日长"));
        QCOMPARE(chinese.buildStatePayload()["res"]["motto"], "绿树阴浓夏日长");

        server.failNext(QStringLiteral("/siji/xiatian"), 500);
        StateBuilder failed(nullptr, false, std::nullopt, &_focus, nullptr);
        Tests::waitFor(failed.fetchMotto());
        QCOMPARE(failed.motto, QString());
        server.on("GET", "/siji/xiatian", [](const FakeServer::Request &) { return FakeServer::Reply{200, "{\"content\":5}"}; });
        Tests::waitFor(failed.fetchMotto());
        QCOMPARE(failed.motto, QString());
        qunsetenv("TARVO_POETRY_BASE");
    }
};

QTEST_MAIN(TestStateBuilder)
#include "tst_state_builder.moc"
