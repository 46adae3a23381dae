#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/scene/scene_render_engine/scene_actions.h"

class FocusController;
class FocusPageState;
class SceneRenderEngine;

// The actions that both focus-theme engines offer their theme and that the
// focus page uses itself: leave the focus screen, pause, do-not-disturb,
// keep the screen on, full screen, rotate, minimise, go on with the next
// period, and three sheets (white noise, the schedule, a note on the
// current period). Each engine owns one instance; the focus page keeps one
// of its own while it has no engine, so that it can always be left.
class SceneUniversalTools : public QObject, public SceneActions {
    Q_OBJECT
public:
    static constexpr int kLeaveDelayMs = 300;

    SceneUniversalTools(FocusPageState *focusPageState, FocusController *focusController,
                        SceneRenderEngine *renderEngine);

    FocusPageState *focusPageState() const { return _focusPageState; }
    FocusController *focusController() const { return _focusController; }
    SceneRenderEngine *renderEngine() const { return _renderEngine; }

    void exit() override;
    void togglePause() override;
    void toggleKeepScreenOn() override;
    void toggleDND() override;
    void toggleFullscreen() override;
    void rotateScreen() override;
    void minimizeFocus() override;
    void continuePeriod() override;
    void showWhiteNoiseDialog() override;
    void showEventDialog() override;
    void showInstantRecordDialog() override;

    // The sheets, completing when they have closed (the callers above do not
    // wait for them).
    QCoro::Task<> showEventDialogAsync();

    // Sets or removes the note of the last timeline entry of the focus state
    // ("" removes it); a running focus is saved with it.
    static void setRunningNote(const QString &text);
    // Writes the note into the last timeline entry of a saved focus record;
    // false (with the toast "本次专注尚未被记录") when the record is gone.
    static QCoro::Task<bool> setRecordNote(QString recordUuid, QString text);
    // The note of the last timeline entry of a saved focus record; none when
    // the record is gone.
    static std::optional<QString> recordNote(const QString &recordUuid);

private:
    // Fades the page out and closes it 300 ms later; no focus runs after.
    void leave();
    void rerender();
    void quitFocusTogether(const QVariantMap &room);
    void finishFocus();

    QPointer<FocusPageState> _focusPageState;
    QPointer<FocusController> _focusController;
    QPointer<SceneRenderEngine> _renderEngine;
};
