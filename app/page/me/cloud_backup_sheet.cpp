/*
 * Runs the backup sheet from two independent flows started on opening: one counts the local items,
 * the other downloads the backup, and each fills its own side and notifies the view. A side's
 * count stays kLoading until its flow delivers, and the actions test for that value. An action
 * tapped too early only sets a pending flag, which a flow picks up when it ends. Once it may go
 * ahead, an action closes the sheet and continues in a static coroutine that needs nothing from
 * the sheet state.
 */
#include "cloud_backup_sheet.h"

#include <QColor>
#include <qcoro/qcorofuture.h>

#include "global_error_hook.h"
#include "localization/better_localization.h"
#include "page/box/box_type.h"
#include "page/me/account_sheet.h"
#include "page/me/rewards/reward_async.h"
#include "page/schedule/store/box_data_tool.h"
#include "packages/better_useful_extensions/date_format.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"
#include "utils/work_pool.h"

namespace {
// The QPointer turns null by itself when the state is deleted, so closing the sheet needs no step
// to clear it.
QPointer<CloudBackupSheetState> &openSheet() {
    static QPointer<CloudBackupSheetState> sheet;
    return sheet;
}
} // namespace

// Both counts must start as kLoading: the default 0 would pass for a side that was counted and
// found empty.
CloudBackupSheetState::CloudBackupSheetState(QObject *parent) : QObject(parent) {
    _cloud.count = CloudBackup::Metadata::kLoading;
    _local.count = CloudBackup::Metadata::kLoading;
}

CloudBackupSheetState *CloudBackupSheetState::current() { return openSheet(); }

