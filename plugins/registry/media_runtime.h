#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "tarvo_plugins_export.h"

// One player of the media library: a source on the default audio output,
// looping, volume, play and stop.
class MediaPlayerBackend {
public:
    virtual ~MediaPlayerBackend() = default;
    virtual void setSource(const QUrl &source) = 0;
    virtual QUrl source() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual void setLooping(bool looping) = 0;
    // 0.0 .. 1.0.
    virtual void setVolume(double volume) = 0;
    virtual double volume() const = 0;
};

// Qt Multimedia, and with it the sound server's client, codec and sound-file
// libraries, is reached only through the media library data/media.so beside
// this library. Neither the host nor the app link it: it is loaded the first
// time a track is set or played or the system's audio output is asked for,
// so a start that does neither never maps those libraries. UI thread only;
// never unloaded.
namespace MediaRuntime {

// The symbol the media library exports: a MediaRuntime::Entry.
inline constexpr const char *kEntrySymbol = "tarvo_media_entry";

struct Entry {
    int version;
    bool (*hasAudioOutput)();
    // `failed` gets the message of a source that cannot be played.
    MediaPlayerBackend *(*createPlayer)(bool looping, double volume, const std::function<void(const QString &)> &failed);
};

// Whether the media library is loaded, without loading it.
TARVO_PLUGINS_EXPORT bool isLoaded();
// Whether the system has a default audio output (loads the library); false
// when the library cannot be loaded.
TARVO_PLUGINS_EXPORT bool hasAudioOutput();
// A player on the default audio output with the given looping and volume
// (loads the library); nullptr when the library cannot be loaded (logged
// once).
TARVO_PLUGINS_EXPORT std::unique_ptr<MediaPlayerBackend>
createPlayer(bool looping, double volume, std::function<void(const QString &)> failed);

} // namespace MediaRuntime
