// The media library data/media.so: the players and the audio-output probe
// over Qt Multimedia, loaded through MediaRuntime (registry/media_runtime.h)
// when first needed.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <memory>

#include "media_runtime.h"

namespace {

// Pairs one player with its own audio output: playback calls go to the player, volume calls to the
// output. The output is created for the device that is the default at construction.
class QtMediaPlayerBackend : public MediaPlayerBackend {
public:
    QtMediaPlayerBackend(bool looping, double volume, std::function<void(const QString &)> failed)
        : _player(std::make_unique<QMediaPlayer>()),
          _output(std::make_unique<QAudioOutput>(QMediaDevices::defaultAudioOutput())) {
        _output->setVolume(float(volume));
        _player->setAudioOutput(_output.get());
        _player->setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
        // The player is also the context object, so the connection and the callback it holds go
        // away with the player.
        QObject::connect(_player.get(), &QMediaPlayer::errorOccurred, _player.get(),
                         [failed = std::move(failed)](QMediaPlayer::Error, const QString &message) {
                             // Calling an empty std::function would throw, so a caller may pass
                             // none.
                             if (failed)
                                 failed(message);
                         });
    }
    // Members are destroyed in reverse order of declaration, which would take _output first; the
    // explicit reset turns that round.
    ~QtMediaPlayerBackend() override {
        // The player lets go of its output before the output goes.
        _player.reset();
    }

    void setSource(const QUrl &source) override { _player->setSource(source); }
    QUrl source() const override { return _player->source(); }
    void play() override { _player->play(); }
    void stop() override { _player->stop(); }
    // A paused player counts as not playing.
    bool isPlaying() const override { return _player->playbackState() == QMediaPlayer::PlayingState; }
    void setLooping(bool looping) override { _player->setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once); }
    void setVolume(double volume) override { _output->setVolume(float(volume)); }
    double volume() const override { return double(_output->volume()); }

private:
    std::unique_ptr<QMediaPlayer> _player;
    std::unique_ptr<QAudioOutput> _output;
};

bool hasAudioOutput() { return !QMediaDevices::defaultAudioOutput().isNull(); }

// Ownership passes to the caller as a raw pointer; MediaRuntime::createPlayer wraps it in a
// unique_ptr at once.
MediaPlayerBackend *createPlayer(bool looping, double volume, const std::function<void(const QString &)> &failed) {
    return new QtMediaPlayerBackend(looping, volume, failed);
}

// The version must equal the one MediaRuntime checks for, or the whole library is turned down as
// unusable.
const MediaRuntime::Entry kEntry{1, &hasAudioOutput, &createPlayer};

} // namespace

// C linkage keeps the exported name unmangled, so that it can be resolved by the string in
// kEntrySymbol.
extern "C" Q_DECL_EXPORT const MediaRuntime::Entry *tarvo_media_entry() { return &kEntry; }
