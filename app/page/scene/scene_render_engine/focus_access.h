#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <nlohmann/json.hpp>

// What the engines need of the running focus: the focus controller
// (`FocusController`) and the observable focus state (`Global::focusState`,
// whose "data" map describes the running focus).
class FocusAccess {
public:
    virtual ~FocusAccess() = default;

    // A copy of the focus state's "data" map: "dAction", "remainTime",
    // "pastTime", "repeat", "nowType", "isFinished", "dnd", "keepScreenOn",
    // "fullscreen", "floatingWindow", "focusProcess", ...
    virtual QVariantMap focusData() const = 0;
    // Writes one key of the focus state's data ("floatingWindow").
    virtual void setFocusValue(const QString &key, const QVariant &value) = 0;
    // `Global::isFocusing`
    virtual bool isFocusing() const = 0;
    // `FocusController::color`: the running focus mode's colour.
    virtual QColor color() const = 0;
    // `FocusController::getNowTypeTotalTime`
    virtual qint64 nowTypeTotalTime() const = 0;
    // `FocusController::getCurrentTotalTime(process, excludeRunning)`
    virtual qint64 currentTotalTime(const nlohmann::ordered_json &process, bool excludeRunning) const = 0;
    // `FocusController::finish`
    virtual void finish() = 0;
};
