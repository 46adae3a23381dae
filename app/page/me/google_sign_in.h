#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;

// Sign-in with a Google account in the system browser: the OAuth 2.0
// authorisation-code flow with PKCE (S256) and a redirect to a one-off
// loopback listener on 127.0.0.1. The page opens through the URL launcher
// service; the code comes back to the listener and is exchanged, with the
// code verifier, for tokens, of which the ID token is what the app's server
// takes.
//
// Endpoints and client id are settings (an environment variable overrides
// each): "googleAuthorizationUrl" (TARVO_GOOGLE_AUTH_URL),
// "googleTokenUrl" (TARVO_GOOGLE_TOKEN_URL), "googleClientId"
// (TARVO_GOOGLE_CLIENT_ID) and "googleClientSecret"
// (TARVO_GOOGLE_CLIENT_SECRET, sent only when set: desktop clients may not
// have one). The built-in values stand under the reserved ".example" domain.
class GoogleSignIn : public QObject {
    Q_OBJECT
public:
    struct Config {
        QUrl authorizationUrl;
        QUrl tokenUrl;
        QString clientId;
        QString clientSecret;
    };
    enum class Result {
        IdToken,   // signed in at Google; idToken holds the token
        NoIdToken, // Google answered without an ID token
        Cancelled, // refused in the browser, or no answer in time
        Failed,    // the flow broke (no listener, the token exchange failed)
    };
    struct Outcome {
        Result result = Result::Failed;
        QString idToken;
    };

    static constexpr const char *defaultAuthorizationUrl = "https://accounts.google.example/o/oauth2/v2/auth";
    static constexpr const char *defaultTokenUrl = "https://oauth2.google.example/token";
    static constexpr const char *defaultClientId = "tarvo-desktop.apps.google.example";
    static constexpr const char *scope = "openid email";
    // How long the browser step may take before it counts as cancelled, and
    // the token exchange after the code came back before it counts as failed.
    static constexpr qint64 browserTimeoutMs = 5 * 60 * 1000;
    static constexpr qint64 tokenTimeoutMs = 60 * 1000;

    static Config config();

    // Runs the browser step to its end. A second sign-in cancels the first.
    static QCoro::Task<Outcome> authorize();

    // PKCE: a fresh verifier (86 characters of base64url) and its S256
    // challenge (base64url of the SHA-256 of the verifier, no padding).
    static QString newCodeVerifier();
    static QString codeChallenge(const QString &verifier);

Q_SIGNALS:
    void finished();

private:
    explicit GoogleSignIn(QObject *parent = nullptr);
    void begin();
    void finish(Result result, const QString &idToken = {});

    QOAuth2AuthorizationCodeFlow *_flow;
    QOAuthHttpServerReplyHandler *_listener;
    Outcome _outcome;
    bool _done = false;
    quint64 _tokenTimer = 0;
};
