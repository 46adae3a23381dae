// The focus home's light focus-mode tile (FocusModeCard) against the item
// card it stands in for (BoxItemWidget showing a focus mode in its cell):
// both drawn side by side must give the same pixels, and the same input
// must reach the item sheets the same way. Saves the pairs as
// build/screenshots/focus_mode_card_<row>.png. Any QML warning fails.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QtTest>

#include "app_globals.h"
#include "box_item_fixture.h"
#include "page/box/box_records.h"
#include "page/route/app_theme.h"
#include "page/scene/focus/focus_json.h"
#include "widget/better_icons.h"
#include "qml_warnings.h"
#include "window_grab.h"

using Json = nlohmann::ordered_json;
using namespace BoxItemFixture;

namespace {

// The old card at the left, the light one at the right, each in a 250×120
// cell as the focus home lays them out.
const QByteArray kPair = R"(
import QtQuick
import Tarvo.Route
import Tarvo.Box
Rectangle {
    property var boxData
    color: AppTheme.scaffoldBackground
    width: 556; height: 152
    BoxItemWidget { objectName: "widget"; x: 16; y: 16; width: 250; height: 120; boxData: parent.boxData
                    expanded: true; useScale: true; shownKinds: ["focusMode"] }
    FocusModeCard { objectName: "light"; x: 290; y: 16; width: 250; height: 120; boxData: parent.boxData }
}
)";

// Searches depth first and returns the first match in child order. It walks the visual tree, so
// items made by loaders and repeaters are found too. A null start gives null, so the result of one
// lookup can be passed straight into another.
QQuickItem *findIn(QQuickItem *item, const QString &name) {
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findIn(child, name))
            return found;
    return nullptr;
}

// Builds the item anew from the uuid, type and data of `mode`, with `flags` as its metadata;
// nothing else of `mode` is carried over. The data must be valid JSON, as the parse throws
// otherwise.
BoxData withFlags(const BoxData &mode, const Json &flags) {
    return item(mode.uuid, mode.type, Json::parse(mode.data.toStdString()), flags);
}

// The modes drawn: filled pomodoro, emoji with a name too long for the
// tile, star and sticky marks, white (bordered), unreadable data.
QList<BoxData> looks() {
    // The order of the returned list matters: sameLook_data() picks a look by its index, 0 to 4,
    // and sameLook() knows the unreadable one by its uuid, m5.
    const Json pomodoro{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "4"}};
    Json emoji = Json::parse(focusMode("m2", QStringLiteral("正计时"), "#FFEB3B").data.toStdString());
    // The style is a string holding JSON, not a nested object, hence the dump().
    emoji["style"] = Json{{"color", "#FFEB3B"}, {"icon", "📚"}}.dump();
    emoji["name"] = "一个很长很长很长很长很长很长很长的专注模式名字";
    BoxData broken = focusMode("m5", QStringLiteral("正计时"), "#FFFFFF");
    // This still parses as JSON, but the name is a number instead of a string. The card is
    // expected to show its error content for it.
    broken.data = QStringLiteral("{\"name\": 3}");
    return {focusMode("m1", QStringLiteral("番茄计时"), "#3F51B5", pomodoro),
            item(QStringLiteral("m2"), QStringLiteral("focusMode"), emoji),
            withFlags(focusMode("m3", QStringLiteral("番茄计时"), "#4CAF50", pomodoro),
                      Json{{"star", "true"}, {"sticky_on_top", "true"}}),
            focusMode("m4", QStringLiteral("正计时"), "#FFFFFF"), broken};
}
} // namespace

