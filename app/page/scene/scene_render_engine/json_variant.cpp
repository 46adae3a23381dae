/*
 * Converts recursively between QVariant trees and ordered JSON, and renders JSON as readable text.
 * toJson() and toVariant() switch on the stored type and call themselves for list and map members.
 * decodeMaybeText() puts a parsing step for texts in front of toJson(). What has no counterpart on
 * the other side becomes null or an invalid QVariant instead of raising an error.
 */
#include "json_variant.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>

namespace JsonVariant {

nlohmann::ordered_json toJson(const QVariant &value) {
    using Json = nlohmann::ordered_json;
    if (!value.isValid() || value.isNull())
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // 1700000000000.0 leaves as an integer and 2.5 stays a double. The limit lies just under
        // 2^53 (about 9.007e15), up to which a double holds every whole number exactly.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return static_cast<qint64>(d);
        // JSON has no form for NaN or infinity.
        if (!std::isfinite(d))
            return nullptr;
        return d;
    }
    case QMetaType::QString:
        return value.toString().toStdString();
    // The bytes are taken as they are, so they must be UTF-8 for dump() to write them later.
    case QMetaType::QByteArray:
        return value.toByteArray().toStdString();
    case QMetaType::QDateTime:
        return value.toDateTime().toMSecsSinceEpoch();
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        Json list = Json::array();
        for (const QVariant &v : value.toList())
            list.push_back(toJson(v));
        return list;
    }
    case QMetaType::QVariantMap: {
        Json map = Json::object();
        const QVariantMap m = value.toMap();
        // QVariantMap iterates in key order and ordered_json keeps insertion order, so the keys
        // come out sorted.
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            map[it.key().toStdString()] = toJson(it.value());
        return map;
    }
    case QMetaType::QVariantHash: {
        Json map = Json::object();
        const QVariantHash m = value.toHash();
        // A hash has no defined order, so the key order of the result may differ between runs.
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            map[it.key().toStdString()] = toJson(it.value());
        return map;
    }
    default:
        // Other list-like types are turned into a QVariantList first; the second call then ends in
        // the list case above, so this recurses only once per value.
        if (value.canConvert<QVariantList>() && value.typeId() != QMetaType::QString)
            return toJson(QVariant(value.toList()));
        if (value.canConvert<QString>())
            return value.toString().toStdString();
        return nullptr;
    }
}

QVariant toVariant(const nlohmann::ordered_json &value) {
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null:
        return {};
    case nlohmann::ordered_json::value_t::boolean:
        return value.get<bool>();
    case nlohmann::ordered_json::value_t::number_integer:
        return QVariant::fromValue<qint64>(value.get<qint64>());
    case nlohmann::ordered_json::value_t::number_unsigned:
        // The parser stores non-negative whole numbers as unsigned: a parsed 5 arrives here, -5 in
        // the signed case above.
        return QVariant::fromValue<quint64>(value.get<quint64>());
    case nlohmann::ordered_json::value_t::number_float:
        return value.get<double>();
    case nlohmann::ordered_json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case nlohmann::ordered_json::value_t::array: {
        QVariantList list;
        for (const auto &v : value)
            list.append(toVariant(v));
        return list;
    }
    case nlohmann::ordered_json::value_t::object: {
        QVariantMap map;
        // QVariantMap sorts by key, so the order of the JSON object is lost here.
        for (auto it = value.begin(); it != value.end(); ++it)
            map.insert(QString::fromStdString(it.key()), toVariant(it.value()));
        return map;
    }
    default:
        return {};
    }
}

nlohmann::ordered_json decodeMaybeText(const QVariant &value) {
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const std::string text = value.toString().toStdString();
        // With exceptions switched off, bad text yields a discarded value, which becomes null
        // below. "[1,2]" gives an array, "hello" gives null, and a bare "5" is accepted as a
        // number.
        nlohmann::ordered_json decoded = nlohmann::ordered_json::parse(text, nullptr, false);
        if (decoded.is_discarded())
            return nullptr;
        return decoded;
    }
    return toJson(value);
}

QString plainText(const nlohmann::ordered_json &value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_array()) {
        QStringList parts;
        for (const auto &v : value)
            parts << plainText(v);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (value.is_object()) {
        QStringList parts;
        for (auto it = value.begin(); it != value.end(); ++it)
            parts << QString::fromStdString(it.key()) + QStringLiteral(": ") + plainText(it.value());
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    // Only numbers, booleans, null and the like get here. {"a":["x",1]} as a whole gives "{a: [x,
    // 1]}"; nothing is escaped, so the text cannot be parsed back reliably.
    return QString::fromStdString(value.dump());
}

} // namespace JsonVariant
