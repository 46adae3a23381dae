#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One item category of the catalogue ("category_info" of the online
// configuration). Category 0 is the fallback category.
struct CategoryInfo {
    using Json = nlohmann::ordered_json;

    int id = 0;
    QString name;
    QString description;

    // Reads "id" (integer), "name" and "description" (texts); throws
    // std::runtime_error on a missing or ill-typed field.
    static CategoryInfo fromJson(const Json &map);
    Json toJson() const;

    bool operator==(const CategoryInfo &other) const = default;
};
