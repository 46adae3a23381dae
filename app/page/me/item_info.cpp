/*
 * Converts item definitions between JSON and ItemInfo, turning the category id into a full
 * CategoryInfo on reading and back into the id on writing.
 */
#include "item_info.h"

#include <stdexcept>

#include "global.h"
#include "json_fields.h"
#include "localization/better_localization.h"
#include "page/me/backpack_manager.h"

ItemInfo ItemInfo::fromJson(const Json &map, const QMap<int, CategoryInfo> &categories) {
    using namespace JsonFields;
    ItemInfo info;
    info.id = int(requireInt(map, "id"));
    const int categoryId = int(requireInt(map, "category"));
    // Looked up with constFind() because value() would return a default category and hide an
    // unknown id.
    const auto category = categories.constFind(categoryId);
    if (category == categories.constEnd())
        throw std::runtime_error("item " + std::to_string(info.id) + " names category " + std::to_string(categoryId) +
                                 ", which is not loaded");
    info.category = *category;
    info.name = requireText(map, "name");
    info.description = requireText(map, "description");
    info.config = requireTextList(map, "config");
    info.star = int(requireInt(map, "star"));
    return info;
}

ItemInfo ItemInfo::fromJson(const Json &map) {
    // With an empty category map every record throws, so the catalogue's categories have to be
    // loaded before its items.
    return fromJson(map, Global::instance()->backpackManager()->categoryInfo());
}

ItemInfo ItemInfo::placeholder(int id, const QStringList &config) {
    ItemInfo info;
    info.id = id;
    info.category = Global::instance()->backpackManager()->categoryInfo().value(0, CategoryInfo{});
    info.name = i18n(QStringLiteral("未知物品"));
    info.description = i18n(QStringLiteral("请尝试重新进入Tarvo 以加载该物品信息"));
    info.config = config;
    info.star = 1;
    return info;
}

ItemInfo::Json ItemInfo::toJson() const {
    using JsonFields::text;
    // Created as an array explicitly: a default Json is null, so an item without flags would be
    // written as null, which requireTextList() refuses on the way back.
    Json flags = Json::array();
    for (const QString &flag : config)
        flags.push_back(text(flag));
    return Json{{"id", id},      {"category", category.id}, {"name", text(name)}, {"description", text(description)},
                {"config", flags}, {"star", star}};
}
