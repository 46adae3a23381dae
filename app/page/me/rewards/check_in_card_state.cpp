/*
 * Runs the check-in as a chain of coroutines and works out from the account and two settings
 * whether the card is due at all. A tap passes through tapAndWait: streak, status, claim, streak
 * again, then a milestone claim started as a flow of its own. The card may be destroyed during a
 * co_await, so its members are touched afterwards only once a QPointer has shown it is still
 * there. A finished check-in starts a row of timers that ends by writing lastCheckInTime, a key
 * CheckInCardVisibility watches in order to evaluate isDue again.
 */
#include "check_in_card_state.h"
#include "page/me/me_log.h"

#include <QDateTime>
#include <QJSEngine>
#include <QPointer>

#include "global.h"
#include "localization/better_localization.h"
#include "object/item.h"
#include "packages/better_useful_extensions/date_format.h"
#include "page/me/account_manager.h"
#include "page/me/backpack_manager.h"
#include "page/setting/api_provider/task_provider.h"
#include "page/setting/task_manager.h"
#include "reward_async.h"
#include "utils/settings.h"

namespace {
using Json = nlohmann::ordered_json;

// ItemCounterState holds the same id as a literal of its own for kind 1, so the two have to change
// together.
constexpr int kBulbItemId = 17;

// The rewards of a granted claim.
QList<Item> rewardsOf(const ApiReply &reply) {
    QList<Item> items;
    const Json &rewards = reply.value("rewards");
    // Anything but an array leaves the list empty, and addBulbs then adds nothing.
    if (rewards.is_array())
        for (const Json &reward : rewards)
            items.append(Item::fromJson(reward));
    return items;
}

// The status of task 1 (the daily check-in) in a group-2 status reply.
QString checkInStatus(const ApiReply &reply) {
    const Json &tasks = reply.value("tasks");
    if (!tasks.is_array())
        return {};
    for (const Json &task : tasks) {
        // The object test comes first because value() throws on JSON that is not an object. An
        // entry without "task_id" compares as null and is skipped.
        if (!task.is_object() || task.value("task_id", Json()) != TaskManager::checkInTaskId)
            continue;
        const Json status = task.value("status", Json());
        // A status that is not text becomes an empty string, which is neither "done" nor "undone",
        // so tapAndWait stops without claiming.
        return status.is_string() ? QString::fromStdString(status.get<std::string>()) : QString();
    }
    return {};
}

// Counts a running flow for `busy` while it lives.
class RunningFlow {
public:
    RunningFlow(int &counter, CheckInCardState *state) : _counter(counter), _state(state) {
        ++_counter;
        Q_EMIT _state->stateChanged();
    }
    ~RunningFlow() {
        // The counter is a reference into the card, so it may be touched only while the card
        // exists; a suspended coroutine can outlive it.
        if (!_state)
            return;
        --_counter;
        Q_EMIT _state->stateChanged();
    }

private:
    int &_counter;
    QPointer<CheckInCardState> _state;
};
} // namespace

CheckInCardState::CheckInCardState(QObject *parent) : QObject(parent) {}

QString CheckInCardState::firstLine() const {
    switch (_checkInState) {
    // The sum over both claims: 10 bulbs for the check-in and 50 for a milestone end up as "+ 60",
    // whichever reply comes first.
    case 1: return QStringLiteral("+ ") + QString::number(_receivedBulbs);
    case 2: return i18n(QStringLiteral("今日已签到"));
    default: return i18n(QStringLiteral("签到"));
    }
}

QString CheckInCardState::secondLine() const {
    if (_checkInState == 0)
        return DateFormat::format(Clock::instance()->now(), i18n(QStringLiteral("Y年m月d日")));
    // The streak is known by now, since tapAndWait leaves state 0 only after a successful
    // loadContinuousCheckInDays.
    return i18n(QStringLiteral("连续签到")) + QLatin1Char(' ') + i18nCount(QStringLiteral("%n 天"), _continuousCheckInDays);
}

QString CheckInCardState::monthText() const { return Clock::instance()->now().toString(QStringLiteral("MM")); }

