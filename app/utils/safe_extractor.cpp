#include "safe_extractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace {

bool isInside(const QString &canonicalRoot, const QString &canonicalPath) {
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

// Removes a folder that this extractor created; never follows links out of
// it (QDir::removeRecursively removes links, not their targets).
void removeFolder(const QString &path) {
    if (!path.isEmpty())
        QDir(path).removeRecursively();
}

} // namespace

bool SafeExtractor::isSafeEntryName(const QString &name) {
    if (name.isEmpty() || name.size() > 1024)
        return false;
    QString path = name;
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

SafeExtractor::Result SafeExtractor::extractToNewFolder(const QString &archivePath, const QString &parentDir,
                                                        const QString &prefix, const Limits &limits) {
    Result result;
    if (!QFileInfo(archivePath).isFile()) {
        result.error = QStringLiteral("archive not found: %1").arg(archivePath);
        return result;
    }
    if (!QDir().mkpath(parentDir)) {
        result.error = QStringLiteral("cannot create folder %1").arg(parentDir);
        return result;
    }

    QTemporaryDir temp(QDir(parentDir).filePath(prefix + QStringLiteral("XXXXXX")));
    if (!temp.isValid()) {
        result.error = QStringLiteral("cannot create extraction folder in %1: %2").arg(parentDir, temp.errorString());
        return result;
    }
    const QString root = QFileInfo(temp.path()).canonicalFilePath();

    QuaZip zip(archivePath);
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdUnzip)) {
        result.error = QStringLiteral("not a readable ZIP archive (error %1)").arg(zip.getZipError());
        return result;
    }

    int entries = 0;
    qint64 total = 0;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            result.error = QStringLiteral("unreadable archive entry");
            return result;
        }
        if (++entries > limits.maxEntries) {
            result.error = QStringLiteral("archive has more than %1 entries").arg(limits.maxEntries);
            return result;
        }
        const QString &name = info.name;
        if (!isSafeEntryName(name)) {
            result.error = QStringLiteral("refused entry name: %1").arg(name);
            return result;
        }
        const quint16 hostSystem = info.versionCreated >> 8;
        if (info.isSymbolicLink() || (hostSystem == 3 && ((info.externalAttr >> 16) & 0170000) != 0 &&
                                      ((info.externalAttr >> 16) & 0170000) != 0100000 &&
                                      ((info.externalAttr >> 16) & 0170000) != 0040000)) {
            result.error = QStringLiteral("refused link or special entry: %1").arg(name);
            return result;
        }

        const bool isFolder = name.endsWith(QLatin1Char('/'));
        const QString relative = isFolder ? name.chopped(1) : name;
        const QString target = root + QLatin1Char('/') + relative;
        const QString parent = isFolder ? target : QFileInfo(target).path();
        if (!QDir().mkpath(parent)) {
            result.error = QStringLiteral("cannot create folder for entry %1").arg(name);
            return result;
        }
        const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
        if (canonicalParent.isEmpty() || !isInside(root, canonicalParent)) {
            result.error = QStringLiteral("entry leaves the extraction folder: %1").arg(name);
            return result;
        }
        if (isFolder)
            continue;

        const QFileInfo existing(target);
        if (existing.isSymLink() || existing.isDir()) {
            result.error = QStringLiteral("entry clashes with a folder: %1").arg(name);
            return result;
        }
        if (info.uncompressedSize > quint64(limits.maxEntryBytes)) {
            result.error = QStringLiteral("entry too large: %1").arg(name);
            return result;
        }

        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("cannot read entry %1 (error %2)").arg(name).arg(in.getZipError());
            return result;
        }
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            result.error = QStringLiteral("cannot write %1: %2").arg(name, out.errorString());
            return result;
        }
        qint64 written = 0;
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0) {
                result.error = QStringLiteral("cannot read entry %1").arg(name);
                return result;
            }
            if (n == 0)
                break;
            written += n;
            total += n;
            if (written > limits.maxEntryBytes) {
                result.error = QStringLiteral("entry too large: %1").arg(name);
                return result;
            }
            if (total > limits.maxTotalBytes) {
                result.error = QStringLiteral("archive content larger than %1 bytes").arg(limits.maxTotalBytes);
                return result;
            }
            if (out.write(buffer.constData(), n) != n) {
                result.error = QStringLiteral("cannot write %1: %2").arg(name, out.errorString());
                return result;
            }
        }
        in.close();
        if (in.getZipError() != UNZ_OK) {
            result.error = QStringLiteral("damaged entry %1 (error %2)").arg(name).arg(in.getZipError());
            return result;
        }
        if (!out.flush()) {
            result.error = QStringLiteral("cannot write %1: %2").arg(name, out.errorString());
            return result;
        }
        out.close();
        ++result.fileCount;
    }
    if (zip.getZipError() != UNZ_OK) {
        result.error = QStringLiteral("damaged archive (error %1)").arg(zip.getZipError());
        return result;
    }
    zip.close();

    temp.setAutoRemove(false);
    result.ok = true;
    result.folder = root;
    return result;
}

bool SafeExtractor::swapInFolder(const QString &staged, const QString &target, QString *error) {
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo targetInfo(target);
    QString aside;
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        aside = targetInfo.absolutePath() + QStringLiteral("/.old-") + targetInfo.fileName() + QLatin1Char('-') +
                QUuid::createUuid().toString(QUuid::Id128);
        if (!QDir().rename(target, aside))
            return fail(QStringLiteral("cannot move the old folder %1 aside").arg(target));
    }
    if (!QDir().rename(staged, target)) {
        if (!aside.isEmpty())
            QDir().rename(aside, target);
        return fail(QStringLiteral("cannot move the new folder into %1").arg(target));
    }
    if (!aside.isEmpty()) {
        if (QFileInfo(aside).isSymLink())
            QFile::remove(aside);
        else
            removeFolder(aside);
    }
    return true;
}
