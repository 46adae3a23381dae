#pragma once

#include <QColor>
#include <QDate>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

#include "page/scene/focus/focus_mode.h"
#include "page/scene/focus/focus_timeline.h"
#include "utils/clock.h"

class ClockTimer;
class FocusFeedback;
class FocusState;

// Runs one focus: keeps its timeline, drives it with a one-second timer on
// the process Clock through work, rest and pause periods until it finishes,
// and publishes what the focus screen shows in FocusState (`data` map). The
// focus page creates it and keeps the one that runs; a controller runs at
// most one focus.
class FocusController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the focus page")
    Q_PROPERTY(bool waitingOnNextPeriod READ waitingOnNextPeriod NOTIFY waitingOnNextPeriodChanged)
    Q_PROPERTY(bool moveOnNextPeriod READ moveOnNextPeriod WRITE setMoveOnNextPeriod NOTIFY moveOnNextPeriodChanged)
    Q_PROPERTY(bool skipRest READ skipRest WRITE setSkipRest)
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
    Q_PROPERTY(bool complete READ complete)
    Q_PROPERTY(bool onlyRender READ onlyRender CONSTANT)
    Q_PROPERTY(QString actionName READ actionName NOTIFY loaded)
    Q_PROPERTY(QColor color READ color NOTIFY loaded)
    Q_PROPERTY(QString recordUuid READ recordUuid NOTIFY recordUuidChanged)
    Q_PROPERTY(bool isRecordSaved READ isRecordSaved NOTIFY recordUuidChanged)
public:
    using Json = FocusJson::Json;
    using TickCallback = std::function<void()>;
    using SavedCallback = std::function<void(const QString &uuid)>;

    explicit FocusController(QObject *parent = nullptr);
    ~FocusController() override;

    // Starts the controller. `args`: {"action": focus mode map, "boxData":
    // item JSON or null, "onlyRender": bool}; an empty object continues the
    // focus that initVar(snapshot) has just restored. Completes when the
    // timer loop runs.
    QCoro::Task<> init(Json args, SavedCallback onSaved = {}, TickCallback onTick = {}, bool useStrictMode = false);
    QCoro::Task<> init(const QVariantMap &args, SavedCallback onSaved = {}, TickCallback onTick = {},
                       bool useStrictMode = false);
    // Resets the focus state to a fresh focus; sets isFocusing.
    void initVar();
    // Restores the focus state from a snapshot (exportVar's map); sets
    // isFocusing. Run initVar() first.
    void initVar(const Json &snapshot);
    // initVar(), initVar(snapshot) and init({}) in one step: how a saved
    // focus is resumed.
    QCoro::Task<> resume(const Json &snapshot, SavedCallback onSaved = {}, TickCallback onTick = {});

    // One timer step; also called directly to apply a button at once.
    Q_INVOKABLE void tick();
    Q_INVOKABLE void togglePause();
    void setPause(bool pause);
    // Mutes the system sound while the state's dnd is "true", unmutes it
    // otherwise.
    Q_INVOKABLE void setDND();
    // Asks the platform to keep the screen on (or lets it go), remembering
    // the request so that the finish can release it.
    Q_INVOKABLE void setKeepScreenOn(bool on);
    // Ends the focus; completes when the record is saved and the clean-up
    // done. A second call while one runs does nothing.
    QCoro::Task<> finish();
    // finish() without waiting (QML and timer callbacks).
    Q_INVOKABLE void startFinish();
    // The snapshot of the running focus (18 keys in their fixed order, and
    // "recordRowId" once the ended focus's row is written).
    Json exportVar() const;
    void appLifecycleChange(Qt::ApplicationState state);

    // Replaces the tick callback (a reopened focus page takes over).
    void setOnTick(TickCallback onTick) { _onTick = std::move(onTick); }
    void setOnSaved(SavedCallback onSaved) { _onSaved = std::move(onSaved); }

    bool waitingOnNextPeriod() const { return _waitingOnNextPeriod; }
    bool moveOnNextPeriod() const { return _moveOnNextPeriod; }
    void setMoveOnNextPeriod(bool move);
    bool skipRest() const { return _skipRest; }
    void setSkipRest(bool skip) { _skipRest = skip; }
    bool isReady() const { return _isReady; }
    bool complete() const { return _complete; }
    bool onlyRender() const { return _onlyRender; }
    bool isFinishing() const { return _finishing; }
    QString actionName() const { return _actionName; }
    QColor color() const { return _color; }
    const FocusMode &action() const { return _action; }
    QString recordUuid() const { return _recordUuid; }
    bool isRecordSaved() const { return _isRecordSaved; }
    bool isTimerRunning() const;

    // Derived times of the running focus (read the process focus state).
    static qint64 getNowTypeTotalTime();
    static qint64 getCurrentWorkOrRestPastTime(const FocusTimeline &timeline);
    static qint64 getCurrentWorkOrRestRemainTime(const FocusTimeline &timeline);
    // Work time of a timeline; `finished` true for stored records.
    static qint64 getCurrentTotalTime(const FocusTimeline &timeline, bool finished);
    // Work time per focus day (setting focusDaySplitHour), keyed by date.
    static QMap<QDate, qint64> getDailyFocusTime(const FocusTimeline &timeline);
    // Notifications, tray, launcher progress, audio and the system changes
    // of the running focus.
    FocusFeedback *feedback() const { return _feedback; }
    // The sound and notification of the period that has just ended.
    void modeChangeNotification();

