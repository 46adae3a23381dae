#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include "page/scene/focus/focus_json.h"

// One entry of a focus timeline: when a period, a pause or the end began.
struct FocusProcessEntry {
    enum Kind { Work, Rest, Pause, Finish, Other };

    QString type;
    qint64 time = 0;
    FocusJson::Json data = FocusJson::Json::object();
    Kind kind = Other;

    FocusProcessEntry() = default;
    FocusProcessEntry(const QString &type, qint64 time, FocusJson::Json data = FocusJson::Json::object());

    static Kind kindOf(const QString &type);
    bool operator==(const FocusProcessEntry &other) const {
        return type == other.type && time == other.time && data == other.data;
    }
};

// The timeline of one focus in time order: segment i runs from entry i to
// entry i + 1, and every duration of a focus derives from it.
using FocusTimeline = QList<FocusProcessEntry>;

namespace FocusTimelineCodec {
// Reads entries of the form {"type", "time", "data"}; entries that are not
// maps or lack a text type or an integer time are skipped.
FocusTimeline fromJson(const FocusJson::Json &array);
FocusTimeline fromVariant(const QVariantList &list);
// A list, or the JSON text of a list (as stored records keep it).
FocusTimeline fromAny(const FocusJson::Json &listOrText);

FocusJson::Json toJson(const FocusTimeline &timeline);
FocusJson::Json entryToJson(const FocusProcessEntry &entry);
QVariantList toVariant(const FocusTimeline &timeline);
} // namespace FocusTimelineCodec
