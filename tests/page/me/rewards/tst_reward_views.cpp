// Loads the reward pages, sheets and the check-in card in the app root
// against the fake server and saves each, light and dark, as
// build/screenshots/rewards_<name>_<mode>.png. Under a GPU scene graph
// (xvfb-run with QT_QPA_PLATFORM=xcb) shadows and rounded clips show too.
// Any QML warning fails the test.
#include <QBuffer>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtTest>

#include "app_globals.h"
#include "page/me/rewards/check_in_card_state.h"
#include "page/route/app_theme.h"
#include "page/route/route_manager.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/vorrin/vorrin_store_page_state.h"
#include "rewards_fixture.h"
#include "utils/dialog_helper.h"
#include "utils/toast.h"
#include "qml_warnings.h"
#include "window_grab.h"

namespace {

using Json = nlohmann::ordered_json;

// A picture for the fake endpoint: a soft disc in a colour, or a gradient.
QByteArray picture(const QColor &colour, bool disc, const char *format, QSize size = {128, 128}) {
    // A new QImage holds uninitialised pixels, so it is cleared before drawing; the disc leaves
    // its corners transparent.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (disc) {
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        // At the default 128 x 128 the margins of 20 leave a disc 88 wide. The highlight below
        // sits at fixed coordinates, so it fits that size and does not scale with another one.
        p.drawEllipse(QRectF(image.rect()).adjusted(20, 20, -20, -20));
        p.setBrush(colour.lighter(140));
        p.drawEllipse(QRectF(40, 34, 26, 26));
    } else {
        QLinearGradient g(0, 0, size.width(), size.height());
        g.setColorAt(0, colour);
        g.setColorAt(1, colour.darker(180));
        p.fillRect(image.rect(), g);
    }
    // The painter has to let go of the image before it is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format name selects an image writer. If Qt has none for it, save returns false and the
    // returned array is empty.
    image.save(&buffer, format);
    return bytes;
}

// Builds the JSON a market theme is described by. The version matters most here: the test sets it
// against the version in the installed theme's info.json.
Json themeInfo(const QString &id, const QString &name, const QString &description, int version, double price,
               const char *colour) {
    return Json{{"id", id.toStdString()},          {"name", name.toStdString()},
                {"description", description.toStdString()}, {"display", Json{{"themeColor", colour}}},
                {"author", Json{{"name", "Tarvo 工作室"}}}, {"version", version},
                {"price", price}};
}
} // namespace

// One window, one fixture and one signed-in account serve all rows. initTestCase fills the fake
// server and loads the app, then pages and checkInCard each run once per mode. A step opens a
// route, waits with settle, saves a picture with shot and goes back with popAll, so the next step
// starts from the root route. A step that leaves a route open shifts the stack sizes and searches
// that later steps rely on.
class TestRewardViews : public QObject {
    Q_OBJECT
    RewardsFixture f;
    QQuickView *view = nullptr;
    // The collector keeps a pointer to this list and adds to it for as long as it runs; cleanup
    // reads it.
    QStringList warnings;

