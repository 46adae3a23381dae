/*
 * Wraps a QQuickWindow together with its shadow and one content item. Create builds the window,
 * installs an event filter and calls OnCreate; from then on window events reach the virtual
 * MessageHandler through that filter. Changes of size, state or visibility lead to UpdateFrame,
 * which lays out shadow and content from the current margins. Destroy undoes this in reverse,
 * telling the subclass first.
 */
#include "win32_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include "system_appearance.h"
#include "window_shadow.h"
#include "window_shadow_item.h"

namespace {
// Counts Win32Window objects from constructor to destructor, whether or not they hold a window.
int g_liveWindows = 0;

void setX11ThemeVariant(QWindow *window, bool dark) {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without a platform window there is nothing to mark, and winId() below would create one; the
    // PlatformSurface event brings a later attempt.
    if (!x11 || !x11->connection() || !window->handle())
        return;
    xcb_connection_t *connection = x11->connection();
    static const char kAtom[] = "_GTK_THEME_VARIANT";
    // Both lookups wait for the server's reply and create the atom if it does not exist yet. The
    // name length excludes the terminating zero.
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof(kAtom) - 1, kAtom), nullptr);
    xcb_intern_atom_reply_t *utf8 =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 11, "UTF8_STRING"), nullptr);
    if (atom && utf8) {
        const char *value = dark ? "dark" : "light";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom->atom,
                            utf8->atom, 8, uint32_t(strlen(value)), value);
        // xcb buffers requests, so the change could otherwise sit unsent.
        xcb_flush(connection);
    }
    // The replies belong to the caller; free() accepts the null of a failed lookup.
    free(atom);
    free(utf8);
}
} // namespace

// Routes the window's events to its owner, as the window procedure does.
class Win32Window::WndProc : public QObject {
public:
    explicit WndProc(Win32Window *owner) : _owner(owner) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Returning true here keeps the event from the window itself.
        if (watched == _owner->_window)
            return _owner->MessageHandler(event);
        return false;
    }

private:
    Win32Window *_owner;
};

Win32Window::Win32Window() { ++g_liveWindows; }

Win32Window::~Win32Window() {
    --g_liveWindows;
    Destroy();
}

int Win32Window::LiveWindowCount() { return g_liveWindows; }

bool Win32Window::Create(const QString &title, const Point &origin, const Size &size) {
    // Makes a repeated Create replace the earlier window; on a first call it still runs OnDestroy.
    Destroy();
    auto *window = new QQuickWindow();
    window->setTitle(title);
    window->setFlag(Qt::Window);
    window->setGeometry(origin.x, origin.y, size.width, size.height);
    window->setColor(Qt::transparent);
    // The shadow margin needs a window that can be seen through.
    if (WindowShadow::isDrawable()) {
        // The format counts only when the native window is created, so alpha has to be requested
        // before that.
        QSurfaceFormat format = window->requestedFormat();
        format.setAlphaBufferSize(8);
        window->setFormat(format);
    }
    _window = window;
    _shadow = new WindowShadowItem(window->contentItem());
    // Behind the content, which is a sibling at the default height of 0.
    _shadow->setZ(-1);
    _wndProc = std::make_unique<WndProc>(this);
    window->installEventFilter(_wndProc.get());
    // With the window as context, the connection ends when the window is deleted.
    QObject::connect(SystemAppearance::instance(), &SystemAppearance::changed, window,
                     [window] { UpdateTheme(window); });
    UpdateTheme(window);
    return OnCreate();
}

void Win32Window::Destroy() {
    // Runs while the window is still alive, so a subclass can release what depends on it. It also
    // runs when there is no window, so an override must tolerate repeated calls.
    OnDestroy();
    if (_window) {
        QQuickWindow *window = _window;
        // Cleared, and the filter removed, before the delete, so that events sent during
        // destruction do not reach a handler that would use a dying window.
        _window = nullptr;
        window->removeEventFilter(_wndProc.get());
        delete window;
    }
    _wndProc.reset();
}

QRect Win32Window::GetClientArea() const {
    if (!_window)
        return {};
    return WindowShadow::visibleRect(QRect(QPoint(0, 0), _window->size()), _shadowMargins);
}

void Win32Window::SetChildContent(QQuickItem *content) {
    // Remembered even without a window, but only an existing window gets it as a child. Setting
    // the parent item gives no ownership, so the content's creator still deletes it.
    _childContent = content;
    if (!_window || !content)
        return;
    content->setParentItem(_window->contentItem());
    UpdateFrame();
    content->forceActiveFocus();
}

void Win32Window::UpdateFrame() {
    if (!_window)
        return;
    const QMargins margins = WindowShadow::margins(_window);
    if (margins != _shadowMargins) {
        // The window manager plug-in sizes the window for the margin when
        // it makes the window frameless; here the content moves inside it.
        _shadowMargins = margins;
        WindowShadow::publishFrameExtents(_window, margins);
    }
    const QRect client = GetClientArea();
    if (_shadow) {
        _shadow->setSize(_window->size());
        _shadow->setMargins(margins);
    }
    if (_childContent) {
        _childContent->setPosition(client.topLeft());
        _childContent->setSize(client.size());
    }
}

bool Win32Window::Show() {
    if (!_window)
        return false;
    const bool wasVisible = _window->isVisible();
    _window->showNormal();
    return wasVisible;
}

// Each case returns false, so the window still handles the event after this class has reacted to
// it.
bool Win32Window::MessageHandler(QEvent *event) {
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        UpdateFrame();
        return false;
    case QEvent::Show:
        // A compositor may have come or gone while the window was hidden.
        WindowShadow::refresh();
        UpdateFrame();
        return false;
    case QEvent::WindowActivate:
        if (_childContent)
            _childContent->forceActiveFocus();
        return false;
    case QEvent::PlatformSurface:
        // The native window now exists: the title-bar hint needs it.
        if (_window && _window->handle()) {
            UpdateTheme(_window);
            // Published again even if the margins are unchanged, as UpdateFrame may have done so
            // before there was a native window.
            WindowShadow::publishFrameExtents(_window, _shadowMargins);
        }
        return false;
    case QEvent::Close:
        if (_quitOnClose)
            QCoreApplication::quit();
        return false;
    default:
        return false;
    }
}

void UpdateTheme(QQuickWindow *window) {
    if (!window)
        return;
    const std::optional<bool> dark = SystemAppearance::instance()->prefersDark();
    // No known preference: the window keeps the theme it was last given.
    if (!dark)
        return;
    window->setProperty("darkTitleBar", *dark);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        setX11ThemeVariant(window, *dark);
}
