/*
 * Answers an engine's questions about the focus from two places: the process-wide FocusState and a
 * controller that may be absent. State reads and the static time sums work without a controller;
 * calls that act on the controller then do nothing, and the values read from it fall back to
 * transparent or false. Starting a period or skipping a rest sets a request on the controller and
 * ticks it at once.
 */
#include "focus_controller_access.h"
#include "page/scene/focus/focus_state_keys.h"

#include "page/scene/focus/focus_controller.h"
#include "page/scene/focus/focus_json.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus/focus_timeline.h"
#include "utils/observable_map.h"

FocusControllerAccess::FocusControllerAccess(FocusController *controller) : _controller(controller) {}

void FocusControllerAccess::setController(FocusController *controller) { _controller = controller; }

FocusController *FocusControllerAccess::controller() const { return _controller; }

// Builds a fresh object on each call, so changing the result does not touch the state. The variant
// map supplies just the keys; state->json gives the values.
FocusAccess::Json FocusControllerAccess::focusData() const {
    FocusState *state = FocusState::instance();
    Json data = Json::object();
    const QVariantMap values = state->data()->toVariantMap();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() == QLatin1String(FocusStateKey::focusProcess))
            continue;
        data[it.key().toStdString()] = state->json(it.key());
    }
    // Written outside the loop, so the key is present even when the state's map lacks it.
    data[FocusStateKey::focusProcess] = FocusTimelineCodec::toJson(state->timeline());
    return data;
}

void FocusControllerAccess::setFocusValue(const QString &key, const QVariant &value) {
    FocusState::instance()->set(key, value);
}

bool FocusControllerAccess::isFocusing() const { return FocusState::instance()->isFocusing(); }

QColor FocusControllerAccess::color() const { return _controller ? _controller->color() : QColor(Qt::transparent); }

qint64 FocusControllerAccess::nowTypeTotalTime() const { return FocusController::getNowTypeTotalTime(); }

qint64 FocusControllerAccess::currentTotalTime(const Json &process, bool excludeRunning) const {
    return FocusController::getCurrentTotalTime(FocusTimelineCodec::fromAny(process), excludeRunning);
}

void FocusControllerAccess::finish() {
    if (_controller)
        _controller->startFinish();
}

void FocusControllerAccess::tick() {
    if (_controller)
        _controller->tick();
}

void FocusControllerAccess::setKeepScreenOn(bool on) {
    if (_controller)
        _controller->setKeepScreenOn(on);
}

bool FocusControllerAccess::waitingOnNextPeriod() const { return _controller && _controller->waitingOnNextPeriod(); }

void FocusControllerAccess::startNextPeriod() {
    if (!_controller)
        return;
    // Set before the tick, so that this step already finds the request.
    _controller->setMoveOnNextPeriod(true);
    _controller->tick();
}

void FocusControllerAccess::skipRest() {
    if (!_controller)
        return;
    _controller->setSkipRest(true);
    _controller->tick();
}
