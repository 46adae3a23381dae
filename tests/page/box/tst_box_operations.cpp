#include <QtTest>
#include <memory>

#include "../schedule/schedule_test_support.h"
#include "fake_clock.h"
#include "page/box/box_records.h"
#include "page/box/boxdata_helper.h"
#include "recording_ui_bridge.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

// The shared item operations against the real store: deletion with its
// question and delay, ticking, archiving and the reorder positions.
class TestBoxOperations : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;
    std::unique_ptr<RecordingUiBridge> _ui;

    // Presses button `index` of the newest alert.
    void press(int index) {
        const auto alerts = _ui->ofKind(QStringLiteral("alert"));
        QVERIFY(!alerts.isEmpty());
        _ui->reportEvent(alerts.last().id, QStringLiteral("action"), index);
    }

private Q_SLOTS:
    void init() {
        _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 12, 10)));
        _store = std::make_unique<ScheduleStore>();
        _ui = std::make_unique<RecordingUiBridge>();
    }
    void cleanup() {
        _ui.reset();
        _store.reset();
        _clock.reset();
    }

    // A todo goes without a question: decided at once, deleted after the
    // delay, then the toast.
    void todoDeletedAfterTheDelay() {
        _store->put(todoItem("t", "a", std::nullopt, at(2025, 3, 12)));
        QVERIFY(Tests::waitFor(BoxDataHelper::deleteBoxData(*BoxDataTool::get("t"), true, 400)));
        QVERIFY(_ui->requests.isEmpty());
        _clock->advance(399);
        QVERIFY(BoxDataTool::get("t"));
        _clock->advance(1);
        QVERIFY(!BoxDataTool::get("t"));
        QVERIFY(BoxDataTool::get("t", true)->hasDeletedMark());
        QCOMPARE(_ui->toasts.size(), 1);
        QCOMPARE(_ui->toasts.first().first, QStringLiteral("已删除"));
    }

    // A countdown asks; "取消" decides against and changes nothing, "确定"
    // decides for it; without the dialog it goes at once.
    void countdownAsksFirst() {
        _store->put(countdownItem("cd", at(2025, 3, 20)));
        const BoxData countdown = *BoxDataTool::get("cd");

        auto cancelled = BoxDataHelper::deleteBoxData(countdown);
        const auto alert = _ui->ofKind(QStringLiteral("alert")).last();
        QCOMPARE(alert.title, QStringLiteral("确定删除？"));
        QCOMPARE(alert.content, QStringLiteral("该操作不可撤回"));
        QCOMPARE(alert.actions.size(), 2);
        QCOMPARE(alert.actions[1].toMap().value("isHighlight").toBool(), true);
        press(0);
        QVERIFY(!Tests::waitFor(std::move(cancelled)));
        _clock->advance(1000);
        QVERIFY(BoxDataTool::get("cd"));

        auto confirmed = BoxDataHelper::deleteBoxData(countdown, true, 0);
        press(1);
        QVERIFY(Tests::waitFor(std::move(confirmed)));
        QVERIFY(BoxDataTool::get("cd")); // the delay's timer has not run yet
        _clock->advance(0);
        QVERIFY(!BoxDataTool::get("cd"));

        _store->put(countdownItem("cd2", at(2025, 3, 20)));
        const int alerts = int(_ui->ofKind(QStringLiteral("alert")).size());
        QVERIFY(Tests::waitFor(BoxDataHelper::deleteBoxData(*BoxDataTool::get("cd2"), false)));
        QCOMPARE(_ui->ofKind(QStringLiteral("alert")).size(), alerts);
        _clock->advance(0);
        QVERIFY(!BoxDataTool::get("cd2"));
    }

    // A question closed without an answer decides against.
    void questionDismissed() {
        _store->put(countdownItem("cd", at(2025, 3, 20)));
        auto task = BoxDataHelper::deleteBoxData(*BoxDataTool::get("cd"));
        _ui->pop();
        QVERIFY(!Tests::waitFor(std::move(task)));
    }

    // Deleting an item that is not stored shows no toast; the answer is
    // still true.
    void deletingAMissingItem() {
        QVERIFY(Tests::waitFor(BoxDataHelper::deleteBoxData(todoItem("nowhere", "a", std::nullopt, std::nullopt), true, 10)));
        _clock->advance(10);
        QVERIFY(_ui->toasts.isEmpty());
    }

    // Ticking a repeat copy stores it as an item of its own with its marks;
    // other data keys stay.
    void tickingACopy() {
        BoxData copy = todoItem("copy", "read", std::nullopt, at(2025, 3, 12), {},
                                {{"event_repeat_original_uuid", "src"}, {"virtual_boxdata", "true"}});
        copy.data = QStringLiteral("{\"status\":\"undone\",\"content\":\"read\",\"step\":[]}");
        BoxDataHelper::setTodoStatus(copy, true);
        const auto stored = BoxDataTool::get("copy");
        QVERIFY(stored);
        QCOMPARE(stored->data, QStringLiteral("{\"status\":\"done\",\"content\":\"read\",\"step\":[]}"));
        QCOMPARE(BoxRecords::repeatOriginalUuid(*stored), QStringLiteral("src"));
        BoxDataHelper::setTodoStatus(copy, false);
        QVERIFY(!BoxRecords::isTodoDone(*BoxDataTool::get("copy")));
    }

    void archive() {
        BoxData mode("m", "focusMode", 1000, "{\"name\":\"Deep\"}", "{\"position\":1}");
        Tests::waitFor(BoxDataHelper::archiveBoxData(mode, true));
        QCOMPARE(BoxDataTool::get("m")->metadata, QStringLiteral("{\"position\":1,\"archive\":true}"));
        Tests::waitFor(BoxDataHelper::archiveBoxData(mode, false));
        QCOMPARE(BoxDataTool::get("m")->metadataMap["archive"], false);
    }

    // The reorder sheets start in the stored order and write every position.
    void reorder() {
        const auto scene = [](const QString &uuid, const QString &metadata) {
            return BoxData(uuid, "scene", 1000, "{\"name\":\"s\",\"type\":\"local\",\"themeId\":\"\"}", metadata);
        };
        _store->put({scene("b", "{\"position\":1}"), scene("none", "{}"), scene("c", "{\"position\":2}"),
                     scene("a", "{\"position\":0}")});
        QList<BoxData> scenes = BoxDataHelper::sortForReorder(BoxDataType::scene, BoxDataTool::getType(BoxDataType::scene));
        QCOMPARE(uuidsOf(scenes), (QStringList{"none", "a", "b", "c"}));
        std::swap(scenes[2], scenes[3]);
        BoxDataHelper::storeReorderedPositions(scenes);
        const QStringList order = {"none", "a", "c", "b"};
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(BoxDataTool::get(order[i])->metadataMap["position"], Json(i));

        const auto mode = [](const QString &uuid, const QString &metadata) {
            return BoxData(uuid, "focusMode", 1000, "{\"name\":\"m\"}", metadata);
        };
        const QList<BoxData> modes = {mode("late", "{\"startTime\":30,\"position\":0}"),
                                      mode("early", "{\"startTime\":10,\"position\":0}"),
                                      mode("first", "{\"startTime\":20,\"position\":-1}")};
        QCOMPARE(uuidsOf(BoxDataHelper::sortForReorder(BoxDataType::focusMode, modes)),
                 (QStringList{"first", "early", "late"}));
    }
};

QTEST_MAIN(TestBoxOperations)
#include "tst_box_operations.moc"
