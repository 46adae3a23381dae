// The libzip half of FolderZipWriter (utils/folder_zip_writer.h), in the
// archive library with the other libzip code.
#include "zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>
#include <zip.h>

#include "core_log.h"
#include "safe_extractor.h"

namespace {

// State shared by every level of one addTree recursion. It owns none of its pointers: the caller
// keeps the archive, result and options alive for the whole walk. error is filled just before a
// step returns false.
struct Walk {
    zip_t *archive = nullptr;
    QString rootCanonical;
    QString archiveCanonical;
    QSet<QString> visitedFolders;
    FolderZipWriter::Result *result = nullptr;
    QString error;
    const FolderZipWriter::Options *options = nullptr;
};

// The slash keeps sibling names apart: with root /home/p, /home/p/a is inside but /home/p2 is not.
// Both paths must be canonical, since only text is compared.
bool inside(const QString &root, const QString &path) {
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

void skip(Walk &walk, const QString &name, const QString &why) {
    walk.result->skipped << name + QStringLiteral(": ") + why;
    qCWarning(lcCore).noquote() << "packing: skipped" << name << "-" << why;
}

// A path that cannot be read by stat still counts as success and leaves the entry with libzip's
// defaults; false means libzip refused a value and holds the error text.
bool stamp(Walk &walk, zip_int64_t index, const QString &path, bool folder) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0)
        return true;
    if (zip_file_set_mtime(walk.archive, zip_uint64_t(index), st.st_mtime, 0) != 0)
        return false;
    // Unix modes sit in the upper 16 bits of the external attributes. A regular file with 0644
    // becomes 0100644, which is 0x81A4, and is stored as 0x81A40000.
    const mode_t mode = (folder ? S_IFDIR : S_IFREG) | (st.st_mode & 07777);
    return zip_file_set_external_attributes(walk.archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                            zip_uint32_t(mode) << 16) == 0;
}

// Adds one folder level and recurses depth first. The prefix is empty at the top level and
// otherwise ends in a slash, so the tests for an empty prefix limit an option to top-level names.
// Skipped entries do not fail the walk; a libzip error ends it at all levels.
bool addTree(Walk &walk, const QString &folder, const QString &prefix) {
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = prefix + entry.fileName();
        if (prefix.isEmpty() && walk.options->skipTopLevel.contains(name))
            continue;
        QString canonical = entry.canonicalFilePath();
        // Only the content source changes here; the entry keeps its own name. Links are excluded
        // so that the check below still judges their real target.
        if (prefix.isEmpty() && walk.options->replaceTopLevel.contains(name) && entry.isFile() && !entry.isSymLink())
            canonical = walk.options->replaceTopLevel.value(name);
        // A dangling link has an empty canonical path and is reported here too, so the next test
        // drops only non-links, such as a file deleted since the listing.
        if (entry.isSymLink() && (canonical.isEmpty() || !inside(walk.rootCanonical, canonical))) {
            skip(walk, name, QStringLiteral("a link that leads out of the project folder"));
            continue;
        }
        if (canonical.isEmpty())
            continue;
        // Keeps the archive out of itself when it is written inside the packed folder.
        if (canonical == walk.archiveCanonical)
            continue;
        const bool isFolder = entry.isDir();
        if (!SafeExtractor::isSafeEntryName(isFolder ? name + QLatin1Char('/') : name)) {
            skip(walk, name, QStringLiteral("a name that cannot be unpacked"));
            continue;
        }
        if (isFolder) {
            // Comparing canonical paths packs a folder once however many links reach it, which
            // also ends link cycles.
            if (walk.visitedFolders.contains(canonical)) {
                skip(walk, name, QStringLiteral("a link back into a folder already packed"));
                continue;
            }
            walk.visitedFolders.insert(canonical);
            // The option omits just the folder's own entry; its contents are still walked below.
            if (!(prefix.isEmpty() && walk.options->skipTopLevelFolderEntries)) {
                const QByteArray entryName = (name + QLatin1Char('/')).toUtf8();
                const zip_int64_t index = zip_dir_add(walk.archive, entryName.constData(), ZIP_FL_ENC_UTF_8);
                if (index < 0 || !stamp(walk, index, canonical, true)) {
                    walk.error = QString::fromUtf8(zip_strerror(walk.archive));
                    return false;
                }
                ++walk.result->entries;
            }
            if (!addTree(walk, canonical, name + QLatin1Char('/')))
                return false;
            continue;
        }
        if (!entry.isFile()) {
            skip(walk, name, QStringLiteral("not a regular file"));
            continue;
        }
        const QByteArray path = QFile::encodeName(canonical);
        // Offset 0 and length -1 take the whole file. libzip reads the data in zip_close, so the
        // file must remain in place until then.
        zip_source_t *source = zip_source_file(walk.archive, path.constData(), 0, -1);
        if (!source) {
            walk.error = QString::fromUtf8(zip_strerror(walk.archive));
            return false;
        }
        const QByteArray entryName = name.toUtf8();
        const zip_int64_t index = zip_file_add(walk.archive, entryName.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds, so a failed call leaves it
            // to be freed here.
            zip_source_free(source);
            walk.error = QString::fromUtf8(zip_strerror(walk.archive));
            return false;
        }
        if (!stamp(walk, index, canonical, false)) {
            walk.error = QString::fromUtf8(zip_strerror(walk.archive));
            return false;
        }
        ++walk.result->entries;
    }
    return true;
}

} // namespace

