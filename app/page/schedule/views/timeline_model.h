#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "page/schedule/helpers/schedule_reload.h"

Q_MOC_INCLUDE(<QQuickItem>)
class QQuickItem;
class ScheduleViewSource;

// The rules of the day and week timelines and their event tiles, as plain
// functions.
namespace TimelineRules {

inline constexpr double kZoomStep = 0.1;
inline constexpr double kMinHeightPerMinute = 0.4;
inline constexpr double kMaxHeightPerMinute = 1.5;
inline constexpr double kPinchDivisor = 50;
// A drag never makes a tile shorter than this.
inline constexpr int kMinimumMinutes = 15;

enum class DragEdge { top = 0, bottom = 1, whole = 2 };

// clamp(value + change, 0.4, 1.5).
double zoomed(double value, double change);
// The zoom change of one pinch update at scale `s` relative to the pinch's start.
double pinchChange(double scale);
// The shortest decimal text that reads back as the same double ("1.1").
QString heightPerMinuteText(double value);

struct TimeRange {
    QDateTime start;
    QDateTime end;
};
// A drag update of `dy` logical pixels: q = dy / heightPerMinute rounded
// (halves away from zero) whole minutes moved onto the start (top), the end
// (bottom) or both (whole). None when the result would be shorter than 15
// minutes, or when nothing moves.
std::optional<TimeRange> dragged(const TimeRange &block, double dy, double heightPerMinute, DragEdge edge);

// Where one block sits in its day column: overlapping blocks of a date share
// the column's width side by side.
struct Placement {
    int dayIndex = -1; // -1: the block's date is not on the page
    double startMinute = 0;
    double endMinute = 0;
    int column = 0;
    int columns = 1;
};
// The placements of `events` (in their order) on the page of `dayCount`
// dates from `firstDay`. Minutes are clock minutes of the block's date (an
// end on a later date counts on past 1440). Blocks overlap when their
// spans, each at least 15 minutes tall, intersect; every group of blocks
// that overlap one another directly or through others is split into as few
// columns as fit, first come first placed.
QList<Placement> layout(const QList<ScheduleTimelineEvent> &events, const QDate &firstDay, int dayCount);

// The start of the hour at `minute` (0..1439) on `day`, as a clock time.
QDateTime slotStart(const QDate &day, double minute);
// The hour the timeline first scrolls to: two before the current one, at least 0.
int firstScrollHour(const QTime &now);
// The first day of the page showing `day`: the day itself, or its week's Monday.
QDate pageFirstDay(const QDate &day, bool week);

// The time range a tile reads ("9:00 - 10:30"; an end at 23:59:59 or at the
// next midnight reads "24:00") and its handles' labels ("23:59" for such an end).
QString timeRangeText(const QDateTime &start, const QDateTime &end);
QString startHandleText(const QDateTime &start);
QString endHandleText(const QDateTime &end);

} // namespace TimelineRules

// The event model of one timeline (the day or the week of the schedule
// page's focused day): one row per block of the page's last reload, in the
// reload's order, with its placement and texts. It also holds the tiles'
// selection and carries out their taps, drags, the zoom, the paging and
// the taps on empty hours.
class TimelineModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool week READ week WRITE setWeek NOTIFY pageChanged)
    Q_PROPERTY(QDate firstDay READ firstDay NOTIFY pageChanged)
    Q_PROPERTY(int dayCount READ dayCount NOTIFY pageChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QVariantList dayTitles READ dayTitles NOTIFY dayTitlesChanged)
    Q_PROPERTY(double heightPerMinute READ heightPerMinute NOTIFY heightPerMinuteChanged)
    Q_PROPERTY(int nowMinute READ nowMinute NOTIFY nowChanged)
    Q_PROPERTY(int nowDayIndex READ nowDayIndex NOTIFY nowChanged)
    Q_PROPERTY(QString nowText READ nowText NOTIFY nowChanged)
    // The hour the grid first opens at: two before the current one.
    Q_PROPERTY(int firstScrollHour READ firstScrollHour NOTIFY nowChanged)
    // How many of the page's blocks are rows (-1, the default: all of
    // them). A view that sets it makes its tiles a few at a time, raising it
    // between frames up to `total`. A reload keeps the rows of the blocks
    // that stay and makes at most kFreshRows new ones among them (the made
    // rows end before the first new block past those), so a new page's
    // tiles are never made all at once.
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    // The number of blocks of the page, rows or not yet.
    Q_PROPERTY(int total READ total NOTIFY totalChanged)
