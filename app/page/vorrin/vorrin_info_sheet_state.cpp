/*
 * Keeps the parsed remote info of one theme next to the version found on disk, and derives the
 * texts, the colour and the offered action from the two. The getters read _info on demand, so
 * setInfoText only has to store it and signal. Get and delete run as coroutines that share the
 * _busy flag, and both finish by scanning the installed folders again, which is what moves the
 * action on.
 */
#include "vorrin_info_sheet_state.h"

#include <QFile>
#include <QPointer>

#include "global.h"
#include "localization/better_localization.h"
#include "page/me/rewards/reward_async.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "vorrin_market_client.h"
#include "vorrin_store_page_state.h"

namespace {
using Json = nlohmann::ordered_json;

// A missing key, a value that is not text or a map that is not an object all give an empty string,
// so the getters accept info of an unexpected shape.
QString sheetMapText(const Json &map, const char *key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
} // namespace

VorrinInfoSheetState::VorrinInfoSheetState(QObject *parent) : QObject(parent) {}

void VorrinInfoSheetState::setInfoText(const QString &infoText) {
    Json info = Json::parse(infoText.toStdString(), nullptr, false);
    // Text that does not parse yields a discarded value, which is not an object either. Falling
    // back to {} keeps _info an object at all times; the getters need that because value() throws
    // on other types.
    _info = info.is_object() ? info : Json::object();
    Q_EMIT infoChanged();
    reloadInstalledVersion();
}

QString VorrinInfoSheetState::themeId() const { return sheetMapText(_info, "id"); }
QString VorrinInfoSheetState::name() const { return sheetMapText(_info, "name"); }
QString VorrinInfoSheetState::description() const { return sheetMapText(_info, "description"); }
QString VorrinInfoSheetState::author() const { return sheetMapText(_info.value("author", Json::object()), "name"); }

QString VorrinInfoSheetState::versionText() const {
    const Json version = _info.value("version", Json());
    return version.is_number() ? QString::number(version.get<double>(), 'g', 15) : QString();
}

QColor VorrinInfoSheetState::themeColor() const {
    const QString hex = sheetMapText(_info.value("display", Json::object()), "themeColor");
    QString digits = hex.startsWith(QLatin1Char('#')) ? hex.mid(1) : hex;
    // Six digits get an opaque alpha in front: "#607D8B" becomes FF607D8B. Eight digits are read
    // with alpha first, and other lengths or non-hex text fall back to the default colour.
    if (digits.size() == 6)
        digits.prepend(QStringLiteral("FF"));
    bool ok = false;
    const uint argb = digits.toUInt(&ok, 16);
    return ok && digits.size() == 8 ? QColor::fromRgba(argb) : QColor(0xFF607D8B);
}

QString VorrinInfoSheetState::action() const {
    if (_installedVersion < 0)
        return QStringLiteral("get");
    const Json version = _info.value("version", Json());
    // Installed 2 against remote 3 gives "update". Without a numeric remote version there is
    // nothing to compare, and the theme counts as installed.
    if (version.is_number() && _installedVersion < version.get<double>())
        return QStringLiteral("update");
    return QStringLiteral("installed");
}

bool VorrinInfoSheetState::canView() const { return bool(VorrinStorePageState::themeChooser()); }

void VorrinInfoSheetState::setBusy(bool busy) {
    if (_busy == busy)
        return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void VorrinInfoSheetState::reloadInstalledVersion() {
    int found = -1;
    // The scan lists an id at most once, so at most one entry matches; without a match found stays
    // -1.
    for (const auto &[id, version] : VorrinStorePageState::scanInstalledVersions())
        if (id == themeId())
            found = version;
    if (found == _installedVersion)
        return;
    _installedVersion = found;
    Q_EMIT installedChanged();
}

void VorrinInfoSheetState::getTheme() {
    if (_busy)
        return;
    startRewardFlow(getThemeAndWait(), "theme download");
}

QCoro::Task<> VorrinInfoSheetState::getThemeAndWait() {
    QPointer<VorrinInfoSheetState> self(this);
    // Taken before the first suspension, so the address, the package name and the installer's
    // check all use the same id, even if the info changes or the sheet goes away meanwhile.
    const QString id = themeId();
    QString error;
    setBusy(true);
    // The id from the fetched info names the package and, once installed, a
    // folder: it passes the rule before anything is written.
    if (!FocusThemeFolder::isValidThemeId(id)) {
        error = QStringLiteral("the theme id is not valid");
    } else {
        const QString package = DatabaseHelper::getCachePath() + QStringLiteral("download.qvk");
        error = co_await VorrinMarketClient::download(QStringLiteral("focus_theme/%1/%1.qvk").arg(id), package);
        if (error.isEmpty()) {
            UiBridge::instance()->toast(i18n(QStringLiteral("下载完成")), 2000);
            // Only the theme this sheet lists: a package naming another theme
            // is refused and every folder stays as it was.
            const FocusThemeInstaller::Result installed =
                co_await FocusThemeInstaller::installFocusTheme(package, true, FocusThemeInstaller::Origin::market, id);
            if (!installed.ok)
                error = installed.error;
        }
        // Runs after success and failure alike, so the package does not stay behind in the cache
        // folder.
        QFile::remove(package);
    }
    if (!error.isEmpty())
        UiBridge::instance()->toast(i18n(QStringLiteral("下载失败")) + QStringLiteral(": ") + error, 2000);
    // The sheet can be destroyed during either await. The steps above use only locals and shared
    // helpers; those below touch members.
    if (!self)
        co_return;
    setBusy(false);
    reloadInstalledVersion();
}

void VorrinInfoSheetState::view() {
    const auto &chooser = VorrinStorePageState::themeChooser();
    if (!chooser)
        return;
    // The chooser is handed over as a by-value parameter, which the coroutine frame owns. A
    // capture would live in the temporary lambda and be gone after the first suspension.
    startRewardFlow(
        [](VorrinStorePageState::ThemeChooser choose) -> QCoro::Task<> {
            co_await choose(Global::instance()->settings()->get(QStringLiteral("focusTheme")), QString());
        }(chooser),
        "theme chooser");
}

void VorrinInfoSheetState::remove() {
    if (_busy)
        return;
    startRewardFlow(removeAndWait(), "theme delete");
}

QCoro::Task<> VorrinInfoSheetState::removeAndWait() {
    QPointer<VorrinInfoSheetState> self(this);
    setBusy(true);
    co_await FocusThemeInstaller::uninstallFocusTheme(themeId());
    // Deleting the theme does not depend on the sheet; only the flag and the rescan do.
    if (!self)
        co_return;
    setBusy(false);
    reloadInstalledVersion();
}
