#pragma once

#include "platform_service.h"

// The embedded web engine: whether web views can run in this process (its
// helper program is installed and the app runs with a GUI). The base class
// is the null form: no web engine.
class TARVO_PLUGINS_EXPORT WebViewService : public PlatformService {
    Q_OBJECT
public:
    explicit WebViewService(QString name = QStringLiteral("web_view"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    // True when a web view can start here; available() says the same.
    virtual bool canStart() const { return false; }
};
