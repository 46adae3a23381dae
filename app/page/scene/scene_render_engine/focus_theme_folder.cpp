/*
 * Maps theme ids to folders under the themes root and reads or writes the small files that
 * describe a theme. An id is checked first as text and then as a path, so a folder name taken from
 * a package cannot be used unchecked through themeFolder. The info readers share one size-limited
 * JSON reader and report a problem as an empty optional. The origin record is kept apart from
 * info.json and falls back to Origin::file whenever it cannot be read.
 */
#include "focus_theme_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "page/scene/scene_render_engine/themes_log.h"
#include "utils/bounded_json.h"
#include "utils/database_helper.h"

QString FocusThemeFolder::themesRoot() {
    return DatabaseHelper::getFocusLayoutPath();
}

bool FocusThemeFolder::isValidThemeId(const QString &id) {
    // The first character must be a letter or digit, which rules out "", ".", ".." and dot names
    // such as the installer's staging folders.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$"));
    return id != QLatin1String("cache") && pattern.match(id).hasMatch();
}

QString FocusThemeFolder::themeFolder(const QString &id) {
    if (!isValidThemeId(id))
        return {};
    // cleanPath drops the root's trailing "/", which the comparison with path() below needs:
    // path() returns the parent without one.
    const QString root = QDir::cleanPath(themesRoot());
    const QString folder = QDir::cleanPath(root + QLatin1Char('/') + id);
    if (QFileInfo(folder).path() != root)
        return {};
    // A folder that exists must not be a link that leads out of the root.
    const QFileInfo info(folder);
    // A folder that does not exist skips this test and its path is still returned, so callers
    // check for existence themselves.
    if (info.exists()) {
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        const QString canonical = info.canonicalFilePath();
        // The added "/" keeps a sibling such as "/x/focus_layout2" from passing as a child of
        // "/x/focus_layout".
        if (canonical.isEmpty() || !canonical.startsWith(canonicalRoot + QLatin1Char('/')))
            return {};
    }
    return folder;
}

QStringList FocusThemeFolder::builtInThemeIds() {
    // initFocusTheme installs in this order and stops at the first failure, so the default theme,
    // being last, depends on the others.
    return {QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9"), QStringLiteral("7b1639ec-c792-466a-ab07-ade761d84584"),
            QStringLiteral("9a1639ec-c792-466a-ab07-ade761d845v7"), QStringLiteral("v9s639ec-c792-466a-ab07-ade761d840a3"),
            QStringLiteral("zzz66d35-8048-46c8-8627-ac8d89a80ce9")};
}

QString FocusThemeFolder::defaultThemeId() { return QStringLiteral("zzz66d35-8048-46c8-8627-ac8d89a80ce9"); }

std::optional<nlohmann::ordered_json> FocusThemeFolder::readJsonObject(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Theme files come from packages: read no more than the limit allows.
    const QByteArray bytes = file.read(BoundedJson::themeFile.maxBytes + 1);
    BoundedJson::Result parsed = BoundedJson::parse(bytes, BoundedJson::themeFile);
    if (!parsed.ok()) {
        qCWarning(lcThemes).noquote() << "focus theme:" << path << "refused:" << parsed.error;
        return std::nullopt;
    }
    if (!parsed.value.is_object())
        return std::nullopt;
    return std::move(parsed.value);
}

std::optional<nlohmann::ordered_json> FocusThemeFolder::readRootInfo(const QString &folder) {
    return readJsonObject(QDir(folder).filePath(QStringLiteral("info.json")));
}

std::optional<nlohmann::ordered_json> FocusThemeFolder::readLocalisedInfo(const QString &folder, const QString &locale) {
    const QString languageCopy = QDir(folder).filePath(QStringLiteral("lang/%1/info.json").arg(locale));
    // A language copy that exists but cannot be parsed gives none; it does not fall back to the
    // root file.
    if (!locale.isEmpty() && QFileInfo::exists(languageCopy))
        return readJsonObject(languageCopy);
    return readRootInfo(folder);
}

int FocusThemeFolder::sceneRenderVersion(const QString &folder) {
    const auto info = readRootInfo(folder);
    if (!info)
        return 0;
    const auto it = info->find("sceneRenderVersion");
    if (it == info->end() || !it->is_number())
        return 0;
    // Compared as a double, so 2 and 2.0 both give 2, while 1.5 gives 0 instead of being rounded
    // down to 1.
    const double version = it->get<double>();
    if (version == 1.0)
        return 1;
    if (version == 2.0)
        return 2;
    return 0;
}

namespace {
// The spelling stored on disk, used for both writing and reading: after a change here, older
// records would read as Origin::file.
const char *originName(FocusThemeFolder::Origin origin) {
    switch (origin) {
    case FocusThemeFolder::Origin::builtIn: return "builtIn";
    case FocusThemeFolder::Origin::market: return "market";
    case FocusThemeFolder::Origin::file: break;
    }
    return "file";
}
} // namespace

FocusThemeFolder::Origin FocusThemeFolder::origin(const QString &folder) {
    QFile file(QDir(folder).filePath(QString::fromLatin1(originFileName)));
    const QFileInfo info(file.fileName());
    if (info.isSymLink() || !info.isFile() || !file.open(QIODevice::ReadOnly))
        return Origin::file;
    // Trimming lets "market" with a trailing newline still match; the comparison is
    // case-sensitive, so "Market" counts as a file import.
    const QByteArray text = file.read(32).trimmed();
    for (const Origin known : {Origin::builtIn, Origin::market})
        if (text == originName(known))
            return known;
    return Origin::file;
}

bool FocusThemeFolder::writeOrigin(const QString &folder, Origin origin) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(originFileName));
    // Whatever the package put under that name goes first.
    const QFileInfo existing(path);
    // isDir() follows links, hence the extra link test: a link is removed itself, and neither its
    // target's content nor a file it points to is touched. The second branch asks isSymLink() too,
    // because exists() is false for a dangling link.
    if (existing.isDir() && !existing.isSymLink()) {
        if (!QDir(path).removeRecursively())
            return false;
    } else if ((existing.exists() || existing.isSymLink()) && !QFile::remove(path)) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = originName(origin);
    return file.write(text) == text.size();
}
