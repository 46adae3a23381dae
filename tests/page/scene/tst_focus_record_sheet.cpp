// The focus-record sheet against the real item store: what the sheet shows
// of a record, renaming, the segment corrections (length, note, delete) with
// their refusals, and the period-tag editor's add, overlap, delete and save.
#include <QtTest>
#include <memory>

#include "../schedule/schedule_test_support.h"
#include "app_globals.h"
#include "fake_clock.h"
#include "page/scene/focus_record/focus_process_edit.h"
#include "page/scene/focus_record/focus_record_dialog.h"
#include "page/scene/focus_record/period_tag_editor.h"
#include "page/scene/focus_record/period_tags.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/format_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

namespace {

// Milliseconds for a time on one fixed day, 2025-05-01. The fake clock and the records built here
// all use this day, so expected values can be written as plain hours and minutes.
qint64 t(int h, int mi, int s = 0) { return ms(at(2025, 5, 1, h, mi, s)); }

// An entry carries a start time but no length. A segment runs until the time of the next entry,
// which is why the last entry of a process has no length of its own.
Json entry(const char *type, qint64 time, Json data = Json::object()) {
    return Json{{"type", type}, {"time", time}, {"data", data}};
}

// Work 9:00, rest 9:25, work 9:30, finish 9:55.
Json standardProcess() {
    // Segments of 25, 5 and 25 minutes: 50 minutes of work in a 55-minute record. The expected
    // times, totals and tag ends in the tests below are worked out from these numbers, so changing
    // one entry means redoing them.
    return Json::array({entry("work", t(9, 0)), entry("rest", t(9, 25)), entry("work", t(9, 30)),
                        entry("finish", t(9, 55))});
}

// A record shaped like the timer's, with keys this sheet does not know.
BoxData recordItem(const Json &process, Json extra = Json::object(), const QString &metadata = QStringLiteral("{}")) {
    // focusProcess is stored as dumped text inside the record's JSON, not as a nested array.
    // totalTime starts as "1", which fits none of the processes used here, so a stale total shows
    // up in segmentLength.
    Json inner{{"focusProcess", process.dump()}, {"totalTime", "1"}, {"color", "#4CAF50"}, {"keepInner", 7}};
    Json data{{"name", "Deep"}, {"data", inner}, {"focusModeUuid", "mode-1"}, {"keepOuter", Json{{"a", 1.5}}}};
    // Runs after the defaults are set: an extra key with a known name, such as focusModeUuid,
    // replaces the default in place, and a new one, such as periodTag, is appended at the end
    // because ordered_json keeps insertion order.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        data[it.key()] = it.value();
    // The uuid is fixed, and the stored* helpers read this one back. A test that needs a second
    // record has to overwrite the uuid before opening it.
    BoxData item(QStringLiteral("record-1"), QStringLiteral("focusRecord"), 1000, QString::fromStdString(data.dump()),
                 metadata);
    // The record's start and end are taken from the first and last entries, so the process must
    // hold at least one entry; front() and back() on an empty array are undefined.
    item.startTime = FocusProcessEdit::timeOf(process.front());
    item.endTime = FocusProcessEdit::timeOf(process.back());
    return item;
}

// Gives the record's data as it is in the store now, or a null Json if the record is missing. On
// null, storedProcess() throws at its get<std::string>() instead of returning an empty process.
Json storedData() {
    const auto item = BoxDataTool::get(QStringLiteral("record-1"));
    return item ? Json::parse(item->data.toStdString()) : Json();
}
// Parses twice: storedData() decodes the record, then the focusProcess text inside it is decoded
// as JSON of its own.
Json storedProcess() { return Json::parse(storedData()["data"]["focusProcess"].get<std::string>()); }
QList<qint64> timesOf(const Json &process) {
    QList<qint64> out;
    for (const Json &e : process)
        out << e["time"].get<qint64>();
    return out;
}

} // namespace

