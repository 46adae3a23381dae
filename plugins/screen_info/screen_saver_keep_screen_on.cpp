#include "screen_saver_keep_screen_on.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcKeepScreenOn, "tarvo.keep_screen_on")

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

ScreenSaverKeepScreenOn::ScreenSaverKeepScreenOn(QDBusConnection bus, QObject *parent)
    : KeepScreenOnService(QStringLiteral("keep_screen_on"), parent), _bus(std::move(bus)),
      _watcher(kService, _bus, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration) {
    connect(&_watcher, &QDBusServiceWatcher::serviceRegistered, this, &ScreenSaverKeepScreenOn::onServiceRegistered);
    connect(&_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &ScreenSaverKeepScreenOn::onServiceUnregistered);
    QDBusConnectionInterface *busInterface = _bus.isConnected() ? _bus.interface() : nullptr;
    setAvailable(busInterface && busInterface->isServiceRegistered(kService).value());
}

ScreenSaverKeepScreenOn::~ScreenSaverKeepScreenOn() {
    // A cookie still on its way would be an inhibition nobody gives back.
    // (Waited on as a plain call: the watcher's own wait would run its
    // finished handler inside this destructor.)
    if (_request) {
        QDBusPendingCall call = *_request;
        call.waitForFinished();
        takeCookie(call);
    }
    release();
}

void ScreenSaverKeepScreenOn::setKeepScreenOn(bool on) {
    KeepScreenOnService::setKeepScreenOn(on);
    if (!available())
        return;
    if (on)
        inhibit();
    else
        release();
}

void ScreenSaverKeepScreenOn::inhibit() {
    // One inhibition at a time; a request on its way counts as held.
    if (_cookie || _request)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Tarvo") << QStringLiteral("Focusing");
    _request = new QDBusPendingCallWatcher(_bus.asyncCall(call), this);
    connect(_request, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        _request = nullptr;
        takeCookie(*w);
        // Switched off (or the service left) while the request was on its way.
        if (!isKeepScreenOn() || !available())
            release();
    });
}

void ScreenSaverKeepScreenOn::takeCookie(const QDBusPendingCall &call) {
    QDBusPendingReply<uint> reply = call;
    if (reply.isError()) {
        qCWarning(lcKeepScreenOn) << "screen saver refused the inhibition:" << reply.error().message();
        return;
    }
    _cookie = reply.value();
}

void ScreenSaverKeepScreenOn::release() {
    if (!_cookie)
        return; // nothing held, or the answer to Inhibit has not come yet
    const uint cookie = *_cookie;
    _cookie.reset();
    if (!available())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    _bus.asyncCall(call); // no answer to wait for
}

void ScreenSaverKeepScreenOn::onServiceRegistered() {
    setAvailable(true);
    if (isKeepScreenOn())
        inhibit();
}

void ScreenSaverKeepScreenOn::onServiceUnregistered() {
    // The inhibition ended with the service that held it.
    _cookie.reset();
    setAvailable(false);
}
