#pragma once

#include <QMargins>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QString>
#include <memory>

class QEvent;
class WindowShadowItem;

// The program's one top-level window. Named after the classic desktop window
// class it stands for; here it wraps a QQuickWindow, with Qt doing the
// per-monitor scaling, and hosts one child content item that always covers
// the client area. Frameless, the window is translucent and keeps a margin
// around the client area where it paints its own shadow (WindowShadow).
class Win32Window {
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();

    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window hidden at origin with size (logical pixels), applies
    // the light/dark theme and returns OnCreate(); false when no window could
    // be made.
    bool Create(const QString &title, const Point &origin, const Size &size);
    void Destroy();
    // The visible part of the window: all of it less the shadow margin.
    QRect GetClientArea() const;
    QMargins ShadowMargins() const { return _shadowMargins; }
    void SetChildContent(QQuickItem *content);
    void SetQuitOnClose(bool quitOnClose) { _quitOnClose = quitOnClose; }
    bool QuitOnClose() const { return _quitOnClose; }
    // Shows the window normally; true when it was visible before.
    bool Show();
    QQuickWindow *GetHandle() const { return _window; }
    QQuickItem *GetChildContent() const { return _childContent; }

    static int LiveWindowCount();

protected:
    // Every event of the window passes here first; true when handled.
    virtual bool MessageHandler(QEvent *event);
    virtual bool OnCreate() { return true; }
    virtual void OnDestroy() {}

private:
    // Lays the shadow and the content out for the window's current shadow
    // margin and marks the visible frame for the window manager.
    void UpdateFrame();

    class WndProc;
    friend class WndProc;

    bool _quitOnClose = false;
    QPointer<QQuickWindow> _window;
    QPointer<QQuickItem> _childContent;
    QPointer<WindowShadowItem> _shadow;
    QMargins _shadowMargins;
    std::unique_ptr<WndProc> _wndProc;
};

// Follows the desktop's light/dark preference: marks the window (the
// "darkTitleBar" property, and the X11 theme-variant hint that window
// managers use for the title bar). An unknown preference changes nothing.
void UpdateTheme(QQuickWindow *window);
