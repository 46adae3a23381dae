/*
 * Runs one pomodoro or count-up focus from start to finish. init or resume fills the shared
 * FocusState, then a one-second timer calls tick, which derives the times from a timeline of
 * timestamped entries instead of counting ticks, and moves a pomodoro between work and rest. New
 * periods and pauses append an entry and write a snapshot, from which resume rebuilds the session.
 * finish appends the closing entry, undoes the system changes, saves the record and clears the
 * snapshot once the record is stored or deliberately dropped. State must be loaded before the
 * timer loop starts.
 */
#include "page/scene/focus/focus_controller.h"

#include <cmath>

#include "page/scene/focus/focus_feedback.h"
#include "page/scene/focus/focus_log.h"
#include "page/scene/focus/focus_record.h"
#include "page/scene/focus/focus_rewards.h"
#include "page/scene/focus/focus_snapshot.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus/focus_state_keys.h"
#include "page/scene/focus/focus_time_totals.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "utils/format_helper.h"
#include "utils/json_text.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

using FocusJson::Json;
namespace Key = FocusStateKey;
namespace Entry = FocusEntryType;

namespace {

QString settingValue(const QString &key) { return Global::instance()->settings()->get(key); }
// Settings are compared as text: just the exact text "true" counts as on, so an empty value or "1"
// is off.
bool isSettingOn(const QString &key) { return settingValue(key) == QLatin1String("true"); }

// Whole units, halves away from zero.
qint64 roundedQuotient(qint64 value, double by) { return std::llround(double(value) / by); }

// A value of the focus mode's data read as an integer: absent is 0, a text
// that is not a decimal integer is 1.
qint64 periodLengthOf(const Json &data, const std::string &key) {
    auto it = data.find(key);
    if (it == data.end() || it->is_null())
        return 0;
    if (it->is_number_integer() || it->is_number_unsigned())
        return it->get<qint64>();
    if (it->is_string()) {
        bool ok = false;
        // " 1500000 " reads as 1500000, while "25.5" fails to parse and gives 1. A length of 1 ms
        // rounds to zero seconds, so such a period counts as over at its first tick.
        const qint64 v = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? v : 1;
    }
    return 1;
}

const QString kCurrentActionRecord = QStringLiteral("current_action_record");

} // namespace

FocusController::FocusController(QObject *parent)
    : QObject(parent), _state(FocusState::instance()), _feedback(new FocusFeedback(this)) {}

FocusController::~FocusController() {
    // A non-zero _firstTick is the id of a one-shot still pending in the process-wide Clock; the
    // one-shot resets it to 0 when it fires.
    if (_firstTick)
        Clock::instance()->cancel(_firstTick);
}

bool FocusController::isTimerRunning() const { return _timer && _timer->isActive(); }

void FocusController::setWaitingOnNextPeriod(bool waiting) {
    if (_waitingOnNextPeriod == waiting)
        return;
    _waitingOnNextPeriod = waiting;
    Q_EMIT waitingOnNextPeriodChanged();
}

void FocusController::setMoveOnNextPeriod(bool move) {
    if (_moveOnNextPeriod == move)
        return;
    _moveOnNextPeriod = move;
    Q_EMIT moveOnNextPeriodChanged();
}

void FocusController::setReady(bool ready) {
    if (_isReady == ready)
        return;
    _isReady = ready;
    Q_EMIT isReadyChanged();
}

// ---- start ----------------------------------------------------------------

QCoro::Task<> FocusController::init(const QVariantMap &args, SavedCallback onSaved, TickCallback onTick,
                                    bool useStrictMode) {
    // Arguments are built before the await: temporaries never live across a
    // suspension (g++ 12 mishandles them there).
    auto task = init(FocusJson::fromVariant(args), std::move(onSaved), std::move(onTick), useStrictMode);
    co_await std::move(task);
}

