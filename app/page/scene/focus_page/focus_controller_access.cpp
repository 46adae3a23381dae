/*
 * Answers the theme engines by forwarding to the shared focus state for data and to the page's
 * controller for the colour and for ending the focus.
 */
#include "focus_controller_access.h"

#include "page/scene/focus/focus_controller.h"
#include "page/scene/focus/focus_state.h"
#include "utils/observable_map.h"

QVariantMap FocusControllerAccess::focusData() const { return FocusState::instance()->data()->toVariantMap(); }

void FocusControllerAccess::setFocusValue(const QString &key, const QVariant &value) {
    FocusState::instance()->set(key, value);
}

bool FocusControllerAccess::isFocusing() const { return FocusState::instance()->isFocusing(); }

// The controller is held by a QPointer: once it is deleted, or before one is set, the colour is
// transparent and finish() does nothing.
QColor FocusControllerAccess::color() const { return _controller ? _controller->color() : QColor(Qt::transparent); }

qint64 FocusControllerAccess::nowTypeTotalTime() const { return FocusController::getNowTypeTotalTime(); }

qint64 FocusControllerAccess::currentTotalTime(const nlohmann::ordered_json &process, bool excludeRunning) const {
    return FocusController::getCurrentTotalTime(FocusTimelineCodec::fromAny(process), excludeRunning);
}

void FocusControllerAccess::finish() {
    if (_controller)
        _controller->startFinish();
}
