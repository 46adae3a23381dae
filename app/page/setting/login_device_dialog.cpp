/*
 * Shows the account's devices in a bottom dialog and lets the user switch or delete them.
 * LoginDeviceDialog::show() creates the model, starts two independent requests, one for the device
 * list and one for this device's id, and opens the dialog without waiting for either. The model
 * keeps the JSON array as its only row store and reads each role from it on demand. Requests can
 * outlive the dialog, so code that resumes after a wait reaches the model through a QPointer and
 * checks it first.
 */
#include "login_device_dialog.h"

#include <QDateTime>
#include <QPointer>

#include "global.h"
#include "global_error_hook.h"
#include "localization/better_localization.h"
#include "page/setting/api_provider/device_provider.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/toast.h"
#include "utils/ui_bridge.h"

namespace {
// The QPointer turns null by itself when the model is destroyed, so current() needs no reset on
// closing. Opening another dialog replaces the pointer.
QPointer<LoginDeviceModel> &openModel() {
    static QPointer<LoginDeviceModel> model;
    return model;
}
void runQuietly(QCoro::Task<> task, const char *where) {
    // The task and the label are parameters, not captures: parameters are moved into the coroutine
    // frame, while captures would stay in this temporary lambda, which is gone once the coroutine
    // first suspends.
    [](QCoro::Task<> t, QString w) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            GlobalErrorHook::reportException(e, w);
        }
    }(std::move(task), QString::fromLatin1(where));
}
void toast(const char *chinese) { DToast::toast(i18n(QString::fromUtf8(chinese))); }
} // namespace

LoginDeviceModel::LoginDeviceModel(QObject *parent) : QAbstractListModel(parent) {}

int LoginDeviceModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_devices.size());
}

QString LoginDeviceModel::text(int row, const char *key) const {
    // The row must already be in range. A device that is not an object, a missing key and a value
    // that is not a string all give an empty text, so callers need no checks of their own on the
    // JSON.
    const Json &device = _devices[size_t(row)];
    if (!device.is_object() || !device.contains(key) || !device[key].is_string())
        return {};
    return QString::fromStdString(device[key].get<std::string>());
}

QVariant LoginDeviceModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const Json &device = _devices[size_t(row)];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return text(row, "device_name");
    case LastOnlineRole:
        return lastOnlineText(device);
    case PlatformIconRole:
        return platformIcon(text(row, "platform"));
    case OnlineRole:
        // Comparing whole JSON values lets only a real `true` count: a missing key gives null,
        // which is unequal, and the number 1 or the text "true" also reads as off.
        return device.is_object() && device.value("online", Json()) == Json(true);
    case CurrentRole:
        // Without the empty check, a device with no "device_uuid" would pass for the current one
        // until setCurrentDeviceId() has been called.
        return !_currentId.isEmpty() && text(row, "device_uuid") == _currentId;
    case UuidRole:
        return text(row, "device_uuid");
    }
    return {};
}

QHash<int, QByteArray> LoginDeviceModel::roleNames() const {
    return {{NameRole, "name"},         {LastOnlineRole, "lastOnline"}, {PlatformIconRole, "platformIcon"},
            {OnlineRole, "online"},     {CurrentRole, "isCurrent"},     {UuidRole, "uuid"}};
}

void LoginDeviceModel::setCurrentDeviceId(const QString &id) {
    _currentId = id;
    // An empty list has no valid last index to report. The id may arrive before or after the list:
    // rows set later read `_currentId` when they are drawn.
    if (!_devices.empty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {CurrentRole});
}

void LoginDeviceModel::setDevices(Json devices) {
    beginResetModel();
    // Anything but an array is replaced by an empty one, because rowCount() and the numeric
    // indexing elsewhere rely on `_devices` being an array.
    _devices = devices.is_array() ? std::move(devices) : Json::array();
    endResetModel();
    Q_EMIT countChanged();
}

