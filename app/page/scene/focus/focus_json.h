#pragma once

#include <QVariant>
#include <nlohmann/json.hpp>

// Conversions between the JSON the focus stores (ordered, so stored texts
// keep their key order) and the QVariant values that the observable maps
// and QML read.
namespace FocusJson {
using Json = nlohmann::ordered_json;

QVariant toVariant(const Json &json);
Json fromVariant(const QVariant &value);

// Parses text; a text that is not JSON gives `fallback`.
Json parse(const QString &text, const Json &fallback = Json::object());
QString dump(const Json &json);
// A JSON value (map or text holding a map) read as a map; anything else
// gives an empty object.
Json objectOf(const Json &value);
} // namespace FocusJson
