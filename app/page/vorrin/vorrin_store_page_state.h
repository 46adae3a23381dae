#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

// The theme market ("/vorrin/center"): the featured themes of the public
// configuration endpoint with their info in the app's language (the
// language-neutral info when there is none), the installed versions read
// from the theme folders, the themes that have a newer version, and update
// all. Themes are installed and removed only through FocusThemeInstaller;
// every theme id passes the theme-id rule before it names a file or folder.
class VorrinStorePageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // One map per featured theme: {"id", "name", "description", "price",
    //   "priceText", "version", "themeColor", "author", "preview" (URL),
    //   "status": "free" | "priced" | "updatable" | "installed"}.
    Q_PROPERTY(QVariantList themeList READ themeList NOTIFY themeListChanged)
    Q_PROPERTY(QVariantMap localVersions READ localVersionsMap NOTIFY localVersionsChanged)
    Q_PROPERTY(QStringList updatableIds READ updatableIds NOTIFY localVersionsChanged)
    Q_PROPERTY(QString updateBarText READ updateBarText NOTIFY localVersionsChanged)
    Q_PROPERTY(int selectedTab READ selectedTab CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    using Json = nlohmann::ordered_json;
    // Installed theme id -> version, in folder-listing order.
    using Versions = QList<QPair<QString, int>>;
    // The theme chooser of the focus themes: the id selected when it opens
    // and the focus mode it serves ("" for none) -> the id selected when it
    // closes.
    using ThemeChooser = std::function<QCoro::Task<QString>(QString currentId, QString uuid)>;

    explicit VorrinStorePageState(QObject *parent = nullptr);

    QVariantList themeList() const;
    const QList<Json> &remoteInfos() const { return _remoteInfos; }
    const Versions &localVersions() const { return _localVersions; }
    QVariantMap localVersionsMap() const;
    QStringList updatableIds() const { return _updatableIds; }
    QString updateBarText() const;
    int selectedTab() const { return 0; }
    bool loading() const { return _loading; }

    // Loads the market once (the page calls it when it opens).
    Q_INVOKABLE void start();
    // The featured themes one by one ("加载失败" on the first failure; the
    // themes loaded before stay), then the installed versions.
    QCoro::Task<> refresh();
    QCoro::Task<> reloadLocalVersion();
    // Downloads each updatable theme into the cache folder and installs it,
    // one after the other; a failure toasts and the next goes on.
    Q_INVOKABLE void upgradeAll();
    QCoro::Task<> upgradeAllFocusTheme();
    // The detail sheet of a tile's theme.
    Q_INVOKABLE void openTheme(const QString &id);
    // The bottom bar: "创作" opens the workshop for creators, else an alert.
    Q_INVOKABLE void selectTab(int index);

    // <themes root>/<id>/lang/<locale>/info.json when that file exists, else
    // <themes root>/<id>/info.json; "" for an id that may not name a folder.
    static QString getFocusThemeInfoPath(const QString &id);
    // Every installed theme folder's id and version as its info file says.
    static Versions scanInstalledVersions();
    // The detail sheet of one theme: its info in the app's language, else
    // the language-neutral one; "未找到该专注主题 或 网络连接异常" when neither
    // loads.
    static QCoro::Task<> showVorrinInfoDialog(QString id);
    // The tile status of a remote info against the installed versions.
    static QString statusOf(const Json &info, const Versions &installed);
    // The remote info in the app's language with its preview, or the
    // language-neutral pair; none when both fail (`error` says why).
    struct RemoteTheme {
        Json info;
        QString preview;
    };
    static QCoro::Task<std::optional<RemoteTheme>> fetchRemoteTheme(QString id, QString *error = nullptr);

    // The chooser that "查看", the focus home's "我的专注主题" rows and the
    // focus-mode editor's "专注主题" row open; the composition root hands it
    // over. Without one none of them is offered.
    static void setThemeChooser(ThemeChooser chooser);
    static const ThemeChooser &themeChooser();

    static constexpr const char *creatorFormUrl = "https://forms.tarvo.example/creator/apply";

Q_SIGNALS:
    void themeListChanged();
    void localVersionsChanged();
    void loadingChanged();

private:
    QCoro::Task<> loadThemeList();

    QList<Json> _remoteInfos;
    QStringList _previews;
    Versions _localVersions;
    QStringList _updatableIds;
    bool _loading = false;
    bool _started = false;
};
