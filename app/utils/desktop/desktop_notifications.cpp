/*
 * Talks to the desktop's notification service with asynchronous bus calls and keeps the number
 * each Notify answer brings under the app's own id. That number is what lets a later show replace
 * the notification and lets cancel close it. Delayed notifications wait as clock timers in a
 * second map and pass through show when they fire. The bus answer, the timer and the
 * NotificationClosed signal arrive later as callbacks, so the maps have to stay right whatever
 * order these come in.
 */
#include "desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>

#include "plugin_registry.h"

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

DesktopNotifications::DesktopNotifications(QString appName, QObject *parent)
    : NotificationService(QStringLiteral("notifications"), parent), _appName(std::move(appName)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosed(uint, uint)));
    // A service that is not running but that the bus can start counts as present, since the first
    // call to it starts it.
    const QDBusConnectionInterface *names = bus.interface();
    const bool present = names && (names->isServiceRegistered(kService).value() ||
                                   names->activatableServiceNames().value().contains(kService));
    setAvailable(present);
}

DesktopNotifications::~DesktopNotifications() {
    // The timers' callbacks use this object, so none may be left pending after it.
    for (Clock::Id timer : std::as_const(_scheduled))
        Clock::instance()->cancel(timer);
}

DesktopNotifications *DesktopNotifications::install() {
    auto *service = new DesktopNotifications();
    PluginRegistry::instance()->replaceService(service);
    return service;
}

QString DesktopNotifications::bodyText(const QString &body, const QString &thirdLine) {
    if (thirdLine.isEmpty())
        return body;
    if (body.isEmpty())
        return thirdLine;
    return body + QLatin1Char('\n') + thirdLine;
}

void DesktopNotifications::show(int id, const QString &title, const QString &body, const Details &details) {
    // Showing now drops a notification still scheduled under the same id, so its older text cannot
    // come up later.
    if (auto it = _scheduled.find(id); it != _scheduled.end()) {
        Clock::instance()->cancel(*it);
        _scheduled.erase(it);
    }
    // Withdraws a cancel still waiting for an earlier answer, which would otherwise close this new
    // notification.
    _cancelWhenShown.remove(id);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The icon and desktop entry the launcher registration installs.
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("tarvo")}};
    if (details.silent)
        hints.insert(QStringLiteral("suppress-sound"), true);
    else
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The second argument is the number to replace, and 0 asks for a new notification. If the
    // desktop answered 41 for id 7, the next show of 7 sends 41. The final -1 leaves the display
    // time to the desktop.
    call << _appName << _shown.value(id, 0u) << QStringLiteral("tarvo") << title << bodyText(body, details.thirdLine)
         << QStringList() << hints << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            return;
        // Stored before the check below, because cancel finds the number in this map.
        _shown.insert(id, reply.value());
        if (_cancelWhenShown.take(id))
            cancel(id);
    });
}

void DesktopNotifications::schedule(int id, const QString &title, const QString &body, const QDateTime &when,
                                    const Details &details) {
    if (auto it = _scheduled.find(id); it != _scheduled.end())
        Clock::instance()->cancel(*it);
    // A time already past gives a negative difference, which is raised to 0 so that the
    // notification is due at once.
    const qint64 delay = qMax<qint64>(0, when.toMSecsSinceEpoch() - Clock::instance()->nowMs());
    _scheduled.insert(id, Clock::singleShot(delay, this, [this, id, title, body, details] {
                          // Removed first, so that show does not cancel the timer that is just
                          // firing.
                          _scheduled.remove(id);
                          show(id, title, body, details);
                      }));
}

void DesktopNotifications::cancel(int id) {
    if (auto it = _scheduled.find(id); it != _scheduled.end()) {
        Clock::instance()->cancel(*it);
        _scheduled.erase(it);
    }
    const auto shown = _shown.find(id);
    if (shown == _shown.end()) {
        // No number is known yet, perhaps because the Notify answer is still out, so the wish is
        // left for the answer to carry out.
        _cancelWhenShown.insert(id, true);
        return;
    }
    const uint serverId = *shown;
    _shown.erase(shown);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << serverId;
    bus.asyncCall(call);
}

void DesktopNotifications::onClosed(uint serverId, uint) {
    for (auto it = _shown.begin(); it != _shown.end(); ++it)
        if (*it == serverId) {
            _shown.erase(it);
            // Erasing makes the iterator invalid, so the loop must end here. A number not found,
            // such as one cancel has already erased, is ignored.
            return;
        }
}
