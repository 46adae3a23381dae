#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "page/schedule/store/box_data.h"
#include "utils/dialog_helper.h"

Q_MOC_INCLUDE(<QQuickItem>)
class QQuickItem;

// The schedule page's way to show a day, for the day sheet's "跳转到该日".
// The schedule page installs itself; without it the row is not offered.
// jumpToDate is called after the app has switched to the schedule page; the
// page shows the day once its own switch and refresh have settled.
class ScheduleNavigator {
public:
    virtual ~ScheduleNavigator();
    static ScheduleNavigator *instance();
    // Installs `navigator` (not owned); nullptr removes it.
    static void setInstance(ScheduleNavigator *navigator);
    virtual void jumpToDate(const QDate &day) = 0;
};

// The two views of one calendar day. A day runs from its first moment to
// the next day's first moment (exclusive), in local time.
class DayDialog {
public:
    // The day's pull-down menu at `anchor` (window coordinates).
    static void showDatePullDownMenu(const QRectF &anchor, const QDateTime &date);
    // The day sheet; "跳转到该日" only with `showJumpToDate` and an
    // installed navigator.
    static void showDateInfoDialog(const QDateTime &date, bool showJumpToDate = true);

    // The menu's entries, as shown.
    static QList<PopupMenuEntry> menuEntries(const QDateTime &date);
    // Todos and countdowns whose endTime lies in the day, in store order.
    static QList<BoxData> dueItems(const QDate &day, const QString &type);
    // The sheet's items: those of the sheet's kinds whose start or end lies
    // in the day, todos first.
    static QList<BoxData> sheetItems(const QDate &day);
    // "今天", or "距离今天还有 N 天" / "距离今天已过 N 天" (N: whole days
    // from today's midnight to `date` with its time, truncated).
    static QString distanceText(const QDateTime &date);
    // The lunar line, only in the simplified-Chinese interface; else "".
    static QString lunarLine(const QDate &day);
};

// The day sheet's content.
class DaySheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by DayDialog")
    Q_PROPERTY(QString dateText READ dateText CONSTANT)
    Q_PROPERTY(QString lunarText READ lunarText CONSTANT)
    Q_PROPERTY(QString distanceText READ distanceText CONSTANT)
    Q_PROPERTY(bool showJump READ showJump CONSTANT)
    // The items' JSON maps, for their cards.
    Q_PROPERTY(QVariantList items READ items CONSTANT)
public:
    DaySheetState(const QDateTime &date, bool showJump, QObject *parent = nullptr);

    QString dateText() const;
    QString lunarText() const { return _lunar; }
    QString distanceText() const { return _distance; }
    bool showJump() const { return _showJump; }
    QVariantList items() const;
    const QList<BoxData> &itemList() const { return _items; }
    void setRequestId(int id) { _requestId = id; }

    // "添加": closes the sheet and asks for the item kind of a new item.
    Q_INVOKABLE void addItem();
    // "跳转到该日".
    Q_INVOKABLE void jumpToDate();

private:
    QDateTime _date;
    bool _showJump = false;
    QString _lunar;
    QString _distance;
    QList<BoxData> _items;
    int _requestId = 0;
};

// QML's way to the day menu and the day sheet, for the calendar views.
class DaySheets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static void showDatePullDownMenu(QQuickItem *anchor, const QDateTime &date);
    Q_INVOKABLE static void showDateInfoDialog(const QDateTime &date, bool showJumpToDate = true);
};
