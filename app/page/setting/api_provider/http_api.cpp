#include "http_api.h"

#include <algorithm>
#include <QCoreApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

#include "api_endpoints.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "page/setting/api_provider/network_log.h"
#include "utils/app_network.h"
#include "utils/bounded_json.h"
#include "utils/redaction.h"
#include "utils/clock.h"
#include "utils/ui_bridge.h"

namespace {
bool interceptorInstalled = false;
QByteArray authorization;
std::optional<QUrl> sharedBaseUrl;

std::optional<QString> signedInUserToken() {
    const User *user = Global::instance()->accountManager()->user();
    return user ? std::optional<QString>(user->token()) : std::nullopt;
}

bool isJsonContentType(const QByteArray &contentType) {
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type.endsWith("+json") || type == "text/json";
}

QString kindLabel(ApiReply::Error error) {
    switch (error) {
    case ApiReply::Error::ConnectionTimeout: return QStringLiteral("[connection timeout]");
    case ApiReply::Error::ReceiveTimeout: return QStringLiteral("[receive timeout]");
    case ApiReply::Error::BadResponse: return QStringLiteral("[bad response]");
    case ApiReply::Error::BadFormat: return QStringLiteral("[bad format]");
    case ApiReply::Error::TooLarge: return QStringLiteral("[reply too large]");
    case ApiReply::Error::ConnectionError: return QStringLiteral("[connection error]");
    case ApiReply::Error::Cancelled: return QStringLiteral("[cancelled]");
    case ApiReply::Error::Other:
    case ApiReply::Error::None: break;
    }
    return QStringLiteral("[unknown]");
}

// When a reply to each origin (scheme, host and port) last showed progress,
// on the process Clock. The network layer opens only a few connections per
// origin and queues further requests until one is free: a queued request
// has no connection of its own yet while the others are answering slowly
// but steadily, and must not count that wait as a failed connect.
QHash<QString, qint64> &lastProgressByOrigin() {
    static QHash<QString, qint64> times;
    return times;
}

// Watches one reply: aborts it when no connection is made within the connect
// time-out, or when no data moves for the receive time-out once the request
// is out. Time comes from the process Clock, so tests can move it.
struct Watchdog {
    QPointer<QNetworkReply> reply;
    QString origin;
    Clock::Id connectTimer = 0;
    Clock::Id receiveTimer = 0;
    bool connected = false;
    ApiReply::Error firedKind = ApiReply::Error::None;

    // Fails the reply `delayMs` from now unless it connected by then. The
    // timer is left to run out even after the connection is made (it then
    // does nothing): what is pending stays visible on a fake clock.
    void armConnect(const std::shared_ptr<Watchdog> &self, qint64 delayMs = HttpApi::connectTimeoutMs) {
        connectTimer = Clock::singleShot(delayMs, reply, [self] {
            self->connectTimer = 0;
            if (self->connected)
                return;
            // Another reply from the same origin moved within the time-out:
            // the server is reachable and this request waits for a free
            // connection. It waits on until the origin falls silent.
            const auto last = lastProgressByOrigin().constFind(self->origin);
            if (last != lastProgressByOrigin().constEnd()) {
                const qint64 silentMs = Clock::instance()->nowMs() - *last;
                if (silentMs < HttpApi::connectTimeoutMs) {
                    self->armConnect(self, HttpApi::connectTimeoutMs - silentMs);
                    return;
                }
            }
            self->fire(ApiReply::Error::ConnectionTimeout);
        });
    }
    void activity(const std::shared_ptr<Watchdog> &self) {
        connected = true;
        lastProgressByOrigin().insert(origin, Clock::instance()->nowMs());
        cancel(receiveTimer);
        receiveTimer = Clock::singleShot(HttpApi::receiveTimeoutMs, reply, [self] {
            self->receiveTimer = 0;
            self->fire(ApiReply::Error::ReceiveTimeout);
        });
    }
    void fire(ApiReply::Error kind) {
        if (!reply || reply->isFinished())
            return;
        firedKind = kind;
        reply->abort();
    }

