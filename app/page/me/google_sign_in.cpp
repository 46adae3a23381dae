/*
 * Runs a browser sign-in as a coroutine around one session object. authorize() creates the session
 * and waits; begin() sets up the OAuth flow, its loopback listener and the timers, then starts the
 * flow. Success, refusal, error and timeout all lead to finish(), which records the outcome once
 * and emits the signal that authorize() waits for. A file-level guarded pointer remembers the
 * latest session so that a new sign-in can end the one before it.
 */
#include "google_sign_in.h"

#include <QCryptographicHash>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QPointer>
#include <QRandomGenerator>
#include <qcoro/qcorosignal.h>

#include "global.h"
#include "page/me/me_log.h"
#include "plugin_registry.h"
#include "url_launcher_service.h"
#include "utils/clock.h"
#include "utils/settings.h"

namespace {
// The session started last. As a QPointer it turns null by itself when that session is deleted, so
// authorize() can test it before calling into it.
QPointer<GoogleSignIn> g_running;

// The environment wins over the stored value, which wins over the fallback. Both are trimmed
// first, so a variable holding only blanks counts as unset and the lookup goes on.
QString setting(const char *envName, const char *key, const char *fallback) {
    const QString fromEnv = qEnvironmentVariable(envName).trimmed();
    if (!fromEnv.isEmpty())
        return fromEnv;
    // Read through the map: a key without a built-in default reads as empty.
    const QString stored =
        Global::instance()->settings()->map()->value(QString::fromLatin1(key)).toString().trimmed();
    return stored.isEmpty() ? QString::fromLatin1(fallback) : stored;
}

QString base64Url(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

const char *kCallbackPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tarvo</title></head>"
    "<body style=\"font-family:sans-serif;text-align:center;margin-top:20vh\">"
    "<p>Tarvo: the sign-in went back to the app. You can close this page.</p>"
    "<p>Tarvo：登录已返回应用，可以关闭此页面。</p></body></html>";
} // namespace

GoogleSignIn::Config GoogleSignIn::config() {
    return Config{QUrl(setting("TARVO_GOOGLE_AUTH_URL", "googleAuthorizationUrl", defaultAuthorizationUrl)),
                  QUrl(setting("TARVO_GOOGLE_TOKEN_URL", "googleTokenUrl", defaultTokenUrl)),
                  setting("TARVO_GOOGLE_CLIENT_ID", "googleClientId", defaultClientId),
                  setting("TARVO_GOOGLE_CLIENT_SECRET", "googleClientSecret", "")};
}

QString GoogleSignIn::newCodeVerifier() {
    // 64 bytes encode to 86 characters: 63 of them make 84, the last one makes two more, and the
    // two "=" that would follow are left out.
    QByteArray bytes(64, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return base64Url(bytes);
}

QString GoogleSignIn::codeChallenge(const QString &verifier) {
    // The hash runs over the verifier's characters, not over the random bytes they encode. Its 32
    // bytes give a challenge of 43 characters.
    return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

// Port 0 lets the system pick a free port for this session. Flow and listener are children of the
// session and are deleted with it.
GoogleSignIn::GoogleSignIn(QObject *parent)
    : QObject(parent), _flow(new QOAuth2AuthorizationCodeFlow(this)),
      _listener(new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, this)) {}

QCoro::Task<GoogleSignIn::Outcome> GoogleSignIn::authorize() {
    // Must happen before g_running is overwritten: otherwise nothing could end the older session
    // early, and its caller would wait for an answer or a timeout.
    if (g_running)
        g_running->finish(Result::Cancelled);
    auto *session = new GoogleSignIn();
    g_running = session;
    QPointer<GoogleSignIn> guard(session);
    session->begin();
    // begin() may already have finished the session, for example without a listener. The signal
    // has then gone out, and waiting for it now would never end.
    if (!session->_done)
        co_await qCoro(session, &GoogleSignIn::finished);
    // The outcome is copied before the session goes. If the session was deleted during the wait,
    // the caller gets Cancelled with an empty token.
    const Outcome outcome = guard ? guard->_outcome : Outcome{Result::Cancelled, {}};
    if (guard)
        guard->deleteLater();
    co_return outcome;
}

void GoogleSignIn::begin() {
    // The handler tries to listen as soon as it is constructed, so a failure is known here, before
    // a browser is opened.
    if (!_listener->isListening()) {
        qCWarning(lcMe, "google sign-in: no loopback port to listen on");
        finish(Result::Failed);
        return;
    }
    auto *launcher = PluginRegistry::instance()->find<UrlLauncherService>();
    if (!launcher) {
        qCWarning(lcMe, "google sign-in: no URL launcher to open the browser with");
        finish(Result::Failed);
        return;
    }
    const Config cfg = config();
    _listener->setCallbackText(QString::fromUtf8(kCallbackPage));
    _flow->setReplyHandler(_listener);
    _flow->setAuthorizationUrl(cfg.authorizationUrl);
    _flow->setAccessTokenUrl(cfg.tokenUrl);
    _flow->setClientIdentifier(cfg.clientId);
    if (!cfg.clientSecret.isEmpty())
        _flow->setClientIdentifierSharedKey(cfg.clientSecret);
    _flow->setScope(QString::fromLatin1(scope));

    // PKCE through the parameter hook: the challenge goes with the
    // authorisation request, the verifier with the token request.
    const QString verifier = newCodeVerifier();
    const QString challenge = codeChallenge(verifier);
    // Both strings are captured by value because the token request is made long after begin() has
    // returned.
    _flow->setModifyParametersFunction([verifier, challenge](QAbstractOAuth::Stage stage,
                                                             QMultiMap<QString, QVariant> *parameters) {
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            parameters->insert(QStringLiteral("code_challenge"), challenge);
            parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            parameters->insert(QStringLiteral("code_verifier"), verifier);
        }
    });

    connect(_flow, &QAbstractOAuth::authorizeWithBrowser, this, [this, launcher](const QUrl &url) {
        if (!launcher->openUrl(url)) {
            qCWarning(lcMe, "google sign-in: the browser did not open");
            finish(Result::Failed);
        }
    });
    // "access_denied" is the standard OAuth code for a refusal on the consent page; other error
    // codes count as a broken flow.
    connect(_flow, &QAbstractOAuth2::error, this, [this](const QString &error, const QString &, const QUrl &) {
        finish(error == QLatin1String("access_denied") ? Result::Cancelled : Result::Failed);
    });
    connect(_flow, &QAbstractOAuth::requestFailed, this, [this] { finish(Result::Failed); });
    connect(_flow, &QAbstractOAuth::statusChanged, this, [this](QAbstractOAuth::Status status) {
        // The code came back: the token exchange gets a time limit of its own.
        if (status == QAbstractOAuth::Status::TemporaryCredentialsReceived && !_tokenTimer)
            _tokenTimer = Clock::singleShot(tokenTimeoutMs, this, [this] { finish(Result::Failed); });
    });
    connect(_flow, &QAbstractOAuth::granted, this, [this] {
        // A reply without the token reads as an empty string here, so access can be granted and
        // the sign-in still end as NoIdToken.
        const QString idToken = _flow->extraTokens().value(QStringLiteral("id_token")).toString();
        finish(idToken.isEmpty() ? Result::NoIdToken : Result::IdToken, idToken);
    });
    // finish() does not cancel this timer. The status test keeps it from ending a flow that
    // already has its code: a code arriving after 290 s still has until 350 s under the token
    // timer.
    Clock::singleShot(browserTimeoutMs, this, [this] {
        if (_flow->status() == QAbstractOAuth::Status::NotAuthenticated)
            finish(Result::Cancelled);
    });
    // Comes last, since it makes the flow emit authorizeWithBrowser, and the handlers above have
    // to be connected by then.
    _flow->grant();
}

// The first call wins and later ones return at once, so a late timer or error cannot replace the
// outcome. The outcome is stored before the signal because authorize() reads it on waking.
void GoogleSignIn::finish(Result result, const QString &idToken) {
    if (_done)
        return;
    _done = true;
    _outcome = Outcome{result, idToken};
    if (_tokenTimer)
        Clock::instance()->cancel(_tokenTimer);
    _listener->close();
    Q_EMIT finished();
}
