#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <optional>

#include "fake_server.h"

// The API endpoint and the public configuration endpoint, on a FakeServer.
// Stateful: accounts and their tokens, backpacks and item history, reward
// tasks, login devices, server-side reminders, focus-together rooms, one
// "box_full" backup per account and the error reports. Every reply carries
// both "code" and "message" (callers read one or the other), and refusals
// come with HTTP 200 like the real server's.
//
// Configuration files are served under "/config/" (configBase()); they start
// as a copy of tests/fixtures/config and can be changed per test.
//
// Seeded accounts (see seed()):
//   id 1 "Tarvo 用户"  phone 13800000000  e-mail user@tarvo.example  password "password123"  token "token-user-1"
//   id 2 "开发者"      phone 13900000000  creator rights (dev)        password "password123"  token "token-dev-2"
// Verification codes (SMS and e-mail) are always "123456".
//
// Routes for local runs (POST, JSON body), beside FakeServer's /__control/*:
//   /__fake/qrcode/scan   {"qrcode_code": "...", "user_id": 1}
//   /__fake/users         {"username": ..., "phone": ..., "email": ..., "password": ..., "dev": false} -> {"id", "token"}
//   /__fake/reset         {}  back to the seeded state
class FakeApi : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    struct BackpackEntry {
        int itemType = 0;
        int count = 0;
        qint64 expires = -1;
        QString data = QStringLiteral("{}");
    };
    struct Device {
        QString uuid, name, platform;
        bool online = false;
        qint64 lastOnline = 0; // epoch seconds
    };
    struct Account {
        int id = 0;
        QString username;
        QString phone; // "" when none bound (sent as the number -1)
        QString email;
        QString password;
        QString avatar;          // "" for none
        QString customWallpaper; // "" for none
        QString alias;
        QString google, apple, qq; // linked account ids, "" when none
        bool dev = false;
        QList<BackpackEntry> backpack;
        Json backpackHistory = Json::array(); // newest first
        Json taskHistory = Json::array();     // newest first
        QList<Device> devices;
        Json reminders = Json::object(); // uuid -> reminder
        std::optional<QString> syncFile; // the "box_full" backup
    };
    struct Room {
        int id = 0;
        QString secretCode;
        int creatorId = 0;
        int status = 2; // 1 cancelled, 2 open for joining, 3 started
        QString data = QStringLiteral("{}");
        QList<int> members;
    };

    // Registers every route on `server` and loads the configuration fixtures.
    explicit FakeApi(FakeServer *server, QObject *parent = nullptr);

    FakeServer *server() const { return _server; }
    QUrl apiBase() const;    // ends in "/"
    QUrl configBase() const; // ends in "/config/"
    // The poetry service (the daily motto of focus themes): GET
    // <poetryBase>siji/xiatian answers {"content": motto()}.
    QUrl poetryBase() const; // ends in "/poetry/"
    void setMotto(const QString &motto) { _motto = motto; }
    QString motto() const { return _motto; }
    // Points the app at this server: TARVO_API_BASE, TARVO_CONFIG_BASE and
    // TARVO_POETRY_BASE, and the API client's base URL.
    void pointAppHere() const;

    // Back to the two seeded accounts; rooms, codes and reports cleared.
    void seed();

    // Configuration files, by path under /config/ ("version.json", "zh-CN/item_info.json").
    void loadConfigFolder(const QString &folder);
    void setConfigFile(const QString &relativePath, const QByteArray &content);
    void removeConfigFile(const QString &relativePath);
    QByteArray configFile(const QString &relativePath) const { return _config.value(relativePath); }

    // State, for tests to arrange and inspect.
    Account *account(int id);
    Account *accountByToken(const QString &token);
    int addAccount(Account account);
    QString issueToken(int accountId);
    void revokeToken(const QString &token);
    void scanQrCode(const QString &code, int accountId);
    void addTaskHistory(int accountId, int groupId, int taskId, qint64 timeSecs);
    QList<Room> rooms() const { return _rooms; }
    // The room of a join code (case-insensitive), for tests to arrange.
    Room *roomByCode(const QString &code);
    // Adds a room as given (its id is assigned); returns it.
    Room &addRoom(Room room);
    Json errorReports() const { return _errorReports; }
    QString verifyCode() const { return QStringLiteral("123456"); }
    // The next `count` requests to `path` get `reply` (HTTP 200) instead of
    // the stateful answer: for replies the real server would not give.
    void overrideReply(const QString &path, Json reply, int count = 1);

    // --- Theme market, on the configuration endpoint: the feature list
    // "feature_focus_theme.json" and, per theme, "focus_theme/<id>/info.json",
    // "focus_theme/<id>/<locale>/info.json" for each locale given,
    // "focus_theme/<id>/[<locale>/]preview.png" and "focus_theme/<id>/<id>.qvk".
    struct MarketTheme {
        QString id;
        Json info = Json::object();        // the language-neutral info
        QMap<QString, Json> localeInfo;    // locale tag -> info in that language
        QByteArray package;                // the .qvk bytes (a test builds them)
        QByteArray preview;                // PNG bytes; empty: none
    };
    // Serves the theme's files and appends its id to the feature list.
    void addMarketTheme(const MarketTheme &theme);
    // The feature list as given (ids need not have files).
    void setFeaturedThemes(const QStringList &ids);
    QStringList featuredThemes() const { return _featuredThemes; }

    // --- Sign-in: QR checks and Google's OAuth endpoints.
    // The next checks of any QR code answer these statuses in order ("wait",
    // "expired", "scanned", or anything else); "scanned" comes with a new
    // token of `accountId`. After the script the stateful answer returns.
    void scriptQrChecks(const QStringList &statuses, int accountId = 1);
    // Google's authorisation and token endpoints on this server:
    //   GET  /oauth/google/authorize  checks client id, loopback redirect,
    //        scope "openid", state and an S256 code challenge, then
    //        redirects (302) to the redirect URI with a code and the state,
    //        or with error=access_denied when the user is set to refuse;
    //   POST /oauth/google/token      exchanges the code for tokens when the
    //        code verifier matches the challenge; the ID token (a JWT with
    //        "sub" and "email", signed by nobody) is what
    //        /account/google/login then accepts.
    enum class GoogleAnswer { Grant, Refuse, NoIdToken };
    void setGoogleAnswer(GoogleAnswer answer) { _googleAnswer = answer; }
    // The Google account that signs in ("sub" of the ID token).
    void setGoogleAccount(const QString &subject, const QString &email);
    QUrl googleAuthorizationUrl() const;
    QUrl googleTokenUrl() const;
    static QString googleClientId() { return QStringLiteral("tarvo-test.apps.google.example"); }
    // Points the app's Google sign-in at these endpoints (environment).
    void pointGoogleHere() const;
    // The authorisation requests seen, as their query items.
    QList<QUrlQuery> googleAuthorizations() const { return _googleAuthorizations; }

