// The statistics page drawn with a year of generated records and with none,
// light and dark, saved as PNGs; and its scene chooser, cards and record
// rows present, with no QML warnings.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QJSValue>
#include <QPointer>
#include <QTest>
#include <functional>

#include "app_globals.h"
#include "fake_clock.h"
#include "page/route/app_theme.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/statistic/statistic_card_states.h"
#include "page/statistic/statistic_page_model.h"
#include "page/statistic/statistic_pool.h"
#include "pool_hold.h"
#include "statistic_test_support.h"
#include "utils/database_helper.h"
#include "utils/format_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"
#include "window_grab.h"

using namespace StatTest;

class TestStatisticViews : public QObject {
    Q_OBJECT

    // Shows the statistics page body over `model` in `view`, 560 px wide;
    // false when the page could not be made or shown.
    static bool showPageBody(QQuickView &view, StatisticPageModel &model, int height) {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
        view.resize(560, height);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Statistic/StatisticPageBody.qml")));
        if (!view.rootObject())
            return false;
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    QTemporaryDir _storeDir;

    QList<BoxData> yearOfRecords() {
        QRandomGenerator random(7);
        const QStringList names{"阅读", "写作", "编程", "运动"};
        const QStringList colors{"#F44336", "#2196F3", "#4CAF50", "#FF9800"};
        QList<BoxData> items;
        const QDate today(2025, 3, 14);
        for (QDate day = today.addDays(-365); day <= today; day = day.addDays(1)) {
            const int focuses = random.bounded(4);
            for (int i = 0; i < focuses; ++i) {
                const int kind = random.bounded(names.size());
                const qint64 start = at(day.year(), day.month(), day.day(), 8 + 3 * i + random.bounded(2), random.bounded(50));
                if (start > at(2025, 3, 14, 15, 0))
                    continue;
                items.append(focus(QString(), start, 20 + random.bounded(70), names.at(kind), colors.at(kind),
                                   QStringLiteral("mode-%1").arg(kind)));
            }
        }
        // Today and yesterday, so that the today card and the day's ring show.
        for (int i = 0; i < 4; ++i) {
            items.append(focus(QString(), at(2025, 3, 14, 8 + 2 * i, 10), 25 + 10 * i, names.at(i), colors.at(i),
                               QStringLiteral("mode-%1").arg(i)));
            items.append(focus(QString(), at(2025, 3, 13, 9 + 3 * i, 0), 40, names.at(i), colors.at(i),
                               QStringLiteral("mode-%1").arg(i)));
        }
        return items;
    }

    // The store cleared (and seeded with a year of records), the theme set
    // and `model` loaded from the store as the shown page loads; a warning
    // from the app's QML fails the test.
    void storeAndLoad(StatisticPageModel &model, const QString &mode, bool seeded = true) {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo")));
        Tests::waitFor(BoxDataTool::clear());
        if (seeded) {
            QList<BoxData> items = yearOfRecords();
            Tests::waitFor(BoxDataTool::setMany(items, false));
        }
        AppTheme::instance()->setMode(mode);
        model.setVisible(true);
        Tests::waitFor(model.load());
    }

private Q_SLOTS:
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
        BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(_storeDir.path()));
        QQuickStyle::setStyle(QStringLiteral("Material"));
        Tests::setAppDynamicColor(QColor(0xFF2196F3));
    }
    void cleanupTestCase() { BoxDatabaseHelper::instance()->close(); }

    void page_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("seeded");
        QTest::newRow("light") << "light" << true;
        QTest::newRow("dark") << "dark" << true;
        QTest::newRow("light empty") << "light" << false;
        QTest::newRow("dark empty") << "dark" << false;
    }
    void page() {
        QFETCH(QString, mode);
        QFETCH(bool, seeded);
        FakeClock clock(at(2025, 3, 14, 15, 20));
        StatisticPageModel model;
        storeAndLoad(model, mode, seeded);

        QQuickView view;
        view.setColor(AppTheme::instance()->scaffoldBackground());
        QVERIFY2(showPageBody(view, model, 2600), qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
        auto *root = view.rootObject();
        // The cards are built over the first frames.
        QTRY_VERIFY(root->findChild<QQuickItem *>("heatGrid"));
        for (const char *name : {"sceneChooser", "helpLink", "checkInDataCard", "todayFocusDataCard", "distributionCard",
                                 "rangeFocusTimeCard", "heatMapCard", "totalFocusDataCard", "allRecordHeader"})
            QTRY_VERIFY2(root->findChild<QQuickItem *>(name), name);
        // The record list's head shows once every card above it stands.
        QTRY_VERIFY(root->findChild<QQuickItem *>("allRecordHeader")->isVisible());
        auto *empty = root->findChild<QQuickItem *>("recordEmpty");
        QVERIFY(empty);
        // The records card shows once its first computation is in (later on
        // a busy machine); only then does its empty note follow the records.
        auto *header = root->findChild<QQuickItem *>("allRecordHeader");
        auto *records = header->property("cardState").value<QObject *>();
        QVERIFY(records);
        QTRY_VERIFY_WITH_TIMEOUT(header->isVisible() && records->property("ready").toBool()
                                     && !records->property("busy").toBool(), 15000);
        QCOMPARE(empty->isVisible(), !seeded);
        QTest::qWait(400);
        const QString name = QStringLiteral("statistic_%1%2").arg(mode, seeded ? QString() : QStringLiteral("_empty"));
        QVERIFY(!saveWindowPng(&view, name).isEmpty());

        // Hiding the page empties the body.
        model.setVisible(false);
        QTRY_VERIFY(!root->findChild<QQuickItem *>("heatGrid"));
    }

    // No card shows figures that are not its own: while the page's first
    // load is read, after a scene is chosen until its records are read, and
    // while a range step waits behind them, each card shows its spinner over
    // the place of its figures (the record list neither rows nor its empty
    // notice), and then the figures of the records read.
    void cardsWaitForTheirFigures() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo")));
        FakeClock clock(at(2025, 3, 14, 15, 20));
        Tests::waitFor(BoxDataTool::clear());
        QList<BoxData> items{
            BoxData(QStringLiteral("scene-1"), QStringLiteral("scene"), 1, QStringLiteral("{\"name\":\"工作\"}"),
                    QStringLiteral("{\"color\":\"#4CAF50\"}")),
            BoxData(QStringLiteral("mode-1"), QStringLiteral("focusMode"), 1, QStringLiteral("{\"name\":\"m\"}"),
                    QStringLiteral("{\"scene\":[\"scene-1\"]}")),
            focus(QStringLiteral("r1"), at(2025, 3, 14, 9), 25, QStringLiteral("阅读"), QStringLiteral("#F44336"),
                  QStringLiteral("mode-1")),
            focus(QStringLiteral("r2"), at(2025, 3, 14, 11), 35, QStringLiteral("写作"), QStringLiteral("#2196F3"),
                  QStringLiteral("mode-2")),
            focus(QStringLiteral("r3"), at(2025, 3, 13, 9), 40, QStringLiteral("写作"), QStringLiteral("#2196F3"),
                  QStringLiteral("mode-2"))};
        Tests::waitFor(BoxDataTool::setMany(items, false));
        AppTheme::instance()->setMode(QStringLiteral("light"));
        StatisticPageModel model;
        model.setVisible(true);
        QQuickView view;
        QVERIFY(showPageBody(view, model, 2600));
        auto *root = view.rootObject();

        // Per card: where its figures show, and the text that shows them.
        struct Figure {
            const char *card;
            const char *item;
        };
        const QList<Figure> figures{{"todayFocusDataCard", "todayTotal"},
                                    {"distributionCard", "distributionTotal"},
                                    {"rangeFocusTimeCard", "rangeChart"},
                                    {"heatMapCard", "heatGrid"},
                                    {"totalFocusDataCard", "totalCount"}};
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // The card waits and its spinner covers the place of its figures.
        const auto covered = [&](const Figure &f) -> QString {
            auto *card = root->findChild<QQuickItem *>(QString::fromLatin1(f.card));
            if (!card)
                return QStringLiteral("no card");
            auto *cover = card->findChild<QQuickItem *>(QStringLiteral("statisticCardWaiting"));
            auto *figure = card->findChild<QQuickItem *>(QString::fromLatin1(f.item));
            if (!cover || !figure)
                return QStringLiteral("no cover or no figure");
            if (!card->property("waiting").toBool() || !cover->isVisible())
                return QStringLiteral("not waiting");
            if (!sceneRect(cover).contains(sceneRect(figure)))
                return QStringLiteral("the figures show beside the cover");
            return QString();
        };
        const auto shown = [&](const Figure &f) {
            auto *card = root->findChild<QQuickItem *>(QString::fromLatin1(f.card));
            auto *cover = card ? card->findChild<QQuickItem *>(QStringLiteral("statisticCardWaiting")) : nullptr;
            return card && cover && !card->property("waiting").toBool() && !cover->isVisible();
        };
        const auto recordsWaiting = [&] {
            auto *waiting = root->findChild<QQuickItem *>(QStringLiteral("recordsWaiting"));
            auto *empty = root->findChild<QQuickItem *>(QStringLiteral("recordEmpty"));
            return waiting && empty && waiting->isVisible() && !empty->isVisible();
        };
        // A load that waits for the pool: no card shows figures, nor the
        // record list its rows, until it lands.
        const auto loadWhileHeld = [&] {
            PoolHold hold(StatisticPool::instance());
            QVERIFY(hold.holding());
            auto load = model.load();
            QTest::qWait(200);
            for (const Figure &f : figures)
                QVERIFY2(covered(f).isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(f.card, covered(f))));
            QVERIFY(recordsWaiting());
            hold.release();
            Tests::waitFor(std::move(load));
        };
        const auto text = [&](const char *name, const char *property = "text") {
            auto *item = root->findChild<QQuickItem *>(QString::fromLatin1(name));
            return item ? item->property(property).toString() : QString();
        };
        for (const Figure &f : figures)
            QTRY_VERIFY2(root->findChild<QQuickItem *>(QString::fromLatin1(f.card)), f.card);
        QTRY_VERIFY(root->findChild<QQuickItem *>(QStringLiteral("allRecordHeader")));
        QTRY_VERIFY(root->findChild<QQuickItem *>(QStringLiteral("allRecordHeader"))->isVisible());

        // Before the first load: the cards have computed from the empty set
        // that stands in for it, and still show no figures.
        for (const Figure &f : figures) {
            auto *state = root->findChild<QQuickItem *>(QString::fromLatin1(f.card))->property("cardState").value<QObject *>();
            QTRY_VERIFY2(state->property("ready").toBool() && !state->property("busy").toBool(), f.card);
        }
        for (const Figure &f : figures)
            QVERIFY2(covered(f).isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(f.card, covered(f))));
        QVERIFY(recordsWaiting());
        loadWhileHeld();
        if (QTest::currentTestFailed())
            return;
        for (const Figure &f : figures)
            QTRY_VERIFY2(shown(f), f.card);
        QVERIFY(!root->findChild<QQuickItem *>(QStringLiteral("recordsWaiting"))->isVisible());
        QCOMPARE(text("todayTotal"), FormatHelper::minuteToHourMinute(60));
        QCOMPARE(text("distributionTotal"), FormatHelper::minuteToHourMinute(60));
        QCOMPARE(text("totalCount", "value"), QStringLiteral("3 次"));
        QCOMPARE(text("heatTotal"), QStringLiteral("共 ") + FormatHelper::minuteToHourMinute(100));

        // A scene chosen: the figures of every record go at once, though
        // nothing computes yet, and stay away until the scene's are read.
        model.chooseScene(QStringLiteral("scene-1"));
        for (const Figure &f : figures)
            QVERIFY2(covered(f).isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(f.card, covered(f))));
        QVERIFY(recordsWaiting());
        loadWhileHeld();
        if (QTest::currentTestFailed())
            return;
        for (const Figure &f : figures)
            QTRY_VERIFY2(shown(f), f.card);
        QCOMPARE(text("todayTotal"), FormatHelper::minuteToHourMinute(25));
        QCOMPARE(text("totalCount", "value"), QStringLiteral("1 次"));
        QCOMPARE(text("heatTotal"), QStringLiteral("共 ") + FormatHelper::minuteToHourMinute(25));

        // A range step whose computation waits: the month's figures stay a
        // moment, then the spinner stands in for them until the quarter's come.
        auto *heat = root->findChild<QQuickItem *>(QStringLiteral("heatMapCard"));
        auto *heatState = heat->property("cardState").value<QObject *>();
        const Figure heatFigure{"heatMapCard", "heatGrid"};
        {
            PoolHold hold(StatisticPool::instance());
            QVERIFY(hold.holding());
            QVERIFY(QMetaObject::invokeMethod(heatState, "chooseKind", Q_ARG(int, 1)));
            QVERIFY(shown(heatFigure));
            clock.advance(StatisticCardState::kChoiceGraceMs);
            QTRY_VERIFY(covered(heatFigure).isEmpty());
            // The other cards keep theirs.
            QVERIFY(shown(figures.first()));
            hold.release();
            QTRY_VERIFY(shown(heatFigure));
        }
        QCOMPARE(heatState->property("cells").toList().size(), 13); // the weeks of 2025's first quarter
        QCOMPARE(text("heatTotal"), QStringLiteral("共 ") + FormatHelper::minuteToHourMinute(25));
    }

    // The heat map keeps its cells across range steps: once the card shows
    // its opening month it builds no cell, and a cell a shorter range leaves
    // is hidden until a longer one shows it again. After each step, taken on
    // the card's own controls, the cells shown are the range's in order and
    // without a gap, each with the range's minutes, label, tint and text
    // colour (none keeps a figure of the range before); hidden cells are
    // passed over by Tab. A hovered cell's tip names its days, and goes when
    // the cell is hidden under the pointer.
    void heatCellsAfterRangeSteps() {
        FakeClock clock(at(2025, 3, 14, 15, 20));
        StatisticPageModel model;
        storeAndLoad(model, QStringLiteral("light"));

        QQuickView view;
        QVERIFY(showPageBody(view, model, 2600));
        auto *root = view.rootObject();
        QQuickItem *heat = nullptr;
        // (The card is found while it is being made, before its state is set.)
        QObject *state = nullptr;
        QTRY_VERIFY((heat = root->findChild<QQuickItem *>("heatMapCard"))
                    && (state = heat->property("cardState").value<QObject *>()));
        QTRY_VERIFY_WITH_TIMEOUT(state->property("ready").toBool() && !state->property("busy").toBool(), 15000);
        auto *grid = heat->findChild<QQuickItem *>("heatGrid");
        QVERIFY(grid);
        // Every cell the grid holds, shown or hidden, in the grid's order.
        const auto cellItems = [grid] {
            QList<QQuickItem *> cells;
            for (QQuickItem *child : grid->childItems())
                if (child->property("spare").isValid())
                    cells << child;
            return cells;
        };
        const auto shownCells = [&cellItems] {
            QList<QQuickItem *> cells = cellItems();
            cells.removeIf([](QQuickItem *cell) { return !cell->isVisible(); });
            return cells;
        };
        // The values a cell shows (its `modelData`).
        const auto valuesOf = [](QQuickItem *cell) {
            const QVariant values = cell->property("modelData");
            return values.metaType() == QMetaType::fromType<QJSValue>() ? values.value<QJSValue>().toVariant().toMap()
                                                                        : values.toMap();
        };
        const auto textOf = [](QQuickItem *cell, const char *name) {
            auto *text = cell->findChild<QQuickItem *>(QLatin1String(name));
            return text ? text : cell;
        };
        // A text shown outside the grid (the tip's) that reads `text`.
        const std::function<bool(QQuickItem *, const QString &)> shownOutsideGrid = [&](QQuickItem *item,
                                                                                        const QString &text) {
            if (item == grid || !item->isVisible())
                return false;
            if (item->property("text").toString() == text && item->opacity() > 0)
                return true;
            for (QQuickItem *child : item->childItems())
                if (shownOutsideGrid(child, text))
                    return true;
            return false;
        };
        const auto tipShown = [&](const QString &text) { return shownOutsideGrid(view.contentItem(), text); };
        const auto centreOf = [](QQuickItem *item) {
            return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        };
        // (The segments are a repeater's, found through the item tree.)
        const std::function<QQuickItem *(QQuickItem *, const QString &)> textUnder = [&](QQuickItem *item,
                                                                                          const QString &text) {
            for (QQuickItem *child : item->childItems()) {
                if (child->isVisible() && child->property("text").toString() == text)
                    return child;
                if (QQuickItem *found = textUnder(child, text))
                    return found;
            }
            return static_cast<QQuickItem *>(nullptr);
        };
        const auto segment = [&](const char *text) { return textUnder(heat, QString::fromUtf8(text)); };
        QTest::mouseMove(&view, QPoint(2, 2));

        // Opened on this month: a cell per day of March (made over the
        // first frames, as the card is).
        QTRY_COMPARE(cellItems().size(), 31);
        const QList<QQuickItem *> made = cellItems();
        QList<QPointer<QQuickItem>> kept(made.cbegin(), made.cend());

        struct Step {
            const char *what;
            const char *kind;  // a kind to click, or
            const char *arrow; // an arrow to click
            int cells;
            const char *firstLabel;
        };
        // (2025-03-14 is a Friday; a week cell is labelled with its Monday.)
        const Step steps[] = {
            {"year", "年", nullptr, 12, "1/1 ~"},
            {"month again", "月", nullptr, 31, "3/1"},
            {"quarter", "季", nullptr, 13, "12/30 ~"},
            {"older quarter", nullptr, "rangeOlder", 13, "9/30 ~"},
            {"year again", "年", nullptr, 12, "1/1 ~"},
            {"older year", nullptr, "rangeOlder", 12, "1/1 ~"},
            {"month of this year", "月", nullptr, 31, "3/1"},
            {"older month", nullptr, "rangeOlder", 28, "2/1"},
            {"newer month", nullptr, "rangeNewer", 31, "3/1"},
        };
        const QColor orange(0xFF, 0x98, 0x00);
        const QColor cardColor = AppTheme::instance()->cardColor();
        for (const Step &step : steps) {
            QQuickItem *target = step.kind ? segment(step.kind) : heat->findChild<QQuickItem *>(QLatin1String(step.arrow));
            QVERIFY2(target, step.what);
            const QString rangeBefore = state->property("rangeText").toString();
            QTest::mouseClick(&view, Qt::LeftButton, {}, centreOf(target));
            QTRY_VERIFY2(!state->property("busy").toBool() && state->property("rangeText").toString() != rangeBefore,
                         step.what);
            QTest::mouseMove(&view, QPoint(2, 2));
            QTest::qWait(350); // the figures' growing in
            const QVariantList cells = state->property("cells").toList();
            QCOMPARE(cells.size(), step.cells);
            QCOMPARE(cells.first().toMap().value(QStringLiteral("label")).toString(), QString::fromUtf8(step.firstLabel));
            // The same cell items, none made or destroyed.
            QCOMPARE(cellItems(), made);
            for (const QPointer<QQuickItem> &cell : kept)
                QVERIFY2(cell, step.what);
            const QList<QQuickItem *> shown = shownCells();
            QCOMPARE(shown.size(), cells.size());
            const int perRow = std::max(1, int(grid->width() / 52));
            for (int i = 0; i < shown.size(); ++i) {
                const QString where = QStringLiteral("%1, cell %2").arg(QLatin1String(step.what)).arg(i);
                const QVariantMap cell = cells.at(i).toMap();
                QQuickItem *item = shown.at(i);
                QVERIFY2(valuesOf(item) == cell, qPrintable(where));
                QVERIFY2(item->position() == QPointF((i % perRow) * 52, (i / perRow) * 52), qPrintable(where));
                QQuickItem *minutes = textOf(item, "heatCellMinutes");
                QQuickItem *label = textOf(item, "heatCellLabel");
                QVERIFY2(minutes->property("text").toString() == cell.value(QStringLiteral("minutes")).toString(),
                         qPrintable(where));
                QVERIFY2(label->property("text").toString() == cell.value(QStringLiteral("label")).toString(),
                         qPrintable(where));
                const QColor textColour = cell.value(QStringLiteral("strong")).toBool() ? cardColor : orange;
                QVERIFY2(minutes->property("color").value<QColor>() == textColour, qPrintable(where));
                auto *fill = item->findChild<QQuickItem *>(QStringLiteral("heatCellFill"));
                QVERIFY2(fill, qPrintable(where));
                const QColor tint = fill->property("color").value<QColor>();
                QVERIFY2(qAbs(tint.alphaF() * 255 - cell.value(QStringLiteral("alpha")).toDouble()) < 1.01,
                         qPrintable(QStringLiteral("%1: alpha %2").arg(where).arg(tint.alphaF() * 255)));
                QCOMPARE(tint.rgb(), orange.rgb());
            }
        }

        // This month again: today's cell tips its day under the pointer.
        QList<QQuickItem *> shown = shownCells();
        QCOMPARE(shown.size(), 31);
        QQuickItem *today = shown.at(13);
        QCOMPARE(textOf(today, "heatCellLabel")->property("text").toString(), QStringLiteral("3/14"));
        QTest::mouseMove(&view, centreOf(today));
        QTRY_VERIFY(tipShown(QStringLiteral("3/14")));
        // A cell that the year hides, under the pointer: its tip goes with it.
        QQuickItem *later = shown.at(20);
        QTest::mouseMove(&view, centreOf(later));
        QTRY_VERIFY(tipShown(QStringLiteral("3/21")));
        QVERIFY(!tipShown(QStringLiteral("3/14")));
        QQuickItem *year = segment("年");
        QVERIFY(year);
        year->forceActiveFocus();
        QTest::keyClick(&view, Qt::Key_Space);
        QTRY_VERIFY(!state->property("busy").toBool() && state->property("cells").toList().size() == 12);
        QTRY_VERIFY(!later->isVisible());
        QTRY_VERIFY(!tipShown(QStringLiteral("3/21")));
        QTest::qWait(700); // longer than the tip's delay
        QVERIFY(!tipShown(QStringLiteral("3/21")));
        // A month cell of the year tips its whole month.
        shown = shownCells();
        QCOMPARE(shown.size(), 12);
        QTest::mouseMove(&view, centreOf(shown.at(5)));
        QTRY_VERIFY(tipShown(QStringLiteral("6/1 ~ 6/30")));
        QTest::mouseMove(&view, QPoint(2, 2));
        QTRY_VERIFY(!tipShown(QStringLiteral("6/1 ~ 6/30")));
        // Tab from the last month cell passes the hidden cells by.
        shown.last()->forceActiveFocus();
        QVERIFY(shown.last()->hasActiveFocus());
        QTest::keyClick(&view, Qt::Key_Tab);
        QQuickItem *next = view.activeFocusItem();
        QVERIFY(next && next != shown.last());
        QVERIFY(next->isVisible());
        for (QQuickItem *cell : cellItems())
            QVERIFY(cell->isVisible() || (next != cell && !cell->isAncestorOf(next)));
    }

    // Range steps clicked in quick succession (each computed on a worker
    // while the last is under way), from every kind: once the list settles,
    // the rows it shows are the last step's records, each row's card shows
    // its own row's record (a card made between frames for a row given
    // another record meanwhile shows the newer one) and no blank card is
    // left in its place.
    void recordRowsAfterRangeSteps_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("olderSteps");
        QTest::addColumn<int>("newerSteps");
        QTest::addColumn<QDate>("first"); // the range shown at the end
        QTest::addColumn<QDate>("last");
        // (Today is 2025-03-14, a Friday; weeks start on Monday.)
        QTest::newRow("week, three older, one newer") << 0 << 3 << 1 << QDate(2025, 2, 24) << QDate(2025, 3, 2);
        QTest::newRow("month, three older, one newer") << 1 << 3 << 1 << QDate(2025, 1, 1) << QDate(2025, 1, 31);
        QTest::newRow("quarter, two older, two newer") << 2 << 2 << 2 << QDate(2025, 1, 1) << QDate(2025, 3, 14);
        QTest::newRow("year, one older") << 3 << 1 << 0 << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    }
    void recordRowsAfterRangeSteps() {
        QFETCH(int, kind);
        QFETCH(int, olderSteps);
        QFETCH(int, newerSteps);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        FakeClock clock(at(2025, 3, 14, 15, 20));
        StatisticPageModel model;
        storeAndLoad(model, QStringLiteral("light"));

        QQuickView view;
        QVERIFY(showPageBody(view, model, 800));
        auto *root = view.rootObject();
        QQuickItem *header = nullptr;
        QTRY_VERIFY((header = root->findChild<QQuickItem *>("allRecordHeader")) && header->isVisible());
        auto *records = header->property("cardState").value<QObject *>();
        QVERIFY(records);
        QTRY_VERIFY_WITH_TIMEOUT(records->property("ready").toBool() && !records->property("busy").toBool(), 15000);
        auto *list = root->findChild<QQuickItem *>("statisticList");
        QVERIFY(list);
        auto *content = list->property("contentItem").value<QQuickItem *>();
        // The record list's head near the top, its rows below it in view,
        // once the cards above stand (they grow as their figures come in).
        QTRY_VERIFY(root->findChild<QQuickItem *>("heatGrid"));
        QTest::qWait(1000);
        list->setProperty("contentY", header->mapToItem(content, QPointF(0, 0)).y() - 80);
        QTest::qWait(300);
        // Every built row in view, top to bottom.
        const auto rowsInView = [&] {
            QList<QQuickItem *> rows;
            for (QQuickItem *child : content->childItems()) {
                if (!child->isVisible() || !child->property("boxData").isValid())
                    continue;
                const QRectF r = child->mapRectToItem(list, QRectF(0, 0, child->width(), child->height()));
                if (r.bottom() > 0 && r.top() < list->height())
                    rows << child;
            }
            std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
            return rows;
        };
        const auto uuidOf = [](const QVariant &boxData) {
            return boxData.toMap().value(QStringLiteral("uuid")).toString();
        };

        // One step at a time, each let to settle: the list keeps the head
        // where it was while the rows below it change.
        const QPointF headAt = header->mapToItem(list, QPointF(0, 0));
        const auto step = [&](const char *method, int arg) {
            const bool called = arg >= 0 ? QMetaObject::invokeMethod(records, method, Q_ARG(int, arg))
                                         : QMetaObject::invokeMethod(records, method);
            QVERIFY(called);
            QTRY_VERIFY_WITH_TIMEOUT(!records->property("busy").toBool(), 15000);
            QTest::qWait(300);
            QCOMPARE(header->mapToItem(list, QPointF(0, 0)), headAt);
        };
        step("chooseKind", 3);
        step("older", -1);
        step("newer", -1);
        step("chooseKind", 1);
        step("older", -1);

        QVERIFY(QMetaObject::invokeMethod(records, "chooseKind", Q_ARG(int, kind)));
        for (int i = 0; i < olderSteps; ++i)
            QVERIFY(QMetaObject::invokeMethod(records, "older"));
        for (int i = 0; i < newerSteps; ++i)
            QVERIFY(QMetaObject::invokeMethod(records, "newer"));
        QCOMPARE(records->property("rangeOffset").toInt(), olderSteps - newerSteps);

        // The last step's result lands; the cards of the rows it brings
        // are made over the next frames.
        QTRY_VERIFY_WITH_TIMEOUT(!records->property("busy").toBool(), 15000);
        QTRY_VERIFY(!rowsInView().isEmpty());
        QCOMPARE(header->mapToItem(list, QPointF(0, 0)), headAt);

        // Settled: every row in view shows its own record, of the last range.
        const auto cardsMade = [&] {
            const QList<QQuickItem *> shown = rowsInView();
            return !shown.isEmpty() && std::all_of(shown.cbegin(), shown.cend(), [](QQuickItem *row) {
                return row->property("cardReady").toBool();
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(cardsMade(), 5000);
        QTest::qWait(200);
        const QList<QQuickItem *> rows = rowsInView();
        QVERIFY(rows.size() >= 2);
        QAbstractItemModel *rowModel = records->property("model").value<QAbstractItemModel *>();
        QVERIFY(rowModel);
        QCOMPARE(rowModel->rowCount(), records->property("shownCount").toInt());
        const int uuidRole = rowModel->roleNames().key("uuid");
        for (QQuickItem *row : rows) {
            const int index = row->property("index").toInt();
            const QString uuid = uuidOf(row->property("boxData"));
            QCOMPARE(uuid, rowModel->data(rowModel->index(index, 0), uuidRole).toString());
            auto *card = row->findChild<QQuickItem *>(QStringLiteral("recordCard"));
            QVERIFY2(card, qPrintable(uuid));
            QCOMPARE(uuidOf(card->property("boxData")), uuid);
            auto *placeholder = row->findChild<QQuickItem *>(QStringLiteral("recordCardPlaceholder"));
            QVERIFY(placeholder);
            QVERIFY(!placeholder->isVisible());
            const QDate day = QDateTime::fromMSecsSinceEpoch(
                                  row->property("boxData").toMap().value(QStringLiteral("startTime")).toLongLong())
                                  .date();
            QVERIFY2(day >= first && day <= last, qPrintable(day.toString(Qt::ISODate)));
        }
    }
};

QTEST_MAIN(TestStatisticViews)
#include "tst_statistic_views.moc"
