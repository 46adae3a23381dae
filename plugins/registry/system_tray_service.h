#pragma once

#include <QString>

#include "platform_service.h"

// The notification-area icon: its image (an asset path relative to the app's
// data folder, such as "assets/image/tray_icon/logo.ico"), its title and its
// tooltip. The base class is the null form: it keeps the last values so that
// callers can read them back, shows nothing and reports itself unavailable.
class TARVO_PLUGINS_EXPORT SystemTrayService : public PlatformService {
    Q_OBJECT
public:
    explicit SystemTrayService(QString name = QStringLiteral("system_tray"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    virtual void setIcon(const QString &assetPath) { _icon = assetPath; }
    virtual void setTitle(const QString &title) { _title = title; }
    virtual void setToolTip(const QString &toolTip) { _toolTip = toolTip; }

    QString icon() const { return _icon; }
    QString title() const { return _title; }
    QString toolTip() const { return _toolTip; }

private:
    QString _icon;
    QString _title;
    QString _toolTip;
};