// Runs each test function against fresh fakes made by init(). A test calls show() to get a window
// with both cards, acts on them through card(), and reads the outcome from the pixels, the
// recorded sheet calls or the store. The fakes must exist before show(), which stores the item
// first.
class TestFocusModeCard : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;
    std::unique_ptr<RecordingUiBridge> _ui;
    std::unique_ptr<RecordingBoxItemActions> _sheets;
    // The engine, window and root item are declared in this order so that destruction, which runs
    // backwards, drops the item before the window it is shown in and the engine that made it.
    std::unique_ptr<QQmlEngine> _engine;
    std::unique_ptr<QQuickWindow> _view;
    std::unique_ptr<QQuickItem> _root;
    QStringList _warnings;

    // Shows both cards of `item` (stored, so that their edits land).
    void show(const BoxData &item) {
        _store->put(item);
        // The old item goes first, while its window and engine are still alive; the next two lines
        // replace both.
        _root.reset();
        _view = std::make_unique<QQuickWindow>();
        _engine = std::make_unique<QQmlEngine>();
        _engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(_engine.get());
        // The QML comes from memory; the URL only serves as its base address and as the name shown
        // in error messages.
        component.setData(kPair, QUrl(QStringLiteral("qrc:/test/Pair.qml")));
        // The data is handed over as an initial property, so the bindings of both cards see it
        // from the start and never evaluate against an undefined boxData, which could raise a
        // warning and fail the test.
        _root.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("boxData"), FocusJson::toVariant(item.toJson()).toMap()}})));
        QVERIFY2(_root, qPrintable(component.errorString()));
        // Setting the visual parent puts the item in the window but does not pass ownership, which
        // stays with _root.
        _root->setParentItem(_view->contentItem());
        // Same size as the rectangle in kPair: 16 + 250 + 24 + 250 + 16 = 556 wide and 16 + 120 +
        // 16 = 152 high.
        _view->resize(556, 152);
        _view->show();
        QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
    }
    QQuickItem *card(const char *name) { return findIn(_root.get(), QLatin1String(name)); }
    // Gives window coordinates, as the QTest mouse functions expect. The root sits at 0,0, so the
    // item card's centre is (141, 76) and the light card's is (415, 76).
    QPoint centreOf(QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

private Q_SLOTS:
    void initTestCase() {
        collectQmlWarnings(&_warnings);
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        AppTheme::installFonts();
        Tests::setAppDynamicColor(QColor(0xFF2196F3));
    }
    void init() {
        _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 12, 10)));
        _store = std::make_unique<ScheduleStore>();
        _ui = std::make_unique<RecordingUiBridge>();
        _sheets = std::make_unique<RecordingBoxItemActions>();
    }
    void cleanup() {
        // Tears down in the reverse order of creation: the cards first, the fakes they may still
        // use last.
        _root.reset();
        _view.reset();
        _engine.reset();
        _sheets.reset();
        _ui.reset();
        _store.reset();
        _clock.reset();
        // Checked after the teardown, so warnings raised while the cards are destroyed count as
        // well. A failing check returns at once, so the resets have to come before it.
        QVERIFY2(_warnings.isEmpty(), qPrintable(_warnings.join(QLatin1Char('\n'))));
    }
    void cleanupTestCase() {
        stopCollectingQmlWarnings();
    }

    // Every tint, font, mark and icon the tile draws, light and dark.
    void sameLook_data() {
        QTest::addColumn<int>("look");
        QTest::addColumn<QString>("tint");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("mode");
        // Five looks in two modes make ten rows. The row name also becomes the file name of the
        // screenshot, with spaces turned into underscores: "light filled" is saved as
        // focus_mode_card_light_filled.
        for (const QString mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
            QTest::addRow("%s filled", qPrintable(mode)) << 0 << "2" << "0" << mode;
            QTest::addRow("%s emoji long name song", qPrintable(mode)) << 1 << "0" << "1" << mode;
            QTest::addRow("%s marks glow bar", qPrintable(mode)) << 2 << "1" << "0" << mode;
            QTest::addRow("%s white bordered", qPrintable(mode)) << 3 << "3" << "0" << mode;
            QTest::addRow("%s unreadable", qPrintable(mode)) << 4 << "2" << "0" << mode;
        }
    }
    void sameLook() {
        QFETCH(int, look);
        const BoxData item = looks().at(look);
        QFETCH(QString, tint);
        QFETCH(QString, font);
        QFETCH(QString, mode);
        // The settings and the theme mode are in place before show(), so both cards are created
        // under them.
        Tests::appSettings()->setValue(QStringLiteral("focusCardTint"), tint);
        Tests::appSettings()->setValue(QStringLiteral("focusCardFontIndex"), font);
        AppTheme::instance()->setMode(mode);
        show(item);
        // Makes sure the light card shows what the row is about, since two cards that were both
        // blank would also pass the pixel comparison.
        if (item.uuid == QLatin1String("m5"))
            QVERIFY(findIn(card("light"), QStringLiteral("errorContent")));
        else
            QVERIFY(findIn(card("light"), QStringLiteral("focusModeTile"))->isVisible());
        QTest::qWait(100);
        const QImage shot = _view->grabWindow();
        // Saved before the comparison, so a row that fails still leaves its picture to look at.
        QVERIFY(!saveWindowPng(_view.get(), QStringLiteral("focus_mode_card_") +
                                                 QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'))
                     .isEmpty());
        // The grabbed image is in device pixels while kPair is laid out in logical ones. At a
        // ratio of 2 the left cell starts at x 32 and is 500 by 240 pixels, and the right one
        // starts at x 580.
        const qreal dpr = shot.devicePixelRatio();
        const QImage left = shot.copy(QRectF(16 * dpr, 16 * dpr, 250 * dpr, 120 * dpr).toRect());
        const QImage right = shot.copy(QRectF(290 * dpr, 16 * dpr, 250 * dpr, 120 * dpr).toRect());
        int differing = 0;
        // Counts unequal pixels with no tolerance: a single one fails the row.
        for (int y = 0; y < left.height(); ++y)
            for (int x = 0; x < left.width(); ++x)
                differing += left.pixel(x, y) != right.pixel(x, y);
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    }

    // Keys, clicks and the long press reach the sheets as the item card's
    // do, with the menu anchored at the card's frame.
    void sameInput_data() {
        QTest::addColumn<QString>("input");
        for (const char *input : {"enter", "menu key", "shift f10", "click", "right click", "long press"})
            QTest::newRow(input) << QString::fromLatin1(input);
    }
    void sameInput() {
        QFETCH(QString, input);
        show(focusMode("m1", QStringLiteral("番茄计时"), "#3F51B5"));
        // Index 0 holds the calls made through the item card, index 1 those through the light
        // card.
        QList<RecordingBoxItemActions::Call> seen[2];
        const char *names[] = {"widget", "light"};
        for (int i = 0; i < 2; ++i) {
            QQuickItem *target = card(names[i]);
            QVERIFY(target);
            _sheets->calls.clear();
            const QPoint centre = centreOf(target);
            if (input == QLatin1String("enter") || input == QLatin1String("menu key") || input == QLatin1String("shift f10")) {
                // Key events go to the item with active focus, so the card must hold it before the
                // key is sent.
                target->forceActiveFocus();
                QVERIFY(target->hasActiveFocus());
                if (input == QLatin1String("enter"))
                    QTest::keyClick(_view.get(), Qt::Key_Return);
                else if (input == QLatin1String("menu key"))
                    QTest::keyClick(_view.get(), Qt::Key_Menu);
                else
                    QTest::keyClick(_view.get(), Qt::Key_F10, Qt::ShiftModifier);
            } else if (input == QLatin1String("click")) {
                QTest::mouseClick(_view.get(), Qt::LeftButton, {}, centre);
            } else if (input == QLatin1String("right click")) {
                QTest::mouseClick(_view.get(), Qt::RightButton, {}, centre);
            } else {
                QTest::mousePress(_view.get(), Qt::LeftButton, {}, centre);
                // Only the fake clock moves between press and release, 10 ms past the long-press
                // limit, so the test need not really wait that long.
                _clock->advance(BoxItemCard::kLongPressMs + 10);
                QTest::mouseRelease(_view.get(), Qt::LeftButton, {}, centre);
            }
            QVERIFY(!_sheets->calls.isEmpty());
            // The anchor is checked here, against the frame of the card under test. The two cards
            // have different frames, so the comparison below leaves the anchor out.
            QCOMPARE(_sheets->calls.first().anchor, findIn(target, QStringLiteral("cardFrame")));
            seen[i] = _sheets->calls;
        }
        // Equal sizes are required first, as the loop indexes both lists by the length of the item
        // card's.
        QCOMPARE(seen[1].size(), seen[0].size());
        for (int c = 0; c < seen[0].size(); ++c) {
            QCOMPARE(seen[1][c].uuid, seen[0][c].uuid);
            QCOMPARE(seen[1][c].preferOpenBlockDirectly, seen[0][c].preferOpenBlockDirectly);
            QCOMPARE(seen[1][c].showEditOnly, seen[0][c].showEditOnly);
        }
    }

    // The marks are buttons of their own: a click on the star takes the
    // star off and opens nothing; a drag carries the item.
    void marksAndDrag() {
        show(withFlags(focusMode("m3", QStringLiteral("番茄计时"), "#4CAF50"), Json{{"star", "true"}, {"sticky_on_top", "true"}}));
        QQuickItem *light = card("light");
        QQuickItem *star = nullptr;
        // A std::function, because the lambda calls itself. The star is known by its glyph, and
        // only a visible one counts. The scan starts at the light card, so the star of the item
        // card beside it is not picked up.
        std::function<void(QQuickItem *)> scan = [&](QQuickItem *item) {
            if (item->property("glyph").toString() == BetterIcons::starFill() && item->isVisible())
                star = item;
            for (QQuickItem *child : item->childItems())
                scan(child);
        };
        scan(light);
        QVERIFY(star);
        _sheets->calls.clear();
        QTest::mouseClick(_view.get(), Qt::LeftButton, {}, centreOf(star));
        // Read back from the store rather than from the card. The sticky flag must survive, which
        // shows that the click changed the star alone.
        QTRY_VERIFY(!BoxRecords::isFlagSet(*BoxDataTool::get(QStringLiteral("m3")), BoxRecords::kStar));
        QVERIFY(BoxRecords::isFlagSet(*BoxDataTool::get(QStringLiteral("m3")), BoxRecords::kStickyOnTop));
        QVERIFY(_sheets->calls.isEmpty());
        QQuickItem *frame = findIn(light, QStringLiteral("cardFrame"));
        // No drag is performed; the test reads what the frame would hand over, a text holding the
        // uuid and a local map with the same uuid.
        QCOMPARE(frame->property("dragText").toString(), QStringLiteral("tarvo://m3/"));
        QCOMPARE(frame->property("dragLocalData").toMap().value(QStringLiteral("uuid")).toString(), QStringLiteral("m3"));
    }
};

// Creates the application object and runs the private slots as tests. The moc file is included
// below because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestFocusModeCard)
#include "tst_focus_mode_card.moc"
