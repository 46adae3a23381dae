// The statistics charts drawn as the window draws them (their geometry on
// an X server's OpenGL, under xvfb-run) against the same charts drawn by
// their painter: the bars, line, area, average line and ring slices must
// show where and as the painter puts them, edges softened alike. Each pair
// of pictures is saved under <build>/screenshots (chart_look_<row>_*.png).
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "page/statistic/statistic_chart_items.h"

namespace {

// One value per slot, from index 0; a chart's series property takes a list of such lists, one for
// each series.
QVariantList valuesOf(int days, const std::function<qreal(int)> &value) {
    QVariantList list;
    for (int day = 0; day < days; ++day)
        list.append(value(day));
    return list;
}

// Pixels whose colour differs by more than `by` in some channel.
int differing(const QImage &a, const QImage &b, int by) {
    // Runs over the size of a, so b must be at least as large. Alpha is not compared.
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            count += std::abs(qRed(p) - qRed(q)) > by || std::abs(qGreen(p) - qGreen(q)) > by ||
                     std::abs(qBlue(p) - qBlue(q)) > by;
        }
    return count;
}

// Pixels that are not the background.
int inked(const QImage &image, QRgb background) {
    // An exact comparison: a faintly tinted pixel of a softened edge counts as drawn too.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != background;
    return count;
}

} // namespace

// One window serves all the rows; each row puts its own item in it and removes it again at the
// end.
class TestStatisticChartLook : public QObject {
    Q_OBJECT
    QQuickWindow window;

private Q_SLOTS:
    void initTestCase() {
        // The same white that the painted picture is filled with and that counts as background, so
        // only the chart itself can differ.
        window.setColor(Qt::white);
        // Large enough for the biggest item: 700 x 288 placed at 20,10 ends at 720,298.
        window.resize(760, 320);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(window.rendererInterface()->graphicsApi() != QSGRendererInterface::Software,
                 "the charts' geometry needs a graphics API (run under an X server)");
    }

