#pragma once

#include <QColor>
#include <QImage>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/home/home_page_state.h"
#include "utils/dialog_helper.h"



// The me page ("me"): the account card over the account wallpaper with the
// level and bulbs, the update card, the backup reminder, the menu with the
// theme-colour presets, the version and the two agreement links. Kept
// alive by the home shell; its body is built only while it is current.
class MePageState : public HomePageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the home shell")
    Q_PROPERTY(bool isCurrentPage READ isCurrentPage NOTIFY isCurrentPageChanged)
    Q_PROPERTY(QUrl accountWallpaper READ accountWallpaper NOTIFY wallpaperChanged)
    // null: no analysis (theme colours); true: light (dark texts); false: dark.
    Q_PROPERTY(QVariant wallpaperIsLight READ wallpaperIsLight NOTIFY wallpaperChanged)
    Q_PROPERTY(bool reloadWallpaper MEMBER _reloadWallpaper)
    Q_PROPERTY(bool showBackupReminder READ showBackupReminder NOTIFY showBackupReminderChanged)
    Q_PROPERTY(bool hasNewVersion READ hasNewVersion NOTIFY newVersionChanged)
    Q_PROPERTY(QVariantMap newVersionInfo READ newVersionInfo NOTIFY newVersionChanged)
    Q_PROPERTY(int exp READ exp NOTIFY countsChanged)
    Q_PROPERTY(int bulbCount READ bulbCount NOTIFY countsChanged)
    // What the card shows, from the above and the account.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
    Q_PROPERTY(bool isDev READ isDev NOTIFY accountChanged)
    Q_PROPERTY(QString nameText READ nameText NOTIFY accountChanged)
    Q_PROPERTY(int level READ level NOTIFY countsChanged)
    Q_PROPERTY(double levelProgress READ levelProgress NOTIFY countsChanged)
    Q_PROPERTY(QString levelCaption READ levelCaption NOTIFY countsChanged)
    Q_PROPERTY(QString updateText READ updateText NOTIFY newVersionChanged)
    Q_PROPERTY(QString reminderText READ reminderText NOTIFY showBackupReminderChanged)
    Q_PROPERTY(bool onlyAvatar READ onlyAvatar NOTIFY settingsChanged)
    // Index of the selected theme-colour preset (0: by time of day).
    Q_PROPERTY(int selectedPreset READ selectedPreset NOTIFY settingsChanged)
    // [{name, color}] in display order; preset 0's colour is unused.
    Q_PROPERTY(QVariantList presets READ presets NOTIFY languageChanged)
    Q_PROPERTY(QString versionText READ versionText NOTIFY languageChanged)
public:
    static constexpr qint64 kFirstRefreshDelayMs = 2000;
    static constexpr qint64 kDayMs = 86'400'000;

    explicit MePageState(QObject *parent = nullptr);

    void refresh() override { refresh(true, false); }
    // `completeRefresh` is accepted and has no effect; `force` refreshes
    // also while another home page is current.
    Q_INVOKABLE void refresh(bool completeRefresh, bool force);
    QQmlComponent *getFloatingActionButton() const override { return nullptr; }

    bool isCurrentPage() const { return _isCurrentPage; }
    QUrl accountWallpaper() const { return _accountWallpaper; }
    QVariant wallpaperIsLight() const;
    bool showBackupReminder() const { return _showBackupReminder; }
    bool hasNewVersion() const { return _hasNewVersion; }
    QVariantMap newVersionInfo() const { return _newVersionInfo; }
    int exp() const { return _exp; }
    int bulbCount() const { return _bulbCount; }
    bool reloadWallpaperPending() const { return _reloadWallpaper; }

    bool signedIn() const;
    bool isDev() const;
    QString nameText() const;
    int level() const;
    double levelProgress() const;
    QString levelCaption() const;
    QString updateText() const;
    QString reminderText() const;
    bool onlyAvatar() const;
    int selectedPreset() const;
    QVariantList presets() const;
    QString versionText() const;

    // The preset table: name (Chinese source text) and stored value ("" for
    // the colour by time of day).
    struct Preset {
        const char *name;
        QString value;
    };
    static const QList<Preset> &presetTable();
    // Whole days since `backupToCloudReminderLastTime` (a value that is not
    // a number counts as 0).
    int daysSinceBackup() const;
    // The update file's address for the current language.
    static QUrl updateCheckUrl();
    // The page the update card opens in the browser (never an installer).
    static QUrl releasePageUrl();
    // Relative luminance of a wallpaper's vibrant colour (white when it has
    // none) is over 0.8: the wallpaper is light.
    static QColor vibrantColor(const QImage &image);
    static double relativeLuminance(const QColor &color);
    static bool isLightWallpaper(const QImage &image);
    // The avatar's pop-up menu.
    QList<PopupMenuEntry> avatarMenuEntries() const;

    // Taps of the page.
    Q_INVOKABLE void tapName();
    Q_INVOKABLE void tapLevel();
    Q_INVOKABLE void tapBulbs();
    Q_INVOKABLE void showAvatarMenu(QQuickItem *anchor);
    Q_INVOKABLE void tapUpdate();
    Q_INVOKABLE void tapReminder();
    Q_INVOKABLE void openWorkshop();
    Q_INVOKABLE void openTasks();
    Q_INVOKABLE void openBackpack();
    Q_INVOKABLE void openCloudSync();
    Q_INVOKABLE void manualSync();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void selectPreset(int index);
    Q_INVOKABLE void showPresetName(int index);
    Q_INVOKABLE void openPrivacy();
    Q_INVOKABLE void openTerms();

    // The reminder card's actions.
    void ignoreReminder();
    QCoro::Task<> backupFromReminder();

    // The parts of a refresh, for tests to await.
    QCoro::Task<> checkUpdate();
    QCoro::Task<> loadCounts();
    QCoro::Task<> loadWallpaper(QUrl url);

Q_SIGNALS:
    void isCurrentPageChanged();
    void wallpaperChanged();
    void showBackupReminderChanged();
    void newVersionChanged();
    void countsChanged();
    void accountChanged();
    void settingsChanged();
    // The app's language changed: every text of the page reads anew.
    void languageChanged();

private:
    void setShowBackupReminder(bool show);
    void openUrl(const QUrl &url);

    bool _isCurrentPage = true;
    QUrl _accountWallpaper;
    std::optional<bool> _wallpaperIsLight;
    bool _reloadWallpaper = true;
    bool _showBackupReminder = false;
    bool _hasNewVersion = false;
    QVariantMap _newVersionInfo;
    int _exp = 0;
    int _bulbCount = 0;
    QNetworkAccessManager *_network;
};
