/*
 * Writes a change entry as a JSON object whose keys keep the order of assignment.
 */
#include "changelog.h"

#include "page/schedule/store/box_data.h"

Changelog::Json Changelog::toJson() const {
    Json map = Json::object();
    map["id"] = id;
    map["mode"] = toStdUtf8(mode);
    map["dataUuid"] = toStdUtf8(dataUuid);
    map["changeTime"] = changeTime;
    map["dataJson"] = dataJson;
    return map;
}