void CloudBackupSheetState::open() {
    auto *state = new CloudBackupSheetState;
    state->load();
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("云备份"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Me"), QStringLiteral("CloudBackupSheetBody"));
    options.bodyProperties.insert(QStringLiteral("sheet"), QVariant::fromValue(static_cast<QObject *>(state)));
    options.backButtonType = BackButtonType::Done;
    options.allowFullscreen = true;
    // The state has no parent, so this is what frees it. The flows still running hold a QPointer
    // to it and find that null afterwards.
    options.onDismiss = [state] { state->deleteLater(); };
    openSheet() = state;
    state->_requestId = DialogHelper::openBottomDialog(std::move(options));
}

void CloudBackupSheetState::load() {
    startRewardFlow(countLocal(), "cloud backup local count");
    startRewardFlow(fetch(), "cloud backup download");
}

QCoro::Task<> CloudBackupSheetState::countLocal() {
    QPointer<CloudBackupSheetState> self(this);
    QList<BoxData> items = co_await BoxDataTool::readAll(true);
    // Counted (and let go of) on the thread pool: a store of many items
    // takes a while.
    QFuture<CloudBackup::Metadata> counting =
        WorkPool::run([items = std::move(items)] { return CloudBackup::getMetadata(items); });
    CloudBackup::Metadata local = co_await counting;
    // The sheet may have closed during either wait. One check after the second is enough, since
    // nothing between the two touches the state.
    if (!self)
        co_return;
    _local = std::move(local);
    Q_EMIT localChanged();
    Q_EMIT rowsChanged();
    if (_backupPending) {
        _backupPending = false;
        backup();
    }
    // A restore needs both sides. While the cloud side is still loading the flag stays set, and
    // fetch() carries on from there.
    if (_restorePending && _cloud.count != CloudBackup::Metadata::kLoading) {
        _restorePending = false;
        Q_EMIT restorePendingChanged();
        restore();
    }
}

QCoro::Task<> CloudBackupSheetState::fetch() {
    QPointer<CloudBackupSheetState> self(this);
    const CloudBackup::Download pulled = co_await CloudBackup::download();
    if (!self)
        co_return;
    switch (pulled.kind) {
    case CloudBackup::Download::Failed:
    case CloudBackup::Download::Unreadable:
        // A backup past the size limit is refused with a word; the cloud
        // side keeps reading "云端数据加载中..."; a waiting restore has
        // nothing to restore.
        if (pulled.tooLarge)
            AccountSheet::toast(QStringLiteral("云端备份过大，无法读取"));
        if (_restorePending) {
            _restorePending = false;
            Q_EMIT restorePendingChanged();
        }
        co_return;
    case CloudBackup::Download::NoBackup:
        _cloud = CloudBackup::Metadata{};
        _cloud.count = CloudBackup::Metadata::kNoBackup;
        break;
    case CloudBackup::Download::Items:
        // Kept whole, not just counted: a confirmed restore stores these items without downloading
        // again.
        _cloudItems = pulled.items;
        _cloud = CloudBackup::getMetadata(_cloudItems);
        break;
    }
    Q_EMIT cloudChanged();
    Q_EMIT rowsChanged();
    // If the local count is still running, restore() sets the flag again and countLocal() takes
    // over.
    if (_restorePending) {
        _restorePending = false;
        Q_EMIT restorePendingChanged();
        restore();
    }
}

QString CloudBackupSheetState::localCountText() const {
    return QString::number(_local.count) + i18n(QStringLiteral("条"));
}

QString CloudBackupSheetState::cloudCountText() const {
    if (_cloud.count == CloudBackup::Metadata::kLoading)
        return i18n(QStringLiteral("云端数据加载中..."));
    if (_cloud.count == CloudBackup::Metadata::kNoBackup)
        return i18n(QStringLiteral("未进行过云备份"));
    return QString::number(_cloud.count) + i18n(QStringLiteral("条"));
}

QString CloudBackupSheetState::lineFor(int count, qint64 lastChange) {
    // One space is already placed after the number, so trimmed() drops any that the translated
    // unit brings along. The time shows in the device's time zone.
    return QString::number(count) + QLatin1Char(' ') + i18n(QStringLiteral("条")).trimmed() + i18n(QStringLiteral("（最后修改时间：")) +
           DateFormat::format(QDateTime::fromMSecsSinceEpoch(lastChange), i18n(QStringLiteral("Y年n月j日 H:i"))) +
           i18n(QStringLiteral("）"));
}

QVariantList CloudBackupSheetState::typeRows() const {
    QStringList types = _local.types;
    // Local types a, b and cloud types b, c give the rows a, b, c.
    for (const QString &type : _cloud.types)
        if (!types.contains(type))
            types << type;
    QVariantList rows;
    for (const QString &type : types) {
        const BoxDataTypeInfo info = getBoxDataInfo(type);
        QVariantMap row;
        row.insert(QStringLiteral("type"), type);
        row.insert(QStringLiteral("name"), info.name);
        row.insert(QStringLiteral("icon"), info.icon);
        row.insert(QStringLiteral("color"), info.color);
        // Without the contains test, a type missing on this side would show 0 items and a date
        // from the epoch, as value() falls back to zero.
        row.insert(QStringLiteral("localLine"), _local.typeCount.contains(type)
                                                     ? lineFor(_local.typeCount.value(type), _local.typeLastChangeTime.value(type))
                                                     : QString());
        row.insert(QStringLiteral("cloudLine"), _cloud.typeCount.contains(type)
                                                     ? lineFor(_cloud.typeCount.value(type), _cloud.typeLastChangeTime.value(type))
                                                     : QString());
        rows << row;
    }
    return rows;
}

void CloudBackupSheetState::close() {
    if (_requestId && UiBridge::isOpen(_requestId))
        UiBridge::instance()->closeRequest(_requestId);
}

void CloudBackupSheetState::backup() {
    if (localLoading()) {
        _backupPending = true; // goes on once the local items are counted
        return;
    }
    auto run = [this] {
        close();
        startRewardFlow(uploadAll(), "cloud backup upload");
    };
    // 10 local items against 10 in the cloud upload at once, as they do against kNoBackup, which
    // is negative; 10 against 12 ask first.
    if (_local.count >= _cloud.count) {
        run();
        return;
    }
    DialogHelper::showAlertDialog(
        {AlertDialogAction{i18n(QStringLiteral("取消")), [] { AlertDialogAction::back(); }},
         AlertDialogAction{i18n(QStringLiteral("确定")), [run] { AlertDialogAction::back(); run(); }, {}, true}},
        i18n(QStringLiteral("本地数据少于云端数据，确认要将云端数据替换为本地数据吗？")), i18n(QStringLiteral("提示")));
}

void CloudBackupSheetState::restore() {
    if (_cloud.count == CloudBackup::Metadata::kLoading || localLoading()) {
        // Nothing to compare yet: the restore goes on once the backup is in.
        if (!_restorePending) {
            _restorePending = true;
            Q_EMIT restorePendingChanged();
        }
        return;
    }
    // Has to come before the comparison below: kNoBackup is less than any real count, so the
    // question would be asked about a backup that does not exist.
    if (_cloud.count == CloudBackup::Metadata::kNoBackup) {
        AccountSheet::toast(QStringLiteral("未进行过云备份"));
        return;
    }
    if (_local.count > _cloud.count) {
        // The alert's button can be pressed after the sheet's state is gone, hence the guarded
        // pointer.
        QPointer<CloudBackupSheetState> self(this);
        DialogHelper::showAlertDialog(
            {AlertDialogAction{i18n(QStringLiteral("取消")), [] { AlertDialogAction::back(); }},
             AlertDialogAction{i18n(QStringLiteral("确定")),
                               [self] {
                                   AlertDialogAction::back();
                                   if (self)
                                       self->confirmRestore();
                               },
                               {}, true}},
            i18n(QStringLiteral("云端数据少于本地数据，确认要将本地数据替换为云端数据吗？")), i18n(QStringLiteral("提示")));
        return;
    }
    confirmRestore();
}

void CloudBackupSheetState::confirmRestore() {
    // Copied out so that the flow owns its items; the state holding the originals goes away once
    // the sheet is closed.
    QList<BoxData> items = _cloudItems;
    close();
    startRewardFlow(storeItems(std::move(items)), "cloud backup restore");
}

QCoro::Task<> CloudBackupSheetState::uploadAll() {
    // Read anew, not taken from the count made on opening, so changes made since then are in the
    // backup.
    const QList<BoxData> all = co_await BoxDataTool::readAll(true);
    const bool stored = co_await CloudBackup::upload(all);
    // A failed upload leaves the earlier backup time standing.
    if (stored)
        CloudBackup::noteCompleteBackup();
}

QCoro::Task<> CloudBackupSheetState::storeItems(QList<BoxData> items) {
    co_await BoxDataTool::setMany(items);
    AccountSheet::toast(QStringLiteral("已恢复"));
}
