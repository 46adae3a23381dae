/*
 * Shows who shares the current focus room, polling the room kept in FocusState. Each tick compares
 * the room's member ids with the members already loaded and, if one is missing, replaces the list
 * with placeholders and requests a profile per id. Replies fill their placeholders as they arrive,
 * and a generation number keeps replies of an earlier load out of the current list.
 */
#include "focus_together_card_state.h"
#include "page/scene/focus/focus_state_keys.h"

#include <QPointer>
#include <cstdlib>

#include "page/scene/focus/focus_json.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus_together/focus_together_members.h"
#include "page/setting/api_provider/http_api.h"
#include "utils/clock.h"
#include "utils/format_helper.h"
#include "utils/observable_map.h"
#include "utils/ui_bridge.h"

using FocusJson::Json;

namespace {
// Gives an invalid QVariant when there is no user object at all, but a null value when the user
// lacks the field; QML sees these as undefined and null.
QVariant userField(const Json &user, const std::string &key) {
    if (!user.is_object())
        return {};
    const auto it = user.find(key);
    if (it == user.end() || it->is_null())
        return QVariant::fromValue(nullptr);
    return FocusJson::toVariant(*it);
}
QCoro::Task<ApiReply> searchProfile(qint64 uid) {
    return HttpApi::request(QStringLiteral("/account/profile/search"),
                            HttpApiOptions().withParams({{QStringLiteral("user_id"), QString::number(uid)}}));
}

// Shown as written in every language.
void toastProfileFailure() { UiBridge::instance()->toast(QStringLiteral("用户信息获取失败"), 2000); }
} // namespace

// The uid is the one asked for, not one read from the reply, so it always matches the room's id in
// loadJoinMembers.
FocusTogetherCardState::Member FocusTogetherCardState::memberOf(const ApiReply &reply, qint64 uid) {
    const Json &user = reply.value("user");
    return Member{userField(user, "avatar"), userField(user, "username"), QVariant(uid)};
}

FocusTogetherCardState::FocusTogetherCardState(QObject *parent) : QObject(parent), _timer(new ClockTimer(this)) {
    connect(_timer, &ClockTimer::timeout, this, &FocusTogetherCardState::onTimer);
    connect(FocusState::instance()->data(), &ObservableMap::changed, this, [this](const QString &key) {
        if (key == QLatin1String(FocusStateKey::focusTogether))
            Q_EMIT hasRoomChanged();
    });
    // A reset names no key, so the room is reported as changed without a check.
    connect(FocusState::instance()->data(), &ObservableMap::reset, this, &FocusTogetherCardState::hasRoomChanged);
}

QVariantMap FocusTogetherCardState::room() {
    const QVariant value = FocusState::instance()->data()->value(FocusStateKey::focusTogether);
    // A value of another type counts as no room, the same as an empty map.
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

bool FocusTogetherCardState::hasRoom() const { return !room().isEmpty(); }

QVariantList FocusTogetherCardState::members() const {
    QVariantList list;
    for (const Member &m : _members)
        list << QVariantMap{{QStringLiteral("avatar"), m.avatar},
                            {QStringLiteral("username"), m.username},
                            {QStringLiteral("uid"), m.uid}};
    return list;
}

bool FocusTogetherCardState::isTimerActive() const { return _timer->isActive(); }

void FocusTogetherCardState::start() {
    if (_timer->isActive() || _disposed)
        return;
    // The timer first fires after kReloadMs, so the first load is made here.
    loadData();
    _timer->start(kReloadMs);
}

// Only sets the flag; the next tick stops the timer, and start() does nothing from then on.
void FocusTogetherCardState::dispose() { _disposed = true; }

void FocusTogetherCardState::onTimer() {
    if (_disposed || FocusState::instance()->data()->size() == 0 || room().isEmpty()) {
        // Leaving the room ends the polling. A new room does not resume it by itself, but start()
        // can, as the timer is inactive again.
        _timer->stop();
        return;
    }
    loadData();
}

QString FocusTogetherCardState::elapsedText() {
    const qint64 pastTime = FocusState::instance()->integer(FocusStateKey::pastTime);
    // The sign is dropped, so -65000 and 65000 give the same text.
    return QStringLiteral("已共同专注 ") + FormatHelper::clockMillisecondToHourMinuteSecond(std::llabs(pastTime));
}

// At most as many members as the room sheet shows (RoomMembers::kMaxMembers).
QList<qint64> FocusTogetherCardState::memberIdsOf(const QVariantMap &room) {
    return RoomMembers::read(room.value(QStringLiteral("cloud_metadata"))).ids;
}

void FocusTogetherCardState::loadData() {
    if (_disposed)
        return;
    const QVariantMap current = room();
    if (current.isEmpty())
        return;
    loadJoinMembers(current);
}

void FocusTogetherCardState::loadJoinMembers(const QVariantMap &room) {
    const QList<qint64> ids = memberIdsOf(room);
    if (!ids.isEmpty()) {
        bool allShown = true;
        for (qint64 id : ids) {
            bool shown = false;
            // A placeholder has no uid and never matches. With ids 7 and 9 where the profile of 9
            // failed, the next tick finds 9 missing and requests both again.
            for (const Member &m : _members)
                if (m.uid.isValid() && !m.uid.isNull() && m.uid.toLongLong() == id) {
                    shown = true;
                    break;
                }
            if (!shown) {
                allShown = false;
                break;
            }
        }
        if (allShown)
            return;
    }
    // Must change before the new requests start, so that replies still on their way for the old
    // list are dropped.
    ++_generation;
    _members = QList<Member>(ids.size());
    Q_EMIT membersChanged();
    // The requests run side by side; each owns one position, so the members keep the order of the
    // ids whichever reply comes first.
    for (int i = 0; i < ids.size(); ++i)
        QCoro::connect(loadMember(_generation, i, ids.at(i)), this, [] {});
}

QCoro::Task<> FocusTogetherCardState::loadMember(int generation, int position, qint64 uid) {
    // The state can be destroyed while the request is pending, so after the wait it is reached
    // only through this pointer.
    QPointer<FocusTogetherCardState> self(this);
    const ApiReply reply = co_await searchProfile(uid);
    if (!self || self->_generation != generation || position >= self->_members.size())
        co_return;
    if (!reply.ok())
        co_return; // the API client has reported it; the placeholder stays
    if (!reply.isTypeSuccess()) {
        toastProfileFailure();
        co_return;
    }
    self->_members[position] = memberOf(reply, uid);
    Q_EMIT self->membersChanged();
}
