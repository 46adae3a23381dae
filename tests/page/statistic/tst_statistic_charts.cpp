// The statistics charts animate a change of their data once and then rest:
// a change starts a run of the given length that ends by itself, a run
// started during another starts from what shows, the same data again starts
// nothing, and once settled the animation timer asks for no more frames.
// Time comes from a hand-driven animation driver, so nothing here sleeps.
#include <QAnimationDriver>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "page/statistic/statistic_chart_items.h"

namespace {

// Qt's animations advance only when the test steps this driver.
class ManualAnimationDriver : public QAnimationDriver {
public:
    // Qt starts the animation timer through the event loop: let it, then
    // move the time on by `ms`.
    void step(qint64 ms) {
        running();
        _elapsed += ms;
        advance();
    }
    // Whether the timer asks for frames, once the queued start (two hops
    // through the event loop) has been delivered.
    bool running() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return isRunning();
    }
    // Time since the timer last started, as Qt expects of a driver.
    qint64 elapsed() const override { return _elapsed; }
    void start() override {
        _elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 _elapsed = 0;
};

QVariantList series(std::initializer_list<qreal> values) {
    QVariantList list;
    for (qreal v : values)
        list.append(v);
    return {QVariant(list)};
}


// The paint a mesh puts down: each triangle's area times the mean of its
// corners' alpha (the material blends the alpha linearly across it).
double inkOf(const ChartMesh &mesh) {
    double ink = 0;
    for (qsizetype t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const auto &a = mesh.vertices[mesh.indices[t]];
        const auto &b = mesh.vertices[mesh.indices[t + 1]];
        const auto &c = mesh.vertices[mesh.indices[t + 2]];
        const double area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        ink += area * (a.a + b.a + c.a) / (3.0 * 255);
    }
    return ink;
}

// Whether every corner's colour is premultiplied by its alpha, as the vertex
// colour material expects: no channel above the alpha.
bool premultiplied(const ChartMesh &mesh) {
    for (const auto &v : mesh.vertices)
        if (v.r > v.a || v.g > v.a || v.b > v.a)
            return false;
    return true;
}

// Every index names a vertex of the mesh, three to a triangle.
bool wellFormed(const ChartMesh &mesh) {
    if (mesh.indices.size() % 3 != 0)
        return false;
    for (quint32 index : mesh.indices)
        if (index >= quint32(mesh.vertices.size()))
            return false;
    return true;
}

QVariantList seriesOf(const QList<qreal> &values) {
    QVariantList list;
    for (qreal v : values)
        list.append(v);
    return {QVariant(list)};
}
} // namespace

class TestStatisticCharts : public QObject {
    Q_OBJECT
    ManualAnimationDriver driver;

    // Steps until the chart rests; the time it took, or -1 after 2 s.
    // Whether the animation timer stops asking for frames within a few
    // frames of the last run's end.
    bool timerStops() {
        for (int frame = 0; frame < 5; ++frame) {
            if (!driver.running())
                return true;
            driver.step(16);
        }
        return !driver.running();
    }

    template <typename Chart>
    int settle(Chart &chart) {
        for (int ms = 0; ms <= 2000; ms += 10) {
            if (!chart.animating())
                return ms;
            driver.step(10);
        }
        return -1;
    }

private Q_SLOTS:
    void initTestCase() { driver.install(); }
    void cleanupTestCase() { driver.uninstall(); }

