#pragma once

#include <QDBusConnection>
#include <QVariantMap>

#include "battery_service.h"

class QDBusPendingCallWatcher;

// The battery as UPower's display device reports it (the combined view of
// every battery the desktop shows). Without UPower on the given bus the
// service stays the null form: unavailable, level unknown.
class UPowerBatteryService : public BatteryService {
    Q_OBJECT
public:
    // `bus` is the system bus in the app; tests hand in a private bus.
    explicit UPowerBatteryService(QDBusConnection bus, QObject *parent = nullptr);

    int level() const override { return _level; }
    State state() const override { return _state; }

    // UPower's device state number, with whether a battery is present, as
    // one of ours.
    static State stateFor(uint upowerState, bool present);

private Q_SLOTS:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    void fetchAll();
    void apply(const QVariantMap &properties);

    QDBusConnection _bus;
    int _level = -1;
    State _state = State::unavailable;
    // Last values UPower sent; the level and state are derived from them.
    double _percentage = -1;
    uint _upowerState = 0;
    bool _present = true;
};
