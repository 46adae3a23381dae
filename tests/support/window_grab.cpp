#include "window_grab.h"

#include <QDir>
#include <QImage>
#include <QQuickWindow>

#ifndef TARVO_SCREENSHOT_DIR
#define TARVO_SCREENSHOT_DIR "screenshots"
#endif

QString saveWindowPng(QQuickWindow *window, const QString &name) {
    if (!window)
        return {};
    const QImage image = window->grabWindow();
    if (image.isNull())
        return {};
    QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
    const QString path = QDir(QStringLiteral(TARVO_SCREENSHOT_DIR)).filePath(name + QStringLiteral(".png"));
    return image.save(path) ? path : QString();
}
