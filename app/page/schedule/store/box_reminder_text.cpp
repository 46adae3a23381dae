/*
 * Builds the line by letting the item's type name pick a case and reading that case's fields from
 * the JSON in item.data; an unknown type or unusable data ends early with an empty string.
 */
#include "box_reminder_text.h"

#include <QDateTime>

#include "localization/better_localization.h"
#include "page/schedule/store/box_data.h"
#include "utils/json_text.h"

QString boxReminderText(const BoxData &item) {
    const std::optional<BoxDataType> type = boxDataTypeFromName(item.type);
    if (!type)
        return QString();
    nlohmann::ordered_json data;
    try {
        data = nlohmann::ordered_json::parse(toStdUtf8(item.data));
    } catch (const nlohmann::ordered_json::exception &) {
        return QString();
    }
    // Valid JSON can still be an array or a number, and the key lookups below need an object.
    if (!data.is_object())
        return QString();
    // The contains check also keeps operator[] from adding a missing key to data.
    const auto field = [&](const char *key) { return data.contains(key) ? jsonToText(data[key]) : QString(); };
    switch (*type) {
    case BoxDataType::todo:
        return field("content");
    case BoxDataType::focusMode:
    case BoxDataType::focusRecord:
        return field("name");
    // Name "Exam" with an end on 1 June 2025 gives "Exam 2025-06-01"; with endTime 0 the name
    // keeps its trailing space.
    case BoxDataType::countdown:
        return field("name") + QLatin1Char(' ') +
               (item.endTime ? item.endDateTime().toString(QStringLiteral("yyyy-MM-dd")) : QString());
    case BoxDataType::scene: {
        // A scene with no type field gets the second label.
        const bool local = data.contains("type") && data["type"] == "local";
        return field("name") + QLatin1Char(' ') + (local ? i18n(QStringLiteral("本地场景")) : i18n(QStringLiteral("云桌")));
    }
    case BoxDataType::anniversary:
    case BoxDataType::appData:
    case BoxDataType::unknown:
        return QString();
    }
    return QString();
}
