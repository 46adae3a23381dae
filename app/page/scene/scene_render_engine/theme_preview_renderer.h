#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

#include "focus_page_interface.h"

class FocusAccess;
class QQuickItem;
class QQuickView;
class SceneRenderEngine;

// Renders a theme folder off-screen, for its preview pictures: a window of
// its own (kept out of sight, never taking input or focus) plays the focus
// page for a fresh engine made through SceneRenderEngine::create, in the
// engine's screenshot mode (the sample state in the given language, no
// developer chrome). The window the user sees is left as it is.
class ThemePreviewRenderer : public QObject, public FocusPageInterface {
    Q_OBJECT
public:
    // `folder`: the theme or project folder (ending with "/"), drawn in
    // developer mode; `focus`: the running focus the engine reads.
    ThemePreviewRenderer(QString folder, FocusAccess *focus, QObject *parent = nullptr);
    ~ThemePreviewRenderer() override;

    static constexpr int kSettleMs = 500;
    static constexpr int kLoadTimeoutMs = 30000;

    // One picture of `size` in `locale`: the engine is made, its screen
    // loaded, the state pushed after 500 ms, and the window grabbed 500 ms
    // later. A null image when no engine could draw the folder or its
    // screen did not load.
    QCoro::Task<QImage> render(QString locale, QSize size = QSize(520, 960));

    // FocusPageInterface
    QQuickItem *pageItem() const override { return _root; }
    void setSceneWidget(QQuickItem *item) override;
    void setIsSceneReady(bool) override {}
    void setContentOpacity(double) override {}
    std::optional<double> top() const override { return std::nullopt; }
    void overlayScreenScrollTo(double, bool) override {}
    SceneActions *createSceneUniversalTools(SceneRenderEngine *engine) override;
    QQuickItem *createFloatingFocusWidget(const QColor &, const FloatingFocusCallbacks &) override { return nullptr; }

private:
    QString _folder;
    FocusAccess *_focus;
    std::unique_ptr<QQuickView> _window;
    QQuickItem *_root = nullptr;
    QPointer<QQuickItem> _scene;
};
