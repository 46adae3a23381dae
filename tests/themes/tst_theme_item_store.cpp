/*
 * Drives the theme item store with real items and checks both the answers a theme gets and the
 * items left behind. Theme calls go through the engine's action handler, and the results are then
 * read back through BoxDataTool. Each test sets up its own temporary item store and sync recorder
 * before the theme store that works on them. Tests that build an engine first make their local
 * store the global instance and clear that pointer at the end. One test uses a counting store to
 * see which schedule reads a commit sets off.
 */
#include <QSignalSpy>
#include <QtTest>
#include <qcoro/qcorotask.h>

#include "../store/store_test_support.h"
#include "page/scene/scene_render_engine/action_handler.h"
#include "page/scene/scene_render_engine/box_data_theme_store.h"
#include "page/scene/scene_render_engine/scene_render_engine_v2.h"
#include "fake_clock.h"
#include "recording_ui_bridge.h"
#include "theme_test_support.h"
#include "wait_for.h"

namespace {
// The app's store, counting the engine's two schedule reads.
class CountingStore : public BoxDataThemeStore {
public:
    // Not a coroutine itself: the count rises at the call, before the base class's task has
    // finished, so it tells of reads started.
    QCoro::Task<QList<Item>> getTodaySchedule() override {
        ++todayReads;
        return BoxDataThemeStore::getTodaySchedule();
    }
    QCoro::Task<QList<Item>> getByTypeEndingBetween(QString type, qint64 fromMs, qint64 toMs) override {
        // Other types pass through uncounted, so a range read for something else cannot upset the
        // expected numbers.
        if (type == QLatin1String("focusRecord"))
            ++recordReads;
        return BoxDataThemeStore::getByTypeEndingBetween(type, fromMs, toMs);
    }
    int todayReads = 0;
    int recordReads = 0;
};
} // namespace

// The engine on the app's real item store: app data and todos go through
// BoxDataTool, and its watch reaches the engine.
class TestThemeItemStore : public QObject {
    Q_OBJECT

    static Json call(SceneRenderEngineV2 &engine, const Json &list) {
        // Blocks until the action has answered. A refusal comes back as a string, so an is_null()
        // check fails on it and a QCOMPARE can show the reason.
        const ActionHandler::Answer answer = Tests::waitFor(engine.actionHandler()->handleAction(list));
        return answer.ok ? answer.value : Json("refused: " + answer.error.toStdString());
    }

private Q_SLOTS:
    // The today list comes from the schedule's data builder on the real
    // store: today's todos and the repeat copies of today.
    void todayScheduleFromTheStore() {
        TemporaryItemStore items;
        RecordingSync sync;
        BoxDataThemeStore store;
        const QDateTime now = QDateTime::currentDateTime();
        BoxData due(QStringLiteral("due"), QStringLiteral("todo"), 1000, QStringLiteral("{\"status\":\"undone\",\"content\":\"a\"}"));
        due.endTime = QDateTime(now.date(), QTime(23, 0)).toMSecsSinceEpoch();
        BoxData daily(QStringLiteral("daily"), QStringLiteral("todo"), 1000, QStringLiteral("{\"status\":\"undone\",\"content\":\"b\"}"),
                      QStringLiteral("{\"event_repeat\":[\"{\\\"mode\\\":\\\"daily\\\"}\"]}"));
        daily.endTime = QDateTime(now.date().addDays(-3), QTime(9, 0)).toMSecsSinceEpoch();
        QList<BoxData> rows{due, daily};
        BoxDataTool::setManyNow(rows, false);
        const QList<ThemeItemStore::Item> today = Tests::waitFor(store.getTodaySchedule());
        QCOMPARE(today.size(), 2);
        QCOMPARE(today[0]["uuid"], "due");
        // The copy names its source in its metadata, which is itself JSON text inside the item and
        // needs a second parse.
        QCOMPARE(Json::parse(today[1]["metadata"].get<std::string>())["event_repeat_original_uuid"], "daily");
        // A closed store reads as an empty list.
        BoxDatabaseHelper::instance()->close();
        QVERIFY(Tests::waitFor(store.getTodaySchedule()).isEmpty());
    }

