#include <QQmlComponent>
#include <QSettings>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include "global.h"
#include "settings_database_wait.h"
#include "page/home/pages/me_page_state.h"
#include "page/home/pages/scene_page_state.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/home/pages/statistic_page_state.h"
#include "object/user.h"
#include "page/home/shared_web_view_environment.h"
#include "page/me/account_manager.h"
#include "shell_fixture.h"
#include "system_mute_service.h"
#include "wait_for.h"

namespace {
const QString kRestartToast = QStringLiteral("请关闭Tarvo后台后重新启动，以完成设置的更改");
const QStringList kPages = {"scene", "schedule", "statistic", "me"};
} // namespace

class TestHomeShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The pane position, page name and stack position of each page, with the
    // schedule shown and hidden; what the pane does not show toasts and
    // answers the first.
    void pagePositions_data() {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stack");
        QTest::addColumn<bool>("toasts");
        QTest::newRow("scene") << false << "scene" << 0 << 0 << false;
        QTest::newRow("schedule") << false << "schedule" << 1 << 1 << false;
        QTest::newRow("statistic") << false << "statistic" << 2 << 2 << false;
        QTest::newRow("me") << false << "me" << 3 << 3 << false;
        QTest::newRow("unknown") << false << "vorrin" << 0 << 0 << true;
        QTest::newRow("hidden scene") << true << "scene" << 0 << 0 << false;
        QTest::newRow("hidden schedule") << true << "schedule" << 0 << 1 << true;
        QTest::newRow("hidden statistic") << true << "statistic" << 1 << 2 << false;
        QTest::newRow("hidden me") << true << "me" << 2 << 3 << false;
    }
    void pagePositions() {
        QFETCH(bool, hidden);
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(int, stack);
        QFETCH(bool, toasts);
        ShellFixture f;
        f.set("hideSchedule", hidden ? "true" : "false");
        f.ui.toasts.clear();
        QCOMPARE(Global::findPageIndex(name), index);
        QCOMPARE(f.ui.toasts.size(), toasts ? 1 : 0);
        if (toasts)
            QCOMPARE(f.ui.toasts.first().first, kRestartToast);
        f.ui.toasts.clear();
        QCOMPARE(Global::findPageStackIndex(name), stack);
        QCOMPARE(f.ui.toasts.size(), name == "vorrin" ? 1 : 0);
        if (index != 0 || name == "scene")
            QCOMPARE(Global::findPageName(index), name);
    }

    void pageNamesOutOfRange_data() {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("index");
        QTest::newRow("hidden 3") << true << 3;
        QTest::newRow("4") << false << 4;
        QTest::newRow("-1") << false << -1;
    }
    void pageNamesOutOfRange() {
        QFETCH(bool, hidden);
        QFETCH(int, index);
        ShellFixture f;
        f.set("hideSchedule", hidden ? "true" : "false");
        QCOMPARE(Global::findPageName(index), QStringLiteral("scene"));
        QCOMPARE(f.toastTexts(), QStringList{kRestartToast});
    }

    // Early in start-up (no shell yet) the toast is skipped.
    void noToastBeforeTheShell() {
        ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
        QCOMPARE(Global::findPageIndex("nothing"), 0);
        QVERIFY(f.ui.toasts.isEmpty());
    }

    // Only "scene" and "schedule" are remembered as the page to open next.
    void switchStoresTheOpenPage_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("stored");
        QTest::newRow("to schedule") << "scene" << "schedule" << "schedule";
        QTest::newRow("statistic to me") << "statistic" << "me" << "schedule";
        QTest::newRow("to statistic") << "schedule" << "statistic" << "schedule";
        QTest::newRow("back to scene") << "me" << "scene" << "scene";
    }
    void switchStoresTheOpenPage() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, stored);
        ShellFixture f;
        f.set("lastHomeOpenPage", "schedule");
        Global::instance()->setPage(from);
        Global::changePage(to);
        QCOMPARE(Global::instance()->page(), to);
        QCOMPARE(f.settings()->get("lastHomeOpenPage"), stored);
        // The stored row, not only the map.
        Tests::settleSettingsDatabase();
        const auto rows = DatabaseHelper::query("Config", "key=?", {"lastHomeOpenPage"});
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(QString::fromStdString(rows[0]["value"].get<std::string>()), stored);
        QCOMPARE(f.shell->stackIndex(), kPages.indexOf(to));
        QCOMPARE(f.shell->selectedIndex(), kPages.indexOf(to));
    }

    // Every page is asked to refresh; only the current one reloads, the
    // others note that they are out of date.
    void switchRefreshesEveryPage() {
        ShellFixture f;
        QHash<QString, int> before;
        for (const QString &name : kPages)
            before[name] = f.page(name)->reloadCount();
        Global::changePage("statistic");
        for (const QString &name : kPages) {
            const bool current = name == "statistic";
            QCOMPARE(f.page(name)->reloadCount(), before[name] + (current ? 1 : 0));
            QCOMPARE(f.page(name)->outOfDate(), !current);
        }
    }

    // The floating-button slot takes the new page's button after the switch;
    // the me page has none.
    void floatingButtonFollowsThePage() {
        ShellFixture f;
        QQmlEngine engine;
        QQmlComponent sceneButton(&engine), scheduleButton(&engine), statisticButton(&engine);
        f.page("scene")->setFloatingActionButton(&sceneButton);
        f.page("schedule")->setFloatingActionButton(&scheduleButton);
        f.page("statistic")->setFloatingActionButton(&statisticButton);
        f.shell->onFirstFrame();
        QCOMPARE(Global::instance()->homeFloatingActionButton(), &sceneButton);

        Global::changePage("statistic");
        QCOMPARE(Global::instance()->homeFloatingActionButton(), &sceneButton); // not before the frame
        f.clock.advance(0);
        QCOMPARE(Global::instance()->homeFloatingActionButton(), &statisticButton);
        Global::changePage("me");
        f.clock.advance(0);
        QCOMPARE(Global::instance()->homeFloatingActionButton(), nullptr);
        Global::changePage("schedule");
        f.clock.advance(0);
        QCOMPARE(Global::instance()->homeFloatingActionButton(), &scheduleButton);
        f.clock.advance(1000);
        f.page("scene")->setFloatingActionButton(nullptr);
        f.page("schedule")->setFloatingActionButton(nullptr);
        f.page("statistic")->setFloatingActionButton(nullptr);
    }

    // Coming to the scene page from another page shows all scenes again; any
    // other switch only drops the scene colour.
    void sceneSelectionReset() {
        ShellFixture f;
        auto *scene = qobject_cast<ScenePageState *>(f.page("scene"));
        QVERIFY(scene);
        auto select = [scene] {
            scene->setSelectedScene(QStringLiteral("scene-uuid"));
            scene->sceneData()->set("name", "工作");
            scene->setSceneColor(Qt::red);
        };
        select();
        Global::changePage("scene"); // already there
        QCOMPARE(scene->selectedScene().toString(), QStringLiteral("scene-uuid"));
        QCOMPARE(scene->sceneData()->value("name").toString(), QStringLiteral("工作"));
        QVERIFY(!scene->sceneColor().isValid());

        select();
        Global::changePage("me");
        QCOMPARE(scene->selectedScene().toString(), QStringLiteral("scene-uuid"));
        QVERIFY(!scene->sceneColor().isValid());

        select();
        Global::changePage("scene");
        QVERIFY(!scene->selectedScene().isValid());
        QCOMPARE(scene->sceneData()->size(), 0);
        QVERIFY(!scene->sceneColor().isValid());
    }

    // Switching to the schedule from another page selects today (on the next
    // turn) and restores the lite view's card; switching while on it leaves
    // the day alone.
    void scheduleComesBackToToday() {
        ShellFixture f(localMs(2025, 3, 14, 9, 0));
        auto *schedule = qobject_cast<SchedulePageState *>(f.page("schedule"));
        QVERIFY(schedule);
        f.set("scheduleLiteViewCardIndex", "2");
        schedule->setSelectedDay(QDate(2025, 3, 10));
        Global::changePage("schedule");
        // In the lite view (the default) the page's own refresh already
        // moves the day when it comes back; the shell's turn keeps it there.
        QCOMPARE(schedule->selectedDay(), QDate(2025, 3, 14));
        f.clock.advance(0);
        QCOMPARE(schedule->selectedDay(), QDate(2025, 3, 14));
        QCOMPARE(schedule->liteViewCardIndex(), 2);

        schedule->setSelectedDay(QDate(2025, 3, 20));
        schedule->setLiteViewCardIndex(0);
        f.clock.advance(1000);
        Global::changePage("schedule");
        f.clock.advance(0);
        QCOMPARE(schedule->selectedDay(), QDate(2025, 3, 20));
        QCOMPARE(schedule->liteViewCardIndex(), 0);
    }

    // With hideSchedule the pane has three items and positions shift.
    void hiddenSchedule() {
        ShellFixture f;
        QSignalSpy items(f.shell.get(), &MyHomePageState::navigationItemsChanged);
        f.set("hideSchedule", "true");
        f.shell->loadNavigationBarItem();
        QCOMPARE(items.count(), 1);
        QStringList names;
        for (const QVariant &item : f.shell->navigationItems())
            names << item.toMap().value("name").toString();
        QCOMPARE(names, (QStringList{"scene", "statistic", "me"}));
        QCOMPARE(f.shell->navigationItems().at(1).toMap().value("title").toString(), QStringLiteral("统计"));

        f.shell->selectNavigationItem(1);
        QCOMPARE(Global::instance()->page(), QStringLiteral("statistic"));
        QCOMPARE(f.shell->selectedIndex(), 1);
        QCOMPARE(f.shell->stackIndex(), 2);
        f.shell->selectNavigationItem(2);
        QCOMPARE(Global::instance()->page(), QStringLiteral("me"));
        f.shell->selectAccount();
        QCOMPARE(Global::instance()->page(), QStringLiteral("me"));
        QVERIFY(f.ui.toasts.isEmpty());

        // The schedule still lives at stack position 1; the pane falls back
        // to the first item and says a restart is needed.
        Global::changePage("schedule");
        QCOMPARE(f.shell->stackIndex(), 1);
        QCOMPARE(f.shell->selectedIndex(), 0);
        QVERIFY(f.toastTexts().contains(kRestartToast));

        f.set("hideSchedule", "false");
        f.shell->loadNavigationBarItem();
        QCOMPARE(f.shell->navigationItems().size(), 4);
        QCOMPARE(f.shell->selectedIndex(), 1);
    }

    // The schedule coalesces refreshes: a call within 300 ms of a run's
    // start runs once when that window closes; the next call after it runs
    // at once.
    void scheduleRefreshCoalesces() {
        ShellFixture f;
        Global::instance()->setPage("schedule");
        HomePageState *schedule = f.page("schedule");
        const int before = schedule->reloadCount();
        schedule->refresh();
        schedule->refresh();
        QCOMPARE(schedule->reloadCount(), before + 1);
        f.clock.advance(299);
        schedule->refresh();
        QCOMPARE(schedule->reloadCount(), before + 1);
        f.clock.advance(1);
        QCOMPARE(schedule->reloadCount(), before + 2);
        f.clock.advance(300);
        QCOMPARE(schedule->reloadCount(), before + 2);
        schedule->refresh();
        QCOMPARE(schedule->reloadCount(), before + 3);
    }

    // The me page works only while current, unless forced.
    void mePageRefresh() {
        ShellFixture f;
        auto *me = qobject_cast<MePageState *>(f.page("me"));
        QVERIFY(me);
        QVERIFY(!me->getFloatingActionButton());
        const int before = me->reloadCount();
        me->refresh(true, false);
        QCOMPARE(me->reloadCount(), before);
        QVERIFY(me->outOfDate());
        me->refresh(false, true);
        QCOMPARE(me->reloadCount(), before + 1);
    }

    // Hot keys: N with Meta or Control on the schedule (new todo today) and
    // the statistics (new focus record); none on the scene and me pages.
    void hotKeysPerPage_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("registered");
        QTest::newRow("scene") << "scene" << 0;
        QTest::newRow("schedule") << "schedule" << 2;
        QTest::newRow("statistic") << "statistic" << 2;
        QTest::newRow("me") << "me" << 0;
    }
    void hotKeysPerPage() {
        QFETCH(QString, page);
        QFETCH(int, registered);
        ShellFixture f(localMs(2025, 3, 14, 22, 15));
        auto *schedule = qobject_cast<SchedulePageState *>(f.page("schedule"));
        auto *statistic = qobject_cast<StatisticPageState *>(f.page("statistic"));
        QSignalSpy todo(schedule, &SchedulePageState::todoEditorRequested);
        QSignalSpy record(statistic, &StatisticPageState::focusRecordCreationRequested);

        Global::changePage("schedule"); // leaves keys of another page behind
        Global::changePage(page);
        FakeHotKeys *keys = f.platform.hotKeys;
        QCOMPARE(keys->registeredIdentifiers().size(), registered);
        if (registered) {
            QList<QKeyCombination> combos;
            for (const QString &id : keys->registeredIdentifiers()) {
                QVERIFY(!QUuid::fromString(id).isNull());
                combos << keys->keysOf(id);
            }
            QCOMPARE(combos, (QList<QKeyCombination>{QKeyCombination(Qt::MetaModifier, Qt::Key_N),
                                                     QKeyCombination(Qt::ControlModifier, Qt::Key_N)}));
        }
        todo.clear();
        keys->press(QKeyCombination(Qt::ControlModifier, Qt::Key_N));
        keys->press(QKeyCombination(Qt::MetaModifier, Qt::Key_N));
        keys->press(QKeyCombination(Qt::ControlModifier, Qt::Key_M));
        QCOMPARE(todo.count(), page == "schedule" ? 2 : 0);
        QCOMPARE(record.count(), page == "statistic" ? 2 : 0);
        if (page == "schedule")
            QCOMPARE(todo.at(0).at(0).toDate(), QDate(2025, 3, 14));
    }

    // Quick focus: a pomodoro needs 5 minutes, a count-up none; the focus
    // page gets the ad-hoc focus mode.
    void quickFocus_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QVariant>("strict");
        QTest::addColumn<bool>("opened");
        QTest::newRow("pomodoro 4") << "番茄计时" << 4 << QVariant() << false;
        QTest::newRow("pomodoro 0") << "番茄计时" << 0 << QVariant() << false;
        QTest::newRow("pomodoro 5") << "番茄计时" << 5 << QVariant(true) << true;
        QTest::newRow("count-up 0") << "正计时" << 0 << QVariant() << true;
        QTest::newRow("count-up 90") << "正计时" << 90 << QVariant(false) << true;
    }
    void quickFocus() {
        QFETCH(QString, kind);
        QFETCH(int, minutes);
        QFETCH(QVariant, strict);
        QFETCH(bool, opened);
        ShellFixture f(localMs(2025, 3, 14, 8, 0));
        const std::optional<bool> useStrict = strict.isValid() ? std::optional<bool>(strict.toBool()) : std::nullopt;
        QCOMPARE(Tests::waitFor(Global::startQuickFocus(kind, minutes, useStrict)), opened);
        if (!opened) {
            QVERIFY(f.pushes.isEmpty());
            QCOMPARE(f.ui.toasts, (QList<QPair<QString, int>>{{QStringLiteral("至少需要专注5分钟哦"), 2000}}));
            return;
        }
        QCOMPARE(f.pushes.size(), 1);
        const ShellFixture::Push push = f.pushes.first();
        QCOMPARE(push.route, QStringLiteral("/scene/focus"));
        QCOMPARE(push.transition, HomeRoutes::Transition::card);
        QCOMPARE(push.arguments.value("useStrictMode"), strict);
        QVERIFY(push.arguments.contains("useStrictMode"));
        const QVariantMap action = push.arguments.value("action").toMap();
        QCOMPARE(action.value("id").toLongLong(), -1);
        QCOMPARE(action.value("position").toLongLong(), -1);
        QCOMPARE(action.value("sceneId").toString(), QStringLiteral("AA0000001"));
        QCOMPARE(action.value("name").toString(), kind);
        QCOMPARE(action.value("actionName").toString(), kind);
        QCOMPARE(action.value("info").toString(), QString());
        QCOMPARE(action.value("style").toMap().value("color").toString(), QStringLiteral("#FF9800"));
        const QVariantMap data = action.value("data").toMap();
        QCOMPARE(data.value("work").toString(), QString::number(minutes * 60000));
        QCOMPARE(data.value("rest").toString(), QStringLiteral("600000"));
        QCOMPARE(data.value("repeat").toString(), QStringLiteral("1"));
        QCOMPARE(action.value("createTime").toLongLong(), localMs(2025, 3, 14, 8, 0));
    }

    // After the first frame: the welcome page while showV4WelcomePage is
    // "false" (recording the build), and an unfinished focus resumed 1 s
    // later, also one saved by an earlier build (an update keeps it).
    void firstFrameActions() {
        const QString build = QString::number(TARVO_BUILD_NUMBER);
        {
            ShellFixture f;
            f.set("current_action_record", "{\"saved\":1}");
            f.set("lastAppVersion", "12");
            f.shell->onFirstFrame();
            QCOMPARE(f.settings()->get("lastUpdateDialogVersion"), build);
            QVERIFY(f.pushes.isEmpty());
            f.clock.advance(0);
            QCOMPARE(f.pushes.size(), 1);
            QCOMPARE(f.pushes[0].route, QStringLiteral("/welcome"));
            QCOMPARE(f.settings()->get("current_action_record"), QStringLiteral("{\"saved\":1}"));
            QCOMPARE(f.settings()->get("lastAppVersion"), build);
            f.clock.advance(1000);
            QCOMPARE(f.pushes.size(), 2);
            QCOMPARE(f.pushes[1].route, QStringLiteral("/scene/focus"));
        }
        {
            ShellFixture f;
            f.set("showV4WelcomePage", "true");
            f.set("lastUpdateDialogVersion", "7");
            f.set("lastAppVersion", build);
            f.set("current_action_record", "{\"saved\":1}");
            f.shell->onFirstFrame();
            f.clock.advance(999);
            QVERIFY(f.pushes.isEmpty());
            f.clock.advance(1);
            QCOMPARE(f.pushes.size(), 1);
            QCOMPARE(f.pushes[0].route, QStringLiteral("/scene/focus"));
            QVERIFY(f.pushes[0].arguments.isEmpty());
            QCOMPARE(f.settings()->get("lastUpdateDialogVersion"), QStringLiteral("7"));
            QCOMPARE(f.settings()->get("current_action_record"), QStringLiteral("{\"saved\":1}"));
        }
    }

    // A start with no focus to resume lifts the system mute a focus left
    // when the app ended before its finish; with a focus to resume, that
    // focus keeps it until its own finish.
    void firstFrameLiftsAMuteLeftByAFocus_data() {
        QTest::addColumn<bool>("focusToResume");
        QTest::newRow("nothing to resume") << false;
        QTest::newRow("a focus to resume") << true;
    }
    void firstFrameLiftsAMuteLeftByAFocus() {
        QFETCH(bool, focusToResume);
        ShellFixture f;
        auto *mute = new SystemMuteService();
        PluginRegistry::instance()->replaceService(mute);
        mute->setMuted(true);
        QSettings().setValue(QStringLiteral("focus/systemMutedByFocus"), true);
        f.set("showV4WelcomePage", "true");
        f.set("current_action_record", focusToResume ? "{\"saved\":1}" : "");
        f.shell->onFirstFrame();
        QCOMPARE(mute->isMuted(), focusToResume);
        QSettings().remove(QStringLiteral("focus/systemMutedByFocus"));
    }

    // Coming back to full view (a pushed page closed) refreshes after 1 s.
    void visibleAgainRefreshesAfterOneSecond() {
        ShellFixture f;
        Global::changePage("statistic");
        HomePageState *statistic = f.page("statistic");
        const int before = statistic->reloadCount();
        f.shell->setFullyVisible(false);
        f.clock.advance(5000);
        QCOMPARE(statistic->reloadCount(), before);
        f.shell->setFullyVisible(true);
        f.clock.advance(999);
        QCOMPARE(statistic->reloadCount(), before);
        f.clock.advance(1);
        QCOMPARE(statistic->reloadCount(), before + 1);
        QCOMPARE(Global::instance()->page(), QStringLiteral("statistic"));
    }

    // The close guard's event hides the window; the app keeps running.
    void closeHides() {
        ShellFixture f;
        FakeWindowManager *window = f.platform.window;
        window->setPreventClose(true);
        window->userCloses();
        QCOMPARE(window->hideCount, 1);
        QVERIFY(!window->isVisible());
        QCOMPARE(window->destroyCount, 0);
    }

    // Landscape or alwaysShowSideBar: no bottom bar, the side bar stays.
    void wideLayout() {
        ShellFixture f;
        f.shell->updateWindowSize(600, 800);
        QVERIFY(!f.shell->wideLayout());
        QCOMPARE(Global::instance()->bottomNavigationBarHeight(), 72.0);
        f.shell->updateWindowSize(820, 600);
        QVERIFY(f.shell->wideLayout());
        QCOMPARE(Global::instance()->bottomNavigationBarHeight(), 0.0);
        f.shell->updateWindowSize(600, 800);
        f.set("alwaysShowSideBar", "true");
        QVERIFY(f.shell->wideLayout());
        QCOMPARE(Global::instance()->bottomNavigationBarHeight(), 0.0);
        f.set("alwaysShowSideBar", "false");
    }

    // The account footer names the signed-in user, or says nobody is.
    void accountTitle() {
        ShellFixture f;
        QSignalSpy changed(f.shell.get(), &MyHomePageState::accountTitleChanged);
        QCOMPARE(f.shell->accountTitle(), QStringLiteral("未登录"));
        UserBasicInfo info;
        info.username = QStringLiteral("小林");
        Global::instance()->accountManager()->setUser(new User(QStringLiteral("t"), info));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.shell->accountTitle(), QStringLiteral("小林"));
        Global::instance()->accountManager()->setUser(nullptr);
        QCOMPARE(f.shell->accountTitle(), QStringLiteral("未登录"));
    }

    // A user signed in before the web environment existed gets the sync
    // bridge started once it does; nobody signed in, nothing starts.
    void syncBridgeStartsWithTheEnvironment() {
        int started = 0;
        MyHomePageState::setSyncStarter([&started] { ++started; });
        {
            ShellFixture f;
            QCOMPARE(started, 0);
        }
        UserBasicInfo info;
        info.username = QStringLiteral("小林");
        Global::instance()->accountManager()->setUser(new User(QStringLiteral("t"), info));
        {
            ShellFixture f;
            QCOMPARE(started, 1);
        }
        {
            ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
            PluginRegistry::instance()->replaceService(new FakeWebView(false));
            f.shell->start();
            f.clock.advance(2000);
            QCOMPARE(started, 1);
        }
        Global::instance()->accountManager()->setUser(nullptr);
        MyHomePageState::setSyncStarter({});
    }

    // The device information turns the pane opaque once read.
    void deviceInfoLoads() {
        ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
        f.shell->start();
        QVERIFY(!f.shell->isDeviceInfoLoaded());
        f.clock.advance(0);
        QVERIFY(f.shell->isDeviceInfoLoaded());
        QCOMPARE(Global::instance()->myHomePageState, f.shell.get());
        QCOMPARE(MyHomePageState::current(), f.shell.get());
    }

    // A web engine that can start gets the shared environment and its
    // folder; one that cannot gets the alert after 1 s.
    void webEngineCheck() {
        {
            SharedWebViewEnvironment::reset();
            ShellFixture f;
            QVERIFY(SharedWebViewEnvironment::exists());
            const QString folder = SharedWebViewEnvironment::webViewFolder();
            QVERIFY(folder.endsWith("/Tarvo/webview2/"));
            QVERIFY(QDir(folder + "user-data").exists());
            QCOMPARE(SharedWebViewEnvironment::userDataFolder(), QDir::cleanPath(folder + "user-data"));
            f.clock.advance(2000);
            QVERIFY(!f.toastTexts().contains(QStringLiteral("未安装必要组件")));
        }
        {
            SharedWebViewEnvironment::reset();
            ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
            PluginRegistry::instance()->replaceService(new FakeWebView(false));
            f.shell->start();
            f.clock.advance(999);
            QVERIFY(!SharedWebViewEnvironment::exists());
            QVERIFY(f.ui.ofKind("alert").isEmpty());
            f.clock.advance(1);
            const QList<RecordingUiBridge::Request> alerts = f.ui.ofKind("alert");
            QCOMPARE(alerts.size(), 1);
            QCOMPARE(alerts[0].title, QStringLiteral("未安装必要组件"));
            QVERIFY(alerts[0].content.startsWith(QStringLiteral("由于在Windows10及以下系统中")));
            QStringList buttons;
            for (const QVariant &action : alerts[0].actions)
                buttons << action.toMap().value("text").toString();
            QCOMPARE(buttons, (QStringList{"取消", "去安装"}));
            // "去安装" opens the download page and closes the alert.
            f.ui.reportEvent(alerts[0].id, "action", 1);
            QCOMPARE(f.platform.urls->opened, QList<QUrl>{QUrl(MyHomePageState::webEngineDownloadUrl())});
            QCOMPARE(f.ui.pops, 1);
        }
    }
};

QTEST_MAIN(TestHomeShell)
#include "tst_home_shell.moc"
