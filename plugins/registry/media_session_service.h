#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "platform_service.h"

// The system's media controls (on Linux desktops the MPRIS interface): what
// plays now, the playback state and the controls offered. The base class is
// the null form: it keeps what it was told, shows nothing and reports itself
// unavailable.
class TARVO_PLUGINS_EXPORT MediaSessionService : public PlatformService {
    Q_OBJECT
public:
    struct MediaItem {
        QString id;
        QString title;
        QString album;
        QString artist;
        std::optional<qint64> durationMs;
        QUrl artUri;
        bool playable = true;
    };
    struct PlaybackState {
        bool playing = false;
        // "idle", "loading", "buffering", "ready" or "completed".
        QString processingState = QStringLiteral("idle");
        // Names of the controls offered: "play", "pause", "stop".
        QStringList controls;
    };

    explicit MediaSessionService(QString name = QStringLiteral("media_session"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    virtual void publishMediaItem(const MediaItem &item) { _item = item; }
    virtual void publishPlaybackState(const PlaybackState &state) { _state = state; }

    MediaItem mediaItem() const { return _item; }
    PlaybackState playbackState() const { return _state; }

private:
    MediaItem _item;
    PlaybackState _state;
};
