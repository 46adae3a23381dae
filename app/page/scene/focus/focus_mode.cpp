#include "page/scene/focus/focus_mode.h"

#include "utils/json_text.h"

using FocusJson::Json;

namespace {
qint64 integerOf(const Json &map, const char *key, qint64 fallback) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return fallback;
    if (it->is_number_integer() || it->is_number_unsigned())
        return it->get<qint64>();
    if (it->is_number_float())
        return qint64(it->get<double>());
    if (it->is_string()) {
        bool ok = false;
        const qint64 v = QString::fromStdString(it->get<std::string>()).toLongLong(&ok);
        return ok ? v : fallback;
    }
    return fallback;
}

QString textOf(const Json &map, const char *key, const char *olderKey = nullptr) {
    if (olderKey) {
        auto old = map.find(olderKey);
        if (old != map.end() && old->is_string())
            return QString::fromStdString(old->get<std::string>());
    }
    auto it = map.find(key);
    return it != map.end() ? jsonToText(*it) : QString();
}

QString jsonTextOf(const Json &map, const char *key) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return QStringLiteral("{}");
    return jsonToText(*it);
}
} // namespace

FocusMode FocusMode::fromMap(const Json &map) {
    FocusMode mode;
    if (!map.is_object())
        return mode;
    mode.id = integerOf(map, "id", -1);
    mode.position = integerOf(map, "position", -1);
    mode.name = textOf(map, "name");
    mode.sceneId = textOf(map, "sceneId", "sceneid");
    mode.actionName = textOf(map, "actionName", "actionname");
    mode.style = jsonTextOf(map, "style");
    mode.data = jsonTextOf(map, "data");
    mode.info = textOf(map, "info");
    mode.createTime = map.contains("createtime") ? integerOf(map, "createtime", -1) : integerOf(map, "createTime", -1);
    return mode;
}

Json FocusMode::toMap() const {
    Json map = Json::object();
    map["id"] = id;
    map["position"] = position;
    map["name"] = name.toStdString();
    map["sceneId"] = sceneId.toStdString();
    map["actionName"] = actionName.toStdString();
    map["style"] = styleJson();
    map["data"] = dataJson();
    map["info"] = info.toStdString();
    map["createTime"] = createTime;
    return map;
}

FocusMode FocusMode::resetDefault() {
    FocusMode mode;
    mode.style = QStringLiteral(R"({"color":"#2196F3"})");
    mode.data = QStringLiteral(R"({"work":"1500000","rest":"300000","repeat":"1"})");
    return mode;
}

QColor FocusMode::color() const {
    const Json s = styleJson();
    auto it = s.find("color");
    if (it == s.end() || !it->is_string())
        return QColor(Qt::transparent);
    const QColor c(QString::fromStdString(it->get<std::string>()));
    return c.isValid() ? c : QColor(Qt::transparent);
}
