/*
 * Carries out the actions of a focus screen: leaving, pausing, switching do-not-disturb, screen
 * and window modes, and opening sheets. The switches store their new value in the shared
 * FocusState and then tell the controller or redraw through rerender(). Page state, controller and
 * engine are held as weak pointers and tested before use, since dialogs, timers and coroutines
 * started here can finish after they are gone. A note takes one of two paths: while a focus runs
 * it goes into the timeline of FocusState; after the end it goes into the stored record first and
 * then into that timeline.
 */
#include "scene_universal_tools.h"
#include "page/scene/focus/focus_state_keys.h"

#include <QQuickWindow>
#include <QWindow>

#include "app_host.h"
#include "focus_page_state.h"
#include "global.h"
#include "global_error_hook.h"
#include "localization/better_localization.h"
#include "page/scene/focus/focus_controller.h"
#include "page/scene/focus/focus_json.h"
#include "page/scene/focus/focus_snapshot.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus_page/focus_page_log.h"
#include "page/scene/scene_render_engine/scene_render_engine.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/setting/api_provider/focus_together_provider.h"
#include "plugin_registry.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/observable_map.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "white_noise_presets.h"
#include "window_manager_service.h"

using FocusJson::Json;

namespace {

QString setting(const QString &key) { return Global::instance()->settings()->get(key); }
FocusState *focusStateInstance() { return FocusState::instance(); }
ObservableMap *data() { return FocusState::instance()->data(); }

// Closes the top route of the root navigator (a dialog, a sheet or the page).
void closeTop() { UiBridge::instance()->pop(); }

QString onOff(bool on) { return on ? i18n(QStringLiteral("开启")) : i18n(QStringLiteral("关闭")); }

// A value that is not a map gives an empty map, which exit() takes to mean that the focus belongs
// to no room.
QVariantMap roomOf() {
    const QVariant room = data()->value(FocusStateKey::focusTogether);
    return room.typeId() == QMetaType::QVariantMap ? room.toMap() : QVariantMap();
}

// Runs a task to its end without waiting; a failure goes to the error hook.
template <typename T> void detach(QCoro::Task<T> task, const char *where) {
    // The lambda captures nothing on purpose. Its closure dies at the end of this statement while
    // the coroutine may still be suspended, so the task and the label travel as parameters, which
    // live in the coroutine's own frame.
    [](QCoro::Task<T> t, QString w) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            GlobalErrorHook::reportException(e, w);
        }
    }(std::move(task), QString::fromLatin1(where));
}

} // namespace

SceneUniversalTools::SceneUniversalTools(FocusPageState *focusPageState, FocusController *focusController,
                                         SceneRenderEngine *renderEngine)
    : _focusPageState(focusPageState), _focusController(focusController), _renderEngine(renderEngine) {}

// ---- leaving ----------------------------------------------------------------

void SceneUniversalTools::leave() {
    focusStateInstance()->setIsFocusing(false);
    if (_focusPageState)
        _focusPageState->setContentOpacity(0);
    // The page fades out first; the pop belongs to the app, not to the page,
    // so it happens even when the page is gone by then.
    Clock::singleShot(kLeaveDelayMs, UiBridge::instance(), [] { closeTop(); });
}

void SceneUniversalTools::finishFocus() {
    if (_focusController)
        _focusController->startFinish();
}

// The request is sent without waiting for its answer, so leaving is not held up by the network. A
// room whose id is missing or not a number sends nothing.
void SceneUniversalTools::quitFocusTogether(const QVariantMap &room) {
    bool ok = false;
    const int id = room.value(QStringLiteral("focus_together_id")).toInt(&ok);
    if (ok)
        detach(FocusTogetherProvider::focusTogetherQuit(id), "focus-together quit");
}

