/*
 * Hands out the sign-in kit set for a provider, or this desktop's own when none is set; the
 * setters change what later calls to apple() and qq() return.
 */
#include "account_sign_in_kits.h"

#include <QCoreApplication>
#include <QPointer>
#include "page/me/me_log.h"

namespace {
AppleCredentialRequest &appleOverride() {
    static AppleCredentialRequest request;
    return request;
}
// The kit is not owned, so a QPointer holds it: once the kit is destroyed it reads as null and
// qq() falls back to the desktop kit.
QPointer<QQSignInKit> &qqOverride() {
    static QPointer<QQSignInKit> kit;
    return kit;
}
} // namespace

QCoro::Task<> QQSignInKit::setPermissionGranted(bool) { co_return; }

QCoro::Task<> QQSignInKit::registerApp(QString) { co_return; }

QCoro::Task<> QQSignInKit::login(QStringList) {
    // No QQ app on this desktop: the login ends as cancelled, from the event loop.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT response(QQResponse{true, std::nullopt}); }, Qt::QueuedConnection);
    co_return;
}

AppleCredentialRequest AccountSignInKits::apple() {
    if (appleOverride())
        return appleOverride();
    return []() -> QCoro::Task<std::optional<QString>> {
        qCInfo(lcMe, "Apple sign-in is not supported on this platform");
        co_return std::nullopt;
    };
}

void AccountSignInKits::setApple(AppleCredentialRequest request) { appleOverride() = std::move(request); }

QQSignInKit *AccountSignInKits::qq() {
    if (qqOverride())
        return qqOverride();
    // Made at the first call and shared from then on. QCoreApplication must exist by that time to
    // become its owner.
    static QQSignInKit *desktop = new QQSignInKit(QCoreApplication::instance());
    return desktop;
}

void AccountSignInKits::setQQ(QQSignInKit *kit) { qqOverride() = kit; }
