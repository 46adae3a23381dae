#pragma once

class QWindow;

// The window operations of the floating focus window: stacking, size,
// placement, shadow, title bar and moving by the pointer. The default form
// works on the app's window; tests install a recording one.
class FocusWindowControl {
public:
    virtual ~FocusWindowControl() = default;

    static FocusWindowControl *instance();
    // Installs `control` (not owned); nullptr restores the default.
    static void setInstance(FocusWindowControl *control);

    virtual void setAlwaysOnTop(bool onTop);
    // Resizes the window (in logical pixels), animated over 200 ms when asked.
    virtual void resize(int width, int height, bool animated);
    virtual void center();
    // Desktop shells draw (or leave out) window shadows themselves; the
    // default form only records the wish.
    virtual void setHasShadow(bool shadow);
    virtual void setTitleBarHidden(bool hidden);
    virtual void startDragging();

protected:
    virtual QWindow *window() const;
    bool _hasShadow = true;
};