private:
    using Query = QUrlQuery;
    Json handle(const QString &path, const FakeServer::Request &request);
    Account *caller(const FakeServer::Request &request);
    Json profile(const Account &account) const;
    Json accountRoute(const QString &path, const FakeServer::Request &request);
    Json thirdPartyRoute(const QString &path, const FakeServer::Request &request);
    Json deviceRoute(const QString &path, const FakeServer::Request &request);
    Json backpackRoute(const QString &path, const FakeServer::Request &request);
    Json taskRoute(const QString &path, const FakeServer::Request &request);
    Json notificationRoute(const QString &path, const FakeServer::Request &request);
    Json focusTogetherRoute(const QString &path, const FakeServer::Request &request);
    Json syncRoute(const QString &path, const FakeServer::Request &request);
    Json storeImage(Account &account, const FakeServer::Request &request, const QString &kind);
    void addItems(Account &account, const Json &items, const QString &reason);
    Json taskGroups() const;
    QString issueOneTimeToken(const QString &prefix, const QString &subject, QHash<QString, QString> &table);
    Room *room(int id);
    qint64 nowSecs() const;

    FakeServer *_server;
    QMap<int, Account> _accounts;
    QHash<QString, int> _tokens;         // token -> account id
    QHash<QString, QString> _phoneTokens; // phone token -> phone
    QHash<QString, QString> _emailTokens; // e-mail token -> e-mail
    QHash<QString, qint64> _codeSentAt;   // phone -> epoch seconds of the last SMS
    struct QrCode {
        qint64 createdSecs = 0;
        int accountId = 0;
    };
    QHash<QString, QrCode> _qrCodes;
    QList<Room> _rooms;
    Json _errorReports = Json::array();
    QHash<QString, QByteArray> _config;
    QHash<QString, QByteArray> _files; // uploaded pictures by path
    QHash<QString, QPair<Json, int>> _overrides;
    QStringList _featuredThemes;

    // --- Sign-in: QR checks and Google's OAuth endpoints.
    void installGoogleOAuth();
    FakeServer::Reply googleAuthorize(const FakeServer::Request &request);
    FakeServer::Reply googleToken(const FakeServer::Request &request);
    Json scriptedQrCheck();
    struct GoogleCode {
        QString challenge, redirectUri, clientId;
    };
    QStringList _qrScript;
    int _qrScriptAccount = 1;
    GoogleAnswer _googleAnswer = GoogleAnswer::Grant;
    QString _googleSubject = QStringLiteral("google-sub-1001");
    QString _googleEmail = QStringLiteral("someone@gmail.example");
    QHash<QString, GoogleCode> _googleCodes;
    QHash<QString, QString> _googleIdTokens; // ID token -> subject
    QList<QUrlQuery> _googleAuthorizations;
    int _nextId = 1;
    int _serial = 1;
    QString _motto = QStringLiteral("绿树阴浓夏日长，楼台倒影入池塘。");
};
