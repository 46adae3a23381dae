#pragma once

#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#include <vector>

#include "scene_render_engine_v2.h"

class ThemePreviewRenderer;

// The developer toolbar of a web theme project opened from the creators'
// workshop: a band above the theme page with the project's name and colour
// (a tap edits its info properties), its folder, the state last pushed to
// the page, and the actions: leave, the page's developer tools, reload and
// a menu (previews, pack and install, a debug safe area, clear the theme's
// app data). It holds no state of its own beyond the running preview
// generation: what it shows lives in its engine or on disk.
class DevToolbar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the web theme engine in developer mode")
    Q_PROPERTY(QString themeName READ themeName NOTIFY infoChanged)
    Q_PROPERTY(QColor themeColor READ themeColor NOTIFY infoChanged)
    Q_PROPERTY(QString stateText READ stateText NOTIFY stateTextChanged)
    Q_PROPERTY(QString projectPath READ projectPath CONSTANT)
    // The folder the package picker starts in: the project folder's parent.
    Q_PROPERTY(QUrl packageFolderStart READ packageFolderStart CONSTANT)
    Q_PROPERTY(bool generatingPreview READ generatingPreview NOTIFY generatingPreviewChanged)
public:
    using Json = nlohmann::ordered_json;

    explicit DevToolbar(SceneRenderEngineV2 *engine);
    ~DevToolbar() override;

    // The tags of the app's languages, in order ("zh-CN", "en-US").
    static QStringList languageTags();

    // Writes `key` = `value` into a project's info maps and files. `list`
    // holds the live info map first, then one map per language in language
    // order: position 0 changes in memory only; each language map is
    // written to <project>lang/<locale>/info.json (folders made as needed);
    // the root info.json is then written with the first language's map
    // (zh-CN), so after every such change the root file equals the zh-CN
    // file. `projectPath` ends with a separator.
    static bool setInfoToAllLanguages(std::vector<Json> &list, const std::string &key, const Json &value,
                                      const QString &projectPath);
    // Writes `map` to <project>info.json only when that file is missing.
    static void updateInfoMapFile(const QString &projectPath, const Json &map);
    // Writes a JSON value as UTF-8 text, replacing the file.
    static bool writeJsonFile(const QString &path, const Json &value);

    QString themeName() const;
    QColor themeColor() const;
    QString stateText() const;
    QString projectPath() const;
    QUrl packageFolderStart() const;
    bool generatingPreview() const { return _generatingPreview; }
    SceneRenderEngineV2 *engine() const { return _engine; }

    // The header.
    Q_INVOKABLE void showThemePropertiesDialog();
    Q_INVOKABLE void openProjectFolder();
    Q_INVOKABLE void toggleInfoPanel();
    // The state panel's copy symbol: the state text on the clipboard, "已复制".
    Q_INVOKABLE void copyState();

    // "退出": closes the focus screen. A project with focus modes
    // (`hasFocusMode` true) leaves its focus running, minimised, so the
    // focusing bubble brings it back; any other project's focus ends.
    Q_INVOKABLE void exitFocus();
    // "控制台": the page's developer tools.
    Q_INVOKABLE void showLogsOrDevTools();
    // "重载": the developer log cleared, the info and page loaded afresh, the
    // state pushed 100 ms later.
    Q_INVOKABLE void reloadTheme();
    // "菜单" at its button.
    Q_INVOKABLE void showDevMenu(QQuickItem *anchor);

    // "生成预览图": renders the project off-screen at 520 x 960 in each
    // language with the sample state and writes lang/<locale>/preview.png.
    // False when no picture could be taken.
    QCoro::Task<bool> generatePreview();
    // "安装到Tarvo": the folder picker ("qvk保存位置", starting beside the
    // project); packTo follows the pick, cancelling does nothing.
    Q_INVOKABLE void installToTarvo();
    Q_INVOKABLE void packTo(const QUrl &folder);
    // Packs the project into <folder>/<id>.qvk (replacing a package of that
    // name) and installs it; the package path, "" when packing failed.
    QCoro::Task<QString> packAndInstall(QString folder);

    // "设置调试SafeArea".
    Q_INVOKABLE void showSafeAreaDialog();
    // The rows of that dialog: [{label, key, value}] with the values now.
    Q_INVOKABLE QVariantList safeAreaRows() const;
    Q_INVOKABLE void editSafeArea(const QString &label, const QString &key);
    // Stores a typed value (0 when it is not a decimal number) and pushes
    // the state at once.
    void setSafeArea(const QString &key, const QString &text);

    // "清除AppData数据": asks first; then removes this theme's app data.
    Q_INVOKABLE void clearAppData();
    // Soft-deletes the app-data items of this theme's group; their count.
    QCoro::Task<int> deleteAppData();

Q_SIGNALS:
    void infoChanged();
    void stateTextChanged();
    void generatingPreviewChanged();
    // The view opens the folder picker titled "qvk保存位置" at `start`.
    // The package folder's picker is opening, starting at `start`.
    void folderPickRequested(const QUrl &start);

private:
    void setGeneratingPreview(bool on);

    QPointer<SceneRenderEngineV2> _engine;
    bool _generatingPreview = false;
};
