#pragma once

#include "page/scene/focus/audio_player.h"

class QAudioOutput;
class QMediaPlayer;

// AudioPlayer over Qt Multimedia (QMediaPlayer with a QAudioOutput on the
// default device, both made when the first track is set or played). With no
// audio device the player reports an error and stays silent; nothing else
// fails.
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
    QMediaPlayer *ensurePlayer();

    QMediaPlayer *_player = nullptr;
    QAudioOutput *_output = nullptr;
    bool _looping = false;
    double _volume = 1.0;
};
