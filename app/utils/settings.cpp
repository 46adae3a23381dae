#include "settings.h"

#include <QDebug>
#include <QVariantMap>

#include "core_log.h"
#include "database_helper.h"
#include "global.h"
#include "secret_store.h"

namespace {
const QString kFocusTheme = QStringLiteral("focusTheme");
const QString kEmptyFocusThemeAnswer = QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9");
const QString kToken = QString::fromLatin1(Settings::tokenKey);

QString toQString(const nlohmann::ordered_json &value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    return QString::fromStdString(value.dump());
}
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

QCoro::Task<> Settings::set(const QString &key, const QString &value) {
    _map->set(key, value);
    if (key == kToken) {
        if (value.isEmpty())
            co_await SecretStore::remove(key);
        else
            co_await SecretStore::write(key, value);
        co_return;
    }
    storeRow(key, value);
}

void Settings::storeRow(const QString &key, const QString &value) {
    const std::string k = key.toStdString();
    const std::string v = value.toStdString();
    // Look-up and write in one transaction, so a new key gets one row.
    DatabaseHelper::transaction([&] {
        if (DatabaseHelper::query(QStringLiteral("Config"), QStringLiteral("key=?"), {k}).empty())
            DatabaseHelper::insert(QStringLiteral("Config"), {{"key", k}, {"value", v}});
        else
            DatabaseHelper::update(QStringLiteral("Config"), {{"key", k}, {"value", v}}, QStringLiteral("key=?"), {k});
    });
}

void Settings::setWith(const QString &key, const std::function<QString()> &write) {
    Q_ASSERT(key != kToken);
    QString value;
    DatabaseHelper::transaction([&] {
        value = write();
        storeRow(key, value);
    });
    _map->set(key, value);
}

void Settings::setValue(const QString &key, const QString &value) {
    [](Settings *self, QString k, QString v) -> QCoro::Task<> {
        try {
            co_await self->set(k, v);
        } catch (const std::exception &e) {
            qCWarning(lcCore).noquote() << "Settings: storing" << k << "failed:" << e.what();
        }
    }(this, key, value);
}

QCoro::Task<> Settings::init() {
    QVariantMap values;
    for (const auto &[key, value] : DatabaseHelper::defaultConfig())
        values.insert(key, value);

    std::optional<QString> legacyToken;
    for (const auto &row : DatabaseHelper::query(QStringLiteral("Config"))) {
        const QString key = toQString(row.value("key", nlohmann::ordered_json()));
        if (key == kToken) {
            // An older file kept the token in the clear; move it out below.
            legacyToken = toQString(row["value"]);
            continue;
        }
        values.insert(key, toQString(row.value("value", nlohmann::ordered_json())));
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
            DatabaseHelper::remove(QStringLiteral("Config"), QStringLiteral("key=?"), {kToken.toStdString()});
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

    bool ok = false;
    const double scale = get(QStringLiteral("textScaleFactor")).toDouble(&ok);
    if (ok && scale > 0)
        Global::instance()->appInfoProvider()->setTextScaleFactor(scale);
}
