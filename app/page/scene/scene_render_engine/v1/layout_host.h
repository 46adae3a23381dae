#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>
#include <optional>
#include <nlohmann/json.hpp>

#include "layout_value.h"

class LayoutNode;
class LayoutVariable;
class LayoutViews;

// What the layout language needs of the engine that draws it: the theme's
// files and values, the running focus, the screen, the reactive variables,
// and the actions. SceneRenderEngineV1 is the one implementation.
class LayoutHost {
public:
    using Json = nlohmann::ordered_json;

    virtual ~LayoutHost() = default;

    // ---- the theme ----
    // The theme folder, ending in "/".
    virtual QString themePath() const = 0;
    // The theme's id (the prefix of its font families).
    virtual QString themeIdForFonts() const = 0;
    // The values file in use (text values by key).
    virtual const Json &themeSetting() const = 0;
    // none: follow the app; true: always dark; false: always light.
    virtual std::optional<bool> forceDarkMode() const = 0;
    // The per-type defaults of the theme (`default` of info.json).
    virtual const LayoutValue &itemDefaults() const = 0;
    // The real family of a theme font "<id>\<name>"; "" when the theme
    // registered no such font.
    virtual QString themeFontFamily(const QString &name) const = 0;
    // True when `path` names a file or folder inside the theme folder
    // (after links and ".." are resolved).
    virtual bool isInsideTheme(const QString &path) const = 0;

    // ---- the app and the running focus ----
    virtual QString setting(const QString &key) const = 0;
    // The focus state's data map.
    virtual Json focusData() const = 0;
    // The root layout area in logical pixels and its device pixel ratio.
    virtual QSizeF screenSize() const = 0;
    virtual double devicePixelRatio() const = 0;
    // The number of stored todos that are not done; throws LayoutError when
    // a todo's data is not an object.
    virtual int remainingTodoCount() const = 0;
    virtual QColor focusColour() const = 0;

    // ---- reactive variables ----
    virtual LayoutVariable *variable(const QString &group, const QString &name) const = 0;

    // ---- building ----
    virtual LayoutViews *views() const = 0;
    virtual bool isFirstRender() const = 0;
    // Builds one nested item (`getItemWidget`); throws LayoutError.
    virtual LayoutNode *buildItem(const LayoutValue &item) = 0;
    // Runs a gesture list: the action of its group and name, then one step
    // of the focus. Throws LayoutError for a group the table lacks.
    virtual void runGesture(const LayoutValue &gesture) = 0;
    // The note dialog of the running focus (the card wall's record button).
    virtual void showInstantRecordDialog() = 0;
    // An error raised after an item was built (a rebuild, a gesture).
    virtual void reportError(const QString &where, const QString &error) = 0;
};