    QObject *navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }
    int depth() const { return navigator()->property("depth").toInt(); }
    // The navigator's current item is a wrapper around the page: it carries "entered", which
    // settle waits for, and "page", which page() unwraps.
    QObject *top() const { return navigator()->property("currentItem").value<QObject *>(); }
    QQuickItem *page() const { return top() ? top()->property("page").value<QQuickItem *>() : nullptr; }

    // Waits until the top route reports that it has entered, then a further ms for whatever is
    // still moving or loading. It looks at the route on top at the time of the call, so the route
    // meant must already be there. A timeout is recorded as a failure but returns from this helper
    // alone, and the calling test goes on.
    void settle(int ms = 500) {
        QTRY_VERIFY_WITH_TIMEOUT(top() && top()->property("entered").toBool(), 3000);
        QTest::qWait(ms);
    }
    // Pops until the root route is left. The loop follows the navigator's depth, while
    // RouteManager keeps a stack of its own, which is waited for separately.
    void popAll() {
        while (depth() > 1)
            QMetaObject::invokeMethod(navigator(), "popRoute");
        QTRY_COMPARE_WITH_TIMEOUT(RouteManager::instance()->stack().size(), 1, 3000);
        QTest::qWait(450);
    }
    // The mode in the file name is read from the theme in force, so the light and dark rows do not
    // overwrite each other: "store" gives rewards_store_dark in the dark row.
    void shot(const QString &name) {
        const QString mode = AppTheme::instance()->dark() ? QStringLiteral("dark") : QStringLiteral("light");
        QVERIFY2(!saveWindowPng(view, QStringLiteral("rewards_%1_%2").arg(name, mode)).isEmpty(), qPrintable(name));
    }
    void push(const QString &route) {
        // A QML function with untyped parameters is seen from C++ as taking QVariant, so each
        // argument is wrapped in one; with other types invokeMethod would not find the function.
        QMetaObject::invokeMethod(navigator(), "pushNamed", Q_ARG(QVariant, route), Q_ARG(QVariant, QVariantMap()),
                                  Q_ARG(QVariant, false));
        settle(800);
    }
    // By object name, through the object tree and then the visual tree
    // (the items that views build for their delegates and headers).
    QQuickItem *find(const char *name) const {
        if (auto *item = view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name)))
            return item;
        return findVisual(view->rootObject(), QString::fromLatin1(name));
    }
    // Depth first, a parent before its children, and the first match wins. Returns null for a null
    // item or when no name matches.
    static QQuickItem *findVisual(QQuickItem *item, const QString &name) {
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findVisual(child, name))
                return found;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        // Collecting starts before anything is loaded, so warnings from the first load of the app
        // count as well.
        collectQmlWarnings(&warnings);
        f.start();
        // Pictures of the items and themes on the fake endpoint.
        f.api.setConfigFile(QStringLiteral("item_image/17.webp"), picture(QColor(0xFFFFB300), true, "webp"));
        f.api.setConfigFile(QStringLiteral("item_image/18.webp"), picture(QColor(0xFF42A5F5), true, "webp"));
        f.api.setConfigFile(QStringLiteral("item_image/15.webp"), picture(QColor(0xFFAB47BC), true, "webp"));
        f.api.setConfigFile(QStringLiteral("item_image/1.webp"), picture(QColor(0xFF66BB6A), true, "webp"));
        // Together with the installed copies below, these cover three cases: forest is installed
        // at the market's version 3, ocean is installed at 2 while the market has 4, and ember is
        // not installed and costs 120.
        const struct {
            const char *id, *name, *description, *colour;
            int version;
            double price;
        } themes[] = {{"forest", "林间", "清晨的林间小路", "#43A047", 3, 0},
                      {"ocean", "海潮", "潮汐起落，心也平静", "#1E88E5", 4, 0},
                      {"ember", "余烬", "火光里的专注时刻", "#F4511E", 1, 120}};
        for (const auto &t : themes) {
            FakeApi::MarketTheme theme{QString::fromLatin1(t.id),
                                       themeInfo(QString::fromLatin1(t.id), QString::fromUtf8(t.name),
                                                 QString::fromUtf8(t.description), t.version, t.price, t.colour)};
            theme.preview = picture(QColor(QString::fromLatin1(t.colour)), false, "png", {320, 240});
            f.api.addMarketTheme(theme);
        }
        // Puts a theme on disk as an info.json with nothing but id and version. The path is joined
        // without a separator, so themesRoot() has to end in one. The file is written out when
        // QFile closes it at the end of the lambda.
        auto installed = [](const char *id, int version) {
            QDir().mkpath(FocusThemeFolder::themesRoot() + QLatin1String(id));
            QFile file(FocusThemeFolder::themesRoot() + QLatin1String(id) + QStringLiteral("/info.json"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(Json{{"id", id}, {"version", version}}.dump()));
        };
        installed("forest", 3);
        installed("ocean", 2);
        // A history to page through, and a check-in streak of six days.
        f.signIn();
        FakeApi::Account *account = f.api.account(1);
        // Fourteen entries, newest first and 5400 seconds (90 minutes) apart. Every third one is
        // item 18, the others 17. Entries 1, 5, 9 and 13 take 20 away; the rest add 5 + i, so
        // entry 2 adds 7. The time is sent as a string of seconds.
        for (int i = 0; i < 14; ++i)
            account->backpackHistory.push_back(Json{{"item_type", i % 3 == 0 ? 18 : 17},
                                                    {"count", i % 4 == 1 ? -20 : 5 + i},
                                                    {"time", std::to_string(1741918000 - i * 5400)}});
        // Runs from six days ago to yesterday. Today is left out so that the card still offers the
        // check-in.
        for (int i = 6; i >= 1; --i)
            f.addCheckIn(f.clock.now().addDays(-i));
        // Ten minutes before the fixture's clock, which counts milliseconds while the history
        // takes seconds.
        f.api.addTaskHistory(1, 1, 1, f.clock.nowMs() / 1000 - 600);
        // Two categories. The prices come both as numbers and as the string "50", so the store has
        // to read either form, and item 999 is given no picture above.
        Tests::setAppBulbShopList(QVariantList{
            QVariantMap{{"icon", "59596"}, {"name", "道具"},
                        {"items", QVariantList{QVariantMap{{"item_id", 15}, {"count", 1}, {"currency", 17}, {"price", 300}},
                                               QVariantMap{{"item_id", 1}, {"count", 2}, {"currency", 17}, {"price", "50"}}}}},
            QVariantMap{{"icon", "59517"}, {"name", "收藏"},
                        {"items", QVariantList{QVariantMap{{"item_id", 999}, {"count", 1}, {"currency", 17}, {"price", 9}}}}}});

        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // The app opens on the focus home, which shows its body only while
        // it is the current home page.
        Tests::setAppPage(QStringLiteral("scene"));
        view = new QQuickView();
        // The import path must be known before setSource, which resolves the imports of Main.qml.
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(820, 640);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml")));
        // A null root object means that the QML did not load; the first error then becomes the
        // failure message.
        QVERIFY2(view->rootObject(), qPrintable(view->errors().isEmpty() ? QString() : view->errors().first().toString()));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QTRY_VERIFY(top());
    }
    void cleanupTestCase() {
        delete view;
        // The list is a member of this object, so the collector has to stop writing to it before
        // the object goes away.
        stopCollectingQmlWarnings();
    }
    // Runs after every row. The list of warnings is not emptied, so one warning also fails the
    // rows that follow; the first failing row is the one that raised it.
    void cleanup() {
        DToast::instance()->clear();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void pages_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void pages() {
        QFETCH(QString, mode);
        AppTheme::instance()->setMode(mode);
        Tests::setAppDynamicColor(QColor(0xFF2196F3));
        QTest::qWait(100);

        push(QStringLiteral("/me/backpack"));
        // The route can enter before its data arrives, so the growing content height is what shows
        // that the items are there.
        QTRY_VERIFY(page()->property("contentImplicitHeight").toReal() > 100);
        QTest::qWait(600);
        shot(QStringLiteral("backpack"));
        // Emits the button's signal directly, which spares the test from depending on where the
        // button lies in the window.
        QMetaObject::invokeMethod(find("historyButton"), "activated");
        settle(900);
        shot(QStringLiteral("backpack_history"));
        popAll();

        // Opened straight from the root route and without an offer. The sheet is itself a route,
        // so settle and popAll work on it as they do on a page.
        f.backpack()->showItemDetailDialog(15);
        settle(1200);
        shot(QStringLiteral("item_sheet"));
        popAll();

        push(QStringLiteral("/me/store"));
        shot(QStringLiteral("store"));
        // The same item with an offer this time, matching the first entry of the shop list set in
        // initTestCase: one of item 15 for 300 of item 17.
        f.backpack()->showItemDetailDialog(15, QVariantMap{{"item_id", 15}, {"count", 1}, {"currency", 17}, {"price", 300}});
        settle(1200);
        shot(QStringLiteral("store_item_sheet"));
        popAll();

        push(QStringLiteral("/me/task"));
        QTest::qWait(400);
        shot(QStringLiteral("task"));
        // The search starts at the root of the window and the backpack used the same object name,
        // so popAll must have taken that page down first.
        QMetaObject::invokeMethod(find("historyButton"), "activated");
        settle(900);
        shot(QStringLiteral("task_history"));
        popAll();

        push(QStringLiteral("/adminPanel"));
        shot(QStringLiteral("admin"));
        QObject *admin = page()->findChild<QObject *>(QStringLiteral("adminState"));
        QVERIFY(admin);
        QMetaObject::invokeMethod(admin, "showGrantDialog");
        settle(600);
        shot(QStringLiteral("admin_grant"));
        // The signed-in user is no admin: the server refuses and the page says so.
        QMetaObject::invokeMethod(admin, "grant", Q_ARG(QString, QStringLiteral("1")), Q_ARG(QString, QStringLiteral("17")),
                                  Q_ARG(QString, QStringLiteral("30")));
        QTRY_VERIFY(DToast::instance()->active());
        QCOMPARE(DToast::instance()->text(), QStringLiteral("发放失败"));
        QTest::qWait(500);
        shot(QStringLiteral("admin_refused"));
        // Taken down here because cleanup runs only after the whole row, and the toast would show
        // in the market pictures.
        DToast::instance()->clear();
        popAll();

        push(QStringLiteral("/vorrin/center"));
        // The bar is expected because ocean is installed at version 2 and offered at version 4.
        QTRY_VERIFY(page()->findChild<QQuickItem *>(QStringLiteral("updateBar"))->isVisible());
        QTest::qWait(800);
        shot(QStringLiteral("market"));
        QObject *market = page()->findChild<QObject *>(QStringLiteral("marketState"));
        QVERIFY(market);
        QMetaObject::invokeMethod(market, "openTheme", Q_ARG(QString, QStringLiteral("ocean")));
        // Root, market and sheet make three. Without this wait settle could find the market page
        // still on top, which has already entered, and the picture would miss the sheet.
        QTRY_COMPARE_WITH_TIMEOUT(RouteManager::instance()->stack().size(), 3, 3000);
        settle(900);
        shot(QStringLiteral("market_sheet"));
        popAll();
    }

    // Uses the same two modes as pages.
    void checkInCard_data() { pages_data(); }
    void checkInCard() {
        QFETCH(QString, mode);
        AppTheme::instance()->setMode(mode);
        QTest::qWait(100);
        // The focus home with the check-in card (signed in, not checked in
        // today) and the market card.
        QTRY_VERIFY(find("checkInCardSlot") && find("checkInCardSlot")->isVisible());
        QTest::qWait(400);
        shot(QStringLiteral("home"));
        // The market card sits in the menu panel, built when it first opens.
        QQuickItem *gear = find("menuChip");
        QVERIFY(gear);
        // mouseClick takes window coordinates, so the centre of the chip is mapped from its own
        // coordinates to the scene.
        const QPoint gearCentre = gear->mapToScene(QPointF(gear->width() / 2, gear->height() / 2)).toPoint();
        QTest::mouseClick(view, Qt::LeftButton, {}, gearCentre);
        // The card does not exist until the panel has been built, so the search is repeated until
        // it turns up and is visible.
        QTRY_VERIFY(find("vorrinMarketCard") && find("vorrinMarketCard")->isVisible());
        QTest::qWait(400);
        shot(QStringLiteral("home_menu"));
        // A second click on the same spot closes the panel before the next page is pushed.
        QTest::mouseClick(view, Qt::LeftButton, {}, gearCentre);
        settle(400);
        // CheckInCardPage.qml is loaded from the test's source directory through a path set at
        // build time, so it has to be passed as a file URL.
        QMetaObject::invokeMethod(navigator(), "pushPage",
                                  Q_ARG(QVariant, QUrl::fromLocalFile(QStringLiteral(TARVO_REWARDS_TEST_DIR "/CheckInCardPage.qml")).toString()),
                                  Q_ARG(QVariant, QStringLiteral("/checkIn")), Q_ARG(QVariant, QVariantMap()));
        settle(500);
        shot(QStringLiteral("check_in"));
        // The page exposes the card item, and the card exposes its C++ state object; the test
        // drives that object directly.
        auto *card = page()->property("card").value<QQuickItem *>()->property("cardState").value<CheckInCardState *>();
        QVERIFY(card);
        // A fresh day for the same account: the streak of six days becomes seven.
        f.api.seed();
        // Seeding resets the server's data, so the six days are added again, once more without
        // today.
        for (int i = 6; i >= 1; --i)
            f.addCheckIn(f.clock.now().addDays(-i));
        // Returns when the check-in has finished, so the state can be compared at once. The
        // received amount is polled, as it may settle later.
        f.drive(card->tapAndWait());
        QCOMPARE(card->checkInState(), 1);
        QTRY_COMPARE(card->receivedBulbs(), 12);
        QTest::qWait(600);
        shot(QStringLiteral("check_in_done"));
        popAll();
    }
};

QTEST_MAIN(TestRewardViews)
#include "tst_reward_views.moc"
