#include "settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QVariantMap>

#include "core_log.h"
#include "database_helper.h"
#include "global.h"
#include "json_text.h"
#include "localization/better_localization.h"
#include "redaction.h"
#include "secret_store.h"
#include "ui_bridge.h"

namespace {
const QString kFocusTheme = QStringLiteral("focusTheme");
const QString kEmptyFocusThemeAnswer = QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9");
const QString kToken = QString::fromLatin1(Settings::tokenKey);

} // namespace

Settings::Settings(QObject *parent) : QObject(parent), _map(new ObservableMap(this)) {
    connect(_map, &ObservableMap::changed, this, &Settings::changed);
}

QString Settings::get(const QString &key) const {
    if (!_map->contains(key)) {
        if (DatabaseHelper::hasDefault(key))
            return DatabaseHelper::defaultValue(key);
        qCWarning(lcCore).noquote() << "Settings: no value and no default for" << key;
        return {};
    }
    const QString value = _map->value(key).toString();
    if (key == kFocusTheme && value.isEmpty())
        return kEmptyFocusThemeAnswer;
    return value;
}

QCoro::Task<> Settings::set(QString key, QString value) {
    ++_changeCount[key];
    _map->set(key, value);
    // A write may complete after this object is gone (a test's own store).
    const QPointer<Settings> self(this);
    try {
        if (key == kToken) {
            if (value.isEmpty())
                co_await SecretStore::remove(key);
            else
                co_await SecretStore::write(key, value);
        } else {
            auto store = [k = key.toStdString(), v = value.toStdString()](SqliteDatabase &db) { storeRow(db, k, v); };
            auto stored = DatabaseHelper::onWorker(store);
            co_await std::move(stored);
        }
    } catch (const std::exception &e) {
        if (self)
            reportWriteFailure(key, QString::fromUtf8(e.what()));
        throw;
    }
    if (self)
        _writeFailureShown = false;
}

void Settings::reportWriteFailure(const QString &key, const QString &reason) {
    // Writes made while the process ends (after the application object is
    // gone and the database closed) have no one to tell.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return;
    const QString shown = redactSecrets(reason);
    qCWarning(lcCore).noquote() << "Settings: storing" << key << "failed:" << shown;
    // One toast for a run of failed writes (a read-only file or a full disk
    // fails every write); the next one after a write that worked shows again.
    if (_writeFailureShown)
        return;
    _writeFailureShown = true;
    UiBridge::instance()->toast(i18n(QStringLiteral("设置未能保存：")) + shown, 3000);
}

void Settings::storeRow(SqliteDatabase &db, const std::string &k, const std::string &v) {
    const QString config = QStringLiteral("Config");
    const QString byKey = QStringLiteral("key=?");
    // Look-up and write in one transaction, so a new key gets one row.
    db.transaction([&] {
        if (DatabaseHelper::query(db, config, byKey, {k}).empty())
            DatabaseHelper::insert(db, config, {{"key", k}, {"value", v}});
        else
            DatabaseHelper::update(db, config, {{"key", k}, {"value", v}}, byKey, {k});
    });
}

QCoro::Task<> Settings::setWith(QString key, std::function<QString(SqliteDatabase &)> write) {
    Q_ASSERT(key != kToken);
    const quint64 change = ++_changeCount[key];
    auto job = [k = key.toStdString(), write = std::move(write)](SqliteDatabase &db) {
        return db.transaction([&] {
            QString value = write(db);
            storeRow(db, k, value.toStdString());
            return value;
        });
    };
    const QPointer<Settings> self(this);
    auto stored = DatabaseHelper::onWorker(job);
    const QString value = co_await std::move(stored);
    if (self && _changeCount.value(key) == change)
        _map->set(key, value);
}

void Settings::setValue(const QString &key, const QString &value) {
    [](Settings *self, QString k, QString v) -> QCoro::Task<> {
        try {
            co_await self->set(k, v);
        } catch (const std::exception &) {
            // Reported by set().
        }
    }(this, key, value);
}

QCoro::Task<> Settings::init() {
    QVariantMap values;
    for (const auto &[key, value] : DatabaseHelper::defaultConfig())
        values.insert(key, value);

    // Through the worker, behind any write handed to it before.
    auto readAll = [](SqliteDatabase &db) { return DatabaseHelper::query(db, QStringLiteral("Config")); };
    auto reading = DatabaseHelper::onWorker(readAll);
    const std::vector<DatabaseHelper::Row> rows = co_await std::move(reading);
    std::optional<QString> legacyToken;
    for (const auto &row : rows) {
        const QString key = jsonToText(row.value("key", nlohmann::ordered_json()));
        if (key == kToken) {
            // An older file kept the token in the clear; move it out below.
            legacyToken = jsonToText(row["value"]);
            continue;
        }
        values.insert(key, jsonToText(row.value("value", nlohmann::ordered_json())));
    }

    std::optional<QString> token;
    try {
        token = co_await SecretStore::read(kToken);
    } catch (const std::exception &e) {
        qCWarning(lcCore).noquote() << "Settings: the stored token cannot be read:" << e.what();
    }
    if (legacyToken) {
        try {
            if (!token && !legacyToken->isEmpty()) {
                co_await SecretStore::write(kToken, *legacyToken);
                token = legacyToken;
            }
            auto removeRow = [](SqliteDatabase &db) {
                DatabaseHelper::remove(db, QStringLiteral("Config"), QStringLiteral("key=?"), {kToken.toStdString()});
            };
            auto removing = DatabaseHelper::onWorker(removeRow);
            co_await std::move(removing);
        } catch (const std::exception &e) {
            qCWarning(lcCore).noquote() << "Settings: moving the token out of the settings table failed:" << e.what();
            if (!token)
                token = legacyToken;
        }
    }
    values.insert(kToken, token.value_or(QString()));

    _map->assign(values);
    // assign() sends one reset; observers of single keys hear of each key too.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        Q_EMIT _map->changed(it.key());

    // Only the sizes the settings offer; anything else reads as 1.0.
    bool ok = false;
    const double scale = get(QStringLiteral("textScaleFactor")).trimmed().toDouble(&ok);
    Global::instance()->appInfoProvider()->setTextScaleFactor(ok ? scale : 1.0);
}
