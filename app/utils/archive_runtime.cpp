#include "archive_runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <atomic>
#include <dlfcn.h>
#include <mutex>

#include "core_log.h"

namespace {

std::atomic<const ArchiveRuntime::Entry *> loadedEntry{nullptr};

// The archive library sits beside the app library (data/archive.so),
// wherever the app library was loaded from.
QString archiveLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ArchiveRuntime::entry), &info) && info.dli_fname && *info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(QStringLiteral("archive.so"));
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/archive.so"));
}

const ArchiveRuntime::Entry *load() {
    const QString path = archiveLibraryPath();
    QLibrary library(path);
    if (!library.load()) {
        qCWarning(lcCore).noquote() << "archives: cannot load" << path << "-" << library.errorString();
        return nullptr;
    }
    using EntryFunction = const ArchiveRuntime::Entry *(*)();
    const auto function = reinterpret_cast<EntryFunction>(library.resolve(ArchiveRuntime::kEntrySymbol));
    const ArchiveRuntime::Entry *found = function ? function() : nullptr;
    if (!found || found->version != 1) {
        qCWarning(lcCore).noquote() << "archives:" << path << "has no usable entry point";
        return nullptr;
    }
    return found;
}

} // namespace

const ArchiveRuntime::Entry *ArchiveRuntime::entry() {
    // Archives are unpacked and written on worker threads too.
    static std::once_flag once;
    std::call_once(once, [] { loadedEntry.store(load()); });
    return loadedEntry.load();
}

bool ArchiveRuntime::isLoaded() { return loadedEntry.load() != nullptr; }
