/*
 * Plays the app's online services on a FakeServer, with accounts, tokens, rooms and files kept in
 * memory. The constructor registers the routes; an API request then goes through handle(), which
 * first looks for an overridden reply and otherwise picks a route function by the path's prefix.
 * Those functions find the signed-in account from the bearer token and change it in place, so one
 * request sees what an earlier one did. API failures are told by the code inside the JSON. Config
 * files, uploaded images and the Google sign-in have server routes of their own and bypass
 * handle(). seed() brings back the starting accounts, and pointAppHere() makes the app use this
 * server.
 */
#include "fake_api.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QCryptographicHash>
#include <QUrlQuery>

#include "page/setting/api_provider/http_api.h"
#include "utils/clock.h"

namespace {
using Json = nlohmann::ordered_json;

// Json strings must be UTF-8, which is what toStdString() gives, so Chinese names survive dump().
std::string s(const QString &text) { return text.toStdString(); }

// The code travels in the body. The caller decides separately whether the HTTP status differs as
// well.
Json reply(int code, const char *message) { return Json{{"code", code}, {"message", message}}; }
Json ok() { return reply(200, "ok"); }
Json unauthorized() { return reply(401, "unauthorized"); }

// A missing parameter and an empty one both give an empty text, so the routes test only for empty.
QString param(const FakeServer::Request &request, const char *key) {
    return request.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}
// A form-encoded body has the syntax of a URL query, so the same parser serves. It leaves a plus
// sign as it is, which base64 image data relies on.
QString formField(const FakeServer::Request &request, const char *key) {
    const QUrlQuery form(QString::fromLatin1(request.body));
    return form.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}
// Lets an unset text reach the app as null instead of as an empty string.
Json textOrNull(const QString &text) { return text.isEmpty() ? Json(nullptr) : Json(s(text)); }

// Every API path this server answers, with its method.
const QList<QPair<QByteArray, QString>> &apiRoutes() {
    // Being listed here is what makes a path reachable: a branch added to a route function also
    // needs its entry, with the right method. Most changes use GET too, because the parameters
    // travel in the query.
    static const QList<QPair<QByteArray, QString>> routes = {
        {"GET", "/account/profile/get"},
        {"GET", "/account/phone/login/password"},
        {"GET", "/account/email/login/password"},
        {"GET", "/account/phone/login/token"},
        {"GET", "/account/phone/register"},
        {"GET", "/account/phone/send_code"},
        {"GET", "/account/phone/verify_code"},
        {"GET", "/account/phone/check"},
        {"GET", "/account/phone/reset"},
        {"GET", "/account/phone/change"},
        {"GET", "/account/email/check"},
        {"GET", "/account/email/send_code"},
        {"GET", "/account/email/verify_code"},
        {"GET", "/account/email/reset"},
        {"GET", "/account/qrcode/generate"},
        {"GET", "/account/qrcode/check"},
        {"GET", "/account/confirm_delete"},
        {"GET", "/account/profile/name/change"},
        {"POST", "/account/avatar/upload"},
        {"GET", "/account/profile/avatar/reset"},
        {"POST", "/account/profile/wallpaper/upload"},
        {"GET", "/account/profile/wallpaper/reset"},
        {"GET", "/account/profile/search"},
        {"GET", "/account/google/login"},
        {"GET", "/account/google/unbind"},
        {"GET", "/account/apple/login"},
        {"GET", "/account/qq/login"},
        {"GET", "/account/qq/bind"},
        {"GET", "/account/qq/unbind"},
        {"GET", "/account/email/bind"},
        {"GET", "/device/list"},
        {"GET", "/device/online"},
        {"GET", "/device/offline"},
        {"GET", "/device/delete"},
        {"GET", "/backpack/get_backpack"},
        {"GET", "/backpack/get_backpack_item"},
        {"GET", "/backpack/use"},
        {"GET", "/backpack/history"},
        {"GET", "/backpack/add"},
        {"GET", "/task/get_status"},
        {"GET", "/task/update_status"},
        {"GET", "/task/get_history"},
        {"POST", "/notification/umeng/send"},
        {"GET", "/notification/umeng/cancel"},
        {"GET", "/notification/umeng/list"},
        {"GET", "/cloud_table/focus_together/create"},
        {"GET", "/cloud_table/focus_together/get"},
        {"GET", "/cloud_table/focus_together/join"},
        {"GET", "/cloud_table/focus_together/start"},
        {"GET", "/cloud_table/focus_together/quit"},
        {"POST", "/cloud_table/focus_together/set_data"},
        {"GET", "/sync/pull"},
        {"POST", "/sync/push"},
        {"POST", "/app/error"},
    };
    return routes;
}
} // namespace

// The handlers registered here hold a pointer to this object, so it has to live for as long as the
// server takes requests.
FakeApi::FakeApi(FakeServer *server, QObject *parent) : QObject(parent), _server(server) {
    for (const auto &[method, path] : apiRoutes()) {
        // A named copy, because a lambda cannot capture a structured binding before C++20. Each
        // handler keeps its own path and hands it to handle().
        const QString routePath = path;
        _server->on(method, path, [this, routePath](const FakeServer::Request &request) {
            return FakeServer::json(QByteArray::fromStdString(handle(routePath, request).dump()));
        });
    }
    // The /__fake/ routes steer the fake itself over HTTP. They do not pass through handle(), so
    // overrideReply() has no effect on them.
    _server->on("POST", QStringLiteral("/__fake/qrcode/scan"), [this](const FakeServer::Request &request) {
        // With exceptions turned off, unreadable JSON gives a discarded value, which is not an
        // object and so ends in the 400 below.
        const Json args = Json::parse(request.body.toStdString(), nullptr, false);
        if (!args.is_object() || !args.contains("qrcode_code"))
            return FakeServer::json(QByteArray::fromStdString(reply(400, "bad request").dump()), 400);
        // Without a user_id the scan counts for account 1, the first one that seed() makes.
        scanQrCode(QString::fromStdString(args.value("qrcode_code", "")), args.value("user_id", 1));
        return FakeServer::json(QByteArray::fromStdString(ok().dump()));
    });
    _server->on("POST", QStringLiteral("/__fake/users"), [this](const FakeServer::Request &request) {
        const Json args = Json::parse(request.body.toStdString(), nullptr, false);
        if (!args.is_object())
            return FakeServer::json(QByteArray::fromStdString(reply(400, "bad request").dump()), 400);
        // Each field left out of the request gets a default, so even an empty object creates an
        // account.
        Account a;
        a.username = QString::fromStdString(args.value("username", "用户"));
        a.phone = QString::fromStdString(args.value("phone", ""));
        a.email = QString::fromStdString(args.value("email", ""));
        a.password = QString::fromStdString(args.value("password", "password123"));
        a.dev = args.value("dev", false);
        const int id = addAccount(a);
        Json out = ok();
        out["id"] = id;
        // The new account comes back with a token, so the caller can act as that user without
        // going through a login.
        out["token"] = s(issueToken(id));
        return FakeServer::json(QByteArray::fromStdString(out.dump()));
    });
    _server->on("POST", QStringLiteral("/__fake/reset"), [this](const FakeServer::Request &) {
        seed();
        return FakeServer::json(QByteArray::fromStdString(ok().dump()));
    });
    _server->on("GET", QStringLiteral("/poetry/siji/xiatian"), [this](const FakeServer::Request &) {
        const Json answer{{"status", "success"}, {"content", s(_motto)}, {"author", "高骈"}};
        return FakeServer::json(QByteArray::fromStdString(answer.dump()));
    });
    installGoogleOAuth();
    // Loaded once here and not in seed(), so a reset leaves changed or removed config files as the
    // test set them.
    loadConfigFolder(QStringLiteral(TARVO_TEST_FIXTURES "/config"));
    seed();
}

