#include "page/scene/focus/focus_record_store.h"

#include <stdexcept>

namespace {

// Stands in until the settings database and the item gateway are wired.
class UnavailableRecordStore : public FocusRecordStore {
public:
    QCoro::Task<qint64> insertActionRecord(const FocusJson::Json &) override {
        throw std::runtime_error("the record database is not open");
        co_return 0;
    }
    void putBoxData(const FocusJson::Json &) override {}
};

FocusRecordStore *g_store = nullptr;
} // namespace

FocusRecordStore::~FocusRecordStore() = default;

FocusRecordStore *FocusRecordStore::instance() {
    static UnavailableRecordStore fallback;
    return g_store ? g_store : &fallback;
}

void FocusRecordStore::setInstance(FocusRecordStore *store) { g_store = store; }
