// The entry point of the archive library data/archive.so.
#include "archive_runtime.h"
#include "zip_archive.h"

namespace {
const ArchiveRuntime::Entry kEntry{1, &zipExtractToNewFolder, &zipWriteFolder};
}

extern "C" Q_DECL_EXPORT const ArchiveRuntime::Entry *tarvo_archive_entry() { return &kEntry; }
