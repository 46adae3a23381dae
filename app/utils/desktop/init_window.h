#pragma once

#include <qcoro/qcorotask.h>

// Sets the main window up at start: no hot keys left over, 820 x 600, the
// system's title bar hidden (the app draws its own), shown, and the close
// guard on, so that closing only hides the window (the home shell answers
// the close request).
QCoro::Task<> initWindow();

class WindowManagerService;

// The answer to the desktop's close button. With a tray icon to bring the
// window back it hides the window. Without a tray host (many desktops, CI)
// a hidden window could never come back, so the app quits, unless a focus
// runs: then the window is minimised and the focus keeps going.
void answerCloseRequest(WindowManagerService *window);
