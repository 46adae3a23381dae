/*
 * Feeds the account page with its texts, counts, wallpaper verdict and theme presets, and carries
 * out its taps. refresh() drives the loading: it settles the backup reminder, then starts the
 * update check and, with a user signed in, the counts and wallpaper analysis as detached
 * coroutines that write their fields and emit the matching signal once a reply is in. Texts and
 * levels are computed on reading from those fields, the settings and the user, so a change reaches
 * the page only through a signal; the constructor ties outside changes to these signals.
 * Coroutines that touch the page check a QPointer after co_await, since the page may be gone by
 * then.
 */
#include "me_page_state.h"

#include <QDir>
#include <QNetworkReply>
#include <QQuickItem>
#include <QtGlobal>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app_host.h"
#include "global.h"
#include "global_error_hook.h"
#include "localization/better_localization.h"
#include "page/home/home_log.h"
#include "page/me/account_manager.h"
#include "page/me/backpack_manager.h"
#include "page/me/cloud_backup.h"
#include "page/me/cloud_sync_sheet.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/setting/api_provider/api_endpoints.h"
#include "page/setting/api_provider/backpack_provider.h"
#include "plugin_registry.h"
#include "url_launcher_service.h"
#include "utils/bounded_download.h"
#include "utils/clock.h"
#include "utils/color_helper.h"
#include "utils/observable_map.h"
#include "utils/popup_menu_helper.h"
#include "utils/settings.h"
#include "utils/toast.h"
#include "utils/ui_bridge.h"
#include "utils/worker_thread.h"

namespace {
// Backpack item types: loadCounts() requests them, and tapLevel() and tapBulbs() open their
// details. The experience item is the source of the level, which is not fetched itself.
constexpr int kExpItem = 18;
constexpr int kBulbItem = 17;
// Size limits for the two downloads, 64 KiB and 20 MiB; a body reported as too large is dropped
// and the earlier state stays.
constexpr qint64 kUpdateFileMaxBytes = 64 * 1024;
constexpr qint64 kWallpaperMaxBytes = 20 * 1024 * 1024;

Settings *settings() { return Global::instance()->settings(); }
// Null while nobody is signed in, so check it, or signedIn(), before dereferencing.
User *user() { return Global::instance()->accountManager()->user(); }

// Starts a task nobody awaits and reports its std::exception under the name `where`. The lambda
// captures nothing and takes both values as parameters: parameters live in the coroutine frame,
// whereas captures would die with the temporary lambda at the first suspension.
void runQuietly(QCoro::Task<> task, const char *where) {
    [](QCoro::Task<> t, QString w) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            GlobalErrorHook::reportException(e, w);
        }
    }(std::move(task), QString::fromLatin1(where));
}

QUrl defaultWallpaper() {
    return QUrl::fromLocalFile(QDir(AppHost::assetsDir()).filePath(QStringLiteral("image/default_account_wallpaper.webp")));
}

// The version text up to the first '+': "1.4.0+27" gives "1.4.0".
QString versionName() { return QStringLiteral(TARVO_VERSION_TEXT).section(QLatin1Char('+'), 0, 0); }
} // namespace

