/*
 * Opens the sheets, menus and dialogs that create, show, edit and delete box items. Sheets made of
 * rows build a BoxFormSheetState first, fill it with groups, then wait in runFormSheet until the
 * sheet closes. Each tap leaves its result in a shared pointer or starts the next step itself,
 * because the row callbacks outlive the function that built them. Menu entries and the follow-up
 * of the info sheet go through BoxDataHelper::onCurrent, so they act on the stored item and not on
 * the one first passed in. QML and the item cards enter through thin wrappers that convert their
 * arguments and detach the coroutine.
 */
#include "box_dialog.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <memory>

#include "box_editors.h"
#include "box_sheet.h"
#include "global.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"
#include "page/box/box_log.h"
#include "page/box/box_records.h"
#include "page/box/box_type.h"
#include "page/box/boxdata_helper.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/popup_menu_helper.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "widget/better_icons.h"
#include "widget/setting_item.h"

namespace {

QString iconGlyph(char16_t codePoint) { return QString(QChar(codePoint)); }

// Crosses from the item's own JSON text to Qt's types by parsing that text again. Text that is not
// a JSON object gives an empty map, which the sheet takes as having no card.
QVariantMap jsonMap(const BoxData &item) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(item.toJsonText())).toVariant().toMap();
}

// The row belongs to parent, and the connection uses the row itself as context, so onTap and
// whatever it captured are dropped when the row is destroyed. A colour that is not given leaves
// the property untouched.
SettingItem *row(QObject *parent, const QString &title, const QString &icon, std::function<void()> onTap,
                 std::optional<QColor> iconColor = std::nullopt, std::optional<QColor> titleColor = std::nullopt) {
    auto *item = new SettingItem(parent);
    item->setTitle(title);
    item->setProperty("icon", icon);
    if (iconColor)
        item->setProperty("iconColor", *iconColor);
    if (titleColor)
        item->setProperty("titleColor", *titleColor);
    QObject::connect(item, &SettingItem::tap, item, std::move(onTap));
    return item;
}

// Runs a task to its end without a waiting caller; a failure is logged.
template <typename T> void detach(QCoro::Task<T> task) {
    // The task is a parameter and not a capture: parameters are moved into the coroutine frame and
    // live until it ends, while a capture would sit in this temporary lambda, which is gone after
    // the first suspension.
    [](QCoro::Task<T> t) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qCWarning(lcBox, "item sheet: %s", e.what());
        }
    }(std::move(task));
}

// The key is worded in the negative, so the stored text "false" means archiving is on. Without a
// settings object it also counts as on; other stored text turns it off.
bool archiveSettingOn() {
    Settings *settings = Global::instance()->settings();
    return !settings || settings->get(QStringLiteral("deleteFocusModeWithoutArchive")) == QLatin1String("false");
}

// A missing key or a value that is not a boolean counts as not archived, and the type check comes
// first because get<bool>() throws on other JSON types.
bool isArchived(const BoxData &item) {
    const auto it = item.metadataMap.find(BoxRecords::kArchive);
    return it != item.metadataMap.end() && it->is_boolean() && it->get<bool>();
}

// The sheet of setting rows (and a card) until it closes.
QCoro::Task<> runFormSheet(BottomDialogOptions options, BoxFormSheetState *state, std::shared_ptr<int> id) {
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Box"), QStringLiteral("BoxFormSheetBody"));
    *id = BoxSheet::open(std::move(options), state, {}, [state] { BoxSheet::releaseState(state); });
    // An id of 0 means there is no sheet to wait for. Returning at once leaves the caller's shared
    // result at its initial value, the same as a dismissal.
    if (*id == 0)
        co_return;
    co_await UiBridge::closed(*id);
}

