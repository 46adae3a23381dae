#pragma once

#include <QList>
#include <QtQml/qqmlregistration.h>

#include "page/schedule/helpers/box_row_model.h"

// One card list of the schedule page (a display list or a quadrant) as a
// list model. It holds the whole list but shows only its first `limit` rows
// (all of them with a limit below 0), so a long list is built a page at a
// time. setItems() brings the shown rows to the new list in place (see
// BoxRowModel for the roles and how rows are kept).
class ScheduleCardListModel : public BoxRowModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the schedule page")
    // The length of the whole list.
    Q_PROPERTY(int total READ total NOTIFY totalChanged)
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
public:
    explicit ScheduleCardListModel(QObject *parent = nullptr);

    void setItems(const QList<BoxData> &items);
    // setItems() with the rows it shows made already (off the UI thread,
    // by rowsFor) for the limit `forLimit`; made afresh when the limit has
    // changed since.
    void setItems(const QList<BoxData> &items, QList<Row> rows, int forLimit);
    // The rows a model with `limit` shows of `items` (any thread).
    static QList<Row> rowsFor(const QList<BoxData> &items, int limit);
    // The whole list, shown or not.
    const QList<BoxData> &items() const { return _items; }
    int total() const { return int(_items.size()); }
    int limit() const { return _limit; }
    void setLimit(int limit);

Q_SIGNALS:
    void totalChanged();
    void limitChanged();

private:
    void showRows();
    // How many rows `limit` shows of the whole list.
    int shownFor(int limit) const;

    QList<BoxData> _items;
    int _limit = -1;
};