MePageState::MePageState(QObject *parent)
    : HomePageState(QStringLiteral("me"), parent), _network(new QNetworkAccessManager(this)) {
    AccountManager *accounts = Global::instance()->accountManager();
    // A new user object needs its own connection, or later edits of its basic info would not reach
    // the page. UniqueConnection keeps a user announced twice from emitting twice. The counts are
    // signalled too because level and caption depend on being signed in.
    connect(accounts, &AccountManager::userChanged, this, [this, accounts] {
        if (User *u = accounts->user())
            connect(u, &User::basicInfoChanged, this, &MePageState::accountChanged, Qt::UniqueConnection);
        Q_EMIT accountChanged();
        Q_EMIT countsChanged();
    });
    // The user who is already signed in at construction; userChanged covers only later ones.
    if (User *u = accounts->user())
        connect(u, &User::basicInfoChanged, this, &MePageState::accountChanged, Qt::UniqueConnection);
    // nameText() replaces the name with an offline notice, so the connection state counts as an
    // account change.
    connect(Global::instance(), &Global::isInternetConnectedChanged, this, &MePageState::accountChanged);
    connect(settings()->map(), &ObservableMap::changed, this, [this](const QString &key) {
        if (key == QLatin1String("accountCardOnlyAvatar") || key == QLatin1String("fixedThemeColor"))
            Q_EMIT settingsChanged();
        else if (key == QLatin1String("backupToCloudReminderLastTime"))
            Q_EMIT showBackupReminderChanged();
    });
    // A reset names no key, so the settings-based properties are read again without a filter.
    connect(settings()->map(), &ObservableMap::reset, this, &MePageState::settingsChanged);
    // Every text the page takes from here is read again in the new language.
    connect(BetterLocalizationExtension::instance(), &BetterLocalizationExtension::languageChanged, this, [this] {
        Q_EMIT accountChanged();
        Q_EMIT countsChanged();
        Q_EMIT newVersionChanged();
        Q_EMIT showBackupReminderChanged();
        Q_EMIT languageChanged();
    });
    // Forced, so that the first load happens even if another home page is current by then.
    Clock::singleShot(kFirstRefreshDelayMs, this, [this] { refresh(true, true); });
}

// --- Refresh

void MePageState::refresh(bool completeRefresh, bool force) {
    Q_UNUSED(completeRefresh)
    if (!isCurrent() && !force) {
        // The signal goes out only on a real change of the flag, so repeated refreshes in the
        // background cause no rebinding.
        if (_isCurrentPage) {
            _isCurrentPage = false;
            Q_EMIT isCurrentPageChanged();
        }
        // Refreshed when it next becomes the current page.
        setOutOfDate(true);
        return;
    }
    if (!_isCurrentPage) {
        _isCurrentPage = true;
        Q_EMIT isCurrentPageChanged();
    }

    // The card is only raised here; lowering it is left to ignoreReminder() and
    // backupFromReminder(). With whole days counted, 29 days and 23 hours still give 29 and no
    // card, while 30 days give 30 and show it.
    if (signedIn()) {
        // A first sign-in starts the count instead of reminding at once.
        if (settings()->get(QStringLiteral("backupToCloudReminderLastTime")) == QLatin1String("0"))
            CloudBackup::noteCompleteBackup();
        else if (daysSinceBackup() > 29)
            setShowBackupReminder(true);
    }

    // Runs signed in or not. Nothing started through runQuietly() is awaited, so refresh() can
    // return before the replies arrive.
    runQuietly(checkUpdate(), "update check");

    // Signed out, the bundled picture is shown without analysis. The verdict is cleared before the
    // signal because both wallpaper properties are read again on it.
    if (!signedIn()) {
        _wallpaperIsLight.reset();
        _accountWallpaper = defaultWallpaper();
        Q_EMIT wallpaperChanged();
        runReload();
        return;
    }
    runQuietly(loadCounts(), "backpack counts");
    // A one-shot flag: ordinary refreshes do not download the picture again until someone sets
    // reloadWallpaper to true. It is cleared before loading, so a failed download is not repeated
    // by the next refresh either.
    if (_reloadWallpaper) {
        _reloadWallpaper = false;
        const std::optional<QString> wallpaper = user()->basicInfo().customWallpaper;
        if (wallpaper && !wallpaper->isEmpty()) {
            _accountWallpaper = QUrl(*wallpaper);
            // The address is published at once; loadWallpaper() emits the same signal again when
            // the light or dark verdict is known.
            Q_EMIT wallpaperChanged();
            runQuietly(loadWallpaper(_accountWallpaper), "wallpaper palette");
        }
    }
    runReload();
}

// Integer division drops the started day: 216,000,000 ms (2.5 days) gives 2.
int MePageState::daysSinceBackup() const {
    const qint64 last = settings()->get(QStringLiteral("backupToCloudReminderLastTime")).toLongLong();
    return int((Clock::instance()->nowMs() - last) / kDayMs);
}

