#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The rows of a card's repeated part (the heat map's cells, the legend's
// entries), each a map of named values shown to a delegate as `model.entry`.
// A new list changes the rows in place: rows that stay keep their delegates
// and only their values change; only the rows past the shorter list are
// inserted or removed. So a range change rebuilds no delegate it can keep.
//
// With spare rows kept (`setKeepsSpareRows`), a shorter list removes no row
// either: the rows past its end stay as spare rows (`model.spare` true,
// their last values kept), whose delegates the view hides, and a longer
// list later takes them up again before it inserts any. A card whose row
// count goes up and down with its range (a year's 12 cells, a month's 31)
// then builds each delegate once.
class StatisticListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    // The rows in use (spare rows left out).
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { EntryRole = Qt::UserRole + 1, SpareRole };

    explicit StatisticListModel(QObject *parent = nullptr);

    int count() const { return _count; }
    // The rows in use.
    QVariantList rows() const { return _rows.mid(0, _count); }
    void setRows(const QVariantList &rows);
    bool keepsSpareRows() const { return _keepsSpareRows; }
    // Set before the first rows: rows past a shorter list are kept as spare
    // rows instead of removed.
    void setKeepsSpareRows(bool keep) { _keepsSpareRows = keep; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    // Every row: the `_count` in use, then the spare ones.
    QVariantList _rows;
    int _count = 0;
    bool _keepsSpareRows = false;
};
