#pragma once

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include "focus_theme_folder.h"

// Installs, unpacks and removes focus themes. A theme package (.qvk) is a
// ZIP archive whose root holds info.json; installed, it is the folder
// "<themes root><id>". Every install extracts into a fresh staging folder
// through SafeExtractor and swaps the result in only when it is complete,
// so a failed install leaves the installed theme as it was. The unpacking
// runs on a worker thread (runOnWorkerThread), so the window stays
// responsive; installs and unpacks take turns, one at a time, in the order
// they were asked for.
class FocusThemeInstaller {
public:
    // Why an install refused a package whose ids disagree (the error then
    // says so in the app's language).
    enum class Refusal { none, languageIdMismatch, listedIdMismatch, layoutOverLimit };
    struct Result {
        bool ok = false;
        QString error;
        QString id; // the installed theme's id (install and unzip with an id folder)
        Refusal refusal = Refusal::none;
    };

    using Origin = FocusThemeFolder::Origin;

    // Installs one package into the themes root, replacing an installed theme
    // of the same id (its personalisation returns to the package's defaults);
    // toasts "导入成功" when showToast is true. `origin` is recorded with the
    // theme: only built-in and market themes may share app data through a
    // declared "appGroup"; a package picked from a file may not.
    // A package is refused, every theme folder left as it was, when a
    // language copy of its info.json names another id than its root
    // info.json, or, with `expectedId` (the id the market lists it under),
    // when its id is not that one.
    static QCoro::Task<Result> installFocusTheme(QString packageFile, bool showToast = true,
                                                 Origin origin = Origin::file, QString expectedId = {});

    // Unpacks a package below `folder`: into "<folder><id>" with
    // needAddIdFolder (recording `origin` there), else straight into
    // `folder` (entries of the same name there are replaced; an origin
    // record the package carries is dropped).
    static QCoro::Task<Result> unzipFocusTheme(QString packageFile, QString folder, bool needAddIdFolder = true);
    static Result unzipFocusThemeSync(const QString &packageFile, const QString &folder, bool needAddIdFolder,
                                      Origin origin = Origin::file, const QString &expectedId = {});

    // Moves every entry of `folder` into its parent (replacing entries of the
    // same name) and removes the emptied folder. Reports on the console only.
    static void moveDirectoryContentsUpSync(const QString &folder);

    // Deletes the installed theme of that id; toasts "删除成功", or
    // "该专注主题不存在" when there is no such theme (or the id is not valid).
    static QCoro::Task<Result> uninstallFocusTheme(QString id);

    // Installs the five built-in packages from the app's assets in order;
    // stops at the first failure; stores qvkInstalledVersion "15" after the
    // fifth.
    static QCoro::Task<Result> initFocusTheme(bool showToast = true);

    // The start-up rule: the built-in themes are (re)installed when the
    // folder of either version-1 built-in theme or of the default theme is
    // missing, or qvkInstalledVersion read as an integer is below 15.
    static bool builtInThemesNeedInstall();
    // Start-up: creates the themes root and, when needed, starts
    // initFocusTheme(false) in the background without waiting for it.
    static void initFocusThemeAtStartup();
    // Whether the start-up install of the built-in themes is still running.
    static bool isInstallingBuiltIns();
    // Completes once the start-up install is over (at once when none runs):
    // what opens a theme that is not installed yet awaits it.
    static QCoro::Task<> builtInsInstalled();

    // "<assets>/qvk/<id>.qvk"
    static QString builtInPackagePath(const QString &id);

    static constexpr const char *installedVersion = "15";
};
