#pragma once

#include "page/scene/focus/focus_record_store.h"

// Where a finished focus goes: its row in the settings database's table
// ActionRecord and its focusRecord item through the gateway.
class BoxFocusRecordStore : public FocusRecordStore {
public:
    static BoxFocusRecordStore *instance();

    QCoro::Task<qint64> insertActionRecord(const FocusJson::Json &row) override;
    // Stores without waiting; a failure is reported, not thrown.
    void putBoxData(const FocusJson::Json &boxData) override;
};
