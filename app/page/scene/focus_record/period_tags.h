#pragma once

#include <QColor>
#include <QString>
#include <nlohmann/json.hpp>

// Period tags: named, coloured stretches {start, end, name, note, color} of
// a stored focus, kept in the record data's list "periodTag" in the order
// they were added. Times are absolute epoch milliseconds.
namespace PeriodTags {
using Json = nlohmann::ordered_json;

// The record data's tag list (an empty list when absent or not a list).
Json tagsOf(const Json &recordData);
qint64 startOf(const Json &tag);
qint64 endOf(const Json &tag);

// A new tag, its keys in the stored order.
Json makeTag(qint64 start, qint64 end, const QString &name, const QColor &color);
// The colour text of a tag: "#" and the upper-case hex of the colour.
QString colorText(const QColor &color);

// The start of a tag added to `tags` over the span t0..tN: the latest tag
// end (clamped into the span), or t0 when the tags already reach tN.
qint64 nextStart(const Json &tags, qint64 t0, qint64 tN);
// True when two different tags share any time (touching does not count).
bool hasOverlap(const Json &tags);

// Where a tag sits on a strip over t0..tN, as fractions of the strip's width:
// the tag is clamped into the span first, and a span of no length puts every
// tag over the whole strip.
struct Placement {
    double left = 0;
    double width = 0;
};
Placement place(const Json &tag, qint64 t0, qint64 tN);

// Whole minutes from start to end, the remainder dropped.
int minutesOf(const Json &tag);
} // namespace PeriodTags