// Starts a session or a render-only display. An action of another kind than pomodoro or count-up
// just makes the controller ready, without loading state or starting the timer. Empty arguments
// mean that the state is already filled, as resume does, and must not be reset.
QCoro::Task<> FocusController::init(Json args, SavedCallback onSaved, TickCallback onTick, bool useStrictMode) {
    Q_UNUSED(useStrictMode)
    _onSaved = std::move(onSaved);
    _onTick = std::move(onTick);
    if (!args.is_object())
        args = Json::object();

    if (!args.empty()) {
        auto action = args.find("action");
        if (action != args.end() && action->is_object()) {
            const QString kind = FocusMode::fromMap(*action).actionName;
            if (kind != FocusKind::pomodoro && kind != FocusKind::countUp) {
                setReady(true);
                co_return;
            }
        }
    }

    // On a repeated init the old loop has to stop first, or its ticks would run on state that is
    // being replaced while the audio start is awaited.
    if (_timer) {
        _timer->stop();
        if (_firstTick)
            Clock::instance()->cancel(_firstTick);
        _firstTick = 0;
    }

    // Must be a JSON boolean; a text "true" does not select render-only mode.
    auto onlyRender = args.find("onlyRender");
    if (onlyRender != args.end() && onlyRender->is_boolean() && onlyRender->get<bool>()) {
        _initializeForRenderOnly();
        co_return;
    }
    auto task = _initializeForFocusSession(args);
    co_await std::move(task);
}

// In this mode tick does no more than schedule the callback, and finish does no more than stop the
// timer; neither touches the focus state.
void FocusController::_initializeForRenderOnly() {
    _onlyRender = true;
    setReady(true);
    _startTimerLoop();
}

// args refers to init's coroutine frame, which stays alive because init awaits this task. The
// timer starts only after the audio start has completed, and ready is set before it because tick
// skips its work until then.
QCoro::Task<> FocusController::_initializeForFocusSession(const Json &args) {
    _sessionStarted = true;
    _loadInitialState(args);
    _loadUserConfigurations();
    auto audio = _feedback->startAudio();
    co_await std::move(audio);
    setReady(true);
    _startTimerLoop();
}

// Non-empty arguments reset the state and store the new action and box; empty ones keep what
// resume has restored. A missing or malformed box is stored as JSON null.
void FocusController::_loadInitialState(const Json &args) {
    if (!args.empty()) {
        initVar();
        auto action = args.find("action");
        if (action != args.end() && action->is_object())
            _state->setJson(Key::dAction, *action);
        auto boxData = args.find("boxData");
        _state->setJson(Key::boxData,
                        boxData != args.end() && boxData->is_object() ? *boxData : Json(nullptr));
    }
    // New and resumed sessions share this part. The action held in the state is the source, and
    // style and data are written again from it, replacing those a snapshot brought.
    _action = FocusMode::fromMap(_state->json(Key::dAction));
    _state->setJson(Key::style, FocusJson::objectOf(_action.styleJson()));
    _state->setJson(Key::data, FocusJson::objectOf(_action.dataJson()));
    _actionName = _action.actionName;
    _color = _action.color();
    Q_EMIT loaded();
}

// In a new session the timeline is still empty here, so these changes write no snapshot of their
// own; the one written with the first work entry includes them.
void FocusController::_loadUserConfigurations() {
    if (isSettingOn(QStringLiteral("isAutoDND"))) {
        // Must be set before setDND, which reads the wanted mode from the state.
        _state->set(Key::dnd, QStringLiteral("true"));
        setDND();
    }
    if (isSettingOn(QStringLiteral("isAutoKeepScreenOn"))) {
        _state->set(Key::keepScreenOn, QStringLiteral("true"));
        setKeepScreenOn(true);
    }
}

void FocusController::_startTimerLoop() {
    // Created and connected once, then reused by a later init; connecting again would run tick
    // twice per second.
    if (!_timer) {
        _timer = new ClockTimer(this);
        connect(_timer, &ClockTimer::timeout, this, &FocusController::tick);
    }
    // An early first tick fills the display and starts the timeline after 100 ms instead of a full
    // second.
    _firstTick = Clock::singleShot(100, this, [this] {
        _firstTick = 0;
        tick();
    });
    _timer->start(1000);
}

// ---- focus state ------------------------------------------------------------

void FocusController::initVar() {
    FocusState *s = _state;
    // Resets the state to an empty pomodoro. resume relies on this too, since the snapshot
    // overload leaves isFinished and focusTogether alone.
    s->setJson(Key::dAction, FocusMode::resetDefault().toMap());
    s->set(Key::actionName, FocusKind::pomodoro);
    s->set(Key::name, QString());
    s->setJson(Key::boxData, nullptr);
    s->setJson(Key::style, Json::object());
    s->setJson(Key::data, Json::object());
    s->setTimeline({});
    s->set(Key::remainTime, qint64(0));
    s->set(Key::pastTime, qint64(0));
    s->set(Key::repeat, qint64(0));
    s->set(Key::currentTotalTime, qint64(0));
    s->set(Key::nowType, QString::fromLatin1(Entry::work));
    s->set(Key::isFinished, false);
    s->set(Key::fullscreen, QStringLiteral("false"));
    s->set(Key::floatingWindow, QStringLiteral("false"));
    s->set(Key::dnd, QStringLiteral("false"));
    s->set(Key::keepScreenOn, QStringLiteral("false"));
    // A value that is already there survives the reset; just a missing one becomes null.
    if (!s->data()->contains(Key::focusTogether))
        s->set(Key::focusTogether, QVariant::fromValue(nullptr));
    // 0 stands for "no stored record row"; exportVar then leaves the key out.
    _savedRecordRowId = 0;
    s->setIsFocusing(true);
}

