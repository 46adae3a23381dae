#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "observable_map.h"

// The user's settings: string values under string keys, observable, stored
// in the SQLite table Config. One instance, Global::settings().
class Settings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("use Global.settings")
    Q_PROPERTY(ObservableMap *map READ map CONSTANT)
public:
    explicit Settings(QObject *parent = nullptr);

    // The stored value or the built-in default.
    Q_INVOKABLE QString get(const QString &key) const;
    // Changes the map at once; the returned task completes when stored.
    QCoro::Task<> set(const QString &key, const QString &value);
    // For QML and for callers that do not wait.
    Q_INVOKABLE void setValue(const QString &key, const QString &value);
    QCoro::Task<> init();

    ObservableMap *map() const { return _map; }

Q_SIGNALS:
    void changed(const QString &key);

private:
    ObservableMap *_map;
};
