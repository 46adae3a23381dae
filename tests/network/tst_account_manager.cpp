// The account manager against the fake API on the fake clock: sign-in with
// "ok" and "unauthorized" replies, the delayed steps after a sign-in, reload,
// sign-out, the bearer token the API client takes from the signed-in user,
// and the account avatar.
#include <QBuffer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

#include "device_info.h"
#include "fake_api.h"
#include "fake_clock.h"
#include "fake_server.h"
#include "global.h"
#include "page/me/account_manager.h"
#include "page/me/backpack_manager.h"
#include "page/setting/api_provider/backpack_provider.h"
#include "page/setting/api_provider/http_api.h"
#include "page/setting/api_provider/user_provider.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"
#include "window_grab.h"

using Json = nlohmann::ordered_json;

// Signs in, reloads and signs out through the one AccountManager that Global hands out, and reads
// the outcome from three traces: the requests in the server's log, the toasts in the recording
// bridge and the sync steps noted with their fake times. initTestCase() prepares storage, server
// and HTTP layer once; init() then starts each test signed out, with newly seeded accounts and
// empty traces. A test about delays creates its FakeClock before signing in and moves it by hand,
// while replies still arrive in real time and are awaited with QTRY checks.
class TestAccountManager : public QObject {
    Q_OBJECT

    FakeServer server;
    // Keeps a pointer to server, so it is declared after it: members are built in this order and
    // destroyed in reverse.
    FakeApi api{&server};
    RecordingUiBridge ui;
    // Filled by the steps installSyncRecorder() sets, in the order they run.
    QList<QPair<QString, qint64>> syncCalls; // step name, fake time

