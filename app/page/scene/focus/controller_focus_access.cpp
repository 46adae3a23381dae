/*
 * Serves the theme engines from the process-wide FocusState and the static time functions of
 * FocusController, which need no live controller, and asks the controller itself just for the
 * color and the finish.
 */
#include "controller_focus_access.h"

#include "page/scene/focus/focus_state.h"

QVariantMap ControllerFocusAccess::focusData() const { return FocusState::instance()->data()->toVariantMap(); }

void ControllerFocusAccess::setFocusValue(const QString &key, const QVariant &value) {
    FocusState::instance()->set(key, value);
}

bool ControllerFocusAccess::isFocusing() const { return FocusState::instance()->isFocusing(); }

// The QPointer turns null when the controller is destroyed; the color is then transparent.
QColor ControllerFocusAccess::color() const { return _controller ? _controller->color() : QColor(Qt::transparent); }

qint64 ControllerFocusAccess::nowTypeTotalTime() const { return FocusController::getNowTypeTotalTime(); }

qint64 ControllerFocusAccess::currentTotalTime(const nlohmann::ordered_json &process, bool excludeRunning) const {
    return FocusController::getCurrentTotalTime(FocusTimelineCodec::fromAny(process), excludeRunning);
}

void ControllerFocusAccess::finish() {
    if (_controller)
        _controller->startFinish();
}
