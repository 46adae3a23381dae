#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The white-noise sheet of the focus screen: the five presets, what plays
// now (the caption "正在进行"/"正在播放" and the title) and the volume and
// stop controls, which are hidden while the focus's own track plays.
// Follows the audio handler.
class WhiteNoiseSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)
    Q_PROPERTY(QString caption READ caption NOTIFY mediaItemChanged)
    Q_PROPERTY(QString title READ title NOTIFY mediaItemChanged)
    Q_PROPERTY(bool showControls READ showControls NOTIFY mediaItemChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
public:
    explicit WhiteNoiseSheetState(QObject *parent = nullptr);

    QVariantList presets() const;
    QString caption() const;
    QString title() const;
    bool showControls() const;
    double volume() const;

    // Plays the preset at `index` and closes the sheet.
    Q_INVOKABLE void play(int index);
    // 0 .. 100.
    Q_INVOKABLE void setVolume(double volume);
    // Back to the focus's own track when the setting
    // enhanceFocusStatusBackgroundMusic is "true", else silence; then closes
    // the sheet.
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void mediaItemChanged();
    void volumeChanged();
};
