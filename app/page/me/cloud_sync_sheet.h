#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

// The "云同步" sheet over the sync bridge: the bridge's state, how many items
// the sync document holds, reloading the bridge, overwriting the document
// with this device's items, the login devices, the cloud backup sheet and
// the weekly backup switch; its "高级" panel runs raw bridge operations.
// Built when the sheet opens and dropped when it closes.
class CloudSyncSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by CloudSyncSheetState::open")
    // "normal", "abnormal" (a check failed) or "offline" (this device's
    // sync is switched off in the login-device list).
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // The check-state map as text, shown while the status is "abnormal".
    Q_PROPERTY(QString checkStateText READ checkStateText NOTIFY checkStateTextChanged)
    // Items in the sync document; -1 until the count arrives.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countChanged)
    Q_PROPERTY(bool weeklyBackup READ weeklyBackup NOTIFY weeklyBackupChanged)
public:
    explicit CloudSyncSheetState(QObject *parent = nullptr);

    // Opens the sheet (the me page's "云同步" row).
    static void open();
    static CloudSyncSheetState *current();
    // The me page's refresh icon: copies the sync document into the local
    // store (this device's own echoes skipped, nothing sent back).
    static QCoro::Task<> manualSync();
    static void startManualSync();

    // The status for a completed check: "abnormal" when any check value is
    // not true; then "offline" when `devices` lists this device with
    // "online" not true. `devices` is none while the list is not in.
    static QString statusFor(const QVariantMap &checkState, const nlohmann::ordered_json *devices,
                             const QString &deviceId);

    // Checks the bridge and counts the document's items.
    void load();

    QString status() const { return _status; }
    QString checkStateText() const { return _checkStateText; }
    int count() const { return _count; }
    QString countText() const;
    bool weeklyBackup() const;

    // "重新加载同步系统": stops the bridge, starts it again 1 s later.
    Q_INVOKABLE void reloadSync();
    // "使用本地数据覆盖云端数据", after a confirmation.
    Q_INVOKABLE void overwriteCloud();
    Q_INVOKABLE void openDevices();
    Q_INVOKABLE void openBackup();
    // "自动定期云备份": on also runs the weekly check at once.
    Q_INVOKABLE void setWeeklyBackup(bool on);
    Q_INVOKABLE void openDebugPanel();

    // The debug panel's rows.
    Q_INVOKABLE void debugInit();
    Q_INVOKABLE void debugReload();
    Q_INVOKABLE void debugDispose();
    Q_INVOKABLE void debugCheck();
    Q_INVOKABLE void debugPrintSynced();
    Q_INVOKABLE void debugPullToLocal();
    Q_INVOKABLE void debugClearCloud();
    Q_INVOKABLE void debugImportAll();

    static QCoro::Task<> reloadAndWait();
    static QCoro::Task<> overwriteAndWait();

Q_SIGNALS:
    void statusChanged();
    void checkStateTextChanged();
    void countChanged();
    void weeklyBackupChanged();

private:
    QCoro::Task<> checkBridge();
    QCoro::Task<> countItems();
    void setStatus(const QString &status);

    QString _status = QStringLiteral("normal");
    QString _checkStateText;
    int _count = -1;
};
