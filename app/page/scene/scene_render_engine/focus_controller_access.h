/*
 * Implements FocusAccess over a controller that may be missing at construction, replaced later or
 * deleted while this object lives on.
 */
#pragma once

#include <QPointer>

#include "focus_access.h"

class FocusController;

// The running focus as the app keeps it: the page's FocusController and the
// process focus state (FocusState).
class FocusControllerAccess : public FocusAccess {
public:
    explicit FocusControllerAccess(FocusController *controller = nullptr);

    void setController(FocusController *controller);
    FocusController *controller() const;

    Json focusData() const override;
    void setFocusValue(const QString &key, const QVariant &value) override;
    bool isFocusing() const override;
    QColor color() const override;
    qint64 nowTypeTotalTime() const override;
    qint64 currentTotalTime(const Json &process, bool excludeRunning) const override;
    void finish() override;
    void tick() override;
    void setKeepScreenOn(bool on) override;
    bool waitingOnNextPeriod() const override;
    void startNextPeriod() override;
    void skipRest() override;

private:
    // Not owned. QPointer turns null when the controller is deleted, so test it before each use
    // instead of keeping a raw copy.
    QPointer<FocusController> _controller;
};
