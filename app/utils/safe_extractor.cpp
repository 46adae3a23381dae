#include "safe_extractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <zlib.h>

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

QString SafeExtractor::printableEntryName(const QString &name) {
    QString out;
    out.reserve(qMin<qsizetype>(name.size(), 256) + 2);
    out += QLatin1Char('"');
    qsizetype shown = 0;
    for (const QChar c : name) {
        if (++shown > 256) {
            out += QStringLiteral("...");
            break;
        }
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'"')
            out += QLatin1Char('\\') + QString(c);
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029 ||
                 (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out;
}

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

namespace {

// The ZIP format read directly (stored and deflated entries, ZIP64 sizes):
// the app process also holds the web engine's minizip, whose exported
// symbols would otherwise stand in for those of a wrapper library.
quint16 le16(const char *p) { return quint16(uchar(p[0])) | quint16(uchar(p[1])) << 8; }
quint32 le32(const char *p) { return quint32(le16(p)) | quint32(le16(p + 2)) << 16; }
quint64 le64(const char *p) { return quint64(le32(p)) | quint64(le32(p + 4)) << 32; }

struct CentralEntry {
    QString name;
    quint16 madeBy = 0;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc = 0;
    quint64 compressedSize = 0;
    quint64 size = 0;
    quint32 externalAttributes = 0;
    quint64 localHeaderOffset = 0;
};

bool readAt(QFile &file, quint64 offset, qint64 length, QByteArray &out) {
    if (!file.seek(qint64(offset)))
        return false;
    out = file.read(length);
    return out.size() == length;
}

// The central directory's entries; false (with `error`) when the archive
// cannot be read as a ZIP file.
bool readCentralDirectory(QFile &file, int maxEntries, QList<CentralEntry> &entries, QString &error) {
    const qint64 fileSize = file.size();
    if (fileSize < 22) {
        error = QStringLiteral("not a readable ZIP archive");
        return false;
    }
    const qint64 tailLength = qMin<qint64>(fileSize, 22 + 65535);
    QByteArray tail;
    if (!readAt(file, quint64(fileSize - tailLength), tailLength, tail)) {
        error = QStringLiteral("not a readable ZIP archive");
        return false;
    }
    qint64 eocd = -1;
    for (qint64 i = tail.size() - 22; i >= 0; --i) {
        if (le32(tail.constData() + i) == 0x06054b50) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0) {
        error = QStringLiteral("not a readable ZIP archive");
        return false;
    }
    const char *e = tail.constData() + eocd;
    quint64 count = le16(e + 10);
    quint64 directorySize = le32(e + 12);
    quint64 directoryOffset = le32(e + 16);
    if (le16(e + 4) != 0 || le16(e + 6) != 0) {
        error = QStringLiteral("multi-part ZIP archives are not read");
        return false;
    }
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        // ZIP64: the locator just before the end record names the ZIP64 end record.
        const qint64 locator = fileSize - tailLength + eocd - 20;
        QByteArray l, z;
        if (locator < 0 || !readAt(file, quint64(locator), 20, l) || le32(l.constData()) != 0x07064b50 ||
            !readAt(file, le64(l.constData() + 8), 56, z) || le32(z.constData()) != 0x06064b50) {
            error = QStringLiteral("damaged ZIP64 end record");
            return false;
        }
        count = le64(z.constData() + 32);
        directorySize = le64(z.constData() + 40);
        directoryOffset = le64(z.constData() + 48);
    }
    if (count > quint64(maxEntries)) {
        error = QStringLiteral("archive has more than %1 entries").arg(maxEntries);
        return false;
    }
    if (directoryOffset + directorySize > quint64(fileSize) || directorySize > 64ull * 1024 * 1024) {
        error = QStringLiteral("damaged central directory");
        return false;
    }
    QByteArray directory;
    if (!readAt(file, directoryOffset, qint64(directorySize), directory)) {
        error = QStringLiteral("damaged central directory");
        return false;
    }
    qint64 at = 0;
    for (quint64 i = 0; i < count; ++i) {
        if (at + 46 > directory.size() || le32(directory.constData() + at) != 0x02014b50) {
            error = QStringLiteral("damaged central directory");
            return false;
        }
        const char *c = directory.constData() + at;
        CentralEntry entry;
        entry.madeBy = le16(c + 4);
        entry.flags = le16(c + 8);
        entry.method = le16(c + 10);
        entry.crc = le32(c + 16);
        entry.compressedSize = le32(c + 20);
        entry.size = le32(c + 24);
        const int nameLength = le16(c + 28), extraLength = le16(c + 30), commentLength = le16(c + 32);
        entry.externalAttributes = le32(c + 38);
        entry.localHeaderOffset = le32(c + 42);
        if (at + 46 + nameLength + extraLength + commentLength > directory.size()) {
            error = QStringLiteral("damaged central directory");
            return false;
        }
        const QByteArray rawName(c + 46, nameLength);
        entry.name = QString::fromUtf8(rawName);
        if (entry.name.toUtf8() != rawName) {
            error = QStringLiteral("entry name is not UTF-8");
            return false;
        }
        // ZIP64 sizes and offset, in this order, for the fields that say so.
        const char *extra = c + 46 + nameLength;
        for (int x = 0; x + 4 <= extraLength;) {
            const quint16 id = le16(extra + x), length = le16(extra + x + 2);
            if (x + 4 + length > extraLength)
                break;
            if (id == 0x0001) {
                int f = x + 4;
                const auto next = [&](quint64 &field) {
                    if (f + 8 <= x + 4 + length) {
                        field = le64(extra + f);
                        f += 8;
                    }
                };
                if (entry.size == 0xFFFFFFFF)
                    next(entry.size);
                if (entry.compressedSize == 0xFFFFFFFF)
                    next(entry.compressedSize);
                if (entry.localHeaderOffset == 0xFFFFFFFF)
                    next(entry.localHeaderOffset);
            }
            x += 4 + length;
        }
        entries.append(entry);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

} // namespace

SafeExtractor::Result SafeExtractor::extractToNewFolder(const QString &archivePath, const QString &parentDir,
                                                        const QString &prefix, const Limits &limits) {
    Result result;
    QFile archive(archivePath);
    if (!QFileInfo(archivePath).isFile() || !archive.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("archive not found: %1").arg(archivePath);
        return result;
    }
    QList<CentralEntry> entries;
    if (!readCentralDirectory(archive, limits.maxEntries, entries, result.error))
        return result;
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

    qint64 total = 0;
    QByteArray input(64 * 1024, Qt::Uninitialized);
    QByteArray output(64 * 1024, Qt::Uninitialized);
    for (const CentralEntry &entry : entries) {
        const QString &name = entry.name;
        // Entry names come from the archive: shown only escaped, so control
        // characters and NUL cannot hide what the name holds in a log line.
        const QString shownName = printableEntryName(name);
        if (!isSafeEntryName(name)) {
            result.error = QStringLiteral("refused entry name: %1").arg(shownName);
            return result;
        }
        const quint32 mode = entry.externalAttributes >> 16;
        const quint32 type = mode & 0170000;
        if ((entry.madeBy >> 8) == 3 && type != 0 && type != 0100000 && type != 0040000) {
            result.error = QStringLiteral("refused link or special entry: %1").arg(shownName);
            return result;
        }
        if (entry.flags & 0x0001) {
            result.error = QStringLiteral("refused encrypted entry: %1").arg(shownName);
            return result;
        }

        const bool isFolder = name.endsWith(QLatin1Char('/'));
        const QString relative = isFolder ? name.chopped(1) : name;
        const QString target = root + QLatin1Char('/') + relative;
        const QString parent = isFolder ? target : QFileInfo(target).path();
        if (!QDir().mkpath(parent)) {
            result.error = QStringLiteral("cannot create folder for entry %1").arg(shownName);
            return result;
        }
        const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
        if (canonicalParent.isEmpty() || !isInside(root, canonicalParent)) {
            result.error = QStringLiteral("entry leaves the extraction folder: %1").arg(shownName);
            return result;
        }
        if (isFolder)
            continue;
        const QFileInfo existing(target);
        if (existing.isSymLink() || existing.isDir()) {
            result.error = QStringLiteral("entry clashes with a folder: %1").arg(shownName);
            return result;
        }
        if (entry.size > quint64(limits.maxEntryBytes)) {
            result.error = QStringLiteral("entry too large: %1").arg(shownName);
            return result;
        }
        if (entry.method != 0 && entry.method != 8) {
            result.error = QStringLiteral("entry %1 uses an unsupported compression method %2").arg(shownName).arg(entry.method);
            return result;
        }

        QByteArray local;
        if (!readAt(archive, entry.localHeaderOffset, 30, local) || le32(local.constData()) != 0x04034b50) {
            result.error = QStringLiteral("damaged entry %1").arg(shownName);
            return result;
        }
        const quint64 dataOffset = entry.localHeaderOffset + 30 + le16(local.constData() + 26) + le16(local.constData() + 28);
        if (dataOffset + entry.compressedSize > quint64(archive.size()) || !archive.seek(qint64(dataOffset))) {
            result.error = QStringLiteral("damaged entry %1").arg(shownName);
            return result;
        }

        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            result.error = QStringLiteral("cannot write %1: %2").arg(shownName, out.errorString());
            return result;
        }
        z_stream stream{};
        const bool deflated = entry.method == 8;
        if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            result.error = QStringLiteral("cannot read entry %1").arg(shownName);
            return result;
        }
        struct StreamGuard {
            z_stream *s;
            bool on;
            ~StreamGuard() {
                if (on)
                    inflateEnd(s);
            }
        } guard{&stream, deflated};

        quint64 remaining = entry.compressedSize;
        qint64 written = 0;
        uLong crc = crc32(0L, Z_NULL, 0);
        bool ended = !deflated;
        const auto sink = [&](const char *data, qint64 n) -> bool {
            written += n;
            total += n;
            if (written > limits.maxEntryBytes) {
                result.error = QStringLiteral("entry too large: %1").arg(shownName);
                return false;
            }
            if (total > limits.maxTotalBytes) {
                result.error = QStringLiteral("archive content larger than %1 bytes").arg(limits.maxTotalBytes);
                return false;
            }
            crc = crc32(crc, reinterpret_cast<const Bytef *>(data), uInt(n));
            if (out.write(data, n) != n) {
                result.error = QStringLiteral("cannot write %1: %2").arg(shownName, out.errorString());
                return false;
            }
            return true;
        };
        while (remaining > 0) {
            const qint64 chunk = qint64(qMin<quint64>(remaining, quint64(input.size())));
            if (archive.read(input.data(), chunk) != chunk) {
                result.error = QStringLiteral("damaged entry %1").arg(shownName);
                return result;
            }
            remaining -= quint64(chunk);
            if (!deflated) {
                if (!sink(input.constData(), chunk))
                    return result;
                continue;
            }
            stream.next_in = reinterpret_cast<Bytef *>(input.data());
            stream.avail_in = uInt(chunk);
            while (stream.avail_in > 0 && !ended) {
                stream.next_out = reinterpret_cast<Bytef *>(output.data());
                stream.avail_out = uInt(output.size());
                const int rc = inflate(&stream, Z_NO_FLUSH);
                if (rc != Z_OK && rc != Z_STREAM_END) {
                    result.error = QStringLiteral("damaged entry %1").arg(shownName);
                    return result;
                }
                if (!sink(output.constData(), output.size() - qint64(stream.avail_out)))
                    return result;
                ended = rc == Z_STREAM_END;
            }
        }
        // Output still held by the inflater after the last input.
        while (deflated && !ended) {
            stream.next_out = reinterpret_cast<Bytef *>(output.data());
            stream.avail_out = uInt(output.size());
            const int rc = inflate(&stream, Z_FINISH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                result.error = QStringLiteral("damaged entry %1").arg(shownName);
                return result;
            }
            const qint64 produced = output.size() - qint64(stream.avail_out);
            if (produced > 0 && !sink(output.constData(), produced))
                return result;
            ended = rc == Z_STREAM_END;
            if (!ended && produced == 0) {
                result.error = QStringLiteral("damaged entry %1").arg(shownName);
                return result;
            }
        }
        if (quint64(written) != entry.size || crc != entry.crc) {
            result.error = QStringLiteral("damaged entry %1 (size or checksum)").arg(shownName);
            return result;
        }
        if (!out.flush()) {
            result.error = QStringLiteral("cannot write %1: %2").arg(shownName, out.errorString());
            return result;
        }
        out.close();
        ++result.fileCount;
    }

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
