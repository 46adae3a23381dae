#include "media_runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <dlfcn.h>

namespace {

Q_LOGGING_CATEGORY(lcMedia, "tarvo.media")

struct LibraryState {
    bool tried = false;
    const MediaRuntime::Entry *entry = nullptr;
};

LibraryState &libraryState() {
    static LibraryState state;
    return state;
}

// The media library sits beside this library (the data folder of the host,
// or the build's data folder for a program that links it).
QString mediaLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&MediaRuntime::isLoaded), &info) && info.dli_fname && *info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(QStringLiteral("media.so"));
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/media.so"));
}

const MediaRuntime::Entry *entry() {
    LibraryState &state = libraryState();
    if (state.tried)
        return state.entry;
    state.tried = true;
    const QString path = mediaLibraryPath();
    QLibrary library(path);
    if (!library.load()) {
        qCWarning(lcMedia).noquote() << "audio: cannot load" << path << "-" << library.errorString();
        return nullptr;
    }
    using EntryFunction = const MediaRuntime::Entry *(*)();
    const auto function = reinterpret_cast<EntryFunction>(library.resolve(MediaRuntime::kEntrySymbol));
    const MediaRuntime::Entry *found = function ? function() : nullptr;
    if (!found || found->version != 1) {
        qCWarning(lcMedia).noquote() << "audio:" << path << "has no usable entry point";
        return nullptr;
    }
    state.entry = found;
    return found;
}

} // namespace

bool MediaRuntime::isLoaded() { return libraryState().entry != nullptr; }

bool MediaRuntime::hasAudioOutput() {
    const Entry *e = entry();
    return e && e->hasAudioOutput();
}

std::unique_ptr<MediaPlayerBackend> MediaRuntime::createPlayer(bool looping, double volume,
                                                               std::function<void(const QString &)> failed) {
    const Entry *e = entry();
    if (!e)
        return nullptr;
    return std::unique_ptr<MediaPlayerBackend>(e->createPlayer(looping, volume, failed));
}
