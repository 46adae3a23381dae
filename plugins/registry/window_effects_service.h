#pragma once

#include "platform_service.h"

// Effects behind the window (blur, translucency). Desktops differ too much
// for one protocol, so the app asks for nothing beyond set-up; the base class
// is the null form and does nothing.
class TARVO_PLUGINS_EXPORT WindowEffectsService : public PlatformService {
    Q_OBJECT
public:
    explicit WindowEffectsService(QString name = QStringLiteral("window_effects"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    virtual void initialize() {}
    // Hides window controls that the effect layer draws itself (it draws
    // none here).
    virtual void hideWindowControls() {}
};
