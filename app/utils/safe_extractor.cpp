/*
 * Judges and prints archive entry names, hands the unpacking to the entry that ArchiveRuntime
 * supplies, and puts a finished folder in place of an old one by renaming. swapInFolder expects a
 * folder that is already complete, such as the one a successful extractToNewFolder reports.
 */
#include "safe_extractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include "archive_runtime.h"

namespace {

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
        // Counts characters of the name, not of the output: 256 are shown whole, and the 257th is
        // replaced by the dots. Escapes can make the result longer than that.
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
    // Only one slash is dropped: "docs/" is checked as "docs", but "docs//" keeps an empty last
    // segment and is refused below. A lone "/" becomes empty and is refused at once.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path) {
        // The split below knows only "/", so "..\x" would otherwise pass as one plain segment.
        if (c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        // Whole segments are compared: "a/../b" is refused, "a..b" is not.
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

SafeExtractor::Result SafeExtractor::extractToNewFolder(const QString &archivePath, const QString &parentDir,
                                                        const QString &prefix, const Limits &limits) {
    // Without an entry the caller gets a Result whose ok is still false, with an error text.
    if (const ArchiveRuntime::Entry *archive = ArchiveRuntime::entry())
        return archive->extractToNewFolder(archivePath, parentDir, prefix, limits);
    Result result;
    result.error = QStringLiteral("archive support is not available");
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
    // exists() follows links and is false for a dangling one, which still occupies the name.
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        // The old folder stays in the same parent, so the rename does not cross file systems, and
        // the random id keeps it from meeting an earlier leftover.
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
        // A link is removed as a link; removeFolder would work on the content of the folder it
        // points to.
        if (QFileInfo(aside).isSymLink())
            QFile::remove(aside);
        else
            removeFolder(aside);
    }
    return true;
}
