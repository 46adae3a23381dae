#pragma once

#include <QElapsedTimer>
#include <memory>

#include "engine_view_controller.h"
#include "win32_window.h"

// The top-level window that hosts the engine's view.
class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const EngineProject &project);
    ~EngineWindow() override;

    EngineViewController *viewController() const { return _viewController.get(); }

protected:
    bool OnCreate() override;
    void OnDestroy() override;
    bool MessageHandler(QEvent *event) override;

private:
    EngineProject _project;
    std::unique_ptr<EngineViewController> _viewController;
};

// Started at the top of main; start-up traces measure from it.
QElapsedTimer &HostStartTimer();
