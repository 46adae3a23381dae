#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"

class BoxDataWatch;
class RefreshGate;

// The rows of the item list sheets: either the live list of the stored
// items of some types (soft-deleted ones left out; latest start first,
// items without a start last, equal starts by latest change), following
// the item store, or a fixed list of items. The live list is read on the
// item store's worker (`loading` until the first list is in); commits of
// its types read it again at most once per 250 ms (RefreshGate, the last
// commit always shown).
class BoxDataListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BoxDialog")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // The kinds a live picker lists (empty for a fixed list).
    Q_PROPERTY(QStringList typeNames READ typeNames CONSTANT)
public:
    enum Role { BoxDataRole = Qt::UserRole + 1, UuidRole, TitleRole, SubtitleRole, IconRole, ColorRole };

    // Live: watches the store for `types`.
    BoxDataListModel(const QList<BoxDataType> &types, QObject *parent = nullptr);
    // Fixed: the items as given.
    explicit BoxDataListModel(QList<BoxData> items, QObject *parent = nullptr);

    static QList<BoxData> sorted(QList<BoxData> items);

    bool loading() const { return _loading; }
    QStringList typeNames() const { return _typeNames; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    const QList<BoxData> &items() const { return _items; }
    // How many lists were read and shown.
    int reloadCount() const { return _reloads; }

    // A tap on a row: the picker takes it.
    Q_INVOKABLE void choose(int row);
    // The row's pull-down menu at `anchor` (a secondary click).
    Q_INVOKABLE void openMenu(int row, QObject *anchor);

Q_SIGNALS:
    void loadingChanged();
    void countChanged();
    void chosen(int row);

private:
    QCoro::Task<> reload();
    QStringList _typeNames;
    QPointer<BoxDataWatch> _watch;
    RefreshGate *_gate = nullptr;
    bool _firstReportDue = true;
    quint64 _serial = 0;
    int _reloads = 0;
    QList<BoxData> _items;
    bool _loading = true;
};
