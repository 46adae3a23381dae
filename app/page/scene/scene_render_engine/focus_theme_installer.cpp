/*
 * Installs theme packages by unpacking each into a staging folder inside the destination, checking
 * it there and only then moving it into place. The asynchronous installs go through
 * unpackOnWorker, which waits for the single unpack turn and runs unzipFocusThemeSync on a worker
 * thread. The turn, the queues and the start-up flag are plain globals without a lock and belong
 * to the UI thread. Failures come back as a Result with an error text, which installFocusTheme
 * rewords for refusals that carry a code. At start-up the built-in packages take the same path,
 * and builtInsInstalled lets other coroutines wait for that run to end.
 */
#include "focus_theme_installer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app_host.h"
#include "focus_theme_folder.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/scene/scene_render_engine/themes_log.h"
#include "utils/bounded_json.h"
#include "utils/safe_extractor.h"
#include "page/scene/scene_render_engine/v1/layout_limits.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "utils/worker_thread.h"

namespace {

// Shared by the extraction and the stale-folder sweep. The leading dot means that no valid theme
// id can collide with a staging folder.
const QString stagingPrefix = QStringLiteral(".staging-");

// Logs the error and returns it with the other fields at their defaults; a caller that has a
// refusal code sets it on the returned value.
FocusThemeInstaller::Result failure(const QString &error) {
    FocusThemeInstaller::Result result;
    result.error = error;
    qCWarning(lcThemes).noquote() << "focus theme:" << error;
    return result;
}

// Staging folders left by a process that ended during an install.
void removeStaleStaging(const QString &folder) {
    const QDir dir(folder);
    // QDir::Hidden is needed because names that start with a dot are hidden on Unix-like systems.
    // This sweep cannot tell a stale folder from one in use, so it relies on unpacks running one
    // at a time.
    const QStringList names = dir.entryList({stagingPrefix + QLatin1Char('*'), QStringLiteral(".old-*")},
                                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names)
        QDir(dir.filePath(name)).removeRecursively();
}

// Coroutines waiting for something on the UI thread, resumed on a later turn
// of the event loop.
class Waiters {
public:
    // Always suspends: whether there is anything to wait for is the caller's test, made before
    // co_await.
    struct Awaiter {
        Waiters *waiters;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { waiters->_handles.push_back(handle); }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }
    bool isEmpty() const { return _handles.empty(); }
    // Resumes the first waiter (all with `all`).
    void resume(bool all) {
        while (!_handles.empty()) {
            const std::coroutine_handle<> handle = _handles.front();
            _handles.pop_front();
            // Posting to the application object runs the waiter on its thread after the current
            // caller has returned. Resuming directly would run the next unpack's code inside
            // ~UnpackTurn.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
            if (!all)
                return;
        }
    }

private:
    std::deque<std::coroutine_handle<>> _handles;
};

// One unpack at a time: the turn passes to the next waiter in order.
bool g_unpacking = false;
Waiters g_unpackQueue;
// The start-up install of the built-in themes.
bool g_installingBuiltIns = false;
Waiters g_builtInWaiters;

// Holds the unpack turn for its life.
class UnpackTurn {
public:
    UnpackTurn() = default;
    // Not copyable, because a second destructor would hand the same turn on twice.
    UnpackTurn(const UnpackTurn &) = delete;
    UnpackTurn &operator=(const UnpackTurn &) = delete;
    ~UnpackTurn() {
        // With waiters queued, g_unpacking stays true while the turn passes on. If A ends while B
        // and C wait, B is posted, and a newcomer D still finds the flag set and queues behind C.
        if (g_unpackQueue.isEmpty())
            g_unpacking = false;
        else
            g_unpackQueue.resume(false); // the turn passes on
    }
};

QCoro::Task<std::unique_ptr<UnpackTurn>> takeUnpackTurn() {
    if (g_unpacking)
        co_await g_unpackQueue.wait();
    // Needed when the turn was free; a resumed waiter finds the flag already true. Nothing
    // suspends between the test and this line on the free path, so two callers on the UI thread
    // cannot both take the turn.
    g_unpacking = true;
    co_return std::make_unique<UnpackTurn>();
}

// unzipFocusThemeSync on a worker thread, in turn.
QCoro::Task<FocusThemeInstaller::Result> unpackOnWorker(QString packageFile, QString folder, bool needAddIdFolder,
                                                       FocusThemeInstaller::Origin origin, QString expectedId = {}) {
    // Lives in the coroutine frame, so the turn is held until the worker's result is back and is
    // released even if the job throws.
    const std::unique_ptr<UnpackTurn> turn = co_await takeUnpackTurn();
    // Captured by value, since the job runs on another thread.
    auto job = [packageFile, folder, needAddIdFolder, origin, expectedId] {
        return FocusThemeInstaller::unzipFocusThemeSync(packageFile, folder, needAddIdFolder, origin, expectedId);
    };
    co_return co_await runOnWorkerThread(job);
}

// The id of the first language copy (lang/<locale>/info.json) that names
// another theme than `id`; none when every copy agrees or names no id.
std::optional<QString> otherLanguageId(const QString &staging, const QString &id) {
    const QDir lang(QDir(staging).filePath(QStringLiteral("lang")));
    // Sorted by name, so a package with several mismatches reports the same one each time.
    const QStringList locales = lang.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &locale : locales) {
        // A copy that is missing or unreadable is skipped here and does not by itself refuse the
        // package.
        const auto info = FocusThemeFolder::readJsonObject(lang.filePath(locale + QStringLiteral("/info.json")));
        if (!info)
            continue;
        const auto it = info->find("id");
        if (it == info->end())
            continue;
        // An id that is not a string is compared by its JSON text: the number 42 becomes "42", and
        // null becomes "null", which differs from an ordinary id and is reported.
        const QString other = it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
        if (other != id)
            return other;
    }
    return std::nullopt;
}

