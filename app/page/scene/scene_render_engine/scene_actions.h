#pragma once

// The shared focus-screen actions that every engine offers its theme
// (`SceneUniversalTools`). The focus page supplies the implementation; the
// engine base asks the page for one instance bound to the engine and owns it.
class SceneActions {
public:
    virtual ~SceneActions() = default;

    virtual void exit() = 0;
    virtual void togglePause() = 0;
    virtual void toggleKeepScreenOn() = 0;
    virtual void toggleDND() = 0;
    virtual void toggleFullscreen() = 0;
    virtual void rotateScreen() = 0;
    virtual void minimizeFocus() = 0;
    virtual void continuePeriod() = 0;
    virtual void showWhiteNoiseDialog() = 0;
    virtual void showEventDialog() = 0;
    virtual void showInstantRecordDialog() = 0;
};
