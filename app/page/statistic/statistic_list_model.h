#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The rows of a card's repeated part (the heat map's cells, the legend's
// entries), each a map of named values shown to a delegate as `model.entry`.
// A new list changes the rows in place: rows that stay keep their delegates
// and only their values change; only the rows past the shorter list are
// inserted or removed. So a range change rebuilds no delegate it can keep.
class StatisticListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { EntryRole = Qt::UserRole + 1 };

    explicit StatisticListModel(QObject *parent = nullptr);

    int count() const { return int(_rows.size()); }
    const QVariantList &rows() const { return _rows; }
    void setRows(const QVariantList &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QVariantList _rows;
};
