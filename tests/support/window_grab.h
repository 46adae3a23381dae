#pragma once

#include <QString>

class QQuickWindow;

// Saves what the window shows as a PNG under <build>/screenshots/<name>.png
// and returns the path ("" when nothing could be grabbed).
QString saveWindowPng(QQuickWindow *window, const QString &name);
