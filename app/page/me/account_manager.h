#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

#include "object/user.h"

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

// The one holder of the signed-in account (Global::accountManager). `user`
// is null while nobody is signed in; pages watch it, the API client takes
// its bearer token from it.
//
// login() asks the server for the profile with the given token and returns
// at once. On "ok" it makes a new User, fills its backpack and, unless only
// reloading, reports this device online, starts the sync bridge after 1 s
// (when a web-view environment exists), hands it every item 3 s after that,
// and reloads the online configuration 3 s after the reply. On
// "unauthorized" it shows "未登录". In every answered case it asks the me
// page to reload its wallpaper 5 s after the reply. Delays run on the Clock.
class AccountManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("use Global.accountManager")
    Q_PROPERTY(User *user READ user NOTIFY userChanged)
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY userChanged)
public:
    static constexpr qint64 syncStartDelayMs = 1000;
    static constexpr qint64 syncUploadDelayMs = 3000; // after the sync start
    static constexpr qint64 configReloadDelayMs = 3000;
    static constexpr qint64 wallpaperReloadDelayMs = 5000;

    // What a login does with the sync bridge; tests put recorders in place.
    struct SyncSteps {
        std::function<bool()> environmentExists; // the shared web-view environment
        std::function<void()> start;
        std::function<void()> uploadAll;
        std::function<void()> dispose;
    };

    explicit AccountManager(QObject *parent = nullptr);

    User *user() const { return _user; }
    bool isSignedIn() const { return _user != nullptr; }
    // Makes `user` (taken over, may be null) the current user.
    void setUser(User *user);

    // Returns at once; an empty token does nothing.
    Q_INVOKABLE void login(const QString &token, bool onlyReloadInfo = false);
    // The same, completing once the profile reply has been handled (the
    // delayed steps are only scheduled by then). Never throws.
    QCoro::Task<> loginAndWait(QString token, bool onlyReloadInfo = false);
    // login() with the stored token, reloading the profile only.
    Q_INVOKABLE void reloadInfo();
    // Current user to null, the stored token to "" and the sync bridge
    // disposed, and the API client's bearer header forgotten.
    Q_INVOKABLE void logout();

    // The round account avatar (component AccountHeadWidget) as a child of
    // `parent`, `size` logical pixels wide; `tag` picks what a tap does.
    Q_INVOKABLE QQuickItem *getHeadWidget(QQuickItem *parent, const QString &tag, qreal size = 34);
    // What a tap on the avatar with `tag` does:
    //   {"push": route, "arguments": map} or {"page": home page name}.
    Q_INVOKABLE QVariantMap headTapAction(const QString &tag) const;
    // Carries the tap out: a home page switch, or a route push (UiBridge).
    Q_INVOKABLE void onHeadTapped(const QString &tag);

    void setSyncSteps(SyncSteps steps) { _sync = std::move(steps); }
    static SyncSteps defaultSyncSteps();

Q_SIGNALS:
    void userChanged();
    // A non-empty token is being signed in.
    void loginRequested(const QString &token, bool onlyReloadInfo);
    // 5 s after each answered profile request: the me page reloads its
    // wallpaper at its next refresh.
    void wallpaperReloadRequested();

private:
    QCoro::Task<> loadBackpack();
    void runFirstLoginSteps();

    QPointer<User> _user;
    SyncSteps _sync;
};
