#pragma once

#include <QProcess>
#include <QString>

// A D-Bus session bus of the test's own: starts dbus-daemon and points
// DBUS_SESSION_BUS_ADDRESS at it. Create it before anything touches
// QDBusConnection::sessionBus(). address() is "" when no daemon could start.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    QString address() const { return _address; }

private:
    QProcess _daemon;
    QString _address;
};
