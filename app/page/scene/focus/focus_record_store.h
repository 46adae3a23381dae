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
    // throws std::exception. When `snapshot` is an object it is saved as the
    // running focus (setting "current_action_record") with the row's id under
    // "recordRowId", in the same transaction as the row: a restart after this
    // point finishes the focus without writing a second row.
    virtual QCoro::Task<qint64> insertActionRecord(const FocusJson::Json &row, const FocusJson::Json &snapshot) = 0;
    // Hands the item (its BoxData JSON envelope) to the item gateway and
    // completes when the gateway is done with it. Failures of the item store
    // are logged, not thrown: the row is what counts, and a repeated finish
    // writes the same item again under the same uuid.
    virtual QCoro::Task<> putBoxData(const FocusJson::Json &boxData) = 0;
};
