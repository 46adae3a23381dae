#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <optional>

#include "keep_screen_on_service.h"

class QDBusPendingCallWatcher;

// Keeps the screen on by holding an inhibition of the desktop's screen saver
// (org.freedesktop.ScreenSaver on the session bus). Available only while that
// service is on the bus; otherwise it behaves as the null form and only keeps
// the flag. Calls are asynchronous so the interface never waits on the bus.
class ScreenSaverKeepScreenOn : public KeepScreenOnService {
    Q_OBJECT
public:
    explicit ScreenSaverKeepScreenOn(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~ScreenSaverKeepScreenOn() override;

    void setKeepScreenOn(bool on) override;

    // The cookie of the inhibition held now (tests).
    std::optional<uint> cookie() const { return _cookie; }

private:
    void inhibit();
    void release();
    void takeCookie(const QDBusPendingCall &call);
    void onServiceRegistered();
    void onServiceUnregistered();

    QDBusConnection _bus;
    QDBusServiceWatcher _watcher;
    std::optional<uint> _cookie;
    // The Inhibit call still waiting for its cookie, if any.
    QPointer<QDBusPendingCallWatcher> _request;
};
