/*
 * Runs Qt Test slots against layout items written as JSON, checking the node tree, the geometry
 * and the pixels that come out. Slots that need an engine first write a small theme to disk, load
 * it through a fixture and then hand single items to its build call. To drive reactive views, a
 * slot changes the fake focus data, calls the engine's tick and flushes the item root before it
 * reads a node again; skipping one of these steps leaves old values on show. The picture and ring
 * slots need no theme: they draw the item in a window of its own and compare the grabbed pixels
 * with a reference. The `_data` slots feed rows to the slot of the same name.
 */
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "fake_clock.h"
#include "layout_test_support.h"
#include "page/scene/scene_render_engine/v1/layout_builder.h"
#include "page/scene/scene_render_engine/v1/layout_components.h"
#include "page/scene/scene_render_engine/v1/layout_picture.h"
#include "page/scene/scene_render_engine/v1/layout_tiled_ring.h"

// Layout items as the engine builds them: numbers as text, the defaults,
// the common properties and their order, the box layout, the components,
// the views that follow reactive variables, and the gestures.
namespace {

// The writer and the fixture must use the same name, or the fixture would load a theme other than
// the one just written.
const QString kTheme = QStringLiteral("items");

// The value is passed on as it is, so one helper serves plain strings, numbers, booleans and
// reference lists such as `{"timer", "second"}`.
Json text(const Json &value) { return Json{{"type", "text"}, {"text", value}}; }
Json box(double w, double h) { return Json{{"type", "container"}, {"width", w}, {"height", h}}; }

// The kinds of the nodes from the item's outermost view inwards, through
// single children.
QStringList chainOf(LayoutNode *node) {
    // The walk stops at the first node that has no child or several, and that node's kind is still
    // listed. A row with two children therefore ends the chain with "row".
    QStringList kinds;
    for (; node; node = node->layoutChildren().size() == 1 ? node->firstChild() : nullptr)
        kinds << node->kindName();
    return kinds;
}

// The largest difference of one colour channel between two pictures of the
// same size.
int largestDifference(const QImage &a, const QImage &b) {
    // The bounds come from `a` alone, so `b` must be at least as large. The result is the worst
    // channel of the worst pixel: one pixel off by 5 in blue gives 5, however well the rest
    // agrees.
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

// Searches inwards for a text node, so wrappers around it don't matter. Without one it returns a
// marker string, which makes a failed comparison readable instead of dereferencing null.
QString shownText(LayoutNode *node) {
    auto *t = qobject_cast<LayoutTextNode *>(findNode(node, QStringLiteral("text")));
    return t ? t->shownText() : QStringLiteral("<no text>");
}

} // namespace

class TestLayoutItems : public QObject {
    Q_OBJECT

    std::unique_ptr<LayoutFixture> fixture(Json info = Json::object()) {
        // The theme has to be on disk before the fixture loads it. Its "normal" mode holds no
        // items, so whatever a test inspects comes from its own `build` calls.
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json::array())}}, std::move(info));
        auto f = std::make_unique<LayoutFixture>(kTheme);
        // QVERIFY returns without a value and can't be used in a function that returns one. A
        // failed load is therefore handed back as null, and callers check it before they use the
        // fixture.
        if (!f->load())
            return nullptr;
        return f;
    }