// Lays a snapshot over the state. It must be a JSON object, since value() throws on other types,
// and initVar() must have run before. Most keys fall back to a default when missing.
void FocusController::initVar(const Json &snapshot) {
    FocusState *s = _state;
    s->setJson(Key::dAction, FocusJson::objectOf(snapshot.value(Key::dAction, Json::object())));
    const Json boxData = snapshot.value(Key::boxData, Json(nullptr));
    s->setJson(Key::boxData, boxData.is_object() ? boxData : Json(nullptr));
    s->set(Key::actionName, jsonToText(snapshot.value(Key::actionName, Json(""))));
    s->set(Key::name, jsonToText(snapshot.value(Key::name, Json(""))));
    s->setJson(Key::style, FocusJson::objectOf(snapshot.value(Key::style, Json::object())));
    s->setJson(Key::data, FocusJson::objectOf(snapshot.value(Key::data, Json::object())));
    s->setTimeline(FocusTimelineCodec::fromJson(snapshot.value(Key::focusProcess, Json::array())));
    // A non-number counts as 0 and a fraction is cut off: 1500.9 becomes 1500.
    auto integer = [&](const char *key) {
        const Json v = snapshot.value(key, Json(0));
        return v.is_number() ? v.get<qint64>() : qint64(0);
    };
    s->set(Key::remainTime, integer(Key::remainTime));
    s->set(Key::pastTime, integer(Key::pastTime));
    s->set(Key::repeat, integer(Key::repeat));
    s->set(Key::currentTotalTime, integer(Key::currentTotalTime));
    s->set(Key::nowType, jsonToText(snapshot.value(Key::nowType, Json(Entry::work))));
    for (const char *key : {Key::dnd, Key::fullscreen, Key::floatingWindow, Key::keepScreenOn})
        s->set(QString::fromLatin1(key), jsonToText(snapshot.value(key, Json("false"))));
    setWaitingOnNextPeriod(snapshot.value(Key::waitingOnNextPeriod, false));
    setMoveOnNextPeriod(snapshot.value(Key::moveOnNextPeriod, true));
    // Older snapshots do not say what the focus did to the system.
    auto flag = [&](const char *key) {
        const Json v = snapshot.value(key, Json(false));
        return v.is_boolean() && v.get<bool>();
    };
    // Hands back what the focus had changed before the restart, so the cleanup at the finish can
    // still undo it.
    _feedback->restoreSystemChanges(flag(Key::mutedByFocus), flag(Key::keepScreenOnByFocus));
    const Json rowId = snapshot.value(FocusSnapshot::kRecordRowIdKey, Json(0));
    _savedRecordRowId = rowId.is_number_integer() ? rowId.get<qint64>() : 0;
    s->setIsFocusing(true);
}

// The order matters: defaults first, then the snapshot over them, then init with empty arguments
// so that nothing is reset again. The snapshot is read in full before the first await.
QCoro::Task<> FocusController::resume(const Json &snapshot, SavedCallback onSaved, TickCallback onTick) {
    initVar();
    initVar(snapshot);
    auto task = init(Json::object(), std::move(onSaved), std::move(onTick));
    co_await std::move(task);
}

