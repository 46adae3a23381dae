#pragma once

#include <QList>
#include <QObject>

#include "page/schedule/store/box_data.h"
#include "page/schedule/store/query_condition.h"

// A watch on the BoxData collection (BoxDataTool::watch). It emits
// `changed` once on the event loop right after it is made, and again after
// every committed write to the collection, whether or not the written rows
// match its condition. Deleting the watch (or its parent) ends it.
class BoxDataWatch : public QObject {
    Q_OBJECT
public:
    explicit BoxDataWatch(QueryCondition condition, QObject *parent = nullptr);

    const QueryCondition &condition() const { return _condition; }
    // Runs the watch's query: the matching rows, soft-deleted ones included.
    QList<BoxData> find() const;

Q_SIGNALS:
    void changed();

private:
    QueryCondition _condition;
};
