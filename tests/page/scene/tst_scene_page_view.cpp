// The focus home in the home shell over the real item store: it loads
// without QML warnings, shows the empty state and its restore button, the
// default modes after that button, search, quick focus and the menu panel,
// a page longer than the window with its lower sections and search field,
// and saves screenshots (build/screenshots/scene-*.png) in light and dark
// at two widths; the focus-mode editor's sheet body is shot on its own.
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>

#include "../../shell/shell_fixture.h"
#include "../schedule/schedule_test_support.h"
#include "global.h"
#include "page/home/pages/scene_page_state.h"
#include "page/route/app_theme.h"
#include "page/scene/scene_page/focus_mode_defaults.h"
#include "page/scene/scene_page/focus_mode_dialog.h"
#include "page/scene/scene_page/search_card_state.h"
#include "pool_hold.h"
#include "window_grab.h"

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// The text of the tooltip the window shows ("" for none).
QString shownToolTip(QQuickItem *root) {
    if (!root)
        return {};
    if (root->isVisible() && QByteArray(root->metaObject()->className()).contains("PopupItem") && root->parent()
        && QByteArray(root->parent()->metaObject()->className()).contains("ToolTip"))
        return root->parent()->property("text").toString();
    for (QQuickItem *child : root->childItems()) {
        const QString text = shownToolTip(child);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// Every item of that name under `root`.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name) {
    QList<QQuickItem *> found;
    if (!root)
        return found;
    if (root->objectName() == name)
        found << root;
    for (QQuickItem *child : root->childItems())
        found << itemsNamed(child, name);
    return found;
}

int countItems(QQuickItem *root, const QString &name) {
    if (!root)
        return 0;
    int n = root->objectName() == name && root->isVisible() ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        n += countItems(child, name);
    return n;
}

void click(QQuickWindow *window, QQuickItem *item) {
    QVERIFY(item);
    const QPointF center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, center.toPoint());
}

// `count` focus modes named 模式0, 模式1, ... in that order, each in the
// scene `scene` when one is given.
QList<BoxData> focusModes(int count, const QString &scene = {}) {
    QList<BoxData> modes;
    const QString inScene = scene.isEmpty() ? QString() : QStringLiteral(R"(,"scene":["%1"])").arg(scene);
    for (int m = 0; m < count; ++m)
        modes << BoxData(QStringLiteral("mode-%1").arg(m), QStringLiteral("focusMode"), 1000,
                         QStringLiteral(R"({"name":"模式%1","actionName":"番茄计时","style":"{}","data":"{}"})").arg(m),
                         QStringLiteral(R"({"position":%1%2})").arg(m).arg(inScene));
    return modes;
}

// The focus home's model as the shell made it; null when the shell has no
// focus home page.
ScenePageModel *sceneModel(ShellFixture &f) {
    auto *state = qobject_cast<ScenePageState *>(f.page(QStringLiteral("scene")));
    return state ? state->model() : nullptr;
}

const char *kRoot = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Route
import Tarvo.Home
Control {
    padding: 0
    font: AppTheme.font
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.background: AppTheme.scaffoldBackground
    Material.foreground: AppTheme.bodyTextColor
    contentItem: MyHomePage { objectName: "myHomePage" }
})";

const char *kEditorRoot = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Route
import Tarvo.ScenePage
Rectangle {
    property alias sheetState: body.sheetState
    color: AppTheme.scaffoldBackground
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Rectangle {
        x: 40; y: 24; width: 440; height: body.height + 48
        radius: 24
        color: AppTheme.cardColor
        FocusModeEditorBody { id: body; x: 24; y: 24; width: 392 }
    }
})";

// The page alone over a model of the test's, under the app root's font.
const char *kPageRoot = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Route
import Tarvo.ScenePage
Control {
    property var pageModel
    padding: 0
    font: AppTheme.font
    contentItem: ScenePageView { model: pageModel }
})";

} // namespace

class TestScenePageView : public QObject {
    Q_OBJECT

