#pragma once

#include <QList>
#include <QVariantList>
#include <QVariantMap>

#include "page/schedule/store/box_data.h"

// The envelope map a QML view gets for an item: the same map as
// FocusJson::toVariant(item.toJson()) (every envelope key; texts as QString,
// integers as qint64, a missing time as a null), built straight from the
// item's fields. The schedule hands thousands of items to its views on each
// refresh; going through JSON text conversions costs several times more.
namespace ScheduleEnvelope {

QVariantMap toMap(const BoxData &item);
QVariantList toList(const QList<BoxData> &items);

} // namespace ScheduleEnvelope
