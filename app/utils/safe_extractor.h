#pragma once

#include <QString>
#include <QtGlobal>

// The one way the app unpacks archives it did not write itself (theme
// packages, box exports). It never writes outside the folder it creates:
// entry names must be plain relative "/" paths (no absolute paths, no "." or
// ".." steps, no backslashes, no drive letters or colons, no control
// characters), link entries and two entries of one name are refused, every
// target's canonical folder is
// checked to lie inside the extraction folder, and entry count and sizes are
// capped (sizes are counted while writing, not taken from the headers). An
// archive that breaks any rule is refused whole and leaves nothing behind.
// Archives are read through libzip: stored and deflated entries (ZIP64
// sizes included); encrypted entries, other compression methods and entries
// whose size or checksum do not match are refused.
class SafeExtractor {
public:
    struct Limits {
        int maxEntries = 4096;
        qint64 maxEntryBytes = 64LL * 1024 * 1024;
        qint64 maxTotalBytes = 256LL * 1024 * 1024;
    };

    // Which limit refused an archive.
    enum class Limit { None, Entries, EntryBytes, TotalBytes };

    struct Result {
        bool ok = false;
        QString error;   // set when !ok
        Limit limit = Limit::None; // set when a limit refused it
        QString folder;  // the new folder holding the content (when ok)
        int fileCount = 0;
    };

    // True when `name` (as stored in the archive) may be extracted. Folder
    // entries end with one "/", which is allowed.
    static bool isSafeEntryName(const QString &name);

    // An entry name as it may appear in an error text or a log line: in
    // double quotes, with backslashes and quotes escaped, control characters
    // (NUL and line breaks included) and text-direction marks as "\uXXXX",
    // cut after 256 characters. The archive cannot hide what a name holds.
    static QString printableEntryName(const QString &name);

    // Extracts `archivePath` into a new, empty folder created inside
    // `parentDir` whose name starts with `prefix` (e.g. ".staging-"). Only a
    // complete extraction is kept; on any failure the new folder is removed
    // and `error` says why.
    static Result extractToNewFolder(const QString &archivePath, const QString &parentDir, const QString &prefix,
                                     const Limits &limits);
    static Result extractToNewFolder(const QString &archivePath, const QString &parentDir, const QString &prefix) {
        return extractToNewFolder(archivePath, parentDir, prefix, Limits{});
    }

    // Puts the complete folder `staged` at `target` (same file system): an
    // existing target is first renamed aside, then `staged` is renamed to
    // `target`, then the old content is removed. When the second rename
    // fails the old target is put back, so a failed swap never loses the old
    // folder.
    static bool swapInFolder(const QString &staged, const QString &target, QString *error);
};