    struct View {
        View(ShellFixture &f, const QString &mode, int width, const char *source = kRoot) {
            AppTheme::installFonts();
            AppTheme::instance()->setMode(mode);
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine);
            component.setData(source, QUrl(QStringLiteral("qrc:/test/TestSceneRoot.qml")));
            if (component.isError())
                qWarning().noquote() << component.errorString();
            frame = qobject_cast<QQuickItem *>(component.create());
            window.resize(width, 720);
            if (frame) {
                frame->setParentItem(window.contentItem());
                frame->setSize(QSizeF(width, 720));
            }
            window.show();
            exposed = QTest::qWaitForWindowExposed(&window);
            f.clock.advance(0);
        }
        ~View() { delete frame; }
        QQuickItem *item(const QString &name) const { return findItem(frame, name); }

        QQmlEngine engine;
        QQuickWindow window;
        QQuickItem *frame = nullptr;
        bool exposed = false;
    };

    void settle(ShellFixture &f, int ms = 700) {
        f.clock.advance(0);
        QTest::qWait(ms);
        f.clock.advance(0);
    }

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/(qt/qml/Tarvo/Scene|test)/"))); }

    void pageStates_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("width");
        QTest::newRow("light-820") << "light" << 820;
        QTest::newRow("dark-820") << "dark" << 820;
        QTest::newRow("light-1280") << "light" << 1280;
        QTest::newRow("dark-1280") << "dark" << 1280;
    }
    void pageStates() {
        QFETCH(QString, mode);
        QFETCH(int, width);
        ScheduleStore store;
        ShellFixture f(localMs(2025, 3, 14, 10, 30), true);
        Global::updateDynamicColor(false);
        View v(f, mode, width);
        QVERIFY(v.exposed);
        ScenePageModel *model = sceneModel(f);
        QVERIFY(model);
        QTRY_VERIFY(model->started());
        settle(f);
        const QString tag = QStringLiteral("%1-%2").arg(mode).arg(width);

        // Empty: the text and the restore button on page 0.
        QQuickItem *defaults = v.item(QStringLiteral("loadDefaultsButton"));
        QVERIFY(defaults && defaults->isVisible());
        QVERIFY(v.item(QStringLiteral("emptyText"))->property("text").toString().endsWith(QStringLiteral("\n或")));
        QVERIFY(!saveWindowPng(&v.window, QStringLiteral("scene-empty-") + tag).isEmpty());

        // The restore button writes the defaults; the grid shows them.
        click(&v.window, defaults);
        settle(f);
        f.clock.advance(250); // the page follows the store after the gate's window
        settle(f);
        QTRY_COMPARE(model->focusModeGroups().value(0).normal.size(), 3);
        QTRY_COMPARE(model->sceneList().size(), 3);
        settle(f);
        QCOMPARE(countItems(v.item(QStringLiteral("scenePageList_0")), QStringLiteral("focusModeTile")), 3);
        QCOMPARE(countItems(v.item(QStringLiteral("sceneHeader")), QStringLiteral("sceneTab")), 3);
        QVERIFY(!saveWindowPng(&v.window, QStringLiteral("scene-defaults-") + tag).isEmpty());

        // Page 0 ends with the system notices and the community links.
        Global::instance()->setSystemNoticeList(
            {QVariantMap{{"icon", "59512"}, {"title", "维护通知"}, {"content", "今晚 23:00 起同步服务暂停一小时。"}, {"time", "3月14日"}},
             QVariantMap{{"icon", "not a number"}, {"title", "b"}, {"content", "c"}, {"time", "d"}}});
        settle(f, 200);
        QCOMPARE(countItems(v.item(QStringLiteral("scenePageList_0")), QStringLiteral("systemNoticeCard")), 2);
        QVERIFY(countItems(v.item(QStringLiteral("scenePageList_0")), QStringLiteral("communityLinkCard")) >= 1);
        Global::instance()->setSystemNoticeList({});
        settle(f, 200);
        QCOMPARE(countItems(v.item(QStringLiteral("scenePageList_0")), QStringLiteral("systemNoticeCard")), 0);

        // A scene tab: the pager moves to the scene's page, tinted by it.
        click(&v.window, findItem(v.item(QStringLiteral("sceneHeader")), QStringLiteral("sceneTab")));
        settle(f, 200);
        f.clock.advance(ScenePageModel::kJumpDelayMs);
        settle(f);
        QCOMPARE(model->currentPage(), 1);
        QCOMPARE(model->selectedSceneColor(), QColor("#2196F3"));
        QVERIFY(!saveWindowPng(&v.window, QStringLiteral("scene-tab-") + tag).isEmpty());

        // Search with no match.
        click(&v.window, v.item(QStringLiteral("searchTab")));
        f.clock.advance(ScenePageModel::kJumpDelayMs);
        settle(f, 400);
        QVERIFY(model->isSearching());
        model->setSearchText(QStringLiteral("不存在的模式"));
        settle(f, 400);
        QCOMPARE(findItem(v.item(QStringLiteral("scenePageList_0")), QStringLiteral("emptyText"))->property("text").toString(),
                 QStringLiteral("未搜索到相关结果"));
        QVERIFY(!saveWindowPng(&v.window, QStringLiteral("scene-search-") + tag).isEmpty());
        click(&v.window, v.item(QStringLiteral("searchTab")));
        settle(f, 400);

        // Quick focus, with two recent lengths.
        model->noteQuickFocus(25);
        model->noteQuickFocus(60);
        click(&v.window, v.item(QStringLiteral("quickFocusToggle")));
        settle(f);
        QCOMPARE(model->viewIndex(), 1);
        QVERIFY(!saveWindowPng(&v.window, QStringLiteral("scene-quick-") + tag).isEmpty());
        click(&v.window, v.item(QStringLiteral("quickFocusToggle")));
        settle(f, 400);

        // The menu panel.
        click(&v.window, v.item(QStringLiteral("menuChip")));
        settle(f);
        QCOMPARE(model->viewIndex(), 3);
        QVERIFY(!v.item(QStringLiteral("quickFocusToggle"))->property("show").toBool());
        QVERIFY(!saveWindowPng(&v.window, QStringLiteral("scene-menu-") + tag).isEmpty());
    }

    // Until the store's first read lands (its lists held here on the work
    // pool), the page shows its header band alone: no page, so neither the
    // empty state nor a search's "nothing found"; then the page of all
    // modes with its modes.
    void headerAloneUntilFirstRead() {
        ScheduleStore store;
        ShellFixture f(localMs(2025, 3, 14, 10, 30), true);
        QList<BoxData> modes = focusModes(6);
        store.put(modes);
        auto hold = std::make_unique<PoolHold>();
        QVERIFY(hold->holding());
        View v(f, QStringLiteral("light"), 820);
        QVERIFY(v.exposed);
        ScenePageModel *model = sceneModel(f);
        QVERIFY(model);
        QTRY_VERIFY(model->started());
        settle(f, 400);
        QVERIFY(!model->pagesLoaded());
        QQuickItem *header = v.item(QStringLiteral("sceneHeader"));
        QVERIFY(header && header->isVisible());
        QVERIFY(v.item(QStringLiteral("searchTab")));
        QVERIFY(!v.item(QStringLiteral("scenePageList_0")));
        QVERIFY(!v.item(QStringLiteral("emptyState")));
        QVERIFY(!v.item(QStringLiteral("emptyText")));
        // The search opened meanwhile: still nothing said about the modes.
        click(&v.window, v.item(QStringLiteral("searchTab")));
        f.clock.advance(ScenePageModel::kJumpDelayMs);
        settle(f, 400);
        QVERIFY(model->isSearching());
        QVERIFY(!v.item(QStringLiteral("emptyText")));
        QVERIFY(!saveWindowPng(&v.window, QStringLiteral("scene-before-first-read")).isEmpty());

        hold.reset();
        QTRY_VERIFY(model->pagesLoaded());
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = v.item(QStringLiteral("scenePageList_0"))));
        QTRY_COMPARE(countItems(page, QStringLiteral("focusModeCell")), 6);
        QQuickItem *empty = findItem(page, QStringLiteral("emptyState"));
        QVERIFY(!empty || !empty->isVisible());
        QVERIFY(findItem(page, QStringLiteral("searchField")));
    }

    // A page longer than the window: its countdown strip and its sections
    // under the grid (built after the first frame) come, and the search field, built when the
    // search card first shows, takes typed text to the page's search.
    void longPageAndSearchField() {
        ScheduleStore store;
        ShellFixture f(localMs(2025, 3, 14, 10, 30), true);
        QList<BoxData> modes = focusModes(60);
        BoxData countdown(QStringLiteral("countdown-1"), QStringLiteral("countdown"), 1000,
                          QStringLiteral(R"({"name":"考试","icon":"🎂"})"), QStringLiteral("{}"));
        countdown.endTime = localMs(2025, 3, 20, 9, 0);
        modes << countdown;
        store.put(modes);
        View v(f, QStringLiteral("light"), 820);
        QVERIFY(v.exposed);
        ScenePageModel *model = sceneModel(f);
        QVERIFY(model);
        QTRY_VERIFY(model->started());
        settle(f);
        QQuickItem *page = v.item(QStringLiteral("scenePageList_0"));
        QVERIFY(page);
        QTRY_COMPARE(model->focusModeGroups().value(0).normal.size(), 60);
        QQuickItem *footer = findItem(page, QStringLiteral("footerSlot"));
        QVERIFY(footer);
        QVERIFY(footer->property("asynchronous").toBool());
        QTRY_VERIFY(findItem(page, QStringLiteral("marketRow")));
        QTRY_VERIFY(findItem(page, QStringLiteral("focusTogetherCardSlot")));
        // The countdown strip is there while a countdown is.
        QTRY_COMPARE(countItems(page, QStringLiteral("countdownChip")), 1);
        QCOMPARE(findItem(page, QStringLiteral("countdownStrip"))->height(), 48.0);

        QVERIFY(!findItem(page, QStringLiteral("searchField")));
        click(&v.window, v.item(QStringLiteral("searchTab")));
        settle(f, 400);
        QVERIFY(model->isSearching());
        QQuickItem *field = findItem(page, QStringLiteral("searchField"));
        QVERIFY(field && field->isVisible() && field->isEnabled());
        v.window.requestActivate();
        QVERIFY(QMetaObject::invokeMethod(field, "forceInputFocus"));
        QTRY_VERIFY(field->property("focused").toBool());
        QTest::keyClick(&v.window, '4');
        QTest::keyClick(&v.window, '2');
        settle(f, 100);
        f.clock.advance(SearchCardState::kDebounceMs);
        settle(f, 100);
        QTRY_COMPARE(model->searchText(), QStringLiteral("42"));
        QTRY_COMPARE(model->focusModeGroups().value(0).normal.size(), 1);

        // Closing the search clears the field it keeps.
        click(&v.window, v.item(QStringLiteral("searchTab")));
        settle(f, 400);
        QVERIFY(!model->isSearching());
        QCOMPARE(findItem(page, QStringLiteral("searchField")), field);
        QCOMPARE(field->property("text").toString(), QString());
    }

    // A search keeps the cards of the modes it keeps, and so does closing
    // it: the rows it removes and brings go around theirs. The cells it
    // brings get their cards in the frames after.
    void searchKeepsTheCardsOfKeptModes() {
        ScheduleStore store;
        ShellFixture f(localMs(2025, 3, 14, 10, 30), true);
        QList<BoxData> modes = focusModes(30);
        store.put(modes);
        View v(f, QStringLiteral("light"), 820);
        QVERIFY(v.exposed);
        ScenePageModel *model = sceneModel(f);
        QVERIFY(model);
        QTRY_VERIFY(model->started());
        settle(f);
        QQuickItem *page = v.item(QStringLiteral("scenePageList_0"));
        QVERIFY(page);
        QTRY_COMPARE(model->focusModeGroups().value(0).normal.size(), 30);
        const auto cardOf = [page](const QString &uuid) -> QQuickItem * {
            for (QQuickItem *card : itemsNamed(page, QStringLiteral("focusModeCell")))
                if (card->property("boxData").toMap().value(QStringLiteral("uuid")).toString() == uuid)
                    return card;
            return nullptr;
        };
        // Neither the first nor the last mode holds "1"; the second does.
        QPointer<QQuickItem> kept;
        QTRY_VERIFY((kept = cardOf(QStringLiteral("mode-1"))));

        click(&v.window, v.item(QStringLiteral("searchTab")));
        settle(f, 400);
        QQuickItem *field = findItem(page, QStringLiteral("searchField"));
        QVERIFY(field);
        v.window.requestActivate();
        QVERIFY(QMetaObject::invokeMethod(field, "forceInputFocus"));
        QTRY_VERIFY(field->property("focused").toBool());
        QTest::keyClick(&v.window, '1');
        settle(f, 100);
        f.clock.advance(SearchCardState::kDebounceMs);
        QTRY_COMPARE(model->searchText(), QStringLiteral("1"));
        QTRY_COMPARE(model->groupModel(0)->count(), 12); // 1, 10-19, 21
        // A mode the search brought into sight gets its card.
        QTRY_VERIFY(cardOf(QStringLiteral("mode-13")));
        QVERIFY(kept);
        QCOMPARE(cardOf(QStringLiteral("mode-1")), kept.data());
        QCOMPARE(kept->property("boxData").toMap().value(QStringLiteral("uuid")).toString(), QStringLiteral("mode-1"));

        click(&v.window, v.item(QStringLiteral("searchTab")));
        QTRY_COMPARE(model->groupModel(0)->count(), 30);
        QTRY_VERIFY(cardOf(QStringLiteral("mode-0")));
        QVERIFY(kept);
        QCOMPARE(cardOf(QStringLiteral("mode-1")), kept.data());
    }

    // The page's first frame holds what it shows: under a grid longer than
    // the window the sections below it and the next scene page are built
    // only after that frame has been shown; a short page builds its sections
    // with the grid.
    void belowTheFoldAfterFirstFrame_data() {
        QTest::addColumn<int>("modeCount");
        QTest::addColumn<bool>("sectionsInFirstFrame");
        QTest::newRow("longer than the window") << 60 << false;
        QTest::newRow("short") << 3 << true;
    }
    void belowTheFoldAfterFirstFrame() {
        QFETCH(int, modeCount);
        QFETCH(bool, sectionsInFirstFrame);
        ScheduleStore store;
        ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
        QList<BoxData> items{BoxData(QStringLiteral("scene-a"), QStringLiteral("scene"), 1000,
                                     QStringLiteral(R"({"name":"学习","type":"local"})"), QStringLiteral(R"({"position":0})"))};
        items << focusModes(modeCount, QStringLiteral("scene-a"));
        store.put(items);
        AppTheme::installFonts();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(kPageRoot, QUrl(QStringLiteral("qrc:/test/TestPageRoot.qml")));
        ScenePageModel model;
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(&model)}})));
        QVERIFY2(root, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(820, 720);
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(820, 720));
        // The first frame swapped with the page in it (the software renderer
        // draws on this thread: the items seen here are those of the frame).
        bool seen = false, sectionsSeen = false, nextPageSeen = false;
        connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [&] {
                QQuickItem *page = findItem(root.get(), QStringLiteral("scenePageList_0"));
                if (seen || !page || QThread::currentThread() != thread())
                    return;
                seen = true;
                sectionsSeen = findItem(page, QStringLiteral("marketRow")) != nullptr;
                nextPageSeen = findItem(root.get(), QStringLiteral("scenePageList_1")) != nullptr;
            },
            Qt::DirectConnection);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(seen);
        QCOMPARE(model.focusModeGroups().value(0).normal.size(), modeCount);
        QCOMPARE(sectionsSeen, sectionsInFirstFrame);
        QVERIFY(!nextPageSeen);
        // Then both come.
        QTRY_VERIFY(findItem(root.get(), QStringLiteral("marketRow")));
        QTRY_VERIFY(findItem(root.get(), QStringLiteral("scenePageList_1")));
    }

    // The community links' icons are read once their row has come into the
    // view: in a short window not until the page is scrolled down to them,
    // in a tall one with the page.
    void communityLinkIconsOnceInView_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("iconsAtOnce");
        QTest::newRow("row under the window") << 420 << false;
        QTest::newRow("row in the window") << 1200 << true;
    }
    void communityLinkIconsOnceInView() {
        QFETCH(int, height);
        QFETCH(bool, iconsAtOnce);
        ScheduleStore store;
        ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
        AppTheme::installFonts();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(kPageRoot, QUrl(QStringLiteral("qrc:/test/TestPageRoot.qml")));
        ScenePageModel model;
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(&model)}})));
        QVERIFY2(root, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(820, height);
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(820, height));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = findItem(root.get(), QStringLiteral("scenePageList_0"))));
        QTRY_VERIFY(countItems(page, QStringLiteral("communityLinkCard")) >= 1);
        const auto iconsRead = [page] {
            const QList<QQuickItem *> icons = itemsNamed(page, QStringLiteral("communityLinkIcon"));
            return !icons.isEmpty() && std::all_of(icons.cbegin(), icons.cend(), [](QQuickItem *icon) {
                return !icon->property("source").toUrl().isEmpty() && icon->property("status").toInt() == 1; // Ready
            });
        };
        const auto iconsUntouched = [page] {
            const QList<QQuickItem *> icons = itemsNamed(page, QStringLiteral("communityLinkIcon"));
            return !icons.isEmpty() && std::all_of(icons.cbegin(), icons.cend(), [](QQuickItem *icon) {
                return icon->property("source").toUrl().isEmpty() && icon->property("status").toInt() == 0; // Null
            });
        };
        if (iconsAtOnce) {
            QTRY_VERIFY(iconsRead());
            return;
        }
        settle(f, 500);
        QVERIFY(iconsUntouched());
        // Scrolled down to the row, its icons come and stay when it leaves.
        const qreal top = page->property("originY").toReal();
        const qreal end = top + page->property("contentHeight").toReal() - page->height();
        QVERIFY(end > top);
        page->setProperty("contentY", end);
        QTRY_VERIFY(iconsRead());
        page->setProperty("contentY", top);
        settle(f, 200);
        QVERIFY(iconsRead());
    }

    // The two floating buttons are reached with Tab, in order (the toggle,
    // then the main button), show a focus ring and their tooltip while they
    // hold the keyboard, and Space or Enter presses them; Shift+Tab goes back.
    void floatingButtonsTakeTheKeyboard_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void floatingButtonsTakeTheKeyboard() {
        QFETCH(QString, mode);
        ScheduleStore store;
        ShellFixture f(localMs(2025, 3, 14, 10, 30), true);
        View v(f, mode, 820);
        QVERIFY(v.exposed);
        ScenePageModel *model = sceneModel(f);
        QVERIFY(model);
        QTRY_VERIFY(model->started());
        settle(f);
        QQuickItem *toggle = v.item(QStringLiteral("quickFocusToggle"));
        QQuickItem *main = v.item(QStringLiteral("mainActionButton"));
        QVERIFY(toggle && main);

        // Tab from the page's first stop until the toggle holds the keyboard.
        v.window.requestActivate();
        v.item(QStringLiteral("myHomePage"))->forceActiveFocus();
        int presses = 0;
        while (v.window.activeFocusItem() != toggle && presses < 200) {
            QTest::keyClick(&v.window, Qt::Key_Tab);
            ++presses;
        }
        QCOMPARE(v.window.activeFocusItem(), toggle);
        QVERIFY(findItem(toggle, QStringLiteral("focusRing"))->isVisible());
        QCOMPARE(toggle->property("tip").toString(), QStringLiteral("快速专注"));
        QVERIFY(toggle->property("tipShown").toBool());
        QTRY_COMPARE(shownToolTip(v.window.contentItem()), QStringLiteral("快速专注"));
        QTest::keyClick(&v.window, Qt::Key_Tab);
        QCOMPARE(v.window.activeFocusItem(), main);
        QVERIFY(!findItem(toggle, QStringLiteral("focusRing"))->isVisible());
        QVERIFY(findItem(main, QStringLiteral("focusRing"))->isVisible());
        QCOMPARE(main->property("tip").toString(), QStringLiteral("新建专注模式"));
        QVERIFY(main->property("tipShown").toBool());
        QVERIFY(!toggle->property("tipShown").toBool());
        QTRY_COMPARE(shownToolTip(v.window.contentItem()), QStringLiteral("新建专注模式"));
        QTest::keyClick(&v.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(v.window.activeFocusItem(), toggle);

        // Space opens the quick-focus view, Enter closes it again; the
        // tooltips follow the view.
        QTest::keyClick(&v.window, Qt::Key_Space);
        QCOMPARE(model->viewIndex(), 1);
        QCOMPARE(toggle->property("tip").toString(), QStringLiteral("关闭快速专注"));
        QCOMPARE(main->property("tip").toString(), QStringLiteral("开始专注"));
        settle(f, 300);
        QVERIFY(!saveWindowPng(&v.window, QStringLiteral("scene-fab-focus-") + mode).isEmpty());
        QCOMPARE(v.window.activeFocusItem(), toggle);
        QTest::keyClick(&v.window, Qt::Key_Return);
        QCOMPARE(model->viewIndex(), 0);

        // Hidden buttons (the menu view) leave the tab chain.
        click(&v.window, v.item(QStringLiteral("menuChip")));
        settle(f);
        QCOMPARE(model->viewIndex(), 3);
        QVERIFY(!toggle->activeFocusOnTab());
        QVERIFY(!main->activeFocusOnTab());
    }

    // Many scenes: the tab row makes the tabs in sight only, keeps them
    // through a refresh that changed no scene, and the keyboard still walks
    // every tab in order, each brought into sight as it takes the focus,
    // from "所有" to the gear and back.
    void manySceneTabs_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("820") << 820;
        QTest::newRow("1280") << 1280;
    }
    void manySceneTabs() {
        QFETCH(int, width);
        constexpr int kScenes = 60;
        ScheduleStore store;
        QList<BoxData> scenes;
        for (int s = 0; s < kScenes; ++s)
            scenes << BoxData(QStringLiteral("scene-%1").arg(s), QStringLiteral("scene"), 1000,
                              QStringLiteral("{\"name\":\"场景%1\",\"type\":\"local\"}").arg(s),
                              QStringLiteral("{\"color\":\"#2196F3\",\"position\":%1}").arg(s));
        store.put(scenes);
        ShellFixture f(localMs(2025, 3, 14, 10, 30), true);
        View v(f, QStringLiteral("light"), width);
        QVERIFY(v.exposed);
        ScenePageModel *model = sceneModel(f);
        QVERIFY(model);
        QTRY_COMPARE(model->sceneList().size(), kScenes);
        settle(f);
        QQuickItem *row = v.item(QStringLiteral("sceneTabRow"));
        QVERIFY(row);
        auto tabUuid = [](QQuickItem *tab) {
            return tab ? tab->property("scene").toMap().value(QStringLiteral("uuid")).toString() : QString();
        };
        const QList<QQuickItem *> made = itemsNamed(row, QStringLiteral("sceneTab"));
        QVERIFY2(made.size() >= 3 && made.size() < kScenes / 2, qPrintable(QString::number(made.size())));

        // A refresh whose scenes came back as they were keeps the tabs.
        const QPointer<QQuickItem> firstTab = made.first();
        const int refreshes = model->refreshCount();
        model->refresh();
        QCOMPARE(model->refreshCount(), refreshes + 1);
        settle(f, 200);
        QVERIFY(firstTab);
        QCOMPARE(itemsNamed(row, QStringLiteral("sceneTab")).size(), made.size());

        // Tab from "所有" through every scene in order, each in sight.
        v.window.requestActivate();
        v.item(QStringLiteral("allTab"))->forceActiveFocus(Qt::TabFocusReason);
        auto inSight = [&](QQuickItem *item) {
            const QRectF at = item->mapRectToItem(row, QRectF(0, 0, item->width(), item->height()));
            return at.left() >= -0.5 && at.right() <= row->width() + 0.5;
        };
        for (int s = 0; s < kScenes; ++s) {
            QTest::keyClick(&v.window, Qt::Key_Tab);
            QQuickItem *focused = v.window.activeFocusItem();
            QCOMPARE(tabUuid(focused), QStringLiteral("scene-%1").arg(s));
            QVERIFY2(inSight(focused), qPrintable(QStringLiteral("scene-%1").arg(s)));
            QVERIFY(findItem(focused, QStringLiteral("focusRing"))->isVisible());
        }
        QTest::keyClick(&v.window, Qt::Key_Tab);
        QQuickItem *gear = v.item(QStringLiteral("menuChip"));
        QCOMPARE(v.window.activeFocusItem(), gear);
        QVERIFY(inSight(gear));
        QVERIFY(!saveWindowPng(&v.window, QStringLiteral("scene-many-tabs-%1").arg(width)).isEmpty());
        QTest::keyClick(&v.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(tabUuid(v.window.activeFocusItem()), QStringLiteral("scene-%1").arg(kScenes - 1));

        // Back to the start the same way, then a key opens the focused scene.
        for (int s = kScenes - 2; s >= 0; --s) {
            QTest::keyClick(&v.window, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(tabUuid(v.window.activeFocusItem()), QStringLiteral("scene-%1").arg(s));
            QVERIFY(inSight(v.window.activeFocusItem()));
        }
        QTest::keyClick(&v.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(v.window.activeFocusItem(), v.item(QStringLiteral("allTab")));
        QTest::keyClick(&v.window, Qt::Key_Tab);
        QTest::keyClick(&v.window, Qt::Key_Tab);
        QCOMPARE(tabUuid(v.window.activeFocusItem()), QStringLiteral("scene-1"));
        QTest::keyClick(&v.window, Qt::Key_Space);
        f.clock.advance(ScenePageModel::kJumpDelayMs);
        settle(f);
        QCOMPARE(model->currentPage(), 2);
        QCOMPARE(model->selectedSceneUuid(), QStringLiteral("scene-1"));

        // A renamed scene reaches its tab.
        BoxData renamed = scenes[1];
        renamed.data = QStringLiteral("{\"name\":\"改名的场景\",\"type\":\"local\"}");
        renamed.changeTime = 2000;
        store.put(renamed);
        f.clock.advance(250);
        settle(f);
        f.clock.advance(250);
        settle(f);
        std::function<QStringList(QQuickItem *)> textsOf = [&](QQuickItem *item) {
            QStringList texts;
            if (item->metaObject()->indexOfProperty("text") >= 0 && item->isVisible())
                texts << item->property("text").toString();
            for (QQuickItem *child : item->childItems())
                texts << textsOf(child);
            return texts;
        };
        QStringList names;
        for (QQuickItem *tab : itemsNamed(row, QStringLiteral("sceneTab")))
            if (tabUuid(tab) == QLatin1String("scene-1"))
                names << textsOf(tab);
        QCOMPARE(names, QStringList{QStringLiteral("改名的场景")});
    }

    void editorBody_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void editorBody() {
        QFETCH(QString, mode);
        ScheduleStore store;
        ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
        FocusModeDefaults::load();
        settle(f, 50);
        for (const QString &tint : {QStringLiteral("2"), QStringLiteral("1")}) {
            f.set(QStringLiteral("focusCardTint"), tint);
            FocusModeEditorState state(QString(), BoxDataTool::get(FocusModeDefaults::kReadModeUuid), std::nullopt);
            View v(f, mode, 520, kEditorRoot);
            QVERIFY(v.exposed);
            v.frame->setProperty("sheetState", QVariant::fromValue<QObject *>(&state));
            settle(f, 400);
            QVERIFY(v.item(QStringLiteral("workRow"))->isVisible());
            QCOMPARE(countItems(v.frame, QStringLiteral("sceneChip")), 3);
            QVERIFY(!saveWindowPng(&v.window, QStringLiteral("scene-editor-%1-tint%2").arg(mode, tint)).isEmpty());
        }
        f.set(QStringLiteral("focusCardTint"), QStringLiteral("2"));
    }
};

QTEST_MAIN(TestScenePageView)
#include "tst_scene_page_view.moc"
