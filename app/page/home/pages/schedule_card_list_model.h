#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include "page/schedule/store/box_data.h"

// One card list of the schedule page (a display list or a quadrant) as a
// list model. It holds the whole list but shows only its first `limit` rows
// (all of them with a limit below 0), so a long list is built a page at a
// time. Roles: "modelData" (the item's envelope map, made only when a view
// asks for the row), "done" (the item's status is "done") and "firstDone"
// (the first done row after undone ones, where the "show done" line goes).
//
// setItems() brings the shown rows to the new list in place: rows that left
// are removed, rows that came are inserted, rows that changed place are
// moved (the fewest moves that keep the rest in order) and rows whose item
// or flags changed are reported through dataChanged, so the views keep the
// delegates of every other row. Only a list reshuffled as a whole resets.
// A repeat copy made on the fly gets a new uuid on every refresh: its row
// is known by its source and day instead, and keeps the uuid it was first
// shown with while its content stays the same.
class ScheduleCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the schedule page")
    // The rows shown (at most `limit`).
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The length of the whole list.
    Q_PROPERTY(int total READ total NOTIFY totalChanged)
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
public:
    enum Role { ItemRole = Qt::UserRole + 1, DoneRole, FirstDoneRole };
    // Above this many moves or inserted runs a refresh resets the model:
    // rebuilding the shown rows is then cheaper than shuffling them.
    static constexpr int kMaxSteps = 32;

    explicit ScheduleCardListModel(QObject *parent = nullptr);

    void setItems(const QList<BoxData> &items);
    // The whole list, shown or not.
    const QList<BoxData> &items() const { return _items; }
    int count() const { return int(_rows.size()); }
    int total() const { return int(_items.size()); }
    int limit() const { return _limit; }
    void setLimit(int limit);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
    void totalChanged();
    void limitChanged();

private:
    struct Row {
        BoxData item;
        QString key; // what tells rows apart (see rowKey)
        bool done = false;
        bool firstDone = false;
    };
    QList<Row> shownRows() const;
    void apply(QList<Row> target);
    // Removes, moves and inserts rows until their uuids follow `target`;
    // false when that takes more than kMaxSteps (nothing was changed then
    // but the removals).
    bool arrange(const QList<Row> &target);
    void reset(QList<Row> target);

    QList<BoxData> _items;
    QList<Row> _rows;
    int _limit = -1;
};
