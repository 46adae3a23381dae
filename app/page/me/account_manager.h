#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "object/user.h"

// The one holder of the signed-in account (Global::accountManager). `user`
// is null while nobody is signed in. Signing a token in asks the server for
// the profile; until the API client is wired in, only the empty-token rule
// and sign-out act.
class AccountManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("use Global.accountManager")
    Q_PROPERTY(User *user READ user NOTIFY userChanged)
public:
    explicit AccountManager(QObject *parent = nullptr);

    User *user() const { return _user; }
    bool isSignedIn() const { return _user != nullptr; }
    // Makes `user` (taken over, may be null) the current user.
    void setUser(User *user);

    // Returns at once; an empty token does nothing.
    Q_INVOKABLE void login(const QString &token, bool onlyReloadInfo = false);
    // login() with the stored token, reloading the profile only.
    Q_INVOKABLE void reloadInfo();
    // Current user to null and the stored token to "".
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void userChanged();
    // A non-empty token asked to be signed in (the API client answers it).
    void loginRequested(const QString &token, bool onlyReloadInfo);

private:
    QPointer<User> _user;
};
