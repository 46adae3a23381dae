#pragma once

#include <QMargins>
#include <QPointF>
#include <QSize>
#include <Qt>

class PluginRegistrar;

// The edges a press at `position` (relative to the visible window's top-left
// corner) on a visible window of `size` resizes: within `border` pixels of an
// edge, or in the shadow margin `outside` beyond it, that edge (two at a
// corner, where the corner zone is twice as long so it is easy to hit); none
// elsewhere.
Qt::Edges resizeEdgesAt(const QSize &size, const QPointF &position, int border, const QMargins &outside = {});

// Registers window management for the host window: size, position, centring,
// always-on-top, full screen, the frameless window the app draws its own
// caption into (resized from its edges and corners), the close guard, dragging, and launcher progress through the
// com.canonical.Unity.LauncherEntry signal on the session bus.
void RegisterWindowManagerPlugin(PluginRegistrar *registrar);