void MePageState::setShowBackupReminder(bool show) {
    if (_showBackupReminder == show)
        return;
    _showBackupReminder = show;
    Q_EMIT showBackupReminderChanged();
}

// Chinese uses the file directly under the base, other languages a folder named by their tag:
// "en-US" gives "en-US/check_new_version.json". Resolving follows URL rules, so the base has to
// end in '/', or its last segment is replaced.
QUrl MePageState::updateCheckUrl() {
    const QString tag = BetterLocalizationExtension::currentLocaleTag();
    const QString folder = tag == QLatin1String("zh-CN") ? QString() : tag + QLatin1Char('/');
    return ApiEndpoints::configBase().resolved(QUrl(folder + QStringLiteral("check_new_version.json")));
}

QUrl MePageState::releasePageUrl() { return ApiEndpoints::configBase().resolved(QUrl(QStringLiteral("installer/"))); }

// Compares the published build number with this build's. A network error, an oversized body or an
// unusable file leaves the earlier result untouched; only a valid answer changes it.
QCoro::Task<> MePageState::checkUpdate() {
    QPointer<MePageState> self(this);
    QNetworkRequest request(updateCheckUrl());
    request.setTransferTimeout(15000);
    std::unique_ptr<QNetworkReply> reply(_network->get(request));
    const BoundedDownload::Body body = co_await BoundedDownload::readAll(reply.get(), kUpdateFileMaxBytes);
    if (!self || reply->error() != QNetworkReply::NoError || body.tooLarge)
        co_return;
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and so ends the check here. A version written as a string, such as "12", is refused
    // as well.
    const auto json = nlohmann::ordered_json::parse(body.data.toStdString(), nullptr, false);
    if (!json.is_object() || !json.contains("version") || !json["version"].is_number_integer())
        co_return;
    // Strictly greater: an equal build number is no update.
    if (json["version"].get<qint64>() > qint64(TARVO_BUILD_NUMBER)) {
        QVariantMap info;
        // Flattens the file for QML. Strings and integers keep their type, other scalars become
        // their JSON text (true gives "true", 1.5 gives "1.5"), and nested objects and arrays are
        // left out.
        for (const auto &[key, value] : json.items()) {
            if (value.is_string())
                info.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
            else if (value.is_number_integer())
                info.insert(QString::fromStdString(key), value.get<qint64>());
            else if (!value.is_structured())
                info.insert(QString::fromStdString(key), QString::fromStdString(value.dump()));
        }
        _hasNewVersion = true;
        _newVersionInfo = info;
    } else {
        // Withdraws an offer made by an earlier check.
        _hasNewVersion = false;
        _newVersionInfo.clear();
    }
    Q_EMIT newVersionChanged();
}

QCoro::Task<> MePageState::loadCounts() {
    QPointer<MePageState> self(this);
    // Fetches one item type. The page comes in as a QPointer and is tested after the await, before
    // its fields are written.
    auto one = [](QPointer<MePageState> page, int itemType) -> QCoro::Task<> {
        const ApiReply reply = co_await BackpackProvider::backpackGetBackpackItem(itemType);
        // A request that failed ends silently, while an answer with a code other than 200 shows a
        // toast. Either way the previous count stays.
        if (!page || !reply.ok())
            co_return;
        if (reply.code() != 200) {
            DToast::toast(i18n(itemType == kExpItem ? QStringLiteral("经验获取失败") : QStringLiteral("灯泡获取失败")));
            co_return;
        }
        // The count comes from the first entry. An empty list, or an entry without a numeric
        // count, means 0.
        const auto &backpack = reply.value("backpack");
        int count = 0;
        if (backpack.is_array() && !backpack.empty() && backpack[0].is_object() && backpack[0].contains("count") &&
            backpack[0]["count"].is_number())
            count = backpack[0]["count"].get<int>();
        (itemType == kExpItem ? page->_exp : page->_bulbCount) = count;
        // Level, progress and caption hang on this signal too, so each of the two replies updates
        // them by itself.
        Q_EMIT page->countsChanged();
    };
    // QCoro tasks start when called, so both requests are under way before the first await;
    // awaiting each call directly would run them one after the other.
    auto exp = one(self, kExpItem);
    auto bulbs = one(self, kBulbItem);
    co_await exp;
    co_await bulbs;
}

