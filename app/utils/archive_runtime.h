#pragma once

#include "folder_zip_writer.h"
#include "safe_extractor.h"

// The code that reads and writes ZIP archives (through libzip) lives in a
// library of its own, data/archive.so beside the app library: the app does
// not link libzip or the compression and crypto libraries behind it, and
// loads the library the first time SafeExtractor unpacks or FolderZipWriter
// writes an archive (from any thread). Never unloaded.
namespace ArchiveRuntime {

// The symbol the archive library exports: a function returning its Entry.
inline constexpr const char *kEntrySymbol = "tarvo_archive_entry";

struct Entry {
    int version;
    SafeExtractor::Result (*extractToNewFolder)(const QString &archivePath, const QString &parentDir,
                                                const QString &prefix, const SafeExtractor::Limits &limits);
    FolderZipWriter::Result (*writeFolder)(const QString &folder, const QString &archivePath,
                                           const FolderZipWriter::Options &options);
};

// The library's entry, loaded on the first call; nullptr when it cannot be
// loaded (logged once).
const Entry *entry();
// Whether the library is loaded, without loading it.
bool isLoaded();

} // namespace ArchiveRuntime
