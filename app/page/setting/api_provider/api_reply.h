#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <string_view>

// The outcome of one API request: the decoded reply on success, or the kind
// of failure with a description that is safe to show (no query strings, no
// Authorization value).
//
// Three success marks are in use, fixed per endpoint: `message` "ok",
// `code` 200 inside the body, or `type` "success". The client does not read
// them; callers do, with the helpers below.
struct ApiReply {
    enum class Error {
        None,
        ConnectionTimeout, // no connection within the connect time-out
        ReceiveTimeout,    // no data within the receive time-out
        BadResponse,       // HTTP status outside 200..299
        BadFormat,         // JSON content type, body not JSON
        TooLarge,          // body over the size limit, or JSON nested or wide past its limits
        ConnectionError,   // refused, reset, host not found, TLS
        Cancelled,
        Other,
    };

    Error error = Error::None;
    int status = 0;              // HTTP status, 0 when no reply came
    nlohmann::ordered_json data; // decoded JSON; the body as a text value when it is not JSON
    QString errorText;           // redacted description, empty on success

    bool ok() const { return error == Error::None; }

    // data[key] when data is an object holding key, else null.
    const nlohmann::ordered_json &value(std::string_view key) const;
    // data["message"] as text ("" when absent or not text).
    QString message() const;
    // data["code"] as an integer (-1 when absent or not a number).
    int code() const;

    bool isMessageOk() const { return ok() && message() == QLatin1String("ok"); }
    bool isCode200() const { return ok() && code() == 200; }
    bool isTypeSuccess() const;
};
