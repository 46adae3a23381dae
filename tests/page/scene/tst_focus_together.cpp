// Focus together against the fake server's rooms: joining by code and its
// refusals, the room sheet's poll (members cached, stopped on close), the
// creator-only settings, the start with too few members, the started room
// opening the focus page, the quit question and the invitation.
#include <QAbstractItemModelTester>
#include <QtTest>
#include <memory>

#include "../schedule/schedule_test_support.h"
#include "app_globals.h"
#include "fake_api.h"
#include "fake_clock.h"
#include "fake_server.h"
#include "object/user.h"
#include "page/me/account_manager.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus_together/focus_together_members.h"
#include "page/scene/focus_together/focus_together_room.h"
#include "page/setting/api_provider/http_api.h"
#include "page/setting/api_provider/user_provider.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

namespace {
// Request paths as the fake server logs them. count() looks them up, so a request that was never
// sent shows as 0.
const QString kGet = QStringLiteral("/cloud_table/focus_together/get");
const QString kJoin = QStringLiteral("/cloud_table/focus_together/join");
const QString kStart = QStringLiteral("/cloud_table/focus_together/start");
const QString kQuit = QStringLiteral("/cloud_table/focus_together/quit");
const QString kSetData = QStringLiteral("/cloud_table/focus_together/set_data");
const QString kProfile = QStringLiteral("/account/profile/search");

// A focus mode's item as the room settings keep it.
Json focusModeJson() {
    // The times are milliseconds written as strings: "1500000" is 25 minutes of work and "300000"
    // is 5 minutes of rest. The name "Read" is what the tests look for in modeName() and in the
    // focus page's arguments.
    const Json mode{{"id", 5},         {"position", -1},
                    {"name", "Read"},  {"sceneId", ""},
                    {"actionName", "番茄计时"}, {"style", Json{{"color", "#4CAF50"}}},
                    {"data", Json{{"workTime", "1500000"}, {"restTime", "300000"}, {"repeatTime", "1"}}},
                    {"info", ""},      {"createTime", -1}};
    return BoxData(QStringLiteral("mode-1"), QStringLiteral("focusMode"), 1000, QString::fromStdString(mode.dump())).toJson();
}
} // namespace

// The server and its API live for the whole run, while the clock and the recording bridge are made
// anew for each test. A test puts a room on the server, opens its sheet, moves the clock by
// kPollMs to cause a poll, and then reads the request log and the recorded toasts, dialogs and
// pushes.
class TestFocusTogether : public QObject {
    Q_OBJECT

    FakeServer _server;
    FakeApi _api{&_server};
    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<RecordingUiBridge> _ui;

