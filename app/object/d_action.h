#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// A focus mode in the form the focus route and the focus controller work
// with. `style` and `data` are JSON texts of maps.
struct DAction {
    using Json = nlohmann::ordered_json;

    long long id = 0;
    long long position = -1;
    QString sceneId;
    QString name;
    QString info;
    QString style = QStringLiteral("{}");
    QString data = QStringLiteral("{}");
    QString actionName;
    long long createTime = -1;

    // The map form: "id", "position", "name", "sceneId", "actionName",
    // "style", "data", "info", "createTime" in this order, with style and data
    // decoded. Throws std::runtime_error when style or data is not JSON text.
    static Json DActionToMap(const DAction &action);
    // Reads the map form or a row of the older table Action ("sceneid",
    // "actionname", "createtime"). A missing "id" becomes the current time in
    // microseconds, a missing position or creation time -1. Throws
    // std::runtime_error when a text field is missing or not text, or a
    // number is neither an integer nor decimal text.
    static DAction mapToDAction(const Json &map);

    bool operator==(const DAction &other) const = default;
};
