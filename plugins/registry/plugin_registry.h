#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QString>
#include <QStringList>

#include "platform_service.h"
#include "tarvo_plugins_export.h"

class QWindow;
class PluginRegistry;

// What one plug-in gets at registration: the host window and a place to put
// its services. Handed out once per plug-in name by the registry.
class TARVO_PLUGINS_EXPORT PluginRegistrar {
public:
    PluginRegistrar(PluginRegistry *registry, QString pluginName);

    const QString &pluginName() const { return _pluginName; }
    QWindow *window() const;
    // Takes ownership of the service (parented to the registry).
    void addService(PlatformService *service);

private:
    PluginRegistry *_registry;
    QString _pluginName;
};

// Process-wide table of platform services. The host fills it through one
// registrar per plug-in; the app (and tests, with fakes) look services up by
// name or by type.
class TARVO_PLUGINS_EXPORT PluginRegistry : public QObject {
    Q_OBJECT
public:
    static PluginRegistry *instance();

    void setWindow(QWindow *window);
    QWindow *window() const { return _window; }

    PluginRegistrar *registrarForPlugin(const QString &pluginName);
    // Plug-in names in the order they asked for a registrar.
    QStringList registrationOrder() const { return _order; }

    void addService(PlatformService *service);
    // Replaces (and deletes) a service of the same name; used by tests to
    // put fakes in place.
    void replaceService(PlatformService *service);
    PlatformService *service(const QString &name) const;
    QList<PlatformService *> services() const;

    template <typename T> T *find() const {
        for (PlatformService *s : _services)
            if (auto *typed = qobject_cast<T *>(s))
                return typed;
        return nullptr;
    }

    // Drops every service and registrar (tests).
    void clear();

Q_SIGNALS:
    void serviceAdded(const QString &name);

private:
    explicit PluginRegistry(QObject *parent = nullptr);
    ~PluginRegistry() override;

    QPointer<QWindow> _window;
    QStringList _order;
    QHash<QString, PluginRegistrar *> _registrars;
    QList<PlatformService *> _services;
};
