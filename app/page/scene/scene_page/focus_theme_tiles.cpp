/*
 * Turns the theme folders under a root into tiles for the chooser and offers a list of tiles to a
 * view as a model. load visits the folders, read checks one folder's info and yields either a tile
 * or the reason there is none, and load sorts the tiles by render version. The reading side keeps
 * no state, so each call goes back to the disk. The model serves whichever list was last given to
 * setTiles.
 */
#include "focus_theme_tiles.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "scene_page_log.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "utils/color_helper.h"

using Json = nlohmann::ordered_json;

namespace {

// False in every case, so themeColour can return the call directly; read ignores the result
// because it returns an optional.
bool fail(QString *why, const QString &text) {
    if (why)
        *why = text;
    return false;
}

// The theme colour; false when it cannot be worked out.
bool themeColour(const Json &info, QColor *out, QString *why) {
    const auto color = info.find("color");
    // A "color" that is present decides the outcome: if it is malformed the theme is refused, with
    // no fallback to display.themeColor.
    if (color != info.end()) {
        if (!color->is_string())
            return fail(why, QStringLiteral("\"color\" is not a colour text"));
        const auto parsed = ColorHelper::parseColorText(QString::fromStdString(color->get<std::string>()));
        if (!parsed)
            return fail(why, QStringLiteral("\"color\" is not a colour text"));
        *out = *parsed;
        return true;
    }
    const auto display = info.find("display");
    if (display == info.end() || !display->is_object())
        return fail(why, QStringLiteral("the info has neither \"color\" nor a \"display\" object"));
    const auto themeColor = display->find("themeColor");
    // An info with an empty "display" object gets black, while one with neither key has already
    // failed above.
    if (themeColor == display->end()) {
        *out = QColor(Qt::black);
        return true;
    }
    if (!themeColor->is_string())
        return fail(why, QStringLiteral("\"display.themeColor\" is not a colour text"));
    const auto parsed = ColorHelper::parseColorText(QString::fromStdString(themeColor->get<std::string>()));
    if (!parsed)
        return fail(why, QStringLiteral("\"display.themeColor\" is not a colour text"));
    *out = *parsed;
    return true;
}

QString firstPreviewIn(const QString &folder) {
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    // Only the part before the first dot counts: "preview.dark.png" matches and "preview2.png"
    // does not. Name order decides between several matches.
    for (const QFileInfo &file : files)
        if (file.fileName().section(QLatin1Char('.'), 0, 0) == QLatin1String("preview"))
            return file.absoluteFilePath();
    return {};
}

} // namespace

QString FocusThemeTiles::previewPath(const QString &folder, const QString &locale) {
    const QString languageFolder = QDir(folder).filePath(QStringLiteral("lang/") + locale);
    // An empty locale would make the path "lang/" itself, hence the first test. Once the language
    // folder exists its answer is final, even when it holds no preview.
    if (!locale.isEmpty() && QFileInfo(languageFolder).isDir())
        return firstPreviewIn(languageFolder);
    return firstPreviewIn(folder);
}

// The checks run in a fixed order and the first that fails supplies the reason.
std::optional<FocusThemeTile> FocusThemeTiles::read(const QString &folder, const QString &locale, QString *why) {
    const auto info = FocusThemeFolder::readLocalisedInfo(folder, locale);
    if (!info) {
        fail(why, QStringLiteral("no readable info.json"));
        return std::nullopt;
    }
    FocusThemeTile tile;
    const auto version = info->find("sceneRenderVersion");
    if (version != info->end() && version->is_number()) {
        const double v = version->get<double>();
        // Numbers 2 and 2.0 both give 2, while 2.5 gives 0. A missing or text version leaves the
        // default 0, which is refused below.
        tile.sceneRenderVersion = v == 1.0 ? 1 : v == 2.0 ? 2 : 0;
    }
    if (tile.sceneRenderVersion == 0) {
        fail(why, QStringLiteral("no engine draws its sceneRenderVersion"));
        return std::nullopt;
    }
    const auto id = info->find("id");
    if (id == info->end() || !id->is_string() ||
        !FocusThemeFolder::isValidThemeId(QString::fromStdString(id->get<std::string>()))) {
        fail(why, QStringLiteral("its id is missing or not a valid theme id"));
        return std::nullopt;
    }
    tile.id = QString::fromStdString(id->get<std::string>());
    const auto name = info->find("name");
    if (name == info->end() || !name->is_string()) {
        fail(why, QStringLiteral("it has no text \"name\""));
        return std::nullopt;
    }
    tile.name = QString::fromStdString(name->get<std::string>());
    if (!themeColour(*info, &tile.color, why))
        return std::nullopt;
    const auto setting = info->find("setting");
    // This looks at the localised info, whereas the personalisation sheet takes its items from the
    // theme's root info.
    tile.hasSetting = setting != info->end() && setting->is_array() && !setting->empty();
    // An empty path does not refuse the tile; a theme without a preview is still listed.
    tile.previewPath = previewPath(folder, locale);
    return tile;
}

FocusThemeTiles::Lists FocusThemeTiles::load(const QString &root, const QString &locale) {
    Lists lists;
    // A root that does not exist lists no folders, so both lists come back empty.
    const QFileInfoList folders = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &folder : folders) {
        QString why;
        const auto tile = read(folder.absoluteFilePath(), locale, &why);
        // A refused folder is logged and skipped, so one broken theme does not hide the others.
        // Tiles that pass have version 1 or 2, so the choice below needs no third case.
        if (!tile) {
            qCWarning(lcScenePage).noquote() << "focus theme" << folder.fileName() << "cannot be shown:" << why;
            continue;
        }
        (tile->sceneRenderVersion == 2 ? lists.version2 : lists.version1).append(*tile);
    }
    return lists;
}

// ---- model -------------------------------------------------------------------------

void FocusThemeTileModel::setTiles(const QList<FocusThemeTile> &tiles) {
    // The reset makes views drop their indexes and read again. countChanged follows the end of the
    // reset so that its handlers see the new size; it is sent even when the size is the same.
    beginResetModel();
    _tiles = tiles;
    endResetModel();
    Q_EMIT countChanged();
}

// The pointer refers to an element of _tiles and must not be kept across setTiles. If two tiles
// share an id, the first is found.
const FocusThemeTile *FocusThemeTileModel::find(const QString &id) const {
    for (const FocusThemeTile &tile : _tiles)
        if (tile.id == id)
            return &tile;
    return nullptr;
}

// A flat list: rows have no children, so a valid parent gives 0.
int FocusThemeTileModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_tiles.size()); }

QVariant FocusThemeTileModel::data(const QModelIndex &index, int role) const {
    // Rejects indexes of other models and rows outside the list, which at() below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FocusThemeTile &tile = _tiles.at(index.row());
    switch (role) {
    case IdRole: return tile.id;
    case Qt::DisplayRole:
    case NameRole: return tile.name;
    case ColorRole: return tile.color;
    case PreviewRole: return tile.previewPath.isEmpty() ? QString() : QUrl::fromLocalFile(tile.previewPath).toString();
    case HasSettingRole: return tile.hasSetting;
    case VersionRole: return tile.sceneRenderVersion;
    default: return {};
    }
}

// These are the names a QML delegate uses. They replace the base class's set, so DisplayRole is
// answered by data() but has no name here.
QHash<int, QByteArray> FocusThemeTileModel::roleNames() const {
    return {{IdRole, "themeId"},     {NameRole, "name"},           {ColorRole, "themeColor"},
            {PreviewRole, "preview"}, {HasSettingRole, "hasSetting"}, {VersionRole, "version"}};
}
