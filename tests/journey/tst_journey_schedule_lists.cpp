// The schedule's list cards under the month calendar as a person sees and
// uses them, in the app's own window over the real item store (Berlin, a
// fake clock at Friday 14 March 2025, 10:30): the cards stand out from the
// page and their rows from them, every card's add and more buttons can be
// brought clear of the floating add button and take the click, and the
// counts read right in the app's language ("1 task in all", "Deleted 1
// task"), with what is stored checked. ctest runs it in Chinese (light) and
// in English (dark) at 820 x 600; TARVO_JOURNEY_MAXIMISED=1 runs it
// maximised for its pictures.
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "journey_app.h"
#include "localization/better_localization.h"
#include "page/schedule/store/box_data_tool.h"

namespace {
using Json = nlohmann::ordered_json;

qint64 local(int month, int day) { return journeyLocalMs(2025, month, day, 0, 0); }

BoxData todo(const QString &uuid, const QString &content, qint64 end, bool done,
             const QString &metadata = QStringLiteral("{}")) {
    BoxData item(uuid, QStringLiteral("todo"), 1000,
                 QString::fromStdString(
                     Json{{"status", done ? "done" : "undone"}, {"content", content.toStdString()}}.dump()),
                 metadata);
    item.endTime = end;
    return item;
}

QRectF windowRect(QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The first visible item named `name` under `root`.
QQuickItem *findIn(QQuickItem *root, const QString &name) {
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findIn(child, name))
            return found;
    return nullptr;
}

// The visible items under `root` whose text is `text`, in tree order.
QList<QQuickItem *> visibleTextsIn(QQuickItem *root, const QString &text) {
    QList<QQuickItem *> found;
    if (!root || !root->isVisible() || root->opacity() <= 0)
        return found;
    if (root->property("text").toString() == text)
        found << root;
    for (QQuickItem *child : root->childItems())
        found << visibleTextsIn(child, text);
    return found;
}

// Every visible text under `root`, for failure messages.
QStringList textsIn(QQuickItem *root) {
    QStringList texts;
    if (!root || !root->isVisible())
        return texts;
    const QString text = root->property("text").toString();
    if (!text.isEmpty())
        texts << text;
    for (QQuickItem *child : root->childItems())
        texts << textsIn(child);
    return texts;
}

// How far apart two colours look: the largest difference of a channel.
int distance(const QColor &a, const QColor &b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}
} // namespace

class TestJourneyScheduleLists : public QObject {
    Q_OBJECT
    std::unique_ptr<JourneyApp> _app;
    JourneyApp &app() { return *_app; }
    bool english() { return app().setting(QStringLiteral("locale")) == QLatin1String("en-US"); }
    QString variant() {
        return QLatin1Char('_') + app().setting(QStringLiteral("locale")) + QLatin1Char('_') +
               app().setting(QStringLiteral("darkMode")) + QLatin1Char('_') + QString::number(app().window()->width());
    }
    QQuickItem *list(int index) { return app().find(QStringLiteral("todoCardList") + QString::number(index)); }
    QQuickItem *lists() { return app().find(QStringLiteral("calendarLists")); }

    // A list shown with its rows (its header tapped when it is folded).
    void expand(int index) {
        QQuickItem *card = list(index);
        QVERIFY(card);
        if (findIn(card, QStringLiteral("listRow")) || findIn(card, QStringLiteral("listEmptyNote")))
            return;
        QQuickItem *header = findIn(card, QStringLiteral("listHeader"));
        QVERIFY(header);
        bringClear(header);
        app().click(header);
        QTRY_VERIFY(findIn(card, QStringLiteral("listRow")) || findIn(card, QStringLiteral("listEmptyNote")));
    }

