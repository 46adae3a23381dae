/*
 * Checks what is left behind when a focus finishes: a row in the action records, an item in the
 * item store, the snapshot for resuming, and the rewards and celebration that follow. Most cases
 * run a focus on the fake clock and inspect the env's in-memory store. Others switch
 * FocusRecordStore to the app's own store and read the database back. The row is written first and
 * its id goes into the item's metadata, so the two stay linked. The item's uuid is derived from
 * the focus itself, which lets an interrupted finish be repeated without a second record.
 */
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include "focus_test_env.h"
#include "page/scene/focus/focus_record.h"
#include "page/setting/daily_focus_time.h"
#include "page/scene/focus/focus_rewards.h"
#include "../store/store_test_support.h"
#include "page/scene/focus/focus_snapshot.h"
#include "wait_for.h"

namespace {
// Counts toasts whose text equals `text` exactly; the second member of each toast entry is
// ignored.
int countToasts(const FocusTestEnv &env, const QString &text) {
    int n = 0;
    for (const auto &t : env.ui.toasts)
        n += t.first == text;
    return n;
}

// Runs a count-up focus of exactly `ms` and finishes it.
FocusController *focusFor(FocusTestEnv &env, qint64 ms, const Json &boxData = nullptr) {
    auto *c = startFocus(env, startArgs(focusMode(FocusKind::countUp), boxData));
    // The extra 100 ms cover the time before the timeline's first entry, so that the recorded
    // total is `ms` itself.
    env.clock.advance(100 + ms);
    c->tick();
    auto t = c->finish();
    return c;
}
} // namespace

class TestFocusRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A focus under a minute leaves no row, item, uuid or snapshot, but the user still gets both
    // toasts, the warning first.
    void shortFocusIsNotKept() {
        FocusTestEnv env;
        auto *c = focusFor(env, 59000);
        QVERIFY(env.store.rows.empty());
        QVERIFY(env.store.items.empty());
        QCOMPARE(c->recordUuid(), QString());
        QCOMPARE(env.ui.toasts.size(), 2);
        QCOMPARE(env.ui.toasts.at(0).first, QStringLiteral("小于一分钟的记录不会被保存"));
        // The displayed time is rounded: 59 seconds read as 1 minute although the record was
        // refused.
        QCOMPARE(env.ui.toasts.at(1).first, QStringLiteral("专注已完成\n本次专注: 1分"));
        QCOMPARE(env.snapshotText(), QString());
    }

    // The limit is inclusive: exactly 60000 ms is enough to be stored.
    void oneMinuteIsKept() {
        FocusTestEnv env;
        focusFor(env, 60000);
        QCOMPARE(env.store.rows.size(), size_t(1));
        QCOMPARE(countToasts(env, QStringLiteral("小于一分钟的记录不会被保存")), 0);
    }

    void shortFocusKeptWhenAsked() {
        FocusTestEnv env;
        settings()->setValue("saveRecordLessThanAMinute", "true");
        focusFor(env, 5000);
        QCOMPARE(env.store.rows.size(), size_t(1));
        // The row's data column is JSON held as text, so it has to be parsed before its fields can
        // be read. The total inside is a string of milliseconds too.
        const Json data = Json::parse(env.store.rows[0]["data"].get<std::string>());
        QCOMPARE_JSON(data["totalTime"], Json("5000"));
    }

    void rowAndItemOfAFocus() {
        FocusTestEnv env;
        // The mode's own item. Its uuid should turn up in the stored item as focusModeUuid and
        // takes part in the record's uuid.
        Json modeItem = Json::object();
        modeItem["uuid"] = "3f0c4c1e-1111-4222-8333-444455556666";
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro, 1500000, 300000, 2), modeItem));
        QString savedUuid;
        // Catches the uuid handed to the callback, compared at the end with the controller's own.
        c->setOnSaved([&](const QString &uuid) { savedUuid = uuid; });
        env.clock.advance(10 * 60000);
        const qint64 firstEntry = state()->timeline().first().time;
        auto t = c->finish();
        const qint64 now = env.clock.nowMs();

        QCOMPARE(env.store.rows.size(), size_t(1));
        const Json row = env.store.rows[0];
        QCOMPARE_JSON(row["name"], Json("阅读"));
        QCOMPARE_JSON(row["sceneid"], Json("scene-1"));
        QCOMPARE_JSON(row["actionname"], Json("番茄计时"));
        QCOMPARE_JSON(row["actionid"], Json(42));
        // Both times are the moment of finishing; the start of the focus is found only in the
        // timeline and in the item's startTime.
        QCOMPARE_JSON(row["createtime"], Json(now));
        QCOMPARE_JSON(row["finishtime"], Json(now));
        const Json record = Json::parse(row["data"].get<std::string>());
        // The key order of the stored text is part of the format. With sorted keys "color" would
        // come first.
        QCOMPARE(QString::fromStdString(record.begin().key()), QStringLiteral("focusProcess"));
        // Ten minutes on the clock minus the 100 ms before the first entry: "599900".
        QCOMPARE_JSON(record["totalTime"], Json(std::to_string(10 * 60000 - 100)));
        QCOMPARE_JSON(record["color"], Json("#4CAF50"));
        const FocusTimeline stored = FocusTimelineCodec::fromAny(record["focusProcess"]);
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.last().type, QStringLiteral("finish"));
        // The fallback is true, so the test also fails if the flag wasn't written.
        QCOMPARE(stored.last().data.value("complete", true), false);

        QCOMPARE(env.store.items.size(), size_t(1));
        const Json item = env.store.items[0];
        QCOMPARE_JSON(item["type"], Json("focusRecord"));
        QCOMPARE_JSON(item["startTime"], Json(firstEntry));
        QCOMPARE_JSON(item["endTime"], Json(now));
        QCOMPARE_JSON(item["timelapseId"], Json::array());
        // The link to the row is its id as a string, inside metadata that is itself JSON text.
        QCOMPARE_JSON(item["metadata"], Json(R"({"focusRecordId":"1"})"));
        const Json itemData = Json::parse(item["data"].get<std::string>());
        QCOMPARE_JSON(itemData["name"], Json("阅读"));
        QCOMPARE_JSON(itemData["actionName"], Json("番茄计时"));
        QCOMPARE_JSON(itemData["actionId"], Json(42));
        QCOMPARE_JSON(itemData["focusModeUuid"], Json("3f0c4c1e-1111-4222-8333-444455556666"));
        // The item embeds the whole record as an object, equal to what the row holds as text.
        QCOMPARE_JSON(itemData["data"], record);

        // A name-based uuid of the focus's start and its mode.
        const QUuid expected = QUuid::createUuidV5(QUuid(QStringLiteral("8b7a4f6f-5835-4ce6-9eed-bf54881e820a")),
                                                   QByteArray("focusRecord ") + QByteArray::number(firstEntry) +
                                                       " 42 番茄计时 3f0c4c1e-1111-4222-8333-444455556666");
        QCOMPARE_JSON(item["uuid"], Json(expected.toString(QUuid::WithoutBraces).toStdString()));
        QCOMPARE(QUuid(QString::fromStdString(item["uuid"].get<std::string>())).version(), QUuid::Sha1);
        QCOMPARE(c->recordUuid(), QString::fromStdString(item["uuid"].get<std::string>()));
        QCOMPARE(savedUuid, c->recordUuid());
    }

    // The app's own store: the row in the settings database, the item in the
    // item store, and today's minutes read back from it.
    void appStoreKeepsRowAndItem() {
        FocusTestEnv env;
        TemporaryItemStore items;
        // Without an instance of its own the class falls back to the app's store, so this finish
        // reaches the real database.
        FocusRecordStore::setInstance(nullptr);
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::countUp)));
        env.clock.advance(100 + 25 * 60000);
        c->tick();
        // The row is written on the settings database's worker thread.
        Tests::waitFor(c->finish());
        QVERIFY(!c->recordUuid().isEmpty());
        const std::optional<BoxData> item = BoxDataTool::get(c->recordUuid());
        QVERIFY(item.has_value());
        QCOMPARE(item->type, QStringLiteral("focusRecord"));
        // Follows the link back from the item: the id is a string in the metadata, while the query
        // needs it as a number.
        const QString rowId = QString::fromStdString(Json::parse(item->metadata.toStdString())["focusRecordId"].get<std::string>());
        const auto rows = DatabaseHelper::query(QStringLiteral("ActionRecord"), QStringLiteral("id=?"), {rowId.toLongLong()});
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE_JSON(rows[0]["name"], Json("阅读"));
        QCOMPARE_JSON(rows[0]["createtime"], rows[0]["finishtime"]);
        QCOMPARE(DailyFocusTime::getDailyFocusTimeInMinutes(), 25);
        QCOMPARE(env.snapshotText(), QString());
        // Puts the env's in-memory store back in place of the app's.
        FocusRecordStore::setInstance(&env.store);
    }

    void todaysMinutesFromStoredRecords() {
        FocusTestEnv env;
        TemporaryItemStore items;
        const QDate today = env.clock.now().date();
        // Stores one focus record running from `from` to `to`. A non-empty dataText replaces the
        // generated JSON, which is how a damaged item is made.
        auto record = [&](const QString &uuid, qint64 from, qint64 to, bool byUser, const QString &dataText = {}) {
            FocusTimeline t{FocusProcessEntry(QStringLiteral("work"), from), FocusProcessEntry(QStringLiteral("finish"), to)};
            Json data = Json::object();
            data["name"] = "x";
            if (byUser)
                data["recordByUser"] = true;
            // The timeline is stored as JSON text inside the JSON object, not as a nested array.
            data["data"] = Json{{"focusProcess", FocusTimelineCodec::toJson(t).dump()}};
            BoxData item(uuid, QStringLiteral("focusRecord"), to, dataText.isEmpty() ? QString::fromStdString(data.dump()) : dataText);
            item.startTime = from;
            auto w = BoxDataTool::set(item);
        };
        const qint64 midnight = QDateTime(today, QTime(0, 0)).toMSecsSinceEpoch();
        // Starts before midnight: only the 30 minutes that fall on today may count, not the full
        // hour.
        record("a", midnight - 30 * 60000, midnight + 30 * 60000, false);  // 30 min today
        record("b", midnight + 3600000, midnight + 3600000 + 599999, false); // 9.99 min
        record("c", midnight + 7200000, midnight + 7200000 + 3600000, true); // by hand
        // Ten minutes long, so it would raise the sum if it were counted. Unreadable data must be
        // skipped without spoiling the other records.
        record("d", midnight + 9000000, midnight + 9600000, false, QStringLiteral("{broken"));
        record("e", midnight - 86400000 * 3, midnight - 86400000 * 3 + 3600000, false); // days ago
        // Records a and b give 1800000 + 599999 ms, just short of 40 minutes, and the result is
        // cut down to 39. The hour entered by hand, the broken item and the one from three days
        // ago add nothing.
        QCOMPARE(DailyFocusTime::getDailyFocusTimeInMinutes(today), 39);
    }

    // focusFor passes no mode item here, so there is no uuid to copy and a random one (version 4)
    // is stored instead.
    void focusWithoutItemGetsARandomModeUuid() {
        FocusTestEnv env;
        focusFor(env, 2 * 60000);
        const Json itemData = Json::parse(env.store.items[0]["data"].get<std::string>());
        const QUuid modeUuid(QString::fromStdString(itemData["focusModeUuid"].get<std::string>()));
        QVERIFY(!modeUuid.isNull());
        QCOMPARE(modeUuid.version(), QUuid::Random);
    }

    // The same focus gets the same uuid whenever it is saved; another start
    // or another mode gets another.
    void recordUuidFollowsStartAndMode() {
        // Builds the smallest input for a record and returns its uuid. A null modeItem stands for
        // a focus started without a mode item.
        auto input = [](qint64 start, qint64 now, const char *modeItem, qint64 id) {
            FocusRecord::Input in;
            in.action = FocusMode::fromMap(focusMode(FocusKind::countUp));
            in.action.id = id;
            in.kind = FocusKind::countUp;
            in.timeline = {FocusProcessEntry(QStringLiteral("work"), start), FocusProcessEntry(QStringLiteral("finish"), now)};
            in.total = now - start;
            in.boxData = modeItem ? Json{{"uuid", modeItem}} : Json(nullptr);
            in.nowMs = now;
            return FocusRecord::recordUuid(in);
        };
        const QString base = input(1000, 70000, "m", 42);
        // The end and the total differ from the base here, so neither may take part in the uuid.
        QCOMPARE(input(1000, 95000, "m", 42), base); // finished again later
        QVERIFY(input(1001, 70000, "m", 42) != base);
        QVERIFY(input(1000, 70000, "n", 42) != base);
        QVERIFY(input(1000, 70000, nullptr, 42) != base);
        QVERIFY(input(1000, 70000, "m", 43) != base);
    }

    // A finish stopped after the row is written (the process killed, the item
    // store failing) and finished again on the next start leaves one row and
    // one item.
    void interruptedFinishKeepsOneRecord_data() {
        QTest::addColumn<bool>("afterItem");
        QTest::newRow("stopped after the row") << false;
        QTest::newRow("stopped after the item") << true;
    }
    void interruptedFinishKeepsOneRecord() {
        QFETCH(bool, afterItem);
        FocusTestEnv env;
        TemporaryItemStore items;
        FocusRecordStore::setInstance(nullptr);
        // Forwards to the app's store, then stops as a killed process would.
        struct StoppingStore : FocusRecordStore {
            // Taken when the object is built, so the instance must be reset before that and
            // replaced only afterwards. Otherwise this would forward to the wrong store, or to
            // itself.
            FocusRecordStore *app = FocusRecordStore::instance();
            bool afterItem = false;
            QCoro::Task<qint64> insertActionRecord(const Json &row, const Json &snapshot) override {
                auto insert = app->insertActionRecord(row, snapshot);
                const qint64 id = co_await std::move(insert);
                // The row is already written at this point, but the caller gets an exception
                // instead of its id.
                if (!afterItem)
                    throw std::runtime_error("stopped after the row");
                co_return id;
            }
            // Reached only if the insert returned normally, which is the afterItem case. The item
            // is written before the exception.
            QCoro::Task<> putBoxData(const Json &boxData) override {
                auto put = app->putBoxData(boxData);
                co_await std::move(put);
                throw std::runtime_error("stopped after the item");
            }
        } stopping;
        stopping.afterItem = afterItem;
        FocusRecordStore::setInstance(&stopping);
        // Rows are compared with this count, so any the table already holds don't matter.
        const size_t rowsBefore = DatabaseHelper::query(QStringLiteral("ActionRecord")).size();

        auto *first = startFocus(env, startArgs(focusMode(FocusKind::countUp)));
        env.clock.advance(100 + 25 * 60000);
        first->tick();
        auto t = first->finish();
        // The stopped finish must leave the snapshot in place, as it is all the next start has to
        // resume from.
        QVERIFY(!FocusSnapshot::read().value_or(Json()).is_null());
        delete first;

        // The next start: settings read back from the file, the ended focus
        // resumed and finished through the app's store.
        FocusRecordStore::setInstance(nullptr);
        Tests::waitFor(settings()->init());
        const std::optional<Json> saved = FocusSnapshot::read();
        QVERIFY(saved.has_value());
        // The snapshot carries the id of the row already written. This is how the second finish
        // knows not to insert another.
        QVERIFY(saved->contains(FocusSnapshot::kRecordRowIdKey));
        // The second finish happens at a later time, yet it must arrive at the same uuid, since
        // that depends on the start and not on the end.
        env.clock.advance(3 * 60000);
        auto *second = new FocusController(&env.owner);
        auto resume = second->resume(*saved);
        env.clock.advance(200);
        QVERIFY(second->isRecordSaved());

        QCOMPARE(DatabaseHelper::query(QStringLiteral("ActionRecord")).size(), rowsBefore + 1);
        const QList<BoxData> records = BoxDataTool::getType(BoxDataType::focusRecord);
        // In the case stopped after the item, the item is written twice under one uuid, so the
        // second write replaces the first.
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().uuid, second->recordUuid());
        const Json meta = Json::parse(records.first().metadata.toStdString());
        // The item must point to the row from the first attempt, whose id was kept in the
        // snapshot.
        QCOMPARE_JSON(meta["focusRecordId"], Json(std::to_string(saved->at(FocusSnapshot::kRecordRowIdKey).get<qint64>())));
        QCOMPARE(env.snapshotText(), QString());
        FocusRecordStore::setInstance(&env.store);
    }

    void rewardsAndCelebrationWhenSignedIn() {
        FocusTestEnv env;
        env.rewards.loggedIn = true;
        env.rewards.minutesToday = 95;
        env.rewards.rewards = {Item{17, 5, -1, Json::object(), false}};
        FocusCelebration *celebration = FocusCelebration::instance();
        // The celebration is a single shared object, so it is closed before the spy is attached.
        // The spy then sees only this case's changes.
        celebration->close();
        QSignalSpy visible(celebration, &FocusCelebration::visibleChanged);
        focusFor(env, 30 * 60000);
        // The claim runs on the next turn of the event loop.
        QVERIFY(env.rewards.claims.isEmpty());
        env.clock.advance(0);
        QCOMPARE(env.rewards.claims, QList<QStringList>{QStringList{"dailyFocusTime"}});
        QCOMPARE(env.rewards.shownItems.size(), 1);
        QCOMPARE(env.rewards.shownItems.first(), env.rewards.rewards);
        // The celebration opens 500 ms after the rewards are shown and stays for 2500 ms. Both
        // limits are checked on the millisecond before and on the millisecond itself.
        env.clock.advance(499);
        QVERIFY(!celebration->isVisible());
        env.clock.advance(1);
        QVERIFY(celebration->isVisible());
        env.clock.advance(2499);
        QVERIFY(celebration->isVisible());
        env.clock.advance(1);
        QVERIFY(!celebration->isVisible());
        // One change for opening and one for closing.
        QCOMPARE(visible.count(), 2);
    }

    // Each row departs in one point from a case that would celebrate: signed in, 95 minutes, new
    // rewards and a claim that succeeds.
    void noCelebration_data() {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("withRewards");
        QTest::addColumn<bool>("failing");
        QTest::newRow("signed out") << false << 95 << true << false;
        QTest::newRow("below the last threshold") << true << 89 << true << false;
        QTest::newRow("nothing new") << true << 95 << false << false;
        QTest::newRow("claim fails") << true << 95 << true << true;
    }
    void noCelebration() {
        QFETCH(bool, loggedIn);
        QFETCH(int, minutes);
        QFETCH(bool, withRewards);
        QFETCH(bool, failing);
        FocusTestEnv env;
        env.rewards.loggedIn = loggedIn;
        env.rewards.minutesToday = minutes;
        env.rewards.failClaims = failing;
        if (withRewards)
            env.rewards.rewards = {Item{18, 20, -1, Json::object(), false}};
        FocusCelebration::instance()->close();
        focusFor(env, 30 * 60000);
        env.clock.advance(5000);
        QVERIFY(!FocusCelebration::instance()->isVisible());
        // Only being signed out prevents the claim itself. With too few minutes, no rewards or a
        // failing claim, it is still attempted once.
        QCOMPARE(env.rewards.claims.size(), loggedIn ? 1 : 0);
    }

    void tapClosesTheCelebration() {
        FocusTestEnv env;
        FocusCelebration *celebration = FocusCelebration::instance();
        // Schedules the celebration directly, with no focus or claim before it. The 600 ms that
        // follow are past its 500 ms delay.
        celebration->schedule();
        env.clock.advance(600);
        QVERIFY(celebration->isVisible());
        celebration->close();
        QVERIFY(!celebration->isVisible());
        // Runs well past the time the celebration would have closed by itself, to see that it
        // stays closed.
        env.clock.advance(5000);
        QVERIFY(!celebration->isVisible());
    }
};

QTEST_MAIN(TestFocusRecord)
#include "tst_focus_record.moc"
