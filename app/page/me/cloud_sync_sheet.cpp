/*
 * Backs the sync sheet: on opening, one flow asks the sync bridge for its checks and another for
 * the synced item map, which become a status word and a count for the view. The status can be set
 * twice, first from the checks alone and then with the account's device list. Flows that write to
 * the sheet hold a QPointer and test it after waiting, as the sheet may close meanwhile. The
 * manual sync, reload and overwrite work on the shared bridge and leave the sheet's own fields
 * alone.
 */
#include "cloud_sync_sheet.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "global.h"
#include "localization/better_localization.h"
#include "page/me/account_sheet.h"
#include "page/me/cloud_backup_sheet.h"
#include "page/me/me_log.h"
#include "page/me/rewards/reward_async.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/setting/api_provider/device_provider.h"
#include "page/setting/auto_backup_check.h"
#include "page/setting/login_device_dialog.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/observable_map.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/toast.h"

using Json = nlohmann::ordered_json;

namespace {
QPointer<CloudSyncSheetState> &openSyncSheet() {
    static QPointer<CloudSyncSheetState> sheet;
    return sheet;
}
YjsSyncManager *bridge() { return YjsSyncManager::instance(); }
Settings *settings() { return Global::instance()->settings(); }

void confirm(const QString &content, std::function<void()> onConfirm) {
    DialogHelper::showAlertDialog({AlertDialogAction{i18n(QStringLiteral("取消")), [] { AlertDialogAction::back(); }},
                                   AlertDialogAction{i18n(QStringLiteral("确定")),
                                                     [onConfirm] {
                                                         // The alert goes back before the action starts;
                                                         // cancelling does only the former.
                                                         AlertDialogAction::back();
                                                         onConfirm();
                                                     },
                                                     QColor(0xF44336), true}},
                                  content, i18n(QStringLiteral("提示")));
}
} // namespace

CloudSyncSheetState::CloudSyncSheetState(QObject *parent) : QObject(parent) {
    // The signal is not filtered by key, so a change to another setting also makes the view read
    // the weekly switch again.
    connect(settings()->map(), &ObservableMap::changed, this, &CloudSyncSheetState::weeklyBackupChanged);
}

CloudSyncSheetState *CloudSyncSheetState::current() { return openSyncSheet(); }

void CloudSyncSheetState::open() {
    auto *state = new CloudSyncSheetState;
    state->load();
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("云同步"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Me"), QStringLiteral("CloudSyncSheetBody"));
    options.bodyProperties.insert(QStringLiteral("sheet"), QVariant::fromValue(static_cast<QObject *>(state)));
    options.allowFullscreen = true;
    options.right2Text = i18n(QStringLiteral("高级"));
    // The callback is kept in the dialog's options and must not rely on the state still being
    // there when it is pressed.
    QPointer<CloudSyncSheetState> guard(state);
    options.right2Callback = [guard] {
        if (guard)
            guard->openDebugPanel();
    };
    options.onDismiss = [state] { state->deleteLater(); };
    openSyncSheet() = state;
    DialogHelper::openBottomDialog(std::move(options));
}

void CloudSyncSheetState::load() {
    startRewardFlow(checkBridge(), "sync sheet check");
    startRewardFlow(countItems(), "sync sheet count");
}

QString CloudSyncSheetState::statusFor(const QVariantMap &checkState, const Json *devices, const QString &deviceId) {
    // An empty map is not normal, as nothing was checked. A check passes only as a real boolean
    // true; the text "true" or the number 1 fails it.
    bool allTrue = !checkState.isEmpty();
    for (auto it = checkState.cbegin(); it != checkState.cend(); ++it)
        if (!(it->typeId() == QMetaType::Bool && it->toBool()))
            allTrue = false;
    if (allTrue)
        return QStringLiteral("normal");
    // Only this device's own entry matters, and an "online" that is missing or not true means
    // offline. For device A, an entry with just its id gives "offline"; a list without A, or no
    // list, gives "abnormal". The type test on the id also comes first because reading a missing
    // key of a const object is undefined.
    if (devices && devices->is_array())
        for (const Json &device : *devices)
            if (device.is_object() && device.value("device_uuid", Json()).is_string() &&
                QString::fromStdString(device["device_uuid"].get<std::string>()) == deviceId &&
                device.value("online", Json()) != Json(true))
                return QStringLiteral("offline");
    return QStringLiteral("abnormal");
}

QCoro::Task<> CloudSyncSheetState::checkBridge() {
    QPointer<CloudSyncSheetState> self(this);
    // Without a running sync page the check fails at once and notes
    // "webview": false, which shows as "异常" with the reload row.
    co_await bridge()->check();
    if (!self)
        co_return;
    // Taken once as a copy, so both passes judge the same check result even if the bridge updates
    // its map during the requests below.
    const QVariantMap state = bridge()->checkState()->toVariantMap();
    const QString status = statusFor(state, nullptr, {});
    const QString checkText = QString::fromUtf8(QJsonDocument::fromVariant(state).toJson(QJsonDocument::Compact));
    if (checkText != _checkStateText) {
        _checkStateText = checkText;
        Q_EMIT checkStateTextChanged();
    }
    // Shown before the device list is asked for, so a failed or slow request still leaves a status
    // on the sheet.
    setStatus(status);
    if (status == QLatin1String("normal"))
        co_return;
    const DeviceInfo info = co_await Global::getDeviceInfo();
    const ApiReply reply = co_await DeviceProvider::deviceList();
    if (!self || !reply.ok())
        co_return;
    const Json &devices = reply.value("devices");
    // With the checks unchanged, the list can only turn "abnormal" into "offline".
    setStatus(statusFor(state, &devices, info.deviceId));
}

QCoro::Task<> CloudSyncSheetState::countItems() {
    QPointer<CloudSyncSheetState> self(this);
    const std::optional<QString> text = co_await bridge()->syncToJson(SyncTable::boxDataMap);
    // With no text to read, the count stays as it was and no signal goes out.
    if (!self || !text)
        co_return;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject())
        co_return;
    // Counts keys, whatever their values: {"a": "...", "b": null} is 2, although b holds no item
    // text.
    _count = int(document.object().size());
    Q_EMIT countChanged();
}