    // Bars and lines: 150 ms, linear, from what shows to the new values.
    void barsRunOnceOnChange() {
        StatisticChart chart;
        QCOMPARE(chart.duration(), 150);
        QSignalSpy animating(&chart, &StatisticChart::animatingChanged);

        // First data grows from zero.
        chart.setSeries(series({10, 20}));
        QVERIFY(chart.animating());
        QVERIFY(driver.running());
        QCOMPARE(chart.shownValue(0, 1), 0.0);
        driver.step(75);
        QVERIFY(qAbs(chart.shownValue(0, 1) - 10) < 0.5); // halfway, linear
        const int total = settle(chart) + 75;
        QVERIFY2(total >= 150 && total <= 160, qPrintable(QString::number(total)));
        QCOMPARE(chart.shownValue(0, 1), 20.0);
        QCOMPARE(animating.count(), 2); // started, ended

        // At rest: no frames are asked for, and the same data again starts
        // nothing (the page hands the cards equal lists on a reload).
        QVERIFY(timerStops());
        chart.setSeries(series({10, 20}));
        chart.setProperty("labels", QStringList{"a", "b"});
        QVERIFY(!chart.animating());
        QCOMPARE(animating.count(), 2);

        // A change during a run starts from the value showing then.
        chart.setSeries(series({10, 40}));
        driver.step(75); // 20 -> 40, halfway: 30
        QVERIFY(qAbs(chart.shownValue(0, 1) - 30) < 0.5);
        chart.setSeries(series({10, 0}));
        QVERIFY(qAbs(chart.shownValue(0, 1) - 30) < 0.5);
        driver.step(75);
        QVERIFY(qAbs(chart.shownValue(0, 1) - 15) < 0.5);
        const int rest = settle(chart) + 75; // the new run is 150 ms from its own start
        QVERIFY2(rest >= 150 && rest <= 160, qPrintable(QString::number(rest)));
        QCOMPARE(chart.shownValue(0, 1), 0.0);
        QVERIFY(timerStops());
    }

    // The ring: 300 ms for slices, sizes and highlight; while dragged
    // (animated false) changes show at once; turning starts no run.
    void ringRunsOnceAndFollowsADragAtOnce() {
        StatisticRingChart ring;
        QCOMPARE(ring.duration(), 300);
        ring.setProperty("values", QVariantList{3.0, 1.0});
        ring.setProperty("colors", QVariantList{QColor(Qt::red), QColor(Qt::blue)});
        QVERIFY(ring.animating());
        QCOMPARE(ring.shownShare(0), 0.0);
        driver.step(150);
        QVERIFY(ring.shownShare(0) > 0.1 && ring.shownShare(0) < 0.75);
        const int total = settle(ring) + 150;
        QVERIFY2(total >= 300 && total <= 310, qPrintable(QString::number(total)));
        QCOMPARE(ring.shownShare(0), 0.75);
        QVERIFY(timerStops());

        // Turning the ring changes no slice: nothing runs.
        ring.setProperty("startDegree", 90.0);
        QVERIFY(!ring.animating());

        // A highlight fades in a run of its own; the legend's smaller ring too.
        ring.setProperty("selectedIndex", 0);
        QVERIFY(ring.animating());
        QVERIFY(settle(ring) > 0);
        ring.setProperty("holeRadius", 72.0);
        QVERIFY(ring.animating());
        settle(ring);

        // While dragged: at once.
        ring.setProperty("animated", false);
        ring.setProperty("values", QVariantList{1.0, 1.0});
        QVERIFY(!ring.animating());
        QCOMPARE(ring.shownShare(0), 0.5);
        QVERIFY(timerStops());
    }