// Takes the address by value, so the coroutine has its own copy across suspensions. Every failure
// path keeps the previous verdict.
QCoro::Task<> MePageState::loadWallpaper(QUrl url) {
    QPointer<MePageState> self(this);
    std::unique_ptr<QNetworkReply> reply(_network->get(QNetworkRequest(url)));
    const BoundedDownload::Body body = co_await BoundedDownload::readAll(reply.get(), kWallpaperMaxBytes);
    if (!self)
        co_return;
    if (reply->error() != QNetworkReply::NoError || body.tooLarge) {
        qCWarning(lcHome) << "account wallpaper did not load:" << reply->errorString();
        co_return;
    }
    const QByteArray data = body.data;
    // Decoding and analysis run on a worker thread. The job captures only the bytes, not the page,
    // which belongs to the GUI thread. An empty result means the bytes are not a readable image,
    // as distinct from false for a dark one.
    auto job = [data]() -> std::optional<bool> {
        QImage image;
        if (!image.loadFromData(data))
            return std::nullopt;
        return isLightWallpaper(image);
    };
    const std::optional<bool> light = co_await runOnWorkerThread(job);
    // The page may have gone while the worker was busy, so it is tested again.
    if (!self)
        co_return;
    if (!light) {
        qCWarning(lcHome, "account wallpaper could not be analysed");
        co_return;
    }
    _wallpaperIsLight = *light;
    Q_EMIT wallpaperChanged();
}

// Works on a 48 by 48 copy, so the cost is at most 2304 pixels whatever the picture's size. Aspect
// ratio does not matter, since only colour shares are counted.
QColor MePageState::vibrantColor(const QImage &source) {
    const QImage image =
        source.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_ARGB32);
    // Saturated, mid-light pixels, grouped by their hue in 24 steps; the
    // fullest group's average is the vibrant colour.
    struct Bucket {
        int count = 0;
        double r = 0, g = 0, b = 0;
    };
    Bucket buckets[24];
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // Leaves out pixels that are mostly transparent, then greys and near-black or
            // near-white ones. The saturation test also keeps out colours without a hue, for which
            // Qt returns -1.
            if (c.alpha() < 128)
                continue;
            const float s = c.hslSaturationF(), l = c.lightnessF();
            if (s < 0.35f || l < 0.3f || l > 0.7f)
                continue;
            // Each step spans 15 degrees: a hue of 100 degrees is about 0.278, times 24 gives
            // 6.67, so group 6. The bound keeps a hue of exactly 1.0 inside the array.
            Bucket &bucket = buckets[qBound(0, int(c.hslHueF() * 24), 23)];
            ++bucket.count;
            bucket.r += c.redF();
            bucket.g += c.greenF();
            bucket.b += c.blueF();
        }
    const Bucket *best = nullptr;
    // The strict comparison lets the lower hue group win a tie.
    for (const Bucket &bucket : buckets)
        if (bucket.count > 0 && (!best || bucket.count > best->count))
            best = &bucket;
    if (!best)
        return Qt::white;
    // The groups hold sums, so dividing by the count gives the average; a chosen group has at
    // least one pixel.
    return QColor::fromRgbF(float(best->r / best->count), float(best->g / best->count), float(best->b / best->count));
}

// Undoes the sRGB curve per channel, then weights by the eye's sensitivity. The weights add up to
// 1, so black gives 0 and white 1; the result fits a fixed threshold.
double MePageState::relativeLuminance(const QColor &color) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// Pure yellow gives 0.2126 + 0.7152 = 0.9278 and is light; pure green gives 0.7152 and is not. A
// picture without a vibrant colour yields white, 1.0, and counts as light.
bool MePageState::isLightWallpaper(const QImage &image) { return relativeLuminance(vibrantColor(image)) > 0.8; }

