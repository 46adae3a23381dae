#include "settings.h"

// In-memory form until the SQLite store lands.
Settings::Settings(QObject *parent) : QObject(parent), _map(new ObservableMap(this)) {
    connect(_map, &ObservableMap::changed, this, &Settings::changed);
}

QString Settings::get(const QString &key) const { return _map->value(key).toString(); }

QCoro::Task<> Settings::set(const QString &key, const QString &value) {
    _map->set(key, value);
    co_return;
}

void Settings::setValue(const QString &key, const QString &value) { set(key, value); }

QCoro::Task<> Settings::init() { co_return; }