    // The body as it arrives, held to the reply limit: a reply that
    // announces or sends more is aborted without reading the rest.
    QByteArray body;
    QString tooLarge;
    void headersArrived() {
        if (!reply)
            return;
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > BoundedJson::apiReply.maxBytes)
            refuseSize();
    }
    void dataArrived() {
        if (!reply || firedKind != ApiReply::Error::None)
            return;
        // What has come, up to one byte past the limit: a read of the whole
        // allowance would make (and free) a buffer of megabytes per chunk.
        const qint64 room = BoundedJson::apiReply.maxBytes + 1 - body.size();
        body += reply->read(std::min(reply->bytesAvailable(), room));
        if (body.size() > BoundedJson::apiReply.maxBytes)
            refuseSize();
    }
    void refuseSize() {
        tooLarge = QStringLiteral("larger than %1").arg(BoundedJson::sizeText(BoundedJson::apiReply.maxBytes));
        body.clear();
        fire(ApiReply::Error::TooLarge);
    }
    void stop() {
        cancel(connectTimer);
        cancel(receiveTimer);
    }
    static void cancel(Clock::Id &id) {
        if (id)
            Clock::instance()->cancel(id);
        id = 0;
    }
};

QString describe(ApiReply::Error kind, const QByteArray &method, const QString &path, int status,
                 const QString &detail) {
    QString text = kindLabel(kind) + QLatin1Char(' ') + QString::fromLatin1(method) + QLatin1Char(' ') + path;
    switch (kind) {
    case ApiReply::Error::ConnectionTimeout:
        text += QStringLiteral(": no connection within %1 s").arg(HttpApi::connectTimeoutMs / 1000);
        break;
    case ApiReply::Error::ReceiveTimeout:
        text += QStringLiteral(": no reply data within %1 s").arg(HttpApi::receiveTimeoutMs / 1000);
        break;
    case ApiReply::Error::BadResponse:
        text += QStringLiteral(": status %1").arg(status);
        break;
    case ApiReply::Error::BadFormat:
        text += QStringLiteral(": the reply is not valid JSON");
        break;
    case ApiReply::Error::TooLarge:
        text += QStringLiteral(": ") + detail;
        break;
    default:
        if (!detail.isEmpty())
            text += QStringLiteral(": ") + detail;
        break;
    }
    return redactSecrets(text);
}
} // namespace

void HttpApi::init() { interceptorInstalled = true; }

bool HttpApi::hasSignedInUser() { return signedInUserToken().has_value(); }

QNetworkAccessManager *HttpApi::client() { return AppNetwork::shared(); }

QUrl HttpApi::baseUrl() {
    if (!sharedBaseUrl)
        sharedBaseUrl = ApiEndpoints::apiBase();
    return *sharedBaseUrl;
}

void HttpApi::reloadBaseUrl() { sharedBaseUrl = ApiEndpoints::apiBase(); }

QByteArray HttpApi::userAgent() {
    const QString version = QStringLiteral(TARVO_VERSION_TEXT).section(QLatin1Char('+'), 0, 0);
    return "Tarvo " + version.toUtf8();
}

QByteArray HttpApi::authorizationHeader() { return authorization; }

void HttpApi::clearAuthorization() { authorization.clear(); }

QByteArray HttpApi::encodeQuery(const QueryParams &params) {
    QByteArrayList parts;
    for (const auto &[key, value] : params) {
        QByteArray part = QUrl::toPercentEncoding(key);
        if (value)
            part += '=' + QUrl::toPercentEncoding(*value);
        parts << part;
    }
    return parts.join('&');
}

QByteArray HttpApi::encodeForm(const FormFields &fields) {
    QByteArrayList parts;
    for (const auto &[key, value] : fields)
        parts << QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    return parts.join('&');
}