    AccountManager *account() const { return Tests::appAccounts(); }
    // Makes the user with this id the current one. Id 1 has its own token and every other id gets
    // the second, so only 1 and 2 make sense here. A failed check leaves just this function, and
    // the calling test runs on.
    void signIn(int id) {
        const QString token = id == 1 ? QStringLiteral("token-user-1") : QStringLiteral("token-dev-2");
        // The reply's token becomes the shared header of every request.
        QVERIFY(Tests::waitFor(UserProvider::accountGetPersonalInfo(token)).isMessageOk());
        UserBasicInfo info;
        info.id = id;
        account()->setUser(new User(token, info));
    }
    // Puts a room on the server. Status 2 is a room that can be joined, 1 a cancelled one and 3 a
    // started one. Tests copy the code from the result and find the room again through
    // roomByCode() when they change it later.
    FakeApi::Room &room(int creator, QList<int> members, int status = 2, Json settings = Json::object()) {
        FakeApi::Room r;
        // The number is padded to two digits, so the first room is "ROOM01". That gives the six
        // characters that joinFocusTogether() demands, for up to 99 rooms.
        r.secretCode = QStringLiteral("ROOM%1").arg(_api.rooms().size() + 1, 2, 10, QLatin1Char('0'));
        r.creatorId = creator;
        r.members = std::move(members);
        r.status = status;
        // The settings are stored as JSON text, so an empty object becomes "{}" and not an empty
        // string.
        r.data = QString::fromStdString(settings.dump());
        return _api.addRoom(r);
    }
    RecordingUiBridge::Request lastOf(const QString &kind) const {
        const auto all = _ui->ofKind(kind);
        // With no request of that kind a default one is returned, so callers can read its fields
        // without a check.
        return all.isEmpty() ? RecordingUiBridge::Request{} : all.last();
    }
    // Finds the state object that the latest sheet was opened with, inside the properties passed
    // to its body. A missing step gives an empty value and the cast then gives null, so the result
    // is null when no sheet was opened.
    FocusTogetherRoomState *sheet() const {
        return qobject_cast<FocusTogetherRoomState *>(lastOf(QStringLiteral("bottomDialog"))
                                                          .options.toMap()
                                                          .value(QStringLiteral("bodyProperties"))
                                                          .toMap()
                                                          .value(QStringLiteral("sheetState"))
                                                          .value<QObject *>());
    }
    int count(const QString &path) const { return int(_server.requestsTo(path).size()); }
    int toastCount(const QString &text) const {
        int n = 0;
        for (const auto &t : _ui->toasts)
            n += t.first == text;
        return n;
    }
    // Opens the sheet and waits for its first load to end, either with the room shown or with the
    // sheet dismissed. Profiles may still be on their way afterwards, so tests that need usernames
    // wait for them separately.
    FocusTogetherRoomState *openAndLoad(const QString &code) {
        FocusTogetherRoomState *state = FocusTogetherDialog::showFocusTogetherDialog(code);
        const int gets = count(kGet);
        // On failure the macro does a bare return, which is not allowed in a function that returns
        // a pointer. The lambda takes that return. The failure is recorded and the state is still
        // handed back.
        [&] { QTRY_VERIFY(!state->loading() || state->isDismissed()); }();
        Q_UNUSED(gets)
        return state;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
        QVERIFY(_server.start());
        // The app is pointed at the fake server before HttpApi is initialised, and the server has
        // to be running by then.
        _api.pointAppHere();
        HttpApi::init();
    }
    void init() {
        _api.seed();
        // Tests count requests from zero, so the log of the test before must not remain.
        _server.clearLog();
        _server.resetControls();
        _clock = std::make_unique<FakeClock>();
        _ui = std::make_unique<RecordingUiBridge>();
        signIn(1);
    }
    void cleanup() {
        // Closes whatever the test left open while the bridge and the clock still exist. The
        // events this queues are run next, before both are destroyed.
        _ui->popToHome();
        QCoreApplication::processEvents();
        _ui.reset();
        _clock.reset();
        account()->setUser(nullptr);
    }

