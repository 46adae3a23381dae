#include "page/scene/focus/focus_json.h"

#include <QVariantList>
#include <QVariantMap>

namespace FocusJson {

QVariant toVariant(const Json &json) {
    switch (json.type()) {
    case Json::value_t::null:
        return QVariant::fromValue(nullptr);
    case Json::value_t::boolean:
        return json.get<bool>();
    case Json::value_t::number_integer:
        return QVariant::fromValue<qint64>(json.get<qint64>());
    case Json::value_t::number_unsigned:
        return QVariant::fromValue<qint64>(qint64(json.get<quint64>()));
    case Json::value_t::number_float:
        return json.get<double>();
    case Json::value_t::string:
        return QString::fromStdString(json.get_ref<const std::string &>());
    case Json::value_t::array: {
        QVariantList list;
        list.reserve(qsizetype(json.size()));
        for (const Json &v : json)
            list.append(toVariant(v));
        return list;
    }
    case Json::value_t::object: {
        QVariantMap map;
        for (auto it = json.begin(); it != json.end(); ++it)
            map.insert(QString::fromStdString(it.key()), toVariant(it.value()));
        return map;
    }
    default:
        return {};
    }
}

Json fromVariant(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return nullptr;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // QML hands whole numbers over as doubles; keep them integers.
        if (std::abs(d) < 9e15 && d == double(qint64(d)))
            return qint64(d);
        return d;
    }
    case QMetaType::QString:
        return value.toString().toStdString();
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Json arr = Json::array();
        for (const QVariant &v : value.toList())
            arr.push_back(fromVariant(v));
        return arr;
    }
    case QMetaType::QVariantMap: {
        Json obj = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            obj[it.key().toStdString()] = fromVariant(it.value());
        return obj;
    }
    case QMetaType::QVariantHash: {
        Json obj = Json::object();
        const QVariantHash hash = value.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it)
            obj[it.key().toStdString()] = fromVariant(it.value());
        return obj;
    }
    default:
        if (value.canConvert<QString>())
            return value.toString().toStdString();
        return nullptr;
    }
}

Json parse(const QString &text, const Json &fallback) {
    Json json = Json::parse(text.toStdString(), nullptr, false);
    return json.is_discarded() ? fallback : json;
}

QString dump(const Json &json) { return QString::fromStdString(json.dump()); }

Json objectOf(const Json &value) {
    if (value.is_object())
        return value;
    if (value.is_string()) {
        Json parsed = Json::parse(value.get_ref<const std::string &>(), nullptr, false);
        if (!parsed.is_discarded() && parsed.is_object())
            return parsed;
    }
    return Json::object();
}

} // namespace FocusJson
