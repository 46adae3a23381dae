#pragma once

#include <QStringList>

class QQmlEngine;
class QQuickItem;

// `--self-test`: loads every page of the route table once under the view,
// prints what failed, and ends the process with 0 when all loaded, else 1.
class SelfTest {
public:
    // Every page URL the app can show.
    static QStringList pageUrls();
    // Starts the run on the event loop; false when nothing can be checked.
    static bool start(QQmlEngine *engine, QQuickItem *view);
    // Loads each page synchronously (the app root and every route's page,
    // or its stand-in) and compiles the dialog routes; returns the errors
    // and QML warnings, empty when all loaded cleanly.
    static QStringList loadAll(QQmlEngine *engine, QQuickItem *view);
};