QUrl FakeApi::apiBase() const { return QUrl(_server->baseUrl().toString() + QLatin1Char('/')); }
// The closing slash matters when a relative path is resolved against this address: without it QUrl
// would replace "config" instead of adding to it.
QUrl FakeApi::configBase() const { return QUrl(_server->baseUrl().toString() + QStringLiteral("/config/")); }

QUrl FakeApi::poetryBase() const { return QUrl(_server->baseUrl().toString() + QStringLiteral("/poetry/")); }

// The variables are set first, since the reload is there to pick them up. They hold for the whole
// process, not just for one test.
void FakeApi::pointAppHere() const {
    qputenv("TARVO_API_BASE", apiBase().toEncoded());
    qputenv("TARVO_CONFIG_BASE", configBase().toEncoded());
    qputenv("TARVO_POETRY_BASE", poetryBase().toEncoded());
    HttpApi::reloadBaseUrl();
}

// Goes through the app's Clock, so a test that moves a fake clock also moves code waiting times,
// QR expiry and the day of a task. Milliseconds are cut off, not rounded.
qint64 FakeApi::nowSecs() const { return Clock::instance()->nowMs() / 1000; }

// Puts accounts, tokens, codes, rooms, overrides and the Google answer back to the start. Config
// files and uploaded images stay. _serial is not set back either, so tokens made after a reset
// differ from those made before it.
void FakeApi::seed() {
    _accounts.clear();
    _tokens.clear();
    _phoneTokens.clear();
    _emailTokens.clear();
    _codeSentAt.clear();
    _qrCodes.clear();
    _rooms.clear();
    _overrides.clear();
    _errorReports = Json::array();
    // Must come before the accounts are added: the user then gets id 1 and the developer id 2, as
    // their fixed tokens say.
    _nextId = 1;
    _qrScript.clear();
    _googleAnswer = GoogleAnswer::Grant;
    _googleCodes.clear();
    _googleIdTokens.clear();
    _googleAuthorizations.clear();

    Account user;
    user.username = QStringLiteral("Tarvo 用户");
    user.phone = QStringLiteral("13800000000");
    user.email = QStringLiteral("user@tarvo.example");
    user.password = QStringLiteral("password123");
    // Each entry is item type, count, expiry and data. An expiry of -1 marks the stack that
    // addItems() adds to.
    user.backpack = {{17, 120, -1, QStringLiteral("{}")}, {18, 900, -1, QStringLiteral("{}")}, {15, 1, -1, QStringLiteral("{}")}};
    const int userId = addAccount(user);
    // A fixed token that tests can use without logging in. issueToken() puts a number after
    // "token-", so it cannot produce the same text.
    _tokens.insert(QStringLiteral("token-user-1"), userId);

    Account dev;
    dev.username = QStringLiteral("开发者");
    dev.phone = QStringLiteral("13900000000");
    dev.password = QStringLiteral("password123");
    // Opens /backpack/add, which refuses other accounts.
    dev.dev = true;
    const int devId = addAccount(dev);
    _tokens.insert(QStringLiteral("token-dev-2"), devId);
}

// The path below the folder becomes the path below /config/, so focus_theme/a/info.json is served
// as /config/focus_theme/a/info.json. A file that cannot be opened is left out.
void FakeApi::loadConfigFolder(const QString &folder) {
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            setConfigFile(root.relativeFilePath(file), f.readAll());
    }
}

// Adds or replaces a served file. The route is registered when the path is not in _config yet; a
// later call for a path still there only swaps the content.
void FakeApi::setConfigFile(const QString &relativePath, const QByteArray &content) {
    if (!_config.contains(relativePath)) {
        _server->on("GET", QStringLiteral("/config/") + relativePath, [this, relativePath](const FakeServer::Request &) {
            // Content is looked up for each request and not captured, so replacing or removing a
            // file takes effect at once.
            if (!_config.contains(relativePath))
                return FakeServer::json(R"({"code":404,"message":"not found"})", 404);
            return FakeServer::Reply{200, _config.value(relativePath), "application/json"};
        });
    }
    _config.insert(relativePath, content);
}

// The route itself remains and answers 404 from now on.
void FakeApi::removeConfigFile(const QString &relativePath) { _config.remove(relativePath); }

// Gives null for an unknown id. The pointer leads into _accounts, so use it before accounts are
// added or removed.
FakeApi::Account *FakeApi::account(int id) {
    auto it = _accounts.find(id);
    return it == _accounts.end() ? nullptr : &*it;
}

// Also null when the token is known but its account is gone, since the id is looked up again.
FakeApi::Account *FakeApi::accountByToken(const QString &token) {
    const auto it = _tokens.constFind(token);
    return it == _tokens.constEnd() ? nullptr : account(*it);
}

// Overwrites whatever id the caller set. Ids count upwards and are not reused after a deletion,
// until seed() starts again at 1.
int FakeApi::addAccount(Account a) {
    a.id = _nextId++;
    _accounts.insert(a.id, a);
    return a.id;
}

// Account 1 with _serial at 5 gets "token-1-5". Earlier tokens of the account stay valid, so it
// can be signed in on several devices.
QString FakeApi::issueToken(int accountId) {
    const QString token = QStringLiteral("token-%1-%2").arg(accountId).arg(_serial++);
    _tokens.insert(token, accountId);
    return token;
}

void FakeApi::revokeToken(const QString &token) { _tokens.remove(token); }

// Only notes who scanned; the token is made at the next check. An unknown code is ignored.
void FakeApi::scanQrCode(const QString &code, int accountId) {
    auto it = _qrCodes.find(code);
    if (it != _qrCodes.end())
        it->accountId = accountId;
}

// New entries go to the front, so the history reads newest first and its first page shows the
// latest claims. The time is stored as text, which taskRoute() turns back into a number.
void FakeApi::addTaskHistory(int accountId, int groupId, int taskId, qint64 timeSecs) {
    if (Account *a = account(accountId))
        a->taskHistory.insert(a->taskHistory.begin(), Json{{"task_group_id", groupId},
                                                          {"task_id", taskId},
                                                          {"time", std::to_string(timeSecs)},
                                                          {"status", "done"}});
}

// Takes what follows the seven characters of "Bearer ". No header, another scheme or an unknown
// token gives null, which the routes turn into a 401 or, for third-party logins, into a new
// sign-in.
FakeApi::Account *FakeApi::caller(const FakeServer::Request &request) {
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Bearer "))
        return nullptr;
    return accountByToken(QString::fromUtf8(header.mid(7)));
}

// A missing phone is -1 while other missing texts are null. Linked services show only whether they
// are linked, not the id behind them.
Json FakeApi::profile(const Account &a) const {
    return Json{{"id", a.id},
                {"username", s(a.username)},
                {"avatar", textOrNull(a.avatar)},
                {"phone", a.phone.isEmpty() ? Json(-1) : Json(s(a.phone))},
                {"email", textOrNull(a.email)},
                {"qq", !a.qq.isEmpty()},
                {"apple", !a.apple.isEmpty()},
                {"google", !a.google.isEmpty()},
                {"dev", a.dev},
                {"custom_wallpaper", textOrNull(a.customWallpaper)},
                {"alias", textOrNull(a.alias)}};
}

