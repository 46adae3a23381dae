#include "hot_key_plugin.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include "hot_key_service.h"
#include "plugin_registry.h"

namespace {

// In-app hot keys: watches the key presses that reach the host window (so
// they act only while the app's window has the keyboard) and reports the
// registered combinations before the focused item sees them.
class HotKeyPluginService : public HotKeyService {
public:
    explicit HotKeyPluginService(QWindow *window) : _window(window) {
        if (_window)
            _window->installEventFilter(this);
        setAvailable(_window != nullptr);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != _window || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat())
            return false;
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier);
        const QStringList ids = identifiersFor(QKeyCombination(modifiers, Qt::Key(key->key())));
        if (ids.isEmpty())
            return false;
        for (const QString &id : ids)
            Q_EMIT pressed(id);
        return true;
    }

private:
    QPointer<QWindow> _window;
};

} // namespace

void RegisterHotKeyPlugin(PluginRegistrar *registrar) {
    registrar->addService(new HotKeyPluginService(registrar->window()));
}
