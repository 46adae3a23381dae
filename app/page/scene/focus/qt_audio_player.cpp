/*
 * Puts off creating the media backend until a track is set or played. Looping and volume set
 * before then are kept in fields and handed over when ensurePlayer() creates the backend; later
 * changes go to both. Stopping and the queries do not create it.
 */
#include "page/scene/focus/qt_audio_player.h"

#include <QPointer>

#include "media_runtime.h"

void QtAudioPlayer::preferGStreamerBackend() {
    // An empty variable counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

QtAudioPlayer::QtAudioPlayer(QObject *parent) : AudioPlayer(parent) { preferGStreamerBackend(); }

QtAudioPlayer::~QtAudioPlayer() = default;

// The media library and backend (its plug-ins, the sound server connection,
// the device list) load with the first track, not with the player: the app
// makes its player at start-up and most sessions play nothing.
MediaPlayerBackend *QtAudioPlayer::ensurePlayer() {
    if (_player)
        return _player.get();
    // The backend may report an error after this object is gone; the guarded pointer is null by
    // then and the message is dropped.
    QPointer<QtAudioPlayer> self(this);
    _player = MediaRuntime::createPlayer(_looping, _volume, [self](const QString &message) {
        if (self)
            Q_EMIT self->failed(message);
    });
    // The failure is reported once, yet later calls still try to create the backend.
    if (!_player && !_reportedUnavailable) {
        _reportedUnavailable = true;
        Q_EMIT failed(QStringLiteral("the media library is not available"));
    }
    return _player.get();
}

void QtAudioPlayer::setSource(const QUrl &source) {
    // Clearing a source that was not set must not load the library.
    if (!_player && source.isEmpty())
        return;
    if (MediaPlayerBackend *player = ensurePlayer())
        player->setSource(source);
}
QUrl QtAudioPlayer::source() const { return _player ? _player->source() : QUrl(); }
void QtAudioPlayer::play() {
    if (MediaPlayerBackend *player = ensurePlayer())
        player->play();
}
void QtAudioPlayer::stop() {
    if (_player)
        _player->stop();
}
bool QtAudioPlayer::isPlaying() const { return _player && _player->isPlaying(); }

void QtAudioPlayer::setLooping(bool looping) {
    _looping = looping;
    if (_player)
        _player->setLooping(looping);
}

void QtAudioPlayer::setVolume(double volume) {
    _volume = qBound(0.0, volume, 1.0);
    if (_player)
        _player->setVolume(_volume);
}
double QtAudioPlayer::volume() const { return _player ? _player->volume() : _volume; }
