#include "account_manager.h"

#include "global.h"
#include "utils/settings.h"

AccountManager::AccountManager(QObject *parent) : QObject(parent) {}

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
    Q_EMIT loginRequested(token, onlyReloadInfo);
}

void AccountManager::reloadInfo() {
    login(Global::instance()->settings()->get(QStringLiteral("token")), true);
}

void AccountManager::logout() {
    setUser(nullptr);
    Global::instance()->settings()->setValue(QStringLiteral("token"), QString());
}
