// The extraction half of SafeExtractor (utils/safe_extractor.h) that reads
// archives through libzip; it lives in the archive library with the other
// libzip code, so the app maps libzip only when it unpacks or packs.
#include "zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <zip.h>
#include <zlib.h>

namespace {

// Compares text only, so both paths must already be canonical. The added slash keeps siblings out:
// with the root /d/ab, the path /d/abc starts with the root's text but not with "/d/ab/".
bool isInside(const QString &canonicalRoot, const QString &canonicalPath) {
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

// ZIP numbers are little-endian and can start at any byte, so they are put together byte by byte:
// 50 4B gives 0x4B50. Going through uchar stops a byte of 0x80 or more from being sign-extended.
// The caller makes sure that enough bytes are there.
quint16 le16(const char *p) { return quint16(uchar(p[0])) | quint16(uchar(p[1])) << 8; }
quint32 le32(const char *p) { return quint32(le16(p)) | quint32(le16(p + 2)) << 16; }
quint64 le64(const char *p) { return quint64(le32(p)) | quint64(le32(p + 4)) << 32; }

// True only when all the bytes were read, so callers can index into `out` up to `length`. Seeking
// past the end of a file can succeed; it is the size comparison that catches this.
bool readAt(QFile &file, quint64 offset, qint64 length, QByteArray &out) {
    if (!file.seek(qint64(offset)))
        return false;
    out = file.read(length);
    return out.size() == length;
}

// The entry names exactly as the central directory stores them, in its
// order. libzip hands names out as C strings with every NUL turned into a
// space, so a name such as "ok.txt\0/../x" would reach the checks as
// "ok.txt /../x" and the error text would not show what the archive holds;
// the raw bytes let the name check see the NUL itself. Only the name fields
// are read here; everything else comes from libzip. None when the directory
// cannot be walked.
std::optional<QList<QByteArray>> centralDirectoryNames(QFile &file) {
    const qint64 fileSize = file.size();
    if (fileSize < 22)
        return std::nullopt;
    // The end record has 22 fixed bytes and a comment of at most 65535, so it starts within the
    // last 65557 bytes. A smaller file is read whole.
    const qint64 tailLength = qMin<qint64>(fileSize, 22 + 65535);
    QByteArray tail;
    if (!readAt(file, quint64(fileSize - tailLength), tailLength, tail))
        return std::nullopt;
    qint64 eocd = -1;
    // Goes backwards, so the signature nearest the end of the file wins. Starting 22 bytes before
    // the end keeps the fixed fields read below inside the tail: for a 1000-byte tail the first
    // position tried is 978.
    for (qint64 i = tail.size() - 22; i >= 0; --i) {
        if (le32(tail.constData() + i) == 0x06054b50) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0)
        return std::nullopt;
    const char *e = tail.constData() + eocd;
    quint64 count = le16(e + 10);
    quint64 directorySize = le32(e + 12);
    quint64 directoryOffset = le32(e + 16);
    // A field filled with ones says that the real value is in the ZIP64 record; one such field is
    // enough to take all three values from there.
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        // ZIP64: the locator just before the end record names the ZIP64 end record.
        const qint64 locator = fileSize - tailLength + eocd - 20;
        QByteArray l, z;
        // The order matters: each read must succeed before its bytes are decoded, and the
        // locator's signature is checked before its offset at byte 8 is followed.
        if (locator < 0 || !readAt(file, quint64(locator), 20, l) || le32(l.constData()) != 0x07064b50 ||
            !readAt(file, le64(l.constData() + 8), 56, z) || le32(z.constData()) != 0x06064b50)
            return std::nullopt;
        count = le64(z.constData() + 32);
        directorySize = le64(z.constData() + 40);
        directoryOffset = le64(z.constData() + 48);
    }
    QByteArray directory;
    // A directory record takes at least 46 bytes, so a directory of 460 bytes can hold no more
    // than 10. Checking this before the reserve below keeps a false count from asking for a huge
    // list; the 64 MiB cap does the same for the read.
    if (directoryOffset + directorySize > quint64(fileSize) || directorySize > 64ull * 1024 * 1024 ||
        count > directorySize / 46 || !readAt(file, directoryOffset, qint64(directorySize), directory))
        return std::nullopt;
    QList<QByteArray> names;
    names.reserve(qsizetype(count));
    qint64 at = 0;
    for (quint64 i = 0; i < count; ++i) {
        // The fixed 46 bytes must be there before the three lengths are read from them; the second
        // check then covers the variable part before the name is copied.
        if (at + 46 > directory.size() || le32(directory.constData() + at) != 0x02014b50)
            return std::nullopt;
        const char *c = directory.constData() + at;
        const int nameLength = le16(c + 28), extraLength = le16(c + 30), commentLength = le16(c + 32);
        if (at + 46 + nameLength + extraLength + commentLength > directory.size())
            return std::nullopt;
        names.append(QByteArray(c + 46, nameLength));
        // The next record follows directly: a 5-byte name with no extra field or comment moves on
        // by 51 bytes.
        at += 46 + nameLength + extraLength + commentLength;
    }
    return names;
}

// Closes the archive without writing anything back. The extraction only reads, so there are no
// changes to keep.
struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// Also called with ZIP_ER_NOZIP for failures found outside zip_open; that code takes the default
// text.
QString openError(int code) {
    switch (code) {
    case ZIP_ER_MULTIDISK: return QStringLiteral("multi-part ZIP archives are not read");
    case ZIP_ER_INCONS: return QStringLiteral("damaged central directory");
    case ZIP_ER_MEMORY: return QStringLiteral("not enough memory to read the archive");
    default: return QStringLiteral("not a readable ZIP archive");
    }
}

} // namespace