// --- What the page shows

QVariant MePageState::wallpaperIsLight() const { return _wallpaperIsLight ? QVariant(*_wallpaperIsLight) : QVariant(); }

bool MePageState::signedIn() const { return user() != nullptr; }
bool MePageState::isDev() const { return user() && user()->basicInfo().isDev(); }

// Being offline comes first: even a signed-in user sees the notice instead of the name.
QString MePageState::nameText() const {
    if (!Global::instance()->isInternetConnected())
        return i18n(QStringLiteral("未连接网络"));
    if (!user())
        return i18n(QStringLiteral("未登录"));
    return user()->basicInfo().username;
}

// Tests the sign-in first, because _exp may still hold the last user's value.
int MePageState::level() const { return signedIn() ? BackpackManager::calculateLevel(_exp) : 0; }

double MePageState::levelProgress() const {
    if (!signedIn())
        return 0;
    // calculateLevelExp() gives what the next level needs; zero or less is taken as no next level,
    // which also keeps the division below from a zero divisor. With 30 of 120 collected the bar
    // stands at 0.25.
    const int next = BackpackManager::calculateLevelExp(level() + 1);
    if (next <= 0)
        return 1; // the top level: the bar is full
    return qBound(0.0, double(BackpackManager::calculateCurrentExp(_exp)) / next, 1.0);
}

QString MePageState::levelCaption() const {
    if (!signedIn())
        return i18n(QStringLiteral("登录以开始收集经验"));
    // Same figures as levelProgress(), as text: "30 / 120".
    const long long current = BackpackManager::calculateCurrentExp(_exp);
    const int next = BackpackManager::calculateLevelExp(level() + 1);
    // The top level has no next one: the experience within it stands alone.
    if (next <= 0)
        return QString::number(current);
    return QString::number(current) + QStringLiteral(" / ") + QString::number(next);
}

// Reads what checkUpdate() stored; a key absent from the file leaves its place empty.
QString MePageState::updateText() const {
    return i18n(QStringLiteral("可更新到最新版本")) + QLatin1Char(' ') +
           _newVersionInfo.value(QStringLiteral("versionName")).toString() + QLatin1Char(' ') +
           _newVersionInfo.value(QStringLiteral("version")).toString();
}

QString MePageState::reminderText() const {
    // "0" means no backup has been noted. Without this branch the text would count the days from a
    // zero timestamp.
    if (settings()->get(QStringLiteral("backupToCloudReminderLastTime")) == QLatin1String("0"))
        return i18n(QStringLiteral("好久没有备份完整数据到云端啦～"));
    return i18n(QStringLiteral("已超过")) + QLatin1Char(' ') + QString::number(daysSinceBackup()) + QLatin1Char(' ') +
           i18n(QStringLiteral("天未完整备份数据至云端"));
}

bool MePageState::onlyAvatar() const {
    return settings()->get(QStringLiteral("accountCardOnlyAvatar")) == QLatin1String("true");
}

// The row number is the index shared by presets(), selectedPreset(), selectPreset() and
// showPresetName(), and row 0 must stay the one without a colour. Values are stored without '#',
// exactly as fixedThemeColor holds them.
const QList<MePageState::Preset> &MePageState::presetTable() {
    static const QList<Preset> table = {
        {"随时间变化", QString()},          {"Tarvo 亮橙", QStringLiteral("FFC107")}, {"Mavel橙", QStringLiteral("FF9800")},
        {"高能红", QStringLiteral("F44336")}, {"少女粉", QStringLiteral("F06292")},     {"神秘紫", QStringLiteral("9C27B0")},
        {"清幽靛", QStringLiteral("3F51B5")}, {"冰寒蓝", QStringLiteral("2196F3")},     {"水绿青", QStringLiteral("00BCD4")},
        {"新芽绿", QStringLiteral("8BC34A")}, {"苍翠绿", QStringLiteral("4CAF50")},     {"古色棕", QStringLiteral("795548")},
    };
    return table;
}