// "添加数据": todo or focus record; none when dismissed.
QCoro::Task<std::optional<BoxDataType>> chooseType() {
    auto *state = new BoxFormSheetState;
    // The row callbacks are built before the sheet has an id, so they share this int and read it
    // only when tapped, after runFormSheet has written it.
    auto id = std::make_shared<int>(0);
    auto choice = std::make_shared<std::optional<BoxDataType>>();
    for (BoxDataType type : {BoxDataType::todo, BoxDataType::focusRecord}) {
        const BoxDataTypeInfo info = getBoxDataInfo(type);
        auto *group = new SettingItemGroup(state);
        // The tap stores the type before it closes the sheet, since the coroutine reads choice
        // once the close is reported. Tapping the second row sets focusRecord and that is
        // returned; closing without a tap leaves choice empty. The row is a child of its group and
        // the group of the state, so they are freed together.
        group->appendItem(row(group, info.name, info.icon, [id, choice, type] {
            *choice = type;
            BoxSheet::close(*id);
        }, info.color));
        state->addGroup(group);
    }
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("添加数据"));
    options.backButtonType = BackButtonType::Cancel;
    options.allowFullscreen = false;
    co_await runFormSheet(options, state, id);
    co_return *choice;
}

// "选择专注模式类型": Pomodoro or count-up, then the focus-mode editor.
void chooseFocusModeKind(std::optional<BoxData> scene) {
    // Unlike chooseType this returns nothing to a waiting caller: the tap itself opens the editor,
    // and the sheet is left to run detached.
    auto *state = new BoxFormSheetState;
    auto id = std::make_shared<int>(0);
    auto *group = new SettingItemGroup(state);
    const struct {
        const char *name;
        char16_t icon;
        QColor color;
    } kinds[] = {{"番茄计时", 0xe425, QColor(0xF44336)}, {"正计时", 0xe422, QColor(0x2196F3)}};
    for (const auto &kind : kinds) {
        // The untranslated name goes to the editor as the action name, and only the row's title is
        // passed through i18n. The editor therefore gets the same key in every language. It is
        // captured by value because kinds is gone by the time of a tap.
        const QString actionName = QString::fromUtf8(kind.name);
        group->appendItem(row(group, i18n(actionName), iconGlyph(kind.icon), [id, actionName, scene] {
            BoxSheet::close(*id);
            BoxEditors::instance()->editFocusMode(actionName, std::nullopt, scene);
        }, kind.color));
    }
    state->addGroup(group);
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("选择专注模式类型"));
    options.allowFullscreen = false;
    detach(runFormSheet(options, state, id));
}

// The info sheet: the card, the operation rows, "编辑属性" and "删除".
QCoro::Task<> showInfoSheet(BoxData item, bool onlyReturn) {
    auto *state = new BoxFormSheetState;
    // The card and the groups are CONSTANT properties without a change signal, so both must be
    // complete before the sheet is opened; QML bindings would not notice a later addition.
    state->setCard(item);
    for (SettingItemGroup *group : BoxDataHelper::getBoxDataOperationSettingItemGroup(item, state))
        state->addGroup(group);
    auto id = std::make_shared<int>(0);
    // The taps only note what comes next. The edit or the deletion starts after the wait below, so
    // the next dialog does not open over a sheet that is still closing. A plain dismissal leaves
    // Nothing.
    enum Next { Nothing, Edit, Delete };
    auto next = std::make_shared<Next>(Nothing);
    auto *group = new SettingItemGroup(state);
    group->appendItem(row(group, i18n(QStringLiteral("编辑属性")), BetterIcons::edit(), [id, next] {
        *next = Edit;
        BoxSheet::close(*id);
    }));
    const QColor red(0xF44336);
    group->appendItem(row(group, i18n(QStringLiteral("删除")), BetterIcons::deleteIcon(), [id, next] {
        *next = Delete;
        BoxSheet::close(*id);
    }, red, red));
    group->setDescription(item.uuid);
    group->setTapDescriptionToCopy(true);
    state->addGroup(group);

    BottomDialogOptions options;
    options.title = getBoxDataInfo(item).name;
    options.backButtonType = BackButtonType::Done;
    options.allowFullscreen = true;
    co_await runFormSheet(options, state, id);
    // The sheet may have stayed open while the item changed elsewhere.
    if (*next == Edit)
        BoxDataHelper::onCurrent(item, [onlyReturn](BoxData &current) {
            // onCurrent returns a callable, and the trailing parentheses run it right away;
            // menuEntries instead keeps such callables for a later tap. showEditDialog takes the
            // item by value, so the detached editor does not depend on the reference.
            detach(BoxDialog::showEditDialog(current, onlyReturn));
        })();
    else if (*next == Delete)
        BoxDataHelper::onCurrent(item, [](BoxData &current) { detach(BoxDataHelper::deleteBoxData(current)); })();
}

