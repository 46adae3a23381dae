/*
 * Turns reported pointer events into the opacity, scale and cursor of a tap wrapper, with one
 * shared change signal for all properties. The two kinds keep separate state: the package kind
 * stores its opacity directly and the last event wins, while the app kind stores pressed and
 * hovered flags from which opacity() is derived.
 */
#include "interact_feedback.h"

#include <QMetaMethod>
#include <QtCore/private/qmetaobject_p.h>
#include <QtCore/private/qobject_p.h>

void InteractFeedback::setKind(Kind kind) {
    if (_kind == kind)
        return;
    _kind = kind;
    Q_EMIT changed();
}

void InteractFeedback::setEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    Q_EMIT changed();
}

qreal InteractFeedback::opacity() const {
    if (_kind == Package)
        return _packageOpacity;
    // Checked before the flags, so a wrapper disabled in the middle of a press shows full opacity
    // at once. A press outranks hovering.
    if (!_enabled)
        return 1.0;
    if (_pressed)
        return 0.6;
    return _hovered ? 0.8 : 1.0;
}

void InteractFeedback::pointerDown(int device, int buttons) {
    if (_kind == Package) {
        _packageOpacity = 0.4;
        Q_EMIT changed();
        return;
    }
    if (!_enabled)
        return;
    // The whole button mask is compared: left and right held together do not count as a press.
    if (device == Mouse && buttons != Qt::LeftButton)
        return;
    _pressed = true;
    Q_EMIT changed();
}

void InteractFeedback::pointerUp() {
    if (_kind == Package) {
        _packageOpacity = 1.0;
        Q_EMIT changed();
        return;
    }
    // Does not ask for _enabled, so a press that began while enabled is still released after the
    // wrapper was disabled.
    if (_pressed) {
        _pressed = false;
        Q_EMIT changed();
    }
}

void InteractFeedback::hoverEnter() {
    if (_kind == Package) {
        _packageOpacity = 0.6;
        Q_EMIT changed();
        return;
    }
    if (!_enabled)
        return;
    _hovered = true;
    Q_EMIT changed();
}

void InteractFeedback::hoverLeave() {
    if (_kind == Package) {
        _packageOpacity = 1.0;
        Q_EMIT changed();
        return;
    }
    if (!_enabled)
        return;
    _hovered = false;
    Q_EMIT changed();
}

void InteractFeedback::reset() {
    _pressed = false;
    _hovered = false;
    _packageOpacity = 1.0;
    Q_EMIT changed();
}

bool InteractFeedback::hasHandler(QObject *object, const QString &name) {
    if (!object)
        return false;
    // Compared as bytes: an item's meta-object has hundreds of methods and
    // every tap wrapper asks this for five signals while it is made.
    const QByteArray wanted = name.toUtf8();
    const QMetaObject *mo = object->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        // Overloads share a name, so the search goes on after a signal without a connection.
        if (m.methodType() != QMetaMethod::Signal || m.name() != wanted)
            continue;
        // QObject::isSignalConnected is protected; its private form also
        // counts QML handlers (onTap: ...) on the object.
        const int signalIndex = QMetaObjectPrivate::signalIndex(m);
        if (signalIndex >= 0 && QObjectPrivate::get(object)->isSignalConnected(uint(signalIndex)))
            return true;
    }
    return false;
}