// The counterpart of initVar(snapshot): a key added here has to be read there, or it is lost on a
// restart. The timeline carries the real times; remainTime and pastTime are only the values of the
// last tick.
Json FocusController::exportVar() const {
    const FocusState *s = _state;
    Json j = Json::object();
    j[Key::dAction] = s->json(Key::dAction);
    j[Key::actionName] = s->text(Key::actionName).toStdString();
    j[Key::name] = s->text(Key::name).toStdString();
    const Json boxData = s->json(Key::boxData);
    j[Key::boxData] = boxData.is_object() ? boxData : Json(nullptr);
    j[Key::style] = FocusJson::objectOf(s->json(Key::style));
    j[Key::data] = FocusJson::objectOf(s->json(Key::data));
    j[Key::focusProcess] = FocusTimelineCodec::toJson(s->timeline());
    j[Key::remainTime] = s->integer(Key::remainTime);
    j[Key::pastTime] = s->integer(Key::pastTime);
    j[Key::repeat] = s->integer(Key::repeat);
    j[Key::currentTotalTime] = s->integer(Key::currentTotalTime);
    j[Key::nowType] = s->text(Key::nowType).toStdString();
    j[Key::dnd] = s->text(Key::dnd).toStdString();
    j[Key::fullscreen] = s->text(Key::fullscreen).toStdString();
    j[Key::floatingWindow] = s->text(Key::floatingWindow).toStdString();
    j[Key::keepScreenOn] = s->text(Key::keepScreenOn).toStdString();
    j[Key::waitingOnNextPeriod] = _waitingOnNextPeriod;
    j[Key::moveOnNextPeriod] = _moveOnNextPeriod;
    j[Key::mutedByFocus] = _feedback->mutedByFocus();
    j[Key::keepScreenOnByFocus] = _feedback->keepScreenOnByFocus();
    if (_savedRecordRowId > 0)
        j[FocusSnapshot::kRecordRowIdKey] = _savedRecordRowId;
    return j;
}

void FocusController::_saveSnapshot() { FocusSnapshot::write(exportVar()); }

// An entry marks when a period begins, and the next entry's time is where it ends. Callers write
// the snapshot afterwards, so that it contains the new entry.
void FocusController::_append(const QString &type, Json data) {
    _state->appendToTimeline(FocusProcessEntry(type, Clock::instance()->nowMs(), std::move(data)));
}

// ---- derived times ----------------------------------------------------------

qint64 FocusController::getNowTypeTotalTime() {
    FocusState *s = FocusState::instance();
    const Json dAction = s->json(Key::dAction);
    // Count-up has no planned length and gives 1.
    if (FocusMode::fromMap(dAction).actionName == FocusKind::countUp)
        return 1;
    const FocusTimeline &timeline = s->timeline();
    QString type = timeline.isEmpty() ? QString::fromLatin1(Entry::work) : timeline.last().type;
    // A pause belongs to the period it interrupts: after work, rest, pause the length of rest is
    // returned. The entry type doubles as the key into the mode's data, so types other than work
    // and rest end with 1 below.
    if (type == QLatin1String(Entry::pause) && timeline.size() >= 2)
        type = timeline.at(timeline.size() - 2).type;
    if (type != QLatin1String(Entry::work) && type != QLatin1String(Entry::rest))
        return 1;
    return periodLengthOf(FocusJson::objectOf(s->json(Key::data)), type.toStdString());
}

// Sums the current period across its pauses. With work at 0 s, pause at 600 s, work at 900 s and
// now at 1000 s, the last entry gives 100 s, the pause is skipped and the first work adds 600 s,
// so 700 s in total. The walk back stops at the first entry of another period. The state's nowType
// must match the last entry, which tick ensures before it asks.
qint64 FocusController::getCurrentWorkOrRestPastTime(const FocusTimeline &timeline) {
    if (timeline.isEmpty())
        return 0;
    const qint64 now = Clock::instance()->nowMs();
    const QString nowType = FocusState::instance()->text(Key::nowType);
    qint64 past = now - timeline.last().time;
    for (qsizetype i = timeline.size() - 2; i >= 0; --i) {
        const FocusProcessEntry &e = timeline.at(i);
        if (e.type == nowType)
            past += timeline.at(i + 1).time - e.time;
        else if (e.kind != FocusProcessEntry::Pause)
            break;
    }
    return past;
}

// Turns negative when a period has run out and is still waiting for the move to the next one.
qint64 FocusController::getCurrentWorkOrRestRemainTime(const FocusTimeline &timeline) {
    return getNowTypeTotalTime() - getCurrentWorkOrRestPastTime(timeline);
}

qint64 FocusController::getCurrentTotalTime(const FocusTimeline &timeline, bool finished) {
    return FocusTimeTotals::currentTotalTime(timeline, finished, FocusState::instance()->isFocusing(),
                                             Clock::instance()->nowMs());
}

QMap<QDate, qint64> FocusController::getDailyFocusTime(const FocusTimeline &timeline) {
    // toInt turns an unreadable split hour into 0.
    return FocusTimeTotals::dailyFocusTime(timeline, settingValue(QStringLiteral("focusDaySplitHour")).toInt(),
                                           FocusState::instance()->isFocusing(), Clock::instance()->nowMs());
}

// ---- tick -------------------------------------------------------------------

