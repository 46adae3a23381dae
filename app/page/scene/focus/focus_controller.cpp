#include "page/scene/focus/focus_controller.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>

#include "app_host.h"
#include "page/scene/focus/focus_log.h"
#include "page/scene/focus/focus_platform.h"
#include "page/scene/focus/focus_record.h"
#include "page/scene/focus/focus_rewards.h"
#include "page/scene/focus/focus_snapshot.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus/focus_time_totals.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/scene/focus/my_audio_handler.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "utils/format_helper.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

using FocusJson::Json;

namespace {

QString setting(const QString &key) { return Global::instance()->settings()->get(key); }
bool settingIsTrue(const QString &key) { return setting(key) == QLatin1String("true"); }

// Whole units, halves away from zero.
qint64 roundedDiv(qint64 value, double by) { return std::llround(double(value) / by); }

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
        const qint64 v = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? v : 1;
    }
    return 1;
}

const QString kCurrentActionRecord = QStringLiteral("current_action_record");

} // namespace

FocusController::FocusController(QObject *parent) : QObject(parent), _state(FocusState::instance()) {}

FocusController::~FocusController() {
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

    if (_timer) {
        _timer->stop();
        if (_firstTick)
            Clock::instance()->cancel(_firstTick);
        _firstTick = 0;
    }

    auto onlyRender = args.find("onlyRender");
    if (onlyRender != args.end() && onlyRender->is_boolean() && onlyRender->get<bool>()) {
        _initializeForRenderOnly();
        co_return;
    }
    auto task = _initializeForFocusSession(args);
    co_await std::move(task);
}

void FocusController::_initializeForRenderOnly() {
    _onlyRender = true;
    setReady(true);
    _startTimerLoop();
}

QCoro::Task<> FocusController::_initializeForFocusSession(const Json &args) {
    _sessionStarted = true;
    _loadInitialState(args);
    _loadUserConfigurations();
    auto audio = startAudio();
    co_await std::move(audio);
    setReady(true);
    _startTimerLoop();
}

void FocusController::_loadInitialState(const Json &args) {
    if (!args.empty()) {
        initVar();
        auto action = args.find("action");
        if (action != args.end() && action->is_object())
            _state->setJson(QStringLiteral("dAction"), *action);
        auto boxData = args.find("boxData");
        _state->setJson(QStringLiteral("boxData"),
                        boxData != args.end() && boxData->is_object() ? *boxData : Json(nullptr));
    }
    _action = FocusMode::fromMap(_state->json(QStringLiteral("dAction")));
    _state->setJson(QStringLiteral("style"), FocusJson::objectOf(_action.styleJson()));
    _state->setJson(QStringLiteral("data"), FocusJson::objectOf(_action.dataJson()));
    _actionName = _action.actionName;
    _color = _action.color();
    Q_EMIT loaded();
}

void FocusController::_loadUserConfigurations() {
    if (settingIsTrue(QStringLiteral("isAutoDND"))) {
        _state->set(QStringLiteral("dnd"), QStringLiteral("true"));
        setDND();
    }
    if (settingIsTrue(QStringLiteral("isAutoKeepScreenOn"))) {
        _state->set(QStringLiteral("keepScreenOn"), QStringLiteral("true"));
        setKeepScreenOn(true);
    }
}

void FocusController::_startTimerLoop() {
    if (!_timer) {
        _timer = new ClockTimer(this);
        connect(_timer, &ClockTimer::timeout, this, &FocusController::tick);
    }
    _firstTick = Clock::singleShot(100, this, [this] {
        _firstTick = 0;
        tick();
    });
    _timer->start(1000);
}

// ---- focus state ------------------------------------------------------------

