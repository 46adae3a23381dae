#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "page/scene/scene_render_engine/focus_controller_access.h"
#include "floating_focus_widget_state.h"
#include "focus_overlay_scroll.h"
#include "object/d_action.h"
#include "page/scene/focus/focus_controller.h"
#include "page/scene/focus/focus_json.h"
#include "page/scene/scene_render_engine/focus_page_interface.h"
#include "page/scene/scene_render_engine/scene_render_engine.h"
#include "page/schedule/store/box_data.h"

class SceneUniversalTools;

// The state of the focus page (route "/scene/focus"), on which a focus is
// watched. On its first build (setUp) it decides where the focus comes
// from — a focus mode that starts now, a focus saved before a restart, the
// focus already running, a theme project of the creators' workshop, or a
// render-only preview — creates or reuses the one running FocusController,
// and creates the engine of the focus mode's theme, which draws into
// `layoutContent`. The page does not own the running focus: closing the page
// by minimising leaves the controller and its timer running, and the next
// opening of the route reopens them.
//
// When no engine can be made for a theme whose folder is there (no readable
// info.json, a sceneRenderVersion other than 1 or 2, or no engine of that
// version in this build), the page says so (`failureText`) and can still be
// left.
class FocusPageState : public QObject, public FocusPageInterface {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *pageItem READ pageItem WRITE setPageItem NOTIFY pageItemChanged)
    Q_PROPERTY(FocusController *focusController READ focusController NOTIFY setUpChanged)
    Q_PROPERTY(bool isOnlyRender READ isOnlyRender NOTIFY setUpChanged)
    Q_PROPERTY(bool isDevelop READ isDevelop NOTIFY setUpChanged)
    Q_PROPERTY(QString themeId READ themeIdText NOTIFY setUpChanged)
    Q_PROPERTY(QColor color READ color NOTIFY setUpChanged)
    // The shared-element tag: the focus mode item's uuid, or "focus".
    Q_PROPERTY(QString heroTag READ heroTag NOTIFY setUpChanged)
    Q_PROPERTY(QVariantMap themeInfo READ themeInfo NOTIFY themeInfoChanged)
    Q_PROPERTY(bool isLayoutReady READ isLayoutReady NOTIFY isLayoutReadyChanged)
    Q_PROPERTY(QQuickItem *layoutContent READ layoutContent NOTIFY layoutContentChanged)
    Q_PROPERTY(double contentOpacity READ contentOpacity NOTIFY contentOpacityChanged)
    Q_PROPERTY(FocusOverlayScroll *overlay READ overlay CONSTANT)
    // 1 or 2 once an engine draws the page, else 0.
    Q_PROPERTY(int engineVersion READ engineVersion NOTIFY engineChanged)
    // False while a web theme's page has not drawn its first picture: the
    // page then shows the focus itself (`timerState`), never an empty window.
    Q_PROPERTY(bool isScenePictured READ isScenePictured NOTIFY isScenePicturedChanged)
    // The running focus as the page's own timer layer shows it.
    Q_PROPERTY(FloatingFocusWidgetState *timerState READ timerState CONSTANT)
    // Why the page cannot show the focus ("" while it can).
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureTextChanged)
    Q_PROPERTY(bool showStartNextButton READ showStartNextButton NOTIFY periodButtonsChanged)
    // The start button starts work (during a rest) rather than a rest.
    Q_PROPERTY(bool startNextIsWork READ startNextIsWork NOTIFY periodButtonsChanged)
    Q_PROPERTY(bool showSkipRestButton READ showSkipRestButton NOTIFY periodButtonsChanged)
    // The caption buttons hide while the floating window is on.
    Q_PROPERTY(bool floatingWindow READ floatingWindow NOTIFY floatingWindowChanged)
