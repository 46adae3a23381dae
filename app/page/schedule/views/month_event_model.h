#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "page/schedule/helpers/schedule_data_helper.h"

Q_MOC_INCLUDE(<QQuickItem>)
class QQuickItem;
class ScheduleViewSource;

// The rules of the month event view and its day cells, as plain functions.
namespace MonthEventRules {

// The shown kinds of the chooser, by position (2 and 5 are dividers):
// 0 "todo", 1 "todoRepeat", 3 "focusRecord", 4 "focusStatistic", 6 "countdown".
QString typeAt(int position);
// The position of a kind, -1 for names outside the table.
int positionOf(const QString &type);
// A kind's label ("待办", ...), looked up; "" for names outside the table.
QString typeLabel(const QString &type);
// The names of `positions` in their order (positions outside the table are left out).
QStringList typesOf(const QList<int> &positions);
// "当前显示内容：" and the labels of `types` joined by two spaces.
QString headerText(const QStringList &types);

// The 42 days of the grid: six weeks from the Monday on or before the 1st
// of `day`'s month.
QList<QDate> gridDays(const QDate &day);

// How focus time is split into days, and "now" for a focus still running:
// read on the UI thread (settings, focus state, clock) for focusMs.
struct FocusDaySplit {
    int splitHour = 0;
    bool isFocusing = false;
    qint64 nowMs = 0;
};
FocusDaySplit currentFocusDaySplit();

// The work milliseconds that `records` (a day's focus records) give to
// `day`, each record's process split into focus days as the focus
// statistics split it; unreadable records add nothing. Touches no shared
// state: safe on a worker thread.
qint64 focusMs(const QList<BoxData> &records, const QDate &day, const FocusDaySplit &split);
// Milliseconds to whole minutes, halves away from zero.
int focusMinutes(qint64 ms);
// The focus bar's strength: min(M / 240, 0.95) + 0.05.
double focusBarOpacity(int minutes);
// The bar's text is drawn in the card colour (else the accent) above 96 minutes.
bool focusTextOnCard(int minutes);

// The rows whose chips differ between `shown` and `next` (lists of the same
// grid days): another count, order or any field of an item.
QList<int> changedChipRows(const QList<QList<BoxData>> &shown, const QList<QList<BoxData>> &next);

// The month shown after paging `direction` months from `day`: the same
// day of month, clamped to the new month's last day.
QDate pagedDay(const QDate &day, int direction);

} // namespace MonthEventRules

// The month event view's grid: 42 rows, one per day, each with its chips
// (the day's items from the last reload) and its focus minutes; the header
// line and the chooser of shown kinds; the taps of cells and chips.
class MonthEventModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY showTypesChanged)
    Q_PROPERTY(QVariantList selectedPositions READ selectedPositions NOTIFY showTypesChanged)
    Q_PROPERTY(bool showFocusBar READ showFocusBar NOTIFY showTypesChanged)
    Q_PROPERTY(bool editingShowType READ editingShowType WRITE setEditingShowType NOTIFY editingShowTypeChanged)
public:
    enum Role {
        DateRole = Qt::UserRole + 1,
        DayNumberRole,
        InMonthRole,
        TodayRole,
        ChipsRole,      // every chip of the day (made when asked for)
        ChipCountRole,  // how many chips the day has
        ChipRevisionRole, // changes whenever the day's chips change in place
        FocusMinutesRole,
        FocusTextRole,
        FocusOpacityRole,
        FocusTextOnCardRole,
    };

    explicit MonthEventModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QObject *source() const { return _sourceObject; }
    void setSource(QObject *source);
    QString headerText() const;
    QVariantList selectedPositions() const;
    bool showFocusBar() const;
    bool editingShowType() const { return _editing; }
    void setEditingShowType(bool editing);

    // The chooser's new selection (positions in the order chosen): stored
    // as the shown kinds, then the page refreshes.
    Q_INVOKABLE void chooseShowTypes(const QVariantList &positions);
    // Chip `chip` of row `row` as the cell draws it (uuid, kind, colour,
    // done, text); an empty map outside the rows. A cell asks for the chips
    // it shows, so a day of thousands of items decodes only those.
    Q_INVOKABLE QVariantMap chipAt(int row, int chip) const;
    // A chip's tap: a todo is ticked or unticked (a repeat copy becomes an
    // item of its own); any other item opens its info menu at the chip.
    Q_INVOKABLE void tapChip(int row, int chip, QQuickItem *anchor);
    // A chip's right click or long press: the item's info menu at the chip.
    Q_INVOKABLE void openChip(int row, int chip, QQuickItem *anchor);
    // A tap on a cell outside its chips: the day menu.
    Q_INVOKABLE void openDay(int row, QQuickItem *anchor);
    // The previous (-1) or next (1) month.
    Q_INVOKABLE void page(int direction);

    const QList<BoxData> &chipItems(int row) const { return _items[row]; }
    // A reload's job is still running (its result not yet shown).
    bool isReloading() const { return _pendingJobs > 0; }

Q_SIGNALS:
    void sourceChanged();
    void showTypesChanged();
    void editingShowTypeChanged();

private Q_SLOTS:
    void reload();

private:
    struct ReloadResult;
    ScheduleViewSource *viewSource() const;
    QCoro::Task<> reloadAsync();
    void applyInPlace(const ReloadResult &result);

    QPointer<QObject> _sourceObject;
    QList<QDate> _days;
    QDate _month;
    QList<QList<BoxData>> _items;
    // -1 while a day's minutes are being worked out after the grid changed.
    QList<int> _focusMinutes;
    QList<int> _chipRevisions;
    QDate _today;
    // Raised by every reload: a job's result is shown only when no newer
    // reload started meanwhile.
    quint64 _generation = 0;
    int _pendingJobs = 0;
    bool _editing = false;
};