void FocusController::tick() {
    // Scheduled ahead of the checks below, so the callback also runs in render-only mode and
    // before the controller is ready. The delay lets it see the values this tick has written.
    Clock::singleShot(100, this, [this] {
        if (!_onTick)
            return;
        try {
            _onTick();
        } catch (const std::exception &e) {
            qCWarning(lcFocus, "focus tick callback failed: %s", e.what());
        }
    });
    if (_onlyRender || !_isReady || _finishing || _state->data()->value(Key::isFinished).toBool())
        return;
    // Has to come first: it guarantees a non-empty timeline, which the last() below depends on.
    _ensureFocusProcessStarted();
    // A resumed focus that had already ended is being finished: nothing of
    // the running focus is updated any more.
    if (_finishing)
        return;
    // The elapsed-time walk matches entries against this value, so it is refreshed before the
    // times are computed.
    _state->set(Key::nowType, _state->timeline().last().type);
    _checkForLongPauseReminder();
    _updateTimerValues();
    _checkAndHandlePeriodCompletion();
    if (_finishing)
        return;
    _updateLivePlatformUI();
}

// The start time of a new focus is its first working tick, not the call of init. A timeline that
// already ends with a finish entry comes from a snapshot whose record was still outstanding, so
// the finish is run again.
void FocusController::_ensureFocusProcessStarted() {
    const FocusTimeline &timeline = _state->timeline();
    if (timeline.isEmpty()) {
        _append(Entry::work);
        _saveSnapshot();
    } else if (timeline.last().kind == FocusProcessEntry::Finish) {
        startFinish();
    }
}

void FocusController::_checkForLongPauseReminder() {
    const FocusTimeline &timeline = _state->timeline();
    if (timeline.isEmpty() || timeline.last().kind != FocusProcessEntry::Pause)
        return;
    const qint64 d = Clock::instance()->nowMs() - timeline.last().time;
    // Rounding makes 299.6 s and 300.4 s both 300, step 1; the remembered pair lets just the first
    // of them remind. At 600 s step 2 follows.
    const qint64 seconds = roundedQuotient(d, 1000.0);
    // Zero is a multiple of 300 as well, so the first second of a pause is excluded by its length.
    if (seconds % 300 != 0 || d <= 1000)
        return;
    // Once per 300 s of one pause, also when two ticks land on the same
    // whole second.
    const qint64 pauseStart = timeline.last().time;
    const qint64 step = seconds / 300;
    if (_lastPauseReminder == std::pair(pauseStart, step))
        return;
    _lastPauseReminder = {pauseStart, step};
    _feedback->longPauseReminder();
}

void FocusController::_updateTimerValues() {
    const QString nowType = _state->text(Key::nowType);
    const FocusTimeline &timeline = _state->timeline();
    // While paused, nowType is neither work nor rest, so the pomodoro values stay frozen at those
    // of the last running tick.
    if (isPomodoro()) {
        if (nowType != QLatin1String(Entry::work) && nowType != QLatin1String(Entry::rest))
            return;
        const qint64 past = getCurrentWorkOrRestPastTime(timeline);
        _state->set(Key::remainTime, getNowTypeTotalTime() - past);
        _state->set(Key::pastTime, past);
        _state->set(Key::currentTotalTime, getCurrentTotalTime(timeline, false));
    } else if (isCountUp()) {
        // Count-up keeps no remaining time or running total; pastTime alone is its result and is
        // what _focusTotal reads.
        if (nowType == QLatin1String(Entry::work))
            _state->set(Key::pastTime, getCurrentWorkOrRestPastTime(timeline));
    }
}

void FocusController::_checkAndHandlePeriodCompletion() {
    if (!isPomodoro())
        return;
    // Less than half a second left counts as over: 499 ms rounds to 0, while 500 ms rounds to 1
    // and waits for the next tick.
    const qint64 seconds = roundedQuotient(_state->integer(Key::remainTime), 1000.0);
    // A requested skip ends a rest at once and moves on even when _moveOnNextPeriod is off.
    const bool skipping = _skipRest && _state->text(Key::nowType) == QLatin1String(Entry::rest);
    if (seconds >= 1 && !skipping)
        return;
    // The flag limits the notification and the settings lookup to once per period end. Later ticks
    // just look whether _moveOnNextPeriod has been turned on meanwhile.
    if (!_waitingOnNextPeriod) {
        setWaitingOnNextPeriod(true);
        _handleModeChange();
    }
    if (_moveOnNextPeriod || skipping)
        _moveToNextPeriod();
    // The request is used up with the period that ended, so it cannot carry over into a later
    // rest.
    _skipRest = false;
}

