/*
 * Packs the store folder into a ".vkx" archive, and swaps the contents of such an archive into the
 * live store with an undo path. An export copies the data file through SQLite's backup calls, zips
 * it with the rest of the folder and renames the result into place. An import unpacks beside the
 * store folder, checks the unpacked store, closes the live one, lets Swap rename files on a worker
 * thread and then reopens. The order matters: Swap may run or roll back only while the store is
 * closed, and the files set aside are deleted only once the new store has opened. Failures travel
 * as an Outcome whose status starts as Failed, so early returns just fill in the error.
 */
#include "box_data_transfer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <qcoro/qcorosignal.h>
#include <sqlite3.h>

#include "global.h"
#include "localization/better_localization.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/schedule/store/object_store.h"
#include "page/setting/setting_log.h"
#include "utils/file_picker.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/folder_zip_writer.h"
#include "utils/toast.h"
#include "utils/worker_thread.h"

namespace {

const QString kDataFile = QString::fromLatin1(ObjectStore::fileName);

// Files of the store folder that never go into an archive: the live log
// and index of the data file (the snapshot replaces all three) and the lock
// file of older stores.
QStringList leftOut() {
    return {QStringLiteral("lock.mdb"), kDataFile + QStringLiteral("-wal"), kDataFile + QStringLiteral("-shm"),
            kDataFile + QStringLiteral("-journal")};
}

// SQLite leaves the handle null when it cannot allocate one, hence the fixed text for that case.
QString sqliteError(sqlite3 *db) { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"); }

// A consistent copy of the store's data file, made through connections of
// its own: SQLite's online backup copies the pages under one read
// transaction, so writes of the app meanwhile are either all in or all out.
bool snapshot(const QString &dataFile, const QString &copy, QString *error) {
    // Both start as null because a failed first open skips the second; closing a null handle does
    // nothing, so the clean-up at the end fits each case.
    sqlite3 *source = nullptr;
    sqlite3 *target = nullptr;
    const QByteArray sourcePath = QFile::encodeName(dataFile);
    const QByteArray targetPath = QFile::encodeName(copy);
    bool ok = sqlite3_open_v2(sourcePath.constData(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) ==
                  SQLITE_OK &&
              sqlite3_open_v2(targetPath.constData(), &target,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    if (ok) {
        // Waits up to 5000 ms for a lock held by another connection instead of failing at once.
        sqlite3_busy_timeout(source, 5000);
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
        // A page count of -1 copies everything in a single step. Only SQLITE_DONE counts as
        // success; a busy or locked result fails the snapshot.
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        if (backup)
            sqlite3_backup_finish(backup);
        // The copy stands alone: no log file beside it.
        ok = ok && sqlite3_exec(target, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Backup errors are recorded on the target handle, so it is asked first; the source speaks
    // when the target was never opened or reports no error. The text belongs to the handle and
    // must be copied before the closes below.
    if (!ok)
        *error = sqliteError(target && sqlite3_errcode(target) != SQLITE_OK ? target : source);
    // SQLite usually hands out a handle even when opening fails, so both are closed on failure
    // too.
    sqlite3_close_v2(target);
    sqlite3_close_v2(source);
    return ok;
}

// Whether `dataFile` is an intact store of this app (its own schema tables
// and a clean quick check); read only.
bool checkStoreFile(const QString &dataFile, QString *error) {
    *error = ObjectStore::damage(dataFile, true);
    // An empty damage text means the file is intact.
    return error->isEmpty();
}

// Every file below `folder` (relative "/" paths), the data file first, then
// in name order; the folders separately.
void listTree(const QString &folder, QStringList *files, QStringList *folders) {
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        it.next();
        // The test below looks at the whole relative path, so anything inside a folder with that
        // name is skipped as well.
        const QString rel = base.relativeFilePath(it.filePath());
        // Finder's folder notes that archives made on a Mac carry.
        if (rel.contains(QLatin1String(".DS_Store")))
            continue;
        if (it.fileInfo().isDir())
            folders->append(rel);
        else if (it.fileInfo().isFile())
            files->append(rel);
    }
    // When exactly one of the two is the data file, that one wins; otherwise plain string order
    // decides. Swap::run relies on the data file being at the front.
    std::sort(files->begin(), files->end(), [](const QString &a, const QString &b) {
        if ((a == kDataFile) != (b == kDataFile))
            return a == kDataFile;
        return a < b;
    });
    // A parent is a prefix of its children and so sorts before them: "a" comes before "a/b".
    std::sort(folders->begin(), folders->end());
}

// A rename cannot cross file systems, which is why staging, backup and export folders are made
// beside their destination. On POSIX systems an existing file at `to` is replaced.
bool moveFile(const QString &from, const QString &to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The replacement of the live files by the staged ones, undoable until
// commit().
class Swap {
public:
    // The three paths need a trailing "/", since relative names are simply appended to them.
    Swap(QString root, QString staged, QString backup)
        : _root(std::move(root)), _staged(std::move(staged)), _backup(std::move(backup)) {}

    // Stops at the first failure and leaves the work half done, with the lists telling what was
    // changed; the caller must then call rollBack().
    bool run(QString *error) {
        QStringList files, folders;
        listTree(_staged, &files, &folders);
        // The live store's log files belong to the old data file.
        for (const QString &name : {kDataFile + QStringLiteral("-wal"), kDataFile + QStringLiteral("-shm")})
            if (QFileInfo::exists(_root + name) && !setAside(name, error))
                return false;
        // The data file goes first, then the folders, then the other files.
        bool foldersMade = false;
        // Called at the first file that is not the data file, so no listed folder is made before
        // the data file is in place. The flag keeps it to one run.
        auto makeFolders = [&] {
            foldersMade = true;
            for (const QString &rel : std::as_const(folders))
                if (!makeFolder(rel, error))
                    return false;
            return true;
        };
        for (const QString &rel : std::as_const(files)) {
            if (!foldersMade && rel != kDataFile && !makeFolders())
                return false;
            // path() gives "." for a top-level file, which needs no folder. For "a/b.png" it gives
            // "a", and makeFolder passes over it if it is already there.
            const QString parent = QFileInfo(rel).path();
            if (parent != QLatin1String(".") && !makeFolder(parent, error))
                return false;
            const QFileInfo live(_root + rel);
            // exists() follows links and is false for a dangling one, so the link test is needed
            // to find a link that still occupies the name.
            if (live.exists() || live.isSymLink()) {
                // A real folder is never replaced by a file. A link to a folder is, because
                // renaming moves the link itself and leaves its destination alone.
                if (live.isDir() && !live.isSymLink()) {
                    *error = QStringLiteral("a folder stands where the archive has the file %1").arg(rel);
                    return false;
                }
                if (!setAside(rel, error))
                    return false;
            }
            if (!moveFile(_staged + rel, _root + rel)) {
                *error = QStringLiteral("cannot move %1 into the store folder").arg(rel);
                return false;
            }
            // Recorded only after the move succeeded, so rollBack() deletes no file that this run
            // did not put there.
            _placed << rel;
        }
        // Covers an archive with no file besides the data file: its folders, even empty ones, are
        // still made here.
        return foldersMade || makeFolders();
    }

    // Puts every live file back where it was.
    void rollBack() {
        // The new files must go first to free their names for the old ones. Folders come last,
        // newest first, so children go before parents; rmdir leaves a folder that is not empty. A
        // file that cannot be put back stays in the backup folder and the loop goes on with the
        // others.
        for (auto it = _placed.crbegin(); it != _placed.crend(); ++it)
            QFile::remove(_root + *it);
        for (auto it = _setAside.crbegin(); it != _setAside.crend(); ++it)
            if (!moveFile(_backup + *it, _root + *it))
                qCWarning(lcSetting).noquote() << "import: could not put back" << *it;
        for (auto it = _madeFolders.crbegin(); it != _madeFolders.crend(); ++it)
            QDir().rmdir(_root + *it);
        // With the lists empty, a second call changes nothing.
        _placed.clear();
        _setAside.clear();
        _madeFolders.clear();
    }

private:
    bool setAside(const QString &rel, QString *error) {
        // The backup mirrors the relative path, so "a/b.png" goes to "a/b.png" below the backup
        // folder and can return by the same name.
        const QString parent = QFileInfo(_backup + rel).path();
        if (!QDir().mkpath(parent) || !moveFile(_root + rel, _backup + rel)) {
            *error = QStringLiteral("cannot set %1 aside").arg(rel);
            return false;
        }
        // Noted after the rename, so the list names just the files that really are in the backup.
        _setAside << rel;
        return true;
    }
    // Walks the path one part at a time: "a/b" checks or makes "a", then "a/b". mkpath would not
    // tell which levels are new, and the rollback needs to know.
    bool makeFolder(const QString &rel, QString *error) {
        QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString path;
        for (const QString &part : parts) {
            path += (path.isEmpty() ? QString() : QStringLiteral("/")) + part;
            const QFileInfo info(_root + path);
            // A link to a folder is not accepted as a folder, since files placed through it would
            // land outside the store folder.
            if (info.isDir() && !info.isSymLink())
                continue;
            if (info.exists() || info.isSymLink() || !QDir().mkdir(_root + path)) {
                *error = QStringLiteral("cannot make the folder %1").arg(path);
                return false;
            }
            _madeFolders << path;
        }
        return true;
    }

    QString _root, _staged, _backup;
    // Relative paths in the order the steps were done; rollBack() reads each list backwards.
    QStringList _placed, _setAside, _madeFolders;
};

// Returns a reference to one shared function, so setPickers() can assign through it. While it is
// empty, pick() shows the real dialog.
BoxDataTransfer::Picker &folderPicker() {
    static BoxDataTransfer::Picker picker;
    return picker;
}
BoxDataTransfer::Picker &filePicker() {
    static BoxDataTransfer::Picker picker;
    return picker;
}

QCoro::Task<QString> pickWithDialog(bool folder) {
    FilePicker::Request request;
    request.mode = folder ? FilePicker::Mode::folder : FilePicker::Mode::openFile;
    co_return co_await FilePicker::pick(std::move(request));
}

QCoro::Task<QString> pick(bool folder) {
    BoxDataTransfer::Picker &picker = folder ? folderPicker() : filePicker();
    if (picker)
        co_return co_await picker();
    co_return co_await pickWithDialog(folder);
}

// Placeholders such as %1 are still in the text when it is looked up; callers fill them in on the
// result, so a translation has to keep them.
QString transferText(const char *text) { return i18n(QString::fromUtf8(text)); }

} // namespace

// Formats the time as given, without converting it, so the caller passes local time. Two exports
// within the same second get the same name.
QString BoxDataTransfer::exportFileName(const QDateTime &localTime) {
    return QStringLiteral("tarvo_box_database_") + localTime.toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral(".vkx");
}

SafeExtractor::Limits BoxDataTransfer::defaultLimits() {
    SafeExtractor::Limits limits;
    limits.maxEntries = 20000;
    // The LL suffix makes this 64-bit arithmetic: 2 * 1024 * 1024 * 1024 is 2147483648, one more
    // than a 32-bit int holds.
    limits.maxEntryBytes = 2LL * 1024 * 1024 * 1024;
    limits.maxTotalBytes = 8LL * 1024 * 1024 * 1024;
    return limits;
}

namespace {

QString sizeText(qint64 bytes) {
    // Three significant digits with no trailing zeros: 2147483648 bytes give "2 GB" and 1610612736
    // give "1.5 GB".
    return QStringLiteral("%1 GB").arg(double(bytes) / (1024.0 * 1024 * 1024), 0, 'g', 3);
}

} // namespace

// The numbers shown come from `limits`, so pass the same limits that importArchive() was given or
// the message will state the wrong ones.
QString BoxDataTransfer::messageFor(const Outcome &outcome, const SafeExtractor::Limits &limits) {
    switch (outcome.status) {
    case Status::Ok:
        return transferText("导入成功");
    case Status::WrongFormat:
        return transferText("文件格式错误");
    case Status::OverLimit:
        switch (outcome.limit) {
        case SafeExtractor::Limit::Entries:
            return transferText("文件中的条目超过 %1 个，未导入任何数据").arg(limits.maxEntries);
        case SafeExtractor::Limit::EntryBytes:
            return transferText("文件中有超过 %1 的条目，未导入任何数据").arg(sizeText(limits.maxEntryBytes));
        default:
            return transferText("文件解压后超过 %1，未导入任何数据").arg(sizeText(limits.maxTotalBytes));
        }
    default:
        return transferText("导入失败");
    }
}

void BoxDataTransfer::removeLeftovers(const QString &root) {
    // absolutePath() on the QDir drops a trailing "/" first; without that, QFileInfo would take
    // the store folder itself for the parent.
    const QDir parent(QFileInfo(QDir(root).absolutePath()).absolutePath());
    // Only the unpacked copies of archives: a folder of live files set aside
    // (".box-import-backup-") is kept, it may be all that is left of them.
    const QStringList staged = parent.entryList({QStringLiteral(".box-import-*")},
                                                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // Nothing here tells an abandoned staging folder from one in use, so this must not run during
    // an import.
    for (const QString &name : staged) {
        if (name.startsWith(QLatin1String(".box-import-backup-")))
            continue;
        qCInfo(lcSetting).noquote() << "import: removing the staging folder an earlier import left:" << name;
        QDir(parent.filePath(name)).removeRecursively();
    }
}

BoxDataTransfer::Outcome BoxDataTransfer::writeArchive(const QString &root, const QString &target) {
    Outcome outcome;
    const QFileInfo targetInfo(target);
    // The archive is written and given its mode inside a private folder
    // beside the target, so no other user ever sees it half-made or open.
    QTemporaryDir work(targetInfo.absolutePath() + QStringLiteral("/.tarvo-export-XXXXXX"));
    // The work folder deletes itself when this method returns, taking the snapshot and any
    // unfinished archive with it on every path out.
    if (!work.isValid()) {
        outcome.error = QStringLiteral("cannot write in %1").arg(targetInfo.absolutePath());
        return outcome;
    }
    FolderZipWriter::Options options;
    options.skipTopLevel = leftOut();
    options.skipTopLevelFolderEntries = true;
    const QString dataFile = QDir(root).filePath(kDataFile);
    // A folder without a data file is still packed, but importArchive() refuses the resulting
    // archive.
    if (QFileInfo::exists(dataFile)) {
        const QString copy = work.filePath(QStringLiteral("snapshot.db"));
        if (!snapshot(dataFile, copy, &outcome.error))
            return outcome;
        // The packed data file is the snapshot; the live one may be written to while the archive
        // is being made.
        options.replaceTopLevel.insert(kDataFile, copy);
    }
    const QString partial = work.filePath(targetInfo.fileName());
    const FolderZipWriter::Result written = FolderZipWriter::write(root, partial, options);
    if (!written.ok) {
        outcome.error = written.error;
        return outcome;
    }
    // The mode is set before the rename, which keeps it, so the archive appears under its final
    // name already readable by its owner alone.
    if (!QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        !moveFile(partial, targetInfo.absoluteFilePath())) {
        outcome.error = QStringLiteral("cannot move the archive to %1").arg(target);
        return outcome;
    }
    outcome.status = Status::Ok;
    outcome.path = targetInfo.absoluteFilePath();
    return outcome;
}

QCoro::Task<BoxDataTransfer::Outcome> BoxDataTransfer::writeArchiveInBackground(QString root, QString target) {
    // The job holds its own copies of both paths and shares nothing with the calling thread.
    auto job = [root, target] { return writeArchive(root, target); };
    co_return co_await runOnWorkerThread(job);
}

QCoro::Task<BoxDataTransfer::Outcome> BoxDataTransfer::importArchive(QString archivePath, SafeExtractor::Limits limits) {
    Outcome outcome;
    // The comparison is case-sensitive and looks at the part after the last dot: "a.b.vkx" passes,
    // "a.VKX" does not.
    if (QFileInfo(archivePath).suffix() != QLatin1String("vkx")) {
        outcome.status = Status::WrongFormat;
        outcome.error = QStringLiteral("not a .vkx file");
        co_return outcome;
    }
    const QString root = BoxDatabaseHelper::getBoxRootPath();
    const QString parent = QFileInfo(QDir(root).absolutePath()).absolutePath();

    // Unpack and check off the UI thread.
    struct Staged {
        SafeExtractor::Result extracted;
        bool wrongFormat = false;
        QString error;
    };
    // Runs on a worker thread, so it captures copies and reports through its return value. Nothing
    // in it touches the live store.
    auto stage = [archivePath, parent, limits] {
        Staged staged;
        staged.extracted = SafeExtractor::extractToNewFolder(archivePath, parent, QStringLiteral(".box-import-"), limits);
        // Every extraction failure is marked as a wrong format here; an exceeded limit is told
        // apart later through the result's `limit`.
        if (!staged.extracted.ok) {
            staged.wrongFormat = true;
            staged.error = staged.extracted.error;
            return staged;
        }
        const QString dataFile = QDir(staged.extracted.folder).filePath(kDataFile);
        const QFileInfo info(dataFile);
        // isFile() follows links, so a link is refused separately; the data file must itself be
        // part of the archive.
        if (!info.isFile() || info.isSymLink()) {
            staged.wrongFormat = true;
            staged.error = QStringLiteral("the archive holds no store data file");
        } else if (!checkStoreFile(dataFile, &staged.error)) {
            staged.wrongFormat = true;
        } else {
            // The staged store must open with this app's model (made, used
            // and let go of on this thread).
            try {
                std::unique_ptr<ObjectStore> check = BoxDatabaseHelper::openStore(staged.extracted.folder);
                check->close();
            } catch (const std::exception &e) {
                staged.wrongFormat = true;
                staged.error = QString::fromUtf8(e.what());
                // A non-empty error is the only sign of failure tested after the await, so an
                // exception without a text needs one, or the refused store would be swapped in.
                if (staged.error.isEmpty())
                    staged.error = QStringLiteral("the staged store does not open");
            }
        }
        return staged;
    };
    Staged staged = co_await runOnWorkerThread(stage);
    const QString stagedFolder = staged.extracted.folder;
    // The guard matters: QDir with an empty path means the current directory, which would then be
    // deleted.
    auto removeStaged = [stagedFolder] {
        if (!stagedFolder.isEmpty())
            QDir(stagedFolder).removeRecursively();
    };
    if (!staged.error.isEmpty()) {
        co_await runOnWorkerThread(removeStaged);
        outcome.limit = staged.extracted.limit;
        // The limit is tested first because such a failure also carries wrongFormat. An archive
        // with too many entries thus ends as OverLimit, not WrongFormat.
        outcome.status = outcome.limit != SafeExtractor::Limit::None ? Status::OverLimit
                         : staged.wrongFormat                       ? Status::WrongFormat
                                                                    : Status::Failed;
        outcome.error = staged.error;
        co_return outcome;
    }
    // Opening the staged store for the check can leave log files beside it. Swap would move them
    // into the live folder like any other file.
    for (const QString &name : {kDataFile + QStringLiteral("-wal"), kDataFile + QStringLiteral("-shm")})
        QFile::remove(QDir(stagedFolder).filePath(name));

    QTemporaryDir backup(parent + QStringLiteral("/.box-import-backup-XXXXXX"));
    if (!backup.isValid()) {
        co_await runOnWorkerThread(removeStaged);
        outcome.error = QStringLiteral("cannot make a backup folder");
        co_return outcome;
    }
    // Emptied on a thread of its own at the end, not by the destructor here.
    backup.setAutoRemove(false);
    // To be run only after the new store has opened; until then the backup holds the only copies
    // of the replaced files.
    auto removeBackup = [path = backup.path()] { QDir(path).removeRecursively(); };
    const QString rootSlash = QDir(root).absolutePath() + QLatin1Char('/');
    Swap swap(rootSlash, stagedFolder + QLatin1Char('/'), backup.path() + QLatin1Char('/'));

    BoxDatabaseHelper *helper = BoxDatabaseHelper::instance();
    // The store must be closed before any rename, or an open connection would go on using the
    // files being moved away.
    helper->close();
    // Moving the files (thousands of attachments, say) runs on a thread of
    // its own; the store stays closed meanwhile.
    struct Moved {
        bool ok = false;
        QString error;
    };
    // Capturing by reference works because `swap` lives in this coroutine's frame and the await
    // below ends before anything else uses it.
    auto moveFiles = [&swap] {
        Moved moved;
        moved.ok = swap.run(&moved.error);
        return moved;
    };
    const Moved moved = co_await runOnWorkerThread(moveFiles);
    QString error = moved.error;
    bool swapped = moved.ok;
    // Moving the files is not enough: the import counts as done only when the app's store opens on
    // them.
    if (swapped) {
        try {
            co_await helper->init();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
            swapped = false;
        }
    }
    // The rollback stands outside the catch block because C++ does not allow co_await inside a
    // handler; the flag carries the failure here.
    if (!swapped) {
        qCWarning(lcSetting).noquote() << "import: rolled back:" << error;
        // The failed init may have left the store partly open, and the files must not be renamed
        // back under it.
        helper->close();
        auto rollBack = [&swap] { swap.rollBack(); };
        co_await runOnWorkerThread(rollBack);
        try {
            co_await helper->init();
        } catch (const std::exception &e) {
            // Only logged: the outcome below reports the error that caused the rollback.
            qCCritical(lcSetting).noquote() << "import: the old store does not open again:" << e.what();
        }
        co_await runOnWorkerThread(removeStaged);
        // Anything still set aside is a live file that could not go back:
        // then the folder stays.
        auto removeEmptyBackup = [path = backup.path()] {
            // Only files count, not the empty subfolders setAside() made. Hidden and System make
            // the search include dot files and dangling links.
            QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            if (!files.hasNext())
                QDir(path).removeRecursively();
        };
        co_await runOnWorkerThread(removeEmptyBackup);
        outcome.error = error;
        co_return outcome;
    }
    co_await runOnWorkerThread(removeStaged);
    co_await runOnWorkerThread(removeBackup);
    outcome.status = Status::Ok;
    co_return outcome;
}

void BoxDataTransfer::setPickers(Picker folder, Picker file) {
    // Passing empty functions brings the real dialogs back.
    folderPicker() = std::move(folder);
    filePicker() = std::move(file);
}

QCoro::Task<bool> BoxDataTransfer::exportBoxData() {
    const QString root = BoxDatabaseHelper::getBoxRootPath();
    const QString folder = co_await pick(true);
    // A cancelled picker ends the export silently; false here does not mean that an error was
    // shown.
    if (folder.isEmpty())
        co_return false;
    const QString target = QDir(folder).absolutePath() + QDir::separator() +
                           exportFileName(Clock::instance()->now().toLocalTime());
    const Outcome outcome = co_await writeArchiveInBackground(root, target);
    if (!outcome.ok()) {
        qCWarning(lcSetting).noquote() << "export failed:" << outcome.error;
        DToast::toast(transferText("导出失败"));
        co_return false;
    }
    DToast::toast(transferText("已成功导出数据至 ") + QDir::toNativeSeparators(outcome.path));
    co_return true;
}

void BoxDataTransfer::exportRow() {
    DialogHelper::showAlertDialog({{transferText("取消"), [] { AlertDialogAction::back(); }},
                                   {transferText("好的"),
                                    [] {
                                        // The warning closes before the picker opens. The returned
                                        // task is dropped on purpose: a QCoro task starts at once
                                        // and runs on without its handle.
                                        AlertDialogAction::back();
                                        exportBoxData();
                                    }}},
                                  transferText("在导出盒子数据后，请确保导出数据不被恶意应用查看，以免造成数据泄露风险。"), transferText("警告"));
}

void BoxDataTransfer::importRow() {
    DialogHelper::showAlertDialog({{transferText("取消"), [] { AlertDialogAction::back(); }},
                                   {transferText("继续"),
                                    [] {
                                        // Same pattern as in exportRow(): close the dialog, then
                                        // start the flow and let it run on by itself.
                                        AlertDialogAction::back();
                                        importFlow();
                                    }}},
                                  transferText("请确保盒子数据文件（.vkx）数据安全完整，以免造成意外情况"), transferText("警告"));
}

QCoro::Task<QString> BoxDataTransfer::pickImportFile() { co_return co_await pick(false); }

QCoro::Task<> BoxDataTransfer::importFlow() {
    const QString file = co_await pickImportFile();
    if (file.isEmpty())
        co_return;
    // Refuses a wrong suffix before any import work starts; importArchive() repeats the test for
    // callers that come to it directly.
    if (QFileInfo(file).suffix() != QLatin1String("vkx")) {
        DToast::toast(transferText("文件格式错误"));
        co_return;
    }
    const Outcome outcome = co_await importArchive(file);
    if (!outcome.ok()) {
        qCWarning(lcSetting).noquote() << "import refused or failed:" << outcome.error;
        // Both this call and importArchive() above use the default limits, so the numbers in the
        // message match those applied.
        DToast::toast(messageFor(outcome));
        co_return;
    }
    DToast::toast(transferText("导入成功"));
    DToast::toast(transferText("建议完整退出应用程序后重新进入"));
    // Every page reads the store again: its watches hear of a change of any
    // kind, and the home pages refresh.
    BoxDatabaseHelper *helper = BoxDatabaseHelper::instance();
    // Sent only now, with the new store already open, because listeners may read from it straight
    // away.
    Q_EMIT helper->boxDataCommittedItems({}, std::nullopt);
    Q_EMIT helper->boxDataCommitted({});
    // The home page may not exist, hence the null test. "rebuild" is looked up by name at run
    // time, so renaming that method breaks the refresh without a compile error.
    if (QObject *home = Global::instance()->myHomePageState)
        QMetaObject::invokeMethod(home, "rebuild");
}