// Picks the way out in a fixed order: a finished focus leaves at once, a focus in a room asks with
// the room's own warning, and an ordinary focus asks unless the setting turns that off. The room
// is tested before the setting, so the setting cannot skip the warning that rejoining is
// impossible.
void SceneUniversalTools::exit() {
    if (data()->value(FocusStateKey::isFinished).toBool()) {
        leave();
        return;
    }
    const QVariantMap room = roomOf();
    // The dialog's callbacks may run after this object has been destroyed, so they hold a weak
    // pointer and not `this`.
    QPointer<SceneUniversalTools> self(this);
    if (!room.isEmpty()) {
        AlertDialogAction stay{i18n(QStringLiteral("继续专注")), &AlertDialogAction::back, std::nullopt, true};
        AlertDialogAction quit{i18n(QStringLiteral("退出「一起专注」")),
                               [self, room] {
                                   if (self) {
                                       self->quitFocusTogether(room);
                                       self->finishFocus();
                                   }
                                   // Outside the test of self, so the shared state stops counting
                                   // as focusing and the top route closes even when the tools are
                                   // gone. It also comes after finishFocus(), so startFinish() is
                                   // called while the state still says a focus runs.
                                   focusStateInstance()->setIsFocusing(false);
                                   closeTop();
                               },
                               std::nullopt, false};
        // The content is shown as written.
        DialogHelper::showAlertDialog({stay, quit},
                                      QStringLiteral("退出后，您将无法再次加入本次「一起专注」。其他人不会受到影响"),
                                      i18n(QStringLiteral("退出本次「一起专注」？")));
        return;
    }
    if (setting(QStringLiteral("doNotShowConfirmExitFocusDialog")) == QLatin1String("true")) {
        // The finish is started before leave(), which clears the focusing flag and schedules the
        // page's closing.
        finishFocus();
        leave();
        return;
    }
    AlertDialogAction stay{i18n(QStringLiteral("继续专注")), &AlertDialogAction::back, std::nullopt, true};
    AlertDialogAction end{i18n(QStringLiteral("结束")),
                          [self] {
                              if (self)
                                  self->finishFocus();
                              focusStateInstance()->setIsFocusing(false);
                              closeTop();
                          },
                          std::nullopt, false};
    DialogHelper::showAlertDialog({stay, end}, QString(), i18n(QStringLiteral("结束专注？")));
}

// Only a running focus can be minimised. Without one the request is treated as exit(), which for a
// finished focus closes the page without asking.
void SceneUniversalTools::minimizeFocus() {
    if (!focusStateInstance()->isFocusing()) {
        exit();
        return;
    }
    closeTop();
    // After the next frame, so that the home shell shows its bubble once the
    // page has gone.
    Clock::singleShot(16, focusStateInstance(), [] { focusStateInstance()->setIsFocusingMinimizing(true); });
}

// ---- focus switches ----------------------------------------------------------

void SceneUniversalTools::togglePause() {
    // Only the exact text "true" permits pausing; any other value ends in the toast and leaves the
    // focus as it is.
    if (setting(QStringLiteral("showFocusPause")) == QLatin1String("true")) {
        if (_focusController)
            _focusController->togglePause();
        return;
    }
    // Shown as written.
    UiBridge::instance()->toast(QStringLiteral("当前设置不允许暂停专注哦"), 2000);
}

void SceneUniversalTools::toggleDND() {
    // The switch is kept as text, and whatever is not "true" counts as off, so the first toggle of
    // an unset value turns it on.
    const bool on = data()->value(FocusStateKey::dnd).toString() != QLatin1String("true");
    // Stored before setDND() is called, because that call is handed no value; keep this order.
    focusStateInstance()->set(FocusStateKey::dnd, on ? QStringLiteral("true") : QStringLiteral("false"));
    UiBridge::instance()->toast(i18n(QStringLiteral("勿扰模式已")) + onOff(on), 2000);
    if (_focusController)
        _focusController->setDND();
}

// Same text switch as in toggleDND(), but here the controller is given the new value directly.
void SceneUniversalTools::toggleKeepScreenOn() {
    const bool on = data()->value(FocusStateKey::keepScreenOn).toString() != QLatin1String("true");
    focusStateInstance()->set(FocusStateKey::keepScreenOn, on ? QStringLiteral("true") : QStringLiteral("false"));
    if (_focusController)
        _focusController->setKeepScreenOn(on);
    UiBridge::instance()->toast(i18n(QStringLiteral("屏幕常亮已")) + onOff(on), 2000);
}

// Starts from the real state of the window and not from the stored value, so a window whose mode
// was changed by other means still toggles the right way. The window service is preferred; the
// plain window is used only when that plugin is not registered.
void SceneUniversalTools::toggleFullscreen() {
    bool wasFullScreen = false;
    if (auto *wm = PluginRegistry::instance()->find<WindowManagerService>()) {
        wasFullScreen = wm->isFullScreen();
        wm->setFullScreen(!wasFullScreen);
    } else if (QWindow *window = AppHost::window()) {
        wasFullScreen = window->visibility() == QWindow::FullScreen;
        window->setVisibility(wasFullScreen ? QWindow::Windowed : QWindow::FullScreen);
    }
    // Stores the opposite of what was found, and does so before the redraw so that the layout is
    // rendered with the new value in place.
    focusStateInstance()->set(FocusStateKey::fullscreen, wasFullScreen ? QStringLiteral("false") : QStringLiteral("true"));
    rerender();
}

