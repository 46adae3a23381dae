#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "page/schedule/store/box_data.h"

// The focus-mode editor, which its own area installs from the composition
// root; BoxEditors' default editFocusMode opens it.
class FocusModeEditor {
public:
    virtual ~FocusModeEditor();
    // The installed editor, nullptr when none.
    static FocusModeEditor *instance();
    // Installs `editor` (not owned); nullptr removes it.
    static void setInstance(FocusModeEditor *editor);
    virtual void edit(const QString &actionName, const std::optional<BoxData> &item,
                      const std::optional<BoxData> &scene) = 0;
};

// The editors and pages the item sheets open. The todo, countdown, scene
// and focus-mode editors and the focus-record viewer come with their own
// areas; each installs itself here from the composition root (setInstance
// with an object whose methods open it). Without one, a request is logged
// and nothing opens. Opening the focus page and switching the home shell to
// the scene page are done here. Tests install a recording double.
class BoxEditors {
public:
    virtual ~BoxEditors();

    static BoxEditors *instance();
    // Installs `editors` (not owned); nullptr restores the default.
    static void setInstance(BoxEditors *editors);

    // TodoDialog::showAddOrEditTodoDialog: an existing todo (`item`) or a new
    // one with its due date, start and quadrant.
    virtual void editTodo(const std::optional<BoxData> &item, const std::optional<QDateTime> &dateTime = {},
                          const std::optional<QDateTime> &startDateTime = {},
                          const std::optional<int> &fourQuadrant = {});
    // EventDialog::showAddOrEditEventDialog: a countdown, or a new one on a day.
    virtual void editCountdown(const std::optional<BoxData> &item, const std::optional<QDateTime> &dateTime = {});
    // SceneDialog::showAddOrEditSceneDialog.
    virtual void editScene(const std::optional<BoxData> &item);
    // FocusModeDialog::showAddOrEditFocusModeDialog: `actionName` is the
    // focus-mode action ("番茄计时", "正计时"); `scene` the scene a new mode
    // is put in.
    virtual void editFocusMode(const QString &actionName, const std::optional<BoxData> &item,
                               const std::optional<BoxData> &scene = {});
    // FocusRecordDialog::showFocusRecordDialog.
    virtual void showFocusRecord(const BoxData &item);

    // Pushes "/scene/focus" with {"action": the mode's decoded data,
    // "boxData": the item's JSON map}. The routes share one transition, so
    // the info sheet's row and the menu entry push alike.
    virtual void startFocus(const BoxData &focusMode);
    // Pops every route above home and switches the home shell to "scene".
    virtual void openScenePage();

    // The arguments of the focus route for a focus mode.
    static QVariantMap focusRouteArguments(const BoxData &focusMode);
};