// The settings are chosen by the period that ended: after a rest autoMoveOnRestPeriod decides
// whether work starts by itself, after work autoMoveOnFocusPeriod decides about the rest. The
// decision comes before the notification, which depends on it.
void FocusController::_handleModeChange() {
    const QString ended = _state->text(Key::nowType);
    if (ended == QLatin1String(Entry::rest))
        setMoveOnNextPeriod(isSettingOn(QStringLiteral("autoMoveOnRestPeriod")));
    else if (ended == QLatin1String(Entry::work))
        setMoveOnNextPeriod(isSettingOn(QStringLiteral("autoMoveOnFocusPeriod")));
    else
        setMoveOnNextPeriod(false);
    // A period whose end finishes the focus at once announces no next
    // period: only the finish notification follows.
    const bool skipping = _skipRest && ended == QLatin1String(Entry::rest);
    if (!((_moveOnNextPeriod || skipping) && _nextMoveFinishes()))
        modeChangeNotification();
    // Stores the waiting flags as well, so a restart returns to the same wait without announcing
    // the period end again.
    _saveSnapshot();
}

qint64 FocusController::_cycles() const {
    bool ok = false;
    // The count may be a number or a text, so both go through text: " 4 " gives 4, while a missing
    // count becomes an empty text and ends as 1.
    const qint64 cycles = jsonToText(FocusJson::objectOf(_state->json(Key::data)).value(Key::repeat, Json("")))
                              .trimmed()
                              .toLongLong(&ok);
    return ok ? cycles : 1; // a focus mode without a readable cycle count runs one cycle
}

// A dry run of _moveToNextPeriod without changing state; the two must keep the same conditions.
// With 4 cycles and repeat at 3, the end of work finishes at once when skip_last_rest is on, since
// 3 + 1 = 4. Otherwise a last rest runs, and its end raises repeat to 4, which finishes.
bool FocusController::_nextMoveFinishes() const {
    const QString ended = _state->text(Key::nowType);
    qint64 repeat = _state->integer(Key::repeat);
    if (ended == QLatin1String(Entry::rest))
        ++repeat;
    const qint64 cycles = _cycles();
    if (ended == QLatin1String(Entry::work) && repeat + 1 == cycles && isSettingOn(QStringLiteral("skip_last_rest")))
        return true;
    return repeat >= cycles;
}

void FocusController::_moveToNextPeriod() {
    // Both flags are cleared before the new entry is saved, so the next period does not start as
    // already waiting or already released.
    setWaitingOnNextPeriod(false);
    setMoveOnNextPeriod(false);
    const qint64 cycles = _cycles();
    const QString ended = _state->text(Key::nowType);
    qint64 repeat = _state->integer(Key::repeat);
    // A cycle is counted at the end of its rest, not of its work, so repeat is still 0 during the
    // first work and the first rest.
    if (ended == QLatin1String(Entry::rest)) {
        ++repeat;
        _state->set(Key::repeat, repeat);
    }
    if (ended == QLatin1String(Entry::work) && repeat + 1 == cycles && isSettingOn(QStringLiteral("skip_last_rest"))) {
        // Set before startFinish, because the finish entry and the notifications take the value
        // from there.
        _complete = true;
        startFinish();
        return;
    }
    if (repeat >= cycles) {
        _complete = true;
        startFinish();
        return;
    }
    const QString next = QString::fromLatin1(ended == QLatin1String(Entry::work) ? Entry::rest : Entry::work);
    // The snapshot names the period that now runs.
    _state->set(Key::nowType, next);
    _append(next);
    _saveSnapshot();
}

// ---- pause, do-not-disturb, keep-screen-on ----------------------------------

void FocusController::togglePause() {
    // The setting limits just this toggle; setPause itself does not look at it.
    if (!isSettingOn(QStringLiteral("showFocusPause")) || !_state->isFocusing())
        return;
    const FocusTimeline &timeline = _state->timeline();
    const bool paused = !timeline.isEmpty() && timeline.last().kind == FocusProcessEntry::Pause;
    setPause(!paused);
}