// The table maps the token to the proven phone number or email address. Looking it up does not
// remove it, so a phone token whose login finds no account can still be used to register.
QString FakeApi::issueOneTimeToken(const QString &prefix, const QString &subject, QHash<QString, QString> &table) {
    const QString token = QStringLiteral("%1-%2").arg(prefix).arg(_serial++);
    table.insert(token, subject);
    return token;
}

// The pointer leads into _rooms and holds only until another room is appended.
FakeApi::Room *FakeApi::room(int id) {
    for (Room &r : _rooms)
        if (r.id == id)
            return &r;
    return nullptr;
}

// The reply is used for count requests, then the normal route answers again. A count of 0 still
// answers once, because handle() counts down after taking the reply. A second call for the same
// path replaces the first.
void FakeApi::overrideReply(const QString &path, Json reply, int count) { _overrides.insert(path, {std::move(reply), count}); }

Json FakeApi::handle(const QString &path, const FakeServer::Request &request) {
    // Comes before every sign-in check, so a test can force any answer on any API path, even
    // without a token.
    if (auto it = _overrides.find(path); it != _overrides.end()) {
        // Copied out first, since erasing the entry would destroy it.
        const Json reply = it->first;
        if (--it->second <= 0)
            _overrides.erase(it);
        return reply;
    }
    // Has to stand before the general /account/ test, which would catch these paths as well. Of
    // the email paths only bind belongs here; check, code and reset stay with accountRoute().
    if (path.startsWith(QLatin1String("/account/google/")) || path.startsWith(QLatin1String("/account/apple/")) ||
        path.startsWith(QLatin1String("/account/qq/")) || path == QLatin1String("/account/email/bind"))
        return thirdPartyRoute(path, request);
    if (path.startsWith(QLatin1String("/account/")))
        return accountRoute(path, request);
    if (path.startsWith(QLatin1String("/device/")))
        return deviceRoute(path, request);
    if (path.startsWith(QLatin1String("/backpack/")))
        return backpackRoute(path, request);
    if (path.startsWith(QLatin1String("/task/")))
        return taskRoute(path, request);
    if (path.startsWith(QLatin1String("/notification/")))
        return notificationRoute(path, request);
    if (path.startsWith(QLatin1String("/cloud_table/focus_together/")))
        return focusTogetherRoute(path, request);
    if (path.startsWith(QLatin1String("/sync/")))
        return syncRoute(path, request);
    // Needs no sign-in. A report without an "error" key is refused and not kept.
    if (path == QLatin1String("/app/error")) {
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        if (!body.is_object() || !body.contains("error"))
            return reply(400, "bad request");
        _errorReports.push_back(body);
        return ok();
    }
    return reply(404, "not found");
}

// Falls into two halves: the routes down to the profile search work without a token or check it
// themselves, and those after it share one sign-in check. A new route has to go into the half that
// fits.
Json FakeApi::accountRoute(const QString &path, const FakeServer::Request &request) {
    // The return type is spelled out because the lambda returns both a pointer and nullptr.
    auto findBy = [this](auto pred) -> Account * {
        for (Account &a : _accounts)
            if (pred(a))
                return &a;
        return nullptr;
    };
    auto byPhone = [&](const QString &phone) {
        return phone.isEmpty() ? nullptr : findBy([&](const Account &a) { return a.phone == phone; });
    };
    // An empty address must match nobody. The seeded developer has no email, so without this guard
    // a request lacking the parameter would find that account.
    auto byEmail = [&](const QString &email) {
        return email.isEmpty() ? nullptr : findBy([&](const Account &a) { return a.email == email; });
    };
    // The id must belong to a stored account, so registering adds the account first and then asks
    // for the token.
    auto withToken = [this](int id) {
        Json out = ok();
        out["token"] = s(issueToken(id));
        return out;
    };

    if (path == QLatin1String("/account/profile/get")) {
        Account *a = caller(request);
        if (!a)
            return unauthorized();
        Json out = ok();
        out["user"] = profile(*a);
        return out;
    }
    if (path == QLatin1String("/account/phone/login/password") || path == QLatin1String("/account/email/login/password")) {
        // One branch serves both logins; the path decides which parameter names the account.
        const bool phone = path.contains(QLatin1String("/phone/"));
        Account *a = phone ? byPhone(param(request, "phone")) : byEmail(param(request, "email"));
        // An unknown account and a wrong password get the same answer.
        if (!a || a->password != param(request, "password"))
            return reply(403, "account not found");
        return withToken(a->id);
    }
    if (path == QLatin1String("/account/phone/send_code")) {
        const QString phone = param(request, "phone_number");
        if (phone.isEmpty())
            return reply(400, "bad request");
        const qint64 now = nowSecs();
        // One code per number a minute: after a code at second 1000, a request at 1059 is refused
        // and one at 1060 accepted. A refused request does not restart the wait, because the time
        // is stored only after this check.
        if (_codeSentAt.contains(phone) && now - _codeSentAt.value(phone) < 60)
            return reply(429, "biz.FREQUENCY");
        _codeSentAt.insert(phone, now);
        return ok();
    }
    if (path == QLatin1String("/account/phone/verify_code")) {
        if (param(request, "verify_code") != verifyCode() || param(request, "phone_number").isEmpty())
            return reply(403, "wrong code");
        Json out = ok();
        out["phone_token"] = s(issueOneTimeToken(QStringLiteral("phone-token"), param(request, "phone_number"), _phoneTokens));
        return out;
    }
    if (path == QLatin1String("/account/phone/login/token")) {
        // An unknown token gives an empty number, which byPhone() answers with null, so one test
        // covers a bad token and a number without an account.
        Account *a = byPhone(_phoneTokens.value(param(request, "phone_token")));
        if (!a)
            return reply(403, "account not found");
        return withToken(a->id);
    }
    if (path == QLatin1String("/account/phone/register")) {
        const QString phone = _phoneTokens.value(param(request, "phone_token"));
        // Checked apart from the account test below, because here a number without an account is
        // the good case.
        if (phone.isEmpty())
            return reply(403, "invalid phone token");
        if (byPhone(phone))
            return reply(400, "account exists");
        Account a;
        a.username = param(request, "username");
        a.password = param(request, "password");
        a.phone = phone;
        return withToken(addAccount(a));
    }
    // Both outcomes are code 200; only the message tells them apart.
    if (path == QLatin1String("/account/phone/check"))
        return byPhone(param(request, "phone")) ? reply(200, "normal") : reply(200, "not registered");
    if (path == QLatin1String("/account/phone/reset")) {
        Account *a = byPhone(_phoneTokens.value(param(request, "phone_token")));
        if (!a)
            return reply(403, "account not found");
        a->password = param(request, "password");
        return ok();
    }
    if (path == QLatin1String("/account/email/check"))
        return byEmail(param(request, "email")) ? reply(200, "normal") : reply(200, "not registered");
    // Unlike the phone route this one has no waiting time, and it only asks for an @ in the
    // address.
    if (path == QLatin1String("/account/email/send_code"))
        return param(request, "email").contains(QLatin1Char('@')) ? ok() : reply(400, "bad email");
    if (path == QLatin1String("/account/email/verify_code")) {
        if (param(request, "verify_code") != verifyCode() || param(request, "email").isEmpty())
            return reply(403, "wrong code");
        Json out = ok();
        out["email_token"] = s(issueOneTimeToken(QStringLiteral("email-token"), param(request, "email"), _emailTokens));
        return out;
    }
    if (path == QLatin1String("/account/email/reset")) {
        Account *a = byEmail(_emailTokens.value(param(request, "email_token")));
        if (!a)
            return reply(403, "account not found");
        a->password = param(request, "password");
        return ok();
    }
    if (path == QLatin1String("/account/qrcode/generate")) {
        const QString code = QStringLiteral("qr-%1").arg(_serial++);
        // The 0 means that nobody has scanned the code yet, which works because account ids start
        // at 1.
        _qrCodes.insert(code, QrCode{nowSecs(), 0});
        Json out = ok();
        out["qrcode_code"] = s(code);
        return out;
    }
    // While a script is set it answers for any code, known or not. Once its statuses are used up,
    // the checks fall through to the real codes below.
    if (path == QLatin1String("/account/qrcode/check") && !_qrScript.isEmpty())
        return scriptedQrCheck();
    if (path == QLatin1String("/account/qrcode/check")) {
        const auto it = _qrCodes.constFind(param(request, "qrcode_code"));
        Json out = ok();
        // A code still works 300 seconds after it was made and is expired at 301. A code that is
        // unknown or already used up counts as expired too.
        if (it == _qrCodes.constEnd() || nowSecs() - it->createdSecs > 300) {
            out["status"] = "expired";
        } else if (it->accountId && account(it->accountId)) {
            out["status"] = "scanned";
            // The token is made before the code is removed, because the iterator is gone after
            // that. With the code gone, only one check can receive the token.
            out["token"] = s(issueToken(it->accountId));
            _qrCodes.remove(param(request, "qrcode_code"));
        } else {
            // Also the answer when the account that scanned has been deleted since.
            out["status"] = "wait";
        }
        return out;
    }
    if (path == QLatin1String("/account/profile/search")) {
        bool isNumber = false;
        const int id = param(request, "user_id").toInt(&isNumber);
        // A text that is not a number finds nobody, rather than being looked up as id 0.
        const Account *a = isNumber ? account(id) : nullptr;
        if (!a)
            return Json{{"type", "error"}, {"code", 404}, {"message", "not found"}};
        return Json{{"type", "success"},
                    {"code", 200},
                    {"message", "ok"},
                    {"user", {{"id", a->id}, {"avatar", textOrNull(a->avatar)}, {"username", s(a->username)}}}};
    }

    // Everything below acts on the signed-in account.
    Account *a = caller(request);
    if (!a)
        return unauthorized();
    if (path == QLatin1String("/account/phone/change")) {
        const QString phone = _phoneTokens.value(param(request, "phone_token"));
        if (phone.isEmpty())
            return reply(403, "invalid phone token");
        // Naming one's own current number again is allowed; only another account holding it is a
        // conflict.
        if (Account *other = byPhone(phone); other && other->id != a->id)
            return reply(400, "phone bound by others");
        a->phone = phone;
        return ok();
    }
    if (path == QLatin1String("/account/confirm_delete")) {
        const int id = a->id;
        // Ends every sign-in of the account, not just the calling one. erase() returns the next
        // entry, which is why the loop header has no step of its own.
        for (auto it = _tokens.begin(); it != _tokens.end();)
            it = *it == id ? _tokens.erase(it) : std::next(it);
        // The account pointer is dead after this line, so nothing may use it any more.
        _accounts.remove(id);
        return ok();
    }
    if (path == QLatin1String("/account/profile/name/change")) {
        // Trimmed first, so a name made of spaces counts as empty.
        const QString name = param(request, "username").trimmed();
        if (name.isEmpty())
            return reply(400, "empty username");
        a->username = name;
        return ok();
    }
    if (path == QLatin1String("/account/avatar/upload"))
        return storeImage(*a, request, QStringLiteral("avatar"));
    if (path == QLatin1String("/account/profile/wallpaper/upload"))
        return storeImage(*a, request, QStringLiteral("wallpaper"));
    if (path == QLatin1String("/account/profile/avatar/reset")) {
        a->avatar.clear();
        return ok();
    }
    if (path == QLatin1String("/account/profile/wallpaper/reset")) {
        a->customWallpaper.clear();
        return ok();
    }
    return reply(404, "not found");
}