QString CheckInCardState::dayText() const { return Clock::instance()->now().toString(QStringLiteral("dd")); }

bool CheckInCardState::isDue(bool signedIn, const QString &hideSignInCard, const QString &lastCheckInTime,
                             const QDate &today) {
    if (!signedIn || hideSignInCard == QLatin1String("true"))
        return false;
    bool ok = false;
    const qint64 last = lastCheckInTime.toLongLong(&ok);
    // Text that is no number, the empty string included, counts as 0, a date in 1970, so the card
    // is due. Calendar days are compared, not elapsed time: a check-in at 23:50 makes the card due
    // again at 00:10.
    return today > QDateTime::fromMSecsSinceEpoch(ok ? last : 0).date();
}

void CheckInCardState::tap() {
    if (_checkInState != 0)
        return;
    startRewardFlow(tapAndWait(), "check-in");
}

QCoro::Task<int> CheckInCardState::loadContinuousCheckInDays() {
    QPointer<CheckInCardState> self(this);
    const int days = co_await TaskManager::loadContinuousCheckInDays();
    // The value is returned from the local variable, so the caller gets it even when the card is
    // gone. If the read throws, the old streak stays.
    if (self) {
        _continuousCheckInDays = days;
        Q_EMIT stateChanged();
    }
    co_return days;
}

QCoro::Task<> CheckInCardState::tapAndWait() {
    if (_checkInState != 0)
        co_return;
    QPointer<CheckInCardState> self(this);
    // Lives in the coroutine's frame, so each co_return below, and an exception too, lowers the
    // counter again.
    RunningFlow running(_running, this);
    try {
        co_await loadContinuousCheckInDays();
    } catch (const std::exception &e) {
        // A failed history request: the API client has shown it.
        qCWarning(lcMe) << "check-in: streak not read:" << e.what();
        // State 0 is kept, so the card can be tapped again.
        co_return;
    }
    if (!self)
        co_return;
    const ApiReply status = co_await TaskProvider::taskGetStatus(TaskManager::checkInGroupId);
    if (!self || !status.ok())
        co_return;
    const QString todays = checkInStatus(status);
    if (todays == QLatin1String("done")) {
        _checkInState = 2;
        Q_EMIT stateChanged();
        startHideSequence();
        co_return;
    }
    // An unknown or missing status claims nothing and leaves the card in state 0.
    if (todays != QLatin1String("undone"))
        co_return;

    // Two separate tests follow: ok() says that the request went through, isTypeSuccess() further
    // down that the check-in was granted.
    const ApiReply claim = co_await TaskProvider::taskUpdateStatus(TaskManager::checkInGroupId, TaskManager::checkInTaskId);
    if (!self || !claim.ok())
        co_return; // the request failed: the API client has shown it

    // The streak read again (it includes today when the check-in was
    // granted); a milestone it reaches is claimed whatever the check-in
    // reply said, and the server decides whether that claim is granted.
    int days = 0;
    try {
        days = co_await loadContinuousCheckInDays();
    } catch (const std::exception &e) {
        qCWarning(lcMe) << "check-in: streak not read after the check-in:" << e.what();
        co_return;
    }
    if (!self)
        co_return;
    // 0 means that this streak length has no milestone task; 7 days has one, 8 has none.
    if (const int milestone = TaskManager::milestoneTaskId(days); milestone != 0) {
        _reachedMilestone = true;
        Q_EMIT stateChanged();
        // Not awaited, so the check-in's own result shows without waiting for this claim.
        // claimMilestone makes no RunningFlow, so `busy` does not cover it.
        startRewardFlow(claimMilestone(milestone), "check-in milestone");
    }
    if (!claim.isTypeSuccess())
        co_return; // not granted: the card can be tapped again
    const QList<Item> rewards = rewardsOf(claim);
    // From here on further taps do nothing, as tap() and tapAndWait() both require state 0.
    _checkInState = 1;
    Q_EMIT stateChanged();
    startHideSequence();
    BackpackManager::onGetItems(rewards);
    addBulbs(rewards);
}

