/*
 * Converts a category to and from a JSON object, both directions using the same three keys;
 * reading goes through helpers that require each field.
 */
#include "category_info.h"

#include "json_fields.h"

CategoryInfo CategoryInfo::fromJson(const Json &map) {
    using namespace JsonFields;
    CategoryInfo info;
    info.id = int(requireInt(map, "id"));
    info.name = requireText(map, "name");
    info.description = requireText(map, "description");
    return info;
}

CategoryInfo::Json CategoryInfo::toJson() const {
    return Json{{"id", id}, {"name", JsonFields::text(name)}, {"description", JsonFields::text(description)}};
}
