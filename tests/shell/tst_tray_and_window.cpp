#include <QSignalSpy>
#include <QTest>

#include "global.h"
#include "page/scene/focus/focus_state.h"
#include "shell_fixture.h"
#include "utils/desktop/init_window.h"
#include "utils/desktop/system_tray.h"
#include "wait_for.h"

class TestTrayAndWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The window at start: no hot keys, 820 x 600, frameless, shown, and the
    // close guard on.
    void initWindowSetsTheWindowUp() {
        ShellFixture f;
        f.platform.hotKeys->registerHotKey("left-over", QKeyCombination(Qt::ControlModifier, Qt::Key_N));
        f.platform.window->hide();
        Tests::waitFor(initWindow());
        FakeWindowManager *window = f.platform.window;
        QVERIFY(f.platform.hotKeys->registeredIdentifiers().isEmpty());
        QCOMPARE(window->size(), QSizeF(820, 600));
        QCOMPARE(window->titleBarStyle(), WindowManagerService::TitleBarStyle::hidden);
        QVERIFY(window->isVisible());
        QVERIFY(window->isPreventClose());
    }

    // Before the home shell is up, a close request still hides the window.
    void closeHidesBeforeTheShell() {
        ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
        Tests::waitFor(initWindow());
        f.platform.window->userCloses();
        QVERIFY(!f.platform.window->isVisible());
        QCOMPARE(f.platform.window->destroyCount, 0);
    }

    // The tray: logo, no title or tooltip, the menu in its order.
    void trayIconAndMenu() {
        ShellFixture f;
        Tests::waitFor(initSystemTray());
        FakeSystemTray *tray = f.platform.tray;
        QCOMPARE(tray->icon(), QStringLiteral("assets/image/tray_icon/logo.ico"));
        QCOMPARE(tray->title(), QString());
        QCOMPARE(tray->toolTip(), QString());
        QCOMPARE(tray->menuLabels(),
                 (QStringList{"打开主界面", "-", "场景", "日程", "统计", "我的", "-", "退出"}));
    }

    // Each page entry shows the window and switches to its page.
    void trayPageEntries_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("page");
        QTest::newRow("场景") << "场景" << "scene";
        QTest::newRow("日程") << "日程" << "schedule";
        QTest::newRow("统计") << "统计" << "statistic";
        QTest::newRow("我的") << "我的" << "me";
    }
    void trayPageEntries() {
        QFETCH(QString, label);
        QFETCH(QString, page);
        ShellFixture f;
        Tests::waitFor(initSystemTray());
        Global::instance()->setPage(page == "scene" ? "me" : "scene");
        f.platform.window->hide();
        QVERIFY(f.platform.tray->choose(label));
        QVERIFY(f.platform.window->isVisible());
        QCOMPARE(Global::instance()->page(), page);
    }

    // "打开主界面" and a left click show the window, one pixel wider each
    // time; "打开主界面" does not take the keyboard. A right click opens the
    // menu.
    void showEntriesAndClicks() {
        ShellFixture f;
        Tests::waitFor(initSystemTray());
        FakeWindowManager *window = f.platform.window;
        window->setSize(QSizeF(820, 600));
        window->minimize();
        window->hide();
        QVERIFY(f.platform.tray->choose("打开主界面"));
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QCOMPARE(window->shows.last(), false);
        QCOMPARE(window->size(), QSizeF(821, 600));
        f.platform.tray->click();
        f.platform.tray->click();
        QCOMPARE(window->size(), QSizeF(823, 600));
        QCOMPARE(window->shows.last(), true);
        QCOMPARE(Global::instance()->page(), QStringLiteral("scene"));
        QCOMPARE(f.platform.tray->popUpCount, 0);
        f.platform.tray->rightClick();
        QCOMPARE(f.platform.tray->popUpCount, 1);
    }

    // "退出" lifts the close guard, closes and destroys the window, even while
    // the shell would hide it on close.
    void quitEnds() {
        ShellFixture f;
        Tests::waitFor(initWindow());
        Tests::waitFor(initSystemTray());
        FakeWindowManager *window = f.platform.window;
        QSignalSpy closeRequests(window, &WindowManagerService::closeRequested);
        QVERIFY(f.platform.tray->choose("退出"));
        QCOMPARE(window->destroyCount, 1);
        QCOMPARE(window->preventCloseAtDestroy, false);
        QCOMPARE(window->closeCount, 1);
        QCOMPARE(closeRequests.count(), 0); // the shell was not asked to hide it
        QCOMPARE(window->hideCount, 0);
    }

    // With the guard on, the desktop's close only hides the window.
    void closeHidesQuitEnds() {
        ShellFixture f;
        Tests::waitFor(initWindow());
        Tests::waitFor(initSystemTray());
        FakeWindowManager *window = f.platform.window;
        window->userCloses();
        QVERIFY(!window->isVisible());
        QCOMPARE(window->destroyCount, 0);
        f.platform.tray->click();
        QVERIFY(window->isVisible());
        f.platform.tray->choose("退出");
        QCOMPARE(window->destroyCount, 1);
    }

    // Without a tray host a hidden window could not come back: the close
    // button quits, or minimises while a focus runs. Before and after the
    // shell is up alike.
    void closeWithoutTrayHost_data() {
        QTest::addColumn<bool>("shell");
        QTest::addColumn<bool>("focusing");
        QTest::newRow("idle") << true << false;
        QTest::newRow("focusing") << true << true;
        QTest::newRow("idle, before the shell") << false << false;
        QTest::newRow("focusing, before the shell") << false << true;
    }
    void closeWithoutTrayHost() {
        QFETCH(bool, shell);
        QFETCH(bool, focusing);
        ShellFixture f(localMs(2025, 3, 14, 10, 30), shell);
        Tests::waitFor(initWindow());
        f.platform.tray->setHostPresent(false);
        FocusState::instance()->setIsFocusing(focusing);
        FakeWindowManager *window = f.platform.window;
        window->userCloses();
        QCOMPARE(window->hideCount, 0);
        if (focusing) {
            QVERIFY(window->isMinimized());
            QCOMPARE(window->destroyCount, 0);
        } else {
            QCOMPARE(window->destroyCount, 1);
            QCOMPARE(window->preventCloseAtDestroy, false);
        }
        FocusState::instance()->setIsFocusing(false);
    }

    void resetSystemTrayIcon() {
        ShellFixture f;
        FakeSystemTray *tray = f.platform.tray;
        tray->setIcon("assets/image/tray_icon/timer_25.ico");
        tray->setTitle("专注");
        tray->setToolTip("专注中 · 专注");
        Tests::waitFor(Global::resetSystemTrayIcon());
        QCOMPARE(tray->icon(), QStringLiteral("assets/image/tray_icon/logo.ico"));
        QCOMPARE(tray->title(), QString());
        QCOMPARE(tray->toolTip(), QString());
    }

    // The shell going away cancels the connectivity subscription.
    void shellCancelsTheInternetSubscription() {
        ShellFixture f;
        FakeConnectivity *net = f.platform.connectivity;
        Global *global = Global::instance();
        global->internetSubscription =
            QObject::connect(net, &ConnectivityService::connectivityChanged, global,
                             [global](const QStringList &kinds) { global->setIsInternetConnected(Global::isOnlineReport(kinds)); });
        net->report({"none", "wifi"});
        QVERIFY(!global->isInternetConnected());
        f.shell.reset();
        net->report({"wifi"});
        QVERIFY(!global->isInternetConnected());
        global->setIsInternetConnected(true);
    }
};

QTEST_MAIN(TestTrayAndWindow)
#include "tst_tray_and_window.moc"
