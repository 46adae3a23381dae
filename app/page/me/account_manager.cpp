/*
 * Turns a token into the current user and back. login() and reloadInfo() both end in
 * loginAndWait(), which awaits the profile, swaps the user through setUser() and starts
 * loadBackpack(); a full login adds runFirstLoginSteps(), whose later work hangs on Clock timers.
 * The manager or the user can be gone when a reply arrives, so the coroutines check QPointers
 * after each wait. Login and logout reach the sync bridge through the functions in _sync, which
 * may be empty and are tested before a call.
 */
#include "account_manager.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include "device_info.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/me/me_log.h"
#include "page/setting/api_provider/backpack_provider.h"
#include "page/setting/api_provider/device_provider.h"
#include "page/setting/api_provider/http_api.h"
#include "page/setting/api_provider/user_provider.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "utils/clock.h"
#include "utils/online_config.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

AccountManager::AccountManager(QObject *parent) : QObject(parent), _sync(defaultSyncSteps()) {}

namespace {
// The sync page signs in as the current user and names this device.
void connectSyncBridge(YjsSyncManager *sync) {
    // The user is looked up when the function is called, not when it is set, so later logins and
    // logouts are seen without connecting again. No account is given while nobody is signed in.
    sync->setAccountSource([]() -> std::optional<YjsSyncManager::Account> {
        const User *user = Global::instance()->accountManager()->user();
        if (!user)
            return std::nullopt;
        return YjsSyncManager::Account{user->basicInfo().id, user->token()};
    });
    sync->setDeviceIdSource([]() -> QCoro::Task<QString> { co_return DeviceInfo::read().deviceId; });
}
} // namespace

AccountManager::SyncSteps AccountManager::defaultSyncSteps() {
    return SyncSteps{
        [] { return YjsSyncManager::webEngineUsable(); },
        [] {
            YjsSyncManager *sync = YjsSyncManager::instance();
            connectSyncBridge(sync);
            sync->startInit();
        },
        [] { YjsSyncManager::instance()->syncImportAllBoxData(); },
        [] { YjsSyncManager::instance()->dispose(); },
    };
}

// The old user is released only after userChanged, and with deleteLater, so handlers that still
// hold its pointer during the signal do not touch a deleted object. Setting the same pointer again
// emits nothing.
void AccountManager::setUser(User *user) {
    if (_user == user)
        return;
    User *previous = _user;
    if (user)
        user->setParent(this);
    _user = user;
    Q_EMIT userChanged();
    if (previous)
        previous->deleteLater();
}

void AccountManager::login(const QString &token, bool onlyReloadInfo) {
    if (token.isEmpty())
        return;
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // task object, so this call returns at the first real wait.
    loginAndWait(token, onlyReloadInfo);
}

// The token is taken by value because the coroutine still needs it after the wait, when a caller's
// string may be gone.
QCoro::Task<> AccountManager::loginAndWait(QString token, bool onlyReloadInfo) {
    if (token.isEmpty())
        co_return;
    Q_EMIT loginRequested(token, onlyReloadInfo);
    QPointer<AccountManager> self(this);
    const ApiReply reply = co_await UserProvider::accountGetPersonalInfo(token);
    // A failed request was shown by the API client; nothing else follows.
    if (!self || !reply.ok())
        co_return;

    const QString message = reply.message();
    if (message == QLatin1String("unauthorized")) {
        UiBridge::instance()->toast(i18n(QStringLiteral("未登录")), 2000);
    } else if (message == QLatin1String("ok")) {
        UserBasicInfo info;
        try {
            info = UserBasicInfo::fromJson(reply.value("user"));
        } catch (const std::exception &e) {
            // A profile of the wrong shape: no user, nothing further.
            qCWarning(lcMe) << "account: profile not read:" << e.what();
            co_return;
        }
        // The user has to be in place before the backpack is asked for: the API client takes its
        // bearer token from it, and loadBackpack() fills whichever user is current.
        setUser(new User(token, info, {}));
        loadBackpack();
        if (!onlyReloadInfo)
            runFirstLoginSteps();
    }
    Clock::singleShot(wallpaperReloadDelayMs, this, [this] {
        // The me page reloads its wallpaper at its next refresh; without a
        // me page nothing happens.
        if (QObject *mePage = Global::instance()->pageKeyList.value(QStringLiteral("me")))
            mePage->setProperty("reloadWallpaper", true);
        Q_EMIT wallpaperReloadRequested();
    });
}

