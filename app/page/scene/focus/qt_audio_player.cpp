#include "page/scene/focus/qt_audio_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>

void QtAudioPlayer::preferGStreamerBackend() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

QtAudioPlayer::QtAudioPlayer(QObject *parent) : AudioPlayer(parent) {
    preferGStreamerBackend();
    _player = new QMediaPlayer(this);
    _output = new QAudioOutput(QMediaDevices::defaultAudioOutput(), this);
    _player->setAudioOutput(_output);
    connect(_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &message) { Q_EMIT failed(message); });
}

QtAudioPlayer::~QtAudioPlayer() = default;

void QtAudioPlayer::setSource(const QUrl &source) { _player->setSource(source); }
QUrl QtAudioPlayer::source() const { return _player->source(); }
void QtAudioPlayer::play() { _player->play(); }
void QtAudioPlayer::stop() { _player->stop(); }
bool QtAudioPlayer::isPlaying() const { return _player->playbackState() == QMediaPlayer::PlayingState; }

void QtAudioPlayer::setLooping(bool looping) {
    _looping = looping;
    _player->setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void QtAudioPlayer::setVolume(double volume) { _output->setVolume(float(volume)); }
double QtAudioPlayer::volume() const { return _output->volume(); }
