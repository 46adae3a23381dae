/*
 * Reads a profile object into UserBasicInfo with type checks, writes its short form, and holds the
 * account's token, profile and items in a QObject. fromJson() reads through field(), so a null
 * value and a missing key are treated alike: optional fields stay unset, while id and username
 * throw.
 */
#include "user.h"

#include <stdexcept>

#include "utils/json_text.h"

namespace {

using Json = UserBasicInfo::Json;

const Json *field(const Json &map, const char *key) {
    auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

// Does not return, so callers can use the value right after their check without an else.
[[noreturn]] void wrongType(const char *key) {
    throw std::runtime_error(std::string("profile: \"") + key + "\" has the wrong type");
}

// An empty text is a set value; a missing or null key gives nullopt.
std::optional<QString> optionalText(const Json &map, const char *key) {
    const Json *value = field(map, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key);
    return QString::fromStdString(value->get<std::string>());
}

std::optional<bool> optionalBool(const Json &map, const char *key) {
    const Json *value = field(map, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongType(key);
    return value->get<bool>();
}

} // namespace

UserBasicInfo UserBasicInfo::fromJson(const Json &user) {
    if (!user.is_object())
        throw std::runtime_error("profile: not a map");
    UserBasicInfo info;
    const Json *id = field(user, "id");
    if (!id || !(id->is_number_integer() || id->is_number_unsigned()))
        wrongType("id");
    info.id = id->get<qint64>();
    const Json *name = field(user, "username");
    if (!name || !name->is_string())
        wrongType("username");
    info.username = QString::fromStdString(name->get<std::string>());
    info.avatar = optionalText(user, "avatar");
    // The server sends -1 (a number) when no phone is bound.
    // No phone (missing or null) is kept as the text "null".
    const Json *phone = field(user, "phone");
    info.phone = phone ? jsonToText(*phone) : QStringLiteral("null");
    info.email = optionalText(user, "email");
    info.qq = optionalBool(user, "qq");
    info.google = optionalBool(user, "google");
    info.dev = optionalBool(user, "dev");
    info.customWallpaper = optionalText(user, "custom_wallpaper");
    return info;
}

// The keys differ from those fromJson() reads ("uid" for "id", "name" for "username"), so the
// result cannot be fed back to it. An unset avatar is written as null, not left out.
UserBasicInfo::Json UserBasicInfo::toJson() const {
    return Json{{"uid", id},
                {"name", username.toStdString()},
                {"avatar", avatar ? Json(avatar->toStdString()) : Json(nullptr)}};
}

User::User(QString token, UserBasicInfo basicInfo, QList<Item> items, QObject *parent)
    : QObject(parent), _token(std::move(token)), _basicInfo(std::move(basicInfo)), _items(std::move(items)) {}

// Stores before emitting, so a slot that calls basicInfo() gets the new profile. The signal goes
// out even when the new value equals the old.
void User::setBasicInfo(const UserBasicInfo &info) {
    _basicInfo = info;
    Q_EMIT basicInfoChanged();
}

// Replaces the whole list as given; equal items are not merged here.
void User::setItems(const QList<Item> &items) {
    _items = items;
    Q_EMIT itemsChanged();
}
