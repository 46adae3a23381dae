#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// One thing the audio handler plays: the focus's own track (id ""), an asset
// (id "assets/...") or a URL.
struct MediaItem {
    Q_GADGET
    QML_VALUE_TYPE(mediaItem)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString album MEMBER album)
    Q_PROPERTY(QString artist MEMBER artist)
    Q_PROPERTY(qint64 duration MEMBER duration)
    Q_PROPERTY(QUrl artUri MEMBER artUri)
    Q_PROPERTY(bool playable MEMBER playable)
public:
    QString id;
    QString title;
    QString album;
    QString artist;
    // Milliseconds; -1 when the item has no duration.
    qint64 duration = -1;
    QUrl artUri;
    bool playable = true;

    bool operator==(const MediaItem &other) const = default;
};
Q_DECLARE_METATYPE(MediaItem)
