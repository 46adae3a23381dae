#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

#include "api_reply.h"

class QNetworkAccessManager;

// Query parameters in sending order; a key without a value (std::nullopt) is
// sent as the bare key, without "=".
using QueryParams = QList<std::pair<QString, std::optional<QString>>>;
// Fields of a URL-encoded form body, in sending order.
using FormFields = QList<std::pair<QString, QString>>;

// A request body: a text sent unchanged, or form fields sent URL-encoded as
// key=value pairs joined by "&".
struct RequestBody {
    enum class Kind { Text, Form };
    Kind kind = Kind::Text;
    QByteArray text;
    FormFields form;

    static RequestBody fromText(QByteArray text) { return {Kind::Text, std::move(text), {}}; }
    static RequestBody fromForm(FormFields fields) { return {Kind::Form, {}, std::move(fields)}; }
    // Compact JSON text, keys in their order.
    static RequestBody fromJson(const nlohmann::ordered_json &json) {
        return fromText(QByteArray::fromStdString(json.dump()));
    }
};

// The per-request options of HttpApi::request, set with the with...() calls:
//   HttpApiOptions().post().withParams({{"a", "1"}}).withData(RequestBody::fromForm({...}))
struct HttpApiOptions {
    QString method = QStringLiteral("get");
    std::optional<QueryParams> params;
    std::optional<RequestBody> data;
    QString contentType;            // "" leaves the type to the body
    std::optional<QString> token;   // bearer token while nobody is signed in
    std::optional<bool> useRelease; // true: base URL back to the API endpoint first

    HttpApiOptions &withMethod(QString value) { method = std::move(value); return *this; }
    HttpApiOptions &post() { return withMethod(QStringLiteral("post")); }
    HttpApiOptions &withParams(QueryParams value) { params = std::move(value); return *this; }
    HttpApiOptions &withData(RequestBody value) { data = std::move(value); return *this; }
    HttpApiOptions &withContentType(QString value) { contentType = std::move(value); return *this; }
    HttpApiOptions &withToken(QString value) { token = std::move(value); return *this; }
    HttpApiOptions &withUseRelease(bool value) { useRelease = value; return *this; }
};

// The one client of the API endpoint. Every server call goes through
// request(): it attaches the bearer token, applies the connect and receive
// time-outs, decodes JSON replies and turns every failure into a failed
// ApiReply. After init(), failures are also shown as the toast "网络错误："
// with the (redacted) description, except connection time-outs and status 422.
//
// The bearer header is shared by all requests: it is set from the signed-in
// user's token, else from `token`; when neither is there it keeps its last
// value until the account manager clears it when the user signs out.
class HttpApi {
public:
    static constexpr int connectTimeoutMs = 5'000;
    static constexpr int receiveTimeoutMs = 180'000;

    // Turns on the error toast and sends the item store's reminder pushes to
    // the server (ApiBoxReminderPusher). Calling it again changes nothing.
    static void init();

    // `path` begins with "/" and is joined to the base URL. All arguments are
    // taken by value: the coroutine outlives the caller's expressions.
    static QCoro::Task<ApiReply> request(QString path, HttpApiOptions options = {});
    // A GET with query parameters, the form most endpoints use.
    static QCoro::Task<ApiReply> get(QString path, QueryParams params = {}) {
        return request(std::move(path), HttpApiOptions().withParams(std::move(params)));
    }

    // Whether a user is signed in (the account manager holds a user).
    static bool hasSignedInUser();

    static QUrl baseUrl();
    // Reads the base URL again from settings and environment.
    static void reloadBaseUrl();
    // "Tarvo " followed by the version name.
    static QByteArray userAgent();
    // The last "Authorization" value sent ("" before the first token).
    static QByteArray authorizationHeader();
    // Forgets the bearer header (sign-out): later requests carry none until
    // a token is set again.
    static void clearAuthorization();

    static QByteArray encodeQuery(const QueryParams &params);
    static QByteArray encodeForm(const FormFields &fields);

private:
    static QNetworkAccessManager *client();
};
