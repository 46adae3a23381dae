#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include "page/schedule/store/box_data.h"
#include "page/schedule/store/query_condition.h"

// A watch on the BoxData collection (BoxDataTool::watch). It emits
// `changed` once on the event loop right after it is made, and again after
// every committed write to the collection, whether or not the written rows
// match its condition; with setKinds, only after commits that wrote items
// of one of those kinds (or of kinds the store could not tell). `committed`
// carries each commit's kinds (empty: not known; so is the first event),
// unfiltered. Deleting the
// watch (or its parent) ends it.
class BoxDataWatch : public QObject {
    Q_OBJECT
public:
    explicit BoxDataWatch(QueryCondition condition, QObject *parent = nullptr);

    const QueryCondition &condition() const { return _condition; }
    // The kinds whose commits fire `changed`; empty (the default): every commit.
    void setKinds(const QStringList &kinds) { _kinds = kinds; }
    const QStringList &kinds() const { return _kinds; }
    // Runs the watch's query: the matching rows, soft-deleted ones included.
    QList<BoxData> find() const;

Q_SIGNALS:
    void changed();
    void committed(const QStringList &kinds);

private:
    void onCommitted(const QStringList &kinds);

    QueryCondition _condition;
    QStringList _kinds;
};
