#pragma once

#include <QList>
#include <QPair>

#include "utils/ui_bridge.h"

// Records what the app asked to show; installs itself for its lifetime.
class RecordingUiBridge : public UiBridge {
public:
    RecordingUiBridge() { UiBridge::setInstance(this); }
    ~RecordingUiBridge() override {
        if (UiBridge::instance() == this)
            UiBridge::setInstance(nullptr);
    }
    void toast(const QString &text, int durationMs = 2000) override {
        toasts.append({text, durationMs});
        UiBridge::toast(text, durationMs);
    }
    QList<QPair<QString, int>> toasts;
};
