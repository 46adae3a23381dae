#pragma once

#include <QObject>
#include <QUrl>

// The one player behind the audio handler: a source, looping, volume, play
// and stop. The handler owns one; tests give it a recording stand-in.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Loads the source without waiting for it.
    virtual void setSource(const QUrl &source) = 0;
    virtual QUrl source() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Loops the whole source when true.
    virtual void setLooping(bool looping) = 0;
    virtual bool isLooping() const = 0;
    // 0.0 .. 1.0.
    virtual void setVolume(double volume) = 0;
    virtual double volume() const = 0;

Q_SIGNALS:
    // A source that cannot be played; the handler carries on.
    void failed(const QString &message);
};