QCoro::Task<> AccountManager::loadBackpack() {
    QPointer<AccountManager> self(this);
    const ApiReply reply = co_await BackpackProvider::backpackGetBackpack();
    // The user current now gets the items, whichever login asked for them.
    if (!self || !_user)
        co_return;
    QPointer<User> current = _user.data();
    // Cleared before the code is checked, so a reply with another code than 200 leaves an empty
    // backpack and not the former items.
    current->setItems({});
    if (!reply.isCode200())
        co_return;
    QList<Item> items;
    try {
        const auto &backpack = reply.value("backpack");
        if (!backpack.is_array())
            throw std::runtime_error("\"backpack\" is not a list");
        // Entries are added one at a time, so an entry that throws ends the list but keeps those
        // before it: with a bad third entry of five, the user gets two items.
        for (const auto &entry : backpack)
            items << Item::fromBackpackEntry(entry);
    } catch (const std::exception &e) {
        qCWarning(lcMe) << "account: backpack entry not read:" << e.what();
    }
    current->setItems(items);
}

void AccountManager::runFirstLoginSteps() {
    const DeviceInfo device = DeviceInfo::read();
    DeviceProvider::deviceOnline(device.productName, device.deviceId, device.platform);

    Clock::singleShot(syncStartDelayMs, this, [this] {
        // Checked when the delay has passed, since the user may have signed out meanwhile.
        // Returning here also leaves out the upload, which is scheduled further down in this same
        // step.
        if (!_user || !_sync.environmentExists || !_sync.environmentExists())
            return;
        if (_sync.start)
            _sync.start();
        // Nested so that its delay counts from the sync start: 1000 + 3000 = 4000 ms after the
        // first-login steps ran.
        Clock::singleShot(syncUploadDelayMs, this, [this] {
            if (_sync.uploadAll)
                _sync.uploadAll();
        });
    });
    // Scheduled outside the sync step, so the configuration is reloaded even without a web-view
    // environment.
    Clock::singleShot(configReloadDelayMs, this, [] { OnlineConfig::load(); });
}

// With no token stored this does nothing, because login() returns on an empty one.
void AccountManager::reloadInfo() {
    login(Global::instance()->settings()->get(QStringLiteral("token")), true);
}

void AccountManager::logout() {
    setUser(nullptr);
    HttpApi::clearAuthorization();
    Global::instance()->settings()->setValue(QStringLiteral("token"), QString());
    // The bridge comes last and its exceptions stop here, so a failing dispose cannot keep the
    // user, the header or the stored token alive.
    try {
        if (_sync.dispose)
            _sync.dispose();
    } catch (const std::exception &e) {
        qCWarning(lcMe) << "account: disposing the sync bridge failed:" << e.what();
    }
}

// The map holds either "page" or "push", not both; onHeadTapped() picks its branch by whether
// "page" is present.
QVariantMap AccountManager::headTapAction(const QString &tag) const {
    if (tag != QLatin1String("head"))
        return {{QStringLiteral("page"), QStringLiteral("me")}};
    if (!isSignedIn())
        return {{QStringLiteral("push"), QStringLiteral("/me/login")}, {QStringLiteral("arguments"), QVariantMap()}};
    return {{QStringLiteral("push"), QStringLiteral("/me/setting")},
            {QStringLiteral("arguments"), QVariantMap{{QStringLiteral("page"), QStringLiteral("account")}}}};
}

void AccountManager::onHeadTapped(const QString &tag) {
    const QVariantMap action = headTapAction(tag);
    if (action.contains(QStringLiteral("page")))
        Global::changePage(action.value(QStringLiteral("page")).toString());
    else
        UiBridge::instance()->push(action.value(QStringLiteral("push")).toString(),
                                   action.value(QStringLiteral("arguments")).toMap());
}

// Returns null without a parent, or with one that belongs to no QML engine, as the component is
// built in the parent's engine and context.
QQuickItem *AccountManager::getHeadWidget(QQuickItem *parent, const QString &tag, qreal size) {
    QQmlEngine *engine = parent ? qmlEngine(parent) : nullptr;
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, QUrl(QmlComponent::url(QStringLiteral("Tarvo.Me"), QStringLiteral("AccountHeadWidget"))));
    if (!component.isReady()) {
        qCWarning(lcMe) << "account: avatar component not loaded:" << component.errorString();
        return nullptr;
    }
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("tag"), tag}, {QStringLiteral("size"), size}}, qmlContext(parent));
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qCWarning(lcMe) << "account: avatar not created:" << component.errorString();
        // The object may be null or a root that is no QQuickItem; delete accepts both.
        delete object;
        return nullptr;
    }
    item->setParentItem(parent);
    // The parent item only places the avatar in the scene; the QObject parent is what deletes it
    // together with `parent`.
    item->setParent(parent);
    return item;
}
