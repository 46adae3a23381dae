/*
 * Resolves the media library's function table on first use and forwards calls through it.
 * hasAudioOutput() and createPlayer() both go through entry(), which tries the load once and
 * remembers the outcome. isLoaded() looks only at that remembered outcome, so it never triggers a
 * load.
 */
#include "media_runtime.h"

#include <QLoggingCategory>

#include "side_library.h"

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

const MediaRuntime::Entry *entry() {
    LibraryState &state = libraryState();
    if (state.tried)
        return state.entry;
    // Set before the attempt, so a failed load is neither repeated nor logged again.
    state.tried = true;
    using EntryFunction = const MediaRuntime::Entry *(*)();
    const auto function = reinterpret_cast<EntryFunction>(
        loadSideLibrary(QStringLiteral("media.so"), MediaRuntime::kEntrySymbol, lcMedia(), "audio"));
    const MediaRuntime::Entry *found = function ? function() : nullptr;
    // A null function was already logged by loadSideLibrary; this covers a null table or one of
    // another version. state.entry stays null, so later calls fail quietly.
    if (function && (!found || found->version != 1)) {
        qCWarning(lcMedia, "audio: media.so has no usable entry point");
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
