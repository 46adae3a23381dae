/*
 * Decides how much margin a window gets for its shadow and publishes that margin on X11. margins()
 * joins the window's own traits with isDrawable(), which takes the override first, then a
 * remembered answer, and asks the X server only when it has neither. That state is shared by the
 * whole process and does not follow the desktop by itself: refresh() has to be called before a
 * compositor's start or stop is noticed.
 */
#include "window_shadow.h"

#include <QGuiApplication>
#include <QWindow>
#include <cmath>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {
// The override wins over the known answer; refresh() clears only the latter, so an override
// outlives it.
struct DrawableState {
    std::optional<bool> override;
    std::optional<bool> known;
};
DrawableState &drawableState() {
    static DrawableState state;
    return state;
}

// Null off X11, which callers treat as "nothing to do". The connection belongs to Qt and must not
// be closed here.
xcb_connection_t *x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Waits for the server's answer. The 0 asks for the atom to be created if it does not exist, so
// XCB_ATOM_NONE means the request failed. The caller owns xcb replies, hence the free().
xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name) {
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

// The screen number of the display name (":0.1" is screen 1).
int screenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.lastIndexOf(':');
    // Searches from the colon on, so dots in a host name do not count: "a.b:0.1" gives 1 and
    // "a.b:0" gives 0.
    const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

bool compositorRunning() {
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    const xcb_atom_t selection = internAtom(connection, "_NET_WM_CM_S" + QByteArray::number(screenNumber()));
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}
} // namespace

QMargins WindowShadow::shadowMargins() {
    // With a sigma of 5 the reach is 15, and the offset of 3 makes the margins 15 left, 12 above,
    // 15 right and 18 below.
    const int reach = int(std::ceil(3 * kSigma));
    return QMargins(reach, reach - kOffsetY, reach, reach + kOffsetY);
}

QMargins WindowShadow::marginsFor(bool frameless, Qt::WindowStates states, bool drawable) {
    if (!frameless || !drawable || (states & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return {};
    return shadowMargins();
}

QMargins WindowShadow::margins(const QWindow *window) {
    // A window without an alpha channel cannot show a margin through.
    if (!window || window->requestedFormat().alphaBufferSize() <= 0 || !isWanted(window))
        return {};
    return marginsFor(window->flags().testFlag(Qt::FramelessWindowHint), window->windowStates(), isDrawable());
}

namespace {
constexpr char kWantedProperty[] = "tarvoShadowWanted";
}

void WindowShadow::setWanted(QWindow *window, bool wanted) {
    if (window)
        window->setProperty(kWantedProperty, wanted);
}

bool WindowShadow::isWanted(const QWindow *window) {
    const QVariant wanted = window ? window->property(kWantedProperty) : QVariant();
    // A window that was never told has no such property, and the invalid variant reads as wanted.
    return !wanted.isValid() || wanted.toBool();
}

bool WindowShadow::isDrawable() {
    DrawableState &state = drawableState();
    if (state.override)
        return *state.override;
    // A "no" is remembered as well as a "yes", so the server is asked once per refresh().
    if (!state.known)
        state.known = compositorRunning();
    return *state.known;
}

void WindowShadow::refresh() { drawableState().known.reset(); }

void WindowShadow::setDrawableOverride(std::optional<bool> drawable) { drawableState().override = drawable; }

void WindowShadow::publishFrameExtents(QWindow *window, const QMargins &margins) {
    xcb_connection_t *connection = x11Connection();
    // winId() would create the native window if there were none yet, so the handle is checked
    // first.
    if (!connection || !window || !window->handle())
        return;
    const xcb_atom_t atom = internAtom(connection, "_GTK_FRAME_EXTENTS");
    if (atom == XCB_ATOM_NONE)
        return;
    const auto id = xcb_window_t(window->winId());
    if (margins.isNull()) {
        xcb_delete_property(connection, id, atom);
    } else {
        // In device pixels, as the window manager measures the window.
        const qreal ratio = window->devicePixelRatio();
        // The hint's order is left, right, top, bottom, unlike QMargins' constructor. At a ratio
        // of 1.5, margins of 15, 12, 15 and 18 become 23, 23, 18 and 27.
        const uint32_t extents[4] = {uint32_t(std::lround(margins.left() * ratio)),
                                     uint32_t(std::lround(margins.right() * ratio)),
                                     uint32_t(std::lround(margins.top() * ratio)),
                                     uint32_t(std::lround(margins.bottom() * ratio))};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom, XCB_ATOM_CARDINAL, 32, 4, extents);
    }
    // xcb only queues requests; without the flush the change could sit in the buffer.
    xcb_flush(connection);
}
