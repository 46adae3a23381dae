/*
 * Keeps one table from engine version to factory and picks the engine that a theme folder asks
 * for. create() resolves the folder, reads its version, looks up the factory and calls it, so an
 * engine version has to be registered before create() is asked for it. The base constructor
 * fetches the shared actions from the page, and create() gives the engine ownership of a focus
 * adapter made on its behalf.
 */
#include "scene_render_engine.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>

#include "focus_controller_access.h"
#include "focus_page_interface.h"
#include "focus_theme_folder.h"
#include "page/scene/scene_render_engine/themes_log.h"
#include "scene_actions.h"

namespace {
// The table is built on first use, so a registration that runs during static initialisation in
// another source file finds it ready whatever the order.
QHash<int, SceneRenderEngine::Factory> &factories() {
    static QHash<int, SceneRenderEngine::Factory> table;
    return table;
}
} // namespace

SceneRenderEngine::SceneRenderEngine(FocusPageInterface *focusPageState, FocusAccess *focusController,
                                     std::optional<QString> themeId, std::optional<QString> develop, QObject *parent)
    : QObject(parent), _focusController(focusController), _focusPageState(focusPageState), _themeId(std::move(themeId)),
      _develop(std::move(develop)) {
    // Only the base part exists at this point, so the page receives an engine whose derived
    // members are not yet constructed.
    if (_focusPageState)
        _sceneUniversalTools.reset(_focusPageState->createSceneUniversalTools(this));
}

SceneRenderEngine::~SceneRenderEngine() = default;

void SceneRenderEngine::setThemeId(const std::optional<QString> &themeId) {
    if (_themeId == themeId)
        return;
    _themeId = themeId;
    Q_EMIT themeIdChanged();
}

QString SceneRenderEngine::themeFolderFor(const std::optional<QString> &themeId, const std::optional<QString> &develop) {
    if (themeId) {
        const QString folder = FocusThemeFolder::themeFolder(*themeId);
        return folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    }
    if (develop && !develop->isEmpty())
        return develop->endsWith(QLatin1Char('/')) ? *develop : *develop + QLatin1Char('/');
    return {};
}

int SceneRenderEngine::engineVersionFor(const QString &folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    return FocusThemeFolder::sceneRenderVersion(folder);
}

void SceneRenderEngine::registerEngine(int version, Factory factory) { factories().insert(version, std::move(factory)); }

SceneRenderEngine *SceneRenderEngine::create(const Arguments &arguments) {
    const int version = engineVersionFor(themeFolderFor(arguments.themeId, arguments.develop));
    if (version == 0)
        return nullptr;
    const auto it = factories().constFind(version);
    if (it == factories().constEnd()) {
        qCWarning(lcThemes) << "no focus-theme engine of version" << version << "is available";
        return nullptr;
    }
    Arguments resolved = arguments;
    std::unique_ptr<FocusAccess> owned;
    if (!resolved.focusAccess && resolved.focusController) {
        owned = std::make_unique<FocusControllerAccess>(resolved.focusController);
        resolved.focusAccess = owned.get();
    }
    SceneRenderEngine *engine = (*it)(resolved);
    // The engine already holds the raw pointer from its constructor; moving ownership keeps the
    // adapter alive with it. Without an engine the adapter dies here.
    if (engine && owned)
        engine->_ownedFocusAccess = std::move(owned);
    return engine;
}
