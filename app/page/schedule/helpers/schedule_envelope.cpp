/*
 * Builds the maps by one of two routes: an item with a location goes through its JSON form, any
 * other is filled in field by field. Both must give the same keys and value types, so a key added
 * to the JSON form has to be added to the direct route too.
 */
#include "schedule_envelope.h"

#include "page/scene/focus/focus_json.h"

namespace ScheduleEnvelope {

namespace {

QVariant time(const std::optional<qint64> &value) {
    // A variant holding nullptr reaches QML as null, whereas an invalid QVariant would arrive as
    // undefined.
    return value ? QVariant::fromValue<qint64>(*value) : QVariant::fromValue(nullptr);
}

// Wraps each text in its own variant, since a QStringList put straight into a QVariant would have
// a different type from a QVariantList.
QVariant texts(const QStringList &list) {
    QVariantList values;
    values.reserve(list.size());
    for (const QString &text : list)
        values.append(text);
    return values;
}

} // namespace

QVariantMap toMap(const BoxData &item) {
    // A location's numbers take the JSON route (its float-to-double rounding
    // is the envelope's own).
    if (item.location)
        return FocusJson::toVariant(item.toJson()).toMap();
    static const QString kId = QStringLiteral("id"), kUuid = QStringLiteral("uuid"),
                         kTimelapseId = QStringLiteral("timelapseId"), kData = QStringLiteral("data"),
                         kType = QStringLiteral("type"), kMetadata = QStringLiteral("metadata"),
                         kStartTime = QStringLiteral("startTime"), kEndTime = QStringLiteral("endTime"),
                         kChangeTime = QStringLiteral("changeTime"), kTimelineTime = QStringLiteral("timelineTime"),
                         kLocation = QStringLiteral("location"), kVid = QStringLiteral("vid");
    QVariantMap map;
    map.insert(kId, QVariant::fromValue<qint64>(item.id));
    map.insert(kUuid, item.uuid);
    map.insert(kTimelapseId, texts(item.timelapseId));
    map.insert(kData, item.data);
    map.insert(kType, item.type);
    map.insert(kMetadata, item.metadata);
    map.insert(kStartTime, time(item.startTime));
    map.insert(kEndTime, time(item.endTime));
    map.insert(kChangeTime, QVariant::fromValue<qint64>(item.changeTime));
    map.insert(kTimelineTime, time(item.timelineTime));
    // Items with a location have already returned above, so the value here is null; the key is
    // still inserted to keep the map complete.
    map.insert(kLocation, QVariant::fromValue(nullptr));
    map.insert(kVid, texts(item.vid));
    return map;
}

QVariantList toList(const QList<BoxData> &items) {
    QVariantList list;
    list.reserve(items.size());
    for (const BoxData &item : items)
        list.append(toMap(item));
    return list;
}

} // namespace ScheduleEnvelope