void CloudSyncSheetState::setStatus(const QString &status) {
    if (_status == status)
        return;
    _status = status;
    Q_EMIT statusChanged();
}

QString CloudSyncSheetState::countText() const {
    return i18n(QStringLiteral("已同步")) + QLatin1Char(' ') + QString::number(_count) + QLatin1Char(' ') +
           i18n(QStringLiteral("条数据"));
}

bool CloudSyncSheetState::weeklyBackup() const {
    // Stored as text, so anything but exactly "true" reads as off.
    return settings()->get(QStringLiteral("autoBackupToCloudWeekly")) == QLatin1String("true");
}

void CloudSyncSheetState::setWeeklyBackup(bool on) {
    settings()->setValue(QStringLiteral("autoBackupToCloudWeekly"), on ? QStringLiteral("true") : QStringLiteral("false"));
    if (!on)
        return;
    // Both settings are written before the check is started. Switching off leaves the last time as
    // it is and starts nothing.
    settings()->setValue(QStringLiteral("autoBackupToCloudWeeklyLastTime"), QStringLiteral("0"));
    AutoBackupCheck::checkAutoBackup();
}

QCoro::Task<> CloudSyncSheetState::reloadAndWait() {
    bridge()->dispose();
    co_await Clock::sleep(1000);
    co_await bridge()->init();
    AccountSheet::toast(QStringLiteral("重新加载完成"));
}

void CloudSyncSheetState::reloadSync() { startRewardFlow(reloadAndWait(), "sync reload"); }

QCoro::Task<> CloudSyncSheetState::overwriteAndWait() {
    // The clear is awaited before the import begins; the other way round it could wipe what was
    // just imported.
    co_await bridge()->syncClear();
    bridge()->syncImportAllBoxData();
}

void CloudSyncSheetState::overwriteCloud() {
    confirm(i18n(QStringLiteral("确认使用本地数据覆盖云端数据吗？")),
            [] { startRewardFlow(overwriteAndWait(), "sync overwrite"); });
}

void CloudSyncSheetState::openDevices() { LoginDeviceDialog::show(); }

void CloudSyncSheetState::openBackup() { CloudBackupSheetState::open(); }

void CloudSyncSheetState::openDebugPanel() {
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("高级"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Me"), QStringLiteral("SyncDebugPanelBody"));
    // The panel works on this same state object, not on one of its own.
    options.bodyProperties.insert(QStringLiteral("sheet"), QVariant::fromValue(static_cast<QObject *>(this)));
    DialogHelper::openBottomDialog(std::move(options));
}

QCoro::Task<> CloudSyncSheetState::manualSync() {
    const std::optional<QString> text = co_await bridge()->syncToJson(SyncTable::boxDataMap);
    if (!text) {
        // No sync page runs: nothing was copied.
        AccountSheet::toast(QStringLiteral("同步系统未运行"));
        co_return;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // either, so the test below covers both cases.
    const Json map = Json::parse(text->toStdString(), nullptr, false);
    if (!map.is_object()) {
        qCWarning(lcMe, "manual sync: the item map is not a JSON object");
        co_return;
    }
    YjsSyncManager::ReceivedMap values;
    // {"a": "text", "b": null, "c": 5} passes on a with its text and b with no value, while c is
    // skipped.
    for (const auto &[key, value] : map.items()) {
        if (value.is_string())
            values.append({QString::fromStdString(key), QString::fromStdString(value.get<std::string>())});
        else if (value.is_null())
            values.append({QString::fromStdString(key), std::nullopt});
    }
    co_await bridge()->saveToLocal(std::move(values));
    DToast::toast(QStringLiteral("手动同步完成"));
}

void CloudSyncSheetState::startManualSync() { startRewardFlow(manualSync(), "manual sync"); }

// The lambda is a temporary that is gone while its coroutine still waits, so it must capture
// nothing: a capture would dangle.
void CloudSyncSheetState::debugInit() { startRewardFlow([]() -> QCoro::Task<> { co_await bridge()->init(); }(), "sync init"); }
void CloudSyncSheetState::debugReload() { startRewardFlow(bridge()->reload(), "sync reload"); }
void CloudSyncSheetState::debugDispose() { bridge()->dispose(); }
void CloudSyncSheetState::debugCheck() {
    startRewardFlow([]() -> QCoro::Task<> { co_await bridge()->check(); }(), "sync check");
}
void CloudSyncSheetState::debugPrintSynced() {
    // noquote keeps the JSON readable; otherwise its quotes would be escaped in the log.
    qCInfo(lcMe).noquote() << "boxDataSynced:"
                           << QJsonDocument::fromVariant(bridge()->boxDataSynced()->toVariantMap()).toJson(QJsonDocument::Compact);
}
void CloudSyncSheetState::debugPullToLocal() { startManualSync(); }
void CloudSyncSheetState::debugClearCloud() {
    // Clears without importing afterwards, unlike overwriteCloud().
    confirm(i18n(QStringLiteral("确认清空云端同步数据吗？")), [] { startRewardFlow(bridge()->syncClear(), "sync clear"); });
}
// Imports on top of what is there, with neither a clear nor a question first.
void CloudSyncSheetState::debugImportAll() { bridge()->syncImportAllBoxData(); }
