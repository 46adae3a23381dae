#include "box_data_watch.h"

#include "page/schedule/store/box_database_helper.h"

BoxDataWatch::BoxDataWatch(QueryCondition condition, QObject *parent)
    : QObject(parent), _condition(std::move(condition)) {
    // Queued: delivered on the event loop after the write call has returned,
    // one event per commit; and a first one for the new listener.
    connect(BoxDatabaseHelper::instance(), &BoxDatabaseHelper::boxDataCommitted, this, &BoxDataWatch::changed,
            Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &BoxDataWatch::changed, Qt::QueuedConnection);
}

QList<BoxData> BoxDataWatch::find() const { return BoxDatabaseHelper::instance()->_query<BoxData>(_condition).find(); }