QCoro::Task<ApiReply> HttpApi::request(QString path, HttpApiOptions options) {
    // 1. The shared bearer header: the signed-in user's token first, else the
    //    given one; with neither it stays as it was.
    if (const auto userToken = signedInUserToken())
        authorization = "Bearer " + userToken->toUtf8();
    else if (options.token)
        authorization = "Bearer " + options.token->toUtf8();

    // 3. The release switch puts the base URL back to the API endpoint.
    if (options.useRelease.value_or(false) || Global::instance()->useReleaseApi())
        reloadBaseUrl();

    QByteArray urlText = baseUrl().toEncoded();
    urlText += QUrl::toPercentEncoding(path.startsWith(QLatin1Char('/')) ? path.mid(1) : path, "/");
    if (options.params && !options.params->isEmpty())
        urlText += '?' + encodeQuery(*options.params);

    // 2. Per-request options.
    QNetworkRequest request(QUrl::fromEncoded(urlText, QUrl::StrictMode));
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    if (!authorization.isEmpty()) {
        request.setRawHeader("Authorization", authorization);
        // The token is for the API endpoint alone: a redirect to another
        // origin is not followed (the request fails instead).
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    }
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QByteArray body;
    QByteArray contentType = options.contentType.toUtf8();
    if (options.data) {
        if (options.data->kind == RequestBody::Kind::Form) {
            body = encodeForm(options.data->form);
            if (contentType.isEmpty())
                contentType = "application/x-www-form-urlencoded";
        } else {
            body = options.data->text;
            if (contentType.isEmpty())
                contentType = "application/json";
        }
    }
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);

    const QByteArray method = options.method.toUpper().toLatin1();
    QNetworkReply *raw = nullptr;
    if (method == "GET" && !options.data)
        raw = client()->get(request);
    else if (method == "POST")
        raw = client()->post(request, body);
    else
        raw = client()->sendCustomRequest(request, method, body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(raw, [](QNetworkReply *r) { r->deleteLater(); });

    auto watchdog = std::make_shared<Watchdog>();
    watchdog->reply = raw;
    watchdog->origin = request.url().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                              QUrl::RemoveUserInfo).toString();
    watchdog->armConnect(watchdog);
    auto onActivity = [watchdog] { watchdog->activity(watchdog); };
    QObject::connect(raw, &QNetworkReply::requestSent, raw, onActivity);
    QObject::connect(raw, &QNetworkReply::encrypted, raw, onActivity);
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [watchdog] {
        watchdog->activity(watchdog);
        watchdog->headersArrived();
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [watchdog] {
        watchdog->activity(watchdog);
        watchdog->dataArrived();
    });
    QObject::connect(raw, &QNetworkReply::uploadProgress, raw, [watchdog](qint64 sent, qint64) {
        if (sent > 0)
            watchdog->activity(watchdog);
    });
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [watchdog](qint64 received, qint64) {
        if (received > 0)
            watchdog->activity(watchdog);
    });

    if (!raw->isFinished())
        co_await raw;
    watchdog->stop();

    // 4./5. The outcome.
    ApiReply result;
    if (raw->isOpen())
        watchdog->dataArrived();
    const QByteArray replyBody = std::exchange(watchdog->body, QByteArray());
    result.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString shownPath = path.section(QLatin1Char('?'), 0, 0);
    const bool jsonBody = isJsonContentType(raw->header(QNetworkRequest::ContentTypeHeader).toByteArray());

    bool malformed = false;
    QString detail;
    if (replyBody.isEmpty())
        result.data = nullptr;
    else if (jsonBody) {
        // Large replies are read on a worker thread; nesting and object size
        // are held to their limits before anything is built.
        BoundedJson::Result parsed = co_await BoundedJson::parseInBackground(replyBody, BoundedJson::apiReply);
        if (parsed.ok()) {
            result.data = std::move(parsed.value);
        } else if (!parsed.overLimit) {
            malformed = true;
            result.data = replyBody.toStdString();
        } else {
            watchdog->firedKind = ApiReply::Error::TooLarge;
            watchdog->tooLarge = parsed.error;
            result.data = nullptr;
        }
    } else
        result.data = replyBody.toStdString();

    if (watchdog->firedKind == ApiReply::Error::TooLarge) {
        result.data = nullptr;
        detail = watchdog->tooLarge;
    }

    if (watchdog->firedKind != ApiReply::Error::None) {
        result.error = watchdog->firedKind;
    } else if (result.status != 0 && (result.status < 200 || result.status > 299)) {
        result.error = ApiReply::Error::BadResponse;
    } else if (raw->error() == QNetworkReply::OperationCanceledError) {
        result.error = ApiReply::Error::Cancelled;
    } else if (raw->error() != QNetworkReply::NoError) {
        result.error = result.status == 0 ? ApiReply::Error::ConnectionError : ApiReply::Error::Other;
    } else if (malformed) {
        result.error = ApiReply::Error::BadFormat;
    }

    if (result.ok())
        co_return result;

    if (detail.isEmpty() && result.error != ApiReply::Error::BadResponse)
        detail = raw->errorString();
    result.errorText = describe(result.error, method, shownPath, result.status, detail);
    qCWarning(lcNetwork).noquote() << "API request failed:" << result.errorText;

    // The error interceptor: nothing for a connection time-out or status 422.
    if (interceptorInstalled && result.error != ApiReply::Error::ConnectionTimeout && result.status != 422)
        UiBridge::instance()->toast(i18n(QStringLiteral("网络错误：")) + result.errorText, 2000);
    co_return result;
}