void FocusController::initVar() {
    FocusState *s = _state;
    s->setJson(QStringLiteral("dAction"), FocusMode::resetDefault().toMap());
    s->set(QStringLiteral("actionName"), FocusKind::pomodoro);
    s->set(QStringLiteral("name"), QString());
    s->setJson(QStringLiteral("boxData"), nullptr);
    s->setJson(QStringLiteral("style"), Json::object());
    s->setJson(QStringLiteral("data"), Json::object());
    s->setTimeline({});
    s->set(QStringLiteral("remainTime"), qint64(0));
    s->set(QStringLiteral("pastTime"), qint64(0));
    s->set(QStringLiteral("repeat"), qint64(0));
    s->set(QStringLiteral("currentTotalTime"), qint64(0));
    s->set(QStringLiteral("nowType"), QStringLiteral("work"));
    s->set(QStringLiteral("isFinished"), false);
    s->set(QStringLiteral("fullscreen"), QStringLiteral("false"));
    s->set(QStringLiteral("floatingWindow"), QStringLiteral("false"));
    s->set(QStringLiteral("dnd"), QStringLiteral("false"));
    s->set(QStringLiteral("keepScreenOn"), QStringLiteral("false"));
    if (!s->data()->contains(QStringLiteral("focusTogether")))
        s->set(QStringLiteral("focusTogether"), QVariant::fromValue(nullptr));
    _savedRecordRowId = 0;
    s->setIsFocusing(true);
}

void FocusController::initVar(const Json &snapshot) {
    FocusState *s = _state;
    s->setJson(QStringLiteral("dAction"), FocusJson::objectOf(snapshot.value("dAction", Json::object())));
    const Json boxData = snapshot.value("boxData", Json(nullptr));
    s->setJson(QStringLiteral("boxData"), boxData.is_object() ? boxData : Json(nullptr));
    s->set(QStringLiteral("actionName"), FocusJson::text(snapshot.value("actionName", Json(""))));
    s->set(QStringLiteral("name"), FocusJson::text(snapshot.value("name", Json(""))));
    s->setJson(QStringLiteral("style"), FocusJson::objectOf(snapshot.value("style", Json::object())));
    s->setJson(QStringLiteral("data"), FocusJson::objectOf(snapshot.value("data", Json::object())));
    s->setTimeline(FocusTimelineCodec::fromJson(snapshot.value("focusProcess", Json::array())));
    auto integer = [&](const char *key) {
        const Json v = snapshot.value(key, Json(0));
        return v.is_number() ? v.get<qint64>() : qint64(0);
    };
    s->set(QStringLiteral("remainTime"), integer("remainTime"));
    s->set(QStringLiteral("pastTime"), integer("pastTime"));
    s->set(QStringLiteral("repeat"), integer("repeat"));
    s->set(QStringLiteral("currentTotalTime"), integer("currentTotalTime"));
    s->set(QStringLiteral("nowType"), FocusJson::text(snapshot.value("nowType", Json("work"))));
    for (const char *key : {"dnd", "fullscreen", "floatingWindow", "keepScreenOn"})
        s->set(QString::fromLatin1(key), FocusJson::text(snapshot.value(key, Json("false"))));
    setWaitingOnNextPeriod(snapshot.value("waitingOnNextPeriod", false));
    setMoveOnNextPeriod(snapshot.value("moveOnNextPeriod", true));
    const Json rowId = snapshot.value(FocusSnapshot::kRecordRowIdKey, Json(0));
    _savedRecordRowId = rowId.is_number_integer() ? rowId.get<qint64>() : 0;
    s->setIsFocusing(true);
}

QCoro::Task<> FocusController::resume(const Json &snapshot, SavedCallback onSaved, TickCallback onTick) {
    initVar();
    initVar(snapshot);
    auto task = init(Json::object(), std::move(onSaved), std::move(onTick));
    co_await std::move(task);
}

Json FocusController::exportVar() const {
    const FocusState *s = _state;
    Json j = Json::object();
    j["dAction"] = s->json(QStringLiteral("dAction"));
    j["actionName"] = s->text(QStringLiteral("actionName")).toStdString();
    j["name"] = s->text(QStringLiteral("name")).toStdString();
    const Json boxData = s->json(QStringLiteral("boxData"));
    j["boxData"] = boxData.is_object() ? boxData : Json(nullptr);
    j["style"] = FocusJson::objectOf(s->json(QStringLiteral("style")));
    j["data"] = FocusJson::objectOf(s->json(QStringLiteral("data")));
    j["focusProcess"] = FocusTimelineCodec::toJson(s->timeline());
    j["remainTime"] = s->integer(QStringLiteral("remainTime"));
    j["pastTime"] = s->integer(QStringLiteral("pastTime"));
    j["repeat"] = s->integer(QStringLiteral("repeat"));
    j["currentTotalTime"] = s->integer(QStringLiteral("currentTotalTime"));
    j["nowType"] = s->text(QStringLiteral("nowType")).toStdString();
    j["dnd"] = s->text(QStringLiteral("dnd")).toStdString();
    j["fullscreen"] = s->text(QStringLiteral("fullscreen")).toStdString();
    j["floatingWindow"] = s->text(QStringLiteral("floatingWindow")).toStdString();
    j["keepScreenOn"] = s->text(QStringLiteral("keepScreenOn")).toStdString();
    j["waitingOnNextPeriod"] = _waitingOnNextPeriod;
    j["moveOnNextPeriod"] = _moveOnNextPeriod;
    if (_savedRecordRowId > 0)
        j[FocusSnapshot::kRecordRowIdKey] = _savedRecordRowId;
    return j;
}

