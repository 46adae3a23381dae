#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Writes a folder's tree into a ZIP archive (through libzip): the folder's
// content at the archive's root (without the folder's own name), every
// sub-folder as an entry named by its relative path and "/", every file
// under its relative "/" path with its modification time and mode.
//
// Links are followed only while they stay inside the folder; a link that
// leads out of it (or nowhere, or back into a folder already written) is
// skipped with a warning. Names the app's extractor would refuse (a
// backslash, a control character, ...) are skipped the same way, and so is
// the archive itself when it lies inside the folder. The archive is written
// to a temporary name and renamed into place only when complete.
class FolderZipWriter {
public:
    struct Result {
        bool ok = false;
        QString error;
        QStringList skipped; // relative names left out, with the reason
        int entries = 0;
    };

    // Changes to what the folder's top level contributes.
    struct Options {
        QStringList skipTopLevel;                // names at the top level left out
        QHash<QString, QString> replaceTopLevel; // top-level file name -> file stored in its place
        bool skipTopLevelFolderEntries = false;  // no entry of its own for a top-level folder
    };

    static Result write(const QString &folder, const QString &archivePath);
    static Result write(const QString &folder, const QString &archivePath, const Options &options);
};
