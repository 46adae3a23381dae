#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "statistic_records.h"
#include "statistic_time.h"

// What each statistics card shows, computed from the page's records without
// any view: pure functions of the records, the chosen range and "now", so
// the tests pin them on the fake clock.
namespace StatisticCards {

// Halves away from zero, as every minute figure of the cards rounds.
int roundMinutes(double minutes);

// --- Today card.
struct DayData {
    int count = 0;
    int totalMinutes = 0;
    QList<qint64> hourlyTime = QList<qint64>(24, 0); // ms per clock hour
    QList<double> rods = QList<double>(24, 0.0);     // minutes per clock hour
    QList<double> totalRods = QList<double>(24, 0.0); // running sums from hour 0
};
// The focus day that holds `atMs`: focuses that overlap it (records changed
// within the last 3 days only) and their pair-by-position work per clock hour.
DayData dayData(const StatisticSnapshot &snapshot, qint64 atMs, qint64 nowMs, int splitHour);

// --- Distribution card.
struct DistributionGroup {
    QString uuid;
    QString name;
    QString color;
    QString actionUuid;
    qint64 time = 0;
};
struct Distribution {
    StatisticTime::DateRange range;
    QList<DistributionGroup> groups; // largest time first
    qint64 totalTime = 0;
    bool missingModeNote = false; // "id" grouping met records without a focus mode
};
// `kind` is Day, Week, Month or Year; `mode` the setting statisticClassifiedMode.
Distribution distribution(const StatisticSnapshot &snapshot, StatisticTime::RangeKind kind, int offset,
                          const QDate &today, const QString &mode);

// --- Focus time over a range.
struct RangeSeries {
    StatisticTime::DateRange range;
    QList<double> minutes; // per day of the range
    QStringList dayLabels; // "M/d" per day
    double average = 0;    // minutes per day, one decimal
    double barWidth = 0;
};
// `kind` is Week, Month, Quarter or Year.
RangeSeries rangeSeries(const StatisticSnapshot &snapshot, StatisticTime::RangeKind kind, int offset,
                        const QDate &today);
// Whether day index `index` of an n-day range carries its label.
bool showsDayLabel(int index, int days);

// --- Heat map.
struct HeatCell {
    QDate begin;
    std::optional<QDate> end;
    int minutes = 0;
    QStringList recordUuids;
};
struct HeatMap {
    StatisticTime::DateRange range;
    QList<HeatCell> cells;
    qint64 totalMilliseconds = 0;
    int scale = 240;
};
// `kind` is Month (day cells), Quarter (week cells) or Year (month cells).
HeatMap heatMap(const StatisticSnapshot &snapshot, StatisticTime::RangeKind kind, int offset, const QDate &today);
// Minutes per cell that fill a cell: 240, 1680 or 7200.
int heatScale(StatisticTime::RangeKind kind);
// The cell's background alpha (0-255) for its minutes on the scale.
int heatAlpha(int minutes, int scale);
// A cell's label ("M/d", with " ~" for cells of several days) and the title
// of its record list ("M/d ~ M/d").
QString heatCellLabel(const HeatCell &cell);
QString heatCellTitle(const HeatCell &cell);

// --- Total card.
struct Totals {
    int count = 0;
    int totalMinutes = 0;
    int focusDays = 0;
    int averageMinutes = 0;
};
Totals totals(const StatisticSnapshot &snapshot);

// --- All-records card.
struct RecordWindow {
    QDate start;     // first day
    QDate shownEnd;  // the range text's end: the last day, the Monday after for a week
    qint64 fromMs = 0; // exclusive bounds of the filter
    qint64 toMs = 0;
};
// `kind` is Week, Month, Quarter or Year.
RecordWindow recordWindow(StatisticTime::RangeKind kind, int offset, const QDate &today);
// Indexes of the records that start or end strictly inside the window.
QList<int> recordsInWindow(const StatisticSnapshot &snapshot, const RecordWindow &window);
// Indexes of the records whose data or metadata text holds `text`.
QList<int> searchRecords(const StatisticSnapshot &snapshot, const QString &text);

} // namespace StatisticCards
