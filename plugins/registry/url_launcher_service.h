#pragma once

#include <QUrl>

#include "platform_service.h"

// Opens a URL in the desktop's handler for it (a web address in the browser,
// a folder in the file manager). The base class is the null form: it opens
// nothing and answers false.
class TARVO_PLUGINS_EXPORT UrlLauncherService : public PlatformService {
    Q_OBJECT
public:
    explicit UrlLauncherService(QString name = QStringLiteral("url_launcher"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    // True when the desktop took the URL.
    virtual bool openUrl(const QUrl &url) {
        Q_UNUSED(url)
        return false;
    }
};