// Checks the archive as a whole, then unpacks entry by entry into a new folder under `parentDir`.
// Names come from the raw directory and content from libzip, paired by index. Each failure returns
// with `error` set, and `limit` too when a limit was passed; the first bad entry ends the whole
// extraction, and the files already written go with the temporary folder.
SafeExtractor::Result zipExtractToNewFolder(const QString &archivePath, const QString &parentDir, const QString &prefix,
                                            const SafeExtractor::Limits &limits) {
    SafeExtractor::Result result;
    QFile archiveFile(archivePath);
    if (!QFileInfo(archivePath).isFile() || !archiveFile.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("archive not found: %1").arg(archivePath);
        return result;
    }
    int openCode = ZIP_ER_OK;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &openCode));
    if (!archive) {
        result.error = openError(openCode);
        return result;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) {
        result.error = openError(ZIP_ER_NOZIP);
        return result;
    }
    if (count > limits.maxEntries) {
        result.error = QStringLiteral("archive has more than %1 entries").arg(limits.maxEntries);
        result.limit = SafeExtractor::Limit::Entries;
        return result;
    }
    const std::optional<QList<QByteArray>> rawNames = centralDirectoryNames(archiveFile);
    if (!rawNames) {
        result.error = openError(ZIP_ER_NOZIP);
        return result;
    }
    // The loop below uses one index for both lists, so with unequal counts names would be paired
    // with the wrong entries or read past the end of the list.
    if (rawNames->size() != count) {
        result.error = QStringLiteral("damaged central directory");
        return result;
    }
    // Two entries of one name: the second would silently replace the first
    // (a folder entry "a/" and a file "a" are one name too).
    {
        QSet<QByteArray> seen;
        seen.reserve(rawNames->size());
        for (const QByteArray &raw : *rawNames) {
            const QByteArray key = raw.endsWith('/') ? raw.chopped(1) : raw;
            if (seen.contains(key)) {
                result.error = QStringLiteral("two entries named %1")
                                   .arg(SafeExtractor::printableEntryName(QString::fromUtf8(raw)));
                return result;
            }
            seen.insert(key);
        }
    }
    if (!QDir().mkpath(parentDir)) {
        result.error = QStringLiteral("cannot create folder %1").arg(parentDir);
        return result;
    }

    // The X's are replaced with random characters, so the folder is a new one. Until auto-removal
    // is turned off at the end, each return deletes it with its contents.
    QTemporaryDir temp(QDir(parentDir).filePath(prefix + QStringLiteral("XXXXXX")));
    if (!temp.isValid()) {
        result.error = QStringLiteral("cannot create extraction folder in %1: %2").arg(parentDir, temp.errorString());
        return result;
    }
    // Canonical, because the parents of entries are compared with it in canonical form. If
    // `parentDir` went through a symbolic link, the plain path would not match and entries would
    // be refused.
    const QString root = QFileInfo(temp.path()).canonicalFilePath();

    qint64 total = 0;
    // Shared by all entries and left uninitialized, since only the bytes that zip_fread has just
    // filled are used.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t index = 0; index < count; ++index) {
        const zip_uint64_t i = zip_uint64_t(index);
        const QByteArray &rawName = rawNames->at(index);
        // libzip's name must be the directory's (libzip shows a NUL in a
        // name as a space).
        const char *libzipName = zip_get_name(archive.get(), i, ZIP_FL_ENC_RAW);
        if (!libzipName || QByteArrayView(libzipName) != QByteArray(rawName).replace('\0', ' ')) {
            result.error = QStringLiteral("damaged central directory");
            return result;
        }
        const QString name = QString::fromUtf8(rawName);
        // Decoding replaces invalid bytes, so a bad name does not survive the way back: a lone FF
        // returns as EF BF BD.
        if (name.toUtf8() != rawName) {
            result.error = QStringLiteral("entry name is not UTF-8");
            return result;
        }
        // Entry names come from the archive: shown only escaped, so control
        // characters and NUL cannot hide what the name holds in a log line.
        const QString shownName = SafeExtractor::printableEntryName(name);
        if (!SafeExtractor::isSafeEntryName(name)) {
            result.error = QStringLiteral("refused entry name: %1").arg(shownName);
            return result;
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive.get(), i, 0, &system, &attributes) != 0) {
            result.error = QStringLiteral("damaged entry %1").arg(shownName);
            return result;
        }
        // For Unix entries the upper 16 bits hold the file mode. Attributes of 0xA1FF0000 give
        // mode 0120777 and type 0120000, a symbolic link, which is refused. Type 0 means that none
        // was recorded and passes, as do regular files and folders.
        const quint32 type = (attributes >> 16) & 0170000;
        if (system == ZIP_OPSYS_UNIX && type != 0 && type != 0100000 && type != 0040000) {
            result.error = QStringLiteral("refused link or special entry: %1").arg(shownName);
            return result;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip flags which fields it filled in. The four required here are the ones that the
        // checks below rely on.
        if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            !(stat.valid & ZIP_STAT_CRC) || !(stat.valid & ZIP_STAT_COMP_METHOD) ||
            !(stat.valid & ZIP_STAT_ENCRYPTION_METHOD)) {
            result.error = QStringLiteral("damaged entry %1").arg(shownName);
            return result;
        }
        if (stat.encryption_method != ZIP_EM_NONE) {
            result.error = QStringLiteral("refused encrypted entry: %1").arg(shownName);
            return result;
        }

        const bool isFolder = name.endsWith(QLatin1Char('/'));
        const QString relative = isFolder ? name.chopped(1) : name;
        const QString target = root + QLatin1Char('/') + relative;
        // Archives need not list their folders: for "a/b.txt" the folder "a" is created here,
        // while for "a/b/" the entry's own folder is. Creation fails when an earlier entry put a
        // file at that path.
        const QString parent = isFolder ? target : QFileInfo(target).path();
        if (!QDir().mkpath(parent)) {
            result.error = QStringLiteral("cannot create folder for entry %1").arg(shownName);
            return result;
        }
        // Asked for after the folder is created, because a path that does not exist has an empty
        // canonical form.
        const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
        if (canonicalParent.isEmpty() || !isInside(root, canonicalParent)) {
            result.error = QStringLiteral("entry leaves the extraction folder: %1").arg(shownName);
            return result;
        }
        if (isFolder)
            continue;
        // Happens when "a/b" came before a file entry "a": the folder is already there.
        const QFileInfo existing(target);
        if (existing.isSymLink() || existing.isDir()) {
            result.error = QStringLiteral("entry clashes with a folder: %1").arg(shownName);
            return result;
        }
        // Turns an entry away by its declared size before any of it is unpacked; the loop below
        // applies the same limit to the bytes that really come out.
        if (stat.size > zip_uint64_t(limits.maxEntryBytes)) {
            result.error = QStringLiteral("entry too large: %1").arg(shownName);
            result.limit = SafeExtractor::Limit::EntryBytes;
            return result;
        }
        if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) {
            result.error = QStringLiteral("entry %1 uses an unsupported compression method %2")
                               .arg(shownName)
                               .arg(stat.comp_method);
            return result;
        }

        // Made anew for each entry and destroyed at the end of its turn, so it is closed before
        // the archive it reads from.
        std::unique_ptr<zip_file_t, ZipFileCloser> entry(zip_fopen_index(archive.get(), i, 0));
        if (!entry) {
            result.error = QStringLiteral("damaged entry %1").arg(shownName);
            return result;
        }
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            result.error = QStringLiteral("cannot write %1: %2").arg(shownName, out.errorString());
            return result;
        }
        // Sizes are counted as the content comes out, not taken from the
        // headers; libzip also refuses content whose checksum does not match.
        qint64 written = 0;
        uLong crc = crc32(0L, Z_NULL, 0);
        for (;;) {
            // Gives the number of bytes read, 0 at the end of the entry and a negative value on
            // failure.
            const zip_int64_t n = zip_fread(entry.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                result.error = QStringLiteral("damaged entry %1").arg(shownName);
                return result;
            }
            if (n == 0)
                break;
            written += n;
            total += n;
            // Checked before the write, so nothing past the limit reaches the disk. With a limit
            // of 100000 and full 65536-byte reads, the second read brings the count to 131072 and
            // is refused unwritten.
            if (written > limits.maxEntryBytes) {
                result.error = QStringLiteral("entry too large: %1").arg(shownName);
                result.limit = SafeExtractor::Limit::EntryBytes;
                return result;
            }
            // Unlike `written`, `total` runs on across entries, so many small files can reach this
            // limit too.
            if (total > limits.maxTotalBytes) {
                result.error = QStringLiteral("archive content larger than %1 bytes").arg(limits.maxTotalBytes);
                result.limit = SafeExtractor::Limit::TotalBytes;
                return result;
            }
            crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.constData()), uInt(n));
            if (out.write(buffer.constData(), n) != n) {
                result.error = QStringLiteral("cannot write %1: %2").arg(shownName, out.errorString());
                return result;
            }
        }
        // Catches content that ended early or ran past its declared size, as well as changed
        // bytes.
        if (quint64(written) != stat.size || crc != stat.crc) {
            result.error = QStringLiteral("damaged entry %1 (size or checksum)").arg(shownName);
            return result;
        }
        // A write may only have reached QFile's buffer; flushing here lets a full disk show up as
        // an error before the file is counted.
        if (!out.flush()) {
            result.error = QStringLiteral("cannot write %1: %2").arg(shownName, out.errorString());
            return result;
        }
        out.close();
        // Counts files only; folder entries have left the loop body earlier.
        ++result.fileCount;
    }

    // Reached only when every entry has passed. From here on the folder stays on disk, and
    // removing it is up to the caller.
    temp.setAutoRemove(false);
    result.ok = true;
    result.folder = root;
    return result;
}