public:
    using Json = FocusJson::Json;

    explicit FocusPageState(QObject *parent = nullptr);
    ~FocusPageState() override;

    // The controller of the focus that runs, shared by every page; set
    // whenever a page creates a controller (not for a render-only preview)
    // and never cleared.
    static FocusController *runningController();
    // Tests start from a clean process.
    static void setRunningController(FocusController *controller);

    // The first build: reads the route arguments and sets everything up.
    // Runs once; later calls do nothing.
    Q_INVOKABLE void setUp(const QVariantMap &arguments);

    // A request to go back: the engine's (or the page's own) exit action; the
    // page itself never pops.
    Q_INVOKABLE void requestBack();
    // The period buttons.
    Q_INVOKABLE void startNextPeriod();
    Q_INVOKABLE void skipRest();
    // The note on the current period (the instant-state card's record button).
    Q_INVOKABLE void showInstantRecordDialog();

    // The page's keys, whichever item inside the page has the keyboard (the
    // theme's web view included): Escape leaves full screen, or asks to go
    // back when the window is not full screen; F11 toggles full screen;
    // Space pauses or resumes a running focus (not while a text field has
    // the keyboard). Returns whether the key was used.
    Q_INVOKABLE bool handleKey(int key);

    // Window and app events.
    Q_INVOKABLE void onFullScreen();
    Q_INVOKABLE void onResized();
    Q_INVOKABLE void onBrightnessChanged();
    Q_INVOKABLE void appLifecycleChanged(int state);
    // Re-renders a version-1 engine (failures ignored); other engines are
    // left as they are.
    Q_INVOKABLE void renderLayoutTree();
    // The page is going away: stops what the page started (the controller of
    // a running focus goes on).
    Q_INVOKABLE void dispose();

    // Sees the window's key presses before the item with the keyboard does.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // FocusPageInterface
    QQuickItem *pageItem() const override { return _pageItem; }
    void setSceneWidget(QQuickItem *item) override;
    void setIsSceneReady(bool ready) override;
    void setContentOpacity(double opacity) override;
    std::optional<double> top() const override { return _top; }
    Q_INVOKABLE void overlayScreenScrollTo(double x, bool animated = true) override;
    SceneActions *createSceneUniversalTools(SceneRenderEngine *engine) override;
    QQuickItem *createFloatingFocusWidget(const QColor &color, const FloatingFocusCallbacks &callbacks) override;

    void setPageItem(QQuickItem *item);
    double pageWidth() const { return _pageItem ? _pageItem->width() : 0.0; }
    double pageHeight() const { return _pageItem ? _pageItem->height() : 0.0; }

    FocusController *focusController() const { return _focusController; }
    bool isFirstBuild() const { return _isFirstBuild; }
    bool isOnlyRender() const { return _isOnlyRender; }
    bool isDevelop() const { return _isDevelop; }
    const std::optional<QString> &themeId() const { return _themeId; }
    QString themeIdText() const { return _themeId.value_or(QString()); }
    const std::optional<QString> &develop() const { return _develop; }
    const DAction &action() const { return _action; }
    const std::optional<BoxData> &boxData() const { return _boxData; }
    QColor color() const { return _color; }
    QString heroTag() const;
    QVariantMap themeInfo() const;
    const Json &themeInfoJson() const { return _themeInfo; }
    bool isLayoutReady() const { return _isLayoutReady; }
    QQuickItem *layoutContent() const { return _layoutContent; }
    double contentOpacity() const { return _contentOpacity; }
    FocusOverlayScroll *overlay() const { return _overlay; }
    SceneRenderEngine *renderEngine() const { return _renderEngine; }
    int engineVersion() const { return _renderEngine ? _engineVersion : 0; }
    QString failureText() const { return _failureText; }
    bool isScenePictured() const;
    FloatingFocusWidgetState *timerState() const { return _timerState; }
    bool showStartNextButton() const;
    bool startNextIsWork() const;
    bool showSkipRestButton() const;
    bool floatingWindow() const;

    // The shared focus-screen actions of the page: the engine's, or the
    // page's own while it has no engine.
    SceneUniversalTools *tools();

    // The delay between the toast of a missing theme and the end of its focus.
    static constexpr int kMissingThemeDelayMs = 2000;

Q_SIGNALS:
    void pageItemChanged();
    void setUpChanged();
    void themeInfoChanged();
    void isLayoutReadyChanged();
    void layoutContentChanged();
    void contentOpacityChanged();
    void engineChanged();
    void isScenePicturedChanged();
    void failureTextChanged();
    void periodButtonsChanged();
    void floatingWindowChanged();

private:
    void setUpPage(const Json &arguments);
    void setUpRenderOnly(const Json &arguments);
    bool restoreSavedFocus();
    FocusController *createRunningController();
    void setUpDevelop(const Json &arguments);
    void setUpNewFocus(const Json &arguments);
    void reopenRunningFocus();
    void startController(Json args, bool useStrictMode);
    void watchController();
    void loadQvk();
    void themeFolderMissing();
    void setFailure(const QString &text);
    FocusController::TickCallback tickCallback();
    static std::optional<QString> themeIdFor(const DAction &action);
    static QColor colourOfStyle(const Json &style);
    static bool isEnded();

    QPointer<QQuickItem> _pageItem;
    QPointer<FocusController> _focusController;
    FocusControllerAccess _access;
    bool _isFirstBuild = true;
    bool _isOnlyRender = false;
    bool _isDevelop = false;
    // Nothing to show: no focus mode, nothing saved, nothing running.
    bool _isEmpty = false;
    std::optional<QString> _themeId;
    std::optional<QString> _develop;
    std::optional<double> _top;
    DAction _action;
    std::optional<BoxData> _boxData;
    QColor _color = QColor(Qt::transparent);
    Json _themeInfo = Json::object();
    QPointer<SceneRenderEngine> _renderEngine;
    int _engineVersion = 0;
    std::unique_ptr<SceneUniversalTools> _ownTools;
    bool _isLayoutReady = false;
    QPointer<QQuickItem> _layoutContent;
    double _contentOpacity = 0;
    FocusOverlayScroll *_overlay;
    FloatingFocusWidgetState *_timerState;
    QString _failureText;
};
