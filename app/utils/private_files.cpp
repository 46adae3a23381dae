/*
 * Narrows the modes of the app's own files and folders through POSIX calls. The public functions
 * lead to setMode, which looks at the path itself and changes the mode only when it differs. The
 * database and config functions are built from the file and folder ones and join their results
 * into one.
 */
#include "private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core_log.h"

namespace {

// Sets `mode` on the object at `path` itself; a symbolic link is left alone
// (its target is not ours to change).
bool setMode(const QString &path, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // A missing path counts as success: a "-journal" that does not exist must not turn the result
    // of makeDatabasePrivate to false.
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT;
    if (S_ISLNK(info.st_mode))
        return true;
    // The mask drops the file type: 0100600 & 07777 is 0600.
    if ((info.st_mode & 07777) == mode)
        return true;
    if (::chmod(name.constData(), mode) == 0)
        return true;
    qCWarning(lcCore).noquote() << "cannot make private:" << path;
    return false;
}

} // namespace

bool PrivateFiles::makeFolderPrivate(const QString &folder) {
    if (!QDir().mkpath(folder))
        return false;
    return setMode(QDir(folder).absolutePath(), 0700);
}

bool PrivateFiles::makeFilePrivate(const QString &file, bool create) {
    const QByteArray name = QFile::encodeName(file);
    if (create) {
        // O_EXCL: an existing file (or link) is never opened or truncated here.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        else if (errno != EEXIST)
            return false;
    }
    return setMode(file, 0600);
}

bool PrivateFiles::makeDatabasePrivate(const QString &file) {
    bool ok = makeFilePrivate(file, true);
    // The call stands before "&& ok", so the later side files are still handled after one fails.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        ok = makeFilePrivate(file + QLatin1String(suffix)) && ok;
    return ok;
}

bool PrivateFiles::makeConfigPrivate() {
    const QString file = QSettings().fileName();
    if (file.isEmpty())
        return false;
    // The folder comes first, because creating the file needs it.
    const bool folder = makeFolderPrivate(QFileInfo(file).absolutePath());
    return makeFilePrivate(file, true) && folder;
}
