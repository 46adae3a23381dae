// The focus home as a person uses it, in the app's own window: a shared
// focus room whose name and members' names hold markup and pictures (shown
// as the text they are, nothing fetched), the running focus of another
// device on its card, the new-mode menu with its two kinds, a mode's card
// dragged onto a scene tab (or let go over nothing), and the search typed
// into its field narrowing the modes.
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <algorithm>
#include <QFontInfo>
#include <QImage>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "app_globals.h"
#include "journey_app.h"
#include "journey_look.h"
#include "wait_for.h"
#include <QScopeGuard>
#include "page/home/pages/scene_page_state.h"
#include "page/me/account_manager.h"
#include "page/scene/scene_page/search_card_state.h"
#include "utils/refresh_gate.h"
#include "localization/better_localization.h"
#include "page/route/app_theme.h"
#include "page/schedule/store/box_data.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "utils/database_helper.h"
#include "utils/observable_map.h"

namespace {
using Json = nlohmann::ordered_json;

// Qt's Text.PlainText.
constexpr int kPlainText = 0;

// A focus mode item as another device stores it.
QString focusModeJson(const QString &name) {
    const Json mode{{"id", 9},
                    {"position", -1},
                    {"name", name.toStdString()},
                    {"sceneId", ""},
                    {"actionName", "正计时"},
                    {"style", Json{{"color", "#4CAF50"}, {"icon", ""}}.dump()},
                    {"data", "{}"},
                    {"info", ""},
                    {"createTime", -1}};
    BoxData item(QStringLiteral("remote-mode-1"), QStringLiteral("focusMode"), 1000, QString::fromStdString(mode.dump()));
    return QString::fromStdString(item.toJson().dump());
}

// A stored focus mode in the given scenes, and a scene.
BoxData storedMode(const QString &uuid, const QString &name, int position, const Json &scenes) {
    const Json data{{"name", name.toStdString()}, {"actionName", "番茄计时"}, {"style", "{}"}, {"data", "{}"}};
    return BoxData(uuid, QStringLiteral("focusMode"), 1000, QString::fromStdString(data.dump()),
                   QString::fromStdString(Json{{"position", position}, {"scene", scenes}}.dump()));
}
BoxData storedScene(const QString &uuid, const QString &name, int position) {
    return BoxData(uuid, QStringLiteral("scene"), 1000,
                   QString::fromStdString(Json{{"name", name.toStdString()}, {"type", "local"}}.dump()),
                   QString::fromStdString(Json{{"position", position}, {"color", "#4CAF50"}}.dump()));
}
// The scenes a stored focus mode is in.
Json scenesOf(const QString &uuid) {
    const std::optional<BoxData> item = BoxDataTool::get(uuid);
    if (!item)
        return Json();
    const Json metadata = Json::parse(item->metadata.toStdString(), nullptr, false);
    return metadata.contains("scene") ? metadata["scene"] : Json::array();
}
} // namespace

class TestJourneyFocusHome : public QObject {
    Q_OBJECT

    // Scrolls the scene page until `item` lies inside the window.
    static void reveal(JourneyApp &app, QQuickItem *item, QPoint at = QPoint(410, 400)) {
        for (int i = 0; i < 40 && item; ++i) {
            const QPoint p = app.pointOf(item);
            if (p.y() > 170 && p.y() < app.window()->height() - 40)
                break;
            app.wheel(at, p.y() >= app.window()->height() - 40 ? -2 : 2);
            JourneyApp::wait(120);
        }
        // Until the page has stopped moving, as a person waits before a tap.
        if (item)
            app.waitStill(item);
    }
    static QQuickItem *textItem(JourneyApp &app, const QString &text) { return app.findText(text); }
    // The visible item under `root` showing `text`.
    static QQuickItem *textUnder(QQuickItem *root, const QString &text) {
        for (QQuickItem *child : root->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->property("text").toString() == text)
                return child;
            if (QQuickItem *found = textUnder(child, text))
                return found;
        }
        return nullptr;
    }
    // The focus home, as a person opens it from the navigation pane when
    // the app came up on another page.
    static bool showScenePage(JourneyApp &app) {
        if (app.find(QStringLiteral("scenePage"), 0))
            return true;
        QQuickItem *pane = app.find(QStringLiteral("paneItem_scene"));
        if (!pane)
            return false;
        app.click(pane);
        return app.find(QStringLiteral("scenePage"));
    }
    // The visible texts inside `item`.
    static QStringList textsIn(QQuickItem *item) {
        QStringList texts;
        if (!item->isVisible())
            return texts;
        const QVariant text = item->property("text");
        if (text.isValid() && !text.toString().isEmpty())
            texts << text.toString();
        for (QQuickItem *child : item->childItems())
            texts << textsIn(child);
        return texts;
    }

