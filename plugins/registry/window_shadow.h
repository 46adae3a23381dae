#pragma once

#include <QMargins>
#include <QRect>
#include <Qt>
#include <optional>

#include "tarvo_plugins_export.h"

class QWindow;

// The soft shadow of the frameless main window. The desktop draws no shadow
// for a window without its frame, so the window draws its own: the window is
// larger than what the user sees by a margin on each side, translucent in
// that margin, and paints the shadow there. Everything the app calls the
// window's size and position is of the visible rectangle; only the host and
// the window manager plug-in deal with the margin.
//
// There is a margin only where it can be seen through: on X11 with a
// compositing manager running. Elsewhere (no compositor, Wayland, offscreen)
// the window keeps no margin and draws no shadow. Maximised or full screen
// there is none either.
class TARVO_PLUGINS_EXPORT WindowShadow {
public:
    // The shadow's blur (Gaussian standard deviation), its downward offset
    // and its strongest opacity.
    static constexpr double kSigma = 5.0;
    static constexpr int kOffsetY = 3;
    static constexpr double kOpacity = 0.3;

    // The room the shadow takes on each side, in logical pixels: three
    // standard deviations, more below than above for the offset.
    static QMargins shadowMargins();
    // The margins of a window with these traits.
    static QMargins marginsFor(bool frameless, Qt::WindowStates states, bool drawable);
    // The margins the window has now (none without an alpha channel, or
    // when the app asked for no shadow).
    static QMargins margins(const QWindow *window);
    // Whether the app wants the window's shadow (it does unless it says
    // otherwise, as for the smallest floating window); kept on the window.
    static void setWanted(QWindow *window, bool wanted);
    static bool isWanted(const QWindow *window);

    static QRect windowRect(const QRect &visible, const QMargins &margins) { return visible.marginsAdded(margins); }
    static QRect visibleRect(const QRect &window, const QMargins &margins) { return window.marginsRemoved(margins); }

    // Whether a translucent window is shown as such here: X11 with a
    // compositing manager that owns the screen's _NET_WM_CM_S selection.
    // Asked once and kept; refresh() asks again.
    static bool isDrawable();
    static void refresh();
    // Tests decide it instead of the desktop (std::nullopt: ask the desktop).
    static void setDrawableOverride(std::optional<bool> drawable);

    // Tells compositors and tiling window managers which part of the window
    // is the visible window (_GTK_FRAME_EXTENTS on X11: left, right, top,
    // bottom); margins of zero remove the hint. Does nothing off X11.
    static void publishFrameExtents(QWindow *window, const QMargins &margins);
};
