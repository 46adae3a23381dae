#include "page/scene/focus/qt_audio_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>

void QtAudioPlayer::preferGStreamerBackend() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

QtAudioPlayer::QtAudioPlayer(QObject *parent) : AudioPlayer(parent) { preferGStreamerBackend(); }

QtAudioPlayer::~QtAudioPlayer() = default;

// The media backend (its plug-ins, the sound server connection, the device
// list) loads with the first track, not with the player: the app makes its
// player at start-up and most sessions play nothing.
QMediaPlayer *QtAudioPlayer::ensurePlayer() {
    if (_player)
        return _player;
    _player = new QMediaPlayer(this);
    _output = new QAudioOutput(QMediaDevices::defaultAudioOutput(), this);
    _output->setVolume(float(_volume));
    _player->setAudioOutput(_output);
    _player->setLoops(_looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    connect(_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &message) { Q_EMIT failed(message); });
    return _player;
}

void QtAudioPlayer::setSource(const QUrl &source) {
    if (!_player && source.isEmpty())
        return;
    ensurePlayer()->setSource(source);
}
QUrl QtAudioPlayer::source() const { return _player ? _player->source() : QUrl(); }
void QtAudioPlayer::play() { ensurePlayer()->play(); }
void QtAudioPlayer::stop() {
    if (_player)
        _player->stop();
}
bool QtAudioPlayer::isPlaying() const { return _player && _player->playbackState() == QMediaPlayer::PlayingState; }

void QtAudioPlayer::setLooping(bool looping) {
    _looping = looping;
    if (_player)
        _player->setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void QtAudioPlayer::setVolume(double volume) {
    _volume = qBound(0.0, volume, 1.0);
    if (_output)
        _output->setVolume(float(volume));
}
double QtAudioPlayer::volume() const { return _output ? double(_output->volume()) : _volume; }
