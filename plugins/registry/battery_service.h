#pragma once

#include "platform_service.h"

// The machine's battery: its charge level and whether it is charging. The
// base class is the null form for machines without a battery or without a
// power daemon to ask: the level is unknown (-1), the state unavailable, it
// never changes and it reports itself unavailable.
class TARVO_PLUGINS_EXPORT BatteryService : public PlatformService {
    Q_OBJECT
public:
    enum class State { charging, discharging, full, connectedNotCharging, unavailable };
    Q_ENUM(State)

    explicit BatteryService(QString name = QStringLiteral("battery"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    // Charge in percent, 0..100; -1 when unknown.
    virtual int level() const { return -1; }
    virtual State state() const { return State::unavailable; }

Q_SIGNALS:
    // The level or the state changed.
    void changed();
};