    // A status of 0 means that no room is made and the code is used as given. The other rows leave
    // the code empty, and the test fills in the code of a room made with that status.
    void joinRefusals_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status"); // 0: no room
        QTest::addColumn<QString>("toast");
        QTest::newRow("five characters") << "ABCDE" << 0 << "邀请码格式错误";
        QTest::newRow("no such room") << "ZZZZZZ" << 0 << "邀请码有误";
        QTest::newRow("cancelled") << "" << 1 << "该「一起专注」已被取消";
        QTest::newRow("started") << "" << 3 << "该「一起专注」处于不可加入状态";
    }
    void joinRefusals() {
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(QString, toast);
        if (status)
            code = room(2, {2}, status).secretCode;
        Tests::waitFor(FocusTogetherDialog::joinFocusTogether(code));
        QCOMPARE(_ui->toasts.last().first, toast);
        QCOMPARE(count(kJoin), 0);
        // A code of the wrong length is refused before anything is sent: "ABCDE" gives no request.
        // A code of six characters, such as "ZZZZZZ" or "ROOM01", is looked up once and refused
        // from the reply.
        QCOMPARE(count(kGet), code.size() == 6 ? 1 : 0);
        QVERIFY(_ui->ofKind(QStringLiteral("bottomDialog")).isEmpty());
    }

    void joinOpensTheSheetAndPollsWithCachedProfiles() {
        const QString code = room(2, {2}).secretCode;
        Tests::waitFor(FocusTogetherDialog::joinFocusTogether(code));
        // Joining puts the signed-in user 1 behind the creator, so below row 0 is user 2 and row 1
        // is user 1.
        QCOMPARE(_api.roomByCode(code)->members, (QList<int>{2, 1}));
        FocusTogetherRoomState *state = sheet();
        QVERIFY(state);
        QTRY_COMPARE(state->members().size(), 2);
        QTRY_COMPARE(state->members().at(1).toMap().value("username").toString(), QStringLiteral("Tarvo 用户"));
        QCOMPARE(state->members().at(0).toMap().value("username").toString(), QStringLiteral("开发者"));
        // The room was made with empty settings, so the sheet falls back to its default name and
        // to "not set" for the mode.
        QCOMPARE(state->roomName(), QStringLiteral("默认名称"));
        QCOMPARE(state->modeName(), QStringLiteral("未设置"));
        QVERIFY(!state->loading());
        // One profile request for each of the two members. The same number after the poll below
        // shows that the profiles came from the cache.
        QCOMPARE(count(kProfile), 2);
        // Every 10 s the room is asked for again; known members are not.
        const int gets = count(kGet);
        _clock->advance(FocusTogetherRoomState::kPollMs);
        QTRY_COMPARE(count(kGet), gets + 1);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(count(kProfile), 2);
    }

    // The member list of "cloud_metadata", as text (the server's form) and
    // as a map, cut at the limit and counted past it.
    void memberListIsReadUpToItsLimit_data() {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qsizetype>("total");
        QTest::newRow("plain") << QByteArray(R"({"members":[3,1,2]})") << 200 << QList<qint64>{3, 1, 2} << qsizetype(3);
        // The limit cuts the ids but not the count: five members with a limit of 2 give the ids 1
        // and 2 and a total of 5.
        QTest::newRow("cut and counted") << QByteArray(R"({"members":[1,2,3,4,5]})") << 2 << QList<qint64>{1, 2} << qsizetype(5);
        // Entries of another kind are left out of the total as well as the ids. Of the seven
        // entries here only 1 and 6 are whole numbers, so the total is 2.
        QTest::newRow("only whole numbers count") << QByteArray(R"({"members":[1,"2",2.5,null,[4],{"id":5},6]})") << 200
                                                   << QList<qint64>{1, 6} << qsizetype(2);
        QTest::newRow("members inside another key") << QByteArray(R"({"x":{"members":[1]},"members":[2]})") << 200
                                                     << QList<qint64>{2} << qsizetype(1);
        QTest::newRow("the last of a key given twice") << QByteArray(R"({"members":[1,2],"members":[3]})") << 200
                                                        << QList<qint64>{3} << qsizetype(1);
        QTest::newRow("no members") << QByteArray(R"({"owner":1})") << 200 << QList<qint64>{} << qsizetype(0);
        QTest::newRow("not an object") << QByteArray(R"([1,2])") << 200 << QList<qint64>{} << qsizetype(0);
        // Text that breaks off gives an empty list, although 1 and 2 were already read when the
        // end came. The next row shows the same for a complete object with text behind it.
        QTest::newRow("broken JSON") << QByteArray(R"({"members":[1,2)") << 200 << QList<qint64>{} << qsizetype(0);
        QTest::newRow("text after the object") << QByteArray(R"({"members":[1]} x)") << 200 << QList<qint64>{} << qsizetype(0);
    }
    void memberListIsReadUpToItsLimit() {
        QFETCH(QByteArray, metadata);
        QFETCH(int, limit);
        QFETCH(QList<qint64>, ids);
        QFETCH(qsizetype, total);
        const RoomMembers fromText = RoomMembers::readText(metadata.toStdString(), limit);
        QCOMPARE(fromText.ids, ids);
        QCOMPARE(fromText.total, total);
        // The same list as a decoded map (a server that sends the object).
        const Json decoded = Json::parse(metadata.toStdString(), nullptr, false);
        if (!decoded.is_discarded() && decoded.is_object()) {
            const RoomMembers fromMap = RoomMembers::readJson(decoded, limit);
            QCOMPARE(fromMap.ids, ids);
            QCOMPARE(fromMap.total, total);
        }
    }

    // A room listing far more members than anyone focuses with: the sheet
    // shows the first ones, says how many more there are, asks only for the
    // profiles it shows, and keeps the cut list as the room's.
    void hugeRoomShowsTheFirstMembers() {
        // Users 1 and 2 come first and are followed by 20,000 ids from 1000 up, 20,002 members in
        // all. The two must be at the front to be among the members shown.
        QList<int> members{1, 2};
        for (int i = 0; i < 20'000; ++i)
            members << 1000 + i;
        Json settings{{"name", std::string(5000, 'n')}};
        const QString code = room(1, members, 2, settings).secretCode;
        FocusTogetherRoomState *state = openAndLoad(code);
        QCOMPARE(state->members().size(), RoomMembers::kMaxMembers);
        QCOMPARE(state->memberTotal(), qsizetype(members.size()));
        // Shown and hidden members together make up the full total, so none is lost from the count
        // by the cut.
        QCOMPARE(state->hiddenMemberCount(), members.size() - RoomMembers::kMaxMembers);
        QCOMPARE(FocusTogetherRoomState::memberIdsOf(state->room()).size(), RoomMembers::kMaxMembers);
        QTRY_COMPARE(count(kProfile), RoomMembers::kMaxMembers);
        QTRY_COMPARE(state->members().at(1).toMap().value("username").toString(), QStringLiteral("开发者"));
        // The long name is kept whole (invitation, rename) and shown cut.
        QCOMPARE(state->roomName().size(), 5000);
        // The extra character is the "…" that marks the cut.
        QCOMPARE(state->shownRoomName().size(), FocusTogetherRoomState::kMaxShownNameChars + 1);
        QVERIFY(state->shownRoomName().endsWith(QStringLiteral("…")));
        // The next poll asks for no profile it already has.
        const int profiles = count(kProfile);
        const int gets = count(kGet);
        _clock->advance(FocusTogetherRoomState::kPollMs);
        QTRY_COMPARE(count(kGet), gets + 1);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->members().size(), RoomMembers::kMaxMembers);
        QTest::qWait(300);
        // Users 1 and 2 have their profiles by now and must not be asked for again. A member whose
        // profile failed is asked for at each poll, so up to all the others shown may add a
        // request.
        QVERIFY(count(kProfile) - profiles <= RoomMembers::kMaxMembers - 2);
        // Let the profile requests still on their way arrive before the next case.
        for (int seen = -1; seen != count(kProfile);) {
            seen = count(kProfile);
            QTest::qWait(300);
        }
    }

    // Room and member names from the server show their first 100
    // characters, past that cut with "…", never between the two halves of
    // a character; the room keeps its name whole.
    void namesShowTheirFirstCharacters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        const int limit = FocusTogetherRoomState::kMaxShownNameChars;
        const QString cut = QStringLiteral("…");
        const QString face = QStringLiteral("😀");
        QTest::newRow("at the limit") << QString(limit, u'n') << QString(limit, u'n');
        QTest::newRow("one past it") << QString(limit + 1, u'n') << QString(limit, u'n') + cut;
        // Replies are held to 4 MB, so 1 MB is about the largest name that arrives.
        QTest::newRow("1 MB") << QString(1'000'000, u'n') << QString(limit, u'n') + cut;
        // The limit counts characters, not UTF-16 units. Each face takes two units, so 100 of them
        // are 200 units long and still shown uncut.
        QTest::newRow("emoji at the limit") << face.repeated(limit) << face.repeated(limit);
        QTest::newRow("emoji one past it") << face.repeated(limit + 1) << face.repeated(limit) + cut;
        // With a limit of 100 this name is 99 letters, a face and two more letters, 102 characters
        // in all. The face is the 100th and stays whole, which makes the shown part 101 units long
        // before the "…". A cut after 100 units would split it.
        QTest::newRow("a pair at the cut") << QString(limit - 1, u'n') + face + QStringLiteral("nn")
                                           << QString(limit - 1, u'n') + face + cut;
    }
    void namesShowTheirFirstCharacters() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // User 2 gets the same name as the room, so one row checks the cut in both the room name
        // and the member list.
        _api.account(2)->username = name;
        const QString code = room(1, {1, 2}, 2, Json{{"name", name.toStdString()}}).secretCode;
        FocusTogetherRoomState *state = openAndLoad(code);
        // The longest name makes a large reply. This shows that the reply was accepted and did not
        // close the sheet as a bad one.
        QVERIFY(!state->isDismissed());
        QCOMPARE(state->roomName(), name);
        QCOMPARE(state->shownRoomName(), shown);
        QTRY_COMPARE(state->members().size(), 2);
        QTRY_COMPARE(state->members().at(1).toMap().value("username").toString(), shown);
    }

    // The rows of the member list across polls: the members common to both
    // lists keep their rows (built delegates stay), only the others are
    // removed and inserted, and a poll with the same list tells nothing.
    void memberRowsChangeOnlyWhereTheListDiffers_data() {
        QTest::addColumn<QList<qint64>>("before");
        QTest::addColumn<QList<qint64>>("after");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("inserted");
        QTest::newRow("the same members") << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 3} << 0 << 0;
        // Users 2 and 3 are in both lists in the same order and keep their rows. Only the row of 1
        // goes and only a row for 4 is added.
        QTest::newRow("the first left, one joined") << QList<qint64>{1, 2, 3} << QList<qint64>{2, 3, 4} << 1 << 1;
        QTest::newRow("one joined between") << QList<qint64>{1, 2, 3} << QList<qint64>{1, 5, 2, 3} << 0 << 1;
        QTest::newRow("two left apart") << QList<qint64>{1, 2, 3, 4, 5} << QList<qint64>{1, 3, 5} << 2 << 0;
        // Rows are kept only where their order is the same in both lists. In a reversed list just
        // one of the three can stay, so the other two are removed and inserted again.
        QTest::newRow("turned round") << QList<qint64>{1, 2, 3} << QList<qint64>{3, 2, 1} << 2 << 2;
        QTest::newRow("all others") << QList<qint64>{1, 2} << QList<qint64>{7, 8, 9} << 2 << 3;
        QTest::newRow("all gone") << QList<qint64>{1, 2} << QList<qint64>{} << 2 << 0;
        QTest::newRow("from none") << QList<qint64>{} << QList<qint64>{4, 5} << 0 << 2;
    }
    void memberRowsChangeOnlyWhereTheListDiffers() {
        QFETCH(QList<qint64>, before);
        QFETCH(QList<qint64>, after);
        QFETCH(int, removed);
        QFETCH(int, inserted);
        RoomMemberModel model;
        // Checks the model's own consistency on every change, for example that the row count fits
        // the signals sent, and reports a breach as a failure of this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Only users 2 and 3 have profiles, and the one of 3 has no username, so the rows also
        // cover members whose data is missing or partial.
        const QHash<qint64, QVariantMap> profiles{
            {2, QVariantMap{{"uid", 2}, {"username", "二"}}}, {3, QVariantMap{{"uid", 3}, {"avatar", "http://a/3.png"}}}};
        model.setMembers(before, profiles);
        // Each row's delegate stands for its user: followed through the
        // change, a row kept must still show that user.
        QList<QPersistentModelIndex> kept;
        // Persistent indexes are moved along by the model when rows shift and become invalid when
        // their row is removed. That tells a kept row from one removed and added again with the
        // same user.
        for (int row = 0; row < model.rowCount(); ++row)
            kept << QPersistentModelIndex(model.index(row));
        int removedRows = 0;
        int insertedRows = 0;
        // One signal can cover several rows, from first to last inclusive, so the rows are added
        // up rather than the signals counted.
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex &, int first, int last) { removedRows += last - first + 1; });
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int last) { insertedRows += last - first + 1; });
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        const bool changed = model.setMembers(after, profiles);
        QCOMPARE(removedRows, removed);
        QCOMPARE(insertedRows, inserted);
        // A reset would also end with the right list, but views would rebuild every delegate, so
        // it is ruled out here.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 0); // the profiles are the same
        // setMembers() returns whether any row was removed or inserted, and false for an equal
        // list.
        QCOMPARE(changed, removed + inserted > 0);
        QList<qint64> shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.data(model.index(row), RoomMemberModel::UidRole).toLongLong();
        QCOMPARE(shown, after);
        // When user 2 is absent, indexOf() gives -1, the index for that row is invalid and its
        // data reads as an empty string. That is the expected value in those rows.
        QCOMPARE(model.data(model.index(int(after.indexOf(2))), RoomMemberModel::UsernameRole).toString(),
                 after.contains(2) ? QStringLiteral("二") : QString());
        // A row kept still holds its user; only the rows removed are gone.
        int gone = 0;
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (!kept.at(i).isValid())
                ++gone;
            else
                QCOMPARE(kept.at(i).data(RoomMemberModel::UidRole).toLongLong(), before.at(i));
        }
        QCOMPARE(gone, removed);
        // A profile that comes changes its member's row alone.
        if (!after.isEmpty()) {
            changes.clear();
            // The first call changes the member's data, returns true and signals that one row. The
            // same profile given again below returns false.
            QVERIFY(model.setProfile(after.last(), QVariantMap{{"uid", after.last()}, {"username", "新"}}));
            QCOMPARE(changes.size(), 1);
            QCOMPARE(changes.first().at(0).toModelIndex().row(), int(after.size() - 1));
            QVERIFY(!model.setProfile(after.last(), QVariantMap{{"uid", after.last()}, {"username", "新"}}));
        }
    }

    // A poll that brings the room as it was tells the sheet nothing: no
    // room, member or row change; a changed name tells the room alone.
    void unchangedPollTellsNothing() {
        const QString code = room(1, {1, 2}).secretCode;
        FocusTogetherRoomState *state = openAndLoad(code);
        // Both profiles must have arrived before the spies start. A late one would signal a data
        // change and be taken for an effect of the poll.
        QTRY_VERIFY(state->members().size() == 2 && state->members().at(0).toMap().contains("username") &&
                    state->members().at(1).toMap().contains("username"));
        QSignalSpy room(state, &FocusTogetherRoomState::roomChanged);
        QSignalSpy members(state, &FocusTogetherRoomState::membersChanged);
        QSignalSpy rows(state->memberModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(state->memberModel(), &QAbstractItemModel::modelReset);
        QSignalSpy data(state->memberModel(), &QAbstractItemModel::dataChanged);
        const int gets = count(kGet);
        _clock->advance(FocusTogetherRoomState::kPollMs);
        QTRY_COMPARE(count(kGet), gets + 1);
        QTRY_VERIFY(!state->loading());
        // Leaves time for signals that come slightly after loading has ended, since the checks
        // below expect none.
        QTest::qWait(100);
        QCOMPARE(room.size(), 0);
        QCOMPARE(members.size(), 0);
        QCOMPARE(rows.size() + resets.size() + data.size(), 0);

        // Only the name changes on the server. The members stay the same, so the next poll has a
        // room change to tell and no member or row change.
        _api.roomByCode(code)->data = QString::fromStdString(Json{{"name", "自习"}}.dump());
        _clock->advance(FocusTogetherRoomState::kPollMs);
        QTRY_COMPARE(state->roomName(), QStringLiteral("自习"));
        QTRY_VERIFY(!state->loading());
        // The spies were not cleared since the unchanged poll, so this single signal is the total
        // over both polls.
        QCOMPARE(room.size(), 1);
        QCOMPARE(members.size(), 0);
        QCOMPARE(rows.size() + resets.size() + data.size(), 0);
    }

    void failingProfileToastsOnce() {
        // No account exists for user 99, so the request for that profile fails.
        const QString code = room(1, {1, 99}).secretCode;
        FocusTogetherRoomState *state = openAndLoad(code);
        QTRY_COMPARE(toastCount(QStringLiteral("用户信息获取失败")), 1);
        for (int i = 0; i < 2; ++i) {
            const int gets = count(kGet);
            _clock->advance(FocusTogetherRoomState::kPollMs);
            QTRY_COMPARE(count(kGet), gets + 1);
            QTRY_VERIFY(!state->loading());
        }
        // Two requests on opening, for users 1 and 99, and then one more for 99 at each of the two
        // polls: 2 + 2 = 4.
        QTRY_COMPARE(count(kProfile), 4); // the unknown one is asked again at each poll
        QCOMPARE(toastCount(QStringLiteral("用户信息获取失败")), 1);
        QVERIFY(!state->members().at(1).toMap().contains("username"));
    }

    void settingsAreTheCreators() {
        const QString code = room(2, {2, 1}).secretCode;
        FocusTogetherRoomState *state = openAndLoad(code);
        state->setStrictMode(true);
        state->chooseMode();
        // One toast from each of the two calls. User 1 is signed in here and user 2 created the
        // room, so both are refused before anything is sent.
        QCOMPARE(toastCount(QStringLiteral("仅「一起专注」发起人可设置专注属性")), 2);
        QCOMPARE(count(kSetData), 0);
        QVERIFY(!state->strictMode());

        // The creator's switch is sent as the room's data.
        _ui->popToHome();
        signIn(2);
        state = openAndLoad(code);
        state->setStrictMode(true);
        QTRY_COMPARE(count(kSetData), 1);
        const auto sent = _server.requestsTo(kSetData).last();
        // Only the changed setting is sent. The body is JSON text, while the header checked next
        // names the form type.
        QCOMPARE(Json::parse(sent.body.toStdString()), (Json{{"strictMode", true}}));
        QCOMPARE(sent.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(state->strictMode());
        QCOMPARE(Json::parse(_api.roomByCode(code)->data.toStdString()), (Json{{"strictMode", true}}));
    }

    void startNeedsTheCreatorAModeAndTwoPeople() {
        signIn(2);
        // The creator is alone in this room, one person short of the two that a start needs.
        FakeApi::Room &r = room(2, {2});
        const QString code = r.secretCode;
        FocusTogetherRoomState *state = openAndLoad(code);
        // No mode yet: nothing is sent.
        state->startFocus();
        QCOMPARE(_ui->toasts.last().first, QStringLiteral("请先设置专注模式"));
        QCOMPARE(count(kStart), 0);

        // The mode is set on the server directly, and loadData() brings it to the sheet without
        // waiting for the next poll.
        _api.roomByCode(code)->data = QString::fromStdString(Json{{"focusMode", focusModeJson()}}.dump());
        state->loadData();
        QTRY_COMPARE(state->modeName(), QStringLiteral("Read"));
        int gets = count(kGet);
        state->startFocus();
        // The start request is sent this time and the server's refusal shows as this toast. The
        // sheet then loads the room again, which is the one extra request checked below, and the
        // room keeps status 2.
        QTRY_COMPARE(toastCount(QStringLiteral("至少需要两人以开启「一起专注」")), 1);
        QTRY_COMPARE(count(kGet), gets + 1);
        QCOMPARE(_api.roomByCode(code)->status, 2);

        // A member who is not the creator: the toast, then a refresh.
        _ui->popToHome();
        signIn(1);
        state = openAndLoad(code);
        gets = count(kGet);
        state->startFocus();
        // This toast comes at once, without a request. The count of 1 below is the creator's
        // earlier try, so the call by user 1 added none.
        QCOMPARE(_ui->toasts.last().first, QStringLiteral("仅「一起专注」发起人可开始本次专注"));
        QTRY_COMPARE(count(kGet), gets + 1);
        QCOMPARE(count(kStart), 1);
    }

    // The room's own strict setting wins over the user's, whether it is true or false. The user's
    // setting counts only in the last row, where the room has none.
    void startedRoomOpensTheFocus_data() {
        QTest::addColumn<QString>("roomStrict"); // "", "true", "false"
        QTest::addColumn<QString>("ownSetting");
        QTest::addColumn<bool>("strict");
        QTest::newRow("room says strict") << "true" << "false" << true;
        QTest::newRow("room says not strict") << "false" << "true" << false;
        QTest::newRow("own setting") << "" << "true" << true;
    }
    void startedRoomOpensTheFocus() {
        QFETCH(QString, roomStrict);
        QFETCH(QString, ownSetting);
        QFETCH(bool, strict);
        Tests::appSettings()->setValue(QStringLiteral("strictMode"), ownSetting);
        Json settings{{"focusMode", focusModeJson()}};
        // For the empty case the key is left out altogether, because a room saying false is
        // different from a room saying nothing.
        if (!roomStrict.isEmpty())
            settings["strictMode"] = roomStrict == QLatin1String("true");
        // User 1 is a plain member here, so the focus page opens because someone else started the
        // room.
        const QString code = room(2, {2, 1}, 2, settings).secretCode;
        FocusTogetherRoomState *state = FocusTogetherDialog::showFocusTogetherDialog(code);
        QTRY_VERIFY(!state->loading());
        // Noted before the start, so that the check further down can show that closing the sheet
        // brought up no further request, such as the quit question.
        const int requestCount = int(_ui->requests.size());
        // The room starts on the server while the sheet is open. The sheet learns of it only
        // through the poll that the clock sets off next.
        _api.roomByCode(code)->status = 3;
        _clock->advance(FocusTogetherRoomState::kPollMs);
        QTRY_COMPARE(_ui->pushes.size(), 1);
        QCOMPARE(_ui->pushes[0].first, QStringLiteral("/scene/focus"));
        const QVariantMap args = _ui->pushes[0].second;
        QCOMPARE(args.value("action").toMap().value("name").toString(), QStringLiteral("Read"));
        QCOMPARE(args.value("useStrictMode").toBool(), strict);
        QVERIFY(!args.contains("boxData"));
        // The focus page finds the room through the shared FocusState, not through its push
        // arguments, so the room's code is looked for there.
        const QVariantMap together = FocusState::instance()->data()->value(QStringLiteral("focusTogether")).toMap();
        QCOMPARE(together.value("secret_code").toString(), code);
        // Closed by the app: no quit question.
        QCoreApplication::processEvents();
        QCOMPARE(int(_ui->requests.size()), requestCount);
        QVERIFY(_ui->ofKind(QStringLiteral("alert")).isEmpty());
        // FocusState is a single shared object that outlives this row, so the room is taken out
        // again before the next test.
        FocusState::instance()->set(QStringLiteral("focusTogether"), QVariant::fromValue(nullptr));
    }

    // The room is already started when the sheet opens, but it has no mode to focus with. The
    // sheet then stays open and no page is pushed.
    void startedRoomWithoutModeStaysOpen() {
        const QString code = room(2, {2, 1}, 3).secretCode;
        FocusTogetherRoomState *state = FocusTogetherDialog::showFocusTogetherDialog(code);
        QTRY_COMPARE(count(kGet), 1);
        QTRY_VERIFY(!state->loading());
        QVERIFY(_ui->pushes.isEmpty());
        QVERIFY(UiBridge::isOpen(lastOf(QStringLiteral("bottomDialog")).id));
    }

    void closingStopsThePollAndAsksToQuit_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("quit") << false;
        QTest::newRow("keep") << true;
    }
    void closingStopsThePollAndAsksToQuit() {
        QFETCH(bool, keep);
        // The creator opens the room. That matters at the end, where quitting changes the whole
        // room and not just the member list.
        const QString code = room(1, {1, 2}).secretCode;
        FocusTogetherRoomState *state = openAndLoad(code);
        // Nothing else may be on the wire when the clock jumps below: a
        // request still connecting would time out on the moved clock.
        QTRY_VERIFY(state->members().size() == 2 && state->members().at(0).toMap().contains("username") &&
                    state->members().at(1).toMap().contains("username"));
        // A poll in flight when the sheet closes applies nothing.
        const int gets = count(kGet) + 1;
        // Holds the answer back for 300 ms, which leaves time to close the sheet after the request
        // has arrived but before its reply.
        _server.delayNext(kGet, 300);
        _clock->advance(FocusTogetherRoomState::kPollMs);
        QTRY_COMPARE(count(kGet), gets); // received, its answer held back
        _ui->pop();
        const auto alert = lastOf(QStringLiteral("alert"));
        QCOMPARE(alert.title, QStringLiteral("确认退出当前「一起专注」？"));
        // The poll sent before the close is the last one.
        _clock->advance(3 * FocusTogetherRoomState::kPollMs);
        QTest::qWait(500);
        QCOMPARE(count(kGet), gets);
        QCOMPARE(_ui->toasts.size(), 0);
        // Action 0 of the question keeps the room and action 1 quits it.
        _ui->reportEvent(alert.id, QStringLiteral("action"), keep ? 0 : 1);
        if (keep) {
            // A fresh sheet with its own poll.
            QTRY_COMPARE(count(kGet), gets + 1);
            // Two sheets opened over the whole test: the one closed above and the one that keeping
            // the room opened.
            QCOMPARE(_ui->ofKind(QStringLiteral("bottomDialog")).size(), 2);
            QCOMPARE(count(kQuit), 0);
        } else {
            QTRY_COMPARE(count(kQuit), 1);
            // Status 1 is the cancelled state, which joinRefusals() expects to be turned away with
            // its own toast.
            QCOMPARE(_api.roomByCode(code)->status, 1); // the creator dissolves it
        }
    }

    void badReplyClosesTheSheet() {
        const QString code = room(1, {1}).secretCode;
        FocusTogetherRoomState *state = openAndLoad(code);
        // Noted while the sheet is open, since the test then waits for exactly this dialog to
        // close.
        const int id = lastOf(QStringLiteral("bottomDialog")).id;
        Q_UNUSED(state)
        _api.overrideReply(kGet, Json{{"code", 500}, {"message", "error"}});
        _clock->advance(FocusTogetherRoomState::kPollMs);
        QTRY_VERIFY(!UiBridge::isOpen(id));
        QCOMPARE(_ui->toasts.last().first, QStringLiteral("该「一起专注」出现异常"));
        // The sheet closed itself because of the bad reply, so the user is not asked about
        // quitting. That question is for a sheet the user closes.
        QVERIFY(_ui->ofKind(QStringLiteral("alert")).isEmpty());
    }

    // Compares the whole text, so any change of wording or line breaks has to be made here too.
    // The code appears in it twice: by itself and at the end of the link.
    void invitation() {
        const QString text = FocusTogetherRoomState::invitationText(QStringLiteral("默认名称"), QStringLiteral("ABC123"));
        QCOMPARE(text, QStringLiteral("【Tarvo · 一起专注邀请】我发起了一起专注 默认名称 ～\n\n邀请码：ABC123\n\n"
                                      "也可以点击链接快速加入哦：%1\n\n"
                                      "快来和我一起专注吧！（若无法加入，请更新Tarvo至最新版本或使用邀请码）")
                           .arg(FocusTogetherRoomState::inviteLinkOf(QStringLiteral("ABC123"))));
        // Only the start and end of the link are fixed here, so the host in between can change
        // without touching this test.
        QVERIFY(FocusTogetherRoomState::inviteLinkOf(QStringLiteral("ABC123")).startsWith(QStringLiteral("http://")));
        QVERIFY(FocusTogetherRoomState::inviteLinkOf(QStringLiteral("ABC123")).endsWith(QStringLiteral("/join_ft/ABC123")));
    }
};

QTEST_MAIN(TestFocusTogether)
#include "tst_focus_together.moc"
