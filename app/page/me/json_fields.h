/*
 * Reads typed values out of JSON records. The required readers build on field(), which does the
 * lookup, and add their own type test; optionalBool() looks up by itself because a missing key is
 * an answer there, not an error.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

// Strict readers for the records of the server and of the public
// configuration: a required key that is missing or holds another type throws
// std::runtime_error naming the key.
namespace JsonFields {
using Json = nlohmann::ordered_json;

// The result refers into `map`, so `map` must outlive it.
inline const Json &field(const Json &map, const char *key) {
    // Without this test a list or a text would be reported as a missing key, since find() on a
    // value that is no object just returns end().
    if (!map.is_object())
        throw std::runtime_error(std::string("not an object where \"") + key + "\" was expected");
    auto it = map.find(key);
    if (it == map.end())
        throw std::runtime_error(std::string("missing \"") + key + "\"");
    return *it;
}

inline long long requireInt(const Json &map, const char *key) {
    const Json &v = field(map, key);
    // A number parsed from 3.0 is a float and is refused, not rounded.
    if (!v.is_number_integer())
        throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
    return v.get<long long>();
}

inline QString requireText(const Json &map, const char *key) {
    const Json &v = field(map, key);
    if (!v.is_string())
        throw std::runtime_error(std::string("\"") + key + "\" is not text");
    return QString::fromStdString(v.get<std::string>());
}

// false when absent or null.
inline bool optionalBool(const Json &map, const char *key) {
    if (!map.is_object())
        throw std::runtime_error(std::string("not an object where \"") + key + "\" was expected");
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return false;
    // Numbers and texts are not converted: 1 or "true" throws.
    if (!it->is_boolean())
        throw std::runtime_error(std::string("\"") + key + "\" is not a bool");
    return it->get<bool>();
}

inline const Json &requireList(const Json &map, const char *key) {
    const Json &v = field(map, key);
    if (!v.is_array())
        throw std::runtime_error(std::string("\"") + key + "\" is not a list");
    return v;
}

// One entry of another type rejects the whole list; an empty list gives an empty result.
inline QStringList requireTextList(const Json &map, const char *key) {
    QStringList out;
    for (const Json &v : requireList(map, key)) {
        if (!v.is_string())
            throw std::runtime_error(std::string("\"") + key + "\" holds a value that is not text");
        out << QString::fromStdString(v.get<std::string>());
    }
    return out;
}

// toStdString() yields UTF-8, the encoding the JSON library expects in its strings.
inline std::string text(const QString &value) { return value.toStdString(); }
} // namespace JsonFields