// Why the package's layout file is past the limits of a layout; none when
// it has none or is within them. A layout that is merely broken installs
// (its theme then fails to load, as a broken theme does).
std::optional<QString> layoutOverLimit(const QString &staging) {
    QFile file(QDir(staging).filePath(QStringLiteral("layout.json")));
    if (!file.exists())
        return std::nullopt;
    // Tested before reading, so an oversized file is refused without being loaded.
    if (file.size() > LayoutLimits::maxFileBytes)
        return QStringLiteral("layout.json is larger than %1").arg(BoundedJson::sizeText(LayoutLimits::maxFileBytes));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const BoundedJson::Limits limits{LayoutLimits::maxFileBytes, 256, LayoutLimits::maxValues};
    const BoundedJson::Result parsed = BoundedJson::parse(file.read(LayoutLimits::maxFileBytes + 1), limits);
    // Only a parse that failed on a limit refuses the package; a plain syntax error yields none.
    if (!parsed.ok())
        return parsed.overLimit ? std::optional<QString>(QStringLiteral("layout.json is ") + parsed.error) : std::nullopt;
    if (auto over = LayoutLimits::check(parsed.value))
        return QStringLiteral("layout.json is past the limits: ") + *over;
    return std::nullopt;
}

bool removeEntry(const QString &path) {
    // A link to a folder must go to QFile::remove, which deletes the link; removeRecursively is
    // for real folders.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace

// Blocks while it unpacks, and expects no other unpack in the same folder, since it first sweeps
// staging folders there. After extraction, each failure path removes the staging folder before
// returning.
FocusThemeInstaller::Result FocusThemeInstaller::unzipFocusThemeSync(const QString &packageFile, const QString &folder,
                                                                   bool needAddIdFolder, Origin origin,
                                                                   const QString &expectedId) {
    const QString base = QDir::cleanPath(folder);
    if (!QDir().mkpath(base))
        return failure(QStringLiteral("cannot create folder %1").arg(base));
    removeStaleStaging(base);

    const SafeExtractor::Result extracted = SafeExtractor::extractToNewFolder(packageFile, base, stagingPrefix);
    if (!extracted.ok)
        return failure(extracted.error);
    const QString staging = extracted.folder;

    const auto info = FocusThemeFolder::readRootInfo(staging);
    if (!info) {
        QDir(staging).removeRecursively();
        return failure(QStringLiteral("the package has no readable info.json at its root"));
    }

    Result result;
    if (needAddIdFolder) {
        const auto idIt = info->find("id");
        // A missing or non-text id becomes "", which the validity test rejects. That test must
        // come before the id is used to build the target path.
        const QString id = (idIt != info->end() && idIt->is_string()) ? QString::fromStdString(idIt->get<std::string>())
                                                                      : QString();
        if (!FocusThemeFolder::isValidThemeId(id)) {
            QDir(staging).removeRecursively();
            return failure(QStringLiteral("the package's theme id is not valid: \"%1\"").arg(id));
        }
        // An empty expectedId means that the caller expects no particular theme.
        if (!expectedId.isEmpty() && id != expectedId) {
            QDir(staging).removeRecursively();
            Result refused = failure(QStringLiteral("the package is theme \"%1\", not \"%2\"").arg(id, expectedId));
            refused.refusal = Refusal::listedIdMismatch;
            return refused;
        }
        // readLocalisedInfo returns a language copy whole, so a different id there would make the
        // theme name itself differently from its folder in that language.
        if (const auto other = otherLanguageId(staging, id)) {
            QDir(staging).removeRecursively();
            Result refused = failure(QStringLiteral("a language copy of info.json names the theme \"%1\", not \"%2\"").arg(*other, id));
            refused.refusal = Refusal::languageIdMismatch;
            return refused;
        }
        if (const auto over = layoutOverLimit(staging)) {
            QDir(staging).removeRecursively();
            Result refused = failure(*over);
            refused.refusal = Refusal::layoutOverLimit;
            return refused;
        }
        // Recorded before the swap, so the theme never appears with the
        // origin its package claims.
        if (!FocusThemeFolder::writeOrigin(staging, origin)) {
            QDir(staging).removeRecursively();
            return failure(QStringLiteral("cannot record where the theme came from"));
        }
        // The target is a sibling of the staging folder under the same base, so everything has
        // been checked and recorded before the theme's final name is touched.
        const QString target = base + QLatin1Char('/') + id;
        QString error;
        if (!SafeExtractor::swapInFolder(staging, target, &error)) {
            QDir(staging).removeRecursively();
            return failure(error);
        }
        result.id = id;
    } else {
        // Without an id folder no origin is recorded; a record shipped in the package is dropped
        // so that it is not moved into the destination.
        const QString record = QDir(staging).filePath(QString::fromLatin1(FocusThemeFolder::originFileName));
        if (QFileInfo(record).isDir() && !QFileInfo(record).isSymLink())
            QDir(record).removeRecursively();
        else
            QFile::remove(record);
        moveDirectoryContentsUpSync(staging);
        // The move returns nothing, but its last step deletes the staging folder, so a folder
        // still there means it stopped early. Entries moved before that point stay in the
        // destination.
        if (QFileInfo::exists(staging)) {
            QDir(staging).removeRecursively();
            return failure(QStringLiteral("could not move the package content into %1").arg(base));
        }
        // Reported as found, without the validity test, because it names no folder in this branch;
        // it stays empty when the package has no text id.
        if (const auto idIt = info->find("id"); idIt != info->end() && idIt->is_string())
            result.id = QString::fromStdString(idIt->get<std::string>());
    }
    result.ok = true;
    return result;
}

QCoro::Task<FocusThemeInstaller::Result> FocusThemeInstaller::unzipFocusTheme(QString packageFile, QString folder,
                                                                              bool needAddIdFolder) {
    co_return co_await unpackOnWorker(packageFile, folder, needAddIdFolder, Origin::file);
}

// Installs under the themes root in a folder named by the package's id. Errors without a refusal
// code keep their technical text, and showToast affects only the success message.
QCoro::Task<FocusThemeInstaller::Result> FocusThemeInstaller::installFocusTheme(QString packageFile, bool showToast,
                                                                                Origin origin, QString expectedId) {
    Result result = co_await unpackOnWorker(packageFile, FocusThemeFolder::themesRoot(), true, origin, expectedId);
    // The refusals a person can act on are told in the app's language.
    if (result.refusal == Refusal::listedIdMismatch)
        result.error = i18n(QStringLiteral("主题包的 ID 与集市列出的主题不符，已拒绝安装"));
    else if (result.refusal == Refusal::languageIdMismatch)
        result.error = i18n(QStringLiteral("主题包的语言文件声明了另一个主题 ID，已拒绝安装"));
    else if (result.refusal == Refusal::layoutOverLimit)
        result.error = i18n(QStringLiteral("主题的布局超出限制，已拒绝安装"));
    if (result.ok && showToast)
        UiBridge::instance()->toast(i18n(QStringLiteral("导入成功")), 2000);
    co_return result;
}

void FocusThemeInstaller::moveDirectoryContentsUpSync(const QString &folder) {
    QString source = folder;
    // With a trailing separator absolutePath() would return the folder itself: "/t/s/" gives
    // "/t/s", while "/t/s" gives the wanted parent "/t". The size test leaves a bare "/" alone.
    while (source.size() > 1 && (source.endsWith(QLatin1Char('/')) || source.endsWith(QLatin1Char('\\'))))
        source.chop(1);
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir()) {
        qCInfo(lcThemes).noquote() << QStringLiteral("操作取消：源目录 ") + folder + QStringLiteral(" 不存在。");
        return;
    }
    const QString parent = sourceInfo.absolutePath();
    qCInfo(lcThemes).noquote() << QStringLiteral("开始移动 ") + folder + QStringLiteral(" 的内容到 ") + parent + QStringLiteral("...");

    // Hidden and system entries are included because a single one left behind would make the final
    // rmdir fail.
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString target = parent + QLatin1Char('/') + entry.fileName();
        const QFileInfo targetInfo(target);
        // isSymLink() catches a dangling link, for which exists() is false. The old entry has to
        // go first, as the rename does not replace it.
        if (targetInfo.exists() || targetInfo.isSymLink()) {
            qCInfo(lcThemes).noquote() << QStringLiteral("警告：目标路径存在同名项 ") + target + QStringLiteral("，将被覆盖。");
            if (!removeEntry(target)) {
                qCWarning(lcThemes).noquote() << QStringLiteral("操作失败：在移动或删除过程中发生文件系统错误: ") +
                                            QStringLiteral("cannot delete ") + target;
                return;
            }
        }
        if (!QDir().rename(entry.absoluteFilePath(), target)) {
            qCWarning(lcThemes).noquote() << QStringLiteral("操作失败：在移动或删除过程中发生文件系统错误: ") +
                                        QStringLiteral("cannot move ") + entry.absoluteFilePath();
            return;
        }
    }
    // rmdir deletes only an empty folder, so success here shows that everything was moved;
    // unzipFocusThemeSync relies on that.
    if (!QDir().rmdir(source)) {
        qCWarning(lcThemes).noquote() << QStringLiteral("操作失败：在移动或删除过程中发生文件系统错误: ") +
                                    QStringLiteral("cannot delete ") + source;
        return;
    }
    qCInfo(lcThemes).noquote() << QStringLiteral("成功删除空目录: ") + folder;
}

