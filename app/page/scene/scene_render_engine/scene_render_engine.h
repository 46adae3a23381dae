#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class FocusAccess;
class FocusController;
class FocusPageInterface;
class SceneActions;

// The base of the focus-theme engines. The focus page creates exactly one
// engine when it first builds (`SceneRenderEngine::create`), keeps it for its
// whole life and drives it through two operations:
//   renderLayout(): build the current screen, hand it to the page with
//                   setSceneWidget(item) and then setIsSceneReady(true);
//   onTick():       bring the screen up to date with the focus state; it may
//                   start asynchronous work that the page does not wait for.
// The engine reaches the page, the running focus and the shared focus-screen
// actions (`sceneUniversalTools`, made by the page for this engine) through
// the fields below. The page outlives the engine's use of it.
class SceneRenderEngine : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the focus page")
    Q_PROPERTY(QString themeId READ themeIdText NOTIFY themeIdChanged)
public:
    // The page's arguments for an engine.
    struct Arguments {
        FocusPageInterface *focusPageState = nullptr;
        FocusController *focusController = nullptr;
        // The running focus as the engine reads it; made from
        // focusController when not given (tests give their own).
        FocusAccess *focusAccess = nullptr;
        std::optional<QString> themeId;  // none: developer mode
        std::optional<QString> develop;  // project folder ending in "/" (developer mode)
        std::optional<double> top;       // the page's top inset (version 2 only)
    };
    using Factory = std::function<SceneRenderEngine *(const Arguments &)>;

    SceneRenderEngine(FocusPageInterface *focusPageState, FocusAccess *focusController, std::optional<QString> themeId,
                      std::optional<QString> develop, QObject *parent = nullptr);
    ~SceneRenderEngine() override;

    virtual void renderLayout() = 0;
    virtual void onTick() = 0;

    // Screenshot mode, for preview pictures: the engine draws its theme with
    // the fixed sample state in `locale` and without developer chrome. An
    // engine without a sample state draws as usual.
    virtual void setScreenshotMode(bool on, const QString &locale) {
        Q_UNUSED(on);
        Q_UNUSED(locale);
    }

    SceneActions *sceneUniversalTools() const { return _sceneUniversalTools.get(); }
    // The running focus (`focusController`): the controller and the focus state.
    FocusAccess *focusController() const { return _focusController; }
    FocusPageInterface *focusPageState() const { return _focusPageState; }
    const std::optional<QString> &themeId() const { return _themeId; }
    const std::optional<QString> &develop() const { return _develop; }
    QString themeIdText() const { return _themeId.value_or(QString()); }

    // The folder an engine would draw: "<themes root><id>/" with a theme id,
    // else the develop path; "" without either (no engine).
    static QString themeFolderFor(const std::optional<QString> &themeId, const std::optional<QString> &develop);
    // The engine version the folder's root info.json asks for: 1, 2, or 0
    // (missing folder or info, or any other sceneRenderVersion).
    static int engineVersionFor(const QString &folder);
    // Each engine version registers how it is made (version 2 does so itself;
    // the version-1 engine registers under 1).
    static void registerEngine(int version, Factory factory);
    // Picks and makes the engine for the arguments' theme, owned by the
    // caller; nullptr when the folder is missing, its version is neither 1
    // nor 2, or no engine of that version is registered.
    static SceneRenderEngine *create(const Arguments &arguments);

Q_SIGNALS:
    void themeIdChanged();
    // The engine's screen has loaded (a web page) or been built (a layout)
    // and can be pictured.
    void screenReady();

protected:
    void setThemeId(const std::optional<QString> &themeId);
    void setDevelop(const std::optional<QString> &develop) { _develop = develop; }

private:
    std::unique_ptr<FocusAccess> _ownedFocusAccess;
    std::unique_ptr<SceneActions> _sceneUniversalTools;
    FocusAccess *_focusController;
    FocusPageInterface *_focusPageState;
    std::optional<QString> _themeId;
    std::optional<QString> _develop;
};
