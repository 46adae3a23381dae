#pragma once

#include "platform_service.h"

// Mutes and unmutes the system's sound output (the do-not-disturb of a
// focus). The base class is the null form: it keeps the flag, changes
// nothing and reports itself unavailable.
class TARVO_PLUGINS_EXPORT SystemMuteService : public PlatformService {
    Q_OBJECT
public:
    explicit SystemMuteService(QString name = QStringLiteral("system_mute"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    virtual bool isMuted() const { return _muted; }
    virtual void setMuted(bool muted) { _muted = muted; }

private:
    bool _muted = false;
};
