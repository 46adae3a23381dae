#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include "page/schedule/store/box_data.h"

// The rows of a reorder sheet: scenes or focus modes in their order; a
// finished drag moves a row and writes every item's `position`.
class BoxReorderModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BoxDataHelper")
    Q_PROPERTY(bool scenes READ scenes CONSTANT)
public:
    enum Role { BoxDataRole = Qt::UserRole + 1, UuidRole, TitleRole, SubtitleRole, IconRole, ColorRole };
    BoxReorderModel(BoxDataType type, QList<BoxData> items, QObject *parent = nullptr);

    bool scenes() const { return _type == BoxDataType::scene; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    const QList<BoxData> &items() const { return _items; }

    // A move with the keyboard: the row goes from `from` to `to`, then every
    // item gets `position` = its index and is stored.
    Q_INVOKABLE void moveRow(int from, int to);
    // During a drag: the row goes from `from` to `to` in the list only, so
    // the other rows make way; nothing is stored.
    Q_INVOKABLE void shiftRow(int from, int to);
    // The end of a drag: every item gets `position` = its index and is
    // stored.
    Q_INVOKABLE void storeOrder();

private:
    BoxDataType _type;
    QList<BoxData> _items;
};
