#pragma once

#include <QPointer>

#include "page/scene/focus/focus_controller.h"
#include "page/scene/scene_render_engine/focus_access.h"

// The theme engines' view of a running focus, served by its controller and
// the process focus state.
class ControllerFocusAccess : public FocusAccess {
public:
    explicit ControllerFocusAccess(FocusController *controller) : _controller(controller) {}

    QVariantMap focusData() const override;
    void setFocusValue(const QString &key, const QVariant &value) override;
    bool isFocusing() const override;
    QColor color() const override;
    qint64 nowTypeTotalTime() const override;
    qint64 currentTotalTime(const nlohmann::ordered_json &process, bool excludeRunning) const override;
    void finish() override;

private:
    QPointer<FocusController> _controller;
};
