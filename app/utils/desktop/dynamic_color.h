#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ClockTimer;

// The accent colour that follows the time of day. The day has nine hour
// slots, each with a Material colour, a greeting (Global::largeTitle) and a
// message shown when the slot changes. The updater sets the colour at start,
// again at the next full hour and then every hour; each of those later
// updates is a full one (greeting and slot-change toast).
class DynamicColor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    struct Slot {
        int firstHour;
        int lastHour;
        QColor color;
        QString greeting; // Chinese source text
        QString message;  // Chinese source text (already joined for two lines)
    };

    static DynamicColor *instance();
    static DynamicColor *create(class QQmlEngine *, class QJSEngine *);

    // The nine slots in hour order.
    static const QList<Slot> &slotTable();
    // The slot index of a local hour (0..23).
    static int slotOfHour(int hour);
    // Milliseconds from `nowMs` (epoch) to the next full local hour.
    static qint64 msToNextFullHour(qint64 nowMs);
    // The colour a fixedThemeColor text gives (hexadecimal colour text, read
    // as BetterStringExtension::toColor does); invalid for "" or text that
    // is no colour.
    static QColor fixedColor(const QString &text);

    // initDynamicColorUpdater: colour now, timers for the full hours.
    void start();
    bool isStarted() const;

    // Global::updateDynamicColor.
    void update(bool onlyColor);

Q_SIGNALS:
    // The slot-change toast: at the top of the window for 5 s, in the slot's
    // colour, with its message (looked up).
    void slotToastRequested(const QString &message, const QColor &color);

private:
    explicit DynamicColor(QObject *parent = nullptr);
    void onFullHour();
    // Global::largeTitle := the greeting of `_titleSlot` in the current
    // language (nothing before the first full update).
    void retitle();

    ClockTimer *_firstHour = nullptr;
    ClockTimer *_hourly = nullptr;
    int _titleSlot = -1;
};

// Sets the accent colour at once and starts the hourly updates.
void initDynamicColorUpdater();