    // The kind picks the chart class; the properties are set on it by name, so a row can describe
    // either chart.
    void drawnAsPainted_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("properties");
        const QColor green(0x4C, 0xAF, 0x50);
        const QColor blue(0x21, 0x96, 0xF3);
        // Uneven values with a zero every seventh day: the first week is 0, 120, 240, 0, 150, 270,
        // 60. The line gets steep turns and points on the bottom, the bars get gaps, and no value
        // exceeds 300.
        const auto zigzag = [](int day) { return qreal(day % 7 == 3 ? 0 : (day * 37 % 11) * 30); };
        // 365 days in a chart 700 wide leave less than two pixels a day, so softened edges make up
        // much of the picture.
        QTest::newRow("year line") << "chart"
                                   << QVariantMap{{"lineMode", true}, {"series", QVariantList{valuesOf(365, zigzag)}},
                                                  {"seriesColors", QVariantList{green}}, {"accent", green},
                                                  {"average", 120.0}, {"averageText", "平均 2时"},
                                                  {"labelBackground", QColor(Qt::white)}};
        QTest::newRow("week line") << "chart"
                                   << QVariantMap{{"lineMode", true}, {"series", QVariantList{valuesOf(7, zigzag)}},
                                                  {"seriesColors", QVariantList{green}}, {"accent", green},
                                                  {"labels", QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}}};
        QTest::newRow("year bars") << "chart"
                                   << QVariantMap{{"series", QVariantList{valuesOf(365, zigzag)}},
                                                  {"seriesColors", QVariantList{green}}, {"accent", green},
                                                  {"average", 100.0}, {"averageText", "Average 1h 40m"},
                                                  {"labelBackground", QColor(Qt::white)}};
        QTest::newRow("month bars") << "chart"
                                    << QVariantMap{{"series", QVariantList{valuesOf(31, zigzag)}},
                                                   {"seriesColors", QVariantList{green}}, {"accent", green},
                                                   {"barWidth", 12.0}};
        // The second series runs 0, 12, 24, 36, 48 and starts over, in a colour of a fifth's
        // opacity, so blending is compared as well.
        QTest::newRow("today, two series") << "chart"
                                           << QVariantMap{{"series", QVariantList{valuesOf(24, zigzag), valuesOf(24, [](int h) { return qreal(h % 5 * 12); })}},
                                                          {"seriesColors", QVariantList{blue, QColor::fromRgbF(0.13, 0.59, 0.95, 0.2)}},
                                                          {"accent", blue}, {"barWidth", 6.0}};
        // The last value is 2 of 467, about 1.5 degrees of the circle, which tests a very thin
        // slice beside large ones. The outer radius is 72 + 36 = 108, so the ring fits the height
        // of 288.
        QTest::newRow("ring with badges") << "ring"
                                          << QVariantMap{{"values", QVariantList{300.0, 120.0, 45.0, 2.0}},
                                                         {"colors", QVariantList{QColor("#F44336"), QColor("#2196F3"), QColor("#4CAF50"), QColor("#795548")}},
                                                         {"names", QStringList{"阅读", "写作", "编程", "练琴"}},
                                                         {"times", QStringList{"5h", "2h", "45m", "2m"}},
                                                         {"holeRadius", 72.0}, {"ringWidth", 36.0}, {"gap", 2.0},
                                                         {"showBadges", true}};
        QTest::newRow("legend's ring, one highlighted") << "ring"
                                                        << QVariantMap{{"values", QVariantList{300.0, 120.0, 45.0}},
                                                                       {"colors", QVariantList{QColor("#F44336"), QColor("#2196F3"), QColor("#4CAF50")}},
                                                                       {"holeRadius", 50.0}, {"ringWidth", 14.0}, {"gap", 1.0},
                                                                       {"selectedIndex", 1}};
    }
    void drawnAsPainted() {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, properties);
        QQuickItem *item = nullptr;
        if (kind == QLatin1String("chart")) {
            auto *chart = new StatisticChart(window.contentItem());
            // Without a run, changes show at once; otherwise the window could be grabbed halfway
            // through an animation and the painter asked at another moment.
            chart->setDuration(0);
            item = chart;
        } else {
            auto *ring = new StatisticRingChart(window.contentItem());
            ring->setDuration(0);
            item = ring;
        }
        // Deletes the item when the row ends, also when a failed check returns early, so it can't
        // show in the next row's picture.
        QScopedPointer<QQuickItem> owner(item);
        // Whole pixels, so that cutting the item out of the window's picture doesn't shift its
        // edges against the painted one.
        item->setPosition(QPointF(20, 10));
        item->setSize(kind == QLatin1String("chart") ? QSizeF(700, 130) : QSizeF(700, 288));
        // setProperty returns false for a name the class doesn't declare, so a misspelt property
        // fails the row. The map goes through its keys in sorted order, not in the order the row
        // lists them.
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            QVERIFY2(item->setProperty(it.key().toUtf8(), it.value()), qPrintable(it.key()));
        QTest::qWait(100);
        // The item's position is used directly as pixels of the grabbed picture, which holds while
        // the window has a scale factor of 1.
        const QImage shown = window.grabWindow()
                                 .copy(QRect(item->position().toPoint(), item->size().toSize()))
                                 .convertToFormat(QImage::Format_ARGB32);
        QImage painted(item->size().toSize(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is converted and replaced.
            QPainter painter(&painted);
            // (As a painted item with antialiasing paints.)
            painter.setRenderHint(QPainter::Antialiasing);
            if (auto *chart = qobject_cast<StatisticChart *>(item))
                chart->paint(&painter);
            else
                static_cast<StatisticRingChart *>(item)->paint(&painter);
        }
        // Both pictures now have the same format, without premultiplied colours, before channels
        // are compared.
        painted = painted.convertToFormat(QImage::Format_ARGB32);
        // Makes a file name of the row's tag: "year line" becomes year_line.
        const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString folder = QStringLiteral(TARVO_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        // Saved before the checks, so a failing row leaves its pictures to look at.
        shown.save(folder + QStringLiteral("/chart_look_%1_shown.png").arg(row));
        painted.save(folder + QStringLiteral("/chart_look_%1_painted.png").arg(row));
        // Something drawn, and the same as the painter's to the pixel's
        // softened edge: no pixel far off, and few off by more than a shade.
        const int ink = inked(painted, qRgb(255, 255, 255));
        // Two blank pictures would agree perfectly; this makes sure there is something to compare.
        QVERIFY(ink > 500);
        // Catches a chart that is missing or partly drawn in the window with a clearer message
        // than the counts below.
        QVERIFY2(inked(shown, qRgb(255, 255, 255)) > ink * 0.9, "the window shows the chart");
        const int far = differing(shown, painted, 96);
        const int off = differing(shown, painted, 24);
        qInfo("%d drawn pixels, %d off by more than 24, %d by more than 96", ink, off, far);
        // The allowances grow with the drawn area: for 10,000 drawn pixels at most 50 may be far
        // off and 500 off at all. The second count includes the first, since a difference above 96
        // is also above 24.
        QVERIFY2(far <= ink / 200, qPrintable(QStringLiteral("%1 of %2 drawn pixels far off").arg(far).arg(ink)));
        QVERIFY2(off <= ink / 20, qPrintable(QStringLiteral("%1 of %2 drawn pixels off").arg(off).arg(ink)));
    }
};

int main(int argc, char **argv) {
    // The geometry draws only with a graphics API: the window is OpenGL on
    // the X server this test runs under, whatever the other tests use.
    qunsetenv("QT_QUICK_BACKEND");
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Qt picks the platform plugin while the application is constructed, so the variables must be
    // set before this line; that is why the test has its own main.
    QGuiApplication application(argc, argv);
    TestStatisticChartLook test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statistic_chart_look.moc"
