#pragma once

#include <qcoro/qcorotask.h>

// Sets the main window up at start: no hot keys left over, 820 x 600, the
// system's title bar hidden (the app draws its own), shown, and the close
// guard on, so that closing only hides the window (the home shell answers
// the close request).
QCoro::Task<> initWindow();
