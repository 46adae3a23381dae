#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include "page/schedule/store/box_data.h"

// One page of the focus home as a list model: the page's focus modes in
// display order (role "modelData": the item's envelope map) and the count of
// its archived ones. A refresh tells the views which rows changed, came,
// went or moved (a whole reset only when the lists share neither their
// first nor their last item), so the cards of the rows that stay stay built.
class ScenePageGroupModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the focus home's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int archivedCount READ archivedCount NOTIFY archivedCountChanged)
public:
    explicit ScenePageGroupModel(QObject *parent = nullptr);

    void setItems(const QList<BoxData> &normal, int archivedCount);
    const QList<BoxData> &items() const { return _items; }
    int count() const { return int(_items.size()); }
    int archivedCount() const { return _archivedCount; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
    void archivedCountChanged();

private:
    // Whether the rows of the new list's middle that the old middle holds
    // too come in the old order (and some do).
    bool keepsOrder(const QList<BoxData> &normal, qsizetype head, qsizetype oldMiddle, qsizetype newMiddle) const;
    // The middle made the new one by removing the rows that go and
    // inserting the rows that come; the rows in both stay.
    void removeAndInsertAround(const QList<BoxData> &normal, qsizetype head, qsizetype oldMiddle, qsizetype newMiddle);

    QList<BoxData> _items;
    int _archivedCount = 0;
};