QCoro::Task<FocusThemeInstaller::Result> FocusThemeInstaller::uninstallFocusTheme(QString id) {
    const QString folder = FocusThemeFolder::themeFolder(id);
    const QFileInfo info(folder);
    // An invalid id arrives here as an empty path and gets the same answer as a theme that is not
    // installed. A link in place of the folder is refused too.
    if (folder.isEmpty() || !info.isDir() || info.isSymLink()) {
        UiBridge::instance()->toast(i18n(QStringLiteral("该专注主题不存在")), 2000);
        co_return failure(QStringLiteral("no installed theme \"%1\"").arg(id));
    }
    if (!QDir(folder).removeRecursively()) {
        co_return failure(QStringLiteral("cannot delete %1").arg(folder));
    }
    UiBridge::instance()->toast(i18n(QStringLiteral("删除成功")), 2000);
    Result result;
    result.ok = true;
    result.id = id;
    co_return result;
}

QString FocusThemeInstaller::builtInPackagePath(const QString &id) {
    return QDir(AppHost::assetsDir()).filePath(QStringLiteral("qvk/%1.qvk").arg(id));
}

QCoro::Task<FocusThemeInstaller::Result> FocusThemeInstaller::initFocusTheme(bool showToast) {
    // Each package is installed straight from the asset file: nothing is
    // copied through a fixed name in the shared temporary folder.
    Result last;
    // Stops at the first failure and leaves the stored version as it was; themes already installed
    // by then stay.
    for (const QString &id : FocusThemeFolder::builtInThemeIds()) {
        last = co_await installFocusTheme(builtInPackagePath(id), showToast, Origin::builtIn);
        if (!last.ok)
            co_return last;
    }
    // Written only after the whole set is in place, so a partial install with an outdated stored
    // version is tried again at the next start.
    Global::settingsStore()->setValue(QStringLiteral("qvkInstalledVersion"), QString::fromLatin1(installedVersion));
    co_return last;
}