    // The shapes as triangles: each puts down the paint of its area (its
    // edge fades over a pixel, half inside and half outside), a side under
    // a pixel thins the colour instead, and the colours are premultiplied.
    void meshesCoverTheirShapes_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("ink");
        QTest::newRow("square bar") << QRectF(10.3, 20, 12, 60) << 0.0 << QColor(Qt::red) << 720.0;
        QTest::newRow("rounded bar") << QRectF(10, 20.5, 24, 60) << 4.0 << QColor(0x4C, 0xAF, 0x50)
                                     << 24 * 60 - (4 - M_PI) * 16;
        QTest::newRow("translucent bar") << QRectF(0, 0, 6, 30) << 3.0 << QColor(33, 150, 243, 51)
                                         << (6 * 30 - (4 - M_PI) * 9) * 0.2;
        QTest::newRow("year's bar, under a pixel wide") << QRectF(100.2, 10, 0.4, 80) << 0.0 << QColor(Qt::black)
                                                        << 0.4 * 80;
        QTest::newRow("bar of a small value, under a pixel high") << QRectF(5, 99.7, 6, 0.3) << 0.0
                                                                  << QColor(Qt::black) << 6 * 0.3;
        QTest::newRow("average line with round ends") << QRectF(3, 49, 200, 2) << 1.0 << QColor(0, 0, 0, 77)
                                                      << (200 * 2 - (4 - M_PI)) * 77 / 255.0;
    }
    void meshesCoverTheirShapes() {
        QFETCH(QRectF, rect);
        QFETCH(qreal, radius);
        QFETCH(QColor, color);
        QFETCH(double, ink);
        ChartMesh mesh;
        ChartMeshes::addRect(mesh, rect, radius, color);
        QVERIFY(wellFormed(mesh));
        QVERIFY(premultiplied(mesh));
        QVERIFY2(std::abs(inkOf(mesh) - ink) < std::max(0.5, ink * 0.01),
                 qPrintable(QStringLiteral("ink %1, expected %2").arg(inkOf(mesh)).arg(ink)));
        // Nothing past half a pixel outside the shape (a thin side: its pixel).
        const QRectF outer = rect.adjusted(-1, -1, 1, 1);
        QVERIFY(outer.contains(mesh.bounds()));
    }

    // The line of a range follows the range shown: after a year's 365 days
    // a week's 7, point for point, and neither the line nor its area reaches
    // past the week's last day (where the year's line went on).
    void lineFollowsTheRangeShown() {
        StatisticChart chart;
        chart.setWidth(700);
        chart.setHeight(130);
        chart.setProperty("lineMode", true);
        chart.setProperty("seriesColors", QVariantList{QColor(0x4C, 0xAF, 0x50)});
        QList<qreal> year;
        for (int day = 0; day < 365; ++day)
            year.append(day % 7 * 30.0);
        chart.setSeries(seriesOf(year));
        settle(chart);
        QCOMPARE(chart.linePoints().size(), 365);
        const QList<qreal> week{120, 0, 45, 300, 60, 0, 200};
        chart.setSeries(seriesOf(week));
        driver.step(75);
        QCOMPARE(chart.linePoints().size(), 7); // during the run too
        settle(chart);
        const QList<QPointF> points = chart.linePoints();
        QCOMPARE(points.size(), 7);
        // Evenly spread, each at its day's value (the top is 400: the round
        // value over 300), the highest highest.
        const qreal step = points[1].x() - points[0].x();
        const qreal bottom = points[1].y(); // a zero
        const qreal scale = (bottom - points[3].y()) / 300;
        for (int i = 0; i < 7; ++i) {
            QVERIFY(std::abs(points[i].x() - (points[0].x() + i * step)) < 1e-6);
            QVERIFY2(std::abs(bottom - points[i].y() - week[i] * scale) < 1e-6, qPrintable(QString::number(i)));
        }
        QVERIFY(std::abs(scale * 400 - (bottom - 8)) < 1e-6); // the plot from 8 px down to its bottom
        const QList<ChartMesh> pieces = chart.meshes();
        QCOMPARE(pieces.size(), 3); // the area, the line, no average
        const ChartMesh &area = pieces[0];
        const ChartMesh &line = pieces[1];
        QVERIFY(pieces[2].isEmpty());
        QVERIFY(wellFormed(area) && wellFormed(line));
        const QRectF lineBox = line.bounds();
        // (Four pixels wide and its fade: 2.5 px round each point; its
        // round ends are polygons, a few hundredths of a pixel further.)
        const auto near = [](qreal a, qreal b) { return std::abs(a - b) < 0.1; };
        QVERIFY2(near(lineBox.left(), points.front().x() - 2.5) && near(lineBox.right(), points.back().x() + 2.5),
                 qPrintable(QStringLiteral("line from %1 to %2").arg(lineBox.left()).arg(lineBox.right())));
        QVERIFY(near(lineBox.top(), points[3].y() - 2.5));
        QVERIFY(near(lineBox.bottom(), bottom + 2.5));
        const QRectF areaBox = area.bounds();
        QVERIFY(std::abs(areaBox.left() - (points.front().x() - 0.5)) < 0.01);
        QVERIFY(std::abs(areaBox.right() - (points.back().x() + 0.5)) < 0.01);
        // Each of the line's points, and the middle between neighbours, lies
        // in a triangle of its full colour.
        const auto inFullColour = [&line](QPointF p) {
            for (qsizetype t = 0; t + 2 < line.indices.size(); t += 3) {
                const auto &a = line.vertices[line.indices[t]];
                const auto &b = line.vertices[line.indices[t + 1]];
                const auto &c = line.vertices[line.indices[t + 2]];
                if (a.a != 255 || b.a != 255 || c.a != 255 || a.g != 0xAF)
                    continue;
                const auto side = [&p](const auto &u, const auto &v) {
                    return (v.x - u.x) * (p.y() - u.y) - (v.y - u.y) * (p.x() - u.x);
                };
                const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
                if ((s1 >= -1e-6 && s2 >= -1e-6 && s3 >= -1e-6) || (s1 <= 1e-6 && s2 <= 1e-6 && s3 <= 1e-6))
                    return true;
            }
            return false;
        };
        for (int i = 0; i < 7; ++i) {
            QVERIFY2(inFullColour(points[i]), qPrintable(QStringLiteral("point %1").arg(i)));
            if (i + 1 < 7)
                QVERIFY2(inFullColour((points[i] + points[i + 1]) / 2), qPrintable(QStringLiteral("after %1").arg(i)));
        }
        // Round ends and joins where it turns: on a straight run, bands only.
        ChartMesh straightLine;
        ChartMeshes::addPolyline(straightLine, {{0, 10}, {10, 10}, {20, 10}, {30, 10}}, 4, Qt::black);
        ChartMesh bentLine;
        ChartMeshes::addPolyline(bentLine, {{0, 10}, {10, 10}, {20, 20}, {30, 10}}, 4, Qt::black);
        QVERIFY2(bentLine.vertices.size() > straightLine.vertices.size(),
                 qPrintable(QStringLiteral("%1, %2").arg(bentLine.vertices.size()).arg(straightLine.vertices.size())));
        QVERIFY(std::abs(straightLine.bounds().left() + 2.5) < 0.1 && std::abs(straightLine.bounds().right() - 32.5) < 0.1);
        // The area's paint: the polygon under the line, at a fifth.
        double under = 0;
        for (int i = 0; i + 1 < 7; ++i)
            under += step * ((bottom - points[i].y()) + (bottom - points[i + 1].y())) / 2;
        QVERIFY2(std::abs(inkOf(area) - under * 0.2) < 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(inkOf(area)).arg(under * 0.2)));
    }

    // An empty range draws no line, no area, no bars and no average line
    // (even with an average left over); days of no focus draw no bars, the
    // average's line still.
    void emptyRangeDrawsNothing_data() {
        QTest::addColumn<bool>("lineMode");
        QTest::addColumn<QVariantList>("series");
        QTest::newRow("line, no days") << true << seriesOf({});
        QTest::newRow("line, no series") << true << QVariantList{};
        QTest::newRow("bars, no days") << false << seriesOf({});
        QTest::newRow("bars, days of no focus") << false << seriesOf({0, 0, 0, 0, 0, 0, 0});
    }
    void emptyRangeDrawsNothing() {
        QFETCH(bool, lineMode);
        QFETCH(QVariantList, series);
        StatisticChart chart;
        chart.setWidth(400);
        chart.setHeight(130);
        chart.setProperty("lineMode", lineMode);
        // Shown with data first: what it showed must go.
        chart.setSeries(seriesOf({30, 60, 90}));
        chart.setProperty("average", 60.0);
        settle(chart);
        chart.setSeries(series);
        settle(chart);
        const bool noDays = series.isEmpty() || series.front().toList().isEmpty();
        QVERIFY(chart.linePoints().isEmpty());
        QList<ChartMesh> pieces = chart.meshes();
        QCOMPARE(pieces.size(), lineMode ? 3 : series.size() + 1);
        QCOMPARE(pieces.takeLast().isEmpty(), noDays);
        for (const ChartMesh &mesh : pieces)
            QVERIFY2(mesh.vertices.isEmpty(), qPrintable(QString::number(mesh.vertices.size())));
    }

    // The hover tip stands over the hovered bar: the chart's hovered point
    // is the top centre of the bar drawn for that slot.
    void hoveredPointOnItsBar_data() {
        QTest::addColumn<int>("slot");
        QTest::newRow("first") << 0;
        QTest::newRow("highest") << 3;
        QTest::newRow("last") << 6;
    }
    void hoveredPointOnItsBar() {
        QFETCH(int, slot);
        StatisticChart chart;
        chart.setDuration(0);
        chart.setWidth(500);
        chart.setHeight(130);
        chart.setSeries(seriesOf({120, 40, 45, 300, 60, 50, 200}));
        // The pointer just inside the slot.
        qreal x = 0;
        while (chart.indexAt(x) != slot && x < 500)
            x += 1;
        QVERIFY(x < 500);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x + 3, 60), QPointF(x + 3, 60), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&chart, &press);
        QCOMPARE(chart.hoveredIndex(), slot);
        const QPointF tip = chart.hoveredPoint();
        // The bar in the hovered slot (each bar lies inside its slot).
        const ChartMesh bars = chart.meshes().front();
        ChartMesh one, other;
        for (const auto &v : bars.vertices) {
            if (chart.indexAt(v.x) == slot)
                one.vertices.append(v);
            else if (chart.indexAt(v.x) == (slot + 1) % 7)
                other.vertices.append(v);
        }
        QVERIFY(!one.vertices.isEmpty() && !other.vertices.isEmpty());
        const QRectF box = one.bounds();
        // (The top's fade reaches half a pixel above it, a little more
        // beside its rounded corners.)
        QVERIFY2(std::abs(box.center().x() - tip.x()) < 0.01 && std::abs(box.top() + 0.5 - tip.y()) < 0.1,
                 qPrintable(QStringLiteral("tip at %1,%2, bar %3,%4").arg(tip.x()).arg(tip.y()).arg(box.center().x()).arg(box.top())));
        // Drawn lighter than the others.
        const auto shade = [](const ChartMesh &m) { return QColor(m.vertices.front().r, m.vertices.front().g, m.vertices.front().b); };
        QVERIFY(shade(one).lightness() > shade(other).lightness());
    }
    // A ring's slices as triangles: each puts down the paint of its part of
    // the ring, a whole circle too, a slice under a pixel long thinned.
    void ringSlicesCoverTheirShare_data() {
        QTest::addColumn<qreal>("inner");
        QTest::addColumn<qreal>("outer");
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qreal>("span");
        QTest::addColumn<qreal>("alpha");
        QTest::newRow("a quarter of the large ring") << 72.0 << 108.0 << 180.0 << 90.0 << 1.0;
        QTest::newRow("a faded third of the legend's ring") << 50.0 << 64.0 << 10.0 << 120.0 << 0.2;
        QTest::newRow("a whole circle") << 50.0 << 64.0 << 0.0 << 360.0 << 1.0;
        QTest::newRow("a sliver") << 72.0 << 108.0 << 300.0 << 0.3 << 1.0;
    }
    void ringSlicesCoverTheirShare() {
        QFETCH(qreal, inner);
        QFETCH(qreal, outer);
        QFETCH(qreal, from);
        QFETCH(qreal, span);
        QFETCH(qreal, alpha);
        ChartMesh mesh;
        QColor color(0x9C, 0x27, 0xB0);
        color.setAlphaF(alpha);
        ChartMeshes::addRingSlice(mesh, QPointF(200, 150), inner, outer, from, span, color);
        QVERIFY(wellFormed(mesh));
        QVERIFY(premultiplied(mesh));
        const double ink = qDegreesToRadians(span) / 2 * (outer * outer - inner * inner) * alpha;
        QVERIFY2(std::abs(inkOf(mesh) - ink) < std::max(0.5, ink * 0.01),
                 qPrintable(QStringLiteral("ink %1, expected %2").arg(inkOf(mesh)).arg(ink)));
        // Round its centre, never past its outer edge and the fade.
        for (const auto &v : mesh.vertices) {
            const qreal r = std::hypot(v.x - 200, v.y - 150);
            QVERIFY2(r <= outer + 0.51 && r >= inner - 0.51, qPrintable(QString::number(r)));
        }
    }

    // The ring draws the slices it shows: after a change, once settled, one
    // slice per value with a colour, each its share of the circle.
    void ringDrawsItsSlices() {
        StatisticRingChart ring;
        ring.setDuration(0);
        ring.setWidth(400);
        ring.setHeight(288);
        ring.setProperty("holeRadius", 72.0);
        ring.setProperty("ringWidth", 36.0);
        ring.setProperty("gap", 0.0);
        ring.setProperty("values", QVariantList{3.0, 1.0});
        ring.setProperty("colors", QVariantList{QColor(Qt::red), QColor(Qt::blue)});
        const auto inkOfColour = [&](bool red) {
            const ChartMesh mesh = ring.mesh();
            double ink = 0;
            for (qsizetype t = 0; t + 2 < mesh.indices.size(); t += 3) {
                const auto &a = mesh.vertices[mesh.indices[t]];
                const auto &b = mesh.vertices[mesh.indices[t + 1]];
                const auto &c = mesh.vertices[mesh.indices[t + 2]];
                // (Each slice is one colour: red or blue.)
                if ((a.r + b.r + c.r > 0) != red)
                    continue;
                const double area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
                ink += area * (a.a + b.a + c.a) / (3.0 * 255);
            }
            return ink;
        };
        const double annulus = M_PI * (108.0 * 108 - 72.0 * 72);
        QVERIFY(std::abs(inkOfColour(true) - annulus * 0.75) < annulus * 0.01);
        QVERIFY(std::abs(inkOfColour(false) - annulus * 0.25) < annulus * 0.01);
        // One value left: the whole ring is it; a colour that can't be read: none.
        ring.setProperty("values", QVariantList{0.0, 2.0});
        QVERIFY(inkOfColour(true) < 1e-6);
        QVERIFY(std::abs(inkOfColour(false) - annulus) < annulus * 0.01);
        ring.setProperty("colors", QVariantList{QColor(Qt::red), QColor()});
        QVERIFY(ring.mesh().isEmpty());
    }

    // A duration of 0 shows every change at once.
    void zeroDurationIsImmediate() {
        StatisticChart chart;
        chart.setDuration(0);
        chart.setSeries(series({5}));
        QVERIFY(!chart.animating());
        QCOMPARE(chart.shownValue(0, 0), 5.0);
    }

    // The average line and its label stay clear of the value labels right
    // of the plot, whatever their width and the chart's.
    void averageClearOfTheValueAxis_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("highest");
        QTest::addColumn<QString>("text");
        QTest::newRow("narrow, short labels") << 240 << 400.0 << QStringLiteral("Average 6h 21m");
        QTest::newRow("narrow, long labels") << 240 << 120000.0 << QStringLiteral("Average 6h 21m");
        QTest::newRow("wide, long labels") << 1500 << 120000.0 << QStringLiteral("平均 6时21分");
        QTest::newRow("text wider than the plot") << 160 << 1200.0 << QStringLiteral("Average 106h 21m, a long one");
    }
    void averageClearOfTheValueAxis() {
        QFETCH(int, width);
        QFETCH(qreal, highest);
        QFETCH(QString, text);
        const auto paint = [&](bool withAverage) {
            StatisticChart chart;
            chart.setDuration(0);
            chart.setWidth(width);
            chart.setHeight(130);
            chart.setProperty("accent", QColor(Qt::black));
            chart.setSeries(series({highest, highest / 4}));
            if (withAverage) {
                chart.setProperty("average", highest / 2);
                chart.setProperty("averageText", text);
            }
            QImage picture(width, 130, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            chart.paint(&painter);
            return picture;
        };
        const QImage with = paint(true);
        const QImage without = paint(false);
        // Where the two differ: the line and its label.
        int rightmost = -1;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    rightmost = std::max(rightmost, x);
        QVERIFY(rightmost >= 0);
        // Where the value labels are: right of the plot, right-aligned to
        // the item's edge less 2; the widest is the top one.
        QFont font;
        font.setPixelSize(10);
        const qreal top = StatisticChart::niceMaximum(highest);
        qreal widest = 0;
        for (int i = 0; i <= 4; ++i)
            widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(QString::number(qRound(top * i / 4))));
        const qreal axisLeft = width - 2 - widest;
        QVERIFY2(rightmost < axisLeft - 1,
                 qPrintable(QStringLiteral("average drawn to %1, value labels from %2").arg(rightmost).arg(axisLeft)));
    }

    // Every bottom label shows whole: the first day of a quarter or a year
    // (a pixel or two from the chart's edge) and the last are moved inwards
    // rather than cut by the item's bounds.
    void bottomLabelsInsideTheChart_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("labelled");
        QTest::addColumn<QString>("text");
        QTest::newRow("year, its second day") << 700 << 365 << 1 << QStringLiteral("1月2日");
        QTest::newRow("year, its first day") << 700 << 365 << 0 << QStringLiteral("Jan 1");
        QTest::newRow("year, its last day") << 700 << 365 << 364 << QStringLiteral("12月31日");
        QTest::newRow("quarter, its second day") << 520 << 91 << 1 << QStringLiteral("Jan 2");
        QTest::newRow("quarter, its last day") << 520 << 91 << 90 << QStringLiteral("Mar 31");
        QTest::newRow("narrow week, its first day") << 180 << 7 << 0 << QStringLiteral("Mon 10");
        QTest::newRow("narrow week, its last day") << 180 << 7 << 6 << QStringLiteral("Sun 16");
    }
    void bottomLabelsInsideTheChart() {
        QFETCH(int, width);
        QFETCH(int, days);
        QFETCH(int, labelled);
        QFETCH(QString, text);
        // Painted with room either side of the chart: whatever falls
        // there the item would cut off.
        constexpr int margin = 80;
        const auto paint = [&](bool withLabel) {
            StatisticChart chart;
            chart.setDuration(0);
            chart.setWidth(width);
            chart.setHeight(130);
            chart.setProperty("accent", QColor(Qt::black));
            QVariantList values;
            QStringList labels;
            for (int i = 0; i < days; ++i) {
                values.append(qreal(i % 5));
                labels.append(withLabel && i == labelled ? text : QString());
            }
            chart.setSeries({QVariant(values)});
            chart.setProperty("labels", labels);
            QImage picture(width + 2 * margin, 130, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.translate(margin, 0);
            chart.paint(&painter);
            return picture;
        };
        const QImage with = paint(true);
        const QImage without = paint(false);
        int leftmost = with.width();
        int rightmost = -1;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
        QVERIFY2(rightmost >= 0, "the label is drawn");
        // As wide as its text (nothing of it clipped by the label's box).
        QFont font;
        font.setPixelSize(12);
        QVERIFY2(rightmost - leftmost + 1 >= QFontMetricsF(font).horizontalAdvance(text) * 0.8,
                 qPrintable(QStringLiteral("label drawn %1 px wide").arg(rightmost - leftmost + 1)));
        QVERIFY2(leftmost >= margin && rightmost < margin + width,
                 qPrintable(QStringLiteral("label drawn from %1 to %2, the chart spans %3 to %4")
                                .arg(leftmost - margin).arg(rightmost - margin).arg(0).arg(width - 1)));
    }

    // The average's label lies on an opaque patch of the card's colour:
    // neither the bars, the line and its area, nor the average line show
    // through it, in a year's view (thin bars under it) as in a week's.
    void averageLabelOnAnOpaquePatch_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("lineMode");
        QTest::newRow("year, bars") << 365 << false;
        QTest::newRow("year, line") << 365 << true;
        QTest::newRow("week, bars") << 7 << false;
        QTest::newRow("week, line") << 7 << true;
    }
    void averageLabelOnAnOpaquePatch() {
        QFETCH(int, days);
        QFETCH(bool, lineMode);
        const QColor card(Qt::white);
        const auto paint = [&](bool patch) {
            StatisticChart chart;
            chart.setDuration(0);
            chart.setWidth(700);
            chart.setHeight(130);
            chart.setProperty("accent", QColor(Qt::black));
            chart.setProperty("seriesColors", QVariantList{QColor(Qt::red)});
            chart.setProperty("lineMode", lineMode);
            // Every day at the top: the bars (or the line's area) fill the
            // plot behind the average's label.
            QVariantList values;
            for (int i = 0; i < days; ++i)
                values.append(400.0);
            chart.setSeries({QVariant(values)});
            chart.setProperty("average", 200.0);
            chart.setProperty("averageText", QStringLiteral("平均 3时20分"));
            if (patch)
                chart.setProperty("labelBackground", card);
            QImage picture(700, 130, QImage::Format_ARGB32_Premultiplied);
            picture.fill(card);
            QPainter painter(&picture);
            chart.paint(&painter);
            return picture;
        };
        const QImage with = paint(true);
        const QImage without = paint(false);
        // The patch: where the two pictures differ.
        QRect patch;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    patch |= QRect(x, y, 1, 1);
        QVERIFY2(patch.width() > 20 && patch.height() > 10, qPrintable(QStringLiteral("%1 x %2").arg(patch.width()).arg(patch.height())));
        // Inside it (clear of its rounded corners) only the card's colour
        // and the grey of the text: nothing red of what lies beneath.
        const QRect inside = patch.adjusted(4, 4, -4, -4);
        int tinted = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor seen = with.pixelColor(x, y);
                tinted += seen.red() - seen.green() > 8;
            }
        QCOMPARE(tinted, 0);
    }
};

QTEST_MAIN(TestStatisticCharts)
#include "tst_statistic_charts.moc"
