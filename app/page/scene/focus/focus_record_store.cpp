#include "page/scene/focus/focus_record_store.h"

#include <QCoreApplication>
#include <QDebug>
#include <memory>

#include "page/scene/focus/focus_log.h"
#include "page/schedule/store/box_data.h"
#include "page/schedule/store/box_data_tool.h"
#include "global.h"
#include "page/scene/focus/focus_snapshot.h"
#include "utils/database_helper.h"
#include "utils/settings.h"

namespace {

// The settings database for the row; the item gateway for the item.
class AppRecordStore : public FocusRecordStore {
public:
    QCoro::Task<qint64> insertActionRecord(const FocusJson::Json &row, const FocusJson::Json &snapshot) override {
        // Fails with DatabaseError (a std::exception) when the row cannot be
        // written, the database not being open included. The row is written
        // on the settings database's worker thread.
        if (!snapshot.is_object()) {
            auto insert = [row](SqliteDatabase &db) {
                return qint64(DatabaseHelper::insert(db, QStringLiteral("ActionRecord"), row));
            };
            auto inserting = DatabaseHelper::onWorker(insert);
            const qint64 rowId = co_await std::move(inserting);
            co_return rowId;
        }
        // The row id travels from the worker's transaction to this thread.
        auto rowId = std::make_shared<qint64>(0);
        auto write = Global::instance()->settings()->setWith(
            FocusSnapshot::kSettingKey, [row, snapshot, rowId](SqliteDatabase &db) {
                *rowId = DatabaseHelper::insert(db, QStringLiteral("ActionRecord"), row);
                FocusJson::Json marked = snapshot;
                marked[FocusSnapshot::kRecordRowIdKey] = *rowId;
                return FocusJson::dump(marked);
            });
        co_await std::move(write);
        co_return *rowId;
    }
    QCoro::Task<> putBoxData(const FocusJson::Json &boxData) override {
        try {
            BoxData item = BoxData::fromJson(boxData);
            auto write = BoxDataTool::set(item);
            co_await std::move(write);
        } catch (const std::exception &e) {
            // The row is stored; the item gateway reports its own failures.
            qCWarning(lcFocus).noquote() << "focus record item not stored:" << e.what();
        }
    }
};

FocusRecordStore *g_store = nullptr;
} // namespace

FocusRecordStore::~FocusRecordStore() = default;

FocusRecordStore *FocusRecordStore::instance() {
    static AppRecordStore fallback;
    return g_store ? g_store : &fallback;
}

void FocusRecordStore::setInstance(FocusRecordStore *store) { g_store = store; }
