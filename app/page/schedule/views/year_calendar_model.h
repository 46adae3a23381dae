#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE(<QQuickItem>)
class QQuickItem;
class ScheduleViewSource;

// The rules of the year view, as plain functions.
namespace YearCalendarRules {
// The focused day moved by `years` whole years (month, day and time kept;
// 29 February becomes 28 February in a year without it).
QDateTime steppedYear(const QDateTime &day, int years);
// The day numbers of one month's grid, weeks from Monday: 0 for the places
// of other months' days; as many whole weeks as the month touches.
QList<int> monthGrid(int year, int month);

// How the twelve months share a `width` × `height` area, `spacing` apart.
struct GridLayout {
    int columns = 3;       // months side by side (12 / columns rows)
    double cellWidth = 0;  // one month's place
    double cellHeight = 0;
    bool scrolls = false;  // taller than the area: the grid scrolls
};
// A month's place holds its title (`titleHeight` and 4 below it), the
// weekday row (14) and up to six weeks. Three months a row (four rows) while
// a week keeps kMinWeekHeight and a day kMinDayWidth; else four (three rows)
// or six (two rows), the first that keeps both; when none does, three a row
// at the smallest readable height, and the grid scrolls.
inline constexpr double kMinWeekHeight = 14;
inline constexpr double kMinDayWidth = 12;
GridLayout gridLayout(double width, double height, double spacing, double titleHeight);
} // namespace YearCalendarRules

// The year view: twelve rows, one per month of the focused day's year,
// each with its title and its grid of day numbers; the year's paging.
class YearCalendarModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int year READ year NOTIFY yearChanged)
    Q_PROPERTY(QString yearText READ yearText NOTIFY yearChanged)
public:
    enum Role { MonthRole = Qt::UserRole + 1, TitleRole, CurrentMonthRole, DaysRole, TodayDayRole, WeeksRole };

    explicit YearCalendarModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QObject *source() const { return _sourceObject; }
    void setSource(QObject *source);
    int year() const { return _year; }
    QString yearText() const;

    // YearCalendarRules::gridLayout as a map {columns, cellWidth,
    // cellHeight, scrolls}.
    Q_INVOKABLE QVariantMap gridLayout(double width, double height, double spacing, double titleHeight) const;

    // A year back (-1) or forward (1), without a reload.
    Q_INVOKABLE void stepYear(int direction);
    // "今天": the schedule jumps to the current moment and refreshes.
    Q_INVOKABLE void goToday();
    // The day menu of day `day` of month `month` of the shown year.
    Q_INVOKABLE void openDay(int month, int day, QQuickItem *anchor);

Q_SIGNALS:
    void sourceChanged();
    void yearChanged();

private Q_SLOTS:
    void follow();

private:
    ScheduleViewSource *viewSource() const;

    QPointer<QObject> _sourceObject;
    int _year = 0;
    QDate _today;
};
