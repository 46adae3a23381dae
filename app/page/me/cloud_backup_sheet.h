#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "page/me/cloud_backup.h"

// The "云备份" sheet: this device's items against the account's cloud
// backup, with "备份数据" (local to cloud) and "恢复数据" (cloud to local).
// Built when the sheet opens and dropped when it closes; requests still
// running then change nothing. The local items are counted off the UI
// thread (read on the item store's worker): `localLoading` until they are;
// a backup or restore tapped before waits for them.
class CloudBackupSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by CloudBackupSheetState::open")
    Q_PROPERTY(int localCount READ localCount NOTIFY localChanged)
    Q_PROPERTY(bool localLoading READ localLoading NOTIFY localChanged)
    Q_PROPERTY(int cloudCount READ cloudCount NOTIFY cloudChanged)
    Q_PROPERTY(QString localCountText READ localCountText NOTIFY localChanged)
    Q_PROPERTY(QString cloudCountText READ cloudCountText NOTIFY cloudChanged)
    // One map per item type: {type, name, icon, color, localLine, cloudLine}
    // ("" for a side without items of the type); local types first.
    Q_PROPERTY(QVariantList typeRows READ typeRows NOTIFY rowsChanged)
    Q_PROPERTY(bool restorePending READ restorePending NOTIFY restorePendingChanged)
public:
    explicit CloudBackupSheetState(QObject *parent = nullptr);

    // Opens the sheet (from the sync sheet's "云备份" row).
    static void open();
    // The state of the open sheet, for tests; none while it is closed.
    static CloudBackupSheetState *current();

    // Starts counting the local items and the download.
    void load();

    // CloudBackup::Metadata::kLoading while the local items are counted.
    int localCount() const { return _local.count; }
    bool localLoading() const { return _local.count == CloudBackup::Metadata::kLoading; }
    int cloudCount() const { return _cloud.count; }
    QString localCountText() const;
    QString cloudCountText() const;
    QVariantList typeRows() const;
    bool restorePending() const { return _restorePending; }
    QList<BoxData> cloudItems() const { return _cloudItems; }

    // "备份数据": asks first when the cloud holds more items.
    Q_INVOKABLE void backup();
    // "恢复数据": asks first when this device holds more items. Tapped
    // while the backup is still loading, it waits for it.
    Q_INVOKABLE void restore();

    // What the actions run once confirmed (the sheet closes first).
    static QCoro::Task<> uploadAll();
    static QCoro::Task<> storeItems(QList<BoxData> items);

Q_SIGNALS:
    void cloudChanged();
    void localChanged();
    // Either side changed.
    void rowsChanged();
    void restorePendingChanged();

private:
    QCoro::Task<> countLocal();
    QCoro::Task<> fetch();
    void close();
    void confirmRestore();
    static QString lineFor(int count, qint64 lastChange);

    CloudBackup::Metadata _local;
    CloudBackup::Metadata _cloud;
    QList<BoxData> _cloudItems;
    bool _restorePending = false;
    bool _backupPending = false;
    int _requestId = 0;
};