// Takes a form with the fields type and image. On success the account holds the full address of
// the stored picture, which profile() then reports.
Json FakeApi::storeImage(Account &a, const FakeServer::Request &request, const QString &kind) {
    const QString type = formField(request, "type");
    // Decoding is strict: one wrong character gives an empty result and so a 400. Whether the
    // bytes really are a picture is not looked at.
    const QByteArray image = QByteArray::fromBase64(formField(request, "image").toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (image.isEmpty() || (type != QLatin1String("png") && type != QLatin1String("jpg")))
        return reply(400, "invalid image");
    // For example /files/avatar/1-7.png for account 1 at serial 7. The serial gives each upload a
    // new address, and earlier pictures stay available under theirs.
    const QString filePath = QStringLiteral("/files/%1/%2-%3.%4").arg(kind).arg(a.id).arg(_serial++).arg(type);
    _files.insert(filePath, image);
    // The type "jpg" has to become "jpeg" in the MIME name.
    const QByteArray mime = type == QLatin1String("png") ? "image/png" : "image/jpeg";
    _server->on("GET", filePath, [this, filePath, mime](const FakeServer::Request &) {
        return FakeServer::Reply{200, _files.value(filePath), mime};
    });
    const QString url = _server->baseUrl().toString() + filePath;
    if (kind == QLatin1String("avatar"))
        a.avatar = url;
    else
        a.customWallpaper = url;
    return ok();
}

// Logs in with, links and unlinks outside accounts. A login request that carries a valid token
// links the service to that account instead of starting a separate one.
Json FakeApi::thirdPartyRoute(const QString &path, const FakeServer::Request &request) {
    Account *signedIn = caller(request);
    // Identity tokens of the fake services: "google:<id>", "apple:<id>", "qq:<open id>".
    auto linkedId = [](const QString &token, const char *service) -> QString {
        // For the service "qq", the token "qq:abc" gives "abc". A token of another service, or
        // "qq:" with nothing after it, gives an empty text and is refused by the callers.
        const QString prefix = QString::fromLatin1(service) + QLatin1Char(':');
        return token.startsWith(prefix) && token.size() > prefix.size() ? token.mid(prefix.size()) : QString();
    };
    // The member pointer says which id field is meant, so Google, Apple and QQ share one routine.
    auto login = [&](QString Account::*field, const char *service, const QString &token) -> Json {
        const QString id = linkedId(token, service);
        if (id.isEmpty())
            return reply(400, "invalid token");
        Account *owner = nullptr;
        for (Account &a : _accounts)
            if (a.*field == id)
                owner = &a;
        if (signedIn) { // bind to the signed-in account
            // An id may belong to one account only. Linking the id that the account already has
            // goes through.
            if (owner && owner->id != signedIn->id)
                return reply(400, "account bound by others");
            signedIn->*field = id;
            owner = signedIn;
        } else if (!owner) {
            Account fresh;
            fresh.username = QString::fromLatin1(service) + QStringLiteral(" 用户");
            fresh.*field = id;
            // Fetched again by id, because the stored account is a copy and the local one ends
            // with this block.
            owner = account(addAccount(fresh));
        }
        Json out = ok();
        out["token"] = s(issueToken(owner->id));
        return out;
    };

    if (path == QLatin1String("/account/google/login")) {
        // An ID token from this server's Google endpoints names its account.
        const QString idToken = param(request, "identity_token");
        // A token handed out by googleToken() is turned into "google:<subject>". Other texts go on
        // unchanged, so a test may also pass "google:<id>" itself and skip the OAuth steps.
        const auto issued = _googleIdTokens.constFind(idToken);
        return login(&Account::google, "google",
                     issued == _googleIdTokens.constEnd() ? idToken : QStringLiteral("google:") + *issued);
    }
    if (path == QLatin1String("/account/apple/login"))
        return login(&Account::apple, "apple", param(request, "identity_token"));
    if (path == QLatin1String("/account/qq/login"))
        return login(&Account::qq, "qq", param(request, "access_token"));

    // The logins above work with or without an account; linking and unlinking below need one.
    if (!signedIn)
        return unauthorized();
    if (path == QLatin1String("/account/google/unbind")) {
        signedIn->google.clear();
        return ok();
    }
    if (path == QLatin1String("/account/qq/unbind")) {
        signedIn->qq.clear();
        return ok();
    }
    if (path == QLatin1String("/account/qq/bind")) {
        const QString openId = param(request, "open_id");
        // Both parameters must name the same user: the open id "abc" needs the access token
        // "qq:abc".
        if (openId.isEmpty() || linkedId(param(request, "access_token"), "qq") != openId)
            return reply(400, "invalid token");
        for (const Account &a : _accounts)
            if (a.qq == openId && a.id != signedIn->id)
                return reply(400, "account bound by others");
        signedIn->qq = openId;
        return ok();
    }
    if (path == QLatin1String("/account/email/bind")) {
        // The token comes from /account/email/verify_code, so only an address that passed that
        // step can be linked.
        const QString email = _emailTokens.value(param(request, "email_token"));
        if (email.isEmpty())
            return reply(403, "invalid email token");
        for (const Account &a : _accounts)
            if (a.email == email && a.id != signedIn->id)
                return reply(400, "email bound by others");
        signedIn->email = email;
        return ok();
    }
    return reply(404, "not found");
}

// Works on the device list of the calling account, so the same uuid can exist under two accounts
// without touching each other.
Json FakeApi::deviceRoute(const QString &path, const FakeServer::Request &request) {
    Account *a = caller(request);
    if (!a)
        return unauthorized();
    const QString uuid = param(request, "device_uuid");
    auto find = [&]() -> Device * {
        for (Device &d : a->devices)
            if (d.uuid == uuid)
                return &d;
        return nullptr;
    };
    if (path == QLatin1String("/device/list")) {
        Json devices = Json::array();
        for (const Device &d : a->devices)
            devices.push_back({{"device_uuid", s(d.uuid)},
                               {"device_name", s(d.name)},
                               {"platform", s(d.platform)},
                               {"online", d.online},
                               {"last_online", d.lastOnline}});
        Json out = ok();
        out["devices"] = devices;
        return out;
    }
    // Placed after the list route, the only one that needs no device_uuid.
    if (uuid.isEmpty())
        return reply(400, "bad request");
    if (path == QLatin1String("/device/online")) {
        Device *d = find();
        // An unknown device is added when it first comes online. The values given here are
        // placeholders, because the lines below fill in the name, platform and time for old and
        // new devices alike.
        if (!d) {
            a->devices.append(Device{uuid, {}, {}, false, 0});
            d = &a->devices.last();
        }
        d->name = param(request, "device_name");
        d->platform = param(request, "platform");
        d->online = true;
        d->lastOnline = nowSecs();
        return ok();
    }
    if (path == QLatin1String("/device/offline")) {
        // Going offline twice, or with an unknown device, is answered with ok and changes no other
        // device.
        if (Device *d = find())
            d->online = false, d->lastOnline = nowSecs();
        return ok();
    }
    if (path == QLatin1String("/device/delete")) {
        // removeIf() returns how many entries went, so 0 means that there was no such device.
        const auto removed = a->devices.removeIf([&](const Device &d) { return d.uuid == uuid; });
        return removed ? ok() : reply(404, "device not found");
    }
    return reply(404, "not found");
}

// Adds items and writes one history entry for each. Tasks and the developer route both use it, and
// the reason tells them apart.
void FakeApi::addItems(Account &a, const Json &items, const QString &reason) {
    for (const Json &item : items) {
        // Accepts two spellings, id with amount or item_type with count, and reads a missing value
        // as 0.
        const int type = item.contains("id") ? item.value("id", 0) : item.value("item_type", 0);
        const int count = item.contains("amount") ? item.value("amount", 0) : item.value("count", 0);
        bool merged = false;
        // Only a stack without expiry grows: 5 more of type 17 turn the seeded 120 into 125. An
        // item that can expire is left alone and a new stack is added beside it.
        for (BackpackEntry &e : a.backpack)
            if (e.itemType == type && e.expires == -1) {
                e.count += count;
                merged = true;
            }
        if (!merged)
            a.backpack.append(BackpackEntry{type, count, -1, QStringLiteral("{}")});
        // Put at the front, so the history is newest first, as the paging in backpackRoute()
        // expects.
        a.backpackHistory.insert(a.backpackHistory.begin(),
                                 Json{{"item_type", type}, {"count", count}, {"time", std::to_string(nowSecs())},
                                      {"reason", s(reason)}});
    }
}

Json FakeApi::backpackRoute(const QString &path, const FakeServer::Request &request) {
    Account *a = caller(request);
    if (!a)
        return unauthorized();
    auto entryJson = [](const BackpackEntry &e) {
        return Json{{"item_type", e.itemType}, {"count", e.count}, {"expires", std::to_string(e.expires)}, {"data", s(e.data)}};
    };
    // Parsed once for all routes, but only those that need an item type look at typeOk. The full
    // list works without it.
    bool typeOk = false;
    const int itemType = param(request, "item_type").toInt(&typeOk);

    if (path == QLatin1String("/backpack/get_backpack")) {
        Json list = Json::array();
        // A used-up stack stays in the account with count 0 and is only hidden here, so later
        // rewards can fill it again.
        for (const BackpackEntry &e : a->backpack)
            if (e.count > 0)
                list.push_back(entryJson(e));
        Json out = ok();
        out["backpack"] = list;
        return out;
    }
    if (path == QLatin1String("/backpack/get_backpack_item")) {
        if (!typeOk)
            return reply(400, "bad request");
        Json list = Json::array();
        int count = 0;
        for (const BackpackEntry &e : a->backpack)
            if (e.itemType == itemType && e.count > 0) {
                list.push_back(entryJson(e));
                // The total runs over all stacks of the type, while the list shows them one by
                // one.
                count += e.count;
            }
        Json out = ok();
        out["backpack"] = list;
        out["item"] = {{"item_type", itemType}, {"count", count}};
        return out;
    }
    if (path == QLatin1String("/backpack/use")) {
        if (!typeOk)
            return reply(400, "bad request");
        // Takes one item from the first stack that still has some and stops there, so one request
        // uses exactly one item.
        for (BackpackEntry &e : a->backpack)
            if (e.itemType == itemType && e.count > 0) {
                e.count -= 1;
                a->backpackHistory.insert(a->backpackHistory.begin(),
                                          Json{{"item_type", itemType}, {"count", -1}, {"time", std::to_string(nowSecs())},
                                               {"reason", "use"}});
                return ok();
            }
        return reply(400, "not enough items");
    }
    if (path == QLatin1String("/backpack/history")) {
        // A negative or missing start becomes 0. A missing max_count reads as 0 and is raised to
        // 1, and 500 is cut to 100. With start 10 and max_count 5 the page holds entries 10 to 14;
        // a start past the end gives an empty page.
        const int start = qMax(0, param(request, "start").toInt());
        const int max = qBound(1, param(request, "max_count").toInt(), 100);
        Json page = Json::array();
        for (int i = start; i < int(a->backpackHistory.size()) && i < start + max; ++i)
            page.push_back(a->backpackHistory[size_t(i)]);
        Json out = ok();
        out["history"] = page;
        return out;
    }
    if (path == QLatin1String("/backpack/add")) {
        if (!a->dev)
            return reply(403, "forbidden");
        bool userOk = false, countOk = false;
        // The target may be any account, not only the caller. An unknown id gives null and ends in
        // the 400 below.
        Account *target = account(param(request, "user").toInt(&userOk));
        const int count = param(request, "count").toInt(&countOk);
        if (!userOk || !typeOk || !countOk || !target)
            return reply(400, "bad request");
        addItems(*target, Json::array({Json{{"item_type", itemType}, {"count", count}}}), QStringLiteral("admin"));
        return ok();
    }
    return reply(404, "not found");
}

// Read from the served task_list.json on each call, so a test changes the tasks with
// setConfigFile(). A missing or broken file means no groups.
Json FakeApi::taskGroups() const {
    const Json groups = Json::parse(_config.value(QStringLiteral("task_list.json")).toStdString(), nullptr, false);
    return groups.is_array() ? groups : Json::array();
}

Json FakeApi::taskRoute(const QString &path, const FakeServer::Request &request) {
    Account *a = caller(request);
    if (!a)
        return unauthorized();
    // The day in local time. Claims are turned into local dates as well, so a daily task opens
    // again at local midnight and not 24 hours after the claim.
    const QDate today = QDateTime::fromMSecsSinceEpoch(Clock::instance()->nowMs()).date();
    // A task counts as done once claimed today (daily groups) or ever (others).
    auto doneNow = [&](int group, int task, const std::string &refresh) {
        for (const Json &h : a->taskHistory) {
            if (h.value("task_group_id", 0) != group || h.value("task_id", 0) != task)
                continue;
            if (refresh != "daily")
                return true;
            // addTaskHistory() stores the time as text, so it is read back as a number here.
            const qint64 t = std::stoll(h.value("time", std::string("0")));
            if (QDateTime::fromSecsSinceEpoch(t).date() == today)
                return true;
        }
        return false;
    };
    // Returns a copy, because the list from taskGroups() lives only as long as the loop. No match
    // gives a null value, which the callers test for.
    auto findGroup = [&](int id) -> Json {
        for (const Json &g : taskGroups())
            if (g.value("group_id", -1) == id)
                return g;
        return nullptr;
    };

    if (path == QLatin1String("/task/get_status")) {
        bool okId = false;
        const int groupId = param(request, "group_id").toInt(&okId);
        // A group_id that is not a number ends in the same "group not found" as an unknown one.
        const Json group = okId ? findGroup(groupId) : Json(nullptr);
        if (group.is_null())
            return Json{{"type", "error"}, {"code", 404}, {"message", "group not found"}};
        Json tasks = Json::array();
        for (const Json &t : group.value("tasks", Json::array())) {
            const int taskId = t.value("task_id", 0);
            tasks.push_back({{"task_id", taskId},
                             {"status", doneNow(groupId, taskId, group.value("refresh_type", "")) ? "done" : "undone"}});
        }
        return Json{{"type", "success"}, {"code", 200}, {"message", "ok"}, {"tasks", tasks}};
    }
    if (path == QLatin1String("/task/update_status")) {
        bool okGroup = false, okTask = false;
        const int groupId = param(request, "group_id").toInt(&okGroup);
        const int taskId = param(request, "task_id").toInt(&okTask);
        const Json group = okGroup ? findGroup(groupId) : Json(nullptr);
        // Starts as null and stays so when the group or the task is missing, so one check below
        // covers both.
        Json task;
        if (!group.is_null() && okTask)
            for (const Json &t : group.value("tasks", Json::array()))
                if (t.value("task_id", -1) == taskId)
                    task = t;
        if (task.is_null())
            return Json{{"type", "error"}, {"code", 404}, {"message", "task not found"}};
        // Has to come before the rewards are added, so a repeated claim changes nothing.
        if (doneNow(groupId, taskId, group.value("refresh_type", "")))
            return Json{{"type", "error"}, {"code", 400}, {"message", "already done"}};
        const Json rewards = task.value("rewards", Json::array());
        addItems(*a, rewards, QStringLiteral("task"));
        // This entry is what makes doneNow() report the task as done from now on. It is written
        // together with the rewards, after every check has passed.
        addTaskHistory(a->id, groupId, taskId, nowSecs());
        return Json{{"type", "success"}, {"code", 200}, {"message", "ok"}, {"rewards", rewards}};
    }
    if (path == QLatin1String("/task/get_history")) {
        const QString groupText = param(request, "group_id");
        bool filter = false;
        // A missing or non-numeric group_id leaves filter false, and the history of all groups is
        // returned.
        const int groupId = groupText.toInt(&filter);
        const int start = qMax(0, param(request, "start").toInt());
        const int max = qBound(1, param(request, "max_count").toInt(), 100);
        Json all = Json::array();
        // Filtered before paging, so start counts within the chosen group and not within the whole
        // history.
        for (const Json &h : a->taskHistory)
            if (!filter || h.value("task_group_id", 0) == groupId)
                all.push_back(h);
        Json page = Json::array();
        for (int i = start; i < int(all.size()) && i < start + max; ++i)
            page.push_back(all[size_t(i)]);
        Json out = Json{{"type", "success"}, {"code", 200}, {"message", "ok"}};
        out["history"] = page;
        return out;
    }
    return reply(404, "not found");
}

Json FakeApi::notificationRoute(const QString &path, const FakeServer::Request &request) {
    Account *a = caller(request);
    if (!a)
        return unauthorized();
    if (path == QLatin1String("/notification/umeng/send")) {
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        // The uuid must be a text, because it becomes the key, and start_time must be a whole
        // number. The other fields are kept as sent without a check.
        if (!body.is_object() || !body.contains("uuid") || !body["uuid"].is_string() || !body.contains("start_time") ||
            !body["start_time"].is_number_integer())
            return reply(400, "bad request");
        // Keyed by uuid, so sending a reminder again replaces the earlier one instead of adding a
        // second.
        a->reminders[body["uuid"].get<std::string>()] = body;
        return ok();
    }
    if (path == QLatin1String("/notification/umeng/cancel")) {
        // The notification_id is the uuid given when sending. An id that is not there still gets
        // ok.
        a->reminders.erase(s(param(request, "notification_id")));
        return ok();
    }
    if (path == QLatin1String("/notification/umeng/list")) {
        Json list = Json::array();
        for (const auto &[uuid, reminder] : a->reminders.items())
            list.push_back(reminder);
        Json out = ok();
        out["notifications"] = list;
        return out;
    }
    return reply(404, "not found");
}

FakeApi::Room *FakeApi::roomByCode(const QString &code) {
    // A code names its open or started room first, else the cancelled one
    // (whose "get" then answers status 1).
    Room *cancelled = nullptr;
    for (Room &r : _rooms) {
        // Codes match in upper and lower case, so a typed code need not be in capitals.
        if (r.secretCode.compare(code, Qt::CaseInsensitive) != 0)
            continue;
        // Status 1 is a cancelled room, 2 one that can be joined and 3 one that has started; quit,
        // join and start below use the same numbers.
        if (r.status != 1)
            return &r;
        cancelled = &r;
    }
    return cancelled;
}

// Lets a test place a prepared room. The id is the position counted from 1 and overwrites the
// given one, which is also how room ids stay unique, as rooms are not removed singly. The
// reference holds until the next room is added.
FakeApi::Room &FakeApi::addRoom(Room room) {
    room.id = int(_rooms.size()) + 1;
    _rooms.append(room);
    return _rooms.last();
}

// Rooms are reached in two ways: get and join use the secret code, while start, quit and set_data
// use the numeric id from the create answer.
Json FakeApi::focusTogetherRoute(const QString &path, const FakeServer::Request &request) {
    Account *a = caller(request);
    if (!a)
        return unauthorized();
    auto bySecret = [this](const QString &code) -> Room * { return roomByCode(code); };
    auto roomInfo = [](const Room &r) {
        Json members = Json::array();
        for (int m : r.members)
            members.push_back(m);
        // cloud_metadata is JSON written as text inside the JSON, so the app has to parse it a
        // second time to reach the members.
        return Json{{"status", r.status},
                    {"creator_id", r.creatorId},
                    {"focus_together_id", r.id},
                    {"secret_code", s(r.secretCode)},
                    {"data", s(r.data)},
                    {"cloud_metadata", Json{{"members", members}}.dump()}};
    };
    if (path == QLatin1String("/cloud_table/focus_together/create")) {
        Room r;
        r.id = int(_rooms.size()) + 1;
        static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        // The code follows from the room id alone, so it is the same in every run. For room 1, n
        // is 112648; taking the remainders by 32 gives 8, 0, 14, 3, 0, 0 and so "JAQDAA". The
        // alphabet has exactly 32 characters and leaves out I, O, 0 and 1.
        int n = r.id * 7919 + 104729;
        for (int i = 0; i < 6; ++i, n /= 32)
            r.secretCode += QLatin1Char(alphabet[n % 32]);
        r.creatorId = a->id;
        // The creator is a member from the beginning, so one other person is enough to reach the
        // two that start asks for.
        r.members = {a->id};
        _rooms.append(r);
        Json out = ok();
        out["secret_code"] = s(r.secretCode);
        out["focus_together_id"] = r.id;
        return out;
    }
    if (path == QLatin1String("/cloud_table/focus_together/get") || path == QLatin1String("/cloud_table/focus_together/join")) {
        Room *r = bySecret(param(request, "secret_code"));
        if (!r)
            return reply(404, "room not found");
        if (path.endsWith(QLatin1String("/join"))) {
            // Only an open room can be joined; a started or cancelled one refuses, even a person
            // who is a member already.
            if (r->status != 2)
                return reply(400, "room closed");
            // Joining twice is answered with ok but counts once, which keeps the minimum of two
            // members meaningful.
            if (!r->members.contains(a->id))
                r->members.append(a->id);
            return ok();
        }
        Json out = ok();
        out["info"] = roomInfo(*r);
        return out;
    }
    bool idOk = false;
    // The account need not be a member here; start and set_data check for the creator themselves.
    Room *r = room(param(request, "focus_together_id").toInt(&idOk));
    if (!idOk || !r)
        return reply(404, "room not found");
    if (path == QLatin1String("/cloud_table/focus_together/start")) {
        if (r->creatorId != a->id)
            return reply(403, "not the creator");
        if (r->members.size() < 2)
            return reply(400, "not enough people");
        r->status = 3;
        return ok();
    }
    if (path == QLatin1String("/cloud_table/focus_together/quit")) {
        r->members.removeAll(a->id);
        // The room is cancelled when its creator leaves, even with others still in it, or when the
        // last member leaves.
        if (r->creatorId == a->id || r->members.isEmpty())
            r->status = 1;
        return ok();
    }
    if (path == QLatin1String("/cloud_table/focus_together/set_data")) {
        if (r->creatorId != a->id)
            return reply(403, "not the creator");
        const Json data = Json::parse(request.body.toStdString(), nullptr, false);
        if (!data.is_object())
            return reply(400, "data is not a JSON object");
        // The body is stored as the text that was sent, not as parsed JSON, so members get it back
        // unchanged in roomInfo().
        r->data = QString::fromUtf8(request.body);
        return ok();
    }
    return reply(404, "not found");
}

Json FakeApi::syncRoute(const QString &path, const FakeServer::Request &request) {
    Account *a = caller(request);
    if (!a)
        return unauthorized();
    // Only one file name is known, and it is checked before the path, for pull and push alike.
    if (param(request, "file") != QLatin1String("box_full"))
        return reply(400, "unknown file");
    if (path == QLatin1String("/sync/pull")) {
        Json out = ok();
        // Null until the first push, which is how a new account differs from one that has stored
        // data.
        out["content"] = a->syncFile ? Json(s(*a->syncFile)) : Json(nullptr);
        return out;
    }
    if (path == QLatin1String("/sync/push")) {
        // Allows the URL form of base64 with optional padding. At least one character is needed,
        // so an empty body is refused; the content is not unpacked.
        static const QRegularExpression base64url(QStringLiteral("^[A-Za-z0-9_-]+=*$"));
        const QString content = QString::fromLatin1(request.body);
        if (!base64url.match(content).hasMatch())
            return reply(400, "content is not gzip text");
        // Replaces the whole file. Nothing is merged here, so the last push wins.
        a->syncFile = content;
        return ok();
    }
    return reply(404, "not found");
}

// --- Sign-in: QR checks and Google's OAuth endpoints.

namespace {
// The URL alphabet without padding, as JWTs and PKCE use it. A SHA-256 hash of 32 bytes becomes 43
// characters this way, the length that googleAuthorize() asks for.
QString base64Url(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
// OAuth endpoints answer with an "error" field and a real HTTP status, not with the code and
// message of the app's API.
FakeServer::Reply oauthError(const char *error, int status = 400) {
    return FakeServer::json(QByteArray::fromStdString(Json{{"error", error}}.dump()), status);
}
} // namespace

// Sets the answers of the coming QR checks in order, one per request. The account matters only for
// a "scanned" entry, which carries a token for it.
void FakeApi::scriptQrChecks(const QStringList &statuses, int accountId) {
    _qrScript = statuses;
    _qrScriptAccount = accountId;
}

Json FakeApi::scriptedQrCheck() {
    // Needs a non-empty script, which accountRoute() makes sure of before calling.
    const QString status = _qrScript.takeFirst();
    Json out = ok();
    out["status"] = s(status);
    if (status == QLatin1String("scanned"))
        out["token"] = s(issueToken(_qrScriptAccount));
    return out;
}

// Used when a code is exchanged, so a change between the authorization and the token request still
// counts.
void FakeApi::setGoogleAccount(const QString &subject, const QString &email) {
    _googleSubject = subject;
    _googleEmail = email;
}

QUrl FakeApi::googleAuthorizationUrl() const { return QUrl(_server->baseUrl().toString() + QStringLiteral("/oauth/google/authorize")); }
QUrl FakeApi::googleTokenUrl() const { return QUrl(_server->baseUrl().toString() + QStringLiteral("/oauth/google/token")); }

// Only sets the environment. Unlike pointAppHere() it asks nobody to read it again, so call it
// before the app looks at these variables.
void FakeApi::pointGoogleHere() const {
    qputenv("TARVO_GOOGLE_AUTH_URL", googleAuthorizationUrl().toEncoded());
    qputenv("TARVO_GOOGLE_TOKEN_URL", googleTokenUrl().toEncoded());
    qputenv("TARVO_GOOGLE_CLIENT_ID", googleClientId().toUtf8());
}

// These handlers are registered on the server directly, so use setGoogleAccount() and the Google
// answer to steer them, not overrideReply().
void FakeApi::installGoogleOAuth() {
    _server->on("GET", QStringLiteral("/oauth/google/authorize"),
                [this](const FakeServer::Request &request) { return googleAuthorize(request); });
    _server->on("POST", QStringLiteral("/oauth/google/token"),
                [this](const FakeServer::Request &request) { return googleToken(request); });
}

FakeServer::Reply FakeApi::googleAuthorize(const FakeServer::Request &request) {
    // Recorded before any check, so a test can look at a refused request as well.
    _googleAuthorizations << request.query;
    const QUrl redirect(param(request, "redirect_uri"));
    const QString state = param(request, "state");
    const QString challenge = param(request, "code_challenge");
    // A desktop app receives the answer on a local port of its own. port() is -1 when the address
    // names none, and such an address is refused.
    const bool loopback = redirect.scheme() == QLatin1String("http") &&
                          (redirect.host() == QLatin1String("127.0.0.1") || redirect.host() == QLatin1String("localhost")) &&
                          redirect.port() > 0;
    // Stands in for the rules of the code flow with PKCE: a state, the openid scope and an S256
    // challenge are required. A request that breaks them gets an error directly and no redirect.
    if (param(request, "response_type") != QLatin1String("code") || param(request, "client_id") != googleClientId() ||
        !loopback || state.isEmpty() || !param(request, "scope").split(QLatin1Char(' ')).contains(QStringLiteral("openid")) ||
        param(request, "code_challenge_method") != QLatin1String("S256") || challenge.size() != 43)
        return oauthError("invalid_request");

    QUrlQuery answer;
    // A refusal by the user also goes back through the redirect, so the app learns of it in the
    // same place as of a success.
    if (_googleAnswer == GoogleAnswer::Refuse) {
        answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    } else {
        const QString code = QStringLiteral("gcode%1").arg(_serial++);
        // The challenge, redirect address and client are kept with the code, because googleToken()
        // compares the exchange with them.
        _googleCodes.insert(code, GoogleCode{challenge, redirect.toString(), googleClientId()});
        answer.addQueryItem(QStringLiteral("code"), code);
    }
    // Sent back unchanged for both outcomes, so the app can tell that the answer belongs to its
    // own request.
    answer.addQueryItem(QStringLiteral("state"), state);
    QUrl target = redirect;
    target.setQuery(answer);
    // The browser is sent to the app's local address, with the result in the query.
    FakeServer::Reply reply{302, QByteArray(), "text/plain"};
    reply.headers << qMakePair(QByteArray("Location"), target.toEncoded());
    return reply;
}

FakeServer::Reply FakeApi::googleToken(const FakeServer::Request &request) {
    const QUrlQuery form(QString::fromLatin1(request.body));
    auto field = [&form](const char *key) { return form.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
    const QString code = field("code");
    const auto it = _googleCodes.constFind(code);
    if (field("grant_type") != QLatin1String("authorization_code") || it == _googleCodes.constEnd())
        return oauthError("invalid_grant");
    // Copied before the entry is removed, since the iterator is gone afterwards.
    const GoogleCode issued = *it;
    _googleCodes.remove(code); // a code is good for one exchange
    const QString verifier = field("code_verifier");
    // The verifier must hash to the challenge sent at the start, so only whoever began the sign-in
    // can finish it. As the code is already removed, a failed attempt uses it up too.
    if (field("client_id") != issued.clientId || field("redirect_uri") != issued.redirectUri || verifier.isEmpty() ||
        base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)) != issued.challenge)
        return oauthError("invalid_grant");

    Json out{{"access_token", s(QStringLiteral("gaccess%1").arg(_serial++))},
             {"expires_in", 3599},
             {"scope", "openid email"},
             {"token_type", "Bearer"}};
    // With NoIdToken the exchange succeeds but the answer lacks id_token, so a test can see how
    // the app deals with that.
    if (_googleAnswer != GoogleAnswer::NoIdToken) {
        const Json header{{"alg", "none"}, {"typ", "JWT"}};
        const Json claims{{"iss", "https://accounts.google.example"},
                          {"aud", s(issued.clientId)},
                          {"sub", s(_googleSubject)},
                          {"email", s(_googleEmail)},
                          {"iat", nowSecs()},
                          {"exp", nowSecs() + 3600}};
        // Header and claims are joined by a dot, and the closing dot stands before an empty
        // signature, which is the form of a JWT with "alg" set to "none".
        const QString idToken = base64Url(QByteArray::fromStdString(header.dump())) + QLatin1Char('.') +
                                base64Url(QByteArray::fromStdString(claims.dump())) + QLatin1Char('.');
        // Remembered so that /account/google/login can find the subject without taking the token
        // apart.
        _googleIdTokens.insert(idToken, _googleSubject);
        out["id_token"] = s(idToken);
    }
    return FakeServer::json(QByteArray::fromStdString(out.dump()));
}

// ---- Theme market ------------------------------------------------------------

void FakeApi::setFeaturedThemes(const QStringList &ids) {
    // Kept as a list beside the JSON file, because addMarketTheme() extends it. The given order is
    // the order served.
    _featuredThemes = ids;
    Json list = Json::array();
    for (const QString &id : ids)
        list.push_back(s(id));
    setConfigFile(QStringLiteral("feature_focus_theme.json"), QByteArray::fromStdString(list.dump()));
}

// Serves a theme under focus_theme/<id>/ and puts it in the featured list. Parts without content
// get no file, so asking for them is not answered by this call.
void FakeApi::addMarketTheme(const MarketTheme &theme) {
    const QString base = QStringLiteral("focus_theme/") + theme.id + QLatin1Char('/');
    setConfigFile(base + QStringLiteral("info.json"), QByteArray::fromStdString(theme.info.dump()));
    // For the locale key "en" this gives focus_theme/<id>/en/info.json, next to the general
    // info.json. The picture is the same for each locale.
    for (auto it = theme.localeInfo.constBegin(); it != theme.localeInfo.constEnd(); ++it) {
        setConfigFile(base + it.key() + QStringLiteral("/info.json"), QByteArray::fromStdString(it.value().dump()));
        if (!theme.preview.isEmpty())
            setConfigFile(base + it.key() + QStringLiteral("/preview.png"), theme.preview);
    }
    if (!theme.preview.isEmpty())
        setConfigFile(base + QStringLiteral("preview.png"), theme.preview);
    // The package file carries the theme's id as its name: theme "a" is served as
    // focus_theme/a/a.qvk.
    if (!theme.package.isEmpty())
        setConfigFile(base + theme.id + QStringLiteral(".qvk"), theme.package);
    // Adding a theme a second time refreshes its files but keeps its place in the list, without a
    // double entry.
    QStringList ids = _featuredThemes;
    if (!ids.contains(theme.id))
        ids.append(theme.id);
    setFeaturedThemes(ids);
}