public:
    static constexpr int kFreshRows = 24;
    enum Role {
        DayIndexRole = Qt::UserRole + 1,
        StartMinuteRole,
        EndMinuteRole,
        ColumnRole,
        ColumnsRole,
        TitleRole,
        ColorRole,
        DoneRole,
        TimeTextRole,
        StartTextRole,
        EndTextRole,
        LengthTextRole,
        AdjustableRole,
        ShowTopHandleRole,
        ShowBottomHandleRole,
        SelectedRole,
        UuidRole,
    };
    Q_ENUM(Role)

    explicit TimelineModel(QObject *parent = nullptr);
    ~TimelineModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QObject *source() const { return _sourceObject; }
    void setSource(QObject *source);
    bool week() const { return _week; }
    void setWeek(bool week);
    QDate firstDay() const { return _firstDay; }
    int dayCount() const { return _week ? 7 : 1; }
    QString title() const;
    QVariantList dayTitles() const;
    double heightPerMinute() const;
    int nowMinute() const;
    int nowDayIndex() const;
    QString nowText() const;
    int firstScrollHour() const { return TimelineRules::firstScrollHour(_now.time()); }
    int limit() const { return _limit; }
    void setLimit(int limit);
    int total() const { return int(_events.size()); }
    const QList<ScheduleTimelineEvent> &events() const { return _events; }

    // Zoom by `change` (the buttons pass ±0.1) or by one pinch update.
    Q_INVOKABLE void zoomBy(double change);
    Q_INVOKABLE void pinch(double scale);
    // The previous (-1) or next (1) page: the page's first date moves by a
    // day or a week and the schedule jumps there.
    Q_INVOKABLE void page(int direction);
    // A tap on an empty part of day column `dayIndex` at `minute`: the todo
    // editor for a new todo over that hour.
    Q_INVOKABLE void tapSlot(int dayIndex, double minute);
    // The day menu of a week column's title.
    Q_INVOKABLE void openDayMenu(int dayIndex, QQuickItem *anchor);

    // A tile's tap: the first selects it for three seconds, the second
    // (while selected) opens the item. A long press or right click opens the
    // item's menu at the tile. Leaving a tile with the pointer deselects it.
    Q_INVOKABLE void tapTile(int row, QQuickItem *anchor);
    Q_INVOKABLE void openTileMenu(int row, QQuickItem *anchor);
    // Enter on a focused tile: opens the item as a tap on the selected tile does.
    Q_INVOKABLE void openTile(int row, QQuickItem *anchor);
    Q_INVOKABLE void leaveTile(int row);
    // No tile selected (unless one is being dragged).
    Q_INVOKABLE void clearSelection();
    // One drag update of a tile's edge or body (edge: 0 top, 1 bottom, 2
    // whole) by `dy` logical pixels; the tile shows the new times at once.
    // Only a todo's tile moves, and only the edges its block holds.
    Q_INVOKABLE void dragTile(int row, double dy, int edge);
    // The press on a tile has ended (after a drag or not): the dragged
    // times are stored into the item, when the tile still shows the block
    // the drag began on. New lists that came during the drag are read then.
    Q_INVOKABLE void endDrag(int row, int edge);
    Q_INVOKABLE bool isSelected(int row) const;

Q_SIGNALS:
    void sourceChanged();
    void pageChanged();
    void titleChanged();
    void dayTitlesChanged();
    void heightPerMinuteChanged();
    void nowChanged();
    void limitChanged();
    void totalChanged();

private Q_SLOTS:
    void deferredReload();
    void deferredFollow();

private:
    struct Key {
        QString uuid;
        QDate date;
        bool operator==(const Key &other) const { return uuid == other.uuid && date == other.date; }
    };
    ScheduleViewSource *viewSource() const;
    void reload();
    void apply(QList<ScheduleTimelineEvent> events, QList<TimelineRules::Placement> placements,
               QList<std::pair<bool, bool>> handles);
    void relayout(int changedRow);
    void followFocusedDay();
    void scheduleNowTick();
    Key keyOf(int row) const;
    int rowOf(const Key &key) const;
    bool canMove(int row, TimelineRules::DragEdge edge) const;
    void setSelected(std::optional<Key> key);

    QPointer<QObject> _sourceObject;
    bool _week = false;
    QDate _firstDay;
    QList<ScheduleTimelineEvent> _events;
    int _limit = -1;
    QList<TimelineRules::Placement> _placements;
    // Per block, whether it holds the item's start (top) and end (bottom),
    // fixed when the block is read so a drag cannot change them.
    QList<std::pair<bool, bool>> _handles;
    std::optional<Key> _selected;
    int _selectionGeneration = 0;
    std::optional<Key> _dragging;
    // Lists arrived while a block was dragged.
    bool _reloadAfterDrag = false;
    QDateTime _now;
    QObject *_nowTimer = nullptr;
};
