#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

#include "observable_map.h"

class SqliteDatabase;

// The user's settings: string values under string keys, observable, stored
// in the SQLite table Config. One instance, Global::settings().
//
// Reads answer from the map in memory. The rows are read and written on the
// settings database's worker thread (DatabaseHelper::onWorker), in the order
// the calls came: the last of several writes of one key is the one stored.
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
    // fails (throws) when the row could not be written. A failed write is
    // logged and shown as a toast, once for a run of failures.
    // (Key and value are taken by value: the coroutine outlives the caller's
    // temporaries.)
    QCoro::Task<> set(QString key, QString value);
    // For QML and for callers that do not wait.
    Q_INVOKABLE void setValue(const QString &key, const QString &value);
    // In one transaction of the settings database: runs `write` (other
    // writes to that database, on the connection it is given) and stores the
    // value it returns under key. Both are kept or neither; the map changes
    // after the commit, unless a set() of the key came meanwhile (that later
    // value is the one stored). Fails (nothing kept) when anything failed.
    // `write` runs on the database's worker thread and touches nothing of
    // the UI thread. Not for the token, which lives outside the database.
    QCoro::Task<> setWith(QString key, std::function<QString(SqliteDatabase &)> write);
    // Loads the defaults, then the stored rows and the token; applies the
    // text scale. Needs DatabaseHelper::initDatabase first.
    QCoro::Task<> init();

    ObservableMap *map() const { return _map; }

    static constexpr const char *tokenKey = "token";

Q_SIGNALS:
    void changed(const QString &key);

private:
    void reportWriteFailure(const QString &key, const QString &reason);
    // Writes the Config row of key (joins an open transaction).
    static void storeRow(SqliteDatabase &db, const std::string &key, const std::string &value);

    ObservableMap *_map;
    bool _writeFailureShown = false;
    // Per key, a count of the changes asked for: a setWith that finds it
    // moved on while its write was on the way leaves the map alone.
    QHash<QString, quint64> _changeCount;
};
