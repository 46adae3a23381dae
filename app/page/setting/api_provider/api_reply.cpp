/*
 * Reads reply fields through value(), so a missing key and a body that is not an object end in the
 * same fallbacks.
 */
#include "api_reply.h"

#include "utils/json_text.h"

const nlohmann::ordered_json &ApiReply::value(std::string_view key) const {
    // Static because a reference to it is returned; a found value is instead referenced inside
    // `data`.
    static const nlohmann::ordered_json null;
    if (!data.is_object())
        return null;
    auto it = data.find(key);
    return it == data.end() ? null : *it;
}

QString ApiReply::message() const {
    return jsonString(value("message"));
}

int ApiReply::code() const {
    const auto &v = value("code");
    if (v.is_number_integer())
        return v.get<int>();
    // The fraction is cut off: 200.0 reads as 200.
    if (v.is_number_float())
        return int(v.get<double>());
    return -1;
}

bool ApiReply::isTypeSuccess() const {
    const auto &v = value("type");
    return ok() && v.is_string() && v.get<std::string>() == "success";
}
