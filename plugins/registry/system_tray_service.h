#pragma once

#include <QList>
#include <QString>

#include "platform_service.h"

// The notification-area icon: its image (an asset path relative to the app's
// data folder, such as "assets/image/tray_icon/logo.ico", or an absolute
// path), its title, its tooltip and its context menu. Clicks on the icon
// arrive as trayEvent() ("click" for the primary button, "right-click",
// "double-click", "middle-click"); a chosen menu entry as menuItemClicked()
// with the entry's key.
//
// The base class is the null form for desktops without a tray host: it keeps
// the last values so that callers can read them back, shows nothing, emits
// nothing and reports itself unavailable.
class TARVO_PLUGINS_EXPORT SystemTrayService : public PlatformService {
    Q_OBJECT
public:
    struct MenuEntry {
        QString key;   // what menuItemClicked() reports; "" for a separator
        QString label; // the text shown
        bool separator = false;

        static MenuEntry item(QString key, QString label) { return {std::move(key), std::move(label), false}; }
        static MenuEntry separatorLine() { return {QString(), QString(), true}; }
        bool operator==(const MenuEntry &other) const = default;
    };

    explicit SystemTrayService(QString name = QStringLiteral("system_tray"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    virtual void setIcon(const QString &assetPath) { _icon = assetPath; }
    virtual void setTitle(const QString &title) { _title = title; }
    virtual void setToolTip(const QString &toolTip) { _toolTip = toolTip; }
    // Replaces the icon's context menu.
    virtual void setContextMenu(const QList<MenuEntry> &entries) { _menu = entries; }
    // Opens the context menu at the pointer (the answer to "right-click" on
    // desktops that do not open it themselves).
    virtual void popUpContextMenu() {}

    QString icon() const { return _icon; }
    QString title() const { return _title; }
    QString toolTip() const { return _toolTip; }
    QList<MenuEntry> contextMenu() const { return _menu; }

Q_SIGNALS:
    void trayEvent(const QString &event);
    void menuItemClicked(const QString &key);

private:
    QString _icon;
    QString _title;
    QString _toolTip;
    QList<MenuEntry> _menu;
};
