#include "d_action.h"

#include <stdexcept>

#include "utils/clock.h"
#include "utils/json_text.h"

namespace {

using Json = DAction::Json;

long long integerOrDecimalText(const Json &value, const char *key) {
    if (value.is_number_integer() || value.is_number_unsigned())
        return value.get<long long>();
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        try {
            size_t used = 0;
            const long long number = std::stoll(text, &used);
            if (used == text.size())
                return number;
        } catch (const std::exception &) {
        }
    }
    throw std::runtime_error(std::string("focus mode: \"") + key + "\" is neither an integer nor decimal text");
}

QString text(const Json &map, const char *key) {
    auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        throw std::runtime_error(std::string("focus mode: \"") + key + "\" is missing or not text");
    return QString::fromStdString(it->get<std::string>());
}

// A key with a value: older table rows hold NULL in unset columns, which
// reads as not given.
bool has(const Json &map, const char *key) {
    auto it = map.find(key);
    return it != map.end() && !it->is_null();
}

// The first of two keys that is present, the older column name first.
const char *presentKey(const Json &map, const char *first, const char *second) {
    return map.contains(first) ? first : second;
}

// A missing or null style/data map reads as the empty map.
QString jsonText(const Json &map, const char *key) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return QStringLiteral("{}");
    return jsonToText(*it);
}

Json decoded(const QString &textValue, const char *key) {
    Json value = Json::parse(textValue.toStdString(), nullptr, false);
    if (value.is_discarded())
        throw std::runtime_error(std::string("focus mode: \"") + key + "\" is not JSON text");
    return value;
}

// Microseconds since the epoch from the process clock; strictly increasing
// within a run so two modes made in one millisecond get different ids.
long long nowMicroseconds() {
    static long long last = 0;
    long long now = Clock::instance()->nowMs() * 1000;
    if (now <= last)
        now = last + 1;
    last = now;
    return now;
}

} // namespace

Json DAction::DActionToMap(const DAction &action) {
    Json map = Json::object();
    map["id"] = action.id;
    map["position"] = action.position;
    map["name"] = action.name.toStdString();
    map["sceneId"] = action.sceneId.toStdString();
    map["actionName"] = action.actionName.toStdString();
    map["style"] = decoded(action.style, "style");
    map["data"] = decoded(action.data, "data");
    map["info"] = action.info.toStdString();
    map["createTime"] = action.createTime;
    return map;
}

DAction DAction::mapToDAction(const Json &map) {
    if (!map.is_object())
        throw std::runtime_error("focus mode: not a map");
    DAction action;
    action.id = has(map, "id") ? integerOrDecimalText(map["id"], "id") : nowMicroseconds();
    action.position = has(map, "position") ? integerOrDecimalText(map["position"], "position") : -1;
    action.name = text(map, "name");
    action.sceneId = text(map, presentKey(map, "sceneid", "sceneId"));
    action.actionName = text(map, presentKey(map, "actionname", "actionName"));
    action.style = jsonText(map, "style");
    action.data = jsonText(map, "data");
    action.info = text(map, "info");
    const char *createKey = presentKey(map, "createtime", "createTime");
    action.createTime = has(map, createKey) ? integerOrDecimalText(map[createKey], createKey) : -1;
    return action;
}
