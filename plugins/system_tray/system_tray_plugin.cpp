#include "system_tray_plugin.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include "plugin_registry.h"
#include "system_tray_service.h"

namespace {

// The context menu is a widget: making the first one sets up the widgets'
// style and loads much of their library (some 0.6 MiB resident). It is made
// when the icon shows, or when it is asked to open, so a desktop without a
// tray host (or a start that never shows the icon) never makes it.
class SystemTrayPluginService : public SystemTrayService {
public:
    SystemTrayPluginService() {
        _icon = new QSystemTrayIcon(this);
        QObject::connect(_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            switch (reason) {
            case QSystemTrayIcon::Trigger: Q_EMIT trayEvent(QStringLiteral("click")); break;
            case QSystemTrayIcon::Context: Q_EMIT trayEvent(QStringLiteral("right-click")); break;
            case QSystemTrayIcon::DoubleClick: Q_EMIT trayEvent(QStringLiteral("double-click")); break;
            case QSystemTrayIcon::MiddleClick: Q_EMIT trayEvent(QStringLiteral("middle-click")); break;
            default: break;
            }
        });
        setAvailable(QSystemTrayIcon::isSystemTrayAvailable());
    }

    ~SystemTrayPluginService() override {
        _icon->setContextMenu(nullptr);
        _icon->hide();
    }

    void setIcon(const QString &assetPath) override {
        SystemTrayService::setIcon(assetPath);
        const QString file = SystemTray::resolveAsset(assetPath);
        QIcon icon(file);
        if (icon.isNull() || !QFileInfo::exists(file)) {
            qWarning("system tray: no icon at %s", qPrintable(file));
            icon = QApplication::windowIcon();
        }
        _icon->setIcon(icon);
        // An icon only shows once it has a picture.
        if (!icon.isNull() && QSystemTrayIcon::isSystemTrayAvailable()) {
            // The tray host opens the menu by itself on a right click.
            ensureMenu();
            _icon->show();
        }
    }

    void setTitle(const QString &title) override {
        // Linux tray hosts have no title beside the icon; it goes in front of
        // the tooltip, where the running focus stays visible.
        SystemTrayService::setTitle(title);
        updateToolTip();
    }

    void setToolTip(const QString &toolTip) override {
        SystemTrayService::setToolTip(toolTip);
        updateToolTip();
    }

    void setContextMenu(const QList<MenuEntry> &entries) override {
        SystemTrayService::setContextMenu(entries);
        if (_menu)
            fillMenu();
    }

    void popUpContextMenu() override {
        if (contextMenu().isEmpty())
            return;
        ensureMenu();
        // Tray hosts open the installed menu on a right click themselves;
        // open it only when that did not happen.
        if (!_menu->isVisible() && !_menu->isEmpty())
            _menu->popup(QCursor::pos());
    }

private:
    void ensureMenu() {
        if (_menu)
            return;
        _menu = std::make_unique<QMenu>();
        fillMenu();
        _icon->setContextMenu(_menu.get());
    }

    void fillMenu() {
        _menu->clear();
        for (const MenuEntry &entry : contextMenu()) {
            if (entry.separator) {
                _menu->addSeparator();
                continue;
            }
            QAction *action = _menu->addAction(entry.label);
            const QString key = entry.key;
            QObject::connect(action, &QAction::triggered, this, [this, key] { Q_EMIT menuItemClicked(key); });
        }
    }

    void updateToolTip() {
        const QString t = title();
        const QString tip = toolTip();
        _icon->setToolTip(t.isEmpty() ? tip : tip.isEmpty() ? t : t + QLatin1Char('\n') + tip);
    }

    QSystemTrayIcon *_icon = nullptr;
    std::unique_ptr<QMenu> _menu;
};

} // namespace

namespace SystemTray {

QString resolveAsset(const QString &assetPath) {
    if (assetPath.isEmpty() || QDir::isAbsolutePath(assetPath))
        return assetPath;
    QString dataDir = qEnvironmentVariable("TARVO_DATA_DIR");
    if (dataDir.isEmpty())
        dataDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    return QDir(dataDir).filePath(assetPath);
}

} // namespace SystemTray

void RegisterSystemTrayPlugin(PluginRegistrar *registrar) {
    // QSystemTrayIcon and its menu are widgets: they need a QApplication.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        registrar->addService(new SystemTrayPluginService());
    else
        registrar->addService(new SystemTrayService());
}
