#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the home shell's focusing bubble shows for a running focus that was
// minimised: the focus colour, the focus mode's name and, below it, the
// remaining time of a pomodoro or the time passed of any other kind ("已完成"
// once finished). Follows the focus state.
class FocusBubble : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The bubble shows and takes taps only while the running focus is shown
    // as the bubble.
    Q_PROPERTY(bool active READ active NOTIFY changed)
    // Invalid while the focus has no style.
    Q_PROPERTY(QColor focusColor READ focusColor NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
public:
    explicit FocusBubble(QObject *parent = nullptr);

    bool active() const;
    QColor focusColor() const;
    QString title() const;
    QString subtitle() const;

    // The colour of a style colour text: very light colours (luminance above
    // 0.8) keep their hue at lightness 0.5, so they stay readable.
    static QColor readableColor(const QColor &color);
    // Relative luminance (sRGB), 0 .. 1.
    static double luminance(const QColor &color);
    // The tile's fill: the focus colour 10 % over the card colour;
    // transparent without a focus colour.
    Q_INVOKABLE QColor fillColor(const QColor &cardColor) const;

    // Opens the running focus again (the focus page with no arguments).
    Q_INVOKABLE void open();

Q_SIGNALS:
    void changed();
};