QCoro::Task<> CheckInCardState::claimMilestone(int taskId) {
    QPointer<CheckInCardState> self(this);
    const ApiReply reply = co_await TaskProvider::taskUpdateStatus(TaskManager::checkInGroupId, taskId);
    if (!reply.isTypeSuccess())
        co_return;
    const QList<Item> rewards = rewardsOf(reply);
    // Called even when the card is gone, because the items were granted all the same; only the
    // bulb sum belongs to the card.
    BackpackManager::onGetItems(rewards);
    if (self)
        addBulbs(rewards);
}

// Adds to the running sum and stops at the first bulb entry; a list without one changes nothing
// and emits nothing.
void CheckInCardState::addBulbs(const QList<Item> &items) {
    for (const Item &item : items) {
        if (item.id == kBulbItemId) {
            _receivedBulbs += item.amount;
            Q_EMIT stateChanged();
            return;
        }
    }
}

void CheckInCardState::startHideSequence() {
    // The timers belong to Global rather than to the card, so the chain runs on without it, and
    // each step checks the pointer anew. Counted from the start, hiding is set at 5000 ms,
    // collapsed at 5300 ms, and the setting is written at 5600 ms.
    QPointer<CheckInCardState> self(this);
    // The setting is written even when the card has left the screen meanwhile.
    Clock::singleShot(hideDelayMs, Global::instance(), [self] {
        if (self) {
            self->_hiding = true;
            Q_EMIT self->stateChanged();
        }
        Clock::singleShot(stepMs, Global::instance(), [self] {
            if (self) {
                self->_collapsed = true;
                Q_EMIT self->stateChanged();
            }
            Clock::singleShot(stepMs, Global::instance(), [] {
                // The time of the write, as epoch milliseconds in text, which is the form isDue
                // parses.
                auto write = Global::settingsStore()->set(QStringLiteral("lastCheckInTime"),
                                                          QString::number(Clock::instance()->nowMs()));
                Q_UNUSED(write);
            });
        });
    });
}

CheckInCardVisibility::CheckInCardVisibility(QObject *parent) : QObject(parent) {
    Global *global = Global::instance();
    connect(global->accountManager(), &AccountManager::userChanged, this, &CheckInCardVisibility::update);
    connect(global->settings(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String("hideSignInCard") || key == QLatin1String("lastCheckInTime"))
            update();
    });
    // The signals connected above report later changes only, so the first value has to be worked
    // out here.
    update();
    armMidnight();
}

CheckInCardVisibility *CheckInCardVisibility::instance() {
    static CheckInCardVisibility *visibility = [] {
        auto *v = new CheckInCardVisibility(Global::instance());
        // An object handed out by create() could otherwise be deleted by the QML engine, leaving
        // the static pointer in instance() dangling.
        QJSEngine::setObjectOwnership(v, QJSEngine::CppOwnership);
        return v;
    }();
    return visibility;
}

CheckInCardVisibility *CheckInCardVisibility::create(QQmlEngine *, QJSEngine *) { return instance(); }

void CheckInCardVisibility::update() {
    const Global *global = Global::instance();
    const bool shown = CheckInCardState::isDue(global->accountManager()->isSignedIn(),
                                               global->settings()->get(QStringLiteral("hideSignInCard")),
                                               global->settings()->get(QStringLiteral("lastCheckInTime")),
                                               Clock::instance()->now().date());
    // Emits on a real change only, so unrelated account or settings updates do not disturb the
    // bindings.
    if (shown == _shown)
        return;
    _shown = shown;
    Q_EMIT shownChanged();
}

void CheckInCardVisibility::armMidnight() {
    const QDateTime now = Clock::instance()->now();
    const qint64 untilMidnight = now.msecsTo(QDateTime(now.date().addDays(1), QTime(0, 0)));
    // A single shot that arms itself again for the next day. At 23:59:30 it waits 30000 ms. The
    // floor of 1000 ms keeps a timer that fires slightly early from re-arming in a rapid loop just
    // before midnight.
    _midnight = Clock::singleShot(qMax<qint64>(untilMidnight, 1000), this, [this] {
        update();
        armMidnight();
    });
}
