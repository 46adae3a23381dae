/*
 * Hands the archiving of a folder to the archive runtime, or answers a failed Result with an error
 * text when the runtime has no entry; the short overload passes default options.
 */
#include "folder_zip_writer.h"

#include "archive_runtime.h"

FolderZipWriter::Result FolderZipWriter::write(const QString &folder, const QString &archivePath) {
    return write(folder, archivePath, Options{});
}

FolderZipWriter::Result FolderZipWriter::write(const QString &folder, const QString &archivePath,
                                               const Options &options) {
    if (const ArchiveRuntime::Entry *archive = ArchiveRuntime::entry())
        return archive->writeFolder(folder, archivePath, options);
    Result result;
    result.error = QStringLiteral("archive support is not available");
    return result;
}
