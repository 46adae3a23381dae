#include "private_session_bus.h"

#include <QStandardPaths>

PrivateSessionBus::PrivateSessionBus() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return;
    _daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!_daemon.waitForStarted(5000))
        return;
    if (!_daemon.waitForReadyRead(5000))
        return;
    _address = QString::fromUtf8(_daemon.readLine()).trimmed();
    if (!_address.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", _address.toUtf8());
}

PrivateSessionBus::~PrivateSessionBus() {
    if (_daemon.state() != QProcess::NotRunning) {
        _daemon.terminate();
        if (!_daemon.waitForFinished(3000))
            _daemon.kill();
        _daemon.waitForFinished(1000);
    }
}
