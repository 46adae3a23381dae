#pragma once

#include "platform_service.h"

// Keeps the screen from blanking while on (a screen-saver inhibition held by
// this process). The base class is the null form: it keeps the flag, does
// nothing and reports itself unavailable.
class TARVO_PLUGINS_EXPORT KeepScreenOnService : public PlatformService {
    Q_OBJECT
public:
    explicit KeepScreenOnService(QString name = QStringLiteral("keep_screen_on"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    virtual void setKeepScreenOn(bool on) { _on = on; }
    virtual bool isKeepScreenOn() const { return _on; }

private:
    bool _on = false;
};
