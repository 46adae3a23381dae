#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A string-keyed map whose readers are told about every change: C++ connects
// to `changed(key)`, QML binds to `revision` (bumped on each change) or calls
// value(key).
class ObservableMap : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by C++")
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    explicit ObservableMap(QObject *parent = nullptr);

    Q_INVOKABLE QVariant value(const QString &key, const QVariant &fallback = {}) const;
    Q_INVOKABLE bool contains(const QString &key) const { return _map.contains(key); }
    Q_INVOKABLE QVariantMap toVariantMap() const { return _map; }
    QStringList keys() const { return _map.keys(); }
    int size() const { return int(_map.size()); }
    int revision() const { return _revision; }

    void set(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Replaces the whole content; one `reset` signal.
    void assign(const QVariantMap &map);
    void clear() { assign({}); }

Q_SIGNALS:
    void changed(const QString &key);
    void reset();
    void revisionChanged();

private:
    void bump();

    QVariantMap _map;
    int _revision = 0;
};