// -1 means the stored colour is none of the presets. The comparison is case-sensitive, so "f44336"
// would not match "F44336".
int MePageState::selectedPreset() const {
    const QString stored = settings()->get(QStringLiteral("fixedThemeColor"));
    const auto &table = presetTable();
    for (int i = 0; i < table.size(); ++i)
        if (table[i].value == stored)
            return i;
    return stored.isEmpty() ? 0 : -1;
}

// Row 0 gets an invalid colour rather than being left out, so list positions stay equal to table
// indexes.
QVariantList MePageState::presets() const {
    QVariantList out;
    for (const Preset &preset : presetTable())
        out << QVariantMap{{QStringLiteral("name"), i18n(QString::fromUtf8(preset.name))},
                           {QStringLiteral("color"), preset.value.isEmpty() ? QColor() : QColor(u'#' + preset.value)}};
    return out;
}

QString MePageState::versionText() const { return i18n(QStringLiteral("版本")) + QLatin1Char(' ') + versionName(); }

// --- Taps

void MePageState::tapName() {
    if (!signedIn())
        UiBridge::instance()->push(QStringLiteral("/me/login"));
    else
        UiBridge::instance()->push(QStringLiteral("/me/setting"), {{QStringLiteral("page"), QStringLiteral("account")}});
}

void MePageState::tapLevel() { Global::instance()->backpackManager()->showItemDetailDialog(kExpItem); }
void MePageState::tapBulbs() { Global::instance()->backpackManager()->showItemDetailDialog(kBulbItem); }

QList<PopupMenuEntry> MePageState::avatarMenuEntries() const {
    // The entries' actions may run after the page is gone, hence the guarded pointer. The cast is
    // needed because the actions call non-const taps from a const method.
    QPointer<MePageState> self(const_cast<MePageState *>(this));
    if (!signedIn())
        return {PopupMenuEntry{PopupMenuEntry::Item, i18n(QStringLiteral("登录或注册")), QStringLiteral("\ue7fd"), true,
                               [] { UiBridge::instance()->push(QStringLiteral("/me/login")); }}};
    PopupMenuEntry info{PopupMenuEntry::Item, i18n(QStringLiteral("信息")), QStringLiteral("\ue7fd"), true,
                        [self] { if (self) self->tapName(); }};
    PopupMenuEntry divider;
    divider.kind = PopupMenuEntry::Divider;
    PopupMenuEntry level{PopupMenuEntry::Item, i18n(QStringLiteral("等级")), QStringLiteral("\ue838"), true,
                         [self] { if (self) self->tapLevel(); }};
    // Built when the menu is requested, for example level 5 with "30 / 120"; an open menu does not
    // follow later changes.
    level.subtitle = QString::number(this->level()) + i18n(QStringLiteral("级")) + QLatin1Char(' ') + levelCaption();
    PopupMenuEntry bulbs{PopupMenuEntry::Item, i18n(QStringLiteral("灯泡")), QStringLiteral("\ue0f0"), true,
                         [self] { if (self) self->tapBulbs(); }};
    bulbs.subtitle = QString::number(_bulbCount);
    return {info, divider, level, bulbs};
}

void MePageState::showAvatarMenu(QQuickItem *anchor) {
    // The anchor's own rectangle in scene coordinates; without an anchor an empty rectangle is
    // passed on.
    const QRectF rect = anchor ? anchor->mapRectToScene(QRectF(0, 0, anchor->width(), anchor->height())) : QRectF();
    runQuietly(PopupMenuHelper::show(rect, avatarMenuEntries()), "avatar menu");
}