void FocusController::_saveSnapshot() { FocusSnapshot::write(exportVar()); }

void FocusController::_append(const QString &type, Json data) {
    _state->appendToTimeline(FocusProcessEntry(type, Clock::instance()->nowMs(), std::move(data)));
}

// ---- derived times ----------------------------------------------------------

qint64 FocusController::getNowTypeTotalTime() {
    FocusState *s = FocusState::instance();
    const Json dAction = s->json(QStringLiteral("dAction"));
    if (FocusMode::fromMap(dAction).actionName == FocusKind::countUp)
        return 1;
    const FocusTimeline &timeline = s->timeline();
    QString type = timeline.isEmpty() ? QStringLiteral("work") : timeline.last().type;
    if (type == QLatin1String("pause") && timeline.size() >= 2)
        type = timeline.at(timeline.size() - 2).type;
    if (type != QLatin1String("work") && type != QLatin1String("rest"))
        return 1;
    return periodLengthOf(FocusJson::objectOf(s->json(QStringLiteral("data"))), type.toStdString());
}

qint64 FocusController::getCurrentWorkOrRestPastTime(const FocusTimeline &timeline) {
    if (timeline.isEmpty())
        return 0;
    const qint64 now = Clock::instance()->nowMs();
    const QString nowType = FocusState::instance()->text(QStringLiteral("nowType"));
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

qint64 FocusController::getCurrentWorkOrRestRemainTime(const FocusTimeline &timeline) {
    return getNowTypeTotalTime() - getCurrentWorkOrRestPastTime(timeline);
}

qint64 FocusController::getCurrentTotalTime(const FocusTimeline &timeline, bool finished) {
    return FocusTimeTotals::currentTotalTime(timeline, finished, FocusState::instance()->isFocusing(),
                                             Clock::instance()->nowMs());
}

QMap<QDate, qint64> FocusController::getDailyFocusTime(const FocusTimeline &timeline) {
    return FocusTimeTotals::dailyFocusTime(timeline, setting(QStringLiteral("focusDaySplitHour")).toInt(),
                                           FocusState::instance()->isFocusing(), Clock::instance()->nowMs());
}

// ---- tick -------------------------------------------------------------------

void FocusController::tick() {
    Clock::singleShot(100, this, [this] {
        if (!_onTick)
            return;
        try {
            _onTick();
        } catch (const std::exception &e) {
            qCWarning(lcFocus, "focus tick callback failed: %s", e.what());
        }
    });
    if (_onlyRender || !_isReady || _finishing || _state->data()->value(QStringLiteral("isFinished")).toBool())
        return;
    _ensureFocusProcessStarted();
    // A resumed focus that had already ended is being finished: nothing of
    // the running focus is updated any more.
    if (_finishing)
        return;
    _state->set(QStringLiteral("nowType"), _state->timeline().last().type);
    _checkForLongPauseReminder();
    _updateTimerValues();
    _checkAndHandlePeriodCompletion();
    if (_finishing)
        return;
    _updateLivePlatformUI();
}

void FocusController::_ensureFocusProcessStarted() {
    const FocusTimeline &timeline = _state->timeline();
    if (timeline.isEmpty()) {
        _append(QStringLiteral("work"));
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
    const qint64 seconds = roundedDiv(d, 1000.0);
    if (seconds % 300 == 0 && d > 1000) {
        UiBridge::instance()->toast(i18n(QStringLiteral("不要暂停太久哦～")), 2000);
        _showLongPauseNotification();
    }
}

void FocusController::_updateTimerValues() {
    const QString nowType = _state->text(QStringLiteral("nowType"));
    const FocusTimeline &timeline = _state->timeline();
    if (isPomodoro()) {
        if (nowType != QLatin1String("work") && nowType != QLatin1String("rest"))
            return;
        const qint64 past = getCurrentWorkOrRestPastTime(timeline);
        _state->set(QStringLiteral("remainTime"), getNowTypeTotalTime() - past);
        _state->set(QStringLiteral("pastTime"), past);
        _state->set(QStringLiteral("currentTotalTime"), getCurrentTotalTime(timeline, false));
    } else if (isCountUp()) {
        if (nowType == QLatin1String("work"))
            _state->set(QStringLiteral("pastTime"), getCurrentWorkOrRestPastTime(timeline));
    }
}

void FocusController::_checkAndHandlePeriodCompletion() {
    if (!isPomodoro())
        return;
    const qint64 seconds = roundedDiv(_state->integer(QStringLiteral("remainTime")), 1000.0);
    const bool skipping = _skipRest && _state->text(QStringLiteral("nowType")) == QLatin1String("rest");
    if (seconds >= 1 && !skipping)
        return;
    if (!_waitingOnNextPeriod) {
        setWaitingOnNextPeriod(true);
        _handleModeChange();
    }
    if (_moveOnNextPeriod || skipping)
        _moveToNextPeriod();
    _skipRest = false;
}

void FocusController::_handleModeChange() {
    modeChangeNotification();
    const QString ended = _state->text(QStringLiteral("nowType"));
    if (ended == QLatin1String("rest"))
        setMoveOnNextPeriod(settingIsTrue(QStringLiteral("autoMoveOnRestPeriod")));
    else if (ended == QLatin1String("work"))
        setMoveOnNextPeriod(settingIsTrue(QStringLiteral("autoMoveOnFocusPeriod")));
    else
        setMoveOnNextPeriod(false);
    _saveSnapshot();
}

void FocusController::_moveToNextPeriod() {
    setWaitingOnNextPeriod(false);
    setMoveOnNextPeriod(false);
    bool ok = false;
    qint64 cycles = FocusJson::text(FocusJson::objectOf(_state->json(QStringLiteral("data"))).value("repeat", Json("")))
                        .trimmed()
                        .toLongLong(&ok);
    if (!ok) // a focus mode without a readable cycle count runs one cycle
        cycles = 1;
    const QString ended = _state->text(QStringLiteral("nowType"));
    qint64 repeat = _state->integer(QStringLiteral("repeat"));
    if (ended == QLatin1String("rest")) {
        ++repeat;
        _state->set(QStringLiteral("repeat"), repeat);
    }
    if (ended == QLatin1String("work") && repeat + 1 == cycles && settingIsTrue(QStringLiteral("skip_last_rest"))) {
        _complete = true;
        startFinish();
        return;
    }
    if (repeat >= cycles) {
        _complete = true;
        startFinish();
        return;
    }
    _append(ended == QLatin1String("work") ? QStringLiteral("rest") : QStringLiteral("work"));
    _saveSnapshot();
}

// ---- pause, do-not-disturb, keep-screen-on ----------------------------------

void FocusController::togglePause() {
    if (!settingIsTrue(QStringLiteral("showFocusPause")) || !_state->isFocusing())
        return;
    const FocusTimeline &timeline = _state->timeline();
    const bool paused = !timeline.isEmpty() && timeline.last().kind == FocusProcessEntry::Pause;
    setPause(!paused);
}

void FocusController::setPause(bool pause) {
    if (_finishing || _state->data()->value(QStringLiteral("isFinished")).toBool())
        return;
    const FocusTimeline &timeline = _state->timeline();
    QString type;
    if (pause) {
        _cancelScheduledNotifications();
        type = QStringLiteral("pause");
    } else {
        if (timeline.size() < 2)
            return;
        type = timeline.at(timeline.size() - 2).type;
    }
    _state->set(QStringLiteral("nowType"), type);
    _append(type);
    _saveSnapshot();
}

void FocusController::setDND() {
    if (_state->text(QStringLiteral("dnd")) == QLatin1String("true")) {
        if (!_mutedByThisFocus && !FocusPlatform::isSystemMuted()) {
            FocusPlatform::setSystemMuted(true);
            _mutedByThisFocus = true;
        }
    } else {
        FocusPlatform::setSystemMuted(false);
        _mutedByThisFocus = false;
    }
}

void FocusController::setKeepScreenOn(bool on) {
    FocusPlatform::setKeepScreenOn(on);
    _keepScreenOnByThisFocus = on;
}

void FocusController::appLifecycleChange(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive && !_onlyRender && !_state->data()->value(QStringLiteral("isFinished")).toBool())
        _cancelScheduledNotifications();
}

// ---- finish -----------------------------------------------------------------

void FocusController::startFinish() {
    QCoro::connect(finish(), this, [] {});
}

qint64 FocusController::_focusTotal() const {
    if (isCountUp())
        return _state->integer(QStringLiteral("pastTime"));
    return getCurrentTotalTime(_state->timeline(), false);
}

QCoro::Task<> FocusController::finish() {
    if (_onlyRender) {
        if (_timer)
            _timer->stop();
        co_return;
    }
    if (!_sessionStarted || _finishing || _state->data()->value(QStringLiteral("isFinished")).toBool())
        co_return;
    _finishing = true;
    QPointer<FocusController> self(this);
    try {
        _cancelScheduledNotifications();
        _finalizeFocusProcess();
        _cleanupPlatformIntegrations();
        _handleFinishNotifications();
        auto save = _saveFocusRecordIfNeeded();
        const bool kept = co_await std::move(save);
        if (!self)
            co_return;
        if (kept)
            FocusSnapshot::clear();
        _showFinishToastAndVibrate();
    } catch (const std::exception &e) {
        qCWarning(lcFocus, "focus finish: %s", e.what());
    }
    if (self)
        _cleanupInternalState();
}

void FocusController::_finalizeFocusProcess() {
    const FocusTimeline &timeline = _state->timeline();
    // A resumed focus that had already ended keeps its one finish entry.
    if (timeline.isEmpty() || timeline.last().kind != FocusProcessEntry::Finish) {
        Json data = Json::object();
        data["complete"] = _complete;
        _append(QStringLiteral("finish"), data);
    } else {
        _complete = timeline.last().data.value("complete", false);
    }
    // Until the record is stored, the ended focus stays saved with its
    // finish entry, so a failed write or a quit in between does not lose it.
    _saveSnapshot();
}

void FocusController::_cleanupPlatformIntegrations() {
    FocusPlatform::setProgressBar(-1);
    FocusPlatform::resetSystemTrayIcon();
    // Undo what this focus did to the system, and only that.
    if (_mutedByThisFocus) {
        FocusPlatform::setSystemMuted(false);
        _mutedByThisFocus = false;
    }
    if (_keepScreenOnByThisFocus) {
        FocusPlatform::setKeepScreenOn(false);
        _keepScreenOnByThisFocus = false;
    }
}

QCoro::Task<bool> FocusController::_saveFocusRecordIfNeeded() {
    const qint64 total = _focusTotal();
    if (total < 60000 && setting(QStringLiteral("saveRecordLessThanAMinute")) == QLatin1String("false")) {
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
    _isRecordSaved = true;
    QPointer<FocusController> self(this);
    try {
        FocusRecord::Input input;
        input.action = _action;
        input.kind = _actionName;
        input.timeline = _state->timeline();
        input.total = total;
        input.color = FocusJson::text(FocusJson::objectOf(_state->json(QStringLiteral("style"))).value("color", Json("")));
        input.boxData = _state->json(QStringLiteral("boxData"));
        input.nowMs = Clock::instance()->nowMs();
        input.snapshot = exportVar();
        input.savedRowId = _savedRecordRowId;
        auto save = FocusRecord::save(std::move(input));
        const FocusRecord::Saved saved = co_await std::move(save);
        if (!self)
            co_return;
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
    const qint64 minutes = roundedDiv(_focusTotal(), 60000.0);
    const QString head = (isCountUp() || _complete) ? i18n(QStringLiteral("专注已完成\n本次专注: "))
                                                    : i18n(QStringLiteral("专注已结束\n本次专注: "));
    UiBridge::instance()->toast(head + FormatHelper::minuteToHourMinute(int(minutes)), 2000);
}

void FocusController::_cleanupInternalState() {
    _state->set(QStringLiteral("isFinished"), true);
    if (_timer)
        _timer->stop();
    if (_firstTick) {
        Clock::instance()->cancel(_firstTick);
        _firstTick = 0;
    }
    _state->setIsFocusing(false);
    _state->set(QStringLiteral("focusTogether"), QVariant::fromValue(nullptr));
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

// ---- notifications, tray, taskbar -------------------------------------------

void FocusController::_cancelScheduledNotifications() { FocusPlatform::cancelScheduledNotifications(); }

namespace {
QString soundTypeOf(const QString &settingKey) {
    return FocusJson::text(FocusJson::parse(setting(settingKey)).value("type", Json("")));
}
} // namespace

void FocusController::modeChangeNotification() {
    const QString ended = _state->text(QStringLiteral("nowType"));
    const bool workEnded = ended == QLatin1String("work");
    if (!settingIsTrue(workEnded ? QStringLiteral("showRestStartNotification")
                                 : QStringLiteral("showWorkStartNotification")))
        return;
    playNotificationSound(workEnded ? QStringLiteral("restNotificationSound") : QStringLiteral("focusNotificationSound"),
                          this);
    _showModeChangeNotification(ended);
}

void FocusController::_showModeChangeNotification(const QString &endedType) {
    _cancelScheduledNotifications();
    const QString soundKey =
        endedType == QLatin1String("work") ? QStringLiteral("restNotificationSound") : QStringLiteral("focusNotificationSound");
    // The two bodies are shown as written.
    FocusPlatform::showNotification(_action.name,
                                    endedType == QLatin1String("rest") ? QStringLiteral("专注时间到！")
                                                                       : QStringLiteral("休息时间到！"),
                                    soundTypeOf(soundKey) != QLatin1String("system"));
}

void FocusController::_handleFinishNotifications() {
    if (settingIsTrue(QStringLiteral("showFocusFinishNotification"))) {
        playNotificationSound(QStringLiteral("finishNotificationSound"), this);
        _showFinishNotification();
    } else {
        MyAudioHandler::instance()->stop();
    }
}

void FocusController::_showFinishNotification() {
    _cancelScheduledNotifications();
    const QString title = _action.name + QStringLiteral(" · ") +
                          (_complete ? i18n(QStringLiteral("专注已完成")) : i18n(QStringLiteral("专注已结束")));
    const QString body = i18n(QStringLiteral("本次专注: ")) +
                         FormatHelper::minuteToHourMinute(int(roundedDiv(_focusTotal(), 60000.0)));
    FocusPlatform::showNotification(title, body,
                                    soundTypeOf(QStringLiteral("finishNotificationSound")) != QLatin1String("system"),
                                    i18n(QStringLiteral("专注完成")));
}

void FocusController::_showLongPauseNotification() {
    FocusPlatform::showNotification(i18n(QStringLiteral("专注暂停时长提醒")), i18n(QStringLiteral("不要暂停太久哦～")),
                                    true, i18n(QStringLiteral("专注暂停时长提醒")));
}

void FocusController::_updateLivePlatformUI() {
    _updateDesktopProgressBar();
    _updateDesktopTrayIcon();
}

void FocusController::_updateDesktopProgressBar() {
    double progress = 1.0;
    if (isPomodoro() && _state->text(QStringLiteral("nowType")) != QLatin1String("pause")) {
        const qint64 length = getNowTypeTotalTime();
        progress = length < 1 ? 1.0 : double(getCurrentWorkOrRestPastTime(_state->timeline())) / double(length);
    }
    FocusPlatform::setProgressBar(progress);
}

void FocusController::_updateDesktopTrayIcon() {
    qint64 seconds = 0;
    qint64 minutes = 0;
    if (isPomodoro()) {
        seconds = roundedDiv(_state->integer(QStringLiteral("remainTime")), 1000.0);
        minutes = std::llabs(roundedDiv(seconds, 60.0));
    } else if (isCountUp()) {
        seconds = roundedDiv(_state->integer(QStringLiteral("pastTime")), 1000.0);
        minutes = roundedDiv(seconds, 60.0);
    }
    if (seconds % 60 == 0)
        FocusPlatform::setTrayIcon(QStringLiteral("assets/image/tray_icon/timer_") +
                                   (minutes <= 99 ? QString::number(minutes) : QStringLiteral("99+")) +
                                   QStringLiteral(".ico"));
    const QString nowType = _state->text(QStringLiteral("nowType"));
    const QString name = _action.name;
    if (nowType == QLatin1String("work")) {
        FocusPlatform::setTrayTitle(name);
        FocusPlatform::setTrayToolTip(QStringLiteral("专注中 · ") + name);
    } else if (nowType == QLatin1String("rest")) {
        FocusPlatform::setTrayTitle(i18n(QStringLiteral("休息中")));
        FocusPlatform::setTrayToolTip(QStringLiteral("休息中 · ") + name);
    } else if (nowType == QLatin1String("pause")) {
        FocusPlatform::setTrayTitle(i18n(QStringLiteral("已暂停")));
        FocusPlatform::setTrayToolTip(QStringLiteral("已暂停 · ") + name);
    } else {
        FocusPlatform::setTrayTitle(QString());
        FocusPlatform::setTrayToolTip(QString());
    }
}

// ---- audio ------------------------------------------------------------------

QByteArray FocusController::getTintImageByteData(const QColor &color, const QByteArray &bytes) {
    QImage image;
    if (!image.loadFromData(bytes))
        return {};
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        p.drawImage(0, 0, image);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(out.rect(), color);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    out.save(&buffer, "PNG");
    return png;
}

QUrl FocusController::getImageUriFromByteData(const QByteArray &bytes) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/file_01.png");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    if (!file.commit())
        return {};
    return QUrl::fromLocalFile(path);
}

QCoro::Task<> FocusController::startAudio() {
    MyAudioHandler *handler = MyAudioHandler::instance();
    handler->setRepeatMode(MyAudioHandler::RepeatAll);
    handler->stop();
    if (!settingIsTrue(QStringLiteral("enhanceFocusStatusBackgroundMusic")))
        co_return;
    QUrl artUri;
    QFile cover(QDir(AppHost::dataDir()).filePath(QStringLiteral("assets/image/white_noise_art.webp")));
    if (cover.open(QIODevice::ReadOnly)) {
        const QByteArray tinted = getTintImageByteData(_color, cover.readAll());
        if (!tinted.isEmpty())
            artUri = getImageUriFromByteData(tinted);
    }
    MediaItem item;
    item.id = QString();
    item.title = _action.name;
    item.album = i18n(QStringLiteral("Tarvo · 专注中"));
    item.artist = item.album;
    item.artUri = artUri;
    item.duration = isPomodoro() ? _state->integer(QStringLiteral("remainTime")) : -1;
    handler->playMediaItem(item);
}

bool FocusController::playNotificationSound(const QString &settingKey, FocusController *focusController,
                                            bool isExample) {
    const Json sound = FocusJson::parse(setting(settingKey));
    MyAudioHandler *handler = MyAudioHandler::instance();
    handler->stop();
    const QString type = FocusJson::text(sound.value("type", Json("")));
    if (type == QLatin1String("none"))
        return true;
    if (type == QLatin1String("system")) {
        if (!isExample)
            return false;
        FocusPlatform::showNotification(i18n(QStringLiteral("系统通知音效示例")), QString(), false);
        return true;
    }
    if (type == QLatin1String("built-in")) {
        handler->setRepeatMode(MyAudioHandler::RepeatNone);
        MediaItem item;
        item.id = QStringLiteral("assets/audio/notification/") + FocusJson::text(sound.value("data", Json("")));
        item.title = i18n(QStringLiteral("Tarvo状态提示"));
        item.album = i18n(QStringLiteral("专注状态提示"));
        item.artist = i18n(QStringLiteral("Tarvo"));
        handler->playMediaItem(item);
        if (focusController) {
            QPointer<FocusController> controller(focusController);
            Clock::singleShot(10000, focusController, [controller] {
                if (!controller || controller->isFinishing() ||
                    FocusState::instance()->data()->value(QStringLiteral("isFinished")).toBool())
                    return;
                QCoro::connect(controller->startAudio(), controller.data(), [] {});
            });
        }
        return true;
    }
    return true;
}
