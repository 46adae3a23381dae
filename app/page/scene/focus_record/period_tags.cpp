/*
 * Reads, builds and compares period tags held as JSON objects. Start and end are read through one
 * tolerant helper, so a damaged time counts as 0 instead of throwing. No state is kept, and the
 * lists passed in stay unchanged.
 */
#include "period_tags.h"

#include <algorithm>

#include "packages/better_useful_extensions/useful_extensions.h"

namespace PeriodTags {

namespace {
qint64 timeKey(const Json &tag, const char *key) {
    if (!tag.is_object())
        return 0;
    const auto it = tag.find(key);
    if (it == tag.end())
        return 0;
    if (it->is_number_integer() || it->is_number_unsigned())
        return it->get<qint64>();
    // A time stored as a floating-point number is accepted, its fraction dropped.
    if (it->is_number_float())
        return qint64(it->get<double>());
    return 0;
}
} // namespace

Json tagsOf(const Json &recordData) {
    if (!recordData.is_object())
        return Json::array();
    const auto it = recordData.find("periodTag");
    if (it == recordData.end() || !it->is_array())
        return Json::array();
    return *it;
}

qint64 startOf(const Json &tag) { return timeKey(tag, "start"); }
qint64 endOf(const Json &tag) { return timeKey(tag, "end"); }

QString colorText(const QColor &color) { return QStringLiteral("#") + BetterColorExtension::toHex(color); }

Json makeTag(qint64 start, qint64 end, const QString &name, const QColor &color) {
    Json tag = Json::object();
    // An ordered_json keeps the order of insertion, so the order of these assignments is the
    // stored one.
    tag["start"] = start;
    tag["end"] = end;
    tag["name"] = name.toStdString();
    tag["note"] = "";
    tag["color"] = colorText(color).toStdString();
    return tag;
}

qint64 nextStart(const Json &tags, qint64 t0, qint64 tN) {
    qint64 s = t0;
    // The latest end counts, not that of the last tag: 0..70 followed by 10..40 gives 70.
    for (const Json &tag : tags)
        if (endOf(tag) > s)
            s = endOf(tag);
    // A tag reaching past the record (its end moved earlier by a segment
    // edit) counts as reaching the end.
    s = std::min(s, tN);
    if (s == tN)
        s = t0;
    return s;
}

bool hasOverlap(const Json &tags) {
    for (size_t i = 0; i < tags.size(); ++i)
        for (size_t j = i + 1; j < tags.size(); ++j)
            if (startOf(tags[i]) < endOf(tags[j]) && startOf(tags[j]) < endOf(tags[i]))
                return true;
    return false;
}

Placement place(const Json &tag, qint64 t0, qint64 tN) {
    // This also keeps the division below from meeting a zero span.
    if (tN <= t0)
        return {0, 1};
    const qint64 start = std::clamp(startOf(tag), t0, tN);
    // Clamping from the start on keeps the width from going negative. Over 0..200, a tag 50..250
    // gives left 0.25 and width 0.75.
    const qint64 end = std::clamp(endOf(tag), start, tN);
    const double span = double(tN - t0);
    return {double(start - t0) / span, double(end - start) / span};
}

int minutesOf(const Json &tag) { return int((endOf(tag) - startOf(tag)) / 60000); }

} // namespace PeriodTags
