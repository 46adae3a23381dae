#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

// The devices the account is signed in on, as the server lists them, each
// with its "online" flag (the device takes part in the cloud sync). The
// objects are kept as received; only "online" changes.
class LoginDeviceModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by LoginDeviceDialog::show")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    using Json = nlohmann::ordered_json;
    enum Role { NameRole = Qt::UserRole + 1, LastOnlineRole, PlatformIconRole, OnlineRole, CurrentRole, UuidRole };

    explicit LoginDeviceModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setCurrentDeviceId(const QString &id);
    void setDevices(Json devices);
    const Json &devices() const { return _devices; }

    // "last_online" (epoch seconds) as local "yyyy-MM-dd HH:mm".
    static QString lastOnlineText(const Json &device);
    // The Material icon glyph for a platform; "" for an unknown one.
    static QString platformIcon(const QString &platform);

    // The switch "启用同步": stores the flag at once and tells the server.
    Q_INVOKABLE void setOnline(int row, bool online);
    // "删除" (never the current device): asks, closes the dialog, deletes.
    Q_INVOKABLE void remove(int row);

    QCoro::Task<> deleteDevice(int row, QString uuid);
    void setRequestId(int id) { _requestId = id; }

Q_SIGNALS:
    void countChanged();

private:
    QString text(int row, const char *key) const;
    Json _devices = Json::array();
    QString _currentId;
    int _requestId = 0;
};

// The "登录设备管理" dialog, from the account settings and the sync sheet.
class LoginDeviceDialog {
public:
    // Opens the dialog at once; the rows come when the list arrives.
    static void show();
    // The model of the open dialog, for tests; none while it is closed.
    static LoginDeviceModel *current();
};
