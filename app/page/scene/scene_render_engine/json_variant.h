#pragma once

#include <QVariant>
#include <nlohmann/json.hpp>

// Conversions between Qt values and ordered JSON for what crosses into theme
// pages. Whole numbers held as doubles are written as integers, so times
// and counts never reach a page as "1.7e12".
namespace JsonVariant {

nlohmann::ordered_json toJson(const QVariant &value);
QVariant toVariant(const nlohmann::ordered_json &value);
// A map or list given either as such or as its JSON text; none otherwise.
nlohmann::ordered_json decodeMaybeText(const QVariant &value);
// A JSON value's text form for people and logs: texts without quotes, lists
// as "[a, b]", maps as "{k: v}", nested the same way.
QString plainText(const nlohmann::ordered_json &value);

} // namespace JsonVariant
