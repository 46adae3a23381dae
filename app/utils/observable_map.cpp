/*
 * Stores each write before signalling it, so slots read the new content; `revision` rises only
 * after `changed` or `reset` has been emitted.
 */
#include "observable_map.h"

ObservableMap::ObservableMap(QObject *parent) : QObject(parent) {}

QVariant ObservableMap::value(const QString &key, const QVariant &fallback) const {
    auto it = _map.constFind(key);
    return it == _map.constEnd() ? fallback : *it;
}

void ObservableMap::set(const QString &key, const QVariant &value) {
    auto it = _map.find(key);
    // QVariant equality converts between numeric types: int 1 equals double 1.0, so the type check
    // lets that replacement through.
    if (it != _map.end() && *it == value && it->metaType() == value.metaType())
        return;
    _map.insert(key, value);
    Q_EMIT changed(key);
    bump();
}

void ObservableMap::remove(const QString &key) {
    if (_map.remove(key) == 0)
        return;
    Q_EMIT changed(key);
    bump();
}

void ObservableMap::assign(const QVariantMap &map) {
    _map = map;
    Q_EMIT reset();
    bump();
}

void ObservableMap::bump() {
    ++_revision;
    Q_EMIT revisionChanged();
}
