#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "object/item.h"
#include "paged_history_model.h"

// The rows of the backpack's history sheet: one per change of an item
// ("/backpack/history"), titled with the item's name and the signed amount.
class BackpackHistoryModel : public PagedHistoryModel {
    Q_OBJECT
    QML_ELEMENT
public:
    using PagedHistoryModel::PagedHistoryModel;
    // "<name> + 5" or "<name> - 3" ("未知物品" for an id the catalogue lacks).
    static QString rowTitle(int itemId, qint64 amount);

protected:
    QCoro::Task<std::optional<QList<Row>>> fetchPage(int start) override;
};

// The backpack page ("/me/backpack"): the signed-in user's items as last
// read, and the same items grouped by the name of their category (items
// the catalogue lacks or flags "hidden" are left out of the groups), read
// once when the page starts.
class BackpackPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{"name": category name, "items": [{"id", "amount", "event"}]}] in the
    // order the names first appear.
    Q_PROPERTY(QVariantList itemsByCategory READ itemsByCategoryList NOTIFY itemsChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY itemsChanged)
public:
    struct Group {
        QString name;
        QList<Item> items;
    };

    explicit BackpackPageState(QObject *parent = nullptr);

    const QList<Item> &itemList() const { return _itemList; }
    const QList<Group> &itemsByCategory() const { return _itemsByCategory; }
    QVariantList itemsByCategoryList() const;
    bool loaded() const { return _loaded; }

    // Reads the backpack (once per page).
    Q_INVOKABLE void start();
    QCoro::Task<> load();
    // Opens the history sheet ("记录").
    Q_INVOKABLE void showHistory();

    // The grouping rule, on its own.
    static QList<Group> groupByCategory(const QList<Item> &items);

Q_SIGNALS:
    void itemsChanged();

private:
    QList<Item> _itemList;
    QList<Group> _itemsByCategory;
    bool _loaded = false;
    bool _started = false;
};