private Q_SLOTS:
    // The focus home at start, signed out: what it shows is built, the
    // panels and cards it does not show are not (neither are their files
    // loaded), and each comes, working on the page's model, when opened.
    void homeBuildsHiddenPanelsWhenOpened() {
        JourneyApp app;
        QVERIFY(app.start());
        QVERIFY(showScenePage(app));
        QVERIFY(app.waitForPagesBuilt());
        QQuickItem *market = app.find(QStringLiteral("marketRow"));
        QVERIFY(market);
        QVERIFY(app.find(QStringLiteral("greeting")));
        // The market's row shows its tag; a row without one makes none.
        QQuickItem *tag = JourneyLook::named(market, QStringLiteral("betaTag"));
        QVERIFY(tag);
        QVERIFY(tag->width() > 20 && tag->height() > 10);
        QVERIFY(textUnder(tag, QStringLiteral("Beta")));
        if (QQuickItem *mine = app.find(QStringLiteral("myThemesRow"), 0))
            QVERIFY(!JourneyLook::named(mine, QStringLiteral("betaTag"), false));
        JourneyApp::wait(800); // the page fades in
        app.shot(QStringLiteral("journey_focus_home_at_start"));
        const auto built = [&app](const char *name) {
            return JourneyLook::named(app.root(), QString::fromLatin1(name), false) != nullptr;
        };
        for (const char *name : {"quickFocusPanel", "sceneMenuPanel", "checkInCard", "syncedFocusStatusCard"})
            QVERIFY2(!built(name), name);

        // The menu panel, from its chip: its rows show and lead on.
        app.click(app.find(QStringLiteral("menuChip")));
        QVERIFY(app.find(QStringLiteral("sceneMenuPanel")));
        QQuickItem *menuThemes = app.find(QStringLiteral("menuMyThemesRow"));
        QVERIFY(menuThemes);
        QVERIFY(!JourneyLook::named(menuThemes, QStringLiteral("betaTag"), false));
        QVERIFY(app.find(QStringLiteral("sceneEditRow")));
        JourneyApp::wait(400); // the panels' cross-fade
        // Closed again by its chip: the page's floating buttons come back.
        app.click(app.find(QStringLiteral("menuChip")));
        QTRY_VERIFY(app.find(QStringLiteral("marketRow"), 0));

        // The quick-focus panel, from its toggle: its kinds read the model.
        app.click(app.find(QStringLiteral("quickFocusToggle")));
        QQuickItem *kinds = app.find(QStringLiteral("quickFocusKind"));
        QVERIFY(kinds);
        QVERIFY(textUnder(kinds, i18n(QStringLiteral("正计时"))));
        JourneyApp::wait(400);
        QVERIFY(!app.find(QStringLiteral("sceneMenuPanel"), 0));
        // Back to the modes: both panels stay built, hidden.
        app.click(app.find(QStringLiteral("quickFocusToggle")));
        QTRY_VERIFY(app.find(QStringLiteral("marketRow"), 0));
        QVERIFY(built("quickFocusPanel") && built("sceneMenuPanel"));
    }

    // Every text the focus home shows at start (the navigation pane, the
    // header, the page with its system notices, the theme rows) is set in one
    // of the app's fonts: the body font, the serif "song" face where the
    // design names it, or the icon font. A text that names no family takes
    // the body font, not the system's default sans face.
    void homeTextsUseTheAppFonts_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh-CN") << QStringLiteral("zh-CN");
        QTest::newRow("en-US") << QStringLiteral("en-US");
    }
    void homeTextsUseTheAppFonts() {
        QFETCH(QString, locale);
        JourneyApp::Options options;
        options.locale = locale;
        JourneyApp app(options);
        QVERIFY(app.start());
        QVERIFY(showScenePage(app));
        QVERIFY(app.waitForPagesBuilt());
        Tests::setAppSystemNoticeList(
            {QVariantMap{{"icon", "59512"}, {"title", "Maintenance"}, {"content", "今晚 23:00 起同步服务暂停一小时。"},
                         {"time", "3月14日"}}});
        QTRY_VERIFY(app.find(QStringLiteral("systemNoticeCard"), 0));
        JourneyApp::wait(800); // the page fades in
        app.shot(QStringLiteral("journey_focus_home_fonts_") + locale);
        const QStringList appFamilies{QFontInfo(QFont(AppTheme::bodyFontFamily())).family(),
                                      QFontInfo(QFont(QStringLiteral("song"))).family(),
                                      QFontInfo(QFont(QStringLiteral("MaterialIcons"))).family()};
        QStringList others;
        int checked = 0;
        const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0.01)
                return;
            const QVariant text = item->property("text");
            const QVariant font = item->property("font");
            if (text.isValid() && !text.toString().isEmpty() && font.canConvert<QFont>()) {
                ++checked;
                const QString family = QFontInfo(font.value<QFont>()).family();
                if (!appFamilies.contains(family))
                    others << QStringLiteral("\"%1\" (%2): %3").arg(text.toString(), item->objectName(), family);
            }
            for (QQuickItem *child : item->childItems())
                visit(child);
        };
        visit(app.window()->contentItem());
        QVERIFY2(checked > 10, qPrintable(QString::number(checked)));
        QVERIFY2(others.isEmpty(), qPrintable(others.join(QStringLiteral("; "))));
        Tests::setAppSystemNoticeList({});
    }

    void roomNamesShowAsTextAndFetchNothing_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("darkMode");
        QTest::addColumn<QSize>("windowSize"); // empty: the app's own 820 x 600
        QTest::newRow("zh-CN light") << QStringLiteral("zh-CN") << QStringLiteral("light") << QSize();
        QTest::newRow("en-US dark, large") << QStringLiteral("en-US") << QStringLiteral("dark") << QSize(1400, 900);
    }
    void roomNamesShowAsTextAndFetchNothing() {
        QFETCH(QString, locale);
        QFETCH(QString, darkMode);
        QFETCH(QSize, windowSize);
        JourneyApp::Options options;
        options.signedIn = true;
        options.windowSize = windowSize;
        options.locale = locale;
        options.darkMode = darkMode;
        JourneyApp app(options);
        const QString base = app.server().baseUrl().toString();
        const QString roomName = QStringLiteral("<b>自习</b><img src=\"%1/leak/r.png\"><a href=\"%1/x\">a</a>").arg(base);
        const QString memberName = QStringLiteral("<i>开发者</i><img src=\"%1/leak/m.png\">").arg(base);
        app.api().account(2)->username = memberName;
        FakeApi::Room room;
        room.secretCode = QStringLiteral("HTML01");
        room.creatorId = 2;
        room.members = {2, 1};
        room.data = QString::fromStdString(Json{{"name", roomName.toStdString()}}.dump());
        app.api().addRoom(room);
        QVERIFY(app.start());
        // The account is read from the server after the start; a join before
        // that would ask for a sign-in.
        QTRY_VERIFY_WITH_TIMEOUT(Tests::appAccounts()->user(), 10'000);

        // Join by the code, as typed into the join sheet.
        QQuickItem *join = app.find(QStringLiteral("focusTogether_join"), 10'000);
        QVERIFY2(join, qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        reveal(app, join);
        app.click(join);
        QQuickItem *field = app.find(QStringLiteral("joinCode"));
        QVERIFY(field);
        // Typed once the field shows its cursor: keys sent while the sheet
        // still comes in reach no field.
        QTRY_VERIFY(app.window()->activeFocusItem()
                    && (app.window()->activeFocusItem() == field
                        || field->isAncestorOf(app.window()->activeFocusItem())));
        app.type(QStringLiteral("html01"));
        app.key(Qt::Key_Return);

        // The room's name and the member's name read exactly as sent.
        QQuickItem *name = textItem(app, roomName);
        QVERIFY2(name, qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        QCOMPARE(name->property("textFormat").toInt(), kPlainText);
        QQuickItem *member = textItem(app, memberName);
        QVERIFY2(member, qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        QCOMPARE(member->property("textFormat").toInt(), kPlainText);
        QVERIFY(app.findText(QStringLiteral("Tarvo 用户")));

        // Nothing the names point at is asked for, now or after a poll.
        JourneyApp::wait(1000);
        app.advance(10'000);
        JourneyApp::wait(500);
        QVERIFY(app.server().requestsTo(QStringLiteral("/cloud_table/focus_together/get")).size() >= 2);
        for (const FakeServer::Request &request : app.server().log())
            QVERIFY2(!request.path.startsWith(QLatin1String("/leak")) && request.path != QLatin1String("/x"),
                     qPrintable(request.path));
        app.shot(QStringLiteral("journey_focus_home_room_") + locale + QLatin1Char('_') + darkMode);
    }

    void syncedFocusStatusCard_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");
        QTest::newRow("zh-CN") << QStringLiteral("zh-CN") << QStringLiteral("设备专注状态同步");
        QTest::newRow("en-US") << QStringLiteral("en-US") << QStringLiteral("设备专注状态同步");
    }
    void syncedFocusStatusCard() {
        QFETCH(QString, locale);
        QFETCH(QString, title);
        JourneyApp::Options options;
        options.locale = locale;
        JourneyApp app(options);
        QVERIFY(app.start());
        QVERIFY(showScenePage(app));
        ObservableMap *status = YjsSyncManager::instance()->statusValues();
        const QString key = QString::fromLatin1(YjsSyncManager::kFocusStatusKey);
        QVERIFY(!app.findText(title, 300));

        // Another device's running focus arrives: its card shows on the page.
        status->set(key, DatabaseHelper::gzipEncode(focusModeJson(QStringLiteral("<b>远程</b>阅读"))));
        QVERIFY2(app.waitForText(title), qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        // The card's title is shown as written in every language; in English
        // no other text of it is Chinese but the mode's own name.
        if (locale == QLatin1String("en-US")) {
            static const QRegularExpression han(QStringLiteral("\\p{Han}"));
            QQuickItem *card = app.find(QStringLiteral("syncedFocusStatusCard"));
            QVERIFY(card);
            QStringList chinese = textsIn(card).filter(han);
            chinese.removeAll(QStringLiteral("<b>远程</b>阅读"));
            chinese.removeAll(title);
            QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1String(" | "))));
        }
        QQuickItem *modeName = app.findText(QStringLiteral("<b>远程</b>阅读"));
        QVERIFY(modeName);
        QCOMPARE(modeName->property("textFormat").toInt(), kPlainText);
        QVERIFY(app.find(QStringLiteral("syncedFocusStatusCard")));
        // The card arrived after the page was shown: the page stays at its
        // top and the card lies under the header band, not behind it.
        QQuickItem *header = app.find(QStringLiteral("sceneHeader"));
        QVERIFY(header);
        const qreal headerBottom = header->mapToScene(QPointF(0, header->height())).y();
        QTRY_VERIFY(app.findText(title)->mapToScene(QPointF(0, 0)).y() >= headerBottom);
        app.shot(QStringLiteral("journey_focus_home_synced_status_") + locale);

        // An entry that is not gzip text of an item shows no card.
        status->set(key, QStringLiteral("not gzip text"));
        QVERIFY(app.waitForTextGone(title));
        status->set(key, DatabaseHelper::gzipEncode(focusModeJson(QStringLiteral("阅读"))));
        QVERIFY(app.waitForText(title));
        status->remove(key);
        QVERIFY(app.waitForTextGone(title));
        QVERIFY(app.toasts().isEmpty());
    }

    // The greeting is in the language of each start, also when an earlier
    // app of this process spoke another one, and follows a change of
    // language while the app runs. The fake clock stands at 10:30.
    void greetingFollowsTheLanguage() {
        // The greeting is set on the app's clock once the home page is up.
        const auto greeting = [](JourneyApp &app) {
            app.advance(100, 100);
            QQuickItem *item = app.find(QStringLiteral("greeting"), 0);
            return item ? item->property("text").toString() : QString();
        };
        {
            JourneyApp::Options options;
            options.locale = QStringLiteral("en-US");
            JourneyApp app(options);
            QVERIFY(app.start());
            QVERIFY(showScenePage(app));
            QTRY_COMPARE(greeting(app), QStringLiteral("Good morning~"));
        }
        JourneyApp::Options options;
        options.locale = QStringLiteral("zh-CN");
        JourneyApp app(options);
        QVERIFY(app.start());
        QVERIFY(showScenePage(app));
        QTRY_COMPARE(greeting(app), QStringLiteral("上午好～"));
        app.setSetting(QStringLiteral("locale"), QStringLiteral("en-US"));
        QTRY_COMPARE(greeting(app), QStringLiteral("Good morning~"));
        app.setSetting(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        QTRY_COMPARE(greeting(app), QStringLiteral("上午好～"));
    }

    // A mode's card dragged onto a scene tab joins that scene (kept in the
    // ones it was in) and opens no menu, at a person's pace and when the
    // window takes the whole drag at once (as after a stall); let go over
    // nothing, it changes nothing and opens the mode's menu at the card.
    void dragModeOntoASceneTab_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("tab"); // empty: let go under the grid
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<QString>("darkMode");
        QTest::addColumn<QStringList>("scenes");
        QTest::newRow("onto a tab, at a person's pace") << QStringLiteral("阅读") << QStringLiteral("工作") << false
                                                       << QStringLiteral("light") << QStringList{QStringLiteral("scene-work")};
        QTest::newRow("onto a tab, all events at once")
            << QStringLiteral("写作") << QStringLiteral("工作") << true << QStringLiteral("dark")
            << QStringList{QStringLiteral("scene-study"), QStringLiteral("scene-work")};
        QTest::newRow("over nothing") << QStringLiteral("阅读") << QString() << false << QStringLiteral("light")
                                      << QStringList();
    }
    void dragModeOntoASceneTab() {
        QFETCH(QString, mode);
        QFETCH(QString, tab);
        QFETCH(bool, atOnce);
        QFETCH(QString, darkMode);
        QFETCH(QStringList, scenes);
        JourneyApp::Options options;
        options.darkMode = darkMode;
        options.seedStore = [] {
            QList<BoxData> items{storedScene(QStringLiteral("scene-study"), QStringLiteral("学习"), 0),
                                 storedScene(QStringLiteral("scene-work"), QStringLiteral("工作"), 1),
                                 storedMode(QStringLiteral("mode-read"), QStringLiteral("阅读"), 0, Json::array()),
                                 storedMode(QStringLiteral("mode-write"), QStringLiteral("写作"), 1, Json::array({"scene-study"}))};
            BoxDataTool::setManyNow(items, false);
        };
        JourneyApp app(options);
        QVERIFY(app.start());
        QVERIFY(showScenePage(app));
        const QString uuid = mode == QStringLiteral("阅读") ? QStringLiteral("mode-read") : QStringLiteral("mode-write");
        const Json before = scenesOf(uuid);
        // The mode's card on the page in sight (the pager keeps its
        // neighbours built beside it).
        QQuickItem *card = nullptr;
        QTRY_VERIFY(app.find(QStringLiteral("focusModeCell")));
        for (QQuickItem *cell : app.findAll(QStringLiteral("focusModeCell")))
            if (textsIn(cell).contains(mode) && app.window()->contentItem()->contains(app.pointOf(cell)))
                card = cell;
        QVERIFY2(card, qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        app.waitStill(card);
        QQuickItem *target = nullptr;
        QPoint to;
        if (tab.isEmpty()) {
            // The empty page under the cards, still inside the window.
            to = app.pointOf(card) + QPoint(0, 220);
        } else {
            target = app.findText(tab);
            while (target && target->objectName() != QLatin1String("sceneTab"))
                target = target->parentItem();
            QVERIFY(target);
            to = app.pointOf(target);
        }
        const QPoint from = app.pointOf(card);

        app.hover(from);
        QTest::mousePress(app.window(), Qt::LeftButton, Qt::NoModifier, from, atOnce ? 0 : 20);
        const int steps = 30;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(app.window(), from + (to - from) * i / steps, atOnce ? 0 : 16);
        if (!atOnce) {
            // The card has left its place while it is carried, and a tab
            // under it outlines itself in the scene's colour.
            QTRY_VERIFY(card->findChild<QQuickItem *>(QStringLiteral("cardFrame"))->opacity() < 0.5);
            if (target)
                QTRY_VERIFY(target->property("isDragOver").toBool());
            app.shot(QStringLiteral("journey_focus_home_mode_drag_") + darkMode);
        }
        QTest::mouseRelease(app.window(), Qt::LeftButton, Qt::NoModifier, to, atOnce ? 0 : 20);
        QTest::qWait(30);

        if (tab.isEmpty()) {
            // Nothing took it: its menu opens at the card, nothing is stored.
            QVERIFY(app.find(QStringLiteral("popupMenu")));
            JourneyApp::wait(300);
            QVERIFY2(scenesOf(uuid) == before, scenesOf(uuid).dump().c_str());
            QVERIFY(!app.toasts().contains(i18n(QStringLiteral("已添加到场景"))));
            app.shot(QStringLiteral("journey_focus_home_mode_drag_nowhere_") + darkMode);
            return;
        }
        const auto stored = [&] {
            QStringList list;
            for (const Json &scene : scenesOf(uuid))
                list << QString::fromStdString(scene.get<std::string>());
            return list;
        };
        QTRY_COMPARE(stored(), scenes);
        QVERIFY(app.waitForToast(i18n(QStringLiteral("已添加到场景"))));
        QVERIFY(!target->property("isDragOver").toBool());
        // The drop was taken: no menu opens.
        JourneyApp::wait(300);
        QVERIFY2(!app.find(QStringLiteral("popupMenu"), 0), "the drop also opened the mode's menu");
        // The card is back in its place, shown.
        QTRY_VERIFY(card->findChild<QQuickItem *>(QStringLiteral("cardFrame"))->opacity() > 0.9);
    }

    // Renaming a mode in its editor asks whether its records follow: an
    // alert with no title shows its question at its top, no empty band
    // above it, and a toast meanwhile lies clear of the alert.
    void renameModeAsksWithoutTitleBand_data() {
        QTest::addColumn<QString>("darkMode");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void renameModeAsksWithoutTitleBand() {
        QFETCH(QString, darkMode);
        JourneyApp::Options options;
        options.darkMode = darkMode;
        options.seedStore = [] {
            QList<BoxData> items{storedMode(QStringLiteral("mode-read"), QStringLiteral("阅读"), 0, Json::array())};
            BoxDataTool::setManyNow(items, false);
        };
        JourneyApp app(options);
        QVERIFY(app.start());
        QVERIFY(showScenePage(app));
        QQuickItem *card = nullptr;
        QTRY_VERIFY(app.find(QStringLiteral("focusModeCell")));
        for (QQuickItem *cell : app.findAll(QStringLiteral("focusModeCell")))
            if (textsIn(cell).contains(QStringLiteral("阅读")) && app.window()->contentItem()->contains(app.pointOf(cell)))
                card = cell;
        QVERIFY2(card, qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        app.waitStill(card);
        app.click(card, Qt::RightButton); // the mode's menu
        QQuickItem *edit = app.findText(i18n(QStringLiteral("编辑")));
        QVERIFY2(edit, qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        app.click(edit);
        QQuickItem *name = app.find(QStringLiteral("nameField"));
        QVERIFY(name);
        QQuickItem *editor = app.find(QStringLiteral("bottomDialog"));
        QVERIFY(editor);
        QTRY_VERIFY(editor->property("entered").toBool());
        app.click(name);
        app.key(Qt::Key_A, Qt::ControlModifier);
        app.type(QStringLiteral("晨读"));
        QTRY_COMPARE(name->property("text").toString(), QStringLiteral("晨读"));
        app.click(JourneyLook::named(editor, QStringLiteral("right2")));

        QQuickItem *alert = app.find(QStringLiteral("alertBox"));
        QVERIFY(alert);
        JourneyApp::wait(400); // scaled in
        QQuickItem *question = JourneyLook::named(alert, QStringLiteral("alertContent"));
        QVERIFY(question);
        QCOMPARE(question->property("text").toString(), i18n(QStringLiteral("是否将该专注模式过往记录的名称与颜色同步更改？")));
        QVERIFY(!JourneyLook::named(alert, QStringLiteral("alertTitle")));
        // The question starts where a title would: 24 below the top.
        const qreal gap = (JourneyLook::sceneRect(question).top() - JourneyLook::sceneRect(alert).top()) / alert->scale();
        QVERIFY2(gap <= 26, qPrintable(QString::number(gap)));
        // A toast meanwhile lies clear of the alert's question.
        DToast::toast(QStringLiteral("Tarvo 1234"));
        QQuickItem *toastCard = app.find(QStringLiteral("toastCard"));
        QVERIFY(toastCard);
        QTRY_COMPARE(toastCard->opacity(), 1.0);
        QVERIFY(!JourneyLook::sceneRect(toastCard).intersects(JourneyLook::sceneRect(question)));
        app.shot(QStringLiteral("journey_focus_home_rename_alert_") + darkMode);
        JourneyLook::clearToasts(app);
        app.click(app.findText(i18n(QStringLiteral("否"))));
        QTRY_VERIFY(!app.find(QStringLiteral("alertBox"), 0));
        // (Saved on the store's worker: it may land just after the alert goes.)
        const auto storedName = [] {
            return QString::fromStdString(
                Json::parse(BoxDataTool::get(QStringLiteral("mode-read"))->data.toStdString())["name"].get<std::string>());
        };
        QTRY_COMPARE(storedName(), QStringLiteral("晨读"));
    }

    // The menu panel scrolled so that the market card lies under the header
    // band: the band covers it, its strip above the greeting keeps the
    // colour it has over the empty page, in both languages and modes.
    void headerBandCoversTheMenuPanel_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("darkMode");
        QTest::newRow("zh-CN light") << QStringLiteral("zh-CN") << QStringLiteral("light");
        QTest::newRow("zh-CN dark") << QStringLiteral("zh-CN") << QStringLiteral("dark");
        QTest::newRow("en-US light") << QStringLiteral("en-US") << QStringLiteral("light");
        QTest::newRow("en-US dark") << QStringLiteral("en-US") << QStringLiteral("dark");
    }
    void headerBandCoversTheMenuPanel() {
        QFETCH(QString, locale);
        QFETCH(QString, darkMode);
        JourneyApp::Options options;
        options.locale = locale;
        options.darkMode = darkMode;
        // A window shorter than the panel, so that it scrolls.
        options.maximised = false;
        JourneyApp app(options);
        QVERIFY(app.start());
        QVERIFY(showScenePage(app));
        app.click(app.find(QStringLiteral("menuChip")));
        QQuickItem *panel = app.find(QStringLiteral("sceneMenuPanel"));
        QQuickItem *card = app.find(QStringLiteral("vorrinMarketCard"));
        QQuickItem *header = app.find(QStringLiteral("sceneHeader"));
        QQuickItem *greeting = app.find(QStringLiteral("greeting"));
        QVERIFY(panel && card && header && greeting);
        JourneyApp::wait(600); // the panel fades in
        app.waitStill(card);
        // The band's blur is built after the page's first frame.
        QQuickItem *blur = JourneyLook::named(header, QStringLiteral("headerBlur"), false);
        QVERIFY(blur);
        if (AppTheme::instance()->property("effects").toBool())
            QTRY_COMPARE(blur->property("status").toInt(), 1); // Loader.Ready
        JourneyApp::wait(100);
        const QRectF band = JourneyLook::sceneRect(header);
        // The band across the card: its greeting and tabs stay where they
        // are, so only what lies under the band can change its pixels.
        const QRectF cardRect = JourneyLook::sceneRect(card);
        const QRect strip = QRectF(QPointF(cardRect.left() + 8, band.top() + 4), QPointF(cardRect.right() - 8, band.bottom() - 2))
                                .toRect();
        QVERIFY(!cardRect.intersects(band));
        // The pointer off the gear chip (its tooltip goes).
        const QPoint inPanel = app.pointOf(card);
        app.hover(inPanel);
        JourneyApp::wait(800);
        const QImage before = app.window()->grabWindow();
        // Scrolled to the panel's end: the card's banner lies under the band.
        for (int i = 0; i < 10; ++i) {
            app.wheel(inPanel, -2);
            JourneyApp::wait(120);
        }
        app.waitStill(card);
        QVERIFY2(JourneyLook::sceneRect(card).top() <= band.bottom() - 40,
                 qPrintable(QStringLiteral("card at %1, band ends at %2").arg(JourneyLook::sceneRect(card).top()).arg(band.bottom())));
        JourneyApp::wait(300);
        const QImage after = app.window()->grabWindow();
        app.shot(QStringLiteral("journey_focus_home_menu_under_band_") + locale + QLatin1Char('_') + darkMode);
        const qreal dpr = app.window()->devicePixelRatio();
        int worst = 0;
        QPoint at;
        for (int y = strip.top(); y <= strip.bottom(); y += 2)
            for (int x = strip.left(); x <= strip.right(); x += 4) {
                const QColor a = before.pixelColor(int(x * dpr), int(y * dpr));
                const QColor b = after.pixelColor(int(x * dpr), int(y * dpr));
                const int diff = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                           std::abs(a.blue() - b.blue())});
                if (diff > worst) {
                    worst = diff;
                    at = QPoint(x, y);
                }
            }
        QVERIFY2(worst <= 12, qPrintable(QStringLiteral("the band changed by %1 at (%2, %3)").arg(worst).arg(at.x()).arg(at.y())));
        // With effects, what the band lets through is the card blurred: its
        // colours against the page's (not one flat colour), with no sharp
        // step left of its edges and its text.
        if (blur->property("status").toInt() == 1) {
            QQuickItem *passes = JourneyLook::named(header, QStringLiteral("sceneHeaderBlurPasses"), false);
            QVERIFY(passes);
            const QImage blurred = JourneyLook::grabbed(passes);
            QVERIFY(!blurred.isNull());
            const QRectF cardInBand = passes->mapRectFromScene(JourneyLook::sceneRect(card)).intersected(
                QRectF(0, 0, passes->width(), passes->height()));
            QVERIFY(!cardInBand.isEmpty());
            int lowest = 255 * 3, highest = 0, steepest = 0;
            for (int y = 0; y < blurred.height(); y += 2)
                for (int x = 1; x < blurred.width(); ++x) {
                    const QColor c = blurred.pixelColor(x, y);
                    const QColor left = blurred.pixelColor(x - 1, y);
                    const int sum = c.red() + c.green() + c.blue();
                    lowest = std::min(lowest, sum);
                    highest = std::max(highest, sum);
                    steepest = std::max({steepest, std::abs(c.red() - left.red()), std::abs(c.green() - left.green()),
                                         std::abs(c.blue() - left.blue())});
                }
            QVERIFY2(highest - lowest >= 12, qPrintable(QStringLiteral("blur spread %1").arg(highest - lowest)));
            QVERIFY2(steepest <= 24, qPrintable(QStringLiteral("blur step %1").arg(steepest)));
        }
    }

    // The search, typed into its field with keys: after the field's pause
    // the page of all modes shows the modes whose text holds what was typed
    // (found among the modes already read, the store not read again);
    // closed, every mode is back. The modes stored without a position were
    // numbered at start, by start time (after the default modes the first
    // start adds).
    void searchTypedNarrowsTheModes_data() {
        QTest::addColumn<QString>("darkMode");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void searchTypedNarrowsTheModes() {
        QFETCH(QString, darkMode);
        JourneyApp::Options options;
        options.darkMode = darkMode;
        options.seedStore = [] {
            QList<BoxData> modes;
            const QStringList names = {QStringLiteral("晨读 Reading"), QStringLiteral("晨跑 Running"),
                                       QStringLiteral("夜读 Night reading"), QStringLiteral("午休 Nap")};
            for (int i = 0; i < names.size(); ++i) {
                const Json data{{"name", names[i].toStdString()}, {"actionName", "番茄计时"}, {"style", "{}"}, {"data", "{}"}};
                // Start times in the reverse of the store's order.
                modes << BoxData(QStringLiteral("mode-%1").arg(i), QStringLiteral("focusMode"), 1000,
                                 QString::fromStdString(data.dump()),
                                 QString::fromStdString(Json{{"startTime", 100 - i}}.dump()));
            }
            BoxDataTool::setManyNow(modes, false);
        };
        JourneyApp app(options);
        QVERIFY(app.start());
        QVERIFY(showScenePage(app));
        QVERIFY(app.waitForPagesBuilt());
        auto *scenePage = qobject_cast<ScenePageState *>(HomePageState::of(QStringLiteral("scene")));
        QVERIFY(scenePage);
        ScenePageModel *model = scenePage->model();
        // Numbered by start time, stored.
        const auto position = [](int i) {
            const std::optional<BoxData> item = BoxDataTool::get(QStringLiteral("mode-%1").arg(i));
            const Json metadata = item ? Json::parse(item->metadata.toStdString(), nullptr, false) : Json();
            return metadata.is_object() && metadata.contains("position") && metadata["position"].is_number_integer()
                       ? metadata["position"].get<int>()
                       : -1;
        };
        QTRY_VERIFY(position(0) >= 0);
        QVERIFY2(position(3) >= 0 && position(3) < position(2) && position(2) < position(1) && position(1) < position(0),
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(position(0)).arg(position(1)).arg(position(2)).arg(position(3))));
        const QStringList all = {QStringLiteral("午休 Nap"), QStringLiteral("夜读 Night reading"),
                                 QStringLiteral("晨跑 Running"), QStringLiteral("晨读 Reading")};
        const auto shown = [&app, &all] {
            QStringList names;
            for (const QString &name : all)
                if (app.findText(name, 0))
                    names << name;
            return names;
        };
        QTRY_COMPARE(shown(), all);
        // The refresh after the numbering's write has landed.
        QTRY_VERIFY(!model->isAssigningPositions());
        app.advance(1000, 100);
        QTRY_VERIFY(!model->storeGate()->isPending());
        JourneyApp::wait(300);

        app.click(app.find(QStringLiteral("searchTab")));
        // The jump to the page of all modes, and the card's opening.
        app.advance(ScenePageModel::kJumpDelayMs + 400, 20);
        // The field of the page of all modes (each page has its card).
        QQuickItem *allModes = app.find(QStringLiteral("scenePageList_0"));
        QVERIFY(allModes);
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = JourneyLook::named(allModes, QStringLiteral("searchField"), false)));
        // The card opens above the rows under the page's header; scrolled
        // up to it, as a person does.
        app.wheel(QPoint(410, 400), 3);
        app.advance(600, 20);
        app.waitStill(field);
        QVERIFY2(app.pointOf(field).y() > app.pointOf(app.find(QStringLiteral("sceneTabRow"))).y() + 24,
                 qPrintable(QStringLiteral("field at %1").arg(app.pointOf(field).y())));
        app.click(field);
        QTRY_VERIFY2(field->property("focused").toBool(), qPrintable(QDebug::toString(app.window()->activeFocusItem())));
        const int reads = model->refreshCount();
        app.type(QStringLiteral("read"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("read"));
        app.advance(SearchCardState::kDebounceMs, 100);
        QTRY_COMPARE(model->searchText(), QStringLiteral("read"));
        QTRY_COMPARE(shown(), QStringList{QStringLiteral("夜读 Night reading")});
        QCOMPARE(model->refreshCount(), reads);
        JourneyApp::wait(400);
        app.shot(QStringLiteral("journey_focus_home_search_") + darkMode);
        // The field keeps the keyboard when the results come.
        QVERIFY2(field->property("focused").toBool(), qPrintable(QDebug::toString(app.window()->activeFocusItem())));

        // A text no mode holds: the page says so.
        app.key(Qt::Key_A, Qt::ControlModifier);
        app.type(QStringLiteral("zzz"));
        app.advance(SearchCardState::kDebounceMs, 100);
        QQuickItem *empty = nullptr;
        QTRY_VERIFY2((empty = JourneyLook::named(allModes, QStringLiteral("emptyText"))),
                     qPrintable(field->property("text").toString() + QLatin1Char('|') + model->searchText()));
        QCOMPARE(empty->property("text").toString(), i18n(QStringLiteral("未搜索到相关结果")));
        QTRY_COMPARE(shown(), QStringList());
        app.shot(QStringLiteral("journey_focus_home_search_none_") + darkMode);

        // Closed by its tab: every mode is back, the field emptied.
        app.click(app.find(QStringLiteral("searchTab")));
        QTRY_COMPARE(shown(), all);
        QCOMPARE(model->searchText(), QString());
        QCOMPARE(field->property("text").toString(), QString());
        QCOMPARE(model->refreshCount(), reads);
    }

    // The search card opens where a person can use it: whole, under the
    // header band, at the window's own 820 x 600 and maximised, on a page at
    // its top and on one scrolled down the modes (the page goes back to its
    // top). A click on the field, with no scroll first, puts the keyboard
    // there, and what is typed narrows the modes.
    void searchCardOpensClearOfTheHeader_data() {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("820x600") << false << false;
        QTest::newRow("820x600, scrolled down") << false << true;
        QTest::newRow("maximised") << true << false;
        QTest::newRow("maximised, scrolled down") << true << true;
    }
    void searchCardOpensClearOfTheHeader() {
        QFETCH(bool, maximised);
        QFETCH(bool, scrolled);
        JourneyApp::Options options;
        options.maximised = maximised;
        options.seedStore = [] {
            QList<BoxData> items;
            // Enough modes to scroll the page of all modes when maximised.
            for (int i = 0; i < 120; ++i)
                items << storedMode(QStringLiteral("card-mode-%1").arg(i), QStringLiteral("模式 %1").arg(i), i, Json::array());
            BoxData countdown(QStringLiteral("card-countdown"), QStringLiteral("countdown"), 1000,
                              QStringLiteral(R"({"name":"考试","icon":"🎂"})"), QStringLiteral("{}"));
            countdown.endTime = journeyLocalMs(2025, 3, 20, 9, 0);
            items << countdown;
            BoxDataTool::setManyNow(items, false);
        };
        JourneyApp app(options);
        QVERIFY(app.start());
        // The app's store lives as long as this program's home: the items
        // go again, so that the cases after this one do not see them.
        const auto removeItems = qScopeGuard([] {
            QList<BoxData> items = BoxDataTool::getMany(BoxData_::uuid.contains(QStringLiteral("card-")));
            Tests::waitFor(BoxDataTool::delMany(items));
        });
        QVERIFY(showScenePage(app));
        QVERIFY(app.waitForPagesBuilt());
        auto *scenePage = qobject_cast<ScenePageState *>(HomePageState::of(QStringLiteral("scene")));
        QVERIFY(scenePage);
        ScenePageModel *model = scenePage->model();
        QQuickItem *allModes = nullptr;
        QTRY_VERIFY((allModes = app.find(QStringLiteral("scenePageList_0"))));
        QTRY_VERIFY(app.findText(QStringLiteral("模式 0"), 0));
        QTRY_VERIFY(JourneyLook::named(allModes, QStringLiteral("countdownStrip")));
        app.advance(1000, 100);
        JourneyApp::wait(300);
        const QPoint inPage(app.window()->width() / 2, app.window()->height() - 150);
        if (scrolled) {
            const qreal top = allModes->property("contentY").toReal();
            app.wheel(inPage, -8);
            app.advance(600, 20);
            app.waitStill(app.find(QStringLiteral("searchTab")));
            JourneyApp::wait(600);
            QVERIFY2(allModes->property("contentY").toReal() > top + 300,
                     qPrintable(QStringLiteral("scrolled from %1 to %2").arg(top).arg(allModes->property("contentY").toReal())));
        }

        app.click(app.find(QStringLiteral("searchTab")));
        // The jump to the page of all modes, and the card's opening.
        app.advance(ScenePageModel::kJumpDelayMs + 400, 20);
        QQuickItem *card = nullptr;
        QQuickItem *field = nullptr;
        QTRY_VERIFY((card = JourneyLook::named(allModes, QStringLiteral("searchCard"))));
        QTRY_VERIFY((field = JourneyLook::named(allModes, QStringLiteral("searchField"))));
        QTRY_COMPARE(card->height(), 48.0 + 16.0);
        app.waitStill(field);
        QQuickItem *header = app.find(QStringLiteral("sceneHeader"));
        QVERIFY(header);
        const QRectF band = header->mapRectToScene(QRectF(0, 0, header->width(), header->height()));
        const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), 48));
        const QRectF page = allModes->mapRectToScene(QRectF(0, 0, allModes->width(), allModes->height()));
        QVERIFY2(cardRect.top() >= band.bottom() && cardRect.bottom() <= page.bottom(),
                 qPrintable(QStringLiteral("the card at %1-%2, the band ends at %3, the page at %4")
                                .arg(cardRect.top())
                                .arg(cardRect.bottom())
                                .arg(band.bottom())
                                .arg(page.bottom())));
        // The page at its top: the countdowns above the card show whole
        // under the band too.
        QQuickItem *strip = JourneyLook::named(allModes, QStringLiteral("countdownStrip"));
        QVERIFY(strip);
        const QRectF stripRect = strip->mapRectToScene(QRectF(0, 0, strip->width(), strip->height()));
        QVERIFY2(stripRect.top() >= band.bottom() + 8 && stripRect.bottom() < cardRect.top(),
                 qPrintable(QStringLiteral("the countdowns at %1-%2, the band ends at %3")
                                .arg(stripRect.top())
                                .arg(stripRect.bottom())
                                .arg(band.bottom())));
        app.shot(QStringLiteral("journey_focus_home_search_card_") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char(',')));

        // A click on the field, as it shows.
        app.click(field);
        QTRY_VERIFY2(field->property("focused").toBool(), qPrintable(QDebug::toString(app.window()->activeFocusItem())));
        const int reads = model->refreshCount();
        app.type(QStringLiteral("模式 17"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("模式 17"));
        app.advance(SearchCardState::kDebounceMs, 100);
        QTRY_COMPARE(model->searchText(), QStringLiteral("模式 17"));
        QTRY_COMPARE(model->groupModel(0)->count(), 1);
        QCOMPARE(model->groupModel(0)->items().first().uuid, QStringLiteral("card-mode-17"));
        QTRY_VERIFY(!app.findText(QStringLiteral("模式 0"), 0));
        QCOMPARE(model->refreshCount(), reads);
        QVERIFY2(field->property("focused").toBool(), qPrintable(QDebug::toString(app.window()->activeFocusItem())));
    }

    void newModeMenu_data() {
        QTest::addColumn<QString>("darkMode");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void newModeMenu() {
        QFETCH(QString, darkMode);
        JourneyApp::Options options;
        options.darkMode = darkMode;
        JourneyApp app(options);
        QVERIFY(app.start());
        // The top of the page, the header band included, is tinted with the
        // accent colour (a light blue), fading out further down.
        QTRY_VERIFY_WITH_TIMEOUT(app.window()->grabWindow().pixelColor(400, 50).blue()
                                     > app.window()->grabWindow().pixelColor(400, 50).red() + 20, 3000);
        const QImage page = app.window()->grabWindow();
        QCOMPARE(page.pixelColor(70, page.height() - 5), AppTheme::instance()->scaffoldBackground());
        QQuickItem *main = app.find(QStringLiteral("mainActionButton"));
        QVERIFY(main);
        app.click(main);
        QQuickItem *pomodoro = app.findText(i18n(QStringLiteral("番茄计时")));
        QQuickItem *countUp = app.findText(i18n(QStringLiteral("正计时")));
        QVERIFY(pomodoro && countUp);
        // The kinds' icons: the timer red, the time-lapse blue.
        const QList<QQuickItem *> icons = app.findAll(QStringLiteral("menuItemIcon"));
        QCOMPARE(icons.size(), 2);
        QStringList colours;
        for (QQuickItem *icon : icons)
            colours << icon->property("color").value<QColor>().name(QColor::HexRgb).toUpper();
        colours.sort();
        QCOMPARE(colours, (QStringList{QStringLiteral("#2196F3"), QStringLiteral("#F44336")}));
        app.shot(QStringLiteral("journey_focus_home_new_mode_menu_") + darkMode);

        // The count-up entry opens the editor for a new count-up mode.
        app.click(countUp);
        QVERIFY(app.waitForText(i18n(QStringLiteral("完成"))));
        QVERIFY(app.find(QStringLiteral("editorPreview")));
        app.shot(QStringLiteral("journey_focus_home_new_count_up_") + darkMode);
        // The kind not chosen ("番茄计时" here) stands out from the sheet
        // (once the sheet is in: a large window's sheet comes in slower).
        QQuickItem *editor = app.find(QStringLiteral("bottomDialog"));
        QVERIFY(editor);
        QTRY_VERIFY(editor->property("entered").toBool());
        QQuickItem *kindSwitch = app.find(QStringLiteral("kindSwitch"));
        QVERIFY(kindSwitch);
        JourneyApp::wait(400); // the options' fade
        QQuickItem *other = textUnder(kindSwitch, i18n(QStringLiteral("番茄计时")));
        QVERIFY(other);
        QVERIFY2(JourneyLook::lightnessSpread(app, other) > 0.25,
                 qPrintable(QString::number(JourneyLook::lightnessSpread(app, other))));
        // A toast while the tall editor is open leaves its title bar clear.
        const QString covered = JourneyLook::toastOverTitle(app, editor);
        app.shot(QStringLiteral("journey_focus_home_toast_over_editor_") + darkMode);
        QVERIFY2(covered.isEmpty(), qPrintable(covered));
        JourneyLook::clearToasts(app);
        app.key(Qt::Key_Escape);
        QVERIFY(app.waitForTextGone(i18n(QStringLiteral("完成"))));

        // The quick-focus panel: the unselected kind stays readable.
        app.click(app.find(QStringLiteral("quickFocusToggle")));
        QQuickItem *kinds = app.find(QStringLiteral("quickFocusKind"));
        QVERIFY(kinds);
        JourneyApp::wait(500); // the panels' cross-fade
        app.shot(QStringLiteral("journey_focus_home_quick_focus_") + darkMode);
        // The kind not chosen ("正计时") stands out from its ground.
        QQuickItem *unselected = textUnder(kinds, i18n(QStringLiteral("正计时")));
        QVERIFY(unselected);
        QVERIFY2(JourneyLook::lightnessSpread(app, unselected) > 0.25,
                 qPrintable(QString::number(JourneyLook::lightnessSpread(app, unselected))));
        // The avatar in the page's header stands out from the tinted ground.
        QQuickItem *header = app.find(QStringLiteral("sceneHeader"));
        QVERIFY(header);
        QQuickItem *avatar = JourneyLook::named(header, QStringLiteral("placeholder"));
        QVERIFY(avatar);
        QVERIFY2(JourneyLook::lightnessSpread(app, avatar) > 0.25,
                 qPrintable(QString::number(JourneyLook::lightnessSpread(app, avatar))));
    }
};

QTEST_MAIN(TestJourneyFocusHome)
#include "tst_journey_focus_home.moc"
