#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The press and hover feedback of the two tap wrappers (Interact.qml and the
// page frame's ExtensionsInteract.qml). The wrappers report pointer events;
// this object says what opacity and scale the wrapped content shows.
//
// App wrapper: enabled only with a tap handler; a press counts when it is
// not a mouse press or when the mouse's pressed buttons are exactly the
// primary one; opacity 0.6 pressed, else 0.8 hovered, else 1 (always 1 when
// not enabled); scale 0.92 while enabled and pressed; 120 ms.
// Package wrapper: hover sets 0.6, leaving 1.0, any press 0.4, release or
// cancel 1.0; 100 ms; always the hand cursor.
class InteractFeedback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool pressed READ pressed NOTIFY changed)
    Q_PROPERTY(bool hovered READ hovered NOTIFY changed)
    Q_PROPERTY(qreal opacity READ opacity NOTIFY changed)
    Q_PROPERTY(qreal scale READ scale NOTIFY changed)
    Q_PROPERTY(bool handCursor READ handCursor NOTIFY changed)
    Q_PROPERTY(int duration READ duration NOTIFY changed)
public:
    enum Kind { App, Package };
    Q_ENUM(Kind)
    enum Device { Mouse, Touch, Stylus, Trackpad };
    Q_ENUM(Device)

    using QObject::QObject;

    Kind kind() const { return _kind; }
    void setKind(Kind kind);
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool pressed() const { return _pressed; }
    bool hovered() const { return _hovered; }
    qreal opacity() const;
    qreal scale() const { return _kind == App && _enabled && _pressed ? 0.92 : 1.0; }
    bool handCursor() const { return _kind == Package || _enabled; }
    int duration() const { return _kind == App ? 120 : 100; }

    Q_INVOKABLE void pointerDown(int device, int buttons);
    Q_INVOKABLE void pointerUp();
    Q_INVOKABLE void pointerCancel() { pointerUp(); }
    Q_INVOKABLE void hoverEnter();
    Q_INVOKABLE void hoverLeave();
    // Back to the state of a fresh wrapper.
    Q_INVOKABLE void reset();

    // Whether `object` has a handler (or connection) on its signal `name`
    // (no arguments or any arguments).
    Q_INVOKABLE static bool hasHandler(QObject *object, const QString &name);

Q_SIGNALS:
    void changed();

private:
    Kind _kind = App;
    bool _enabled = false;
    bool _pressed = false;
    bool _hovered = false;
    qreal _packageOpacity = 1.0;
};