// "这是一项预定计划。": delete this day's copy, the whole plan, or nothing.
void askRepeatCopyDelete(BoxData copy) {
    // The closure owns its copy, and mutable lets hideRepeatCopy work on it as a non-const object.
    // That same object is then stored, and if hiding throws, the store step is skipped.
    AlertDialogAction thisOne{i18n(QStringLiteral("删除本任务")), [copy]() mutable {
                                  AlertDialogAction::back();
                                  try {
                                      BoxRecords::hideRepeatCopy(copy);
                                      detach(BoxDataTool::set(copy));
                                  } catch (const std::exception &e) {
                                      qCWarning(lcBox, "hiding a repeat copy failed: %s", e.what());
                                  }
                              }};
    AlertDialogAction withPlan{i18n(QStringLiteral("删除本任务及循环")), [copy] {
                                   // This must come before the second alert is shown, otherwise it
                                   // would act on the new confirmation instead of this question.
                                   AlertDialogAction::back();
                                   std::optional<BoxData> plan;
                                   try {
                                       // The plan is read once, before the confirmation, and the
                                       // confirm button keeps that result. If the read throws,
                                       // plan stays empty and confirming only closes the dialog.
                                       plan = BoxDataTool::get(BoxRecords::repeatOriginalUuid(copy));
                                   } catch (const std::exception &e) {
                                       qCWarning(lcBox, "reading the plan failed: %s", e.what());
                                   }
                                   AlertDialogAction cancel{i18n(QStringLiteral("取消")),
                                                            [] { AlertDialogAction::back(); }};
                                   AlertDialogAction confirm{i18n(QStringLiteral("确定")),
                                                             [plan] {
                                                                 AlertDialogAction::back();
                                                                 if (plan)
                                                                     detach(BoxDataHelper::deleteBoxData(*plan));
                                                             },
                                                             std::nullopt, true};
                                   DialogHelper::showAlertDialog({cancel, confirm},
                                                                 i18n(QStringLiteral("该操作不可撤回")),
                                                                 i18n(QStringLiteral("确定删除？")));
                               }};
    AlertDialogAction back{i18n(QStringLiteral("返回")), [] { AlertDialogAction::back(); }};
    DialogHelper::showAlertDialog({thisOne, withPlan, back}, i18n(QStringLiteral("这是一项预定计划。")),
                                  i18n(QStringLiteral("提示")));
}

// The order is title, operations, divider, then archive and delete. menuTailTitles finds the last
// part by its divider, so an entry added behind it also turns up there.
QList<PopupMenuEntry> menuEntries(const BoxData &item) {
    QList<PopupMenuEntry> entries;
    PopupMenuEntry title;
    title.kind = PopupMenuEntry::Section;
    title.title = BoxDialog::menuTitle(item);
    entries << title;
    entries += BoxDataHelper::getBoxDataOperationPullDown(item);
    PopupMenuEntry divider;
    divider.kind = PopupMenuEntry::Divider;
    entries << divider;
    const bool focusMode = getBoxDataInfo(item).type == BoxDataType::focusMode;
    // Three cases follow. A focus mode with the setting on that is not archived gets only the
    // archive entry; once archived it gets both un-archive and delete; other items, or a focus
    // mode with the setting off, get delete alone.
    const bool archiving = focusMode && archiveSettingOn();
    const bool archived = isArchived(item);
    // Both act on the item as stored when they are tapped, and are drawn as
    // destructive entries.
    if (archiving)
        entries << PopupMenuEntry{PopupMenuEntry::Item,
                                  i18n(archived ? QStringLiteral("移出归档") : QStringLiteral("归档")),
                                  archived ? BetterIcons::archiveUndo() : BetterIcons::archive(), true,
                                  BoxDataHelper::onCurrent(item, [archived](BoxData &mode) {
                                      // The argument is evaluated before detach takes over, so an
                                      // exception thrown by the call itself is caught here, while
                                      // one raised inside the task is logged by detach. The
                                      // direction comes from the captured archived, so it matches
                                      // the label the user tapped.
                                      try {
                                          detach(BoxDataHelper::archiveBoxData(mode, !archived));
                                      } catch (const std::exception &e) {
                                          qCWarning(lcBox, "archiving failed: %s", e.what());
                                      }
                                  }),
                                  true};
    if (!archiving || archived)
        entries << PopupMenuEntry{PopupMenuEntry::Item, i18n(QStringLiteral("删除")), BetterIcons::deleteIcon(), true,
                                  BoxDataHelper::onCurrent(item, [](BoxData &current) {
                                      // A repeat copy stands for one day of a plan, so the user is
                                      // first asked whether to remove only that day or the plan as
                                      // well.
                                      if (BoxRecords::isRepeatCopy(current))
                                          askRepeatCopyDelete(current);
                                      else
                                          detach(BoxDataHelper::deleteBoxData(current));
                                  }),
                                  true};
    return entries;
}

} // namespace

