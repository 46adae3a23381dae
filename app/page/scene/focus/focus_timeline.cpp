/*
 * Converts focus timelines between typed entries and their JSON, JSON text and QVariant forms. The
 * readers all end in fromJson(), which drops malformed items and keeps the order of the rest. The
 * writers store the type text and not the derived kind, so an entry of an unknown type keeps its
 * text through a round trip.
 */
#include "page/scene/focus/focus_timeline.h"

using FocusJson::Json;

// Data that is not an object is replaced by an empty one, so entries built here hold an object.
// The kind is worked out once, so code that changes the type later must update the kind as well.
FocusProcessEntry::FocusProcessEntry(const QString &type, qint64 time, Json data)
    : type(type), time(time), data(data.is_object() ? std::move(data) : Json::object()), kind(kindOf(type)) {}

// The match is exact and case-sensitive; other texts, the empty one included, become Other.
FocusProcessEntry::Kind FocusProcessEntry::kindOf(const QString &type) {
    if (type == QLatin1String("work"))
        return Work;
    if (type == QLatin1String("rest"))
        return Rest;
    if (type == QLatin1String("pause"))
        return Pause;
    if (type == QLatin1String("finish"))
        return Finish;
    return Other;
}

namespace FocusTimelineCodec {

FocusTimeline fromJson(const Json &array) {
    FocusTimeline timeline;
    if (!array.is_array())
        return timeline;
    timeline.reserve(qsizetype(array.size()));
    for (const Json &e : array) {
        if (!e.is_object())
            continue;
        auto type = e.find("type");
        auto time = e.find("time");
        if (type == e.end() || !type->is_string() || time == e.end() || !time->is_number())
            continue;
        // A fractional time loses its fraction: 1500.9 becomes 1500.
        const qint64 t = time->is_number_float() ? qint64(time->get<double>()) : time->get<qint64>();
        auto data = e.find("data");
        timeline.append(FocusProcessEntry(QString::fromStdString(type->get<std::string>()), t,
                                          data != e.end() ? *data : Json::object()));
    }
    return timeline;
}

FocusTimeline fromVariant(const QVariantList &list) { return fromJson(FocusJson::fromVariant(list)); }

FocusTimeline fromAny(const Json &listOrText) {
    // With exceptions turned off, broken text parses to a discarded value, which is not an array
    // and so gives an empty timeline.
    if (listOrText.is_string())
        return fromJson(Json::parse(listOrText.get_ref<const std::string &>(), nullptr, false));
    return fromJson(listOrText);
}

Json entryToJson(const FocusProcessEntry &entry) {
    Json e = Json::object();
    e["type"] = entry.type.toStdString();
    e["time"] = entry.time;
    e["data"] = entry.data;
    return e;
}

Json toJson(const FocusTimeline &timeline) {
    Json arr = Json::array();
    for (const FocusProcessEntry &entry : timeline)
        arr.push_back(entryToJson(entry));
    return arr;
}

// QVariantMap sorts its keys, so this form does not keep the order in which entryToJson() inserts
// them.
QVariantList toVariant(const FocusTimeline &timeline) {
    QVariantList list;
    list.reserve(timeline.size());
    for (const FocusProcessEntry &entry : timeline) {
        QVariantMap m;
        m.insert(QStringLiteral("type"), entry.type);
        m.insert(QStringLiteral("time"), entry.time);
        m.insert(QStringLiteral("data"), FocusJson::toVariant(entry.data));
        list.append(m);
    }
    return list;
}

} // namespace FocusTimelineCodec
