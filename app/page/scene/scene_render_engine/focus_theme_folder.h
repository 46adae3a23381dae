#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

// The installed-themes folder and the rules for one theme's folder: which
// ids may name a folder, where a theme's folder is, and how its info.json
// (and the per-language copy) is read.
class FocusThemeFolder {
public:
    // The themes root ("<documents>/Tarvo/focus_layout/", ending with "/").
    static QString themesRoot();

    // A theme id names one folder directly under the themes root:
    // ^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$ and not "cache".
    static bool isValidThemeId(const QString &id);

    // "<themes root><id>" without a trailing "/", or "" when the id is not
    // valid or the path would leave the themes root.
    static QString themeFolder(const QString &id);

    // The built-in theme ids in their install order, and the default theme.
    static QStringList builtInThemeIds();
    static QString defaultThemeId();

    // Reads a file that must hold one JSON object; none when it is missing,
    // unreadable or not an object.
    static std::optional<nlohmann::ordered_json> readJsonObject(const QString &path);
    // The root info.json of a theme folder.
    static std::optional<nlohmann::ordered_json> readRootInfo(const QString &folder);
    // "lang/<locale>/info.json" when that file exists (whole, never merged),
    // else the root info.json.
    static std::optional<nlohmann::ordered_json> readLocalisedInfo(const QString &folder, const QString &locale);

    // The root info's sceneRenderVersion when it is the number 1 or 2, else
    // 0 (missing, text, any other number): no engine is made for 0.
    static int sceneRenderVersion(const QString &folder);

    // Where an installed theme came from. The installer records it in the
    // theme's folder (the file ".tarvo-origin", written over whatever the
    // package shipped under that name); a folder without a record, or with
    // an unknown one, counts as imported from a file.
    enum class Origin { file, builtIn, market };
    static constexpr const char *originFileName = ".tarvo-origin";
    static Origin origin(const QString &folder);
    static bool writeOrigin(const QString &folder, Origin origin);
};
