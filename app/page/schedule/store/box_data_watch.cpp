#include "box_data_watch.h"

#include <algorithm>

#include "page/schedule/store/box_database_helper.h"

BoxDataWatch::BoxDataWatch(QueryCondition condition, QObject *parent)
    : QObject(parent), _condition(std::move(condition)) {
    // Queued: delivered on the event loop after the write call has returned,
    // one event per commit; and a first one for the new listener.
    connect(BoxDatabaseHelper::instance(), &BoxDatabaseHelper::boxDataCommitted, this, &BoxDataWatch::onCommitted,
            Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, [this] { onCommitted({}); }, Qt::QueuedConnection);
}

QList<BoxData> BoxDataWatch::find() const { return BoxDatabaseHelper::instance()->_query<BoxData>(_condition).find(); }

void BoxDataWatch::onCommitted(const QStringList &kinds) {
    Q_EMIT committed(kinds);
    if (_kinds.isEmpty() || kinds.isEmpty() ||
        std::any_of(kinds.cbegin(), kinds.cend(), [this](const QString &kind) { return _kinds.contains(kind); }))
        Q_EMIT changed();
}