void SceneUniversalTools::rotateScreen() {
    // A desktop window has no screen orientation to ask for.
}

void SceneUniversalTools::continuePeriod() {
    if (_focusController)
        _focusController->setMoveOnNextPeriod(true);
}

// Draws the theme's layout again. A standard exception thrown while rendering is reported and goes
// no further, so the action that asked for the redraw still completes. Without an engine there is
// nothing to draw.
void SceneUniversalTools::rerender() {
    if (!_renderEngine)
        return;
    try {
        _renderEngine->renderLayout();
    } catch (const std::exception &e) {
        GlobalErrorHook::reportException(e, QStringLiteral("focus theme render"));
    }
}

// ---- sheets -------------------------------------------------------------------

void SceneUniversalTools::showEventDialog() { detach(showEventDialogAsync(), "schedule sheet"); }

// Opens the schedule sheet and resumes when it has closed, then redraws the theme. Everything
// needed from the members is read before the wait; after it only the weak pointer may be used, as
// the object can have been destroyed in the meantime.
QCoro::Task<> SceneUniversalTools::showEventDialogAsync() {
    QPointer<SceneUniversalTools> self(this);
    BottomDialogOptions options;
    options.cardBackground = true;
    options.allowFullscreen = false;
    options.showActionBar = false;
    options.backButtonType = BackButtonType::Done;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.FocusPage"), QStringLiteral("FocusEventSheetBody"));
    // Four fifths of the page height, for example 720 for a page of 900, or a fixed 480 when there
    // is no page state.
    options.bodyProperties.insert(QStringLiteral("sheetHeight"),
                                  _focusPageState ? _focusPageState->pageHeight() * 0.8 : 480.0);
    co_await DialogHelper::showBottomDialog(std::move(options));
    if (self)
        self->rerender();
}

// The options are moved into the task, so nothing here has to outlive the call. Unlike the
// schedule sheet, closing this one triggers no redraw.
void SceneUniversalTools::showWhiteNoiseDialog() {
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("白噪音"));
    options.allowFullscreen = true;
    options.cardBackground = true;
    options.backButtonType = BackButtonType::Done;
    options.animatedChildren = {QStringLiteral("WhiteNoisePresetList")};
    options.bottomComponent = QmlComponent::url(QStringLiteral("Tarvo.FocusPage"), QStringLiteral("WhiteNoiseBottomBar"));
    options.bottomHeight = 100;
    detach(DialogHelper::showBottomDialog(std::move(options)), "white-noise sheet");
}

// ---- the note on the current period ---------------------------------------------

namespace {

// Data that is not an object is replaced by an empty one first, since a key cannot be set on other
// JSON types. An empty text removes the key altogether, so a cleared note looks the same as one
// that was never written.
void setThought(Json &entryData, const QString &text) {
    if (!entryData.is_object())
        entryData = Json::object();
    if (text.isEmpty())
        entryData.erase("thought");
    else
        entryData["thought"] = text.toStdString();
}

QString thoughtOf(const Json &entryData) {
    if (!entryData.is_object())
        return {};
    const auto it = entryData.find("thought");
    return it != entryData.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The item's data, its inner "data" map and the decoded timeline; false when
// the record cannot be read that way.
struct RecordParts {
    Json item;
    Json timeline;
};
// Checks each level before going deeper, so callers may index "data" and call value() on the last
// timeline entry without further tests. An empty timeline is refused because back() would have no
// entry to return.
std::optional<RecordParts> readRecord(const BoxData &record) {
    RecordParts parts;
    parts.item = FocusJson::parse(record.data, Json());
    if (!parts.item.is_object())
        return std::nullopt;
    auto inner = parts.item.find("data");
    if (inner == parts.item.end() || !inner->is_object())
        return std::nullopt;
    const auto process = inner->find("focusProcess");
    if (process == inner->end())
        return std::nullopt;
    // The timeline may be stored as JSON text inside the JSON or directly as an array; both end up
    // as a parsed array.
    parts.timeline = process->is_string() ? FocusJson::parse(QString::fromStdString(process->get<std::string>()), Json())
                                          : *process;
    if (!parts.timeline.is_array() || parts.timeline.empty() || !parts.timeline.back().is_object())
        return std::nullopt;
    return parts;
}

void toastNotRecorded() { UiBridge::instance()->toast(i18n(QStringLiteral("本次专注尚未被记录")), 2000); }

// An empty id and a failed read both count as "no record", the failure with a log line, so callers
// have a single case to handle.
std::optional<BoxData> findRecord(const QString &uuid) {
    if (uuid.isEmpty())
        return std::nullopt;
    try {
        return BoxDataTool::get(uuid);
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "focus record not read: %s", e.what());
        return std::nullopt;
    }
}

} // namespace

