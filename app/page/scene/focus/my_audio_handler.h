#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "page/scene/focus/media_item.h"

class AudioPlayer;
class QNetworkAccessManager;

// The app's one audio handler: plays one media item at a time (the white
// noise the user picks, the focus's own track, or a notification sound) and
// publishes what plays to the system's media controls when a media-session
// service is registered. Lives as long as the process.
class MyAudioHandler : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("use Global.audioHandler")
    Q_PROPERTY(double audioVolume READ audioVolume NOTIFY audioVolumeChanged)
    Q_PROPERTY(MediaItem audioMediaItem READ audioMediaItem NOTIFY audioMediaItemChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playbackStateChanged)
    Q_PROPERTY(QString processingState READ processingState NOTIFY playbackStateChanged)
public:
    enum RepeatMode { RepeatNone, RepeatOne, RepeatAll, RepeatGroup };
    Q_ENUM(RepeatMode)

    static MyAudioHandler *instance();

    // Replaces the player (tests); takes ownership. nullptr restores a Qt
    // Multimedia player.
    void setPlayer(AudioPlayer *player);
    AudioPlayer *player() const { return _player; }

    // Plays an item: "" is the focus track, "assets/..." an asset of the
    // app, anything else a URL (kept in the cache folder for later plays).
    Q_INVOKABLE void playMediaItem(const MediaItem &item);
    Q_INVOKABLE void play();
    Q_INVOKABLE void stop();
    void setRepeatMode(RepeatMode mode);
    // Whatever the name: sets the volume from extras["volume"] (0 .. 100).
    Q_INVOKABLE void customAction(const QString &name, const QVariantMap &extras);

    double audioVolume() const { return _audioVolume; }
    MediaItem audioMediaItem() const { return _mediaItem; }
    bool isPlaying() const { return _playing; }
    QString processingState() const { return _processingState; }
    QStringList controls() const { return _controls; }
    // Every item played since start.
    QList<MediaItem> queue() const { return _queue; }

    // The form Global::audioMediaItem holds.
    static QVariantMap toVariantMap(const MediaItem &item);

    // The file a media item's id plays (empty when it cannot be played).
    QUrl sourceFor(const QString &id);

    inline static const QString kFocusTrackAsset = QStringLiteral("assets/audio/white_noise/air.mp3");

Q_SIGNALS:
    void audioVolumeChanged();
    void audioMediaItemChanged();
    void playbackStateChanged();

private:
    explicit MyAudioHandler(QObject *parent = nullptr);
    void publishState(bool playing, const QString &processingState, const QStringList &controls);
    void publishMediaItem();
    QUrl cachedUrl(const QUrl &url);

    AudioPlayer *_player = nullptr;
    double _audioVolume = 30;
    MediaItem _mediaItem;
    QList<MediaItem> _queue;
    bool _playing = false;
    QString _processingState = QStringLiteral("idle");
    QStringList _controls;
    QNetworkAccessManager *_network = nullptr;
};
