#include "page/scene/focus/focus_record_store.h"

#include <QCoreApplication>
#include <QDebug>

#include "page/scene/focus/focus_log.h"
#include "page/schedule/store/box_data.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/database_helper.h"

namespace {

// The settings database for the row; the item gateway for the item.
class AppRecordStore : public FocusRecordStore {
public:
    QCoro::Task<qint64> insertActionRecord(const FocusJson::Json &row) override {
        // Throws DatabaseError (a std::exception) when the row cannot be
        // written, the database not being open included.
        co_return qint64(DatabaseHelper::insert(QStringLiteral("ActionRecord"), row));
    }
    void putBoxData(const FocusJson::Json &boxData) override { QCoro::connect(put(boxData), qApp, [] {}); }

private:
    static QCoro::Task<> put(FocusJson::Json json) {
        try {
            BoxData item = BoxData::fromJson(json);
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
