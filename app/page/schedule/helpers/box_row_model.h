#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSharedData>
#include <QtQml/qqmlregistration.h>

#include "page/schedule/store/box_data.h"

// A list of items as a list model whose rows are brought to a new list in
// place: rows that left are removed, rows that came are inserted, rows that
// changed place are moved (the fewest moves that keep the rest in order) and
// rows whose item or flags changed are reported through dataChanged, so the
// views keep the delegates of every other row. Only a list reshuffled as a
// whole (more than maxSteps() moves or inserted runs) resets.
//
// Rows are told apart by their uuid; a repeat copy made on the fly gets a
// new uuid on every refresh, so its row is known by its source and day
// instead, and keeps the uuid it was first shown with while its content
// stays the same.
//
// Roles: "modelData" (the item's envelope map, made only when a view asks
// for the row), "uuid", "content" (the item's content text, decoded when
// asked), "done" (the item's status is "done") and "firstDone" (the first
// done row after undone ones).
class BoxRowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { ItemRole = Qt::UserRole + 1, DoneRole, FirstDoneRole, UuidRole, ContentRole };
    // Above this many moves or inserted runs a change resets the model by
    // default: rebuilding the shown rows is then cheaper than shuffling them.
    static constexpr int kMaxSteps = 32;

    // One row's values. Rows are held by a shared pointer that is never
    // changed through it, so bringing a list of thousands of rows to a new
    // order (inserting, removing or moving rows) moves pointers, not items.
    struct RowValue : QSharedData {
        BoxData item;
        QString key; // what tells rows apart (see rowKey)
        bool done = false;
        bool firstDone = false;
    };
    using Row = QExplicitlySharedDataPointer<const RowValue>;
    // The rows of `items` in their order, keys and flags worked out. It
    // touches no model, so it may run on any thread given items no other
    // thread uses (their metadata is decoded on demand).
    static QList<Row> rowsOf(const QList<BoxData> &items);

    explicit BoxRowModel(QObject *parent = nullptr);

    // Brings the rows to `target` in place (see above).
    void setRows(QList<Row> target);
    void setItems(const QList<BoxData> &items) { setRows(rowsOf(items)); }
    // The items of the rows shown, in order.
    QList<BoxData> rowItems() const;
    int count() const { return int(_rows.size()); }
    int maxSteps() const { return _maxSteps; }
    void setMaxSteps(int steps) { _maxSteps = steps; }
    // How often the rows were replaced as a whole (an empty list filled or a
    // full list emptied is not counted).
    int resetCount() const { return _resets; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

protected:
    // Rows for `items` added after the last row, every other row kept as
    // it is (a list shown a page at a time grows at its end).
    void appendRows(const QList<BoxData> &items);
    // The rows from `first` on go.
    void removeRowsFrom(int first);

private:
    // Removes, moves and inserts rows until their keys follow `target`;
    // false when that takes more than maxSteps() (nothing was changed then
    // but the removals).
    bool arrange(const QList<Row> &target);
    void reset(QList<Row> target);
    // Lets go of rows no longer shown on the thread pool: freeing thousands
    // of items is work the UI thread need not wait for.
    static void release(QList<Row> rows);

    QList<Row> _rows;
    int _maxSteps = kMaxSteps;
    int _resets = 0;
};
