#pragma once

#include <qcoro/qcorotask.h>

#include "page/scene/focus/focus_json.h"

// Where a finished focus is kept: one row of the SQLite table ActionRecord
// and one focusRecord box item. The process instance goes to the settings
// database and the item gateway; tests install their own.
class FocusRecordStore {
public:
    virtual ~FocusRecordStore();

    static FocusRecordStore *instance();
    // Installs `store` (not owned); nullptr restores the app's own.
    static void setInstance(FocusRecordStore *store);

    // Inserts the row (columns name, sceneid, actionname, actionid, data,
    // createtime, finishtime) and completes with its id; a failed insert
    // throws std::exception.
    virtual QCoro::Task<qint64> insertActionRecord(const FocusJson::Json &row) = 0;
    // Hands the item (its BoxData JSON envelope) to the item gateway without
    // waiting for the store.
    virtual void putBoxData(const FocusJson::Json &boxData) = 0;
};
