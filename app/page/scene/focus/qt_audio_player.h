#pragma once

#include <memory>

#include "page/scene/focus/audio_player.h"

class MediaPlayerBackend;

// AudioPlayer over Qt Multimedia (a media player with an audio output on the
// default device, made by the media library when the first track is set or
// played: the library and Qt Multimedia load only then). With no audio
// device, or without the media library, the player reports an error and
// stays silent; nothing else fails.
class QtAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    void setSource(const QUrl &source) override;
    QUrl source() const override;
    void play() override;
    void stop() override;
    bool isPlaying() const override;
    void setLooping(bool looping) override;
    bool isLooping() const override { return _looping; }
    void setVolume(double volume) override;
    double volume() const override;

    // Chooses the GStreamer media backend unless the environment names one;
    // must run before the first media object of the process is made.
    static void preferGStreamerBackend();

private:
    // nullptr when the media library cannot be loaded.
    MediaPlayerBackend *ensurePlayer();

    std::unique_ptr<MediaPlayerBackend> _player;
    bool _looping = false;
    double _volume = 1.0;
    bool _reportedUnavailable = false;
};