// Expects a real change, as togglePause makes sure of: with false the last entry must be the
// pause. A finishing or finished focus is left alone, so no entry can follow the finish entry.
void FocusController::setPause(bool pause) {
    if (_finishing || _state->data()->value(Key::isFinished).toBool())
        return;
    const FocusTimeline &timeline = _state->timeline();
    QString type;
    if (pause) {
        FocusFeedback::cancelScheduledNotifications();
        type = QString::fromLatin1(Entry::pause);
    } else {
        if (timeline.size() < 2)
            return;
        // Continues the period that was interrupted: from work, pause the new entry is work again,
        // and the elapsed-time walk joins both parts.
        type = timeline.at(timeline.size() - 2).type;
    }
    _state->set(Key::nowType, type);
    _append(type);
    _saveSnapshot();
}

void FocusController::setDND() {
    bool changed = false;
    if (_state->text(Key::dnd) == QLatin1String("true")) {
        changed = _feedback->setMuted(true);
    } else {
        // Read before unmute, so that the snapshot is rewritten just when there was a mute of the
        // focus to lift.
        changed = _feedback->mutedByFocus();
        _feedback->unmute();
    }
    _saveSystemChanges(changed);
}

void FocusController::setKeepScreenOn(bool on) { _saveSystemChanges(_feedback->setKeepScreenOn(on)); }

// Before the first timeline entry there is no session worth restoring, and during the finish the
// snapshots are written by the finishing steps themselves.
void FocusController::_saveSystemChanges(bool changed) {
    // What the focus did to the system is part of the snapshot, so that a
    // restart still undoes it at the finish.
    if (changed && _sessionStarted && !_finishing && !_state->timeline().isEmpty() &&
        !_state->data()->value(Key::isFinished).toBool())
        _saveSnapshot();
}

void FocusController::appLifecycleChange(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive && !_onlyRender && !_state->data()->value(Key::isFinished).toBool())
        FocusFeedback::cancelScheduledNotifications();
}

// ---- finish -----------------------------------------------------------------

void FocusController::startFinish() {
    // Nobody awaits this run. Repeated calls are harmless because finish checks _finishing and
    // isFinished itself.
    QCoro::connect(finish(), this, [] {});
}

// Count-up uses the value of its last tick, up to about a second old; a pomodoro computes its
// total from the timeline.
qint64 FocusController::_focusTotal() const {
    if (isCountUp())
        return _state->integer(Key::pastTime);
    return getCurrentTotalTime(_state->timeline(), false);
}

// Closes the session in a fixed order: the finish entry is saved first, then the system changes
// are undone, and only then is the record written, so a quit during the write can be made up for
// from the snapshot.
QCoro::Task<> FocusController::finish() {
    if (_onlyRender) {
        if (_timer)
            _timer->stop();
        co_return;
    }
    if (!_sessionStarted || _finishing || _state->data()->value(Key::isFinished).toBool())
        co_return;
    // Set before the first await, so a tick or a second call in the meantime cannot start another
    // finish.
    _finishing = true;
    // The controller may be destroyed while the save is awaited; members are touched afterwards
    // only if this pointer is still set.
    QPointer<FocusController> self(this);
    try {
        FocusFeedback::cancelScheduledNotifications();
        _finalizeFocusProcess();
        _cleanupPlatformIntegrations();
        _feedback->finishNotifications(_complete, _focusTotal());
        auto save = _saveFocusRecordIfNeeded();
        const bool kept = co_await std::move(save);
        if (!self)
            co_return;
        // A failed save keeps the snapshot with its finish entry, so that a resume can run the
        // finish again.
        if (kept)
            FocusSnapshot::clear();
        _showFinishToastAndVibrate();
    } catch (const std::exception &e) {
        qCWarning(lcFocus, "focus finish: %s", e.what());
    }
    // Also reached after a failure, so the timer stops and finished is emitted even when the
    // record was not stored.
    if (self)
        _cleanupInternalState();
}

void FocusController::_finalizeFocusProcess() {
    const FocusTimeline &timeline = _state->timeline();
    // A resumed focus that had already ended keeps its one finish entry.
    if (timeline.isEmpty() || timeline.last().kind != FocusProcessEntry::Finish) {
        Json data = Json::object();
        // Kept in the entry, so that a finish repeated after a restart still tells a completed
        // focus from one ended early.
        data["complete"] = _complete;
        _append(Entry::finish, data);
    } else {
        _complete = timeline.last().data.value("complete", false);
    }
    // Until the record is stored, the ended focus stays saved with its
    // finish entry, so a failed write or a quit in between does not lose it.
    _saveSnapshot();
}

