#pragma once

#include <QHash>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>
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

    // True when the scene graph can draw shader effects (blurs, colour
    // overlays, masks); the software renderer cannot.
    static bool effectsAvailable();

private:
    QQmlComponent *component(const QString &name, int mode);

    QPointer<QQmlEngine> _engine;
    QHash<QString, QQmlComponent *> _components;
};