private Q_SLOTS:
    // The word "fails" in the second column is a marker for rows where building must throw, not a
    // text that is expected on screen.
    void numbersAsText_data() {
        QTest::addColumn<Json>("item");
        QTest::addColumn<QString>("shown");
        auto converted = [](const Json &value, const Json &transform, bool round) {
            Json item = text(value);
            item["transform"] = transform;
            // The key is left out when no rounding is wanted, so those rows also check how an item
            // without `round` behaves.
            if (round)
                item["round"] = true;
            return item;
        };
        // 1500000 ms / 60000 = 25 minutes. A converted number is a real, so it keeps its ".0"
        // unless `round` turns it into a whole number, as the next row shows.
        QTest::newRow("ms to minutes") << converted(1500000, Json{"millisecond", "minute"}, false) << "25.0";
        QTest::newRow("ms to minutes rounded") << converted(1500000, Json{"millisecond", "minute"}, true) << "25";
        QTest::newRow("minutes to seconds") << converted(1.5, Json{"minute", "second"}, false) << "90.0";
        // An unknown target leaves the value in seconds, 1.5 * 60 = 90. An unknown source, in the
        // next row, leaves the number as it was.
        QTest::newRow("unknown target unit") << converted(1.5, Json{"minute", "furlong"}, false) << "90.0";
        QTest::newRow("unknown source unit") << converted(1.5, Json{"fortnight", "second"}, false) << "1.5";
        // Dividing 3600000 by 3600000 in one go would give exactly 1. The expected text is one
        // floating-point step lower, so it pins the way the factors are applied; rearranging that
        // arithmetic changes what themes show.
        QTest::newRow("ms to hours") << converted(3600000, Json{"millisecond", "hour"}, false) << "0.9999999999999999";
        QTest::newRow("ms to hours rounded") << converted(3600000, Json{"millisecond", "hour"}, true) << "1";
        Json halves = text(-2.5);
        halves["round"] = true;
        // Rounding half up would give -2 here, and so would rounding half to even.
        QTest::newRow("halves away from zero") << halves << "-3";
        QTest::newRow("integer") << text(12) << "12";
        QTest::newRow("whole real") << text(12.0) << "12.0";
        // From 1e21 on a real is written with an exponent; 1e20 in the next row is still written
        // out in full, with ".0" at its end.
        QTest::newRow("large real") << text(1e21) << "1e+21";
        QTest::newRow("below 1e21") << text(1e20) << "100000000000000000000.0";
        // The same switch at the small end: 1e-7 takes an exponent without a padded zero, while
        // 0.000001 is written out.
        QTest::newRow("tiny real") << text(1e-7) << "1e-7";
        QTest::newRow("small real") << text(0.000001) << "0.000001";
        // A text item without its `text` is not an error; it shows the word "null".
        QTest::newRow("no text") << Json{{"type", "text"}} << "null";
        QTest::newRow("boolean") << text(true) << "true";
        // A list that stays a plain list is shown in brackets, its entries unquoted and separated
        // by a comma and a space.
        QTest::newRow("plain list") << text(Json{"timer", "remainMinute"}) << "[timer, remainMinute]";
        Json wrongRound = text(1);
        wrongRound["round"] = "yes";
        // `round` must be a real boolean. The two rows after this one fail because the value is
        // not a number and because a conversion needs both a source and a target unit.
        QTest::newRow("round not a boolean") << wrongRound << "fails";
        QTest::newRow("converted text") << converted("abc", Json{"millisecond", "minute"}, false) << "fails";
        QTest::newRow("one unit") << converted(1, Json{"minute"}, false) << "fails";
    }

    void numbersAsText() {
        QFETCH(Json, item);
        QFETCH(QString, shown);
        auto f = fixture();
        QVERIFY(f);
        try {
            // If a "fails" row builds after all, its text is compared with that marker and the row
            // fails here. If another row throws, the comparison in the handler fails instead, so
            // neither case slips through.
            QCOMPARE(shownText(f->build(item)), shown);
        } catch (const LayoutError &) {
            QCOMPARE(QStringLiteral("fails"), shown);
        }
    }

    // The common properties wrap the view in their fixed order; an opacity
    // item given `opacity` shows its child at the square of it.
    void wrapperOrder() {
        auto f = fixture();
        QVERIFY(f);
        // Nine common properties are set, but eight wrappers appear around the text. No width or
        // height is given, yet a "size" node is part of the chain.
        Json item = text("x");
        item["onTap"] = Json{"action", "togglePause"};
        item["borderRadius"] = "8";
        item["platform"] = Json{"windows", "android"};
        item["blur"] = 2;
        item["backgroundBlur"] = "4";
        item["backgroundColor"] = "#FF0000";
        item["opacity"] = "0.5";
        item["rotation"] = 90;
        item["margin"] = Json{1, 2, 3, 4};
        QCOMPARE(chainOf(f->build(item)), (QStringList{"gesture", "borderRadius", "blur", "backgroundBlur", "size",
                                                       "opacity", "rotation", "margin", "text"}));

        LayoutNode *squared = f->build(Json{{"type", "opacity"}, {"opacity", 0.5}, {"child", text("x")}});
        // The item type applies 0.5 and the common property applies 0.5 again, so the text ends up
        // at 0.5 * 0.5 = 0.25.
        QCOMPARE(shownOpacity(findNode(squared, QStringLiteral("text")), squared), 0.25);
        LayoutNode *unset = f->build(Json{{"type", "opacity"}, {"child", text("x")}});
        // Without the property the opacity item hides its child: the missing value counts as 0,
        // not as 1.
        QCOMPARE(shownOpacity(findNode(unset, QStringLiteral("text")), unset), 0.0);
        // Zero blurs add nothing.
        Json still = text("x");
        // Zero is given once as a number and once as text, because both spellings have to be
        // recognised as no blur.
        still["blur"] = 0;
        still["backgroundBlur"] = "0";
        QCOMPARE(chainOf(f->build(still)), QStringList{"text"});
    }

    // An item for other platforms takes no space, margin and gestures
    // included.
    void otherPlatformTakesNoSpace() {
        auto f = fixture();
        QVERIFY(f);
        Json elsewhere = box(40, 40);
        elsewhere["platform"] = Json{"android"};
        elsewhere["margin"] = Json{10, 10, 10, 10};
        elsewhere["onTap"] = Json{"action", "exit"};
        LayoutNode *row = f->build(Json{{"type", "row"}, {"children", Json{box(30, 20), elsewhere}}});
        // With its margins the second box would take 60 by 60 and stretch the row to 90 by 60. The
        // row keeps the size of the first box alone.
        QCOMPARE(row->size(), QSizeF(30, 20));
        // The item still leaves a node behind, so the row has two children and their indices match
        // the theme's list. The margin and gesture wrappers are not built around it.
        QCOMPARE(chainOf(row->layoutChildren().at(1)), QStringList{"empty"});
        QCOMPARE(row->layoutChildren().at(1)->size(), QSizeF(0, 0));
    }

    void wrongFormsFail_data() {
        QTest::addColumn<Json>("item");
        // Starts from a valid text item and spoils a single property, so a failure can be traced
        // to that property.
        auto with = [](const char *key, const Json &value) {
            Json item = text("x");
            item[key] = value;
            return item;
        };
        QTest::newRow("margin of two") << with("margin", Json{8, 8});
        // Numbers written as text are accepted for `opacity` and `borderRadius` in the wrapper
        // test, but not inside a margin, and not for `width` three rows further down.
        QTest::newRow("margin of text") << with("margin", Json{"1", 2, 3, 4});
        QTest::newRow("platform as text") << with("platform", "windows");
        QTest::newRow("opacity not numeric") << with("opacity", "half");
        QTest::newRow("width as text") << with("width", "100");
        QTest::newRow("colour not a colour") << with("backgroundColor", 12);
        QTest::newRow("children not a list") << Json{{"type", "row"}, {"children", 5}};
        QTest::newRow("stack alignment unknown")
            << Json{{"type", "stack"}, {"alignment", "middle"}, {"children", Json::array()}};
        QTest::newRow("button without child") << Json{{"type", "button"}};
        QTest::newRow("showcase without then") << Json{{"type", "showcase"}, {"statement", Json{1, "==", 1}}};
        // The bar's value and maximum have to be references to variables, such as `{"timer",
        // "periodTime"}`; constants are refused.
        QTest::newRow("progress of plain numbers")
            << Json{{"type", "progressBar"}, {"value", 1}, {"maxValue", 2}, {"strokeColor", "#FFFFFF"},
                    {"strokeBackgroundColor", "#000000"}};
        QTest::newRow("item not an object") << Json{"text"};
        QTest::newRow("icon not an icon") << Json{{"type", "icon"}, {"icon", "home"}};
    }

    void wrongFormsFail() {
        QFETCH(Json, item);
        auto f = fixture();
        QVERIFY(f);
        // The error must come out of `build` itself. That differs from a reactive view that can't
        // build, which reports through the engine's error signal and leaves a placeholder.
        QVERIFY_THROWS_EXCEPTION(LayoutError, f->build(item));
    }

    // Defaults of the type sit under the item's own properties, objects
    // merged one level deep; the stored defaults keep their references.
    void themeDefaults() {
        // `textStyle` is an object inside the defaults, so it shows the merge inside a property.
        // The letter spacing is a reference that must still be a reference when the defaults are
        // read back.
        const Json defaults{{"text", Json{{"textStyle", Json{{"color", "#FFFFFF"}, {"fontSize", 20},
                                                              {"letterSpacing", Json{"tools", "osp", "8"}}}}}},
                            {"container", Json{{"color", "#00FF00"}}}};
        auto f = fixture(Json{{"default", defaults}});
        QVERIFY(f);
        Json item = text("x");
        item["textStyle"] = Json{{"fontSize", 30}};
        auto *t = qobject_cast<LayoutTextNode *>(findNode(f->build(item), QStringLiteral("text")));
        QVERIFY(t);
        // The item's own 30 beats the default 20, while the white colour survives because the item
        // doesn't name one. Replacing `textStyle` as a whole would lose that colour.
        QCOMPARE(t->shownFont().pixelSize(), 30);
        QCOMPARE(t->shownColour(), QColor(Qt::white));
        QCOMPARE(f->engine->itemDefaults().toJson(), defaults);

        Json clash = text("x");
        clash["textStyle"] = Json{{"fontSize", 30}};
        // A default that is not an object is kept when the item doesn't set the property. It
        // clashes only once the item brings an object for the same key, and then the merge throws,
        // as the last check shows.
        const Json merged = LayoutBuilder::mergeDefaults(LayoutValue::fromJson(Json{{"textStyle", "bold"}}),
                                                         LayoutValue(LayoutValue::Map{}))
                                .toJson();
        QCOMPARE(merged, (Json{{"textStyle", "bold"}}));
        QVERIFY_THROWS_EXCEPTION(LayoutError, LayoutBuilder::mergeDefaults(LayoutValue::fromJson(Json{{"textStyle", "bold"}}),
                                                                           LayoutValue::fromJson(clash)));
    }

    // A theme without defaults still builds its items.
    void noDefaultsStillBuilds() {
        // The theme info carries another key but no `default`, so the lookup of the defaults finds
        // nothing.
        auto f = fixture(Json{{"font", Json::array()}});
        QVERIFY(f);
        QCOMPARE(shownText(f->build(text("plain"))), QStringLiteral("plain"));
    }

    void boxLayout() {
        auto f = fixture();
        QVERIFY(f);
        auto positions = [](LayoutNode *node) {
            QList<QPointF> at;
            for (LayoutNode *child : node->layoutChildren())
                at << child->position();
            return at;
        };
        // The row has no width and shrinks to its children, 50 + 50 = 100, so "right" has no free
        // space to hand out. The lower box is centred vertically: (50 - 20) / 2 = 15.
        Json right{{"type", "row"}, {"horizontalGravity", "right"}, {"children", Json{box(50, 50), box(50, 20)}}};
        QCOMPARE(positions(f->build(right)), (QList<QPointF>{{0, 0}, {50, 15}}));
        // Now 300 - 100 = 200 is free and goes to the left of the first box, putting the boxes at
        // 200 and 250. The width also wraps the row in another node, hence the search by kind.
        right["width"] = 300;
        QCOMPARE(positions(findNode(f->build(right), QStringLiteral("row"))), (QList<QPointF>{{200, 0}, {250, 15}}));
        Json column{{"type", "column"}, {"height", 200}, {"horizontalGravity", "left"}, {"verticalGravity", "bottom"},
                    {"children", Json{box(50, 50), box(20, 50)}}};
        // The boxes take 50 + 50 of the 200 in height, so "bottom" starts them at 100. "left"
        // holds both at x = 0 although their widths differ.
        QCOMPARE(positions(findNode(f->build(column), QStringLiteral("column"))), (QList<QPointF>{{0, 100}, {0, 150}}));

        Json expanded{{"type", "row"}, {"width", 300}, {"children", Json{box(50, 10),
                                                                           Json{{"type", "expanded"}, {"child", Json{{"type", "container"}}}},
                                                                           Json{{"type", "expanded"}, {"child", Json{{"type", "container"}}}}}}};
        // The fixed box takes 50, and the two expanded items share the remaining 250, 125 for
        // each. The last one starts at 50 + 125 = 175.
        LayoutNode *shared = findNode(f->build(expanded), QStringLiteral("row"));
        QCOMPARE(shared->layoutChildren().at(1)->width(), 125.0);
        QCOMPARE(shared->layoutChildren().at(2)->x(), 175.0);

        Json stack{{"type", "stack"}, {"width", 200}, {"height", 200}, {"children", Json{box(50, 50)}}};
        // Without an alignment the stack puts its child in the top left corner.
        QCOMPARE(positions(findNode(f->build(stack), QStringLiteral("stack"))), (QList<QPointF>{{0, 0}}));
        stack["alignment"] = "bottomCenter";
        // Horizontally (200 - 50) / 2 = 75, vertically 200 - 50 = 150.
        QCOMPARE(positions(findNode(f->build(stack), QStringLiteral("stack"))), (QList<QPointF>{{75, 150}}));
        stack["children"] = Json{Json{{"type", "positioned"}, {"right", 0}, {"bottom", 0}, {"child", box(50, 50)}},
                                 Json{{"type", "positioned"}, {"left", 10}, {"right", 10}, {"top", 0}, {"child", Json{{"type", "container"}, {"height", 5}}}}};
        // Anchored right and bottom at 0, the first child lands at 200 - 50 = 150 on both axes.
        // The second is held on both sides, so its width follows from the stack: 200 - 10 - 10 =
        // 180.
        LayoutNode *corner = findNode(f->build(stack), QStringLiteral("stack"));
        QCOMPARE(positions(corner), (QList<QPointF>{{150, 150}, {10, 0}}));
        QCOMPARE(corner->layoutChildren().at(1)->width(), 180.0);

        // Margin lies inside the sized box: the fill covers it, the content
        // gets what is left.
        Json padded = Json{{"type", "container"}, {"width", 200}, {"backgroundColor", "#FF0000"},
                           {"margin", Json{10, 10, 10, 10}}};
        // The item gives no height, so it takes the 50 on offer, while its own width of 200 beats
        // the 400. Taking 10 off each side leaves the container 180 by 30.
        LayoutNode *sized = f->build(padded, QSizeF(400, 50));
        QCOMPARE(sized->kindName(), QStringLiteral("size"));
        QCOMPARE(sized->width(), 200.0);
        QCOMPARE(findNode(sized, QStringLiteral("container"))->size(), QSizeF(180, 30));

        // Rotation paints turned; the space taken stays.
        Json turned = box(100, 20);
        turned["rotation"] = 90;
        LayoutNode *rotated = f->build(Json{{"type", "row"}, {"children", Json{turned, box(10, 10)}}});
        // The row measures the turned box as if it lay flat: 100 + 10 wide and 20 high. Measured
        // as painted, the box would be 20 wide and 100 high.
        QCOMPARE(rotated->size(), QSizeF(110, 20));
        QCOMPARE(findNode(rotated, QStringLiteral("rotation"))->rotation(), 90.0);
    }

    // Components that choose, measure or count.
    void components() {
        auto f = fixture();
        QVERIFY(f);
        // A statement is a list of left side, operator and right side. This one holds, so `then`
        // is built and shown.
        auto *then = qobject_cast<LayoutChoiceNode *>(
            f->build(Json{{"type", "showcase"}, {"statement", Json{1, "==", 1}}, {"then", text("yes")}}));
        QCOMPARE(shownText(then->shown()), QStringLiteral("yes"));
        // When the statement is false and the item has no other branch, an empty container stands
        // in, so the shown node exists but has no children.
        auto *otherwise = qobject_cast<LayoutChoiceNode *>(
            f->build(Json{{"type", "showcase"}, {"statement", Json{1, "!=", 1}}, {"then", text("yes")}}));
        QCOMPARE(otherwise->shown()->kindName(), QStringLiteral("container"));
        QCOMPARE(otherwise->shown()->layoutChildren().size(), 0);
        // An unknown operator neither throws nor counts as false: no node is shown at all. Code
        // that reads `shown()` therefore has to expect null.
        auto *unknownOperator = qobject_cast<LayoutChoiceNode *>(
            f->build(Json{{"type", "showcase"}, {"statement", Json{1, "<", 2}}, {"then", text("yes")}}));
        QVERIFY(!unknownOperator->shown());

        f->focus.data["pastTime"] = 456;
        f->focus.nowTypeTotal = 1000;
        // The engine takes up changed focus data on a tick, so the tick comes before the bar is
        // built.
        f->engine->onTick();
        const Json bar{{"type", "progressBar"}, {"value", Json{"timer", "currentPeriodTime"}},
                       {"maxValue", Json{"timer", "periodTime"}}, {"strokeColor", "#FFFFFF"},
                       {"strokeBackgroundColor", "#000000"}, {"width", 200}};
        auto *progress =
            qobject_cast<LayoutProgressBarNode *>(findNode(f->build(bar), QStringLiteral("progressBar")));
        QVERIFY(progress);
        // 456 of 1000 is 45.6 percent, and the expected 45 shows that the fraction is cut off, not
        // rounded to 46.
        QCOMPARE(progress->filledPercent(), 45);
        QCOMPARE(progress->size(), QSizeF(200, 4));
        f->focus.data["pastTime"] = 3000;
        f->engine->onTick();
        // The tick passes on the new values and the flush brings the views up to date at once, so
        // the existing node can be read on the next line. 3000 of 1000 is capped at 100 percent.
        f->engine->itemsRoot()->flush();
        QCOMPARE(progress->filledPercent(), 100);
        Json ringItem = bar;
        ringItem["type"] = "circleProgressBar";
        // The ring must build without a track colour, and without a width it takes the shorter
        // side of the space offered, here 120 of 300 by 120.
        ringItem.erase("strokeBackgroundColor");
        ringItem.erase("width");
        auto *ring = qobject_cast<LayoutRingNode *>(f->build(ringItem, QSizeF(300, 120)));
        QVERIFY(ring);
        QCOMPARE(ring->progress(), 1.0);
        QCOMPARE(ring->size(), QSizeF(120, 120));

        f->focus.data["remainTime"] = 1499000;
        f->engine->onTick();
        auto *flip = qobject_cast<LayoutFlipNode *>(
            f->build(Json{{"type", "flipText"}, {"text", Json{"timer", "remainTime"}}, {"fontFamily", "none"}}));
        // 1499000 ms are 1499 seconds, which is 24 * 60 + 59. The view counts 5 characters, fewer
        // than this text has, because the two spaces are not among them.
        QCOMPARE(flip->shownText(), QStringLiteral("24 : 59"));
        QCOMPARE(flip->view()->property("count").toInt(), 5);
        // Works out as (400 - 32) / 5 = 73.6 and 73.6 / 0.8 = 92 for the height. The card width
        // checked next is a different number, 42, so the two must not be derived from each other.
        QCOMPARE(flip->size(), QSizeF(400, (400 - 32) / 5.0 / 0.8));
        QCOMPARE(flip->view()->property("cardWidth").toDouble(), 42.0);
        // A reactive view that cannot build shows the error placeholder and
        // tells the error hook; its item is not dropped.
        QSignalSpy errors(f->engine.get(), &SceneRenderEngineV1::errorReported);
        // The spy is already connected, because the report is sent while `build` runs. The call
        // still returns a node instead of throwing, and the placeholder can be found below it.
        LayoutNode *broken = f->build(Json{{"type", "flipText"}, {"text", "12"}, {"fontFamily", "x"}});
        QCOMPARE(errors.count(), 1);
        QVERIFY(broken->findChild<QQuickItem *>(QStringLiteral("layoutErrorBox")));

        Json slider{{"type", "slider"}, {"margin", Json{4, 4, 4, 4}}};
        // An unknown type is replaced by a text that names it, and the common properties still
        // apply, so the margin wraps the replacement.
        LayoutNode *fallback = f->build(slider);
        QCOMPARE(fallback->kindName(), QStringLiteral("margin"));
        QCOMPARE(shownText(fallback), QStringLiteral("缺少该组件信息：slider\n请更新Tarvo版本"));

        QCOMPARE(f->build(Json{{"type", "image"}, {"image", ""}})->size(), QSizeF(0, 0));
        // An absolute path outside the theme is accepted by `build`, but the node ends up with no
        // path to show. The resource reference below, which climbs out with "..", ends the same
        // way.
        auto *outside = qobject_cast<LayoutImageNode *>(f->build(Json{{"type", "image"}, {"image", "/etc/hostname"}}));
        QCOMPARE(outside->shownPath(), QString());
        auto *escaping = qobject_cast<LayoutImageNode *>(
            f->build(Json{{"type", "image"}, {"image", Json{"res", "../../../../../../etc/hostname"}}}));
        QCOMPARE(escaping->shownPath(), QString());
    }

    // The tiled ring of the software renderer draws what a stroked arc
    // draws (a QtQuick.Shapes shape with the track and the arc, drawn beside
    // it as the reference): the arc from the top, clockwise, with a round
    // end, over a flat track. A one-second step of a 25-minute focus paints
    // only some tiles again, and the picture is then the one the whole ring
    // painted afresh gives.
    void tiledRing() {
        const QSize side(226, 226);
        const QColor background(0x20, 0x30, 0x40), stroke(0xE0, 0x60, 0x30), track(255, 255, 255, 26);
        const qreal thickness = 12;
        QQuickWindow window;
        // Shape and ring stand side by side: 4 pixels of edge, the shape, a gap of 8, the ring,
        // and 4 pixels of edge again. `show` cuts its two pictures at the same offsets, so these
        // numbers must change together.
        window.resize(2 * side.width() + 16, side.height() + 8);
        window.setColor(background);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The arc's colour turns transparent at exactly 0, so that case compares the bare track.
        // The start angle of -90 puts the beginning at the top, where the ring begins too.
        component.setData(R"(import QtQuick
import QtQuick.Shapes
Shape {
    id: shape
    property real shown: 0
    property real thickness: 12
    property color strokeColor
    property color trackColor
    readonly property real radius: (Math.min(width, height) - thickness) / 2
    ShapePath {
        strokeColor: shape.trackColor; strokeWidth: shape.thickness
        fillColor: "transparent"; capStyle: ShapePath.FlatCap
        PathAngleArc { centerX: shape.width / 2; centerY: shape.height / 2; radiusX: shape.radius
                       radiusY: shape.radius; startAngle: -90; sweepAngle: 360 }
    }
    ShapePath {
        strokeColor: shape.shown === 0 ? "transparent" : shape.strokeColor; strokeWidth: shape.thickness
        fillColor: "transparent"; capStyle: ShapePath.RoundCap
        PathAngleArc { centerX: shape.width / 2; centerY: shape.height / 2; radiusX: shape.radius
                       radiusY: shape.radius; startAngle: -90; sweepAngle: 360 * shape.shown }
    }
})",
                          QUrl());
        // `setParentItem` sets the visual parent and doesn't hand over ownership, so the pointer
        // keeps owning the shape. Declared after the window, the shape is destroyed before it.
        std::unique_ptr<QQuickItem> shape(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("strokeColor"), stroke},
                                                   {QStringLiteral("trackColor"), track},
                                                   {QStringLiteral("thickness"), thickness}})));
        QVERIFY2(shape, qPrintable(component.errorString()));
        shape->setParentItem(window.contentItem());
        shape->setPosition(QPointF(4, 4));
        shape->setSize(side);
        // The ring lives on the stack with an item of the window as its parent, so it must stay
        // declared after the window in order to be destroyed first.
        LayoutTiledRing ring(window.contentItem());
        ring.setPosition(QPointF(side.width() + 12, 4));
        ring.setSize(side);
        ring.setThickness(thickness);
        ring.setStrokeColor(stroke);
        ring.setTrackColor(track);
        window.show();
        // Grabbing needs a window that is really on screen, so nothing is compared before it is
        // exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QPointF centre(side.width() / 2.0, side.height() / 2.0);
        const qreal radius = (side.width() - thickness) / 2;
        // The pixel at `turns` clockwise from the top, `out` from the
        // middle of the stroke, in the ring's picture.
        auto at = [&](const QImage &picture, qreal turns, qreal out = 0) {
            // Sine for x and minus cosine for y start the turn at the top and run clockwise. With
            // centre 113 and radius 107, turn 0 gives the pixel (113, 6), the middle of the 12
            // pixel stroke.
            const qreal a = turns * 2 * M_PI;
            return picture.pixelColor(QPoint(int(std::floor(centre.x() + (radius + out) * std::sin(a))),
                                             int(std::floor(centre.y() - (radius + out) * std::cos(a)))));
        };
        // Allows 3 steps per channel for blending and smoothed edges. Alpha is not compared.
        auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
                   std::abs(a.blue() - b.blue()) <= 3;
        };
        // The colour of the translucent track once blended over the background. For red: 32 + (255
        // - 32) * 26 / 255 is about 55.
        const QColor onTrack = QColor::fromRgbF(
            background.redF() + (track.redF() - background.redF()) * track.alphaF(),
            background.greenF() + (track.greenF() - background.greenF()) * track.alphaF(),
            background.blueF() + (track.blueF() - background.blueF()) * track.alphaF());
        // A turn that is the end's distance along the middle of the stroke.
        const qreal capTurns = thickness / 2 / (2 * M_PI * radius);

        // Both items get the same sweep before a single grab, so the two pictures come from one
        // frame. The cuts use item coordinates as pixel positions, which holds at a device pixel
        // ratio of 1.
        auto show = [&](qreal sweep) -> std::pair<QImage, QImage> {
            shape->setProperty("shown", sweep);
            ring.setSweep(sweep);
            const QImage grabbed = window.grabWindow().convertToFormat(QImage::Format_ARGB32);
            return {grabbed.copy(QRect(QPoint(4, 4), side)), grabbed.copy(QRect(QPoint(side.width() + 12, 4), side))};
        };
        // Besides the ends and the quarters, 0.0007 and 0.9993 are about one second after the
        // start and before the end of 1500 seconds, where the cap lies over the arc's own start.
        for (const qreal sweep : {0.0, 0.0007, 0.25, 0.5183, 0.75, 0.9993, 1.0}) {
            const auto [reference, tiled] = show(sweep);
            const QByteArray what = QByteArray::number(sweep);
            QVERIFY2(largestDifference(reference, tiled) <= 2, what);
            // Inside the hole and outside the ring: the background.
            QVERIFY2(near(tiled.pixelColor(QPoint(int(centre.x()), int(centre.y()))), background), what);
            QVERIFY2(near(tiled.pixelColor(QPoint(1, 1)), background), what);
            QVERIFY2(near(at(tiled, 0.625, thickness / 2 + 3), background), what);
            QVERIFY2(near(at(tiled, 0.625, -thickness / 2 - 3), background), what);
            // Sweeps 0 and 0.0007 are skipped, as they have no arc to sample across. At 0.87 of
            // the cap's length and 5 pixels out, a point is about 7.2 pixels from the arc's end:
            // beyond the round cap's 6, but inside a square one.
            if (sweep > 0.01) {
                // Within the arc, across its width.
                for (const qreal out : {-thickness / 2 + 1.5, 0.0, thickness / 2 - 1.5})
                    QVERIFY2(near(at(tiled, sweep / 2, out), stroke), what);
                // The end's cap reaches past the arc's end...
                QVERIFY2(near(at(tiled, sweep + capTurns * 0.6), stroke), what);
                // ...and is round: the corner a square cap would fill is not.
                if (sweep < 0.99)
                    QVERIFY2(!near(at(tiled, sweep + capTurns * 0.87, thickness / 2 - 1), stroke), what);
            }
            // 1.4 times the cap's length is 8.4 pixels past the end, clear of the cap, so the bare
            // track shows. Near a full turn the same point would land on the arc's start again.
            if (sweep < 0.99)
                QVERIFY2(near(at(tiled, sweep + capTurns * 1.4), onTrack), what);
        }

        // One-second steps: a tile or two painted again, the picture the
        // same as a freshly stroked arc.
        show(0.4);
        QVERIFY(ring.tileCount() > 20);
        // The right side counts a grid that covers the whole square, rounded up. Staying below it
        // means that no tiles are kept for areas the stroke doesn't touch.
        QVERIFY(ring.tileCount() < (side.width() / LayoutTiledRing::kTile + 1) * (side.height() / LayoutTiledRing::kTile + 1));
        // Paints the whole ring in one go through the same static function, giving a picture that
        // can't contain leftovers of earlier steps. The stroke colour is read from the ring,
        // because the test changes it to green further down.
        auto painted = [&](qreal sweep) {
            QImage picture(side, QImage::Format_ARGB32_Premultiplied);
            picture.fill(background);
            QPainter painter(&picture);
            LayoutTiledRing::paint(&painter, side, thickness, sweep, ring.strokeColor(), track);
            painter.end();
            return picture.convertToFormat(QImage::Format_ARGB32);
        };
        for (int i = 1; i <= 30; ++i) {
            // 25 minutes are 1500 seconds, so one step is 1/1500 of a turn, about 0.45 pixels
            // along the stroke.
            const qreal sweep = 0.4 + i / 1500.0;
            const auto [reference, tiled] = show(sweep);
            // At least one tile must change because the end has moved. The upper limit fails if a
            // step falls back to painting the whole ring.
            QVERIFY2(ring.repaintedTiles() >= 1 && ring.repaintedTiles() < ring.tileCount() / 2,
                     QByteArray::number(ring.repaintedTiles()));
            QVERIFY2(largestDifference(painted(sweep), tiled) <= 2, QByteArray::number(i));
            QVERIFY2(largestDifference(reference, tiled) <= 2, QByteArray::number(i));
        }
        // Back to the start, and new colours: the whole ring again.
        {
            const auto [reference, tiled] = show(0.0);
            QVERIFY(largestDifference(painted(0), tiled) <= 2);
        }
        // Both colours change before the next grab, so the one frame drawn by `show` covers the
        // new colour and the new sweep, and every tile has to be painted for it.
        shape->setProperty("strokeColor", QColor(Qt::green));
        ring.setStrokeColor(Qt::green);
        const auto [reference, tiled] = show(0.3);
        QCOMPARE(ring.repaintedTiles(), ring.tileCount());
        QVERIFY(largestDifference(painted(0.3), tiled) <= 2);
        QVERIFY(largestDifference(reference, tiled) <= 2);
        QVERIFY(near(at(tiled, 0.15), Qt::green));
    }

    // A step repaints only the arc's pieces near the changed tiles (the arc
    // cut at quarter turns far from them): in every quarter, and with the
    // arc's end near its start, each one-second step gives the picture the
    // whole ring painted afresh gives, over a thick and a thin stroke.
    void tiledRingStepsInEveryQuarter_data() {
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qreal>("thickness");
        // The first four starts lie one in each quarter. The fifth reaches the full turn: 0.985 +
        // 24 / 1500 is just over 1.
        for (const qreal from : {0.1, 0.3, 0.55, 0.8, 0.985})
            for (const qreal thickness : {20.0, 3.0})
                QTest::addRow("%.3f at %.0f", from, thickness) << from << thickness;
    }
    void tiledRingStepsInEveryQuarter() {
        QFETCH(qreal, from);
        QFETCH(qreal, thickness);
        const QSize side(200, 200);
        const QColor background(0x20, 0x30, 0x40), stroke(0xE0, 0x60, 0x30), track(255, 255, 255, 60);
        QQuickWindow window;
        window.resize(side);
        window.setColor(background);
        LayoutTiledRing ring(window.contentItem());
        ring.setSize(side);
        ring.setThickness(thickness);
        ring.setStrokeColor(stroke);
        ring.setTrackColor(track);
        ring.setSweep(from);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 1; i <= 24; ++i) {
            // From 0.985, steps 23 and 24 are both capped at 1.0, so the last one changes nothing.
            // That is why this test, unlike the one before, asks for no minimum of repainted
            // tiles.
            const qreal sweep = std::min(1.0, from + i / 1500.0);
            ring.setSweep(sweep);
            // The ring fills the whole window, so the grab can be compared without cutting.
            const QImage tiled = window.grabWindow().convertToFormat(QImage::Format_ARGB32);
            // This must already hold at the first step, so the ring needs its full first painting
            // before the loop; the sweep is set ahead of `show()` for that.
            QVERIFY(ring.repaintedTiles() < ring.tileCount());
            QImage painted(side, QImage::Format_ARGB32_Premultiplied);
            painted.fill(background);
            QPainter painter(&painted);
            // The fresh picture starts from the window's background colour, because the track is
            // translucent and its result depends on what lies below.
            LayoutTiledRing::paint(&painter, side, thickness, sweep, stroke, track);
            painter.end();
            const int difference = largestDifference(painted.convertToFormat(QImage::Format_ARGB32), tiled);
            QVERIFY2(difference <= 2, qPrintable(QStringLiteral("%1: %2").arg(sweep).arg(difference)));
        }
    }

    // An image item's picture covers its box as a cropped Image draws it
    // (drawn beside it as the reference): scaled by the renderer at first
    // and right after a resize, then from a copy scaled ahead to the box,
    // which a resize makes again for the new size. Its size for the layout
    // stays the picture's own.
    void pictureCoversItsBox() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Fine stripes and a gradient, so a picture scaled another way
        // shows it.
        QImage source(27, 48, QImage::Format_RGB32);
        // Red rises to 26 * 9 = 234 and green to 47 * 5 = 235, so neither wraps. Blue jumps
        // between 240 and 20 from pixel to pixel, which makes a small shift in the scaling
        // visible.
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, qRgb((x * 9) % 256, y * 5, (x + y) % 2 ? 240 : 20));
        const QString path = folder.filePath(QStringLiteral("stripes.png"));
        QVERIFY(source.save(path));

        QQuickWindow window;
        window.resize(420, 260);
        window.setColor(Qt::black);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // A cropping fill mode paints beyond the item's box unless the item clips, so `clip` is
        // set here and on the picture below.
        component.setData("import QtQuick\nImage { asynchronous: true; cache: false; smooth: true; clip: true; "
                          "fillMode: Image.PreserveAspectCrop }",
                          QUrl());
        std::unique_ptr<QQuickItem> reference(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(reference, qPrintable(component.errorString()));
        reference->setParentItem(window.contentItem());
        reference->setPosition(QPointF(4, 4));
        LayoutPicture picture(window.contentItem());
        picture.setClip(true);
        // The widest box is 200, so the reference ends at 204 and the picture starts 8 pixels
        // later, at 212. Larger boxes would overlap or leave the 420 by 260 window.
        picture.setPosition(QPointF(212, 4));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        reference->setProperty("source", QUrl::fromLocalFile(path));
        picture.setSource(QUrl::fromLocalFile(path));
        // Both sides may finish loading later, so both are awaited before any pixels are compared.
        // Status 1 is `Image.Ready`.
        QTRY_VERIFY(picture.isReady());
        QTRY_COMPARE(reference->property("status").toInt(), 1);
        QCOMPARE(QSizeF(picture.implicitWidth(), picture.implicitHeight()), QSizeF(27, 48));

        auto same = [&](const QSize &box) {
            const QImage grabbed = window.grabWindow().convertToFormat(QImage::Format_ARGB32);
            return largestDifference(grabbed.copy(QRect(QPoint(4, 4), box)), grabbed.copy(QRect(QPoint(212, 4), box)));
        };
        // A box taller than the picture and one wider than it.
        for (const QSize &box : {QSize(150, 250), QSize(200, 120)}) {
            const QByteArray what = QByteArray::number(box.width()) + 'x' + QByteArray::number(box.height());
            // For 150 by 250 the picture is scaled by 150 / 27, about 5.56, to a height of about
            // 267, and some 17 rows are cropped. For 200 by 120 it grows to about 356 high and
            // most of it is cropped.
            reference->setSize(box);
            picture.setSize(box);
            // The grab comes directly after the resize and before any waiting, so it catches the
            // state in which the renderer still does the scaling.
            const int scaled = same(box);
            QVERIFY2(!picture.showsFitted(), what);
            QVERIFY2(scaled <= 2, what + ": " + QByteArray::number(scaled));
            // Each poll grabs the window first, which draws a frame and gives the picture the
            // chance to switch to its scaled copy. Polling the flag alone would not ask for
            // frames.
            QTRY_VERIFY2((window.grabWindow(), picture.showsFitted()), what);
            const int fitted = same(box);
            QVERIFY2(fitted <= 2, what + ": " + QByteArray::number(fitted));
            // The copy has the size of the box, but the implicit size must not follow it, or the
            // layout would be fed its own result.
            QCOMPARE(QSizeF(picture.implicitWidth(), picture.implicitHeight()), QSizeF(27, 48));
        }

        // No picture: nothing drawn, no size.
        picture.setSource(QUrl());
        QVERIFY(!picture.isReady());
        QCOMPARE(picture.implicitWidth(), 0.0);
        // The cut is the box the picture last filled, so a picture left over would show at its
        // centre. The reference is still drawn, but it ends left of this area.
        const QImage empty = window.grabWindow().convertToFormat(QImage::Format_ARGB32).copy(QRect(212, 4, 200, 120));
        QCOMPARE(empty.pixel(100, 60), qRgb(0, 0, 0));
    }

    // Reactive views follow exactly the variables they read: a tick that
    // changes the second rebuilds the second's text and nothing else.
    void onlyReadersRebuild() {
        auto f = fixture();
        QVERIFY(f);
        const Json layout{{"type", "column"}, {"children", Json{text(Json{"timer", "second"}), text(Json{"timer", "hour"}),
                                                                  text("still")}}};
        LayoutNode *column = f->build(layout);
        // The nodes are fetched once and used again after the tick: a rebuild happens inside a
        // node and doesn't replace it in the column.
        const auto texts = column->layoutChildren();
        QCOMPARE(texts.at(0)->builds(), 1);
        const QString before = shownText(texts.at(0));
        {
            // The clock starts from the current time, so the second moves on by exactly one. The
            // block ends the fake clock's life before the later parts of the test.
            FakeClock clock(Clock::instance()->nowMs());
            clock.advance(1000);
            f->engine->onTick();
            f->engine->itemsRoot()->flush();
        }
        QVERIFY(shownText(texts.at(0)) != before);
        QCOMPARE(texts.at(0)->builds(), 2);
        QCOMPARE(texts.at(1)->builds(), 1);
        QCOMPARE(texts.at(2)->builds(), 1);

        const Json button{{"type", "button"}, {"status", Json{"timer", "dnd"}}, {"child", text("DND")}};
        // The button is dimmed until its status variable becomes the text "true"; the focus data
        // holds a string here, not a boolean.
        auto *dnd = qobject_cast<LayoutButtonNode *>(f->build(button));
        QVERIFY(dnd->isDimmed());
        f->focus.data["dnd"] = "true";
        f->engine->onTick();
        f->engine->itemsRoot()->flush();
        QVERIFY(!dnd->isDimmed());

        // The "pause" case is not a valid item, yet the switch builds without an error as long as
        // that case isn't chosen.
        auto *choice = qobject_cast<LayoutChoiceNode *>(
            f->build(Json{{"type", "switch"}, {"expression", Json{"timer", "mode"}},
                          {"case", Json{{"work", text("W")}, {"rest", text("R")}, {"pause", "not an item"}}}}));
        QCOMPARE(shownText(choice->shown()), QStringLiteral("W"));
        f->focus.data["nowType"] = "rest";
        f->engine->onTick();
        f->engine->itemsRoot()->flush();
        QCOMPARE(shownText(choice->shown()), QStringLiteral("R"));
        f->focus.data["nowType"] = "pause";
        f->engine->onTick();
        f->engine->itemsRoot()->flush();
        // Choosing the broken case leaves the switch with no shown node instead of throwing out of
        // the tick or keeping the previous text.
        QVERIFY(!choice->shown());
    }

    void gestures_data() {
        QTest::addColumn<Json>("gesture");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("fails");
        QTest::newRow("pause") << Json{"action", "togglePause"} << QStringList{"togglePause"} << 1 << false;
        QTest::newRow("exit with more") << Json{"action", "exit", 1} << QStringList{"exit"} << 1 << false;
        QTest::newRow("sheet") << Json{"function", "showEventDialog"} << QStringList{"showEventDialog"} << 1 << false;
        // An unknown action name does nothing but still counts as a handled gesture, so the focus
        // step follows. An unknown group, in the next row, throws before that step.
        QTest::newRow("unknown name") << Json{"action", "fly"} << QStringList{} << 1 << false;
        QTest::newRow("unknown group") << Json{"schedule", "toggleTodoStatus", "u"} << QStringList{} << 0 << true;
        // `toggleLayout` needs a name given as text; without one, or with a number, it throws and
        // no focus step runs.
        QTest::newRow("layout without name") << Json{"action", "toggleLayout"} << QStringList{} << 0 << true;
        QTest::newRow("layout named by number") << Json{"action", "toggleLayout", 3} << QStringList{} << 0 << true;
    }

    void gestures() {
        QFETCH(Json, gesture);
        QFETCH(QStringList, actions);
        QFETCH(int, ticks);
        QFETCH(bool, fails);
        auto f = fixture();
        QVERIFY(f);
        // The throw is only noted, so the checks below run for failing rows too and prove that
        // these left no action and no step behind.
        bool failed = false;
        try {
            f->engine->runGesture(LayoutValue::fromJson(gesture));
        } catch (const LayoutError &) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        QCOMPARE(f->page.actions, actions);
        QCOMPARE(f->focus.ticks, ticks);
        QCOMPARE(f->engine->layoutModeName(), QStringLiteral("normal"));
    }

    // A tap on an item runs its gesture at once and then one step of the
    // focus; an unknown group goes to the error hook.
    void tapOnAnItem() {
        // The mode needs real items here, so the theme is written directly instead of through the
        // helper with its empty list. In a page 440 wide the boxes cover x from 0 to 100 and from
        // 340 to 440.
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json{
                                                      Json{{"type", "positioned"}, {"left", 0}, {"top", 0},
                                                           {"child", Json{{"type", "container"}, {"width", 100}, {"height", 100},
                                                                          {"onTap", Json{"action", "togglePause"}}}}},
                                                      Json{{"type", "positioned"}, {"right", 0}, {"top", 0},
                                                           {"child", Json{{"type", "container"}, {"width", 100}, {"height", 100},
                                                                          {"onTap", Json{"nowhere", "x"}}}}}})}});
        LayoutFixture f(kTheme, 440, 600, true);
        QVERIFY(f.load());
        QSignalSpy errors(f.engine.get(), &SceneRenderEngineV1::errorReported);
        QTest::mouseClick(f.page.window(), Qt::LeftButton, {}, QPoint(50, 50));
        // Waits for the gesture instead of expecting it to be done when the click call returns.
        QTRY_COMPARE(f.page.actions, QStringList{"togglePause"});
        QCOMPARE(f.focus.ticks, 1);
        QTest::mouseClick(f.page.window(), Qt::LeftButton, {}, QPoint(390, 50));
        QTRY_COMPARE(errors.count(), 1);
        // The count is still the one from the first tap: a gesture that fails runs no focus step.
        QCOMPARE(f.focus.ticks, 1);
        f.page.window()->hide();
    }
};

// Supplies `main`, which creates the application object that windows and QML need. The moc file is
// included below because the class with `Q_OBJECT` is defined in a source file, not in a header.
QTEST_MAIN(TestLayoutItems)
#include "tst_layout_items.moc"