void MePageState::tapUpdate() {
    DialogHelper::showAlertDialog(
        {AlertDialogAction{i18n(QStringLiteral("取消")), [] { AlertDialogAction::back(); }},
         AlertDialogAction{i18n(QStringLiteral("前往")), [this] {
                               // The dialog is closed first, then the browser opens the release
                               // page; nothing is downloaded here.
                               AlertDialogAction::back();
                               openUrl(releasePageUrl());
                           }, {}, true}},
        _newVersionInfo.value(QStringLiteral("changeLog")).toString(), i18n(QStringLiteral("更新内容")));
}

// Notes a backup although none was made, which restarts the count; otherwise the next refresh
// would raise the card again.
void MePageState::ignoreReminder() {
    CloudBackup::noteCompleteBackup();
    setShowBackupReminder(false);
}

// Only the last step needs the page, so the upload goes on if the page disappears. An exception
// while reading or uploading skips the note and leaves the card up; runQuietly() then reports it.
QCoro::Task<> MePageState::backupFromReminder() {
    QPointer<MePageState> self(this);
    const QList<BoxData> all = co_await BoxDataTool::readAll();
    co_await CloudBackup::upload(all);
    // Noted whatever the reply, so the card does not come back at once.
    CloudBackup::noteCompleteBackup();
    if (self)
        self->setShowBackupReminder(false);
}

// Only ignoring or backing up settles the reminder; going back leaves the card as it is. The
// dialog closes before either action starts, so a long upload does not hold it open.
void MePageState::tapReminder() {
    QPointer<MePageState> self(this);
    DialogHelper::showAlertDialog(
        {AlertDialogAction{i18n(QStringLiteral("本次忽略")), [self] {
                               AlertDialogAction::back();
                               if (self)
                                   self->ignoreReminder();
                           }},
         AlertDialogAction{i18n(QStringLiteral("返回")), [] { AlertDialogAction::back(); }},
         AlertDialogAction{i18n(QStringLiteral("备份")), [self] {
                               AlertDialogAction::back();
                               if (self)
                                   runQuietly(self->backupFromReminder(), "reminder backup");
                           }, {}, true}},
        i18n(QStringLiteral("请确保当前本地数据齐全")), i18n(QStringLiteral("是否完整备份数据至云端？")));
}

void MePageState::openWorkshop() { UiBridge::instance()->push(QStringLiteral("/scene/sceneDev")); }
void MePageState::openTasks() { UiBridge::instance()->push(QStringLiteral("/me/task")); }
void MePageState::openBackpack() { UiBridge::instance()->push(QStringLiteral("/me/backpack")); }
void MePageState::openCloudSync() { CloudSyncSheetState::open(); }
void MePageState::manualSync() { CloudSyncSheetState::startManualSync(); }
void MePageState::openSettings() { UiBridge::instance()->push(QStringLiteral("/me/setting")); }

void MePageState::selectPreset(int index) {
    const auto &table = presetTable();
    if (index < 0 || index >= table.size())
        return;
    const QString stored = settings()->get(QStringLiteral("fixedThemeColor"));
    // Tapping the preset in use switches it off: with "F44336" stored, index 3 stores an empty
    // value, the same as choosing index 0.
    const QString value = index == 0 || stored == table[index].value ? QString() : table[index].value;
    // Store first, then update the colours; the map's change signal moves the selection mark
    // through settingsChanged.
    settings()->setValue(QStringLiteral("fixedThemeColor"), value);
    Global::updateDynamicColor();
}

void MePageState::showPresetName(int index) {
    if (index >= 0 && index < presetTable().size())
        DToast::toast(i18n(QString::fromUtf8(presetTable()[index].name)), DToast::Short);
}

void MePageState::openUrl(const QUrl &url) {
    // With no launcher registered the tap does nothing.
    if (auto *launcher = PluginRegistry::instance()->find<UrlLauncherService>())
        launcher->openUrl(url);
}

void MePageState::openPrivacy() {
    openUrl(ApiEndpoints::configBase().resolved(QUrl(QStringLiteral("agreement/tarvo/privacy.html"))));
}
void MePageState::openTerms() {
    openUrl(ApiEndpoints::configBase().resolved(QUrl(QStringLiteral("agreement/tarvo/agreement.html"))));
}
