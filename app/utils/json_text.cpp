/*
 * Turns JSON values into QString, reading strings as UTF-8 by their stored length so that embedded
 * zero characters survive; for other non-null values one function gives the dumped JSON, the other
 * nothing.
 */
#include "json_text.h"

QString jsonToText(const nlohmann::ordered_json &value) {
    if (value.is_string()) {
        const std::string &text = value.get_ref<const std::string &>();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    if (value.is_null())
        return QString();
    const std::string text = value.dump();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString jsonString(const nlohmann::ordered_json &value) {
    if (!value.is_string())
        return QString();
    const std::string &text = value.get_ref<const std::string &>();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
