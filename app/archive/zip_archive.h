/*
 * Declares the two functions that the archive library's entry table points to; a caller learns of
 * success or failure from the Result each one returns by value.
 */
#pragma once

#include "folder_zip_writer.h"
#include "safe_extractor.h"

// The archive library's implementations of SafeExtractor::extractToNewFolder
// and FolderZipWriter::write, over libzip.
SafeExtractor::Result zipExtractToNewFolder(const QString &archivePath, const QString &parentDir, const QString &prefix,
                                            const SafeExtractor::Limits &limits);
FolderZipWriter::Result zipWriteFolder(const QString &folder, const QString &archivePath,
                                       const FolderZipWriter::Options &options);
