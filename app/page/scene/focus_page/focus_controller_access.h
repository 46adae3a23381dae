#pragma once

#include <QPointer>

#include "page/scene/scene_render_engine/focus_access.h"

class FocusController;

// The running focus as the theme engines reach it: the focus page's
// controller and the process focus state.
class FocusControllerAccess : public FocusAccess {
public:
    explicit FocusControllerAccess(FocusController *controller = nullptr) : _controller(controller) {}

    void setController(FocusController *controller) { _controller = controller; }
    FocusController *controller() const { return _controller; }

    QVariantMap focusData() const override;
    void setFocusValue(const QString &key, const QVariant &value) override;
    bool isFocusing() const override;
    QColor color() const override;
    qint64 nowTypeTotalTime() const override;
    qint64 currentTotalTime(const nlohmann::ordered_json &process, bool excludeRunning) const override;
    // Ends the focus without waiting.
    void finish() override;

private:
    QPointer<FocusController> _controller;
};
