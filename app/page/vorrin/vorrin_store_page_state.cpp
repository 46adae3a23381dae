/*
 * Drives the theme market page: it loads the featured themes one by one, scans the installed
 * themes on disk and compares the two. refresh() runs the remote list first and the local scan
 * after it, and themeList() joins both results into one status per theme. Updates and the detail
 * sheet start from here as well. The work runs in coroutines that hold a QPointer to the page
 * where they touch its members after a suspension, since the page may be closed in between.
 */
#include "vorrin_store_page_state.h"
#include "vorrin_log.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <memory>

#include "global.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "page/me/rewards/reward_async.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "utils/database_helper.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"
#include "vorrin_market_client.h"

namespace {
using Json = nlohmann::ordered_json;

// One chooser for the whole process, empty until setThemeChooser fills it. The detail sheet reads
// it through themeChooser() and offers no view action while it is empty.
VorrinStorePageState::ThemeChooser &chooserSlot() {
    static VorrinStorePageState::ThemeChooser chooser;
    return chooser;
}

QString text(const Json &map, const char *key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A number of the remote info, none when absent or not a number.
std::optional<double> number(const Json &map, const char *key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

QString numberText(double value) { return QString::number(value, 'g', 15); }

// None means not installed, which keeps an installed version 0 distinct from an absent theme.
std::optional<int> installedVersion(const VorrinStorePageState::Versions &installed, const QString &id) {
    for (const auto &[installedId, version] : installed)
        if (installedId == id)
            return version;
    return std::nullopt;
}

QString localeTag() { return BetterI18N::getCurrentLanguage().tag; }
} // namespace

VorrinStorePageState::VorrinStorePageState(QObject *parent) : QObject(parent) {}

void VorrinStorePageState::setThemeChooser(ThemeChooser chooser) { chooserSlot() = std::move(chooser); }

const VorrinStorePageState::ThemeChooser &VorrinStorePageState::themeChooser() { return chooserSlot(); }

// Without a local copy the price decides, and a missing price counts as 0, so "free". With one,
// local 2 against remote 2.5 is "updatable", while an equal, lower or missing remote version
// leaves "installed".
QString VorrinStorePageState::statusOf(const Json &info, const Versions &installed) {
    const std::optional<int> local = installedVersion(installed, text(info, "id"));
    if (!local)
        return number(info, "price").value_or(0) == 0 ? QStringLiteral("free") : QStringLiteral("priced");
    const std::optional<double> remote = number(info, "version");
    if (remote && *local < *remote)
        return QStringLiteral("updatable");
    return QStringLiteral("installed");
}

QVariantList VorrinStorePageState::themeList() const {
    QVariantList out;
    for (qsizetype i = 0; i < _remoteInfos.size(); ++i) {
        const Json &info = _remoteInfos.at(i);
        const std::optional<double> price = number(info, "price");
        // value() throws on anything but an object, hence the check first. A "display" or "author"
        // of another type passes through and ends as empty text in text().
        const Json display = info.is_object() ? info.value("display", Json::object()) : Json::object();
        const Json author = info.is_object() ? info.value("author", Json::object()) : Json::object();
        // _previews runs parallel to _remoteInfos, index for index; value(i) gives an empty string
        // rather than failing if an entry were absent.
        out.append(QVariantMap{
            {QStringLiteral("id"), text(info, "id")},
            {QStringLiteral("name"), text(info, "name")},
            {QStringLiteral("description"), text(info, "description")},
            {QStringLiteral("price"), price.value_or(0)},
            {QStringLiteral("priceText"), price ? numberText(*price) : QStringLiteral("0")},
            {QStringLiteral("version"), number(info, "version").value_or(0)},
            {QStringLiteral("themeColor"), text(display, "themeColor")},
            {QStringLiteral("author"), text(author, "name")},
            {QStringLiteral("preview"), _previews.value(i)},
            {QStringLiteral("status"), statusOf(info, _localVersions)}});
    }
    return out;
}

QVariantMap VorrinStorePageState::localVersionsMap() const {
    QVariantMap out;
    for (const auto &[id, version] : _localVersions)
        out.insert(id, version);
    return out;
}

QString VorrinStorePageState::updateBarText() const {
    return QString::number(_updatableIds.size()) + QLatin1Char(' ') + i18n(QStringLiteral("个主题可更新"));
}

void VorrinStorePageState::start() {
    // Later calls do nothing, so starting the page again does not load the list twice.
    if (_started)
        return;
    _started = true;
    startRewardFlow(refresh(), "theme market");
}

QCoro::Task<std::optional<VorrinStorePageState::RemoteTheme>> VorrinStorePageState::fetchRemoteTheme(QString id,
                                                                                                  QString *error) {
    // The folder of the current language is tried first, then the theme's own folder. The preview
    // address comes from whichever folder supplied the info, so text and picture belong together.
    // The first attempt may leave a message in `error` even when the second succeeds, so callers
    // should read it only when no theme comes back.
    const QString base = QStringLiteral("focus_theme/") + id + QLatin1Char('/');
    const QString localised = base + localeTag() + QLatin1Char('/');
    std::optional<Json> info = co_await VorrinMarketClient::fetchJson(localised + QStringLiteral("info.json"), error);
    if (info && info->is_object())
        co_return RemoteTheme{*info, VorrinMarketClient::url(localised + QStringLiteral("preview.png")).toString()};
    info = co_await VorrinMarketClient::fetchJson(base + QStringLiteral("info.json"), error);
    if (info && info->is_object())
        co_return RemoteTheme{*info, VorrinMarketClient::url(base + QStringLiteral("preview.png")).toString()};
    // Reached with a value only when the body was valid JSON but no object. Without a value
    // fetchJson has already written the reason, which must not be overwritten.
    if (info && error)
        *error = QStringLiteral("the theme info is not a JSON object");
    co_return std::nullopt;
}

QCoro::Task<> VorrinStorePageState::loadThemeList() {
    QPointer<VorrinStorePageState> self(this);
    // Both lists are emptied together to keep their indexes aligned, and the signal shows the
    // empty list while the first request is still running.
    _remoteInfos.clear();
    _previews.clear();
    Q_EMIT themeListChanged();
    QString error;
    const std::optional<Json> featured = co_await VorrinMarketClient::fetchJson(QStringLiteral("feature_focus_theme.json"), &error);
    if (!self)
        co_return;
    if (!featured || !featured->is_array()) {
        qCWarning(lcVorrin).noquote() << "theme market: the feature list did not load:" << (featured ? QStringLiteral("not a list") : error);
        UiBridge::instance()->toast(QStringLiteral("加载失败"), 2000); // shown as written
        co_return;
    }
    // The entries are references into `featured`, which lives in the coroutine frame and so stays
    // valid across the awaits in the loop.
    for (const Json &entry : *featured) {
        const QString id = entry.is_string() ? QString::fromStdString(entry.get<std::string>()) : QString();
        // The id names files on the server and, once installed, a folder.
        if (!FocusThemeFolder::isValidThemeId(id)) {
            qCWarning(lcVorrin).noquote() << "theme market: skipping a featured theme with the id" << QString::fromStdString(entry.dump());
            continue;
        }
        const std::optional<RemoteTheme> theme = co_await fetchRemoteTheme(id, &error);
        if (!self)
            co_return;
        // An unusable id is merely skipped, but a theme that fails to load ends the whole walk.
        // Themes added before it stay on the page.
        if (!theme) {
            qCWarning(lcVorrin).noquote() << "theme market: theme" << id << "did not load:" << error;
            UiBridge::instance()->toast(QStringLiteral("加载失败"), 2000);
            co_return;
        }
        _remoteInfos.append(theme->info);
        _previews.append(theme->preview);
        // Signalled per theme, so the page fills up as each one arrives instead of waiting for the
        // last.
        Q_EMIT themeListChanged();
    }
}

QCoro::Task<> VorrinStorePageState::refresh() {
    QPointer<VorrinStorePageState> self(this);
    _loading = true;
    Q_EMIT loadingChanged();
    // An exception is caught here so that the loading flag below is still cleared and the local
    // scan still runs.
    try {
        co_await loadThemeList();
    } catch (const std::exception &e) {
        qCWarning(lcVorrin) << "theme market:" << e.what();
    }
    if (!self)
        co_return;
    _loading = false;
    Q_EMIT loadingChanged();
    // Runs even when the remote list failed, because the installed versions come from disk.
    co_await reloadLocalVersion();
}

// Prefers the info file of the current language inside the theme folder. The fallback path is
// returned without a check that it exists, so the caller has to test it; an empty result means
// that the id has no folder.
QString VorrinStorePageState::getFocusThemeInfoPath(const QString &id) {
    const QString folder = FocusThemeFolder::themeFolder(id);
    if (folder.isEmpty())
        return {};
    const QString localised = folder + QStringLiteral("/lang/") + localeTag() + QStringLiteral("/info.json");
    return QFileInfo::exists(localised) ? localised : folder + QStringLiteral("/info.json");
}

VorrinStorePageState::Versions VorrinStorePageState::scanInstalledVersions() {
    Versions versions;
    const QString root = FocusThemeFolder::themesRoot();
    // Creates the root when it is absent, so a first run lists an empty folder.
    QDir().mkpath(root);
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &folder : folders) {
        const QString path = getFocusThemeInfoPath(folder);
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        // The try block covers one folder: an unreadable or malformed info file is logged and
        // skipped, and the scan carries on with the next.
        try {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(file.errorString().toStdString());
            // Unlike the market client, this parse throws on malformed text, which leads to the
            // log line below.
            const Json info = Json::parse(file.readAll().toStdString());
            const auto id = info.find("id");
            const auto version = info.find("version");
            // find() gives end() for a missing key and also for a document that is not an object,
            // so both cases are caught here.
            if (id == info.end() || !id->is_string())
                throw std::runtime_error("\"id\" is not text");
            // Installed versions are kept as int, so 1.5 is refused here although a remote version
            // may have a fraction.
            if (version == info.end() || !version->is_number_integer())
                throw std::runtime_error("\"version\" is not an integer");
            const QString themeId = QString::fromStdString(id->get<std::string>());
            bool replaced = false;
            // When two folders carry the same id, the one read later supplies the version. Each id
            // therefore appears once in the result, which the lookups by id rely on. The folders
            // are listed unsorted, so which one comes later is not fixed.
            for (auto &entry : versions)
                if (entry.first == themeId) {
                    entry.second = version->get<int>();
                    replaced = true;
                }
            if (!replaced)
                versions.append({themeId, version->get<int>()});
        } catch (const std::exception &e) {
            qCWarning(lcVorrin).noquote() << QStringLiteral("处理文件 ") + path + QStringLiteral(" 时出错: ") + QString::fromUtf8(e.what());
        }
    }
    return versions;
}

// Publishes in two steps: the installed versions as soon as the disk has been read, and the
// updatable ids only after all network checks have ended.
QCoro::Task<> VorrinStorePageState::reloadLocalVersion() {
    QPointer<VorrinStorePageState> self(this);
    _localVersions.clear();
    _updatableIds.clear();
    Q_EMIT localVersionsChanged();
    Q_EMIT themeListChanged();
    const Versions installed = scanInstalledVersions();
    _localVersions = installed;
    Q_EMIT localVersionsChanged();
    Q_EMIT themeListChanged();

    // All update checks at once, awaited together.
    auto check = [](QString id, int local) -> QCoro::Task<bool> {
        if (!FocusThemeFolder::isValidThemeId(id))
            co_return false;
        const std::optional<Json> info =
            co_await VorrinMarketClient::fetchJson(QStringLiteral("focus_theme/") + id + QStringLiteral("/info.json"));
        // A failed check counts as no update and shows nothing to the user.
        if (!info)
            co_return false;
        const std::optional<double> remote = number(*info, "version");
        // The comparison is between a double and an int: remote 3.5 is newer than local 3, equal
        // numbers are not.
        co_return remote && *remote > local;
    };
    std::vector<QCoro::Task<bool>> checks;
    // A QCoro task starts running when it is called, so this loop sends the requests before the
    // first result is awaited. The id is copied into each task, which therefore does not depend on
    // the loop variables.
    for (const auto &[id, version] : installed)
        checks.push_back(check(id, version));
    QStringList updatable;
    for (size_t i = 0; i < checks.size(); ++i) {
        // checks and installed have the same order, so index i names the theme of this result.
        // Awaiting them in turn takes about as long as the slowest request.
        const bool newer = co_await std::move(checks[i]);
        if (newer)
            updatable.append(installed.at(qsizetype(i)).first);
    }
    if (!self)
        co_return;
    _updatableIds = updatable;
    Q_EMIT localVersionsChanged();
}

void VorrinStorePageState::upgradeAll() { startRewardFlow(upgradeAllFocusTheme(), "theme update"); }

QCoro::Task<> VorrinStorePageState::upgradeAllFocusTheme() {
    QPointer<VorrinStorePageState> self(this);
    // A copy, because the member may be cleared by a reload, or vanish with the page, while the
    // loop is suspended. The loop uses no members and so finishes the updates even after the page
    // is closed.
    const QStringList ids = _updatableIds;
    for (const QString &id : ids) {
        QString error;
        // The id passes the rule before it names anything; the package goes
        // to the cache folder, never into the folder the install replaces.
        if (!FocusThemeFolder::isValidThemeId(id)) {
            error = QStringLiteral("the theme id is not valid");
        } else {
            // All updates share this one file name, so they must run one after another; the file
            // is removed before the next theme begins.
            const QString package = DatabaseHelper::getCachePath() + QStringLiteral("upgrade.qvk");
            error = co_await VorrinMarketClient::download(
                QStringLiteral("focus_theme/%1/%1.qvk").arg(id), package);
            if (error.isEmpty()) {
                // Only the theme it is listed as: a package naming another
                // theme is refused and every folder stays as it was.
                const FocusThemeInstaller::Result installed = co_await FocusThemeInstaller::installFocusTheme(
                    package, true, FocusThemeInstaller::Origin::market, id);
                if (!installed.ok)
                    error = installed.error;
            }
            QFile::remove(package);
        }
        // A failure is reported for its theme only, and the loop goes on with the rest.
        if (!error.isEmpty()) // shown as written
            UiBridge::instance()->toast(QStringLiteral("更新 ") + id + QStringLiteral(" 失败: ") + error, 2000);
    }
    // The fresh scan rebuilds the updatable ids, so updated themes leave the list and one that
    // failed can appear again.
    if (self)
        co_await reloadLocalVersion();
}

void VorrinStorePageState::openTheme(const QString &id) { startRewardFlow(showVorrinInfoDialog(id), "theme sheet"); }

void VorrinStorePageState::selectTab(int index) {
    // Only the second tab acts here. A developer account goes straight to the scene page; everyone
    // else, including someone without a user, gets the dialog.
    if (index != 1)
        return;
    const User *user = Global::instance()->accountManager()->user();
    if (user && user->basicInfo().isDev()) {
        UiBridge::instance()->push(QStringLiteral("/scene/sceneDev"));
        return;
    }
    DialogHelper::showAlertDialog(
        {AlertDialogAction{i18n(QStringLiteral("取消")), &AlertDialogAction::back},
         AlertDialogAction{i18n(QStringLiteral("前往")),
                           [] {
                               QDesktopServices::openUrl(QUrl(QString::fromLatin1(creatorFormUrl)));
                               AlertDialogAction::back();
                           },
                           std::nullopt, true}},
        i18n(QStringLiteral("可前往获取")), i18n(QStringLiteral("尚未获得先行创作者身份")));
}

QCoro::Task<> VorrinStorePageState::showVorrinInfoDialog(QString id) {
    std::optional<RemoteTheme> theme;
    // The id becomes part of the request address, so an invalid one is not sent and ends in the
    // same message as a theme that was not found.
    if (FocusThemeFolder::isValidThemeId(id))
        theme = co_await fetchRemoteTheme(id);
    if (!theme) {
        UiBridge::instance()->toast(i18n(QStringLiteral("未找到该专注主题 或 网络连接异常")), 2000);
        co_return;
    }
    QDir().mkpath(FocusThemeFolder::themesRoot());
    BottomDialogOptions options;
    options.allowFullscreen = true;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Vorrin"), QStringLiteral("VorrinInfoSheet"));
    // The info travels as JSON text and is parsed again by setInfoText in VorrinInfoSheetState, so
    // the sheet holds its own copy and does not depend on this page's lists.
    options.bodyProperties.insert(QStringLiteral("infoText"), QString::fromStdString(theme->info.dump()));
    options.bodyProperties.insert(QStringLiteral("preview"), theme->preview);
    co_await DialogHelper::showBottomDialog(std::move(options));
}
