// The statistics page as a person uses it: scrolled down to the records, the
// list keeps its place through a reload, a store change, the kind control,
// the arrows and a search; a legend entry opens its focus mode's records at
// once, as a sheet that builds only the rows in view; the wheel over a sheet
// scrolls the sheet, never the page behind it, and the chart's tooltip does
// not stay over the sheet; under a renderer without effects the title bar
// hides what scrolls beneath it; while the first load is read, every card
// shows its spinner in place of its figures, and then its own figures. Run
// in Chinese (light) and in English (dark).
#include <QImage>
#include <QQuickItemGrabResult>
#include <QSharedPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "journey_app.h"
#include "journey_look.h"
#include "page/home/my_home_page_state.h"
#include "page/home/pages/statistic_page_state.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/statistic/statistic_pool.h"
#include "pool_hold.h"
#include "localization/better_localization.h"
#include "utils/format_helper.h"
#include "utils/toast.h"
#include "../page/statistic/statistic_test_support.h"
#include "wait_for.h"

using namespace StatTest;

namespace {

StatisticPageModel *statisticModel() {
    auto *state = qobject_cast<StatisticPageState *>(MyHomePageState::current()->pageState(QStringLiteral("statistic")));
    return state ? state->model() : nullptr;
}

// Records of one focus mode, one an hour back from `from`.
QList<BoxData> hourly(int count, qint64 from, const QString &mode, const QString &name) {
    QList<BoxData> items;
    for (int i = 0; i < count; ++i)
        items << focus(QStringLiteral("%1-%2").arg(mode).arg(i), from - qint64(i) * 3600 * 1000, 25, name,
                       QStringLiteral("#795548"), mode);
    return items;
}

// A text as the app shows it in its language.
QString shown(const char *chineseText) { return i18n(QString::fromUtf8(chineseText)); }
// The same as a card's kind control labels it.
QString segment(const char *chineseText) { return FormatHelper::segmentLabel(shown(chineseText)); }

BoxData modeItem(const QString &uuid, const QString &name) {
    return BoxData(uuid, QStringLiteral("focusMode"), 1, QStringLiteral("{\"name\":\"%1\"}").arg(name),
                   QStringLiteral("{}"));
}

} // namespace

class TestJourneyStatistic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void journeys();
};

namespace {

QQuickItem *textUnder(QQuickItem *root, const QString &text) {
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        const QVariant t = child->property("text");
        if (t.isValid() && t.toString() == text && child->isVisible())
            return child;
        if (QQuickItem *found = textUnder(child, text))
            return found;
    }
    return nullptr;
}

// The screenshots' names tell the language, the mode and the width.
QString variant(const JourneyApp &app) {
    return QLatin1Char('_') + app.setting(QStringLiteral("locale")) + QLatin1Char('_') +
           app.setting(QStringLiteral("darkMode")) + QLatin1Char('_') + QString::number(app.window()->width());
}

QQuickItem *namedUnder(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem *found = namedUnder(child, name))
            return found;
    }
    return nullptr;
}

// How far the list is scrolled from its top (the header sits at its origin).
qreal contentY(QQuickItem *list) {
    return list->property("contentY").toReal() - list->property("originY").toReal();
}

// The uuid of the record row under the list's point (x, y) in view coordinates.
QString rowUuidAt(QQuickItem *list, qreal y) {
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(qreal, list->width() / 2),
                              Q_ARG(qreal, list->property("contentY").toReal() + y));
    return row ? row->property("boxData").toMap().value(QStringLiteral("uuid")).toString() : QString();
}

// Pixels of `picture` within a small distance of the opaque `color`.
int countNear(const QImage &picture, const QColor &color) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor seen = picture.pixelColor(x, y);
            count += seen.alpha() > 240 && std::abs(seen.red() - color.red()) + std::abs(seen.green() - color.green()) +
                                                   std::abs(seen.blue() - color.blue()) < 12;
        }
    return count;
}

// Whether a shown popup (a tooltip fading out too) lies over `item`.
bool popupOver(QQuickItem *root, QQuickItem *item) {
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickPopupItem") && child->opacity() > 0 &&
            child->mapRectToScene(QRectF(0, 0, child->width(), child->height())).intersects(area))
            return true;
        if (popupOver(child, item))
            return true;
    }
    return false;
}

// Whether a shown popup (a tooltip) reads `text`.
bool popupWithText(QQuickItem *root, const QString &text) {
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickPopupItem")) {
            if (child->opacity() > 0 && textUnder(child, text))
                return true;
            continue;
        }
        if (popupWithText(child, text))
            return true;
    }
    return false;
}

// The legend's entries (they carry the group they show).
QList<QQuickItem *> legendEntries(QQuickItem *root) {
    QList<QQuickItem *> found;
    for (QQuickItem *child : root->childItems()) {
        if (child->property("modelData").isValid() && child->property("modelData").toMap().contains(QStringLiteral("shareText")))
            found << child;
        else
            found << legendEntries(child);
    }
    return found;
}

