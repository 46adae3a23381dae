#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "page/schedule/store/box_data.h"

namespace FocusTimeTotals {
class FocusDayTable;
}

// One focus record as the statistics read it: decoded once when the records
// are loaded, so the cards never decode JSON while the user steps through
// ranges.
struct StatisticRecord {
    QString uuid;
    QByteArray data;     // the stored data text, UTF-8 (search, the record's card)
    QByteArray metadata; // the stored metadata text, UTF-8 (search, the record's card)
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;
    qint64 changeTime = 0;

    QString name;       // data "name"
    QString color;      // data.data "color", as stored
    QString actionUuid; // data.data "focusModeUuid", else data "focusModeUuid"; "" for none
    // The data decoded as an object with a readable focus process.
    bool readable = false;
    QList<qint64> entryTimes;  // "time" of every process entry, in list order
    QMap<QDate, qint64> daily; // work per focus day (ms)
    qint64 totalWork = 0;      // work of the finished process (ms)

    // The item as the store holds it.
    BoxData toBoxData() const;
};

// Everything one load produced: the records, newest start first (records
// without a start last), and the work per focus day over all of them.
struct StatisticSnapshot {
    QList<StatisticRecord> records;
    int splitHour = 0;
    // Work per focus day, summed over every record.
    QHash<QDate, qint64> dayTotals;
    // Per focus day: (record index, work ms), in record order.
    QHash<QDate, QList<QPair<int, qint64>>> dayEntries;

    // Decodes one stored row into a record. Safe on any thread. `days`
    // (for the same split hour) splits the work over focus days without
    // converting each moment to local time.
    static StatisticRecord decode(const QString &uuid, QByteArray data, QByteArray metadata,
                                  std::optional<qint64> startTime, std::optional<qint64> endTime,
                                  qint64 changeTime, int splitHour, bool isFocusing, qint64 nowMs,
                                  const FocusTimeTotals::FocusDayTable *days = nullptr);
    // Sorts the records (descending start, records without one last, equal
    // starts by descending change time) and fills the day tables.
    void finish();
    // A new empty snapshot. One that holds many records when its last owner
    // lets it go (often on the UI thread: a reload replaces the page's
    // set) is freed on the thread pool, not where it was let go.
    static std::shared_ptr<StatisticSnapshot> make();
    // Builds a snapshot from items (tests, tools).
    static std::shared_ptr<const StatisticSnapshot> fromItems(const QList<BoxData> &items, int splitHour,
                                                              qint64 nowMs, bool isFocusing = false);
};

// The record list the page hands to every card. A load makes a new set; a
// card recomputes when it is given another set object than the one it holds
// (identity, not contents). A set is `current` while it holds what the page
// asks for; the page's set before its first load, and its set once another
// scene is chosen or the store changed while the page was away, are not:
// their figures are not shown until a newer set comes.
class StatisticRecordSet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the statistics page")
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(bool current READ isCurrent NOTIFY currentChanged)
public:
    explicit StatisticRecordSet(std::shared_ptr<const StatisticSnapshot> snapshot, QObject *parent = nullptr);
    // An empty set.
    explicit StatisticRecordSet(QObject *parent = nullptr);

    const StatisticSnapshot &snapshot() const { return *_snapshot; }
    std::shared_ptr<const StatisticSnapshot> shared() const { return _snapshot; }
    const QList<StatisticRecord> &records() const { return _snapshot->records; }
    int count() const { return int(_snapshot->records.size()); }
    bool isCurrent() const { return _current; }
    void setCurrent(bool current);

Q_SIGNALS:
    void currentChanged();

private:
    std::shared_ptr<const StatisticSnapshot> _snapshot;
    bool _current = true;
};
