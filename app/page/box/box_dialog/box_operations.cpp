// The per-kind actions of an item (pull-down entries and info-sheet rows).
#include <QPointer>

#include "box_editors.h"
#include "page/box/box_records.h"
#include "page/box/box_type.h"
#include "page/box/boxdata_helper.h"
#include "localization/better_localization.h"
#include "utils/ui_bridge.h"
#include "widget/better_icons.h"
#include "widget/setting_item.h"

namespace {
QString glyph(char16_t codePoint) { return QString(QChar(codePoint)); }
const char16_t kCheckCircle = 0xe86c;
const char16_t kRadioButtonOff = 0xe836;
const char16_t kOpenInNew = 0xe89e;
const char16_t kCenterFocusStrong = 0xe3b4;

QString actionNameOf(const BoxData &mode) {
    const auto data = BoxRecords::tryDecodeObject(mode.data);
    return data ? BoxRecords::textOf(*data, "actionName") : QString();
}

BoxOperation openTodoEditor(const BoxData &item, const QString &title, const QString &icon) {
    return {title, icon, [item] { BoxEditors::instance()->editTodo(item); }};
}
} // namespace

QList<BoxOperation> BoxDataHelper::operationEntries(const BoxData &item) {
    const QString edit = i18n(QStringLiteral("编辑"));
    const QString open = i18n(QStringLiteral("打开"));
    switch (getBoxDataInfo(item).type) {
    case BoxDataType::todo: {
        const bool done = BoxRecords::isTodoDone(item);
        return {{i18n(done ? QStringLiteral("已完成") : QStringLiteral("未完成")),
                 glyph(done ? kCheckCircle : kRadioButtonOff),
                 [todo = BoxData(item), done]() mutable {
                     try {
                         setTodoStatus(todo, !done);
                     } catch (const std::exception &) {
                         // A todo whose data is not an object cannot be ticked.
                     }
                 }},
                openTodoEditor(item, edit, BetterIcons::edit())};
    }
    case BoxDataType::anniversary:
        return {openTodoEditor(item, open, glyph(kOpenInNew))};
    case BoxDataType::focusMode:
        return {{i18n(QStringLiteral("开始专注")), glyph(kCenterFocusStrong),
                 [item] { BoxEditors::instance()->startFocus(item); }},
                {i18n(QStringLiteral("移动")), BetterIcons::move(),
                 [] { showReorderSheet(BoxDataType::focusMode); }},
                {edit, BetterIcons::edit(),
                 [item] { BoxEditors::instance()->editFocusMode(actionNameOf(item), item); }}};
    case BoxDataType::focusRecord:
        return {{open, glyph(kOpenInNew), [item] { BoxEditors::instance()->showFocusRecord(item); }}};
    case BoxDataType::countdown:
        return {{open, glyph(kOpenInNew), [item] { BoxEditors::instance()->editCountdown(item); }}};
    case BoxDataType::scene:
        return {{open, glyph(kOpenInNew), [] { BoxEditors::instance()->openScenePage(); }},
                {edit, BetterIcons::edit(), [item] { BoxEditors::instance()->editScene(item); }},
                {i18n(QStringLiteral("移动")), BetterIcons::move(), [] { showReorderSheet(BoxDataType::scene); }}};
    case BoxDataType::appData:
        // The scene's own app data has no page to open in this version.
        return {{i18n(QStringLiteral("打开应用")), glyph(kOpenInNew), [] {}}};
    case BoxDataType::unknown:
        break;
    }
    return {};
}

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
                 [item] { BoxEditors::instance()->startFocus(item); }},
                {edit, BetterIcons::edit(), [item] {
                     UiBridge::instance()->pop();
                     BoxEditors::instance()->editFocusMode(actionNameOf(item), item);
                 }}};
    case BoxDataType::countdown:
        return {{open, glyph(kOpenInNew), [item] { BoxEditors::instance()->editCountdown(item); }}};
    default:
        break;
    }
    return {};
}

QList<SettingItemGroup *> BoxDataHelper::getBoxDataOperationSettingItemGroup(const BoxData &item, QObject *parent) {
    QList<SettingItemGroup *> groups;
    for (const BoxOperation &op : operationRows(item)) {
        auto *group = new SettingItemGroup(parent);
        auto *row = new SettingItem(group);
        row->setTitle(op.title);
        row->setProperty("icon", op.icon);
        QObject::connect(row, &SettingItem::tap, row, op.action);
        group->appendItem(row);
        groups << group;
    }
    return groups;
}

QList<SettingItemGroup *> BoxDataHelper::getBoxDataEditSettingItemGroup(const BoxData &, QObject *) { return {}; }
