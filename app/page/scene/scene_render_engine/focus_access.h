#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>

// What the engines need of the running focus: the focus controller
// (`FocusController`) and the observable focus state (the "data" map of the
// focus state). FocusControllerAccess is the app's form; tests use fakes.
class FocusAccess {
public:
    using Json = nlohmann::ordered_json;

    virtual ~FocusAccess() = default;

    // The focus state's "data" map: "dAction", "remainTime", "pastTime",
    // "repeat", "nowType", "isFinished", "dnd", "keepScreenOn", "fullscreen",
    // "floatingWindow", "focusProcess" (a list), ...
    virtual Json focusData() const = 0;
    // Writes one key of the focus state's data ("floatingWindow").
    virtual void setFocusValue(const QString &key, const QVariant &value) = 0;
    // True while a focus runs.
    virtual bool isFocusing() const = 0;
    // The running focus mode's colour.
    virtual QColor color() const = 0;
    // `FocusController::getNowTypeTotalTime`
    virtual qint64 nowTypeTotalTime() const = 0;
    // `FocusController::getCurrentTotalTime(process, excludeRunning)`;
    // `process` is a timeline list or its JSON text.
    virtual qint64 currentTotalTime(const Json &process, bool excludeRunning) const = 0;
    // `FocusController::finish`, not awaited.
    virtual void finish() = 0;

    // `FocusController::tick`: one step of the focus at once.
    virtual void tick() {}
    // Keeps the screen on or lets it go; the controller remembers it so
    // that the focus's end releases it.
    virtual void setKeepScreenOn(bool on) { Q_UNUSED(on) }
    // The period chips: a pomodoro period has ended and the next waits to
    // be started (`waitingOnNextPeriod`); start it (`moveOnNextPeriod`, then
    // a step); end a rest at once (the skip-rest request, then a step).
    virtual bool waitingOnNextPeriod() const { return false; }
    virtual void startNextPeriod() {}
    virtual void skipRest() {}
};