    AccountManager *manager() const { return Global::instance()->accountManager(); }
    Settings *settings() const { return Global::instance()->settings(); }
    // Counts what arrived since the log was last cleared. The cast to int lets the checks compare
    // with plain literals.
    int count(const QString &path) const { return int(server.requestsTo(path).size()); }
    // Takes the first part of each recorded toast, which holds its text, and keeps the order they
    // were shown in.
    QStringList toastTexts() const {
        QStringList out;
        for (const auto &t : ui.toasts)
            out << t.first;
        return out;
    }
    // Replaces the sync steps with ones that only note their name and the clock's time at the
    // moment they run. They hold a reference to the test's local clock, so they must not outlive
    // the test; cleanup() puts the default steps back.
    void installSyncRecorder(FakeClock &clock) {
        manager()->setSyncSteps(AccountManager::SyncSteps{
            // This step only answers yes and leaves no trace, so syncCalls can hold just "start",
            // "upload" and "dispose".
            [] { return true; },
            [this, &clock] { syncCalls << qMakePair(QStringLiteral("start"), clock.nowMs()); },
            [this, &clock] { syncCalls << qMakePair(QStringLiteral("upload"), clock.nowMs()); },
            [this, &clock] { syncCalls << qMakePair(QStringLiteral("dispose"), clock.nowMs()); },
        });
    }

private Q_SLOTS:
    // Runs once, before the first test. A failing check here makes Qt Test skip all the test
    // functions.
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
        QVERIFY(server.start());
        api.pointAppHere();
        HttpApi::init();
        // Fixed values make the device report predictable. The name has spaces and a slash on
        // purpose of the sign-in test, which compares the percent-encoded query.
        DeviceInfo::setOverride(DeviceInfo{QStringLiteral("Debian GNU/Linux 12"),
                                           QStringLiteral("6F1C2A8E-4B5D-4E3F-9A7B-1C2D3E4F5A6B"),
                                           QStringLiteral("windows")});
    }

    // The user is dropped before the log and the lists are cleared, so traces this leaves at once
    // do not count for the test. Settings are not reset: a stored token survives from one test to
    // the next, and tests that depend on it store their own first.
    void init() {
        manager()->setUser(nullptr);
        api.seed();
        server.resetControls();
        server.clearLog();
        ui.toasts.clear();
        syncCalls.clear();
    }

    // Qt Test calls this after a failed test as well, so the recorder never stays installed for
    // the next one.
    void cleanup() { manager()->setSyncSteps(AccountManager::defaultSyncSteps()); }

    // Both ways in are tried, login() and loginAndWait(). An empty token must end before any
    // request is made, so even the profile is not asked for.
    void emptyTokenDoesNothing() {
        QSignalSpy changed(manager(), &AccountManager::userChanged);
        manager()->login(QString());
        Tests::waitFor(manager()->loginAndWait(QString()));
        QVERIFY(server.log().isEmpty());
        QVERIFY(!manager()->user());
        QCOMPARE(changed.count(), 0);
    }

    // Walks the clock through the whole chain after a first sign-in. Counted from t0 = 1,000,000
    // the sync starts at +1000, the online configuration reloads at +3000, the upload runs at
    // +4000 and the wallpaper signal comes at +5000. Before most of these the clock stops one
    // millisecond short, to show the step does not come early.
    void okReplySignsInAndRunsTheDelayedSteps() {
        FakeClock clock(1'000'000);
        installSyncRecorder(clock);
        QSignalSpy wallpaper(manager(), &AccountManager::wallpaperReloadRequested);
        const qint64 t0 = clock.nowMs();

        Tests::waitFor(manager()->loginAndWait(QStringLiteral("token-user-1")));
        QVERIFY(manager()->user());
        // The profile request must already carry the token, although no user exists yet to take it
        // from.
        QCOMPARE(server.requestsTo("/account/profile/get").first().header("Authorization"),
                 QByteArray("Bearer token-user-1"));
        const User *user = manager()->user();
        QCOMPARE(user->token(), QStringLiteral("token-user-1"));
        QCOMPARE(user->basicInfo().id, 1);
        QCOMPARE(user->basicInfo().username, QStringLiteral("Tarvo 用户"));
        QCOMPARE(user->basicInfo().phone, QStringLiteral("13800000000"));

        // At once: the backpack and the device report.
        QTRY_COMPARE(user->items().size(), 3);
        QCOMPARE(user->items().at(0).id, 17);
        QCOMPARE(user->items().at(0).amount, 120);
        QCOMPARE(user->items().at(2).id, 15);
        // The report is a request of its own and may still be under way when loginAndWait()
        // returns, hence the retrying check.
        QTRY_COMPARE(count("/device/online"), 1);
        const auto online = server.requestsTo("/device/online").first();
        // remove() takes out the one space written after %2F in the literal, giving
        // "GNU%2FLinux%2012". The spaces of the device name itself are written as %20 and stay.
        QCOMPARE(online.query.query(QUrl::FullyEncoded),
                 QStringLiteral("device_uuid=6F1C2A8E-4B5D-4E3F-9A7B-1C2D3E4F5A6B"
                                "&device_name=Debian%20GNU%2F Linux%2012").remove(QLatin1Char(' ')) +
                     QStringLiteral("&platform=windows"));
        // Shows the effect on the server's side too: the report reached the first device of
        // account 1.
        QVERIFY(api.account(1)->devices.first().online);

        clock.advance(AccountManager::syncStartDelayMs - 1);
        QVERIFY(syncCalls.isEmpty());
        clock.advance(1);
        // The time is read inside the step, so t0 + 1000 proves it ran exactly when due, not
        // merely before this check.
        QCOMPARE(syncCalls, (QList<QPair<QString, qint64>>{{"start", t0 + 1000}}));

        clock.advance(1999); // t0 + 2999
        // Gives a request sent too early the chance to arrive; without it the zero below could
        // just mean that nothing had been delivered yet.
        QCoreApplication::processEvents();
        QCOMPARE(count("/config/version.json"), 0);
        clock.advance(1);    // t0 + 3000: the online configuration reloads
        QTRY_COMPARE(count("/config/version.json"), 1);
        // The shop list is filled from the reloaded configuration, so it has to be awaited after
        // the request itself was seen.
        QTRY_VERIFY(!Global::instance()->bulbShopList().isEmpty());
        QCOMPARE(Global::instance()->backpackManager()->itemInfo().size(), 5);

        clock.advance(1000); // t0 + 4000: every item to the sync bridge
        // Only the last entry is compared, as the "start" entry is still in front of it.
        QCOMPARE(syncCalls.last(), qMakePair(QStringLiteral("upload"), t0 + 4000));
        QCOMPARE(wallpaper.count(), 0);
        clock.advance(999);
        QCOMPARE(wallpaper.count(), 0);
        clock.advance(1); // t0 + 5000
        QCOMPARE(wallpaper.count(), 1);
        QVERIFY(ui.toasts.isEmpty());
    }

    void unauthorizedReplyToastsAndChangesNothing() {
        FakeClock clock;
        installSyncRecorder(clock);
        // Stored so that the check further down can show that a refused sign-in leaves the saved
        // token alone.
        Tests::waitFor(settings()->set(QStringLiteral("token"), QStringLiteral("stale-token")));
        QSignalSpy wallpaper(manager(), &AccountManager::wallpaperReloadRequested);
        QSignalSpy changed(manager(), &AccountManager::userChanged);

        Tests::waitFor(manager()->loginAndWait(QStringLiteral("stale-token")));
        QVERIFY(!manager()->user());
        // The user was null before and stays null, so there is no change to announce.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(toastTexts(), QStringList{QStringLiteral("未登录")});
        QCOMPARE(settings()->get(QStringLiteral("token")), QStringLiteral("stale-token"));

        // The wallpaper signal is the last delayed step of a good sign-in. Waiting for it
        // therefore passes the times at which the sync start, configuration reload and upload
        // would have come, and the zero counts below mean they were not scheduled.
        clock.advance(AccountManager::wallpaperReloadDelayMs);
        QCoreApplication::processEvents();
        QCOMPARE(wallpaper.count(), 1);
        QVERIFY(syncCalls.isEmpty());
        QCOMPARE(count("/backpack/get_backpack"), 0);
        QCOMPARE(count("/device/online"), 0);
        QCOMPARE(count("/config/version.json"), 0);
    }

    void otherMessagesOnlySetTheWallpaperFlag() {
        FakeClock clock;
        // The 500 stands in the body of a reply that itself arrives well, so this is an answer and
        // not a network failure. That is why no toast is expected here, unlike the "status 500"
        // row of the next test.
        api.overrideReply("/account/profile/get", Json{{"code", 500}, {"message", "maintenance"}});
        QSignalSpy wallpaper(manager(), &AccountManager::wallpaperReloadRequested);
        // The me page's state, as the home shell registers it.
        QObject mePage;
        Global::instance()->pageKeyList.insert(QStringLiteral("me"), &mePage);
        Tests::waitFor(manager()->loginAndWait(QStringLiteral("token-user-1")));
        QVERIFY(!manager()->user());
        QVERIFY(ui.toasts.isEmpty());
        clock.advance(AccountManager::wallpaperReloadDelayMs - 1);
        // The property has never been set on this plain QObject; reading it gives an invalid
        // QVariant, which counts as false.
        QVERIFY(!mePage.property("reloadWallpaper").toBool());
        clock.advance(1);
        QCOMPARE(wallpaper.count(), 1);
        QVERIFY(mePage.property("reloadWallpaper").toBool());
        QCOMPARE(server.log().size(), 1);
        // The list holds a pointer to the local mePage, so the entry has to go before the object
        // does.
        Global::instance()->pageKeyList.remove(QStringLiteral("me"));
    }

    // The two rows fail at different depths: one reply has a failing HTTP status, the other
    // arrives as "ok" but has the id as the text "7" instead of a number. Only the first one is
    // told to the user.
    void failedOrMalformedProfileSchedulesNothing_data() {
        QTest::addColumn<bool>("httpFailure");
        QTest::addColumn<bool>("toasted");
        QTest::newRow("status 500") << true << true;
        QTest::newRow("id as text") << false << false;
    }
    void failedOrMalformedProfileSchedulesNothing() {
        QFETCH(bool, httpFailure);
        QFETCH(bool, toasted);
        FakeClock clock;
        installSyncRecorder(clock);
        if (httpFailure)
            server.failNext("/account/profile/get", 500);
        else
            api.overrideReply("/account/profile/get",
                              Json{{"code", 200}, {"message", "ok"}, {"user", {{"id", "7"}, {"username", "a"}}}});
        QSignalSpy wallpaper(manager(), &AccountManager::wallpaperReloadRequested);
        Tests::waitFor(manager()->loginAndWait(QStringLiteral("token-user-1")));
        QVERIFY(!manager()->user());
        // Asks the clock directly, right after the sign-in attempt: not even the wallpaper step
        // may be waiting, which does still come after an "unauthorized" or "maintenance" message.
        QCOMPARE(clock.pendingCount(), 0);
        clock.advance(10'000);
        QCOMPARE(wallpaper.count(), 0);
        QVERIFY(syncCalls.isEmpty());
        QCOMPARE(server.log().size(), 1);
        QCOMPARE(ui.toasts.size(), toasted ? 1 : 0);
        // Only the start of the toast is compared; the error's own wording after it is left open.
        if (toasted)
            QVERIFY(ui.toasts.first().first.startsWith(QStringLiteral("网络错误：")));
    }

    void backpackThatIsNotReadLeavesItemsEmpty_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("empty list") << QByteArray(R"({"code":200,"message":"ok","backpack":[]})");
        // Carries a usable item next to the code 500, so it shows that the code decides and the
        // list is then ignored.
        QTest::newRow("code 500") << QByteArray(R"({"code":500,"message":"busy","backpack":[{"item_type":17,"count":1,"expires":"-1","data":"{}"}]})");
        // Item 18 comes before 17, so a list sorted by id would be noticed. The expiry is the text
        // "7" and the data is JSON inside a string; the user's item must hold the number 7 and the
        // parsed object.
        QTest::newRow("two items in order")
            << QByteArray::fromStdString(
                   Json{{"code", 200},
                        {"message", "ok"},
                        {"backpack", {{{"item_type", 18}, {"count", 2}, {"expires", "-1"}, {"data", "{}"}},
                                      {{"item_type", 17}, {"count", 5}, {"expires", "7"}, {"data", R"({"a":1})"}}}}}
                       .dump());
    }
    // Serves the row's reply as the backpack and derives the expectation from the same body, so
    // the row with two good items is checked here too.
    void backpackThatIsNotReadLeavesItemsEmpty() {
        QFETCH(QByteArray, reply);
        const Json body = Json::parse(reply.toStdString());
        api.overrideReply("/backpack/get_backpack", body);
        FakeClock clock;
        installSyncRecorder(clock);
        Tests::waitFor(manager()->loginAndWait(QStringLiteral("token-user-1"), true));
        QVERIFY(manager()->user());
        // The backpack request is out; its reply is handled in one step.
        QSignalSpy items(manager()->user(), &User::itemsChanged);
        // The signal is expected for each row, also where the list stays empty. Without this wait
        // the empty rows would pass before the reply was handled.
        QTRY_VERIFY(items.count() >= 1);
        QCOMPARE(count("/backpack/get_backpack"), 1);
        const QList<Item> got = manager()->user()->items();
        if (body["code"] == 200 && !body["backpack"].empty()) {
            QCOMPARE(got.size(), 2);
            QCOMPARE(got.at(0).id, 18);
            QCOMPARE(got.at(1).expire, 7);
            QVERIFY(got.at(1).data == Json::parse(R"({"a":1})"));
        } else {
            QVERIFY(got.isEmpty());
        }
    }

    // Signs in once, then reloads, and compares what the second pass repeats with what it leaves
    // out. The profile and the backpack are read again; the device report, the configuration
    // reload and the sync steps stay out.
    void reloadInfoReplacesTheUserWithoutFirstLoginSteps() {
        FakeClock clock;
        installSyncRecorder(clock);
        Tests::waitFor(settings()->set(QStringLiteral("token"), QStringLiteral("token-user-1")));
        // With true as second argument the sign-in skips the first-login steps, so the zero counts
        // at the end cover this call as well as the reload.
        Tests::waitFor(manager()->loginAndWait(QStringLiteral("token-user-1"), true));
        const User *first = manager()->user();
        QVERIFY(first);
        // Attached after the first sign-in, so only the change made by the reload is counted.
        QSignalSpy changed(manager(), &AccountManager::userChanged);
        QSignalSpy wallpaper(manager(), &AccountManager::wallpaperReloadRequested);
        manager()->reloadInfo();
        QTRY_COMPARE(changed.count(), 1);
        // The earlier user is compared by address only; it must not be read any more once the
        // manager has replaced it.
        QVERIFY(manager()->user() != first);
        QCOMPARE(manager()->user()->basicInfo().username, QStringLiteral("Tarvo 用户"));
        // One request for each of the two sign-ins.
        QTRY_COMPARE(count("/backpack/get_backpack"), 2);
        clock.advance(AccountManager::wallpaperReloadDelayMs);
        QCoreApplication::processEvents();
        QCOMPARE(count("/device/online"), 0);
        QCOMPARE(count("/config/version.json"), 0);
        QVERIFY(syncCalls.isEmpty());
        // The clock did not move between the two logins, so both delays end in the same advance,
        // and the second login does not cancel the signal of the first.
        QCOMPARE(wallpaper.count(), 2); // both logins' flags
    }

    // Signs out at 500 ms, halfway to the sync start at 1000 ms. The dispose step runs at once
    // even though the sync had not started.
    void signOutBeforeTheSyncStartCancelsIt() {
        FakeClock clock;
        installSyncRecorder(clock);
        Tests::waitFor(manager()->loginAndWait(QStringLiteral("token-user-1")));
        QVERIFY(manager()->user());
        clock.advance(500);
        manager()->logout();
        QCOMPARE(syncCalls, (QList<QPair<QString, qint64>>{{"dispose", clock.nowMs()}}));
        clock.advance(AccountManager::wallpaperReloadDelayMs);
        // Still just the "dispose" entry: neither "start" nor "upload" came after the sign-out.
        QCOMPARE(syncCalls.size(), 1);
        QTRY_COMPARE(count("/config/version.json"), 1); // the reload runs regardless
    }

    // After the sign-out no request carries the old account's token.
    void signOutForgetsTheBearerHeader() {
        Tests::waitFor(settings()->set(QStringLiteral("token"), QStringLiteral("token-dev-2")));
        Tests::waitFor(manager()->loginAndWait(QStringLiteral("token-dev-2"), true));
        QVERIFY(manager()->user());
        manager()->logout();
        QVERIFY(!manager()->user());
        // The sign-out blanks the saved token too, not only the user in memory.
        QCOMPARE(settings()->get(QStringLiteral("token")), QString());
        server.clearLog();
        Tests::waitFor(HttpApi::get(QStringLiteral("/device/list")));
        // Requests the sign-in started may still arrive after the log was
        // cleared: look at the one this test sent.
        const auto sent = server.requestsTo(QStringLiteral("/device/list"));
        // The sign-in does not ask for the device list, so one entry is surely the request sent
        // above.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.last().header("Authorization"), QByteArray());
    }

    // Passes the token of another account explicitly while user 1 is signed in; the header must
    // still be user 1's.
    void signedInUsersTokenWinsOverAGivenOne() {
        Tests::waitFor(manager()->loginAndWait(QStringLiteral("token-user-1"), true));
        server.clearLog();
        Tests::waitFor(HttpApi::request(QStringLiteral("/account/profile/get"),
                                        HttpApiOptions().withToken(QStringLiteral("token-dev-2"))));
        const auto sent = server.requestsTo(QStringLiteral("/account/profile/get"));
        // last() needs a list that is not empty, so this check has to come first.
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.last().header("Authorization"), QByteArray("Bearer token-user-1"));
        // Signed in, the backpack item count asks the server.
        const ApiReply item = Tests::waitFor(BackpackProvider::backpackGetBackpackItem(17));
        QCOMPARE(count("/backpack/get_backpack_item"), 1);
        // The same 120 the backpack list gives for item 17 of this seeded account.
        QCOMPARE(item.value("item").value("count", 0), 120);
    }

    // An action has one of two shapes: "push" with "arguments" opens a route, "page" switches the
    // main page. Only the "head" tag looks at whether someone is signed in; the two "home" rows
    // expect the same action either way.
    void headTapAction_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QVariantMap>("action");
        const QVariantMap toMe{{"page", "me"}};
        QTest::newRow("head, signed out") << false << "head" << QVariantMap{{"push", "/me/login"}, {"arguments", QVariantMap()}};
        QTest::newRow("head, signed in") << true << "head"
                                         << QVariantMap{{"push", "/me/setting"}, {"arguments", QVariantMap{{"page", "account"}}}};
        QTest::newRow("home, signed out") << false << "home" << toMe;
        QTest::newRow("home, signed in") << true << "home" << toMe;
        QTest::newRow("setting") << true << "setting" << toMe;
        QTest::newRow("windowsSider") << false << "windowsSider" << toMe;
    }
    void headTapAction() {
        QFETCH(bool, signedIn);
        QFETCH(QString, tag);
        QFETCH(QVariantMap, action);
        if (signedIn)
            manager()->setUser(new User(QStringLiteral("t"), UserBasicInfo{}));
        QCOMPARE(manager()->headTapAction(tag), action);

        // Starts on a page other than "me", so a switch can be seen, and a push can be shown to
        // leave the page alone.
        Global::instance()->setPage(QStringLiteral("scene"));
        // init() clears the toasts but not the pushes, so rows would otherwise see those of
        // earlier ones.
        ui.pushes.clear();
        manager()->onHeadTapped(tag);
        if (action.contains("page")) {
            QCOMPARE(Global::instance()->page(), QStringLiteral("me"));
            QVERIFY(ui.pushes.isEmpty());
        } else {
            QCOMPARE(Global::instance()->page(), QStringLiteral("scene"));
            QCOMPARE(ui.pushes.size(), 1);
            QCOMPARE(ui.pushes.first().first, action.value("push").toString());
            QCOMPARE(ui.pushes.first().second, action.value("arguments").toMap());
        }
    }

    void avatarShowsPlaceholderThenPicture() {
        QQmlEngine engine;
        QQuickWindow window;
        window.resize(160, 80);
        window.setColor(Qt::white);
        window.show();
        QQmlComponent rowComponent(&engine);
        rowComponent.setData("import QtQuick\nRow { spacing: 16; padding: 8 }\n", QUrl("qrc:/test/Row.qml"));
        // Owned here because setParentItem() only sets the visual parent. Declared after the
        // engine and the window, the row is destroyed before them.
        std::unique_ptr<QQuickItem> row(qobject_cast<QQuickItem *>(rowComponent.create()));
        QVERIFY2(row, qPrintable(rowComponent.errorString()));
        row->setParentItem(window.contentItem());

        // Made while signed out and kept, to show later that an existing widget follows a sign-in.
        QQuickItem *signedOut = manager()->getHeadWidget(row.get(), QStringLiteral("home"), 64);
        QVERIFY(signedOut);
        QCOMPARE(signedOut->width(), 64.0);
        QVERIFY(signedOut->findChild<QQuickItem *>("placeholder")->isVisible());
        QVERIFY(!signedOut->findChild<QQuickItem *>("roundPicture")->isVisible());
        QVERIFY(!saveWindowPng(&window, QStringLiteral("account_head_widget_signed_out")).isEmpty());

        // A picture on the fake server, then a signed-in user with it.
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(QColor(0xFF29B6F6));
        QByteArray png;
        QBuffer buffer(&png);
        image.save(&buffer, "PNG");
        Tests::waitFor(manager()->loginAndWait(QStringLiteral("token-user-1"), true));
        QVERIFY(Tests::waitFor(UserProvider::accountUploadAvatar(png)).isMessageOk());
        // The avatar address comes with the profile, so a second sign-in is needed to read the one
        // the upload has just set.
        Tests::waitFor(manager()->loginAndWait(QStringLiteral("token-user-1"), true));
        QVERIFY(!manager()->user()->basicInfo().avatarText().isEmpty());

        QQuickItem *signedIn = manager()->getHeadWidget(row.get(), QStringLiteral("head"), 64);
        auto *picture = signedIn->findChild<QQuickItem *>("picture");
        QVERIFY(picture);
        QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
        QTRY_VERIFY(!signedIn->findChild<QQuickItem *>("placeholder")->isVisible());
        QVERIFY(!signedOut->findChild<QQuickItem *>("placeholder")->isVisible()); // follows the user too
        // Both pictures must be fully opaque before the window is grabbed; below 1.0 the white
        // background would mix into the colour compared next.
        QTRY_COMPARE(signedIn->findChild<QQuickItem *>("roundPicture")->opacity(), 1.0);
        QTRY_COMPARE(signedOut->findChild<QQuickItem *>("roundPicture")->opacity(), 1.0);
        // The circle is filled with the picture's colour, the corners are not.
        const QImage shot = window.grabWindow();
        const QPointF centre = signedIn->mapToScene(QPointF(32, 32));
        QCOMPARE(shot.pixelColor(centre.toPoint()), QColor(0xFF29B6F6));
        // The circle has a radius of 32 around (32, 32). This point is 30 away in both directions,
        // about 42 in all, so it lies outside the circle.
        const QPointF corner = signedIn->mapToScene(QPointF(2, 2));
        QVERIFY(shot.pixelColor(corner.toPoint()) != QColor(0xFF29B6F6));
        QVERIFY(!saveWindowPng(&window, QStringLiteral("account_head_widget")).isEmpty());
    }
};

QTEST_MAIN(TestAccountManager)
#include "tst_account_manager.moc"