// Works on a copy of the timeline and hands it back through setTimeline(). With an empty timeline
// there is no entry to carry a note, so nothing happens. The snapshot is written only while a
// focus runs; after the end just the shown state changes.
void SceneUniversalTools::setRunningNote(const QString &text) {
    FocusTimeline timeline = focusStateInstance()->timeline();
    if (timeline.isEmpty())
        return;
    setThought(timeline.last().data, text);
    focusStateInstance()->setTimeline(timeline);
    // The running focus is saved with its note, as after every other change.
    if (focusStateInstance()->isFocusing())
        if (FocusController *controller = FocusPageState::runningController())
            FocusSnapshot::write(controller->exportVar());
}

// Keeps two cases apart: no value when the record is not found, and an empty note when it exists
// but its contents cannot be read. showInstantRecordDialog() refuses to open only in the first
// case.
std::optional<QString> SceneUniversalTools::recordNote(const QString &recordUuid) {
    const std::optional<BoxData> record = findRecord(recordUuid);
    if (!record)
        return std::nullopt;
    const std::optional<RecordParts> parts = readRecord(*record);
    if (!parts)
        return QString();
    return thoughtOf(parts->timeline.back().value("data", Json::object()));
}

// Both texts are taken by value because the coroutine can be suspended in the store call after the
// caller's strings are gone.
QCoro::Task<bool> SceneUniversalTools::setRecordNote(QString recordUuid, QString text) {
    std::optional<BoxData> record = findRecord(recordUuid);
    std::optional<RecordParts> parts = record ? readRecord(*record) : std::nullopt;
    if (!record || !parts) {
        toastNotRecorded();
        co_return false;
    }
    Json &last = parts->timeline.back();
    Json entryData = last.value("data", Json::object());
    setThought(entryData, text);
    last["data"] = entryData;
    // Written back as JSON text whichever form was read, and the item around it is then turned
    // into text again, so quotes of the inner text are escaped once more.
    parts->item["data"]["focusProcess"] = parts->timeline.dump();
    record->data = QString::fromStdString(parts->item.dump());
    // Awaited before reporting true, so a caller that sees success knows the write has completed.
    // An exception from the store passes on to the caller.
    co_await BoxDataTool::set(*record);
    co_return true;
}

// Fills the editor from the running timeline or, after the end, from the stored record. Without a
// record the toast appears and no editor opens.
void SceneUniversalTools::showInstantRecordDialog() {
    QString note;
    if (focusStateInstance()->isFocusing()) {
        const FocusTimeline &timeline = focusStateInstance()->timeline();
        if (!timeline.isEmpty())
            note = thoughtOf(timeline.last().data);
    } else {
        const std::optional<QString> saved =
            recordNote(_focusController ? _focusController->recordUuid() : QString());
        if (!saved) {
            toastNotRecorded();
            return;
        }
        note = *saved;
    }
    QPointer<FocusController> controller = _focusController;
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("记录"));
    options.defaultText = note;
    DialogHelper::showBottomDialogWithEditText(
        [controller](const QString &text) {
            // Asked again on confirming, as the focus may have ended while the editor was open;
            // the note then belongs in the stored record and not just in the running state.
            if (focusStateInstance()->isFocusing()) {
                setRunningNote(text);
                closeTop();
                return;
            }
            // The id is read now and not when the editor opened. If the controller is gone the id
            // is empty, findRecord() finds nothing and the user gets the toast.
            const QString uuid = controller ? controller->recordUuid() : QString();
            [](QString uuid, QString text) -> QCoro::Task<> {
                bool stored = false;
                try {
                    stored = co_await setRecordNote(uuid, text);
                } catch (const std::exception &e) {
                    GlobalErrorHook::reportException(e, QStringLiteral("focus record note"));
                }
                // The editor closes only after a successful write, so on a failure the typed text
                // stays on screen.
                if (stored) {
                    // The ended focus shown on the page carries the note too,
                    // so its readers show it afresh.
                    setRunningNote(text);
                    closeTop();
                }
            }(uuid, text);
        },
        i18n(QStringLiteral("完成")), options);
}