// Drives the sheet through a recording bridge: each test opens a record, finds the newest request
// of a kind, answers it with reportEvent or confirmText, and reads the result back from the item
// store. Qt Test calls init() and cleanup() around every test function and every data row, so each
// row gets its own clock, store and bridge. A slot ending in _data supplies the rows for the slot
// of the same name.
class TestFocusRecordSheet : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;
    std::unique_ptr<RecordingUiBridge> _ui;

    // Runs several rounds because handling one event may queue another. The number of rounds is
    // fixed and no condition is awaited, so a longer chain of queued steps would need more of
    // them.
    void settle() {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    // Returns the newest request of a kind, or a default-constructed one if there is none. The
    // sheet, the tag editor and the mode's record list all arrive as "bottomDialog", so call this
    // right after the step that opens the wanted one.
    RecordingUiBridge::Request lastOf(const QString &kind) const {
        const auto all = _ui->ofKind(kind);
        return all.isEmpty() ? RecordingUiBridge::Request{} : all.last();
    }
    // The state object travels in the request's options under bodyProperties, then sheetState. A
    // missing key or an object of another class gives a null pointer, which is what the QVERIFY
    // checks on the result catch.
    template <class T> T *stateOf(const RecordingUiBridge::Request &request) const {
        return qobject_cast<T *>(request.options.toMap()
                                     .value(QStringLiteral("bodyProperties"))
                                     .toMap()
                                     .value(QStringLiteral("sheetState"))
                                     .value<QObject *>());
    }
    // Stores the record and opens its sheet.
    FocusRecordViewState *open(const BoxData &item) {
        // The record goes into the store before the sheet opens, since the assertions compare
        // against what the store holds afterwards. Putting an item again, as the reopening tests
        // do, goes through the same path.
        _store->put(item);
        FocusRecordDialog::showFocusRecordDialog(item);
        return stateOf<FocusRecordViewState>(lastOf(QStringLiteral("bottomDialog")));
    }
    // Asks the bridge about the sheet's own request id, so it isn't confused by other dialogs. It
    // reads that id from the state object, which therefore has to be alive still after its dialog
    // has closed.
    bool sheetClosed(FocusRecordViewState *sheet) const { return !UiBridge::isOpen(sheet->requestId()); }
    // Answers the newest text dialog as if the user had confirmed it, then lets queued work
    // finish, so callers can check the store on the next line.
    void confirmText(const QString &text) {
        _ui->reportEvent(lastOf(QStringLiteral("editText")).id, QStringLiteral("confirm"), -1, text);
        settle();
    }

private Q_SLOTS:
    // Runs once, before the first test. If the database does not open, the QVERIFY fails and Qt
    // Test runs none of the test functions.
    void initTestCase() {
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
    }
    void init() {
        // The clock comes first, so the store and the bridge are created with the time already
        // fixed at noon.
        _clock = std::make_unique<FakeClock>(t(12, 0));
        _store = std::make_unique<ScheduleStore>();
        _ui = std::make_unique<RecordingUiBridge>();
    }
    void cleanup() {
        // Dialogs are closed and their events drained while the store and bridge still exist. Only
        // then are the three objects released, in the reverse of the order in init().
        _ui->popToHome();
        settle();
        _ui.reset();
        _store.reset();
        _clock.reset();
    }

    // ---- what the sheet shows --------------------------------------------------------

    void sheetShowsTheTimeline() {
        // A 20 s work segment, 90 s and 89 s segments, ending in a pause.
        const Json process = Json::array({entry("work", t(9, 0)), entry("rest", t(9, 0, 20)), entry("work", t(9, 1, 50)),
                                          entry("empty", t(9, 3, 19)), entry("pause", t(9, 3, 19))});
        FocusRecordViewState *sheet = open(recordItem(process));
        QVERIFY(sheet);
        const QVariantList rows = sheet->entries();
        QCOMPARE(rows.size(), 5);
        // Lengths are rounded to the nearest minute: 20 s is 0.33 and gives 0, 90 s is 1.5 and
        // gives 2, 89 s is 1.48 and gives 1.
        QCOMPARE(rows[0].toMap().value("minutes").toInt(), 0);
        QCOMPARE(rows[1].toMap().value("minutes").toInt(), 2); // 90 s
        QCOMPARE(rows[2].toMap().value("minutes").toInt(), 1); // 89 s
        QCOMPARE(rows[0].toMap().value("title").toString(), QStringLiteral("专注 ") + FormatHelper::minuteToHourMinute(0));
        // The last entry has no length: label and a blank.
        QCOMPARE(rows[4].toMap().value("title").toString(), QStringLiteral("暂停 "));
        QCOMPARE(rows[4].toMap().value("lengthText").toString(), QString());
        // Compared as whole percentages because QColor keeps its channels as integers, so an alpha
        // of 0.6 may not come back as exactly 0.6. The rest bar is at 60 % and the pause bar at 10
        // %.
        QCOMPARE(qRound(rows[1].toMap().value("barColor").value<QColor>().alphaF() * 100), 60);
        QCOMPARE(qRound(rows[4].toMap().value("barColor").value<QColor>().alphaF() * 100), 10);
        QCOMPARE(rows[0].toMap().value("clock").toString(), QStringLiteral("09:00:00"));
        QCOMPARE(sheet->startText(), QStringLiteral("05-01 09:00"));
        QCOMPARE(sheet->endText(), QStringLiteral("05-01 09:03"));
        QCOMPARE(sheet->color(), QColor("#4CAF50"));
        QVERIFY(sheet->tags().isEmpty());
        // The timer keeps the mode's uuid in the record data.
        QVERIFY(sheet->hasModeLink());
    }

    void singleFinishEntry() {
        // With one entry, first and last are the same: start equals end, there is no segment to
        // measure and the total is 0.
        FocusRecordViewState *sheet = open(recordItem(Json::array({entry("finish", t(9, 0))})));
        QCOMPARE(sheet->entries().size(), 1);
        QCOMPARE(sheet->entries()[0].toMap().value("title").toString(), QStringLiteral("结束 "));
        QCOMPARE(sheet->startText(), sheet->endText());
        QCOMPARE(sheet->totalMinutes(), 0);
    }

    void totalIsTheWorkTime() {
        FocusRecordViewState *sheet = open(recordItem(standardProcess()));
        // Two work segments of 25 minutes; the 5-minute rest between them is not counted.
        QCOMPARE(sheet->totalMinutes(), 50);
        QCOMPARE(sheet->totalText(), FormatHelper::minuteToHourMinute(50));
    }

    void doneTodosSkipDeleted() {
        _store->put(todoItem(QStringLiteral("todo-a"), QStringLiteral("A"), std::nullopt, std::nullopt));
        BoxData gone = todoItem(QStringLiteral("todo-b"), QStringLiteral("B"), std::nullopt, std::nullopt);
        gone.metadata = QStringLiteral("{\"<~deleted~>\":\"<~deleted~>\"}");
        _store->put(gone);
        FocusRecordViewState *sheet =
            open(recordItem(standardProcess(), Json::object(), QStringLiteral(R"({"done_todo":["todo-a","todo-b","nope"]})")));
        QCOMPARE(sheet->doneTodos().size(), 1);
        QCOMPARE(sheet->doneTodos()[0].toMap().value("uuid").toString(), QStringLiteral("todo-a"));
    }

    void renameKeepsEverythingElse() {
        const BoxData item = recordItem(standardProcess());
        FocusRecordViewState *sheet = open(item);
        sheet->rename();
        QCOMPARE(lastOf(QStringLiteral("editText")).options.toMap().value("defaultText").toString(), QStringLiteral("Deep"));
        confirmText(QStringLiteral("Deep"));
        // The same name gives the same bytes: unknown keys and their order stay.
        QCOMPARE(BoxDataTool::get(QStringLiteral("record-1"))->data, item.data);
        // An empty name is accepted for a record, while the tag editor's setName() refuses one.
        sheet->rename();
        confirmText(QString());
        QCOMPARE(sheet->name(), QString());
        QCOMPARE(storedData()["name"], Json(""));
        QCOMPARE(storedData()["keepOuter"], (Json{{"a", 1.5}}));
        // Renaming leaves the sheet open, unlike the segment corrections below, which close it.
        QVERIFY(!sheetClosed(sheet));
    }

    void modeRecordsListsRecordsNamingTheMode() {
        const Json mode{{"name", "Reading"}};
        // Stored under the uuid that recordItem() writes into focusModeUuid, so the sheet's link
        // leads to a real mode.
        _store->put(BoxData(QStringLiteral("mode-1"), QStringLiteral("focusMode"), 1000, QString::fromStdString(mode.dump())));
        FocusRecordViewState *sheet = open(recordItem(standardProcess()));
        // This record has no focusModeUuid and mentions the mode just in the middle of a note. It
        // is still listed, so the lookup goes by the uuid's text anywhere in the data and not by
        // one key.
        BoxData other(QStringLiteral("record-2"), QStringLiteral("focusRecord"), 1000,
                      QStringLiteral(R"({"name":"x","data":{"note":"mode-1 somewhere"}})"));
        _store->put(other);
        sheet->openModeRecords();
        // The newest bottom dialog is now the list, not the sheet, and its title is the mode's
        // name.
        const auto list = lastOf(QStringLiteral("bottomDialog")).options.toMap();
        QCOMPARE(list.value("title").toString(), QStringLiteral("Reading"));
        // Both records name the mode's uuid somewhere in their data.
        auto *records = stateOf<QAbstractItemModel>(lastOf(QStringLiteral("bottomDialog")));
        QVERIFY(records);
        QCOMPARE(records->rowCount(), 2);
        // A quick focus whose uuid names no mode: nothing opens.
        const int before = int(_ui->requests.size());
        BoxData quick = recordItem(standardProcess(), Json{{"focusModeUuid", "no-such-mode"}});
        // Without a uuid of its own this record would replace record-1 in the store.
        quick.uuid = QStringLiteral("record-3");
        FocusRecordViewState *quickSheet = open(quick);
        // The link depends on the record carrying a uuid, not on the mode existing; the missing
        // mode is noticed when the list is asked for.
        QVERIFY(quickSheet->hasModeLink());
        quickSheet->openModeRecords();
        QCOMPARE(int(_ui->requests.size()), before + 1); // only the sheet itself
    }

    // ---- segment corrections ---------------------------------------------------------

    void segmentLength_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("times");
        // Changing a length moves each later entry by the same difference. Here 25 becomes 20, so
        // 9:25, 9:30 and 9:55 each move 5 minutes earlier, and the other segments keep their
        // lengths.
        QTest::newRow("first to 20") << 0 << "20" << QList<qint64>{t(9, 0), t(9, 20), t(9, 25), t(9, 50)};
        // A longer segment pushes the rest back: 5 becomes 10, so 9:30 goes to 9:35 and 9:55 to
        // 10:00, while 9:25, where the segment starts, stays.
        QTest::newRow("rest to 10") << 1 << "10" << QList<qint64>{t(9, 0), t(9, 25), t(9, 35), t(10, 0)};
        QTest::newRow("shortest") << 2 << "1" << QList<qint64>{t(9, 0), t(9, 25), t(9, 30), t(9, 31)};
        // 239 minutes are 3 h 59 min, so 9:30 leads to 13:29. That is later than the fake clock's
        // noon, and the edit is accepted all the same.
        QTest::newRow("longest") << 2 << "239" << QList<qint64>{t(9, 0), t(9, 25), t(9, 30), t(13, 29)};
    }
    void segmentLength() {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QList<qint64>, times);
        FocusRecordViewState *sheet = open(recordItem(standardProcess()));
        // The index is that of the entry that starts the segment; the entry after it is the first
        // one to move.
        sheet->editLength(index);
        confirmText(text);
        QCOMPARE(timesOf(storedProcess()), times);
        const auto stored = BoxDataTool::get(QStringLiteral("record-1"));
        // The item's own end time has to move together with the last entry, or the record would no
        // longer match its process.
        QCOMPARE(*stored->endTime, times.last());
        // The stored total follows the process.
        const qint64 work = FocusProcessEdit::workMs(storedProcess());
        // The total is stored as text, not as a JSON number. Lengthening the rest moves the end to
        // 10:00 but leaves the work at 50 minutes.
        QCOMPARE(storedData()["data"]["totalTime"], Json(std::to_string(work)));
        QCOMPARE(storedData()["data"]["keepInner"], Json(7));
        QCOMPARE(storedData()["name"], Json("Deep"));
        QVERIFY(sheetClosed(sheet));
    }

    void lengthRefusals_data() {
        QTest::addColumn<QString>("text");
        // The accepted range is 1 to 239, whose two ends are the "shortest" and "longest" rows of
        // segmentLength. 0 and 240 lie just outside it, and the other two rows are not numbers at
        // all.
        QTest::newRow("zero") << "0";
        QTest::newRow("240") << "240";
        QTest::newRow("empty") << "";
        QTest::newRow("not a number") << "abc";
    }
    void lengthRefusals() {
        QFETCH(QString, text);
        const BoxData item = recordItem(standardProcess());
        FocusRecordViewState *sheet = open(item);
        sheet->editLength(0);
        // The id is taken before confirming, so the check below is about this very dialog.
        const int dialog = lastOf(QStringLiteral("editText")).id;
        confirmText(text);
        QCOMPARE(_ui->toasts.last().first, QStringLiteral("时段长度单位为分钟"));
        // A refused length leaves both the text dialog and the sheet open, so the user can correct
        // the input; the stored data stays the same byte for byte.
        QVERIFY(UiBridge::isOpen(dialog));
        QVERIFY(!sheetClosed(sheet));
        QCOMPARE(BoxDataTool::get(QStringLiteral("record-1"))->data, item.data);
    }

    void lengthDefaultIsRoundedMinutes() {
        // 25 min 10 s, then the rest: confirming the default cuts 10 s.
        const Json process = Json::array({entry("work", t(9, 0)), entry("rest", t(9, 25, 10)), entry("finish", t(9, 30, 10))});
        FocusRecordViewState *sheet = open(recordItem(process));
        sheet->editLength(0);
        // 25 min 10 s is 1510 s, or 25.17 minutes, so the dialog offers 25.
        const QString def = lastOf(QStringLiteral("editText")).options.toMap().value("defaultText").toString();
        QCOMPARE(def, QStringLiteral("25"));
        confirmText(def);
        // The whole tail moves 10 s earlier, from 9:25:10 to 9:25 and from 9:30:10 to 9:30, so the
        // rest still lasts 5 minutes.
        QCOMPARE(timesOf(storedProcess()), (QList<qint64>{t(9, 0), t(9, 25), t(9, 30)}));
        // A 20 s segment's default is "0", which is refused.
        const Json shortProcess = Json::array({entry("work", t(9, 0)), entry("finish", t(9, 0, 20))});
        BoxData second = recordItem(shortProcess);
        second.uuid = QStringLiteral("record-2");
        FocusRecordViewState *other = open(second);
        other->editLength(0);
        QCOMPARE(lastOf(QStringLiteral("editText")).options.toMap().value("defaultText").toString(), QStringLiteral("0"));
        confirmText(QStringLiteral("0"));
        QCOMPARE(_ui->toasts.last().first, QStringLiteral("时段长度单位为分钟"));
    }

    void deleteSegment_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QList<qint64>>("times");
        // The rest's 5 minutes drop out and the later entries move up: 9:30 to 9:25, 9:55 to 9:50.
        // The two work entries now stand side by side and are not merged.
        QTest::newRow("the rest") << 1 << QStringList{"work", "work", "finish"}
                                  << QList<qint64>{t(9, 0), t(9, 25), t(9, 50)};
        // The rest takes over the record's start at 9:00 and keeps its 5 minutes, so work begins
        // at 9:05. Everything after the removed segment moves 25 minutes earlier, which puts the
        // finish at 9:30.
        QTest::newRow("the first keeps the start") << 0 << QStringList{"rest", "work", "finish"}
                                                   << QList<qint64>{t(9, 0), t(9, 5), t(9, 30)};
    }
    void deleteSegment() {
        QFETCH(int, index);
        QFETCH(QStringList, types);
        QFETCH(QList<qint64>, times);
        // A tag over the whole record keeps its absolute end.
        const Json tags = Json::array({PeriodTags::makeTag(t(9, 0), t(9, 55), QStringLiteral("all"), QColor("#FF0000"))});
        FocusRecordViewState *sheet = open(recordItem(standardProcess(), Json{{"periodTag", tags}}));
        sheet->askDelete(index);
        const auto alert = lastOf(QStringLiteral("alert"));
        QCOMPARE(alert.title, QStringLiteral("确定删除该时段？"));
        // Nothing is deleted until the alert is answered; index 1 is the action that confirms.
        _ui->reportEvent(alert.id, QStringLiteral("action"), 1);
        settle();
        QVERIFY(sheetClosed(sheet));
        const Json process = storedProcess();
        QStringList storedTypes;
        for (const Json &e : process)
            storedTypes << QString::fromStdString(e["type"].get<std::string>());
        QCOMPARE(storedTypes, types);
        QCOMPARE(timesOf(process), times);
        QCOMPARE(*BoxDataTool::get(QStringLiteral("record-1"))->endTime, times.last());
        // Tags are not shifted with the process, so this one now ends after the record, which
        // finishes at 9:50 or 9:30. PeriodTags::place() and nextStart() have to cope with such
        // tags; see stripPlacement and addAfterTagsPastTheEnd.
        QCOMPARE(storedData()["periodTag"][0]["end"], Json(t(9, 55)));
    }

    void deleteRefusals_data() {
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("toast");
        QTest::newRow("the last entry") << false << "无法删除最后一个时段";
        // The only entry is also the last one, yet it gets its own message, so the check for a
        // single entry has to win over the check for the last.
        QTest::newRow("the only entry") << true << "至少保留一个时段";
    }
    void deleteRefusals() {
        QFETCH(bool, single);
        QFETCH(QString, toast);
        const Json process = single ? Json::array({entry("finish", t(9, 0))}) : standardProcess();
        const BoxData item = recordItem(process);
        FocusRecordViewState *sheet = open(item);
        // Index 3 for the standard process and 0 for the single entry.
        sheet->askDelete(int(process.size()) - 1);
        _ui->reportEvent(lastOf(QStringLiteral("alert")).id, QStringLiteral("action"), 1);
        settle();
        QCOMPARE(_ui->toasts.last().first, toast);
        // The alert is still shown first and the refusal follows the confirmation. Unlike a
        // refused length, a refused deletion closes the sheet, with the record unchanged.
        QVERIFY(sheetClosed(sheet));
        QCOMPARE(BoxDataTool::get(QStringLiteral("record-1"))->data, item.data);
    }

    void segmentMenu() {
        FocusRecordViewState *sheet = open(recordItem(standardProcess()));
        sheet->openSegmentMenu(0, QRectF(10, 20, 30, 40));
        auto menu = lastOf(QStringLiteral("menu"));
        QCOMPARE(menu.anchor, QRectF(10, 20, 30, 40));
        QCOMPARE(menu.actions.size(), 5);
        // The first action works as a heading: the segment's number counted from 1, its label and
        // its length.
        QCOMPARE(menu.actions[0].toMap().value("title").toString(), QStringLiteral("时段1 专注 ") + FormatHelper::minuteToHourMinute(25));
        QCOMPARE(menu.actions[1].toMap().value("title").toString(), QStringLiteral("编辑时段时长"));
        // The first menu is reported closed before the next one is opened.
        _ui->reportClosed(menu.id);
        sheet->openSegmentMenu(3, QRectF());
        menu = lastOf(QStringLiteral("menu"));
        QStringList titles;
        for (const QVariant &e : menu.actions)
            titles << e.toMap().value("title").toString();
        // The last entry has no length, so its menu offers no length edit, and its heading ends in
        // a blank where the length would be.
        QVERIFY(!titles.contains(QStringLiteral("编辑时段时长")));
        QCOMPARE(titles.first(), QStringLiteral("时段4 结束 "));
    }

    void noteEdits() {
        Json process = standardProcess();
        // Here the entry's data is the text "{}" and not an object. Editing the note has to cope
        // with that and write back a real object.
        process[1]["data"] = "{}";
        FocusRecordViewState *sheet = open(recordItem(process));
        sheet->editNote(1);
        confirmText(QStringLiteral("tea"));
        QVERIFY(sheetClosed(sheet));
        Json stored = storedProcess();
        QCOMPARE(stored[1]["data"], (Json{{"thought", "tea"}}));
        // A note edit rewrites the entry's data and moves no times.
        QCOMPARE(timesOf(stored), timesOf(process));
        // Reopened, clearing the note removes the key.
        FocusRecordViewState *again = open(*BoxDataTool::get(QStringLiteral("record-1")));
        again->editNote(1);
        QCOMPARE(lastOf(QStringLiteral("editText")).options.toMap().value("defaultText").toString(), QStringLiteral("tea"));
        confirmText(QString());
        // An empty note removes the key and leaves an empty object, not a thought with empty text.
        QCOMPARE(storedProcess()[1]["data"], Json::object());
    }

    // ---- period tags -----------------------------------------------------------------

    void editorStartsWithOneWholeTag() {
        FocusRecordViewState *sheet = open(recordItem(standardProcess()));
        sheet->openPeriodTags();
        auto *editor = stateOf<PeriodTagEditorState>(lastOf(QStringLiteral("bottomDialog")));
        QVERIFY(editor);
        // A record without tags opens the editor with one tag over its whole span, in the record's
        // colour. It reaches the store when save() is called.
        QCOMPARE(editor->tags().size(), 1);
        QVERIFY(!editor->warning());
        editor->save();
        settle();
        QVERIFY(sheetClosed(sheet));
        const Json tags = storedData()["periodTag"];
        // Compared as dumped text, so the order of the keys counts as well as their values.
        QCOMPARE(tags.dump(), Json::array({Json{{"start", t(9, 0)}, {"end", t(9, 55)}, {"name", "未命名"}, {"note", ""},
                                                 {"color", "#4CAF50"}}})
                                  .dump());
    }

    void addingTags() {
        // Tags ending before the record's end: the new one starts where the
        // last ends and does not overlap.
        const Json early = Json::array({PeriodTags::makeTag(t(9, 0), t(9, 10), "a", QColor("#FF0000")),
                                        PeriodTags::makeTag(t(9, 10), t(9, 30), "b", QColor("#00FF00"))});
        FocusRecordViewState *sheet = open(recordItem(standardProcess(), Json{{"periodTag", early}}));
        sheet->openPeriodTags();
        auto *editor = stateOf<PeriodTagEditorState>(lastOf(QStringLiteral("bottomDialog")));
        editor->add();
        // The added tag becomes the current one, and setName() and deleteCurrent() below act on
        // it.
        QCOMPARE(editor->current(), 2);
        QCOMPARE(PeriodTags::startOf(editor->tagList()[2]), t(9, 30));
        QCOMPARE(PeriodTags::endOf(editor->tagList()[2]), t(9, 55));
        QVERIFY(!editor->warning());
        // Now they reach the end: the next covers the whole record.
        editor->add();
        QCOMPARE(PeriodTags::startOf(editor->tagList()[3]), t(9, 0));
        // A tag from 9:00 to 9:55 lies over the three others, so adding it raises the warning.
        QVERIFY(editor->warning());
        // Renaming does not run the check; deleting does.
        QVERIFY(!editor->setName(QString()));
        QCOMPARE(_ui->toasts.last().first, QStringLiteral("名称不能为空哦"));
        QVERIFY(editor->setName(QStringLiteral("x")));
        // Removes the tag covering the whole record and selects the first one again. The three
        // left run 9:00 to 9:10, 9:10 to 9:30 and 9:30 to 9:55; they touch but don't overlap, so
        // the warning goes.
        editor->deleteCurrent();
        QCOMPARE(editor->current(), 0);
        QVERIFY(!editor->warning());
    }

    void overlap_data() {
        QTest::addColumn<QList<qint64>>("spans"); // start, end pairs
        QTest::addColumn<bool>("overlap");
        QTest::newRow("inside") << QList<qint64>{t(9, 0), t(9, 30), t(9, 10), t(9, 20)} << true;
        QTest::newRow("inside, other order") << QList<qint64>{t(9, 10), t(9, 20), t(9, 0), t(9, 30)} << true;
        // A tag's end doesn't belong to it: one may start at the very moment another ends.
        QTest::newRow("touching") << QList<qint64>{t(9, 0), t(9, 30), t(9, 30), t(9, 50)} << false;
        QTest::newRow("same span") << QList<qint64>{t(9, 0), t(9, 30), t(9, 0), t(9, 30)} << true;
        QTest::newRow("one tag") << QList<qint64>{t(9, 0), t(9, 30)} << false;
    }
    void overlap() {
        QFETCH(QList<qint64>, spans);
        QFETCH(bool, overlap);
        Json tags = Json::array();
        // Reads the flat list two values at a time; the condition on i + 1 keeps it from reading
        // past an unpaired last value.
        for (int i = 0; i + 1 < spans.size(); i += 2)
            tags.push_back(PeriodTags::makeTag(spans[i], spans[i + 1], "t", QColor("#123456")));
        QCOMPARE(PeriodTags::hasOverlap(tags), overlap);
    }

    void sliderMovesAndDeleteAllStoresEmptyList() {
        FocusRecordViewState *sheet = open(recordItem(standardProcess()));
        sheet->openPeriodTags();
        auto *editor = stateOf<PeriodTagEditorState>(lastOf(QStringLiteral("bottomDialog")));
        editor->beginDrag();
        QVERIFY(editor->dragging());
        // The slider passes its positions as doubles, which hold millisecond timestamps of this
        // size exactly.
        editor->moveCurrent(double(t(9, 0)), double(t(9, 25, 59)));
        editor->endDrag();
        QVERIFY(!editor->dragging());
        // The editor cuts the seconds off: 25 min 59 s shows as 25, where the sheet's timeline,
        // which rounds, would show 26. Its clock text also has no leading zero, unlike the
        // timeline's "09:00:00".
        QCOMPARE(editor->currentTag().value("minutesText").toString(), QStringLiteral("共 25 分钟"));
        QCOMPARE(editor->currentTag().value("endText").toString(), QStringLiteral("9:25"));
        editor->deleteCurrent();
        QVERIFY(editor->tags().isEmpty());
        editor->save();
        settle();
        // Saving with no tags left stores an empty array; the key is not dropped.
        QCOMPARE(storedData()["periodTag"], Json::array());
        // Reopened: no strip.
        FocusRecordViewState *again = open(*BoxDataTool::get(QStringLiteral("record-1")));
        QVERIFY(again->tags().isEmpty());
    }

    void dismissingTheEditorDiscards() {
        const BoxData item = recordItem(standardProcess());
        FocusRecordViewState *sheet = open(item);
        sheet->openPeriodTags();
        auto *editor = stateOf<PeriodTagEditorState>(lastOf(QStringLiteral("bottomDialog")));
        editor->add();
        // Closes the top dialog, the editor, and leaves the sheet below it open. The added tag
        // existed just in the editor's own list, so without save() the stored bytes don't change.
        _ui->pop();
        settle();
        QVERIFY(!sheetClosed(sheet));
        QCOMPARE(BoxDataTool::get(QStringLiteral("record-1"))->data, item.data);
    }

    void stripPlacement_data() {
        QTest::addColumn<qint64>("t0");
        QTest::addColumn<qint64>("tN");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("width");
        // Left and width are fractions of the record's span: 15 of 60 minutes is 0.25, and 30 of
        // 60 is 0.5.
        QTest::newRow("inside") << t(9, 0) << t(10, 0) << t(9, 15) << t(9, 45) << 0.25 << 0.5;
        // After a segment edit moved the end earlier the tag is clamped.
        QTest::newRow("past the end") << t(9, 0) << t(9, 30) << t(9, 15) << t(9, 55) << 0.5 << 0.5;
        // A record of no length would mean dividing by zero; the tag fills the whole strip
        // instead.
        QTest::newRow("zero span") << t(9, 0) << t(9, 0) << t(9, 0) << t(9, 0) << 0.0 << 1.0;
    }
    void stripPlacement() {
        QFETCH(qint64, t0);
        QFETCH(qint64, tN);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(double, left);
        QFETCH(double, width);
        const auto at = PeriodTags::place(PeriodTags::makeTag(start, end, "t", QColor("#123456")), t0, tN);
        QCOMPARE(at.left, left);
        QCOMPARE(at.width, width);
    }

    void addAfterTagsPastTheEnd() {
        // A tag ending after the record (its end moved earlier): the new tag
        // covers the whole record instead of starting after its end.
        const Json tags = Json::array({PeriodTags::makeTag(t(9, 0), t(10, 30), "a", QColor("#FF0000"))});
        // The new tag starts at the last tag's end just when that lies before the record's end.
        // 10:30 is past 9:55, so it falls back to 9:00, as it does in addingTags when the tags end
        // exactly at 9:55.
        QCOMPARE(PeriodTags::nextStart(tags, t(9, 0), t(9, 55)), t(9, 0));
    }
};

// Supplies main(), which creates the application object and runs the slots. The .moc include after
// it is needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFocusRecordSheet)
#include "tst_focus_record_sheet.moc"