    // The floating add button's place in the window.
    QRectF floatingButton() {
        QQuickItem *button = app().find(QStringLiteral("newTodoButton"));
        return button ? windowRect(button) : QRectF();
    }
    // Scrolls the lists as far as they go towards putting `item` just under
    // their top edge (a wheel's momentum would overshoot the few pixels this
    // needs) and tells whether it then lies whole inside them and clear of
    // the floating button.
    bool bringClear(QQuickItem *item) {
        QQuickItem *view = lists();
        if (!view)
            return false;
        QQuickItem *content = qvariant_cast<QQuickItem *>(view->property("contentItem"));
        const qreal itemTop = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal most = std::max(0.0, view->property("contentHeight").toReal() - view->height());
        view->setProperty("contentY", std::clamp(itemTop - 8, 0.0, most));
        app().waitStill(item);
        const QRectF area = windowRect(view);
        const QRectF rect = windowRect(item);
        return rect.top() >= area.top() && rect.bottom() <= area.bottom() && !rect.intersects(floatingButton());
    }

private Q_SLOTS:
    void initTestCase() {
        JourneyApp::Options options;
        options.nowMs = journeyLocalMs(2025, 3, 14, 10, 30);
        options.settings = {{QStringLiteral("calendarViewMode"), QStringLiteral("month")},
                            {QStringLiteral("monthViewMode"), QStringLiteral("calendar")},
                            {QStringLiteral("lastHomeOpenPage"), QStringLiteral("schedule")}};
        options.seedStore = [] {
            QList<BoxData> items{
                // Today: one todo, done. Tomorrow: two, done.
                todo(QStringLiteral("run"), QStringLiteral("晨跑"), local(3, 14), true),
                todo(QStringLiteral("tea"), QStringLiteral("买茶叶"), local(3, 15), true),
                todo(QStringLiteral("mail"), QStringLiteral("寄信"), local(3, 15), true),
                // Soon, later and past: undone.
                todo(QStringLiteral("report"), QStringLiteral("写周报"), local(3, 18), false),
                todo(QStringLiteral("plan"), QStringLiteral("做计划"), local(3, 19), false),
                todo(QStringLiteral("check"), QStringLiteral("体检"), local(4, 20), false),
                todo(QStringLiteral("bill"), QStringLiteral("交电费"), local(3, 10), false),
                todo(QStringLiteral("call"), QStringLiteral("回电话"), local(3, 11), false)};
            // Filed in the important, not urgent quadrant.
            items << todo(QStringLiteral("list"), QStringLiteral("列清单"), local(5, 2), false,
                          QStringLiteral("{\"fourQuadrant\":1}"));
            BoxDataTool::setManyNow(items, false);
        };
        _app = std::make_unique<JourneyApp>(options);
        QVERIFY(_app->start());
        QVERIFY(app().find(QStringLiteral("monthCalendarView"), 10'000));
        QVERIFY(list(1));
        app().waitStill(list(1));
    }
    void cleanupTestCase() { _app.reset(); }

    // Each list card stands out from the page around it, and its item
    // cards from the list card, in light and in dark.
    void cardsStandOutFromThePage() {
        expand(3);
        QQuickItem *card = findIn(list(3), QStringLiteral("listCard"));
        QVERIFY(card);
        QQuickItem *row = findIn(card, QStringLiteral("listRow"));
        QVERIFY(row);
        QVERIFY(bringClear(row));
        const QImage picture = app().window()->grabWindow();
        const qreal ratio = picture.devicePixelRatio();
        const auto pixel = [&](QPointF at) { return picture.pixelColor((at * ratio).toPoint()); };
        const QRectF cardRect = windowRect(card);
        const QRectF rowRect = windowRect(findIn(row, QStringLiteral("cardFrame")));
        const qreal y = rowRect.center().y();
        const QColor page = pixel(QPointF(cardRect.left() - 6, y));
        const QColor cardFill = pixel(QPointF(cardRect.left() + 4, y));
        const QColor rowFill = pixel(QPointF(rowRect.left() + 3, y));
        app().shot(QStringLiteral("journey_schedule_lists_cards") + variant());
        QVERIFY2(distance(page, cardFill) >= 4, qPrintable(QStringLiteral("page %1, list card %2")
                                                                .arg(page.name(), cardFill.name())));
        QVERIFY2(distance(cardFill, rowFill) >= 6, qPrintable(QStringLiteral("list card %1, item card %2")
                                                                  .arg(cardFill.name(), rowFill.name())));
    }

    // Every list's add and more buttons can be scrolled clear of the
    // floating add button and take the click there (the more menu opens,
    // not the button's new todo); at the end of the lists nothing lies
    // under the button.
    void listButtonsComeClearOfTheFloatingButton() {
        QVERIFY(!floatingButton().isEmpty());
        for (int index : {1, 2, 3, 4, 0}) {
            QQuickItem *card = list(index);
            QVERIFY(card);
            QQuickItem *add = findIn(card, QStringLiteral("listAddButton"));
            QQuickItem *more = findIn(card, QStringLiteral("listMoreButton"));
            QVERIFY(add && more);
            QVERIFY2(bringClear(more) && bringClear(add), qPrintable(QStringLiteral("list %1: buttons at %2, floating button at %3")
                                                                        .arg(index)
                                                                        .arg(windowRect(more).y())
                                                                        .arg(floatingButton().y())));
        }
        // The last list's more button, taken where the floating button sat
        // over it before: its menu opens.
        QQuickItem *more = findIn(list(0), QStringLiteral("listMoreButton"));
        QVERIFY(bringClear(more));
        app().click(more);
        QVERIFY(app().findText(i18n(QStringLiteral("标为已完成"))));
        app().shot(QStringLiteral("journey_schedule_lists_more_menu") + variant());
        app().key(Qt::Key_Escape);
        QVERIFY(app().waitForTextGone(i18n(QStringLiteral("标为已完成"))));

        // Scrolled to the end, the last card ends above the button.
        QQuickItem *view = lists();
        for (int i = 0; i < 40; ++i)
            app().wheel(windowRect(view).center().toPoint(), -3);
        JourneyApp::wait(400);
        QQuickItem *last = app().find(QStringLiteral("fourQuadrantCard"));
        QVERIFY(last);
        app().waitStill(last);
        // The card, made after the lists, lists the todo filed in a
        // quadrant, in that quadrant.
        QQuickItem *important = findIn(last, QStringLiteral("quadrant1"));
        QVERIFY(important);
        QTRY_VERIFY2(!visibleTextsIn(important, QStringLiteral("列清单")).isEmpty(),
                     qPrintable(textsIn(last).join(" | ")));
        app().shot(QStringLiteral("journey_schedule_lists_end") + variant());
        QVERIFY2(windowRect(last).bottom() <= floatingButton().top(),
                 qPrintable(QStringLiteral("last card ends at %1, button starts at %2")
                                .arg(windowRect(last).bottom())
                                .arg(floatingButton().top())));
        for (int i = 0; i < 40; ++i)
            app().wheel(windowRect(view).center().toPoint(), 3);
        JourneyApp::wait(400);
    }

    // Tomorrow's two done todos wait behind one "show done" line (one, not
    // one per done row, however the rows were made); a click on it shows
    // both under it, and a second hides them again.
    void doneRowsWaitBehindOneLine() {
        expand(2);
        QQuickItem *card = list(2);
        QVERIFY(card);
        const QString showDone = i18n(QStringLiteral("显示已完成待办"));
        QTRY_COMPARE(visibleTextsIn(card, showDone).size(), 1);
        QVERIFY(visibleTextsIn(card, QStringLiteral("买茶叶")).isEmpty());
        QQuickItem *line = visibleTextsIn(card, showDone).constFirst();
        QVERIFY(bringClear(line));
        app().click(line);
        QTRY_VERIFY(!visibleTextsIn(card, QStringLiteral("买茶叶")).isEmpty());
        QTRY_VERIFY(!visibleTextsIn(card, QStringLiteral("寄信")).isEmpty());
        QCOMPARE(visibleTextsIn(card, showDone).size(), 1);
        // Both rows lie below the line.
        const qreal lineBottom = windowRect(line).bottom();
        QVERIFY(windowRect(visibleTextsIn(card, QStringLiteral("买茶叶")).constFirst()).top() >= lineBottom);
        QVERIFY(windowRect(visibleTextsIn(card, QStringLiteral("寄信")).constFirst()).top() >= lineBottom);
        app().shot(QStringLiteral("journey_schedule_lists_done_shown") + variant());
        QVERIFY(bringClear(line));
        app().click(line);
        QTRY_VERIFY(visibleTextsIn(card, QStringLiteral("买茶叶")).isEmpty());
        QVERIFY(visibleTextsIn(card, QStringLiteral("寄信")).isEmpty());
        // Nothing of the store changed: both are still done.
        for (const QString &uuid : {QStringLiteral("tea"), QStringLiteral("mail")}) {
            const std::optional<BoxData> item = BoxDataTool::get(uuid);
            QVERIFY(item);
            QCOMPARE(QString::fromStdString(Json::parse(item->data.toStdString())["status"].get<std::string>()),
                     QStringLiteral("done"));
        }
    }

    // The counts under the lists read in the app's language, in the form
    // for one and for more, and so does the toast after "删除已完成任务".
    void countsReadRightForOneAndMore() {
        const QString one = english() ? QStringLiteral("1 task in all") : QStringLiteral("共 1 项任务");
        const QString two = english() ? QStringLiteral("2 tasks in all") : QStringLiteral("共 2 项任务");
        const QString deleted = english() ? QStringLiteral("Deleted 1 task") : QStringLiteral("已删除 1 项任务");
        expand(1);
        expand(2);
        QQuickItem *todayNote = findIn(list(1), QStringLiteral("listCount"));
        QQuickItem *tomorrowNote = findIn(list(2), QStringLiteral("listCount"));
        QVERIFY(todayNote && tomorrowNote);
        QCOMPARE(todayNote->property("text").toString(), one);
        QCOMPARE(tomorrowNote->property("text").toString(), two);
        QVERIFY(bringClear(todayNote));
        app().shot(QStringLiteral("journey_schedule_lists_counts") + variant());

        // The today list's done todo deleted from its more menu.
        QQuickItem *more = findIn(list(1), QStringLiteral("listMoreButton"));
        QVERIFY(bringClear(more));
        app().click(more);
        QQuickItem *entry = app().findText(i18n(QStringLiteral("删除已完成任务")));
        QVERIFY(entry);
        app().click(entry);
        QVERIFY2(app().waitForToast(deleted), qPrintable(app().toasts().join(QLatin1Char('|'))));
        QTRY_VERIFY(!BoxDataTool::get(QStringLiteral("run")));
        QVERIFY(BoxDataTool::get(QStringLiteral("run"), true));
        QVERIFY(BoxDataTool::get(QStringLiteral("tea")));
    }
};

QTEST_MAIN(TestJourneyScheduleLists)
#include "tst_journey_schedule_lists.moc"