// ---- Creation -------------------------------------------------------------------

QCoro::Task<QList<BoxData>> BoxDialog::showCreateBoxData(CreateBoxDataRequest request) {
    std::optional<BoxDataType> type = request.type;
    if (!type) {
        const std::optional<BoxDataType> chosen = co_await chooseType();
        if (!chosen)
            co_return QList<BoxData>{};
        type = chosen;
    }
    BoxEditors *editors = BoxEditors::instance();
    switch (*type) {
    case BoxDataType::todo:
        // Passing nullopt as the item asks an editor for a new one; the remaining arguments are
        // starting values.
        editors->editTodo(std::nullopt, request.dateTime, request.startDateTime, request.fourQuadrant);
        break;
    case BoxDataType::focusMode:
        // A known action name goes straight to the editor, otherwise the user picks the timer kind
        // first. The scene is passed along on both paths.
        if (!request.actionName.isEmpty())
            editors->editFocusMode(request.actionName, std::nullopt, request.scene);
        else
            chooseFocusModeKind(request.scene);
        break;
    case BoxDataType::focusRecord:
        showAddFocusRecord(request.dateTime);
        break;
    case BoxDataType::countdown:
        editors->editCountdown(std::nullopt, request.dateTime);
        break;
    case BoxDataType::scene:
        editors->editScene(std::nullopt);
        break;
    // These types have no editor here, so the call completes without opening anything.
    case BoxDataType::anniversary:
    case BoxDataType::appData:
    case BoxDataType::unknown:
        break;
    }
    co_return QList<BoxData>{};
}

// ---- Info sheet and menu ----------------------------------------------------------

QString BoxDialog::menuTitle(const BoxData &item) {
    QString title = BoxDataHelper::getBoxDataDescription(item) + QStringLiteral(" - ") + getBoxDataInfo(item).name;
    if (BoxRecords::isRepeatCopy(item))
        title += QLatin1Char(' ') + i18n(QStringLiteral("（循环计划）"));
    return title;
}

// Builds the real menu and reads the titles back, so the result cannot drift from what is shown.
// An archived focus mode with the setting on gives the un-archive and delete titles, in that order
// and already translated.
QStringList BoxDialog::menuTailTitles(const BoxData &item) {
    QStringList out;
    const QList<PopupMenuEntry> entries = menuEntries(item);
    bool afterDivider = false;
    for (const PopupMenuEntry &e : entries) {
        if (e.kind == PopupMenuEntry::Divider)
            afterDivider = true;
        else if (afterDivider)
            out << e.title;
    }
    return out;
}

QCoro::Task<BoxData> BoxDialog::showBoxDataInfo(BoxData item, BoxDataInfoRequest request) {
    // The request fields are checked in a fixed order: first operation, property editor, then menu
    // or sheet. An item without operation rows, or whose first row has no action, falls through to
    // the later checks.
    if (request.preferOpenBlockDirectly) {
        const QList<BoxOperation> rows = BoxDataHelper::operationRows(item);
        if (!rows.isEmpty() && rows.first().action) {
            rows.first().action();
            co_return item;
        }
    }
    if (request.showEditOnly) {
        BoxData edited = co_await showEditDialog(item, request.onlyReturn);
        co_return edited;
    }
    // Sheet and menu both hand back the item as it was passed in. Edits and deletions started from
    // them run detached and are not reflected in this result.
    if (!request.menuAnchor) {
        co_await showInfoSheet(item, request.onlyReturn);
        co_return item;
    }
    co_await PopupMenuHelper::show(*request.menuAnchor, menuEntries(item));
    co_return item;
}

