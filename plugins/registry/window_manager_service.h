#pragma once

#include <QPointF>
#include <QSizeF>

#include "platform_service.h"

// Window management as the app drives it: size, position, centring,
// always-on-top, full screen, the window frame (the app draws its own title
// bar and caption buttons when the frame is hidden), dragging by the app's
// own drag area, the close guard and the progress shown on the app's
// launcher/taskbar entry. Sizes and positions are logical pixels.
//
// The base class is the null form for machines without a window system: it
// keeps what it was told so that callers read their values back, shows
// nothing and reports itself unavailable. Its `destroy()` still ends the
// event loop, so the app can always quit.
class TARVO_PLUGINS_EXPORT WindowManagerService : public PlatformService {
    Q_OBJECT
public:
    enum class TitleBarStyle { normal, hidden };
    Q_ENUM(TitleBarStyle)

    explicit WindowManagerService(QString name = QStringLiteral("window_manager"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    // 0.0 .. 1.0 is shown as a fraction (values above 1.0 are passed on as
    // they are and shown full); any negative value removes the progress.
    virtual void setProgressBar(double progress) { _progress = progress; }
    double progressBar() const { return _progress; }

    virtual QSizeF size() const { return _size; }
    // animate: move there over a short animation instead of at once.
    virtual void setSize(const QSizeF &size, bool animate = false) {
        Q_UNUSED(animate)
        _size = size;
    }
    virtual QPointF position() const { return _position; }
    virtual void setPosition(const QPointF &position, bool animate = false) {
        Q_UNUSED(animate)
        _position = position;
    }
    // Centres the window on the screen it is on.
    virtual void center(bool animate = false) {
        Q_UNUSED(animate)
        ++_centerCount;
    }
    int centerCount() const { return _centerCount; }

    virtual bool isVisible() const { return _visible; }
    // Shows the window (restoring it when minimised); activate: also give it
    // the keyboard.
    virtual void show(bool activate = true) {
        Q_UNUSED(activate)
        _visible = true;
        _minimized = false;
    }
    virtual void hide() { _visible = false; }
    virtual void focus() {}

    virtual bool isMinimized() const { return _minimized; }
    virtual void minimize() { _minimized = true; }
    virtual void restore() { _minimized = false; }
    virtual bool isMaximized() const { return _maximized; }
    virtual void maximize() { setMaximizedState(true); }
    virtual void unmaximize() { setMaximizedState(false); }

    virtual bool isFullScreen() const { return _fullScreen; }
    virtual void setFullScreen(bool fullScreen) { _fullScreen = fullScreen; }

    virtual bool isAlwaysOnTop() const { return _alwaysOnTop; }
    virtual void setAlwaysOnTop(bool onTop) { _alwaysOnTop = onTop; }

    // "hidden" removes the system's frame and title bar; the app then draws
    // its own. windowButtonVisible only matters on desktops that keep their
    // buttons over a hidden title bar.
    virtual void setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible = true) {
        Q_UNUSED(windowButtonVisible)
        _titleBarStyle = style;
    }
    TitleBarStyle titleBarStyle() const { return _titleBarStyle; }
    virtual void setHasShadow(bool hasShadow) { _hasShadow = hasShadow; }
    bool hasShadow() const { return _hasShadow; }

    // Close guard: while on, a close request (caption button, the desktop's
    // close, close()) leaves the window as it is and emits closeRequested().
    virtual void setPreventClose(bool prevent) { _preventClose = prevent; }
    virtual bool isPreventClose() const { return _preventClose; }
    // Asks the window to close, as the desktop's close does.
    virtual void close() {
        if (_preventClose)
            Q_EMIT closeRequested();
        else
            _visible = false;
    }
    // Ends the program: the window goes and the event loop ends.
    virtual void destroy();

    // Starts moving the window with the pointer (called on a press in the
    // app's drag area). False when the desktop cannot move it for us; the
    // caller then moves it by the pointer's deltas.
    virtual bool startDragging() { return false; }

Q_SIGNALS:
    // A close request while the close guard is on.
    void closeRequested();
    // The window changed in a way a caption reflects (maximised, full screen,
    // minimised, visible).
    void windowStateChanged();

protected:
    void setMaximizedState(bool maximized) {
        if (_maximized == maximized)
            return;
        _maximized = maximized;
        Q_EMIT windowStateChanged();
    }

private:
    double _progress = -1;
    QSizeF _size{820, 600};
    QPointF _position;
    int _centerCount = 0;
    bool _visible = true;
    bool _minimized = false;
    bool _maximized = false;
    bool _fullScreen = false;
    bool _alwaysOnTop = false;
    bool _hasShadow = true;
    bool _preventClose = false;
    TitleBarStyle _titleBarStyle = TitleBarStyle::normal;
};
