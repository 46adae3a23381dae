#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// The text form of a JSON value: a string as it is, null (a missing value)
// as the empty text, anything else (numbers, booleans, lists, maps) as its
// compact JSON text.
QString jsonToText(const nlohmann::ordered_json &value);

// The text of a JSON string; any other value (null, numbers, lists, maps)
// gives the empty text. For fields that are texts or nothing.
QString jsonString(const nlohmann::ordered_json &value);
