#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include "category_info.h"

// The definition of one item kind ("item_info" of the online configuration).
// Item 0 is the fallback definition.
struct ItemInfo {
    using Json = nlohmann::ordered_json;

    int id = 0;
    CategoryInfo category;
    QString name;
    QString description; // Markdown
    QStringList config;  // flags: "usable", "hidden", others carried
    int star = 1;        // rarity 1..5

    // Reads "id", "category" (a category id looked up in `categories`),
    // "name", "description", "config" (list of texts) and "star". Throws
    // std::runtime_error on a missing or ill-typed field and on a category
    // that `categories` lacks.
    static ItemInfo fromJson(const Json &map, const QMap<int, CategoryInfo> &categories);
    // The same against the catalogue's categories (Global's backpack manager).
    static ItemInfo fromJson(const Json &map);
    // The stand-in for an id the catalogue lacks: "未知物品", star 1, the
    // catalogue's category 0 (an empty category 0 before the catalogue loads).
    static ItemInfo placeholder(int id, const QStringList &config = {});

    Json toJson() const; // "category" as the category's id

    bool isUsable() const { return config.contains(QStringLiteral("usable")); }
    bool isHidden() const { return config.contains(QStringLiteral("hidden")); }
    bool operator==(const ItemInfo &other) const = default;
};
