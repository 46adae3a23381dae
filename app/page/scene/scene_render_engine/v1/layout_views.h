#pragma once

#include <QHash>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class QQmlComponent;
class QQmlEngine;
class QQuickItem;

// Makes the small QML views that layout nodes draw with ("LayoutText",
// "LayoutRect", ...), each component compiled once per engine. Views are
// owned by C++ (their parent item).
class LayoutViews {
public:
    explicit LayoutViews(QQmlEngine *engine);
    ~LayoutViews();

    QQmlEngine *engine() const { return _engine; }
    // A new view of the component `name` (a file "<name>.qml" of the app's
    // QML module) under `parent`; nullptr (with a warning) when it cannot
    // be made.
    QQuickItem *create(const QString &name, QQuickItem *parent, const QVariantMap &properties = {});
    // Starts compiling every view a render may make on the QML loader
    // thread, so that a theme's first render only instantiates them. A view
    // still compiling when a render asks for it is finished there and then.
    void preload();
    // True while a preloaded view a layout's screens draw with is still
    // compiling (the card wall, made only by card layouts, is not waited
    // for).
    bool loading() const;
    // Calls `done` once no such view is compiling (at once when none is);
    // never after this object is gone.
    void whenReady(std::function<void()> done);

    // True when the scene graph can draw shader effects (blurs, colour
    // overlays, masks); the software renderer cannot.
    static bool effectsAvailable();

private:
    QQmlComponent *component(const QString &name, int mode);

    void notifyIfReady();

    QPointer<QQmlEngine> _engine;
    QHash<QString, QQmlComponent *> _components;
    QList<std::function<void()>> _whenReady;
};