QString LoginDeviceModel::lastOnlineText(const Json &device) {
    // A missing or non-numeric time stays 0 and shows as the start of the epoch. A value of 86400
    // becomes 86400000 ms, which is 1970-01-02 00:00 in a UTC time zone.
    qint64 seconds = 0;
    if (device.is_object() && device.contains("last_online") && device["last_online"].is_number())
        seconds = device["last_online"].get<qint64>();
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString LoginDeviceModel::platformIcon(const QString &platform) {
    if (platform == QLatin1String("android"))
        return QStringLiteral("\ue859"); // android
    if (platform == QLatin1String("ios"))
        return QStringLiteral("\ue325"); // phone_iphone
    if (platform == QLatin1String("windows") || platform == QLatin1String("macos"))
        return QStringLiteral("\ue30a"); // computer
    return {};
}

void LoginDeviceModel::setOnline(int row, bool online) {
    if (row < 0 || row >= rowCount())
        return;
    Json &device = _devices[size_t(row)];
    // Writing by string key below throws on a JSON text, number or array, so such entries are
    // skipped; in an object the write adds "online" if it was absent.
    if (!device.is_object())
        return;
    device["online"] = online;
    Q_EMIT dataChanged(index(row), index(row), {OnlineRole});
    const QString uuid = text(row, "device_uuid");
    // The texts are passed as coroutine parameters and so are copied before the first wait; the
    // request does not depend on the model or the row afterwards.
    if (online)
        runQuietly([](QString name, QString id, QString platform) -> QCoro::Task<> {
            co_await DeviceProvider::deviceOnline(name, id, platform);
        }(text(row, "device_name"), uuid, text(row, "platform")), "device online");
    else
        runQuietly([](QString id) -> QCoro::Task<> { co_await DeviceProvider::deviceOffline(id); }(uuid), "device offline");
}

void LoginDeviceModel::remove(int row) {
    // The current device is refused here as well as in the interface, since QML can call this with
    // any row.
    if (row < 0 || row >= rowCount() || data(index(row), CurrentRole).toBool())
        return;
    // The uuid is taken when the question is asked. It, and not the row number, names the device
    // to the server, as the rows may have changed by the time the user answers.
    const QString uuid = text(row, "device_uuid");
    QPointer<LoginDeviceModel> self(this);
    DialogHelper::showAlertDialog(
        {AlertDialogAction{i18n(QStringLiteral("取消")), [] { AlertDialogAction::back(); }},
         AlertDialogAction{i18n(QStringLiteral("确定")),
                           [self, row, uuid] {
                               AlertDialogAction::back();
                               if (!self)
                                   return;
                               // Closing the dialog leads to deleteLater() on this model, which
                               // waits for the event loop, so `self` can still start the deletion
                               // below. An id of 0 means that no dialog was recorded.
                               if (self->_requestId && UiBridge::isOpen(self->_requestId))
                                   UiBridge::instance()->closeRequest(self->_requestId);
                               runQuietly(self->deleteDevice(row, uuid), "device delete");
                           },
                           QColor(0xF44336), true}},
        QString(), i18n(QStringLiteral("确定删除？")));
}

QCoro::Task<> LoginDeviceModel::deleteDevice(int row, QString uuid) {
    // The dialog is being closed when this runs, so the model may be destroyed during the wait;
    // after it, members are reached only through `self`.
    QPointer<LoginDeviceModel> self(this);
    const ApiReply reply = co_await DeviceProvider::deviceDelete(uuid);
    // A reply that is not ok() ends without a toast; one that is ok() but lacks code 200 reports
    // the failure.
    if (!reply.ok())
        co_return;
    if (!reply.isCode200()) {
        toast("删除失败");
        co_return;
    }
    toast("删除成功");
    // The row the tap was on, as long as it still names that device.
    if (self && row < self->rowCount() && self->text(row, "device_uuid") == uuid) {
        // The begin and end calls must enclose the erase, or attached views would hold row indexes
        // that no longer match the array.
        self->beginRemoveRows({}, row, row);
        self->_devices.erase(self->_devices.begin() + row);
        self->endRemoveRows();
        Q_EMIT self->countChanged();
    }
}

LoginDeviceModel *LoginDeviceDialog::current() { return openModel(); }

void LoginDeviceDialog::show() {
    // The model has no parent and is freed by onDismiss below. Both requests hold only a QPointer
    // to it, so a reply that comes after closing is dropped.
    auto *model = new LoginDeviceModel;
    openModel() = model;
    QPointer<LoginDeviceModel> guard(model);
    runQuietly([](QPointer<LoginDeviceModel> m) -> QCoro::Task<> {
        const ApiReply reply = co_await DeviceProvider::deviceList();
        const nlohmann::ordered_json &devices = reply.value("devices");
        if (!reply.ok() || !devices.is_array()) {
            toast("获取设备列表失败");
            co_return;
        }
        if (m)
            m->setDevices(devices);
    }(guard), "device list");
    runQuietly([](QPointer<LoginDeviceModel> m) -> QCoro::Task<> {
        const DeviceInfo info = co_await Global::getDeviceInfo();
        if (m)
            m->setCurrentDeviceId(info.deviceId);
    }(guard), "device info");

    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("登录设备管理"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Setting"), QStringLiteral("LoginDeviceDialogBody"));
    options.bodyProperties.insert(QStringLiteral("model"), QVariant::fromValue(static_cast<QObject *>(model)));
    options.backButtonType = BackButtonType::Done;
    options.allowFullscreen = true;
    options.onDismiss = [model] { model->deleteLater(); };
    model->setRequestId(DialogHelper::openBottomDialog(std::move(options)));
}
