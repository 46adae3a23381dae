/*
 * Follows UPower's display device over D-Bus and turns its properties into a battery level and
 * state. The constructor subscribes to changes and then starts a full asynchronous read; both the
 * reply and later signals end in apply, which merges them into the last raw values. The public
 * level and state are derived from those, and changed() is emitted when either differs. If UPower
 * is not on the bus at construction, nothing is subscribed or read.
 */
#include "upower_battery_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <algorithm>
#include <cmath>

namespace {

const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kDisplayDevice = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

bool upowerOn(const QDBusConnection &bus) {
    // The order matters: interface() may be null on a bus that is not connected.
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService);
}

} // namespace

UPowerBatteryService::UPowerBatteryService(QDBusConnection bus, QObject *parent)
    : BatteryService(QStringLiteral("battery"), parent), _bus(std::move(bus)) {
    if (!upowerOn(_bus))
        return;
    // Subscribed before the first read, so a change that happens while the read is under way is
    // not lost.
    _bus.connect(kService, kDisplayDevice, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    setAvailable(true);
    fetchAll();
}

UPowerBatteryService::State UPowerBatteryService::stateFor(uint upowerState, bool present) {
    // Presence outranks the number: without a battery, even state 2 gives unavailable.
    if (!present)
        return State::unavailable;
    switch (upowerState) {
    case 1: return State::charging;
    case 2: return State::discharging;
    case 4: return State::full;
    case 5: return State::connectedNotCharging; // pending charge: plugged in, not charging
    case 6: return State::discharging;          // pending discharge
    default: return State::unavailable;         // unknown or empty
    }
}

// Asks for every property of the display device without blocking the event
// loop; the values arrive through apply() and changed().
void UPowerBatteryService::fetchAll() {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kDisplayDevice, kPropertiesInterface,
                                                       QStringLiteral("GetAll"));
    call << kDeviceInterface;
    // A child of this service, so a reply still pending when the service is destroyed is dropped
    // with its watcher.
    auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QVariantMap> reply = *w;
        // The last known values stay in force after a failed read.
        if (reply.isError()) {
            qWarning("battery: UPower did not answer: %s", qPrintable(reply.error().message()));
            return;
        }
        apply(reply.value());
    });
}

void UPowerBatteryService::onPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                               const QStringList &invalidated) {
    // PropertiesChanged is sent for any interface of the object; the first argument says which
    // one.
    if (interface != kDeviceInterface)
        return;
    apply(changed);
    // A daemon may only name what changed; then ask again for the values.
    static const QStringList watched{QStringLiteral("Percentage"), QStringLiteral("State"),
                                     QStringLiteral("IsPresent")};
    for (const QString &name : invalidated)
        if (watched.contains(name)) {
            // One read brings every property, so a second watched name needs no further request.
            fetchAll();
            break;
        }
}

void UPowerBatteryService::apply(const QVariantMap &properties) {
    auto value = [&](const QString &key) {
        QVariant v = properties.value(key);
        // D-Bus may deliver a value wrapped in QDBusVariant, which has to be opened before the
        // conversions below.
        if (v.userType() == qMetaTypeId<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        return v;
    };
    // A change signal carries only some of the properties; one that is absent keeps its last
    // value.
    if (properties.contains(QStringLiteral("Percentage")))
        _percentage = value(QStringLiteral("Percentage")).toDouble();
    if (properties.contains(QStringLiteral("State")))
        _upowerState = value(QStringLiteral("State")).toUInt();
    if (properties.contains(QStringLiteral("IsPresent")))
        _present = value(QStringLiteral("IsPresent")).toBool();

    const State state = stateFor(_upowerState, _present);
    // -1 stands for an unknown level. Otherwise 79.6 gives 80 and 100.4 is clamped to 100; NaN is
    // sorted out first because it has no rounded value.
    const int level = (!_present || _percentage < 0 || std::isnan(_percentage))
                          ? -1
                          : int(std::lround(std::clamp(_percentage, 0.0, 100.0)));
    // A move from 79.6 to 79.8 is still level 80 and stays silent.
    if (state == _state && level == _level)
        return;
    // Both fields are set before the signal, so a slot that reads them sees a matching pair.
    _state = state;
    _level = level;
    Q_EMIT changed();
}
