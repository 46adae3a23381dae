/*
 * Keeps the process's services in one list, in the order they were added, and finds them by a
 * linear search on the name. Plug-ins reach it through a PluginRegistrar, which forwards to the
 * registry. addService() takes ownership, drops a second service of the same name and announces
 * the one it keeps. There is no locking, so calls belong on one thread.
 */
#include "plugin_registry.h"

#include <QCoreApplication>
#include <QWindow>

#include "window_manager_service.h"

PlatformService::PlatformService(QString name, QObject *parent)
    : QObject(parent), _name(std::move(name)) {}

PlatformService::~PlatformService() = default;

// Services start out unavailable, so passing false from a constructor emits nothing.
void PlatformService::setAvailable(bool available) {
    if (_available == available)
        return;
    _available = available;
    Q_EMIT availableChanged();
}

void WindowManagerService::destroy() {
    // Without a window there is nothing to take down; ending the event loop
    // is what quitting means either way.
    QCoreApplication::quit();
}

PluginRegistrar::PluginRegistrar(PluginRegistry *registry, QString pluginName)
    : _registry(registry), _pluginName(std::move(pluginName)) {}

QWindow *PluginRegistrar::window() const { return _registry->window(); }

void PluginRegistrar::addService(PlatformService *service) { _registry->addService(service); }

PluginRegistry::PluginRegistry(QObject *parent) : QObject(parent) {}

// Registrars have no QObject parent and must be deleted by hand; the services go as children of
// the registry.
PluginRegistry::~PluginRegistry() { qDeleteAll(_registrars); }

PluginRegistry *PluginRegistry::instance() {
    // Lives as long as the process; services are parented to it.
    static PluginRegistry *registry = new PluginRegistry();
    return registry;
}

void PluginRegistry::setWindow(QWindow *window) { _window = window; }

// Asking again under the same name gives the same registrar, and _order gains the name only the
// first time.
PluginRegistrar *PluginRegistry::registrarForPlugin(const QString &pluginName) {
    auto it = _registrars.find(pluginName);
    if (it != _registrars.end())
        return it.value();
    auto *registrar = new PluginRegistrar(this, pluginName);
    _registrars.insert(pluginName, registrar);
    _order.append(pluginName);
    return registrar;
}

void PluginRegistry::addService(PlatformService *service) {
    if (!service)
        return;
    if (PlatformService *old = this->service(service->name())) {
        if (old == service)
            return;
        qWarning("platform service %s registered twice; keeping the first", qPrintable(service->name()));
        // Deletion waits for the event loop, so the caller's pointer does not dangle at once.
        service->deleteLater();
        return;
    }
    service->setParent(this);
    _services.append(service);
    Q_EMIT serviceAdded(service->name());
}

void PluginRegistry::replaceService(PlatformService *service) {
    if (PlatformService *old = this->service(service->name())) {
        // The old service has to leave the list first, or addService() would find its name and
        // drop the new one.
        _services.removeOne(old);
        delete old;
    }
    addService(service);
}

PlatformService *PluginRegistry::service(const QString &name) const {
    for (PlatformService *s : _services)
        if (s->name() == name)
            return s;
    return nullptr;
}

QList<PlatformService *> PluginRegistry::services() const { return _services; }

// Registrar and service pointers handed out earlier dangle after this; the window is kept.
void PluginRegistry::clear() {
    qDeleteAll(_services);
    _services.clear();
    qDeleteAll(_registrars);
    _registrars.clear();
    _order.clear();
}