    // On the real store, a commit refreshes only the payload parts its kinds
    // can change: a focus record re-reads today's records, never the today
    // list; a todo the today list; themes' own data neither.
    void commitsRefreshWhatTheirKindsShow() {
        FakeClock clock(QDateTime::currentMSecsSinceEpoch());
        TemporaryItemStore items;
        RecordingSync sync;
        RecordingUiBridge ui;
        CountingStore store;
        // Must come before the engine is built, so that its first reads already go to the counting
        // store.
        ThemeItemStore::setInstance(&store);
        FakeFocusAccess focus;
        SceneRenderEngineV2 engine(nullptr, &focus, QStringLiteral("T"), std::nullopt);
        // Building the engine makes one read of each kind. Only this line waits; the record read
        // must have been counted by the time the today read is.
        QTRY_COMPARE(store.todayReads, 1);
        QCOMPARE(store.recordReads, 1);
        // The watch's first event (no kinds: both) lands in the next window.
        clock.advance(SceneRenderEngineV2::kItemsRefreshMs);
        QTRY_COMPARE(store.todayReads, 2);
        QCOMPARE(store.recordReads, 2);

        struct Step {
            const char *kind;
            int todayReads; // more than before the commit
            int recordReads;
        };
        int n = 0;
        for (const Step &step : {Step{"focusRecord", 0, 1}, Step{"todo", 1, 0}, Step{"appData", 0, 0},
                                 Step{"countdown", 1, 0}, Step{"anniversary", 1, 0}}) {
            // Moves past the refresh window of the commit before, so that this commit's refresh is
            // not held back by it.
            clock.advance(SceneRenderEngineV2::kItemsRefreshMs);
            const int today = store.todayReads, records = store.recordReads;
            BoxData item(QStringLiteral("item-%1").arg(++n), QString::fromLatin1(step.kind), clock.nowMs(),
                         QStringLiteral("{}"));
            Tests::waitFor(BoxDataTool::set(item));
            // The check below passes at once when no read is expected, as with appData. Running
            // the event loop first gives an unwanted read the chance to show up.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            QTRY_VERIFY2(store.todayReads - today == step.todayReads && store.recordReads - records == step.recordReads,
                         step.kind);
        }
        // The store is a local of this test, so the global pointer has to be cleared before it
        // goes out of scope.
        ThemeItemStore::setInstance(nullptr);
    }

    void appDataLooksUpExactGroupAndKey() {
        TemporaryItemStore items;
        RecordingSync sync;
        RecordingUiBridge ui;
        BoxDataThemeStore store;
        ThemeItemStore::setInstance(&store);
        FakeFocusAccess focus;
        SceneRenderEngineV2 a(nullptr, &focus, QStringLiteral("A"), std::nullopt);
        SceneRenderEngineV2 b(nullptr, &focus, QStringLiteral("B"), std::nullopt);

        // Theme A stores a key that contains theme B's prefix for key "b".
        QVERIFY(call(a, Json::array({"data", "setAppData", Json::array({"a]<B>[b", "mine"})})).is_null());
        // The text of A's item now has B's prefix in its middle. A lookup by containment would
        // hand "mine" to B; null shows that the prefix must stand at the start.
        QVERIFY(call(b, Json::array({"data", "getAppData", "b"})).is_null());
        QVERIFY(call(b, Json::array({"data", "setAppData", Json::array({"b", "theirs"})})).is_null());
        QCOMPARE(call(a, Json::array({"data", "getAppData", "a]<B>[b"})), "mine");
        QCOMPARE(call(b, Json::array({"data", "getAppData", "b"})), "theirs");
        // Two items: B's set added its own and did not overwrite A's.
        QCOMPARE(BoxDataTool::getType(BoxDataType::appData).size(), 2);
        QVERIFY(!sync.handOvers.isEmpty());

        // Delete marks the item deleted; a later set makes a new item.
        const auto ofB = [] {
            // Looks at the stored items directly, past the engine, to see how many carry B's
            // prefix and which uuid they have.
            QList<BoxData> found;
            for (const BoxData &item : BoxDataTool::getType(BoxDataType::appData))
                if (item.data.startsWith(QStringLiteral("<B>[b]")))
                    found.append(item);
            return found;
        };
        QCOMPARE(ofB().size(), 1);
        const QString firstUuid = ofB().first().uuid;
        QVERIFY(call(b, Json::array({"data", "deleteAppData", "b"})).is_null());
        QVERIFY(call(b, Json::array({"data", "getAppData", "b"})).is_null());
        QVERIFY(call(b, Json::array({"data", "setAppData", Json::array({"b", 42})})).is_null());
        // The number 42 went in, but values are read back as text.
        QCOMPARE(call(b, Json::array({"data", "getAppData", "b"})), "42");
        const QList<BoxData> live = ofB();
        QCOMPARE(live.size(), 1);
        // One match with another uuid: the deleted item is no longer listed, and the set did not
        // bring it back.
        QVERIFY(live.first().uuid != firstUuid);
        // A null value is stored and read back as the text "null".
        QVERIFY(call(b, Json::array({"data", "setAppData", Json::array({"n", nullptr})})).is_null());
        QCOMPARE(call(b, Json::array({"data", "getAppData", "n"})), "null");
        ThemeItemStore::setInstance(nullptr);
    }

    void todoToggleAndWatch() {
        TemporaryItemStore items;
        RecordingSync sync;
        RecordingUiBridge ui;
        BoxDataThemeStore store;
        ThemeItemStore::setInstance(&store);
        BoxData todo(QStringLiteral("todo-1"), QStringLiteral("todo"), QDateTime::currentMSecsSinceEpoch(),
                     QStringLiteral("{\"content\":\"Read\",\"status\":\"undone\"}"));
        Tests::waitFor(BoxDataTool::set(todo));
        BoxData scene(QStringLiteral("scene-1"), QStringLiteral("scene"), QDateTime::currentMSecsSinceEpoch(),
                      QStringLiteral("{\"name\":\"Home\"}"));
        Tests::waitFor(BoxDataTool::set(scene));

        FakeFocusAccess focus;
        SceneRenderEngineV2 engine(nullptr, &focus, QStringLiteral("T"), std::nullopt);
        QSignalSpy changed(&store, &ThemeItemStore::changed);
        QVERIFY(call(engine, Json::array({"schedule", "toggleTodoStatus", "todo-1"})).is_null());
        QCOMPARE(Json::parse(BoxDataTool::get(QStringLiteral("todo-1"))->data.toStdString())["status"], "done");
        // The signal may arrive through the event loop after the call has answered, and its number
        // is not fixed, hence the wait for at least one.
        QTRY_VERIFY(changed.count() >= 1);
        QVERIFY(call(engine, Json::array({"schedule", "toggleTodoStatus", "scene-1"})).is_null());
        // The toggle on the scene also answers null, so only the unchanged data shows that nothing
        // was written.
        QCOMPARE(BoxDataTool::get(QStringLiteral("scene-1"))->data, QStringLiteral("{\"name\":\"Home\"}"));
        ThemeItemStore::setInstance(nullptr);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its generated moc code has to be included below.
QTEST_MAIN(TestThemeItemStore)
#include "tst_theme_item_store.moc"