// ---- Sheet states and QML access ----------------------------------------------------

void BoxFormSheetState::setCard(const BoxData &item) { _card = jsonMap(item); }

// The lookup runs once, on the first call, and its answer is kept for the life of the process.
QString BoxSheets::cardUrl() {
    static const QString url = QmlComponent::exists(QStringLiteral("Tarvo.Box"), QStringLiteral("BoxItemWidget"))
                                   ? QmlComponent::url(QStringLiteral("Tarvo.Box"), QStringLiteral("BoxItemWidget"))
                                   : QString();
    return url;
}

namespace {
// The reverse of jsonMap, again by way of JSON text. Keys come out sorted because QVariantMap
// orders them. Text that fails to parse, or that BoxData rejects with an exception, is logged and
// gives nullopt, so callers must test the result.
std::optional<BoxData> fromMap(const QVariantMap &map) {
    try {
        return BoxData::fromJson(
            nlohmann::ordered_json::parse(QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact).toStdString()));
    } catch (const std::exception &e) {
        qCWarning(lcBox, "not an item: %s", e.what());
        return std::nullopt;
    }
}
} // namespace

QVariantMap BoxSheets::rowTexts(const QVariantMap &boxData) {
    const std::optional<BoxData> item = fromMap(boxData);
    if (!item)
        return {};
    const BoxDataTypeInfo info = getBoxDataInfo(*item);
    // An item with an empty description shows its type's name as title, so the row is not left
    // blank; the subtitle then repeats that name.
    QString title = BoxDataHelper::getBoxDataDescription(*item);
    if (title.isEmpty())
        title = info.name;
    QString subtitle = info.name;
    // The end time wins when both are set, the start time is used when it is the only one, and
    // with neither the subtitle is just the type's name.
    if (item->endTime || item->startTime)
        subtitle += QStringLiteral(" · ") +
                    DateFormat::format(item->endTime ? item->endDateTime() : item->startDateTime(), QStringLiteral("Y-m-d H:i"));
    return {{QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("icon"), info.icon},
            {QStringLiteral("color"), BoxDataHelper::getBoxDataColor(*item)}};
}

void BoxSheets::showBoxDataInfo(const QVariantMap &boxData, QQuickItem *anchor, bool preferOpenBlockDirectly) {
    const std::optional<BoxData> item = fromMap(boxData);
    if (!item)
        return;
    BoxDataInfoRequest request;
    request.preferOpenBlockDirectly = preferOpenBlockDirectly;
    // The rectangle is measured now, so the detached coroutine holds plain numbers and no pointer
    // to a QML item that may be destroyed meanwhile. A null anchor leaves menuAnchor unset, which
    // selects the bottom sheet.
    if (anchor)
        request.menuAnchor = QRectF(anchor->mapToScene(QPointF(0, 0)), anchor->size());
    detach(BoxDialog::showBoxDataInfo(*item, request));
}

void BoxSheets::showCreateBoxData(const QString &typeName) {
    CreateBoxDataRequest request;
    // An empty name leaves the type unset, which brings up the chooser. A name that maps to
    // unknown opens nothing.
    if (!typeName.isEmpty())
        request.type = boxDataTypeOf(typeName);
    detach(BoxDialog::showCreateBoxData(request));
}

// Copies the card's request field by field; onlyReturn is not part of it and keeps its default of
// false.
void BoxSheetCardActions::showBoxDataInfo(const BoxData &item, const InfoRequest &request) {
    BoxDataInfoRequest info;
    info.preferOpenBlockDirectly = request.preferOpenBlockDirectly;
    info.showEditOnly = request.showEditOnly;
    if (request.anchor)
        info.menuAnchor = QRectF(request.anchor->mapToScene(QPointF(0, 0)), request.anchor->size());
    detach(BoxDialog::showBoxDataInfo(item, info));
}