void FocusController::_cleanupPlatformIntegrations() {
    // Asked before the cleanup, since afterwards the flags no longer tell whether the saved
    // snapshot is out of date.
    const bool hadSystemChanges = _feedback->mutedByFocus() || _feedback->keepScreenOnByFocus();
    _feedback->cleanupPlatformIntegrations();
    // The ended focus stays saved until its record is stored: it no longer
    // holds a mute that a restart would lift again.
    if (hadSystemChanges)
        _saveSnapshot();
}

// The result says whether the snapshot may go: true when the record is stored or dropped on
// purpose, false when storing failed. With saveRecordLessThanAMinute at "false", 59999 ms is
// dropped and 60000 ms is stored; with another value short records are stored too.
QCoro::Task<bool> FocusController::_saveFocusRecordIfNeeded() {
    const qint64 total = _focusTotal();
    if (total < 60000 && settingValue(QStringLiteral("saveRecordLessThanAMinute")) == QLatin1String("false")) {
        UiBridge::instance()->toast(i18n(QStringLiteral("小于一分钟的记录不会被保存")), 2000);
        co_return true;
    }
    try {
        auto save = _saveFocusRecord(total);
        co_await std::move(save);
        co_return true;
    } catch (const std::exception &e) {
        qCWarning(lcFocus, "focus record not saved: %s", e.what());
        UiBridge::instance()->toast(i18n(QStringLiteral("专注记录保存失败，下次启动时会再次保存")), 2000);
        co_return false;
    }
}

QCoro::Task<> FocusController::_saveFocusRecord(qint64 total) {
    if (_isRecordSaved)
        co_return;
    // Set before the await, so a second call meanwhile does not store the same focus twice.
    _isRecordSaved = true;
    QPointer<FocusController> self(this);
    try {
        FocusRecord::Input input;
        input.action = _action;
        input.kind = _actionName;
        input.timeline = _state->timeline();
        input.total = total;
        input.color = jsonToText(FocusJson::objectOf(_state->json(Key::style)).value("color", Json("")));
        input.boxData = _state->json(Key::boxData);
        input.nowMs = Clock::instance()->nowMs();
        // Taken after the finish entry was appended, so the exported state describes the ended
        // focus.
        input.snapshot = exportVar();
        input.savedRowId = _savedRecordRowId;
        auto save = FocusRecord::save(std::move(input));
        const FocusRecord::Saved saved = co_await std::move(save);
        if (!self)
            co_return;
        // Remembered before the callbacks run, so later snapshots name the stored row.
        _savedRecordRowId = saved.rowId;
        _recordUuid = saved.uuid;
        Q_EMIT recordUuidChanged();
        if (_onSaved)
            _onSaved(saved.uuid);
        _checkAndShowRewards();
    } catch (...) {
        if (self)
            _isRecordSaved = false; // not stored: a later finish may try again
        throw;
    }
}

void FocusController::_checkAndShowRewards() { FocusRewards::checkAndShowRewards(); }

void FocusController::_showFinishToastAndVibrate() {
    // Rounded to the nearest minute: 89999 ms shows as 1 and 90000 ms as 2.
    const qint64 minutes = roundedQuotient(_focusTotal(), 60000.0);
    // Count-up has no planned end, so stopping it always reads as completed.
    const QString head = (isCountUp() || _complete) ? i18n(QStringLiteral("专注已完成\n本次专注: "))
                                                    : i18n(QStringLiteral("专注已结束\n本次专注: "));
    UiBridge::instance()->toast(head + FormatHelper::minuteToHourMinute(int(minutes)), 2000);
}

// isFinished is set first, so a tick that still arrives does nothing but schedule the callback.
// The timer no longer drives the display, hence one direct callback with the final state. finished
// comes last, when the values are settled, and does not wait for syncDelete.
void FocusController::_cleanupInternalState() {
    _state->set(Key::isFinished, true);
    if (_timer)
        _timer->stop();
    if (_firstTick) {
        Clock::instance()->cancel(_firstTick);
        _firstTick = 0;
    }
    _state->setIsFocusing(false);
    _state->set(Key::focusTogether, QVariant::fromValue(nullptr));
    if (_onTick) {
        try {
            _onTick();
        } catch (const std::exception &e) {
            qCWarning(lcFocus, "focus tick callback failed: %s", e.what());
        }
    }
    QCoro::connect(YjsSyncManager::instance()->syncDelete(), this, [] {});
    Q_EMIT finished();
}


void FocusController::_updateLivePlatformUI() { _feedback->updateLivePlatformUI(); }

// When _handleModeChange calls this, nowType still names the period that has just ended.
void FocusController::modeChangeNotification() { _feedback->modeChangeNotification(_state->text(Key::nowType)); }
