/*
 * Splits a finished focus into an awaitable row insert, whose qint64 result goes back to the
 * caller, and an item built from JSON and given to BoxDataTool.
 */
#include "box_focus_record_store.h"

#include "page/schedule/store/box_data_tool.h"
#include "utils/database_helper.h"

BoxFocusRecordStore *BoxFocusRecordStore::instance() {
    static BoxFocusRecordStore store;
    return &store;
}

QCoro::Task<qint64> BoxFocusRecordStore::insertActionRecord(const FocusJson::Json &row) {
    co_return DatabaseHelper::insert(QStringLiteral("ActionRecord"), row);
}

// An exception that fromJson throws ends in the log and does not reach the caller.
void BoxFocusRecordStore::putBoxData(const FocusJson::Json &boxData) {
    try {
        BoxData item = BoxData::fromJson(boxData);
        BoxDataTool::set(item);
    } catch (const std::exception &error) {
        qCritical("storing the focus record item failed: %s", error.what());
    }
}