FolderZipWriter::Result zipWriteFolder(const QString &folder, const QString &archivePath,
                                       const FolderZipWriter::Options &options) {
    FolderZipWriter::Result result;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        result.error = QStringLiteral("no folder %1").arg(folder);
        return result;
    }
    // Removed only after the folder check, so a wrong folder name does not cost the user an
    // existing archive.
    QFile::remove(archivePath);
    int code = 0;
    const QByteArray nativeArchive = QFile::encodeName(archivePath);
    zip_t *archive = zip_open(nativeArchive.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        // Without an archive handle there is nothing for zip_strerror to read, so the code is
        // turned into text through a temporary error object.
        zip_error_init_with_code(&error, code);
        result.error = QStringLiteral("cannot create %1: %2").arg(archivePath, QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return result;
    }
    Walk walk;
    walk.archive = archive;
    walk.rootCanonical = root;
    // The archive file does not exist yet and would have an empty canonical path, so its parent
    // folder is resolved and the file name appended.
    walk.archiveCanonical = QFileInfo(QFileInfo(archivePath).absolutePath()).canonicalFilePath() + QLatin1Char('/') +
                            QFileInfo(archivePath).fileName();
    // Seeding the root makes a link back to it count as already packed.
    walk.visitedFolders.insert(root);
    walk.result = &result;
    walk.options = &options;
    if (!addTree(walk, root, QString())) {
        zip_discard(archive);
        result.error = walk.error;
        result.entries = 0;
        return result;
    }
    // A failed close leaves the handle open, so its error is read before zip_discard frees it.
    if (zip_close(archive) != 0) {
        result.error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        result.entries = 0;
        return result;
    }
    // An empty folder gives no archive file at all: write an empty one.
    if (result.entries == 0 && !QFileInfo::exists(archivePath)) {
        QFile empty(archivePath);
        // The initialiser zero-fills the other 18 bytes, giving a record with no entries and no
        // comment.
        static const char endOfCentralDirectory[22] = {'P', 'K', 5, 6};
        if (!empty.open(QIODevice::WriteOnly) || empty.write(endOfCentralDirectory, 22) != 22) {
            result.error = QStringLiteral("cannot write %1").arg(archivePath);
            return result;
        }
    }
    result.ok = true;
    return result;
}
