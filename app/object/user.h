#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <optional>

#include "item.h"

// The signed-in user's profile, from the "user" object of the profile reply.
struct UserBasicInfo {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString username MEMBER username)
    Q_PROPERTY(QString avatar READ avatarText)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(bool dev READ isDev)
public:
    using Json = nlohmann::ordered_json;

    qint64 id = 0;
    QString username;
    std::optional<QString> avatar;
    QString phone;
    std::optional<QString> email;
    std::optional<bool> qq;
    std::optional<bool> google;
    std::optional<bool> dev;
    std::optional<QString> customWallpaper;

    // Throws std::runtime_error when a key holds a value of a type the
    // profile does not allow ("id" not an integer, "username" not text, ...).
    static UserBasicInfo fromJson(const Json &user);
    // The short form {"uid", "name", "avatar"}.
    Json toJson() const;

    QString avatarText() const { return avatar.value_or(QString()); }
    bool isDev() const { return dev.value_or(false); }
    bool operator==(const UserBasicInfo &other) const = default;
};

// The signed-in account: its API token, its observable profile and its
// observable backpack. Built by the account manager after each successful
// profile request.
class User : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the account manager")
    Q_PROPERTY(QString token READ token CONSTANT)
    Q_PROPERTY(UserBasicInfo basicInfo READ basicInfo NOTIFY basicInfoChanged)
public:
    User(QString token, UserBasicInfo basicInfo, QList<Item> items = {}, QObject *parent = nullptr);

    QString token() const { return _token; }
    UserBasicInfo basicInfo() const { return _basicInfo; }
    void setBasicInfo(const UserBasicInfo &info);
    QList<Item> items() const { return _items; }
    void setItems(const QList<Item> &items);

Q_SIGNALS:
    void basicInfoChanged();
    void itemsChanged();

private:
    QString _token;
    UserBasicInfo _basicInfo;
    QList<Item> _items;
};