// A card keeps its kind chooser on its title row (in English too, at the
// window's width), not wrapped to a row of its own.
void kindsOnTitleRow(QQuickItem *card) {
    QQuickItem *title = namedUnder(card, QStringLiteral("cardTitle"));
    QQuickItem *kinds = namedUnder(card, QStringLiteral("kindChooser"));
    QVERIFY(title && kinds);
    const QRectF titleRect = JourneyLook::sceneRect(title);
    const QRectF kindsRect = JourneyLook::sceneRect(kinds);
    QVERIFY2(std::abs(titleRect.center().y() - kindsRect.center().y()) < 4 && kindsRect.left() > titleRect.right(),
             qPrintable(QStringLiteral("%1: title at (%2, %3), kinds at (%4, %5)")
                            .arg(card->objectName())
                            .arg(titleRect.x()).arg(titleRect.y())
                            .arg(kindsRect.x()).arg(kindsRect.y())));
}

} // namespace

void TestJourneyStatistic::journeys() {
    JourneyApp::Options options;
    const qint64 now = options.nowMs; // Friday 14 March 2025, 10:30
    // The bar view, so the range card's chart shows its tooltip on hover.
    options.settings.insert(QStringLiteral("rangeFocusTimeIsBarView"), QStringLiteral("true"));
    // Screenshot runs at another size: TARVO_JOURNEY_WINDOW_SIZE=1600x1000.
    const QStringList size = qEnvironmentVariable("TARVO_JOURNEY_WINDOW_SIZE").split(QLatin1Char('x'));
    if (size.size() == 2)
        options.windowSize = QSize(size.at(0).toInt(), size.at(1).toInt());
    options.seedStore = [now] {
        QList<BoxData> items = hourly(540, now - 3600 * 1000, QStringLiteral("mode-piano"), QStringLiteral("练琴"));
        items << modeItem(QStringLiteral("mode-piano"), QStringLiteral("练琴"));
        Tests::waitFor(BoxDataTool::setMany(items, false));
    };
    JourneyApp app(options);
    QVERIFY(app.start());
    StatisticPageModel *model = statisticModel();
    QVERIFY(model);

    // The first open while the records are still being read (the
    // statistics' threads held): every card stands with its spinner over
    // the place of its figures, the record list with its own, no empty
    // notice; then the records' figures.
    const QStringList figureCards{QStringLiteral("todayFocusDataCard"), QStringLiteral("distributionCard"),
                                  QStringLiteral("rangeFocusTimeCard"), QStringLiteral("heatMapCard"),
                                  QStringLiteral("totalFocusDataCard")};
    {
        PoolHold hold(StatisticPool::instance());
        QVERIFY(hold.holding());
        app.click(app.find(QStringLiteral("paneItem_statistic")));
        QTRY_VERIFY(app.find(QStringLiteral("allRecordHeader"), 0) && app.find(QStringLiteral("allRecordHeader"))->isVisible());
        JourneyApp::wait(300);
        for (const QString &name : figureCards) {
            QQuickItem *card = app.find(name);
            QVERIFY(card);
            QVERIFY2(card->property("waiting").toBool(), qPrintable(name));
            QQuickItem *spinner = card->findChild<QQuickItem *>(QStringLiteral("statisticCardSpinner"));
            QVERIFY2(spinner && spinner->isVisible(), qPrintable(name));
        }
        QQuickItem *records = app.find(QStringLiteral("allRecordHeader"));
        QVERIFY(records->findChild<QQuickItem *>(QStringLiteral("recordsWaiting"))->isVisible());
        QVERIFY(!records->findChild<QQuickItem *>(QStringLiteral("recordEmpty"))->isVisible());
        // No figure of the stand-in empty set shows: its "no data" and
        // "no focus today" lie beneath the cards' covers, if made at all.
        for (const auto &[name, text] : {std::pair{"rangeFocusTimeCard", "无数据"}, {"todayFocusDataCard", "今日尚未专注"}}) {
            QQuickItem *card = app.find(QString::fromLatin1(name));
            QQuickItem *cover = card->findChild<QQuickItem *>(QStringLiteral("statisticCardWaiting"));
            QQuickItem *label = textUnder(card, shown(text));
            if (!label)
                continue;
            const QRectF coverRect = cover->mapRectToScene(QRectF(0, 0, cover->width(), cover->height()));
            QVERIFY2(coverRect.contains(label->mapRectToScene(QRectF(0, 0, label->width(), label->height()))), name);
        }
        app.shot(QStringLiteral("journey_statistic_waiting") + variant(app));
        // The cards further down, and back to the top.
        QQuickItem *waitingList = app.find(QStringLiteral("statisticList"));
        const qreal top = waitingList->property("contentY").toReal();
        auto *waitingContent = waitingList->property("contentItem").value<QQuickItem *>();
        waitingList->setProperty("contentY",
                                 app.find(QStringLiteral("distributionCard"))->mapToItem(waitingContent, QPointF(0, 0)).y() - 80);
        JourneyApp::wait(200);
        app.shot(QStringLiteral("journey_statistic_waiting_cards") + variant(app));
        waitingList->setProperty("contentY", top);
        JourneyApp::wait(100);
        QCOMPARE(model->loadCount(), 0);
    }
    QTRY_VERIFY(model->loadCount() >= 1);
    for (const QString &name : figureCards) {
        QQuickItem *card = app.find(name);
        QTRY_VERIFY2(!card->property("waiting").toBool(), qPrintable(name));
        QVERIFY(!card->findChild<QQuickItem *>(QStringLiteral("statisticCardSpinner"))->isVisible());
    }
    // Ten records of 25 minutes since midnight, one an hour back from 09:30.
    QCOMPARE(app.find(QStringLiteral("todayTotal"))->property("text").toString(), FormatHelper::minuteToHourMinute(250));
    QQuickItem *list = app.find(QStringLiteral("statisticList"));
    QVERIFY(list);
    // This week's records (Monday 10 March 00:00 to now): 106 rows.
    QTRY_COMPARE(list->property("count").toInt(), 106);
    // The page opens at its top each time it is shown, its cards and then
    // its rows arriving under the title bar's plain background: the rows'
    // arrival moves the list's header, which once left the page 128 px down
    // (one open in three) with its title bar blurring what lay beneath.
    for (int open = 0; open < 4; ++open) {
        if (open > 0) {
            app.click(app.find(QStringLiteral("paneItem_scene")));
            QTRY_VERIFY(!app.find(QStringLiteral("statisticList"), 0));
            app.click(app.find(QStringLiteral("paneItem_statistic")));
            list = app.find(QStringLiteral("statisticList"));
            QVERIFY(list);
            QTRY_COMPARE(list->property("count").toInt(), 106);
        }
        JourneyApp::wait(400);
        const qreal fromTop = contentY(list) + list->property("topMargin").toReal();
        QVERIFY2(std::abs(fromTop) < 1, qPrintable(QStringLiteral("open %1: %2 px down").arg(open).arg(fromTop)));
        QVERIFY2(!app.find(QStringLiteral("statisticTitleBlur"), 0), qPrintable(QString::number(open)));
    }

    // Down to the records with the wheel, the record header at the top.
    QQuickItem *header = app.find(QStringLiteral("allRecordHeader"));
    QVERIFY(header);
    const QPoint inList = app.pointOf(list, QPointF(list->width() / 2, 300));
    // (Placed near the records first: the wheel steps through 1,500 pixels
    // of cards slowly under the test's synthetic events.)
    auto *content = list->property("contentItem").value<QQuickItem *>();
    list->setProperty("contentY", header->mapToItem(content, QPointF(0, 0)).y() - 300);
    JourneyApp::wait(200);
    for (int i = 0; i < 100 && header->mapToItem(list, QPointF(0, 0)).y() > 70; ++i) {
        app.wheel(inList, -2);
        JourneyApp::wait(30);
    }
    QTRY_VERIFY(!list->property("moving").toBool());
    JourneyApp::wait(200);
    const qreal atRecords = contentY(list);
    QVERIFY2(atRecords > 1000, qPrintable(QStringLiteral("scrolled %1, record header at %2")
                                              .arg(atRecords)
                                              .arg(header->mapToItem(list, QPointF(0, 0)).y())));
    const QString topRow = rowUuidAt(list, 400);
    QVERIFY(!topRow.isEmpty());
    // The records' heading has its own word ("Records" in English, not the
    // note of a focus), and in English no Chinese shows but the mode's name.
    QVERIFY2(textUnder(header, app.setting(QStringLiteral("locale")) == QLatin1String("en-US")
                                   ? QStringLiteral("Records") : QStringLiteral("记录")),
             qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
    if (app.setting(QStringLiteral("locale")) == QLatin1String("en-US")) {
        const QStringList chinese = JourneyLook::chineseTexts(app, {QStringLiteral("练琴")});
        QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1String(" | "))));
    }
    app.shot(QStringLiteral("journey_statistic_records") + variant(app));

    // Records lie beneath the title bar; without effects (no blur) the bar
    // is one plain colour between its title and its refresh button, so
    // nothing of them shows through.
    QQuickItem *bar = app.find(QStringLiteral("statisticTitleBar"));
    QVERIFY(bar);
    if (!app.find(QStringLiteral("statisticTitleBlur"), 0)) {
        const QImage picture = app.window()->grabWindow();
        const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        const qreal scale = picture.width() / qreal(app.window()->width());
        const QColor plain = bar->property("color").value<QColor>();
        QCOMPARE(plain.alphaF(), 1.0);
        int differing = 0;
        // Between the title (left) and the refresh button (right).
        for (int x = int(barRect.left() + 160); x < int(barRect.right() - 80); x += 3)
            for (int y = int(barRect.top() + 2); y < int(barRect.bottom() - 2); y += 3) {
                const QColor seen = picture.pixelColor(int(x * scale), int(y * scale));
                differing += std::abs(seen.red() - plain.red()) + std::abs(seen.green() - plain.green()) +
                                 std::abs(seen.blue() - plain.blue()) > 6;
            }
        QCOMPARE(differing, 0);
    }
    // The title bar's refresh reloads and keeps the place.
    int loads = model->loadCount();
    app.click(app.find(QStringLiteral("statisticRefresh")));
    QTRY_VERIFY(model->loadCount() > loads);
    JourneyApp::wait(300);
    QCOMPARE(rowUuidAt(list, 400), topRow);
    QCOMPARE(contentY(list), atRecords);

    // Any item edit reloads the page, a countdown as well as a record; a
    // new record lands at the top of the list, and the rows in view stay.
    loads = model->loadCount();
    BoxData countdown(QStringLiteral("countdown-1"), QStringLiteral("countdown"), now,
                      QStringLiteral("{\"name\":\"考试\"}"), QStringLiteral("{}"));
    Tests::waitFor(BoxDataTool::set(countdown));
    app.advance(300, 50); // the store's refresh window
    QTRY_VERIFY(model->loadCount() > loads);
    JourneyApp::wait(300);
    QCOMPARE(contentY(list), atRecords);
    loads = model->loadCount();
    BoxData added = focus(QStringLiteral("new-record"), now - 20 * 60000, 15, QStringLiteral("sightread"),
                          QStringLiteral("#795548"), QStringLiteral("mode-piano"));
    Tests::waitFor(BoxDataTool::set(added));
    app.advance(300, 50);
    QTRY_VERIFY(model->loadCount() > loads);
    QTRY_COMPARE(list->property("count").toInt(), 107);
    JourneyApp::wait(300);
    QCOMPARE(rowUuidAt(list, 400), topRow);
    QVERIFY(contentY(list) >= atRecords);

    // The record card's own controls: the kind, the arrows, a search and
    // closing it; the list never jumps back to the top of the page.
    // (At the page's top the cards push the record header below the view,
    // at any window size.)
    QVERIFY(header->mapToItem(content, QPointF(0, 0)).y() - list->property("originY").toReal() > list->height());
    const auto keptPlace = [&](const char *what) {
        JourneyApp::wait(400);
        // Still at the records: the record header in view or just above it,
        // neither thrown up into the records nor pushed down by the cards as
        // at the top of the page. (A short search result may pull the view
        // up to the list's end.)
        QVERIFY2(header->mapToItem(list, QPointF(0, 0)).y() > -header->height(), what);
        QVERIFY2(header->mapToItem(list, QPointF(0, 0)).y() < list->height() - 100, what);
    };
    // The record header's controls in view, below the title bar.
    list->setProperty("contentY", header->mapToItem(content, QPointF(0, 0)).y() - 100);
    JourneyApp::wait(300);
    app.click(textUnder(header, segment("月")));
    QTRY_COMPARE(list->property("count").toInt(), 13 * 24 + 10 + 1); // 1-14 March
    keptPlace("month");
    app.click(namedUnder(header, QStringLiteral("rangeOlder")));
    QTRY_VERIFY(list->property("count").toInt() < 14 * 24);
    keptPlace("older");
    app.click(namedUnder(header, QStringLiteral("rangeNewer")));
    QTRY_COMPARE(list->property("count").toInt(), 13 * 24 + 10 + 1);
    keptPlace("newer");
    // The rows' cards are made over the frames after the step (a blank card
    // holds each row's place until its own is made); then none is left.
    QTRY_VERIFY(!namedUnder(content, QStringLiteral("recordCardPlaceholder")));
    app.shot(QStringLiteral("journey_statistic_records_newer") + variant(app));
    // The search as a person uses it: the button opens the field, which
    // takes the keys; every result typed (one mode's name, then another
    // text) and Escape, which closes the search, leave the list in place.
    QObject *records = header->property("cardState").value<QObject *>();
    QVERIFY(records);
    QQuickItem *searchButton = namedUnder(header, QStringLiteral("recordSearchButton"));
    QVERIFY(searchButton);
    // The button out from under the title bar, as a person scrolls to it.
    const qreal barBottom = bar->mapToScene(QPointF(0, bar->height())).y();
    for (int i = 0; i < 40 && searchButton->mapToScene(QPointF(0, 0)).y() < barBottom + 8; ++i) {
        app.wheel(inList, 1);
        JourneyApp::wait(60);
    }
    QTRY_VERIFY(!list->property("moving").toBool());
    QVERIFY2(searchButton->mapToScene(QPointF(0, 0)).y() >= barBottom + 8,
             qPrintable(QStringLiteral("search button at %1, title bar to %2")
                            .arg(searchButton->mapToScene(QPointF(0, 0)).y())
                            .arg(barBottom)));
    app.waitStill(searchButton);
    // The pointer leaves the arrow on its way (the arrow's tooltip, shown
    // above it, goes with it).
    app.hover(app.pointOf(list, QPointF(list->width() / 3, list->height() / 2)));
    QTRY_VERIFY(!popupOver(app.window()->contentItem(), searchButton));
    app.click(searchButton);
    QTRY_VERIFY(records->property("isSearchVisible").toBool());
    QQuickItem *searchField = app.find(QStringLiteral("recordSearchField"));
    QVERIFY(searchField);
    QTRY_VERIFY(searchField->hasActiveFocus());
    keptPlace("search opened");
    app.type(QStringLiteral("练琴"));
    app.advance(600, 100);
    QTRY_COMPARE(searchField->property("text").toString(), QStringLiteral("练琴"));
    QTRY_COMPARE(list->property("count").toInt(), 540);
    keptPlace("search by the mode's name");
    // The field keeps the keyboard when the results come.
    QVERIFY2(searchField->hasActiveFocus(), qPrintable(QDebug::toString(app.window()->activeFocusItem())));
    app.key(Qt::Key_A, Qt::ControlModifier);
    app.type(QStringLiteral("sightread"));
    app.advance(600, 100);
    QTRY_COMPARE(list->property("count").toInt(), 1);
    keptPlace("search");
    app.shot(QStringLiteral("journey_statistic_search") + variant(app));
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!records->property("isSearchVisible").toBool());
    QTRY_VERIFY(list->property("count").toInt() > 300);
    QCOMPARE(searchField->property("text").toString(), QString());
    keptPlace("search closed");

    // Back to the top: a legend entry lists its focus mode's 541 records in a
    // sheet that builds only the rows in view.
    list->setProperty("contentY", list->property("originY").toReal() + 200);
    for (int i = 0; i < 100 && contentY(list) > 10; ++i) {
        app.wheel(inList, 2);
        JourneyApp::wait(30);
    }
    JourneyApp::wait(400);
    QQuickItem *distribution = app.find(QStringLiteral("distributionCard"));
    QVERIFY(distribution);
    list->setProperty("contentY", distribution->mapToItem(content, QPointF(0, 0)).y() - 80);
    JourneyApp::wait(300);
    QQuickItem *entry = textUnder(distribution, QStringLiteral("练琴"));
    QVERIFY(entry);
    app.click(entry);
    QQuickItem *sheetList = app.find(QStringLiteral("recordList"), 3000);
    QVERIFY(sheetList);
    QTRY_COMPARE(sheetList->property("count").toInt(), 541);
    QVERIFY(app.findText(QStringLiteral("练琴")));
    // (The list makes its rows when it next lays out, after its count.)
    const auto rowsBuilt = [sheetList] {
        int rows = 0;
        for (QQuickItem *child : sheetList->property("contentItem").value<QQuickItem *>()->childItems())
            rows += child->objectName().startsWith(QStringLiteral("recordListRow_"));
        return rows;
    };
    QTRY_VERIFY(rowsBuilt() > 0);
    int built = 0;
    for (QQuickItem *child : sheetList->property("contentItem").value<QQuickItem *>()->childItems()) {
        if (!child->objectName().startsWith(QStringLiteral("recordListRow_")))
            continue;
        ++built;
        // Every row is a record of the tapped mode, newest first.
        const QString uuid = child->property("boxData").toMap().value(QStringLiteral("uuid")).toString();
        QVERIFY2(uuid.startsWith(QLatin1String("mode-piano-")) || uuid == QLatin1String("new-record"),
                 qPrintable(uuid));
        if (child->objectName() == QLatin1String("recordListRow_0"))
            QCOMPARE(uuid, QStringLiteral("new-record"));
    }
    QVERIFY2(built > 0 && built < 40, qPrintable(QString::number(built)));
    // The picture once the sheet has entered (full size, the page dimmed).
    QQuickItem *sheet = app.find(QStringLiteral("bottomDialog"));
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->property("entered").toBool());
    app.shot(QStringLiteral("journey_statistic_legend_sheet") + variant(app));
    // Under the sheet the card stays as it was: the ring draws every slice
    // at full strength and every legend entry shows (the tap highlights
    // nothing).
    QQuickItem *ring = namedUnder(distribution, QStringLiteral("distributionRing"));
    QVERIFY(ring);
    QCOMPARE(distribution->property("cardState").value<QObject *>()->property("selectedIndex").toInt(), -2);
    const QImage ringPicture = JourneyLook::grabbed(ring);
    QVERIFY(!ringPicture.isNull());
    QList<QColor> sliceColors;
    for (const QVariant &color : ring->property("colors").toList())
        sliceColors << color.value<QColor>();
    QVERIFY(sliceColors.size() >= 2);
    for (const QColor &color : sliceColors) {
        if (!color.isValid() || color.alpha() == 0)
            continue;
        QVERIFY2(countNear(ringPicture, color) > 20, qPrintable(color.name()));
    }
    const QList<QQuickItem *> entries = legendEntries(distribution);
    QCOMPARE(entries.size(), sliceColors.size());
    for (QQuickItem *e : entries) {
        QVERIFY(e->isVisible());
        QCOMPARE(e->opacity(), 1.0);
    }

    // A toast while the sheet is open draws above it: its card in its own
    // colour over the sheet, its text far from that colour.
    DToast::toast(QStringLiteral("Tarvo 1234"));
    QQuickItem *toastCard = app.find(QStringLiteral("toastCard"));
    QVERIFY(toastCard);
    QTRY_COMPARE(toastCard->opacity(), 1.0);
    app.shot(QStringLiteral("journey_statistic_toast_over_sheet") + variant(app));
    {
        const QRectF cardRect = toastCard->mapRectToScene(QRectF(0, 0, toastCard->width(), toastCard->height()));
        QQuickItem *panel = namedUnder(sheet, QStringLiteral("panel"));
        QVERIFY(panel);
        // Where the toast lies over the sheet's panel.
        QVERIFY(panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height())).intersects(cardRect));
        const QImage picture = app.window()->grabWindow();
        const qreal scale = picture.width() / qreal(app.window()->width());
        const QColor fill = toastCard->property("color").value<QColor>();
        const auto near = [](const QColor &a, const QColor &b, int within) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < within;
        };
        // A band just inside the card's top, clear of the corners and the text.
        int plain = 0, total = 0;
        for (int x = int(cardRect.left() + 18); x < int(cardRect.right() - 18); x += 2, ++total)
            plain += near(picture.pixelColor(int(x * scale), int((cardRect.top() + 5) * scale)), fill, 10);
        QVERIFY2(total > 0 && plain == total, qPrintable(QStringLiteral("%1 of %2").arg(plain).arg(total)));
        // The text: pixels of the card far from its fill, as dark (light)
        // as a readable text on it.
        QQuickItem *text = namedUnder(toastCard, QStringLiteral("toastText"));
        QVERIFY(text);
        const QRectF textRect = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        qreal farthest = 0;
        for (int x = int(textRect.left()); x < int(textRect.right()); ++x)
            for (int y = int(textRect.top()); y < int(textRect.bottom()); ++y)
                farthest = std::max<qreal>(farthest, std::abs(picture.pixelColor(int(x * scale), int(y * scale)).lightnessF() -
                                                       fill.lightnessF()));
        QVERIFY2(farthest > 0.5, qPrintable(QString::number(farthest)));
    }
    DToast::instance()->clear();
    app.clearToasts();

    // The wheel over the sheet scrolls its list; over the sheet or beside it,
    // the page behind stays where it is.
    const qreal pageY = contentY(list);
    const qreal sheetY = contentY(sheetList);
    app.wheel(app.pointOf(sheetList), -3);
    JourneyApp::wait(500);
    QVERIFY(contentY(sheetList) > sheetY);
    QCOMPARE(contentY(list), pageY);
    app.wheel(QPoint(30, 300), -3);
    JourneyApp::wait(500);
    QCOMPARE(contentY(list), pageY);
    app.click(QPoint(30, 300)); // the barrier beside the sheet closes it
    QTRY_VERIFY(!app.find(QStringLiteral("recordList"), 0));

    // A range change: the distribution's year holds all 541 records (540 of
    // 25 minutes, one of 15), the day only today's; the chosen kind shows at
    // once, the figures when the card has computed them.
    QObject *distributionState = distribution->property("cardState").value<QObject *>();
    QVERIFY(distributionState);
    QQuickItem *total = namedUnder(distribution, QStringLiteral("distributionTotal"));
    QVERIFY(total);
    const QString dayTotal = total->property("text").toString();
    app.click(textUnder(distribution, segment("年")));
    QCOMPARE(distributionState->property("rangeKind").toInt(), 3);
    QTRY_COMPARE(total->property("text").toString(), FormatHelper::minuteToHourMinute(540 * 25 + 15));
    JourneyApp::wait(400); // the kind control's highlight moves over 300 ms
    app.shot(QStringLiteral("journey_statistic_year") + variant(app));
    STEP(kindsOnTitleRow(distribution));
    app.click(textUnder(distribution, segment("日")));
    QTRY_COMPARE(total->property("text").toString(), dayTotal);
    QVERIFY(dayTotal != FormatHelper::minuteToHourMinute(540 * 25 + 15));
    // With effects the bar shows what lies beneath it, blurred, and follows
    // it (the blur is drawn again only when what lies beneath changed): at
    // rest, scrolled on and scrolled back, the bar shows what a blur drawn
    // afresh shows, and scrolled on it shows something else.
    if (QQuickItem *blur = app.find(QStringLiteral("statisticTitleBlur"), 0)) {
        auto *blurItem = blur->property("item").value<QQuickItem *>();
        QVERIFY(blurItem);
        QObject *beneath = blurItem->findChild<QObject *>(QStringLiteral("statisticTitleBlurSource"));
        QVERIFY(beneath);
        const auto barPixels = [&] {
            const QImage picture = app.window()->grabWindow();
            const qreal scale = picture.width() / qreal(app.window()->width());
            const QRectF barRect = bar->mapRectToScene(QRectF(160, 2, bar->width() - 240, bar->height() - 4));
            return picture.copy(QRectF(barRect.topLeft() * scale, barRect.size() * scale).toRect());
        };
        const auto shownAsAfresh = [&](const char *where) {
            const QImage shown = barPixels();
            QMetaObject::invokeMethod(beneath, "scheduleUpdate");
            JourneyApp::wait(200);
            QVERIFY2(barPixels() == shown, where);
        };
        STEP(shownAsAfresh("at rest"));
        const QImage before = barPixels();
        const qreal at = list->property("contentY").toReal();
        list->setProperty("contentY", at + 37);
        JourneyApp::wait(300);
        STEP(shownAsAfresh("scrolled on"));
        QVERIFY(barPixels() != before);
        list->setProperty("contentY", at);
        JourneyApp::wait(300);
        STEP(shownAsAfresh("scrolled back"));
    }

    // The range card's year: a value per day of 2025.
    QQuickItem *rangeCard = app.find(QStringLiteral("rangeFocusTimeCard"));
    QVERIFY(rangeCard);
    QObject *rangeState = rangeCard->property("cardState").value<QObject *>();
    list->setProperty("contentY", rangeCard->mapToItem(content, QPointF(0, 0)).y() - 80);
    JourneyApp::wait(300);
    STEP(kindsOnTitleRow(rangeCard));
    app.click(textUnder(rangeCard, segment("年")));
    QTRY_COMPARE(rangeState->property("values").toList().size(), 365);
    JourneyApp::wait(400); // the chart's change and the highlight's move
    app.shot(QStringLiteral("journey_statistic_range_year") + variant(app));
    app.click(textUnder(rangeCard, segment("周")));
    QTRY_COMPARE(rangeState->property("values").toList().size(), 7);
    // Its arrows: the week before (its range between them), and back.
    const QString thisWeek = rangeState->property("rangeText").toString();
    QVERIFY(textUnder(rangeCard, thisWeek));
    app.click(namedUnder(rangeCard, QStringLiteral("rangeOlder")));
    QTRY_VERIFY(rangeState->property("rangeText").toString() != thisWeek);
    QVERIFY(textUnder(rangeCard, rangeState->property("rangeText").toString()));
    QCOMPARE(rangeState->property("values").toList().size(), 7);
    app.click(namedUnder(rangeCard, QStringLiteral("rangeNewer")));
    QTRY_COMPARE(rangeState->property("rangeText").toString(), thisWeek);
    QVERIFY(textUnder(rangeCard, thisWeek));

    // The heat map's kinds and arrows: a cell per day of March, of February
    // one month older, a cell per month of the year; its total is what the
    // shown period's records hold (322 of 25 minutes and one of 15 in March
    // up to now, the other 218 in February).
    {
        QQuickItem *heat = app.find(QStringLiteral("heatMapCard"));
        QVERIFY(heat);
        QObject *heatState = heat->property("cardState").value<QObject *>();
        QVERIFY(heatState);
        list->setProperty("contentY", heat->mapToItem(content, QPointF(0, 0)).y() - 80);
        JourneyApp::wait(300);
        QQuickItem *grid = namedUnder(heat, QStringLiteral("heatGrid"));
        QQuickItem *heatTotal = namedUnder(heat, QStringLiteral("heatTotal"));
        QVERIFY(grid && heatTotal);
        const auto cellsShown = [grid] {
            int cells = 0;
            for (QQuickItem *child : grid->childItems())
                cells += child->isVisible() && child->property("modelData").isValid();
            return cells;
        };
        const auto totalIs = [heatTotal](int minutes) {
            return heatTotal->property("text").toString().endsWith(FormatHelper::minuteToHourMinute(minutes));
        };
        struct Step {
            const char *what;
            const char *kind;   // a kind to click, or
            const char *arrow;  // an arrow to click
            int cells;
            int minutes;        // -1: not checked
        };
        const Step steps[] = {
            {"month", "月", nullptr, 31, 322 * 25 + 15},
            {"month older", nullptr, "rangeOlder", 28, 218 * 25},
            {"month newer", nullptr, "rangeNewer", 31, 322 * 25 + 15},
            {"quarter", "季", nullptr, -1, 540 * 25 + 15},
            {"year", "年", nullptr, 12, 540 * 25 + 15},
            {"year older", nullptr, "rangeOlder", 12, 0},
            {"year newer", nullptr, "rangeNewer", 12, 540 * 25 + 15},
            {"month again", "月", nullptr, 31, 322 * 25 + 15},
        };
        QString lastRange;
        for (const Step &step : steps) {
            QQuickItem *target = step.kind ? textUnder(heat, segment(step.kind)) : namedUnder(heat, QLatin1String(step.arrow));
            QVERIFY2(target, step.what);
            app.click(target);
            QTRY_VERIFY2(!heatState->property("busy").toBool() && totalIs(step.minutes),
                         qPrintable(QStringLiteral("%1: %2").arg(step.what, heatTotal->property("text").toString())));
            if (step.cells >= 0)
                QTRY_COMPARE(cellsShown(), step.cells);
            const QString range = heatState->property("rangeText").toString();
            QVERIFY2(textUnder(heat, range), step.what);
            QVERIFY2(range != lastRange, step.what);
            lastRange = range;
            if (qstrcmp(step.what, "year") == 0) {
                JourneyApp::wait(400);
                app.shot(QStringLiteral("journey_statistic_heat_map_year") + variant(app));
            }
        }
        JourneyApp::wait(400);
        app.shot(QStringLiteral("journey_statistic_heat_map_month") + variant(app));
        // Today's cell (the 14th of March) shows its minutes, and hovered
        // it tips its day.
        QList<QQuickItem *> shownCells;
        for (QQuickItem *child : grid->childItems())
            if (child->isVisible() && child->property("modelData").isValid())
                shownCells << child;
        QCOMPARE(shownCells.size(), 31);
        QQuickItem *today = shownCells.at(13);
        QVERIFY(textUnder(today, QStringLiteral("3/14")));
        QVERIFY(textUnder(today, QString::number(heatState->property("cells").toList().at(13).toMap()
                                                     .value(QStringLiteral("minutes")).toInt())));
        QVERIFY(!popupWithText(app.window()->contentItem(), QStringLiteral("3/14")));
        app.hover(app.pointOf(today));
        QTRY_VERIFY(popupWithText(app.window()->contentItem(), QStringLiteral("3/14")));
        JourneyApp::wait(300);
        app.shot(QStringLiteral("journey_statistic_heat_map_tip") + variant(app));
        app.hover(app.pointOf(heatTotal));
        QTRY_VERIFY(!popupWithText(app.window()->contentItem(), QStringLiteral("3/14")));
    }

    // The floating add button covers nothing a person cannot scroll clear:
    // the heat map's average (at the card's bottom right) comes out from
    // under it when the card's foot is scrolled just above the button, and
    // the page's end leaves room for it under the last row; here and in a
    // window of 1600 x 1000.
    const auto clearOfButton = [&](const QString &where) {
        QQuickItem *button = app.find(QStringLiteral("newRecordButton"));
        QVERIFY2(button, qPrintable(where));
        const QRectF buttonRect = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QQuickItem *heat = app.find(QStringLiteral("heatMapCard"));
        QVERIFY2(heat, qPrintable(where));
        const QRectF listRect = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const qreal wantedY = heat->mapToItem(content, QPointF(0, heat->height())).y() - list->height() +
                              (listRect.bottom() - buttonRect.top()) + 4;
        list->setProperty("contentY", wantedY);
        JourneyApp::wait(300);
        // The page reaches that place (it is not past the page's end).
        QVERIFY2(qAbs(list->property("contentY").toReal() - wantedY) < 1, qPrintable(where));
        QQuickItem *average = namedUnder(heat, QStringLiteral("heatAverage"));
        QVERIFY2(average && !average->property("text").toString().isEmpty(), qPrintable(where));
        const QRectF averageRect = average->mapRectToScene(QRectF(0, 0, average->width(), average->height()));
        QVERIFY2(averageRect.bottom() <= list->mapRectToScene(QRectF(0, 0, list->width(), list->height())).bottom(),
                 qPrintable(where));
        QVERIFY2(!averageRect.intersects(buttonRect),
                 qPrintable(QStringLiteral("%1: average at %2,%3 %4x%5, button at %6,%7")
                                .arg(where)
                                .arg(averageRect.x()).arg(averageRect.y()).arg(averageRect.width())
                                .arg(averageRect.height()).arg(buttonRect.x()).arg(buttonRect.y())));
        app.shot(QStringLiteral("journey_statistic_heat_map_foot") + variant(app));
        // At the page's end the last row ends above the button. (The list
        // learns its full height as it builds the rows: asked a few times.)
        qreal lastY = -1;
        for (int i = 0; i < 30; ++i) {
            QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
            JourneyApp::wait(200);
            const qreal y = list->property("contentY").toReal();
            if (qAbs(y - lastY) < 1 && !list->property("moving").toBool())
                break;
            lastY = y;
        }
        // The lowest row built is the list's last.
        QQuickItem *row = nullptr;
        for (QQuickItem *child : content->childItems())
            if (child->isVisible() && child->property("boxData").isValid() &&
                (!row || child->y() + child->height() > row->y() + row->height()))
                row = child;
        QVERIFY2(row, qPrintable(where));
        QCOMPARE(row->property("index").toInt(), list->property("count").toInt() - 1);
        const QRectF rowRect = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        QVERIFY2(rowRect.bottom() <= buttonRect.top(),
                 qPrintable(QStringLiteral("%1: last row ends at %2, button starts at %3")
                                .arg(where).arg(rowRect.bottom()).arg(buttonRect.top())));
        app.shot(QStringLiteral("journey_statistic_page_end") + variant(app));
    };
    STEP(clearOfButton(QStringLiteral("window as started")));
    const QSize startSize = app.window()->size();
    if (startSize.width() < 1600) { // (a maximised run is larger already)
        app.window()->resize(1600, 1000);
        QTRY_COMPARE(app.window()->size(), QSize(1600, 1000));
        JourneyApp::wait(400);
        STEP(clearOfButton(QStringLiteral("1600 x 1000")));
        app.window()->resize(startSize);
        QTRY_COMPARE(app.window()->size(), startSize);
        JourneyApp::wait(400);
    }

    // The range chart's tooltip shows on hover and goes when a sheet covers
    // the chart (Ctrl+N opens the editor of a record entered by hand).
    QQuickItem *chart = app.find(QStringLiteral("rangeChart"));
    QVERIFY(chart);
    list->setProperty("contentY", chart->mapToItem(content, QPointF(0, 0)).y() - 250);
    for (int i = 0; i < 60 && chart->mapToItem(list, QPointF(0, 0)).y() > 300; ++i) {
        app.wheel(inList, -1);
        JourneyApp::wait(30);
    }
    JourneyApp::wait(400);
    app.hover(app.pointOf(chart, QPointF(chart->width() - 40, chart->height() / 2)));
    QTRY_VERIFY(chart->property("hoveredIndex").toInt() >= 0);
    QQuickItem *tip = app.find(QStringLiteral("rangeChartTip"), 2000);
    QVERIFY(tip);
    app.key(Qt::Key_N, Qt::ControlModifier);
    if (!app.find(QStringLiteral("bottomDialog"), 1000)) // keys may not reach an inactive window
        QMetaObject::invokeMethod(MyHomePageState::current()->pageState(QStringLiteral("statistic")),
                                  "createFocusRecord");
    QQuickItem *editor = app.find(QStringLiteral("bottomDialog"), 3000);
    QVERIFY(editor);
    JourneyApp::wait(500);
    QVERIFY(!app.find(QStringLiteral("rangeChartTip"), 0));
    // The pointer moving over the chart's place again (under the sheet or
    // its barrier) brings no tooltip back above the sheet.
    app.hover(app.pointOf(chart, QPointF(chart->width() - 60, chart->height() / 2)));
    JourneyApp::wait(300);
    app.hover(app.pointOf(chart, QPointF(chart->width() - 40, chart->height() / 2)));
    JourneyApp::wait(500);
    QVERIFY(!app.find(QStringLiteral("rangeChartTip"), 0));
    app.shot(QStringLiteral("journey_statistic_sheet_over_chart") + variant(app));
    QVERIFY(app.toasts().isEmpty());
    // A toast while the record's editor is open leaves its title bar clear.
    QTRY_VERIFY(editor->property("entered").toBool());
    const QString covered = JourneyLook::toastOverTitle(app, editor);
    app.shot(QStringLiteral("journey_statistic_toast_over_editor") + variant(app));
    QVERIFY2(covered.isEmpty(), qPrintable(covered));
    JourneyLook::clearToasts(app);
}

QTEST_MAIN(TestJourneyStatistic)
#include "tst_journey_statistic.moc"
