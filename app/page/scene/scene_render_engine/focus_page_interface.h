#pragma once

#include <QColor>
#include <functional>
#include <optional>

class QQuickItem;
class SceneActions;
class SceneRenderEngine;

// The five controls of the floating focus window, in the order the floating
// widget takes them.
struct FloatingFocusCallbacks {
    std::function<void()> record;
    std::function<void()> togglePause;
    std::function<void()> exit;
    std::function<void()> toggleFloating;
    std::function<void()> applyWindowConfig;
};

// What an engine needs of the focus page that owns it (`FocusPageState`).
// The page creates exactly one engine, keeps it for its whole life and shows
// whatever the engine hands it.
class FocusPageInterface {
public:
    virtual ~FocusPageInterface() = default;

    // The page's root item: its QML engine builds the engine's views, its
    // width is the page width.
    virtual QQuickItem *pageItem() const = 0;
    // Shows `item` as the engine's screen (`sceneWidget`). The engine keeps
    // ownership and may replace the item later; the page only parents it.
    virtual void setSceneWidget(QQuickItem *item) = 0;
    // Until true the page shows its loading text (`isSceneReady`).
    virtual void setIsSceneReady(bool ready) = 0;
    // The content's opacity; the page animates changes over 300 ms.
    virtual void setContentOpacity(double opacity) = 0;
    // The optional top inset given to the page by its route.
    virtual std::optional<double> top() const = 0;
    // Moves the overlay panels' offset (minus the page width, 0, the width).
    virtual void overlayScreenScrollTo(double x, bool animated) = 0;
    // The shared focus-screen actions bound to `engine` (owned by the engine).
    virtual SceneActions *createSceneUniversalTools(SceneRenderEngine *engine) = 0;
    // The floating focus window's content (`FloatingFocusWidget`) in the
    // focus colour; the engine owns the returned item.
    virtual QQuickItem *createFloatingFocusWidget(const QColor &color, const FloatingFocusCallbacks &callbacks) = 0;
};
