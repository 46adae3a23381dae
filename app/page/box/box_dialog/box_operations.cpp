// The per-kind actions of an item (pull-down entries and info-sheet rows).
#include <QPointer>

#include "box_editors.h"
#include "page/box/box_log.h"
#include "page/box/box_records.h"
#include "page/box/box_type.h"
#include "page/box/boxdata_helper.h"
#include "localization/better_localization.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/ui_bridge.h"
#include "widget/better_icons.h"
#include "widget/setting_item.h"

namespace {
// Takes a single UTF-16 unit, so it can only make characters up to 0xFFFF. The icon codes below
// lie in the private use area and fit.
QString glyph(char16_t codePoint) { return QString(QChar(codePoint)); }
const char16_t kCheckCircle = 0xe86c;
const char16_t kRadioButtonOff = 0xe836;
const char16_t kOpenInNew = 0xe89e;
const char16_t kCenterFocusStrong = 0xe3b4;

// Gives an empty string when the item's data does not decode to an object, so the focus editor
// still opens, just without a name.
QString actionNameOf(const BoxData &mode) {
    const auto data = BoxRecords::tryDecodeObject(mode.data);
    return data ? BoxRecords::textOf(*data, "actionName") : QString();
}

BoxOperation openTodoEditor(const BoxData &item, const QString &title, const QString &icon) {
    return {title, icon, BoxDataHelper::onCurrent(item, [](BoxData &todo) { BoxEditors::instance()->editTodo(todo); })};
}
} // namespace

// Finds the state an action should work on, because the shown copy may be old by the time of the
// tap. An item the store does not know is used as shown, a deleted one gives nothing, and
// otherwise the stored version wins.
std::optional<BoxData> BoxDataHelper::currentState(const BoxData &shown) {
    try {
        std::optional<BoxData> stored = BoxDataTool::get(shown.uuid, true);
        if (!stored)
            return shown;
        // The second lookup runs only for items with a deletion mark. A marked item that the plain
        // lookup still finds counts as present and is returned.
        if (stored->hasDeletedMark() && !BoxDataTool::get(shown.uuid))
            return std::nullopt;
        return stored;
    } catch (const std::exception &e) {
        qCWarning(lcBox, "reading item %s failed: %s", qPrintable(shown.uuid), e.what());
        // A failed read is treated like a deleted item: the action does nothing rather than work
        // on a copy that may be outdated.
        return std::nullopt;
    }
}

// Wraps an action so that the item is read when the entry is tapped, not when the menu is built.
// The closure holds its own copy of the shown item. The reference given to act points to a local
// that ends with the call, so act must copy whatever it needs later.
std::function<void()> BoxDataHelper::onCurrent(const BoxData &shown, std::function<void(BoxData &)> act) {
    return [shown, act = std::move(act)] {
        std::optional<BoxData> item = currentState(shown);
        if (item)
            act(*item);
    };
}

