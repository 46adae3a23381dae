#pragma once

#include <QString>

#include "platform_service.h"

// The app-link stream: the link this process was started with, and every link
// that a later start of the program hands over to this running instance.
// Also registers the program as the current user's handler of its URL
// scheme. The base class is the null form: no initial link, no hand-over, no
// registration.
class TARVO_PLUGINS_EXPORT AppLinksService : public PlatformService {
    Q_OBJECT
public:
    explicit AppLinksService(QString name = QStringLiteral("app_links"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    // The program's own arguments joined by blanks ("" when it had none).
    QString initialLink() const { return _initialLink; }

    // Makes `executablePath` the current user's handler of `scheme` links
    // (written at every start, so a moved program is found again). False
    // when nothing could be written.
    virtual bool registerScheme(const QString &scheme, const QString &executablePath) {
        Q_UNUSED(scheme) Q_UNUSED(executablePath)
        return false;
    }

    // Installs the program's launcher entry and icon for the current user
    // (written at every start). False when nothing could be written.
    virtual bool registerLauncher(const QString &executablePath, const QString &iconFile) {
        Q_UNUSED(executablePath) Q_UNUSED(iconFile)
        return false;
    }

Q_SIGNALS:
    void linkReceived(const QString &link);

protected:
    void setInitialLink(const QString &link) { _initialLink = link; }

private:
    QString _initialLink;
};
