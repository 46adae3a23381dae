#pragma once

#include <QString>

#include "platform_service.h"

// The app-link stream: the link this process was started with, and every link
// that a later start of the program hands over to this running instance.
class TARVO_PLUGINS_EXPORT AppLinksService : public PlatformService {
    Q_OBJECT
public:
    using PlatformService::PlatformService;

    QString initialLink() const { return _initialLink; }

Q_SIGNALS:
    void linkReceived(const QString &link);

protected:
    void setInitialLink(const QString &link) { _initialLink = link; }

private:
    QString _initialLink;
};
