#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <qcoro/qcorotask.h>

// The one bridge between the item store and the cloud sync document. Every
// local item change is handed to it before it is stored; while no sync page
// runs, every call does nothing.
class YjsSyncManager : public QObject {
    Q_OBJECT
public:
    // uuid -> the item's JSON text, in the caller's order.
    using ItemMap = QList<QPair<QString, QString>>;

    static YjsSyncManager *instance();

    bool isRunning() const { return _running; }

    // Hands items to the sync page (no-op while none runs).
    QCoro::Task<> syncSetMany(ItemMap items);
    // Removes this device's focus status from the shared status table.
    QCoro::Task<> syncDelete();

protected:
    explicit YjsSyncManager(QObject *parent = nullptr);
    bool _running = false;
};
