// The focus-record sheet (with period tags), the period-tag editor, the
// focus-together room sheet (with members) and its invitation under the
// real app root: each opens without QML warnings of its module, and a
// screenshot of each in light and dark is saved under
// build/screenshots/focus_views_*.png. For the Material look run it under
// xvfb-run with QT_QPA_PLATFORM=xcb.
#include <QTest>

#include "../schedule/schedule_test_support.h"
#include "app_globals.h"
#include "app_sheet_views.h"
#include "fake_api.h"
#include "fake_platform.h"
#include "fake_server.h"
#include "object/user.h"
#include "page/me/account_manager.h"
#include "page/scene/focus_record/focus_record_dialog.h"
#include "page/scene/focus_record/period_tags.h"
#include "page/scene/focus_together/focus_together_room.h"
#include "page/setting/api_provider/http_api.h"
#include "page/setting/api_provider/user_provider.h"

using Json = nlohmann::ordered_json;

namespace {
// Gives a moment of today in local time as epoch milliseconds, so the record falls on the current
// day whenever the test runs.
qint64 t(int h, int mi) { return QDateTime(QDate::currentDate(), QTime(h, mi)).toMSecsSinceEpoch(); }
// One step of a focus process. The data defaults to an empty object, so the "data" key is there
// even for steps without a note.
Json entry(const char *type, qint64 time, Json data = Json::object()) {
    return Json{{"type", type}, {"time", time}, {"data", data}};
}
} // namespace

// One app instance and one store serve both test slots: initTestCase() builds them, the slots open
// sheets on them, and cleanup() returns to the home page so the next slot starts from a bare
// stack.
class TestFocusRecordViews : public AppSheetViews {
    Q_OBJECT

    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<ScheduleStore> store;
    FakeServer server;
    // Holds the address of the server, so it is declared after it: members are built in this order
    // and destroyed in reverse.
    FakeApi api{&server};

public:
    TestFocusRecordViews() : AppSheetViews(QStringLiteral("focus_views")) {}

private Q_SLOTS:
    void initTestCase() {
        prepareApp();
        // A failed check inside prepareApp() only leaves that function, so the failure has to be
        // asked for here before going on.
        if (QTest::currentTestFailed())
            return;
        platform = std::make_unique<FakePlatform>();
        store = std::make_unique<ScheduleStore>();
        QVERIFY(server.start());
        api.pointAppHere();
        HttpApi::init();

        // A record with a note and two period tags, and a todo done in it.
        const Json process = Json::array({entry("work", t(9, 0)), entry("rest", t(9, 25), Json{{"thought", "Tea and a stretch"}}),
                                          entry("work", t(9, 30)), entry("pause", t(9, 52)), entry("work", t(9, 55)),
                                          entry("finish", t(10, 20))});
        // The tags follow the two stretches of work around the rest: 9:00 to 9:25, and 9:30 to
        // 10:20. The second one runs across the pause from 9:52 to 9:55.
        const Json tags = Json::array({PeriodTags::makeTag(t(9, 0), t(9, 25), QStringLiteral("Report outline"), QColor("#4CAF50")),
                                       PeriodTags::makeTag(t(9, 30), t(10, 20), QStringLiteral("Draft"), QColor("#FF9800"))});
        // The process goes in as JSON text inside the JSON, hence the dump() here, while the tags
        // below are embedded as a real array.
        const Json inner{{"focusProcess", process.dump()}, {"totalTime", "4200000"}, {"color", "#3F51B5"}};
        const Json data{{"name", "Deep work"}, {"data", inner}, {"focusModeUuid", "mode-1"}, {"periodTag", tags}};
        BoxData record("record-1", "focusRecord", 1000, QString::fromStdString(data.dump()), R"({"done_todo":["todo-1"]})");
        record.startTime = t(9, 0);
        record.endTime = t(10, 20);
        store->put({record, todoItem("todo-1", "Write the quarterly report", std::nullopt, std::nullopt, {}, Json::object(), true)});

        openApp(QSize(480, 900));
    }
    void cleanupTestCase() {
        // The app closes before the store is dropped, the reverse of the order in which
        // initTestCase() set them up.
        closeApp();
        store.reset();
    }
    void init() {
        // The patterns hold for a single test function, so they are set again before each one
        // rather than once in initTestCase().
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo/FocusRecord/")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo/FocusTogether/")));
    }
    void cleanup() { closeToHome(); }

    void recordSheetWithTags() {
        FocusRecordDialog::showFocusRecordDialog(*BoxDataTool::get("record-1"));
        waitForSheet(1, 700);
        QVERIFY(item(QStringLiteral("tagStrip")));
        QVERIFY(item(QStringLiteral("processBar")));
        QVERIFY(item(QStringLiteral("modeRecordsRow")));
        shots(QStringLiteral("record"));
        // The tag chip opens the editor on top.
        item(QStringLiteral("periodTagChip"))->forceActiveFocus();
        // The key goes to the window, which passes it to the item with active focus. Without the
        // focus call above, the chip would not get it.
        QTest::keyClick(view.get(), Qt::Key_Return);
        waitForSheet(2, 700);
        QVERIFY(item(QStringLiteral("tagSlider")));
        shots(QStringLiteral("tag_editor"));
    }

    void roomSheetWithMembersAndInvite() {
        FakeApi::Room room;
        room.secretCode = QStringLiteral("K7QW2M");
        // The same id as the user signed in below, so the sheet is opened by the room's creator.
        room.creatorId = 1;
        room.members = {1, 2};
        room.data = QStringLiteral(R"({"name":"Morning study","strictMode":true})");
        api.addRoom(room);
        // Signing in takes two steps: this request fetches the account by its token, then
        // setUser() makes that user the app's current one.
        QVERIFY(Tests::waitFor(UserProvider::accountGetPersonalInfo(QStringLiteral("token-user-1"))).isMessageOk());
        UserBasicInfo info;
        info.id = 1;
        Tests::appAccounts()->setUser(new User(QStringLiteral("token-user-1"), info));

        FocusTogetherRoomState *state = FocusTogetherDialog::showFocusTogetherDialog(QStringLiteral("K7QW2M"));
        waitForSheet(1, 700);
        QTRY_VERIFY(!state->loading());
        // The size is waited for before at(1) is read, since reading past the end of the list
        // would abort. The username has its own wait because it comes with a later profile reply.
        QTRY_COMPARE(state->members().size(), 2);
        QTRY_VERIFY(state->members().at(1).toMap().contains(QStringLiteral("username")));
        settle(500);
        shots(QStringLiteral("room"));
        state->invite();
        waitForSheet(2, 700);
        QVERIFY(item(QStringLiteral("inviteQr")));
        shots(QStringLiteral("invite"));
        // Closing the room asks the quit question over the home page;
        // closing that too sends nothing.
        UiBridge::instance()->popToHome();
        // Two entries: the home page and the quit question over it.
        QTRY_COMPARE(stack().size(), 2);
        QTRY_VERIFY(item(QStringLiteral("alertTitle")));
        UiBridge::instance()->popToHome();
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
        settle(300);
        // Checked after the settle above, so a quit request sent on closing would have had time to
        // reach the server.
        QVERIFY(server.requestsTo(QStringLiteral("/cloud_table/focus_together/quit")).isEmpty());
        // Signs out again, undoing the setUser() above.
        Tests::appAccounts()->setUser(nullptr);
    }
};

QTEST_MAIN(TestFocusRecordViews)
#include "tst_focus_record_views.moc"
