#include "page/scene/focus/focus_snapshot.h"

#include "global.h"
#include "localization/better_localization.h"
#include "page/scene/focus/focus_log.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

using FocusJson::Json;

namespace FocusSnapshot {

void write(const Json &snapshot) { Global::instance()->settings()->setValue(kSettingKey, FocusJson::dump(snapshot)); }

void clear() { Global::instance()->settings()->setValue(kSettingKey, QString()); }

bool isValid(const Json &s) {
    if (!s.is_object())
        return false;
    auto has = [&](const char *key, auto check) {
        auto it = s.find(key);
        return it != s.end() && check(*it);
    };
    auto isObject = [](const Json &v) { return v.is_object(); };
    auto isString = [](const Json &v) { return v.is_string(); };
    auto isInteger = [](const Json &v) { return v.is_number_integer() || v.is_number_unsigned(); };
    auto isBool = [](const Json &v) { return v.is_boolean(); };
    if (!has("dAction", isObject) || !has("actionName", isString) || !has("name", isString) ||
        !has("boxData", [](const Json &v) { return v.is_object() || v.is_null(); }) || !has("style", isObject) ||
        !has("data", isObject) || !has("focusProcess", [](const Json &v) { return v.is_array(); }) ||
        !has("remainTime", isInteger) || !has("pastTime", isInteger) || !has("repeat", isInteger) ||
        !has("currentTotalTime", isInteger) || !has("nowType", isString) || !has("dnd", isString) ||
        !has("fullscreen", isString) || !has("floatingWindow", isString) || !has("keepScreenOn", isString) ||
        !has("waitingOnNextPeriod", isBool) || !has("moveOnNextPeriod", isBool))
        return false;
    for (const Json &e : s["focusProcess"])
        if (!e.is_object() || !e.contains("type") || !e["type"].is_string() || !e.contains("time") ||
            !(e["time"].is_number_integer() || e["time"].is_number_unsigned()))
            return false;
    return true;
}

std::optional<Json> read() {
    const QString text = Global::instance()->settings()->get(kSettingKey);
    if (text.isEmpty())
        return std::nullopt;
    const Json snapshot = FocusJson::parse(text, Json());
    if (isValid(snapshot))
        return snapshot;
    qCWarning(lcFocus, "the saved focus cannot be read; it is dropped");
    clear();
    UiBridge::instance()->toast(i18n(QStringLiteral("上次未完成的专注无法恢复")), 2000);
    return std::nullopt;
}

} // namespace FocusSnapshot
