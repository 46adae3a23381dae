/*
 * Works on single box items and on the list behind a reorder sheet. Changes are made to the item
 * in memory first and then handed to BoxDataTool. Deletion has two stages: a decision, which may
 * wait for a dialog, and a timed job that runs on its own copy of the item.
 */
#include "boxdata_helper.h"

#include <QCoreApplication>
#include <algorithm>
#include <memory>

#include "box_log.h"
#include "box_records.h"
#include "box_type.h"
#include "global.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/schedule/store/todo_status.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_reminder_text.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/ui_bridge.h"

using Json = BoxRecords::Json;

QString BoxDataHelper::getBoxDataDescription(const BoxData &item) {
    // The reminder pushes show the same line; one rule for both.
    return boxReminderText(item);
}

QColor BoxDataHelper::getBoxDataColor(const BoxData &item) {
    std::optional<QColor> color;
    if (boxDataTypeOf(item.type) == BoxDataType::focusRecord) {
        // The checks go from the outside in, because indexing a const JSON object requires the key
        // to exist.
        const auto data = BoxRecords::tryDecodeObject(item.data);
        if (data && data->contains("data") && (*data)["data"].is_object()) {
            const Json &inner = (*data)["data"];
            if (inner.contains("color") && inner["color"].is_string())
                color = BetterStringExtension::parseColor(BoxRecords::textOf(inner, "color"));
        }
    } else {
        color = BoxRecords::itemColor(item);
    }
    // A focus record without a usable inner colour gets the accent colour even if its metadata
    // holds one.
    return color.value_or(Global::instance()->dynamicColor());
}

void BoxDataHelper::setTodoStatus(BoxData &item, bool done) {
    TodoStatus::apply(item, done);
    // BoxDataTool::set has done its work on return; a failure is logged there.
    BoxDataTool::set(item);
}

// Not a coroutine itself: the metadata changes during the call, and the caller receives the
// store's own task to await.
QCoro::Task<> BoxDataHelper::archiveBoxData(BoxData &item, bool archive) {
    BoxRecords::setMetadataValue(item, BoxRecords::kArchive, archive);
    return BoxDataTool::set(item);
}

namespace {

void deleteLater(BoxData item, qint64 delayMs) {
    // The application object outlives every screen, so a decided deletion
    // happens even when the screen that asked for it is gone.
    Clock::singleShot(delayMs, QCoreApplication::instance(), [item]() mutable {
        // A std::exception ends here as a log line, since it must not travel into the Qt event
        // loop.
        try {
            if (BoxDataTool::del(item))
                UiBridge::instance()->toast(i18n(QStringLiteral("已删除")));
        } catch (const std::exception &e) {
            qCWarning(lcBox, "deleting %s failed: %s", qPrintable(item.uuid), e.what());
        }
    });
}

} // namespace

// The item is taken by value because a reference could dangle while the coroutine waits for the
// dialog.
QCoro::Task<bool> BoxDataHelper::deleteBoxData(BoxData item, bool showDialog, qint64 delayMs) {
    // On this path true means the deletion is scheduled, not done; even a delay of 0 goes through
    // the timer.
    if (!getBoxDataInfo(item).confirmDelete || !showDialog) {
        deleteLater(item, delayMs);
        co_return true;
    }
    // Starts as false, so a dialog closed without a button counts as a refusal.
    auto decided = std::make_shared<bool>(false);
    AlertDialogAction cancel{i18n(QStringLiteral("取消")), [] { AlertDialogAction::back(); }, std::nullopt, false};
    AlertDialogAction confirm{i18n(QStringLiteral("确定")),
                              [decided] {
                                  *decided = true;
                                  // The flag is set before closing, because closing is what the
                                  // coroutine waits for and it reads the flag next.
                                  AlertDialogAction::back();
                              },
                              std::nullopt, true};
    const int id = DialogHelper::showAlertDialog({cancel, confirm}, i18n(QStringLiteral("该操作不可撤回")),
                                                 i18n(QStringLiteral("确定删除？")));
    co_await UiBridge::closed(id);
    if (*decided)
        deleteLater(item, delayMs);
    co_return *decided;
}

namespace {

// Fractions are cut towards zero (2.9 counts as 2), and a value that is not a JSON number, such as
// the text "3", counts as 0.
qint64 metadataNumber(const BoxData &item, const char *key) {
    const auto it = item.metadataMap.find(key);
    if (it == item.metadataMap.end())
        return 0;
    if (it->is_number_integer())
        return it->get<qint64>();
    if (it->is_number_float())
        return qint64(it->get<double>());
    return 0;
}

void sortAscendingBy(QList<BoxData> &items, const char *key) {
    std::stable_sort(items.begin(), items.end(), [key](const BoxData &a, const BoxData &b) {
        return metadataNumber(a, key) < metadataNumber(b, key);
    });
}

} // namespace

QList<BoxData> BoxDataHelper::sortForReorder(BoxDataType type, QList<BoxData> items) {
    if (type == BoxDataType::focusMode)
        sortAscendingBy(items, "startTime");
    // The main key is sorted last; the stable sort keeps the startTime order among equal
    // positions. Items (position 1, start 5), (0, 9), (0, 3) end as (0, 3), (0, 9), (1, 5).
    sortAscendingBy(items, BoxRecords::kPosition);
    return items;
}

void BoxDataHelper::storeReorderedPositions(QList<BoxData> &items) {
    for (int i = 0; i < items.size(); ++i) {
        BoxRecords::setMetadataValue(items[i], BoxRecords::kPosition, i);
        // The returned task is not awaited; the loop relies on set having finished its work on
        // return, as setTodoStatus does.
        BoxDataTool::set(items[i]);
    }
}
