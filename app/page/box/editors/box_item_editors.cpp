#include "box_item_editors.h"

#include "event_dialog.h"
#include "page/scene/focus_record/focus_record_dialog.h"
#include "scene_dialog.h"
#include "todo_dialog.h"

void BoxItemEditors::editTodo(const std::optional<BoxData> &item, const std::optional<QDateTime> &dateTime,
                              const std::optional<QDateTime> &startDateTime, const std::optional<int> &fourQuadrant) {
    TodoDialog::showAddOrEditTodoDialog(item, dateTime, startDateTime, fourQuadrant);
}

void BoxItemEditors::editCountdown(const std::optional<BoxData> &item, const std::optional<QDateTime> &dateTime) {
    EventDialog::showAddOrEditEventDialog(item, dateTime);
}

void BoxItemEditors::editScene(const std::optional<BoxData> &item) { SceneDialog::showAddOrEditSceneDialog(item); }

void BoxItemEditors::showFocusRecord(const BoxData &item) { FocusRecordDialog::showFocusRecordDialog(item); }
