#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

#include "observable_map.h"

// The user's settings: string values under string keys, observable, stored
// in the SQLite table Config. One instance, Global::settings().
//
// Values are text: flags "true"/"false", numbers decimal text, lists and maps
// JSON text. Every key in use has a built-in default
// (DatabaseHelper::defaultConfig). The key "token" is kept in the secret
// store, never in the Config table; callers still read and write it here.
class Settings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("use Global.settings")
    Q_PROPERTY(ObservableMap *map READ map CONSTANT)
public:
    explicit Settings(QObject *parent = nullptr);

    // The stored value or the built-in default. "focusTheme" stored as ""
    // answers the built-in theme "a0b66d35-8048-46c8-8627-ac8d89a80ce9".
    // A key that is neither stored nor a default answers "" with a warning.
    Q_INVOKABLE QString get(const QString &key) const;
    // Changes the map at once; the returned task completes when stored and
    // fails (throws) when the row could not be written.
    QCoro::Task<> set(const QString &key, const QString &value);
    // For QML and for callers that do not wait: failures are logged.
    Q_INVOKABLE void setValue(const QString &key, const QString &value);
    // In one transaction of the settings database: runs `write` (other
    // writes to that database) and stores the value it returns under key.
    // Both are kept or neither; the map changes after the commit. Throws
    // (nothing kept) on failure. Not for the token, which lives outside the
    // database.
    void setWith(const QString &key, const std::function<QString()> &write);
    // Loads the defaults, then the stored rows and the token; applies the
    // text scale. Needs DatabaseHelper::initDatabase first.
    QCoro::Task<> init();

    ObservableMap *map() const { return _map; }

    static constexpr const char *tokenKey = "token";

Q_SIGNALS:
    void changed(const QString &key);

private:
    // Writes the Config row of key (joins an open transaction).
    static void storeRow(const QString &key, const QString &value);

    ObservableMap *_map;
};