// Builds the pull-down entries in display order. Actions that work on the item go through
// onCurrent(); those that open a page or a reorder sheet for the whole kind do not need it.
QList<BoxOperation> BoxDataHelper::operationEntries(const BoxData &item) {
    const QString edit = i18n(QStringLiteral("编辑"));
    const QString open = i18n(QStringLiteral("打开"));
    switch (getBoxDataInfo(item).type) {
    case BoxDataType::todo: {
        const bool done = BoxRecords::isTodoDone(item);
        return {{i18n(done ? QStringLiteral("已完成") : QStringLiteral("未完成")),
                 glyph(done ? kCheckCircle : kRadioButtonOff),
                 // The status the entry offers, set on the todo as stored
                 // when it is tapped (it may have been edited meanwhile).
                 onCurrent(item, [done](BoxData &todo) {
                     try {
                         setTodoStatus(todo, !done);
                     } catch (const std::exception &) {
                         // A todo whose data is not an object cannot be ticked.
                     }
                 })},
                openTodoEditor(item, edit, BetterIcons::edit())};
    }
    case BoxDataType::anniversary:
        return {openTodoEditor(item, open, glyph(kOpenInNew))};
    case BoxDataType::focusMode:
        // The move entry takes no item because it reorders the focus modes as a whole.
        return {{i18n(QStringLiteral("开始专注")), glyph(kCenterFocusStrong),
                 onCurrent(item, [](BoxData &mode) { BoxEditors::instance()->startFocus(mode); })},
                {i18n(QStringLiteral("移动")), BetterIcons::move(),
                 [] { showReorderSheet(BoxDataType::focusMode); }},
                {edit, BetterIcons::edit(),
                 onCurrent(item, [](BoxData &mode) { BoxEditors::instance()->editFocusMode(actionNameOf(mode), mode); })}};
    case BoxDataType::focusRecord:
        return {{open, glyph(kOpenInNew),
                 onCurrent(item, [](BoxData &record) { BoxEditors::instance()->showFocusRecord(record); })}};
    case BoxDataType::countdown:
        return {{open, glyph(kOpenInNew),
                 onCurrent(item, [](BoxData &countdown) { BoxEditors::instance()->editCountdown(countdown); })}};
    // Opening leads to the scene page and passes no item; only the edit entry needs the stored
    // scene.
    case BoxDataType::scene:
        return {{open, glyph(kOpenInNew), [] { BoxEditors::instance()->openScenePage(); }},
                {edit, BetterIcons::edit(), onCurrent(item, [](BoxData &scene) { BoxEditors::instance()->editScene(scene); })},
                {i18n(QStringLiteral("移动")), BetterIcons::move(), [] { showReorderSheet(BoxDataType::scene); }}};
    case BoxDataType::appData:
        // The scene's own app data has no page to open in this version.
        return {{i18n(QStringLiteral("打开应用")), glyph(kOpenInNew), [] {}}};
    // Leads to the empty list below. There is no default label, so a compiler that checks switches
    // over enums can report a kind added later.
    case BoxDataType::unknown:
        break;
    }
    return {};
}

// Keeps the order of operationEntries(); a kind without operations gives an empty menu.
QList<PopupMenuEntry> BoxDataHelper::getBoxDataOperationPullDown(const BoxData &item) {
    QList<PopupMenuEntry> entries;
    for (const BoxOperation &op : operationEntries(item))
        entries << PopupMenuEntry{PopupMenuEntry::Item, op.title, op.icon, true, op.action};
    return entries;
}

QList<BoxOperation> BoxDataHelper::operationRows(const BoxData &item) {
    const QString edit = i18n(QStringLiteral("编辑"));
    const QString open = i18n(QStringLiteral("打开"));
    switch (getBoxDataInfo(item).type) {
    case BoxDataType::todo:
        return {openTodoEditor(item, edit, BetterIcons::edit())};
    case BoxDataType::anniversary:
        return {openTodoEditor(item, open, glyph(kOpenInNew))};
    case BoxDataType::focusMode:
        return {{i18n(QStringLiteral("开始专注")), glyph(kCenterFocusStrong),
                 onCurrent(item, [](BoxData &mode) { BoxEditors::instance()->startFocus(mode); })},
                {edit, BetterIcons::edit(), onCurrent(item, [](BoxData &mode) {
                     // The pop comes before the editor opens; the other way round it could take
                     // away the editor just shown. Both steps sit inside onCurrent(), so nothing
                     // is popped when the item has been deleted meanwhile.
                     UiBridge::instance()->pop();
                     BoxEditors::instance()->editFocusMode(actionNameOf(mode), mode);
                 })}};
    case BoxDataType::countdown:
        return {{open, glyph(kOpenInNew),
                 onCurrent(item, [](BoxData &countdown) { BoxEditors::instance()->editCountdown(countdown); })}};
    default:
        break;
    }
    return {};
}

// Makes one group per action, so each row stands in its own card. A group belongs to parent and
// its row to the group; with a null parent the caller has to delete the groups.
QList<SettingItemGroup *> BoxDataHelper::getBoxDataOperationSettingItemGroup(const BoxData &item, QObject *parent) {
    QList<SettingItemGroup *> groups;
    for (const BoxOperation &op : operationRows(item)) {
        auto *group = new SettingItemGroup(parent);
        auto *row = new SettingItem(group);
        row->setTitle(op.title);
        row->setProperty("icon", op.icon);
        // The connection keeps its own copy of the action, so it outlives the temporary list this
        // loop runs over. With the row as context it ends when the row is destroyed.
        QObject::connect(row, &SettingItem::tap, row, op.action);
        group->appendItem(row);
        groups << group;
    }
    return groups;
}

QList<SettingItemGroup *> BoxDataHelper::getBoxDataEditSettingItemGroup(const BoxData &, QObject *) { return {}; }