bool FocusThemeInstaller::builtInThemesNeedInstall() {
    const QString root = FocusThemeFolder::themesRoot();
    // Three of the five built-in ids are tested. Deleting one of these brings the whole set back
    // at the next start; deleting one of the other two does not.
    for (const QString &id : {QStringLiteral("7b1639ec-c792-466a-ab07-ade761d84584"),
                              QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9"), FocusThemeFolder::defaultThemeId()}) {
        if (!QFileInfo(root + id).isDir())
            return true;
    }
    bool ok = false;
    // Compared as numbers, so a stored 9 is older than 10, which a text comparison would get
    // wrong. A missing or non-numeric value leaves ok false and also leads to an install.
    const int version = Global::settingsStore()->get(QStringLiteral("qvkInstalledVersion")).trimmed().toInt(&ok);
    return !ok || version < QString::fromLatin1(installedVersion).toInt();
}

void FocusThemeInstaller::initFocusThemeAtStartup() {
    QDir().mkpath(FocusThemeFolder::themesRoot());
    if (!builtInThemesNeedInstall())
        return;
    // Not awaited: start-up goes on while the themes unpack on a worker.
    g_installingBuiltIns = true;
    // The lambda captures nothing on purpose: the closure is a temporary that is gone before the
    // suspended coroutine resumes, and captures would go with it.
    []() -> QCoro::Task<> {
        try {
            const Result result = co_await initFocusTheme(false);
            if (!result.ok)
                qCWarning(lcThemes).noquote() << "built-in focus themes not installed:" << result.error;
        } catch (const std::exception &e) {
            qCWarning(lcThemes).noquote() << "installing the built-in themes failed:" << e.what();
        }
        // Reached after success, failure or a caught exception; otherwise the waiters would stay
        // suspended. The flag is cleared first, so that resumed code no longer sees an install
        // running.
        g_installingBuiltIns = false;
        g_builtInWaiters.resume(true);
    }();
}

bool FocusThemeInstaller::isInstallingBuiltIns() { return g_installingBuiltIns; }

// Completes at once when no start-up install is running. Completion means that the run has ended,
// not that it succeeded, so check for the theme folder afterwards.
QCoro::Task<> FocusThemeInstaller::builtInsInstalled() {
    if (g_installingBuiltIns)
        co_await g_builtInWaiters.wait();
}
