#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

#include "utils/dialog_helper.h"

#include "page/schedule/store/box_data.h"

// Operations on one box item that every item screen shares: its one-line
// description and colour, ticking a todo, archiving, deleting with its
// confirmation and delay, and the order the reorder sheets write. Static
// operations only; every change goes to the item store through BoxDataTool
// and reaches the screens through the store's watches.
class SettingItemGroup;

// One action the item screens offer on an item: a localised title, an icon
// (a MaterialIcons glyph) and what a tap does.
struct BoxOperation {
    QString title;
    QString icon;
    std::function<void()> action;
};

class BoxDataHelper {
public:
    // The item as stored now, for an action offered on an item shown earlier
    // (a menu or sheet opened before the item changed): the stored item of
    // its uuid; the shown item itself when its uuid was never stored (a
    // repeat copy); none when it has been deleted meanwhile (or the store
    // cannot be read).
    static std::optional<BoxData> currentState(const BoxData &shown);
    // An action that runs `act` on currentState(shown), and nothing when the
    // item is gone.
    static std::function<void()> onCurrent(const BoxData &shown, std::function<void(BoxData &)> act);

    // The actions of an item's pull-down menu, by kind: a todo's status
    // entry ("已完成"/"未完成", tap ticks the other way) and "编辑"; an
    // anniversary's, countdown's and focus record's "打开"; a focus mode's
    // "开始专注", "移动" and "编辑"; a scene's "打开", "编辑" and "移动"; a
    // scene app data's "打开应用" (does nothing); none for unknown kinds.
    static QList<BoxOperation> operationEntries(const BoxData &item);
    // The same as pull-down menu entries.
    static QList<PopupMenuEntry> getBoxDataOperationPullDown(const BoxData &item);
    // The rows of the info sheet's body, each in a group of its own: a
    // todo's "编辑"; an anniversary's and countdown's "打开"; a focus mode's
    // "开始专注" and "编辑" (which closes the sheet first); none otherwise.
    static QList<BoxOperation> operationRows(const BoxData &item);
    // The same as groups of setting rows, owned by `parent`.
    static QList<SettingItemGroup *> getBoxDataOperationSettingItemGroup(const BoxData &item, QObject *parent);
    // The kind-specific rows of the property editor: none for any kind.
    static QList<SettingItemGroup *> getBoxDataEditSettingItemGroup(const BoxData &item, QObject *parent);

    // The reorder sheet of scenes or focus modes ("移动场景顺序",
    // "移动专注模式顺序"): the kind's stored items in their order; a drop
    // writes every item's new `position`. The items are read on the item
    // store's worker; the sheet opens when they are in.
    static void showReorderSheet(BoxDataType type);
    static QCoro::Task<> openReorderSheet(BoxDataType type);

    // The one line that stands for an item, by kind: a todo's `content`; a
    // focus mode's `name`; a focus record's `name` as text; a countdown's
    // `name`, a blank and its end date as "Y-m-d"; a scene's `name`, a blank
    // and "本地场景" (data `type` "local") or "云桌" (any other or no type),
    // translated; "" for anniversaries, scene app data, unknown kinds and
    // data that is not a JSON object.
    static QString getBoxDataDescription(const BoxData &item);

    // The colour an item is drawn in: a focus record's data → data → color;
    // every other kind's metadata `color`. Colours are read strictly (six
    // or eight hex digits, with or without "#"); a missing or malformed
    // colour gives the current accent colour (Global::dynamicColor).
    static QColor getBoxDataColor(const BoxData &item);

    // Writes the todo's data `status` ("done" or "undone"), leaving every
    // other key, and stores it (a repeat copy thereby becomes a stored item).
    // The write is done on return; failures are logged. Throws BoxDataError
    // when the data is not a JSON object (nothing stored).
    static void setTodoStatus(BoxData &item, bool done);

    // Sets the metadata `archive` to the JSON boolean and stores the item;
    // the task is the store write.
    static QCoro::Task<> archiveBoxData(BoxData &item, bool archive);

    // Deletes an item, asking first ("确定删除？" / "该操作不可撤回", buttons
    // "取消" and "确定") when its kind's `confirmDelete` is set and
    // `showDialog` is true. Completes with whether deletion was decided: at
    // once with true when no question is asked, else when a button is
    // pressed (false for "取消", and when the question closes without an
    // answer). After `delayMs` on the process clock the item is soft-deleted
    // and, when it was stored, the toast "已删除" shows; the delay runs on
    // even when the screen that asked has gone.
    static QCoro::Task<bool> deleteBoxData(BoxData item, bool showDialog = true, qint64 delayMs = 0);

    // The items of a reorder sheet, in the order it starts with: scenes by
    // metadata `position`; focus modes by metadata `startTime`, then by
    // `position` (absent values count as 0; ties keep the store order).
    static QList<BoxData> sortForReorder(BoxDataType type, QList<BoxData> items);
    // Writes `position` = index into every item's metadata (also into those
    // that did not move) and stores them one after another.
    static void storeReorderedPositions(QList<BoxData> &items);
};
