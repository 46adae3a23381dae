/*
 * Plays one media item at a time through a replaceable player and reports item and state to QML,
 * Global and the media session. playMediaItem() resolves the id to a local file or a URL, hands it
 * to the player, publishes the item and then starts playback. State changes pass through
 * publishState(), so the stored values, the session and the signal stay in step. The player takes
 * volume from 0 to 1, while this class and Global hold it from 0 to 100.
 */
#include "page/scene/focus/my_audio_handler.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>

#include "app_host.h"
#include "global.h"
#include "localization/better_localization.h"
#include "media_session_service.h"
#include "page/scene/focus/focus_log.h"
#include "plugin_registry.h"
#include "page/scene/focus/qt_audio_player.h"

QVariantMap MyAudioHandler::toVariantMap(const MediaItem &item) {
    QVariantMap map;
    map.insert(QStringLiteral("id"), item.id);
    map.insert(QStringLiteral("title"), item.title);
    map.insert(QStringLiteral("album"), item.album);
    map.insert(QStringLiteral("artist"), item.artist);
    // The internal -1 for "no duration" turns into an invalid QVariant, so readers of the map do
    // not meet a negative length.
    map.insert(QStringLiteral("duration"), item.duration >= 0 ? QVariant(item.duration) : QVariant());
    map.insert(QStringLiteral("artUri"), item.artUri.toString());
    map.insert(QStringLiteral("playable"), item.playable);
    return map;
}

MyAudioHandler::MyAudioHandler(QObject *parent) : QObject(parent) {
    _mediaItem.title = i18n(QStringLiteral("未播放"));
    // The player must exist from here on, as the other methods use it without a null check.
    setPlayer(nullptr);
    publishState(false, QStringLiteral("ready"), {QStringLiteral("play")});
}

MyAudioHandler *MyAudioHandler::instance() {
    static MyAudioHandler *handler = [] {
        auto *h = new MyAudioHandler();
        // Without this the QML engine could take ownership of the parentless object and delete it
        // while C++ still uses it.
        QJSEngine::setObjectOwnership(h, QJSEngine::CppOwnership);
        return h;
    }();
    return handler;
}

void MyAudioHandler::setPlayer(AudioPlayer *player) {
    // Deletion waits for the event loop, so a call still running inside the old player can return
    // first.
    if (_player)
        _player->deleteLater();
    _player = player ? player : new QtAudioPlayer();
    _player->setParent(this);
    // A new player starts at the handler's volume: the default 30 becomes 0.3.
    _player->setVolume(_audioVolume / 100.0);
    connect(_player, &AudioPlayer::failed, this,
            [](const QString &message) { qCWarning(lcFocus).noquote() << "audio:" << message; });
}

void MyAudioHandler::publishState(bool playing, const QString &processingState, const QStringList &controls) {
    // Stored before the signal goes out, because QML reads these values back in response to it.
    _playing = playing;
    _processingState = processingState;
    _controls = controls;
    if (auto *session = PluginRegistry::instance()->find<MediaSessionService>())
        session->publishPlaybackState({playing, processingState, controls});
    Q_EMIT playbackStateChanged();
}

void MyAudioHandler::publishMediaItem() {
    if (auto *session = PluginRegistry::instance()->find<MediaSessionService>()) {
        MediaSessionService::MediaItem item;
        item.id = _mediaItem.id;
        item.title = _mediaItem.title;
        item.album = _mediaItem.album;
        item.artist = _mediaItem.artist;
        // An item without a duration leaves the session's field at its default.
        if (_mediaItem.duration >= 0)
            item.durationMs = _mediaItem.duration;
        item.artUri = _mediaItem.artUri;
        item.playable = _mediaItem.playable;
        session->publishMediaItem(item);
    }
}

// An empty result means the id cannot be played. For a web URL this is more than a lookup, as it
// may start a download.
QUrl MyAudioHandler::sourceFor(const QString &id) {
    const QString asset = id.isEmpty() ? kFocusTrackAsset : id;
    if (asset.startsWith(QLatin1String("assets/"))) {
        // Asset ids come from settings; keep them inside the assets folder.
        const QString root = QDir(AppHost::assetsDir()).absolutePath();
        // The id already carries "assets/", so it is resolved against the data folder. Cleaning
        // folds any ".." before the prefix test, and the slash added to the root stops a sibling
        // folder whose name merely begins the same way.
        const QString path = QDir::cleanPath(QDir(AppHost::dataDir()).absoluteFilePath(asset));
        if (!path.startsWith(root + QLatin1Char('/')) || asset.contains(QLatin1Char('\\')))
            return {};
        return QUrl::fromLocalFile(path);
    }
    const QUrl url(id);
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return {};
    return cachedUrl(url);
}

QUrl MyAudioHandler::cachedUrl(const QUrl &url) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/audio");
    const QString suffix = QFileInfo(url.path()).suffix().left(8);
    // Hashing the whole encoded URL, query included, gives a name of fixed length without
    // characters a file name cannot hold. A copy found under that name is used without asking the
    // server again.
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex());
    const QString file = dir + QLatin1Char('/') + name + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    if (QFileInfo::exists(file))
        return QUrl::fromLocalFile(file);
    // Stream it now and keep a copy for the next play.
    if (!_network)
        _network = new QNetworkAccessManager(this);
    QNetworkReply *reply = _network->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [reply, dir, file] {
        reply->deleteLater();
        // A failed download leaves no file, so the next play streams again.
        if (reply->error() != QNetworkReply::NoError)
            return;
        QDir().mkpath(dir);
        // QSaveFile moves the data to its final name only on commit, so the existence test above
        // does not find a half-written copy.
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(reply->readAll());
            out.commit();
        }
    });
    return url;
}

void MyAudioHandler::playMediaItem(const MediaItem &item) {
    publishState(_playing, QStringLiteral("loading"), _controls);
    const QUrl source = sourceFor(item.id);
    if (source.isEmpty())
        qCWarning(lcFocus).noquote() << "audio: cannot play" << item.id;
    // The empty URL is passed on too, so that it replaces the source of the former track.
    _player->setSource(source);
    // Replaying the same item sends no change signal, but it is still published to the session and
    // added to the queue.
    if (!(_mediaItem == item)) {
        _mediaItem = item;
        Global::instance()->setAudioMediaItem(toVariantMap(item));
        Q_EMIT audioMediaItemChanged();
    }
    publishMediaItem();
    _queue.append(item);
    publishState(_playing, QStringLiteral("ready"), _controls);
    play();
}

void MyAudioHandler::play() {
    publishState(true, _processingState, {QStringLiteral("pause"), QStringLiteral("stop")});
    _player->play();
}

void MyAudioHandler::stop() {
    publishState(false, QStringLiteral("idle"), {});
    _player->stop();
}

// The player holds a single source, so RepeatAll means looping that one; the other modes turn
// looping off.
void MyAudioHandler::setRepeatMode(RepeatMode mode) { _player->setLooping(mode == RepeatAll); }

void MyAudioHandler::customAction(const QString &name, const QVariantMap &extras) {
    Q_UNUSED(name)
    const double volume = qBound(0.0, extras.value(QStringLiteral("volume")).toDouble(), 100.0);
    // 45 reaches the player as 0.45. A missing or non-numeric volume reads as 0 and mutes it.
    _player->setVolume(volume / 100.0);
    if (_audioVolume != volume) {
        _audioVolume = volume;
        Q_EMIT audioVolumeChanged();
    }
    Global::instance()->setAudioVolume(volume);
}
