/*
 * Loads the archive library once per process and hands out its entry table.
 */
#include "archive_runtime.h"

#include <atomic>
#include <mutex>

#include "core_log.h"
#include "side_library.h"

namespace {

// Atomic because isLoaded() reads it outside the once flag, possibly while another thread is still
// loading; nullptr until then.
std::atomic<const ArchiveRuntime::Entry *> loadedEntry{nullptr};

const ArchiveRuntime::Entry *load() {
    using EntryFunction = const ArchiveRuntime::Entry *(*)();
    const auto function = reinterpret_cast<EntryFunction>(
        loadSideLibrary(QStringLiteral("archive.so"), ArchiveRuntime::kEntrySymbol, lcCore(), "archives"));
    const ArchiveRuntime::Entry *found = function ? function() : nullptr;
    // This warning covers a library whose function was found but returns no entry, or one with a
    // version other than 1.
    if (function && (!found || found->version != 1)) {
        qCWarning(lcCore, "archives: archive.so has no usable entry point");
        return nullptr;
    }
    return found;
}

} // namespace

const ArchiveRuntime::Entry *ArchiveRuntime::entry() {
    // Archives are unpacked and written on worker threads too.
    static std::once_flag once;
    // A failed load also uses up the flag: later calls get nullptr without another try.
    std::call_once(once, [] { loadedEntry.store(load()); });
    return loadedEntry.load();
}

bool ArchiveRuntime::isLoaded() { return loadedEntry.load() != nullptr; }