Q_SIGNALS:
    void waitingOnNextPeriodChanged();
    void moveOnNextPeriodChanged();
    void isReadyChanged();
    void loaded();
    void recordUuidChanged();
    void finished();

private:
    bool isPomodoro() const { return _actionName == FocusKind::pomodoro; }
    bool isCountUp() const { return _actionName == FocusKind::countUp; }
    void setWaitingOnNextPeriod(bool waiting);
    void setReady(bool ready);

    void _startTimerLoop();
    void _initializeForRenderOnly();
    QCoro::Task<> _initializeForFocusSession(const Json &args);
    void _loadInitialState(const Json &args);
    void _loadUserConfigurations();
    void _ensureFocusProcessStarted();
    void _checkForLongPauseReminder();
    void _updateTimerValues();
    void _checkAndHandlePeriodCompletion();
    void _handleModeChange();
    void _moveToNextPeriod();
    qint64 _cycles() const;
    bool _nextMoveFinishes() const;
    void _updateLivePlatformUI();
    void _finalizeFocusProcess();
    void _cleanupPlatformIntegrations();
    void _saveSystemChanges(bool changed);
    QCoro::Task<bool> _saveFocusRecordIfNeeded();
    QCoro::Task<> _saveFocusRecord(qint64 total);
    void _checkAndShowRewards();
    void _showFinishToastAndVibrate();
    void _cleanupInternalState();
    void _saveSnapshot();
    void _append(const QString &type, Json data = Json::object());
    qint64 _focusTotal() const;

    ClockTimer *_timer = nullptr;
    Clock::Id _firstTick = 0;
    TickCallback _onTick;
    SavedCallback _onSaved;
    FocusMode _action;
    QString _actionName;
    QColor _color = QColor(Qt::transparent);
    bool _waitingOnNextPeriod = false;
    bool _moveOnNextPeriod = true;
    bool _skipRest = false;
    bool _complete = false;
    bool _isReady = false;
    bool _onlyRender = false;
    bool _isRecordSaved = false;
    // The ActionRecord row of this focus once written (also after a restart
    // that resumed an ended focus whose row was already written), else 0.
    qint64 _savedRecordRowId = 0;
    bool _finishing = false;
    bool _sessionStarted = false;
    QString _recordUuid;
    // The pause (its start) and the 300 s step last reminded of.
    std::pair<qint64, qint64> _lastPauseReminder{-1, -1};
    FocusState *_state;
    FocusFeedback *_feedback;
};
