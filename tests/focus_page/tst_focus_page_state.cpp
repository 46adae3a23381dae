#include <QSignalSpy>
#include <QTest>

#include "focus_page_test_env.h"
#include "page/scene/focus/focus_snapshot.h"
#include "page/scene/scene_render_engine/scene_render_engine.h"

namespace {
const QString kDefaultTheme = kDefaultThemeId;

QString focusName() {
    return state()->data()->value(QStringLiteral("dAction")).toMap().value(QStringLiteral("name")).toString();
}
} // namespace

class TestFocusPageState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new focus: the controller starts, becomes the running one, and the
    // theme comes from the focus mode or else from the setting.
    void newFocusPicksItsTheme_data() {
        QTest::addColumn<QString>("focusTheme"); // null: no key at all
        QTest::addColumn<QString>("expectedTheme");
        QTest::newRow("no key") << QString() << kDefaultTheme;
        QTest::newRow("empty") << QStringLiteral("") << kDefaultTheme;
        QTest::newRow("own theme") << QStringLiteral("my-theme") << QStringLiteral("my-theme");
    }
    void newFocusPicksItsTheme() {
        QFETCH(QString, focusTheme);
        QFETCH(QString, expectedTheme);
        FocusPageTestEnv env;
        const QVariantMap mode = focusModeMap(QStringLiteral("番茄计时"), 1500000, 300000, 1, QStringLiteral("阅读"),
                                              focusTheme);
        PageUnderTest p({{QStringLiteral("action"), mode}, {QStringLiteral("useStrictMode"), false}});
        QVERIFY(p.page.focusController());
        QCOMPARE(FocusPageState::runningController(), p.page.focusController());
        QVERIFY(state()->isFocusing());
        QCOMPARE(focusName(), QStringLiteral("阅读"));
        QCOMPARE(p.page.themeIdText(), expectedTheme);
        QCOMPARE(p.page.color(), QColor(QStringLiteral("#4CAF50")));
        QCOMPARE(p.page.heroTag(), QStringLiteral("focus"));
        env.clock.advance(100);
        QCOMPARE(timelineTypes(), QStringList{QStringLiteral("work")});
    }

    // The focus mode's item comes as a map or as its JSON text; its uuid
    // becomes the shared-element tag and the focus state keeps it.
    void newFocusKeepsTheModeItem_data() {
        QTest::addColumn<bool>("asText");
        QTest::newRow("map") << false;
        QTest::newRow("JSON text") << true;
    }
    void newFocusKeepsTheModeItem() {
        QFETCH(bool, asText);
        FocusPageTestEnv env;
        BoxData item(QStringLiteral("mode-uuid-1"), QStringLiteral("focusMode"), 5, QStringLiteral("{}"));
        const QString text = QString::fromStdString(item.toJsonText());
        const QVariant boxData = asText ? QVariant(text) : FocusJson::toVariant(item.toJson());
        PageUnderTest p({{QStringLiteral("action"), focusModeMap()}, {QStringLiteral("boxData"), boxData}});
        QVERIFY(p.page.boxData().has_value());
        QCOMPARE(p.page.heroTag(), QStringLiteral("mode-uuid-1"));
        QCOMPARE(QString::fromStdString(state()->json(QStringLiteral("boxData")).value("uuid", std::string())),
                 QStringLiteral("mode-uuid-1"));
    }

    // Reopening while a focus runs shows the running focus: the new focus
    // mode is ignored and nothing restarts.
    void reopeningARunningFocusIgnoresNewArguments() {
        FocusPageTestEnv env;
        auto first = std::make_unique<PageUnderTest>(QVariantMap{{QStringLiteral("action"), focusModeMap()}});
        FocusController *controller = first->page.focusController();
        env.clock.advance(60100);
        const FocusTimeline before = state()->timeline();
        first.reset(); // minimised: the page goes, the focus stays

        PageUnderTest second({{QStringLiteral("action"),
                               focusModeMap(QStringLiteral("正计时"), 0, 0, 1, QStringLiteral("别的"))}});
        QCOMPARE(second.page.focusController(), controller);
        QCOMPARE(FocusPageState::runningController(), controller);
        QCOMPARE(focusName(), QStringLiteral("阅读"));
        QCOMPARE(second.page.action().name, QStringLiteral("阅读"));
        QCOMPARE(second.page.color(), QColor(QStringLiteral("#4CAF50")));
        QVERIFY(state()->timeline() == before);
        env.clock.advance(1000);
        QCOMPARE(state()->timeline().size(), before.size());
        QCOMPARE(state()->timeline().first().time, before.first().time);
    }

    // After a restart: an empty map restores the saved focus and shows it;
    // a second opening while it runs reuses the same controller.
    void emptyMapResumesTheSavedFocus() {
        FocusPageTestEnv env;
        Json snapshot;
        {
            PageUnderTest p({{QStringLiteral("action"), focusModeMap()}});
            env.clock.advance(120100);
            snapshot = FocusJson::parse(env.snapshotText(), Json());
            QVERIFY(snapshot.is_object());
        }
        // A new process: nothing runs, the record is saved.
        delete FocusPageState::runningController();
        FocusPageState::setRunningController(nullptr);
        state()->setIsFocusing(false);
        state()->set(QStringLiteral("dAction"), QVariantMap());
        settings()->setValue(QStringLiteral("current_action_record"), QString::fromStdString(snapshot.dump()));

        auto first = std::make_unique<PageUnderTest>(QVariantMap());
        FocusController *controller = first->page.focusController();
        QVERIFY(controller);
        QCOMPARE(FocusPageState::runningController(), controller);
        QVERIFY(state()->isFocusing());
        QCOMPARE(focusName(), QStringLiteral("阅读"));
        QVERIFY(first->page.failureText().isEmpty());
        QCOMPARE(first->page.themeIdText(), kDefaultTheme);
        env.clock.advance(1000);
        QCOMPARE(timelineTypes(), QStringList{QStringLiteral("work")});
        QCOMPARE(state()->integer(QStringLiteral("pastTime")), 121000);
        first.reset();

        PageUnderTest second{QVariantMap()};
        QCOMPARE(second.page.focusController(), controller);
    }

    // A reopened page takes over the controller's tick callback.
    void reopenedPageTakesTheTicks() {
        FocusPageTestEnv env;
        auto first = std::make_unique<PageUnderTest>(QVariantMap{{QStringLiteral("action"), focusModeMap()}});
        first.reset();
        // With the first page gone, a tick must not reach it.
        env.clock.advance(2000);
        PageUnderTest second{QVariantMap()};
        env.clock.advance(2000);
        QVERIFY(state()->isFocusing());
    }

    // The developer form: a focus mode of its own in the workshop colour,
    // named by the project's theme when it declares a focus mode.
    void developerFormBuildsItsFocusMode_data() {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("kind");
        QTest::newRow("own focus mode") << QByteArray(R"({"id":"dev-theme","hasFocusMode":true,"sceneRenderVersion":2})")
                                        << QStringLiteral("dev-theme");
        QTest::newRow("pomodoro") << QByteArray(R"({"id":"dev-theme","sceneRenderVersion":2})")
                                  << QStringLiteral("番茄计时");
    }
    void developerFormBuildsItsFocusMode() {
        QFETCH(QByteArray, info);
        QFETCH(QString, kind);
        FocusPageTestEnv env;
        QTemporaryDir project;
        QFile file(project.filePath(QStringLiteral("info.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(info);
        file.close();
        const QString develop = project.path() + QLatin1Char('/');
        PageUnderTest p({{QStringLiteral("develop"), develop}});
        QVERIFY(p.page.isDevelop());
        QVERIFY(!p.page.themeId().has_value());
        QCOMPARE(p.page.develop().value_or(QString()), develop);
        QCOMPARE(p.page.color(), QColor(QStringLiteral("#ff9800")));
        QCOMPARE(p.page.action().id, -1);
        QCOMPARE(p.page.action().sceneId, QStringLiteral("AA0000001"));
        QCOMPARE(p.page.action().name, QStringLiteral("开发模式"));
        QCOMPARE(p.page.action().actionName, kind);
        QCOMPARE(QString::fromStdString(FocusJson::parse(p.page.action().data).dump()),
                 QStringLiteral(R"({"work":"1500000","rest":"300000","repeat":"1"})"));
        QCOMPARE(FocusPageState::runningController(), p.page.focusController());
        QCOMPARE(p.page.engineVersion(), 2);
        // The theme info starts as the workshop's and becomes the project's.
        QCOMPARE(p.page.themeInfo().value(QStringLiteral("id")).toString(), QStringLiteral("dev-theme"));
    }

    // Render-only: an own controller that times nothing; the running one is
    // left alone, and closing the page ends the preview's controller.
    void renderOnlyLeavesTheRunningFocusAlone() {
        FocusPageTestEnv env;
        installTheme(QStringLiteral("preview-theme"), themeInfo(QStringLiteral("preview-theme"), 2));
        PageUnderTest p({{QStringLiteral("onlyRender"), true},
                         {QStringLiteral("themeId"), QStringLiteral("preview-theme")},
                         {QStringLiteral("top"), 24.5}});
        QVERIFY(p.page.isOnlyRender());
        QVERIFY(p.page.focusController());
        QVERIFY(p.page.focusController()->onlyRender());
        QVERIFY(FocusPageState::runningController() == nullptr);
        QVERIFY(!state()->isFocusing());
        QCOMPARE(p.page.color().alpha(), 0);
        QCOMPARE(p.page.top().value_or(-1), 24.5);
        QCOMPARE(p.page.engineVersion(), 2);
        QVERIFY(p.page.focusController()->isTimerRunning());
        p.page.dispose();
        QVERIFY(!p.page.focusController()->isTimerRunning());
        QCOMPARE(p.page.engineVersion(), 0);
    }

    // A theme folder that is not there: toast, and 2 s later the focus ends
    // and the page closes.
    void missingThemeFolderEndsTheFocus() {
        FocusPageTestEnv env;
        PageUnderTest p({{QStringLiteral("action"),
                          focusModeMap(QStringLiteral("番茄计时"), 1500000, 300000, 1, QStringLiteral("阅读"),
                                       QStringLiteral("not-installed"))}});
        QCOMPARE(env.toastTexts(), QStringList{QStringLiteral("文件不存在")});
        QCOMPARE(env.ui.toasts.first().second, 2000);
        env.clock.advance(1900);
        QVERIFY(state()->isFocusing());
        QCOMPARE(env.ui.pops, 0);
        env.clock.advance(100);
        QVERIFY(!state()->isFocusing());
        QCOMPARE(env.ui.pops, 1);
        QVERIFY(state()->data()->value(QStringLiteral("isFinished")).toBool());
    }

    // A theme id that would leave the themes folder names no folder.
    void themeIdOutsideTheThemesFolderIsMissing() {
        FocusPageTestEnv env;
        QDir().mkpath(FocusThemeFolder::themesRoot() + QStringLiteral("../outside"));
        PageUnderTest p({{QStringLiteral("action"),
                          focusModeMap(QStringLiteral("番茄计时"), 1500000, 300000, 1, QStringLiteral("阅读"),
                                       QStringLiteral("../outside"))}});
        QCOMPARE(env.toastTexts(), QStringList{QStringLiteral("文件不存在")});
        QVERIFY(!p.page.renderEngine());
    }

    // A theme whose folder is there but for which no engine can be made: the
    // page says so instead of loading for ever, and back still works.
    void themeWithoutEngineSaysSoAndCanBeLeft_data() {
        QTest::addColumn<QByteArray>("info"); // null: no info.json
        QTest::addColumn<int>("engineVersion");
        QTest::newRow("no info.json") << QByteArray() << 0;
        QTest::newRow("unreadable info.json") << QByteArray("{not json") << 0;
        QTest::newRow("no version") << QByteArray(R"({"id":"t"})") << 0;
        QTest::newRow("version 3") << themeInfo(QStringLiteral("t"), 3) << 0;
        QTest::newRow("version as text") << QByteArray(R"({"id":"t","sceneRenderVersion":"2"})") << 0;
        QTest::newRow("version 2") << themeInfo(QStringLiteral("t"), 2) << 2;
    }
    void themeWithoutEngineSaysSoAndCanBeLeft() {
        QFETCH(QByteArray, info);
        QFETCH(int, engineVersion);
        FocusPageTestEnv env;
        installTheme(QStringLiteral("t"), info);
        PageUnderTest p({{QStringLiteral("action"),
                          focusModeMap(QStringLiteral("番茄计时"), 1500000, 300000, 1, QStringLiteral("阅读"),
                                       QStringLiteral("t"))}});
        QCOMPARE(p.page.engineVersion(), engineVersion);
        QVERIFY(env.toastTexts().isEmpty());
        if (engineVersion != 0) {
            QVERIFY(p.page.failureText().isEmpty());
            return;
        }
        QVERIFY(!p.page.failureText().isEmpty());
        QVERIFY(!p.page.isLayoutReady());
        // The focus goes on; ticks find no engine and do nothing.
        env.clock.advance(5000);
        QVERIFY(state()->isFocusing());
        // Back asks whether to end the focus, as with any theme.
        p.page.requestBack();
        const auto alerts = env.ui.ofKind(QStringLiteral("alert"));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first().title, QStringLiteral("结束专注？"));
    }

    // A web theme whose language copy of its info cannot be read gives up
    // when it loads; the page then says so as well.
    void unreadableLanguageInfoIsReported() {
        FocusPageTestEnv env;
        const QString folder = installTheme(QStringLiteral("t"), themeInfo(QStringLiteral("t"), 2));
        QDir().mkpath(folder + QStringLiteral("/lang/zh-CN"));
        QFile broken(folder + QStringLiteral("/lang/zh-CN/info.json"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{broken");
        broken.close();
        PageUnderTest p({{QStringLiteral("action"),
                          focusModeMap(QStringLiteral("番茄计时"), 1500000, 300000, 1, QStringLiteral("阅读"),
                                       QStringLiteral("t"))}});
        QCOMPARE(p.page.engineVersion(), 2);
        QVERIFY(p.page.failureText().isEmpty());
        QTRY_VERIFY(!p.page.failureText().isEmpty());
        QCOMPARE(p.page.contentOpacity(), 1.0);
    }

    // The page opened with nothing to show says so and leaves at once on back.
    void emptyMapWithNothingToShowCanBeLeft() {
        FocusPageTestEnv env;
        PageUnderTest p{QVariantMap()};
        QVERIFY(!p.page.failureText().isEmpty());
        QVERIFY(!state()->isFocusing());
        p.page.requestBack();
        QVERIFY(env.ui.ofKind(QStringLiteral("alert")).isEmpty());
        QCOMPARE(p.page.contentOpacity(), 0.0);
        env.clock.advance(300);
        QCOMPARE(env.ui.pops, 1);
    }

    // The start button shows only for a pomodoro focus that waits for the
    // next period; the skip button only during a rest that does not wait.
    void periodButtonsFollowThePeriod() {
        FocusPageTestEnv env;
        settings()->setValue(QStringLiteral("autoMoveOnFocusPeriod"), QStringLiteral("false"));
        settings()->setValue(QStringLiteral("autoMoveOnRestPeriod"), QStringLiteral("false"));
        settings()->setValue(QStringLiteral("skip_last_rest"), QStringLiteral("false"));
        PageUnderTest p({{QStringLiteral("action"), focusModeMap(QStringLiteral("番茄计时"), 60000, 60000, 2)}});
        env.clock.advance(100);
        QVERIFY(!p.page.showStartNextButton());
        QVERIFY(!p.page.showSkipRestButton());

        QSignalSpy spy(&p.page, &FocusPageState::periodButtonsChanged);
        env.clock.advance(60000);
        QVERIFY(p.page.focusController()->waitingOnNextPeriod());
        QVERIFY(spy.count() > 0);
        QVERIFY(p.page.showStartNextButton());
        QVERIFY(!p.page.startNextIsWork()); // after work: "开始休息"
        QVERIFY(!p.page.showSkipRestButton());

        p.page.startNextPeriod(); // at once, not at the next tick
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest"}));
        QVERIFY(!p.page.showStartNextButton());
        env.clock.advance(1000);
        QCOMPARE(state()->text(QStringLiteral("nowType")), QStringLiteral("rest"));
        QVERIFY(p.page.showSkipRestButton());
        QVERIFY(!p.page.showStartNextButton());

        // Skipping ends the rest at once and the next work period begins.
        p.page.skipRest();
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest", "work"}));
        env.clock.advance(1000);
        QVERIFY(!p.page.showSkipRestButton());
        QVERIFY(!p.page.showStartNextButton());

        // A rest that waits to be started by hand shows "开始专注" only.
        env.clock.advance(60000);
        QVERIFY(p.page.showStartNextButton());
        p.page.startNextPeriod();
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest", "work", "rest"}));
        env.clock.advance(61000);
        QVERIFY(p.page.focusController()->waitingOnNextPeriod());
        QVERIFY(p.page.showStartNextButton());
        QVERIFY(p.page.startNextIsWork());
        QVERIFY(!p.page.showSkipRestButton());

        // Ended while it waits: the ended focus offers no button.
        p.page.focusController()->startFinish();
        QTRY_VERIFY(state()->data()->value(QStringLiteral("isFinished")).toBool());
        QVERIFY(!p.page.showStartNextButton());
    }

    // A focus ended during a rest keeps "rest" as its last period, but has
    // nothing to skip.
    void endedFocusOffersNoSkip() {
        FocusPageTestEnv env;
        settings()->setValue(QStringLiteral("skip_last_rest"), QStringLiteral("false"));
        PageUnderTest p({{QStringLiteral("action"), focusModeMap(QStringLiteral("番茄计时"), 60000, 60000, 1)}});
        env.clock.advance(62000);
        QCOMPARE(state()->text(QStringLiteral("nowType")), QStringLiteral("rest"));
        QVERIFY(p.page.showSkipRestButton());
        p.page.focusController()->startFinish();
        QTRY_VERIFY(state()->data()->value(QStringLiteral("isFinished")).toBool());
        QCOMPARE(state()->text(QStringLiteral("nowType")), QStringLiteral("rest"));
        QVERIFY(!p.page.showSkipRestButton());
        QVERIFY(!p.page.showStartNextButton());
    }

    // A count-up focus never offers the start button.
    void countUpHasNoStartButton() {
        FocusPageTestEnv env;
        PageUnderTest p({{QStringLiteral("action"), focusModeMap(QStringLiteral("正计时"))}});
        env.clock.advance(3600000);
        QVERIFY(!p.page.showStartNextButton());
        QVERIFY(!p.page.showSkipRestButton());
    }

    // Leaving the page (dispose) stops nothing of the running focus.
    void disposeKeepsTheFocusRunning() {
        FocusPageTestEnv env;
        installTheme(QStringLiteral("t2"), themeInfo(QStringLiteral("t2"), 2));
        auto p = std::make_unique<PageUnderTest>(QVariantMap{
            {QStringLiteral("action"), focusModeMap(QStringLiteral("番茄计时"), 1500000, 300000, 1,
                                                    QStringLiteral("阅读"), QStringLiteral("t2"))}});
        QCOMPARE(p->page.engineVersion(), 2);
        FocusController *controller = p->page.focusController();
        p->page.dispose();
        p.reset();
        QVERIFY(controller->isTimerRunning());
        env.clock.advance(2000);
        QVERIFY(state()->isFocusing());
    }

    // The home shell's focusing bubble goes away once the page is shown.
    void openingClearsTheMinimisedFlag() {
        FocusPageTestEnv env;
        state()->setIsFocusingMinimizing(true);
        PageUnderTest p({{QStringLiteral("action"), focusModeMap()}});
        env.clock.advance(20);
        QVERIFY(!state()->isFocusingMinimizing());
    }

    // Overlay anchors: the nearest of −width, 0, +width; a tie goes to the
    // earlier one.
    void closestAnchor_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        QTest::newRow("half width ties to 0") << 220.0 << 0.0;
        QTest::newRow("0.6 width") << 264.0 << 440.0;
        QTest::newRow("minus half width ties to -width") << -220.0 << -440.0;
        QTest::newRow("beyond") << 900.0 << 440.0;
        QTest::newRow("near 0") << -10.0 << 0.0;
    }
    void closestAnchor() {
        QFETCH(double, x);
        QFETCH(double, expected);
        FocusOverlayScroll scroll;
        QCOMPARE(scroll.closestAnchor(x), x); // no anchors yet
        scroll.setWidth(440);
        QCOMPARE(scroll.closestAnchor(x), expected);
    }

    // Animated scrolls take 300 ms on the ease curve and end exactly at their
    // target; a new one starts from where the last one got to.
    void overlayScrollAnimates() {
        FocusPageTestEnv env;
        PageUnderTest p({{QStringLiteral("action"), focusModeMap()}});
        FocusOverlayScroll *overlay = p.page.overlay();
        QCOMPARE(overlay->anchors(), (QList<double>{-440, 0, 440}));
        p.page.overlayScreenScrollTo(-440);
        env.clock.advance(150);
        QVERIFY(overlay->offset() < 0 && overlay->offset() > -440);
        // The standard curve is past its middle at half time.
        QVERIFY(overlay->offset() < -220);
        env.clock.advance(160);
        QCOMPARE(overlay->offset(), -440.0);
        QVERIFY(!overlay->isAnimating());

        p.page.overlayScreenScrollTo(440);
        env.clock.advance(100);
        const double reached = overlay->offset();
        QVERIFY(reached > -440 && reached < 440);
        p.page.overlayScreenScrollTo(0); // takes over from `reached`
        env.clock.advance(16);
        QVERIFY(std::abs(overlay->offset() - reached) < std::abs(reached) + 1);
        env.clock.advance(300);
        QCOMPARE(overlay->offset(), 0.0);

        p.page.overlayScreenScrollTo(440, false);
        QCOMPARE(overlay->offset(), 440.0);
    }

    // Entering full screen with the overlay half open snaps it without
    // animation to the nearest anchor of the new width.
    void fullScreenSnapsTheOverlay() {
        FocusPageTestEnv env;
        PageUnderTest p({{QStringLiteral("action"), focusModeMap()}});
        p.page.overlayScreenScrollTo(300, false);
        p.root.setSize(QSizeF(1000, 700));
        p.page.onFullScreen();
        QCOMPARE(p.page.overlay()->anchors(), (QList<double>{-1000, 0, 1000}));
        QCOMPARE(p.page.overlay()->offset(), 0.0);
        p.page.overlayScreenScrollTo(-700, false);
        p.page.onResized();
        QCOMPARE(p.page.overlay()->offset(), -1000.0);
        QVERIFY(!p.page.overlay()->isAnimating());
    }
};

QTEST_MAIN(TestFocusPageState)
#include "tst_focus_page_state.moc"
