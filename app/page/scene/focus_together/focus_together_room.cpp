/*
 * Runs the sheet of one focus-together room: it polls the room by its code, shows settings and
 * members, and opens the focus once the room has started. A timer tick leads through loadData,
 * poll, snapshotInBackground and applyRoom, with _inFlight allowing one room request at a time.
 * Requests are coroutines that can resume after the sheet closed or the state was destroyed, so
 * they test a guarded pointer and _dismissed before going on. _closedByApp tells a close made by
 * the code from one made by the user, who is then asked whether to leave. The functions at the end
 * join or create a room and open its sheet.
 */
#include "focus_together_room.h"

#include <QClipboard>
#include <QGuiApplication>
#include <qcoro/qcorofuture.h>

#include "focus_together_log.h"
#include "global.h"
#include "localization/better_localization.h"
#include "object/d_action.h"
#include "object/user.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_dialog/box_sheet.h"
#include "page/me/account_manager.h"
#include "page/scene/focus/focus_json.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus/focus_state_keys.h"
#include "page/setting/api_provider/focus_together_provider.h"
#include "page/setting/api_provider/http_api.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "utils/work_pool.h"

using Json = nlohmann::ordered_json;

namespace {

// The host of invitation links; the path names the join code.
const char kInviteLinkBase[] = "http://link.tarvo.example/join_ft/";

// Translates the text itself, so callers pass the untranslated one.
void toast(const QString &chineseText) { UiBridge::instance()->toast(i18n(chineseText)); }

// The fallback also covers a missing key, whose invalid value does not convert to a number.
qint64 intOf(const QVariant &value, qint64 fallback = 0) {
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok ? n : fallback;
}

QCoro::Task<ApiReply> searchProfile(qint64 uid) {
    return HttpApi::request(QStringLiteral("/account/profile/search"),
                            HttpApiOptions().withParams({{QStringLiteral("user_id"), QString::number(uid)}}));
}

// A missing key and a null look alike to callers, which only test whether the result is valid.
QVariant fieldOf(const Json &user, const char *key) {
    if (!user.is_object())
        return {};
    const auto it = user.find(key);
    if (it == user.end() || it->is_null())
        return {};
    return FocusJson::toVariant(*it);
}

void sendDetached(QCoro::Task<ApiReply> task, const char *what) {
    // The task is handed over as a parameter, because parameters live in the coroutine's frame
    // while captures would end with the lambda. The text is kept as a bare pointer, so it must be
    // a literal or outlive the request.
    [](QCoro::Task<ApiReply> t, const char *w) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qCWarning(lcFocusTogether, "%s failed: %s", w, e.what());
        }
    }(std::move(task), what);
}

} // namespace

FocusTogetherRoomState::FocusTogetherRoomState(QString code, QObject *parent)
    : QObject(parent), _code(std::move(code)), _members(new RoomMemberModel(this)), _timer(new ClockTimer(this)) {
    connect(_timer, &ClockTimer::timeout, this, [this] {
        // A tick that comes after the sheet has closed stops the timer instead of asking again.
        if (_dismissed) {
            _timer->stop();
            return;
        }
        loadData();
    });
}

QString FocusTogetherRoomState::inviteLinkOf(const QString &code) { return QString::fromLatin1(kInviteLinkBase) + code; }

QString FocusTogetherRoomState::invitationText(const QString &roomName, const QString &code) {
    return i18n(QStringLiteral("【Tarvo · 一起专注邀请】我发起了一起专注 ")) + roomName +
           i18n(QStringLiteral(" ～\n\n邀请码：")) + code + i18n(QStringLiteral("\n\n也可以点击链接快速加入哦：")) +
           inviteLinkOf(code) +
           i18n(QStringLiteral("\n\n快来和我一起专注吧！（若无法加入，请更新Tarvo至最新版本或使用邀请码）"));
}

QList<qint64> FocusTogetherRoomState::memberIdsOf(const QVariantMap &room) {
    return RoomMembers::read(room.value(QStringLiteral("cloud_metadata"))).ids;
}

QString FocusTogetherRoomState::shownName(const QString &name) {
    // Characters, not UTF-16 units: a name of emoji is cut where a person
    // counts, and never between the two halves of one character.
    qsizetype end = 0;
    // A surrogate pair moves the end by two units and counts once. With a limit of 3, four emoji
    // of two units each would be cut after unit 6; a name that fits is returned without the
    // ellipsis.
    for (int chars = 0; chars < kMaxShownNameChars && end < name.size(); ++chars)
        end += name.at(end).isHighSurrogate() && end + 1 < name.size() && name.at(end + 1).isLowSurrogate() ? 2 : 1;
    if (end == name.size())
        return name;
    return name.left(end) + QStringLiteral("…");
}

// Works on its argument alone and touches no member of the sheet's state, which is what lets it
// run on a pool thread.
FocusTogetherRoomState::Snapshot FocusTogetherRoomState::snapshotOf(Json info) {
    Snapshot snapshot;
    if (!info.is_object())
        return snapshot;
    // The member list as far as it is shown; a longer list is kept cut.
    const auto metadata = info.find("cloud_metadata");
    if (metadata != info.end() && !metadata->is_null()) {
        snapshot.members = RoomMembers::readJson(*metadata);
        // Written back as text in one form, so later comparisons and reads of the room stay short.
        // With the limit of 200, a list of 250 ids is stored as its first 200 while members.total
        // stays 250.
        if (snapshot.members.truncated() || !metadata->is_string())
            *metadata = snapshot.members.metadataText().toStdString();
    }
    const auto data = info.find("data");
    if (data != info.end() && data->is_string()) {
        // Broken text gives a discarded value, which is no object, so the snapshot keeps its
        // initial settings.
        Json settings = Json::parse(data->get_ref<const std::string &>(), nullptr, false);
        if (settings.is_object())
            snapshot.settings = std::move(settings);
    } else if (data != info.end() && data->is_object()) {
        snapshot.settings = *data;
    }
    snapshot.room = FocusJson::toVariant(info).toMap();
    return snapshot;
}

QCoro::Task<FocusTogetherRoomState::Snapshot> FocusTogetherRoomState::snapshotInBackground(Json info) {
    // Texts of a usual room are a few hundred bytes; past this, reading the
    // member list and the settings would hold up the window.
    constexpr size_t kInlineBytes = 64 * 1024;
    size_t textBytes = 0;
    if (info.is_object())
        for (const char *key : {"cloud_metadata", "data"}) {
            const auto it = info.find(key);
            // A value that is present but no text has no size at hand and counts as the full
            // limit, which alone sends the work to the pool.
            textBytes += it == info.end() ? 0 : it->is_string() ? it->get_ref<const std::string &>().size() : kInlineBytes;
        }
    if (textBytes < kInlineBytes)
        co_return snapshotOf(std::move(info));
    // The future is a named variable: g++ 12 mishandles a temporary that is
    // awaited in place.
    QFuture<Snapshot> future = WorkPool::run([info = std::move(info)]() mutable { return snapshotOf(std::move(info)); });
    // The event loop runs on during this wait, so the caller has to check again that its state
    // still exists.
    Snapshot snapshot = co_await qCoro(future).waitForFinished();
    co_return snapshot;
}

Json FocusTogetherRoomState::settings() const { return _settings; }

QString FocusTogetherRoomState::roomName() const {
    // settings() returns a copy and the iterators point into it, so it has to stay in a named
    // variable while they are used.
    const Json s = settings();
    const auto it = s.find("name");
    if (it != s.end() && it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return i18n(QStringLiteral("默认名称"));
}

QString FocusTogetherRoomState::modeName() const {
    const Json s = settings();
    const auto mode = s.find("focusMode");
    if (mode != s.end() && mode->is_object()) {
        const auto data = mode->find("data");
        // The mode's own fields sit one level deeper, as JSON text under "data" of the focusMode
        // object.
        const Json decoded = data != mode->end() && data->is_string() ? FocusJson::parse(
                                                                            QString::fromStdString(data->get<std::string>()))
                                                                      : Json::object();
        // On a value that is no object find() gives end(), so text that decodes to something else
        // ends at the default name.
        const auto name = decoded.find("name");
        if (name != decoded.end() && name->is_string())
            return QString::fromStdString(name->get<std::string>());
    }
    return i18n(QStringLiteral("未设置"));
}

bool FocusTogetherRoomState::strictMode() const {
    const Json s = settings();
    const auto it = s.find("strictMode");
    // Only a stored true counts. openFocus() treats a missing value differently and falls back to
    // the app's own setting.
    return it != s.end() && it->is_boolean() && it->get<bool>();
}

bool FocusTogetherRoomState::isCreator() const {
    const AccountManager *account = Global::instance()->accountManager();
    if (!account || !account->user())
        return false;
    // An id that is no number becomes -1 here instead of the usual fallback 0.
    return _room.contains(QStringLiteral("creator_id")) &&
           intOf(_room.value(QStringLiteral("creator_id")), -1) == account->user()->basicInfo().id;
}

int FocusTogetherRoomState::roomId() const { return int(intOf(_room.value(QStringLiteral("focus_together_id")))); }

bool FocusTogetherRoomState::isPolling() const { return _timer->isActive(); }

void FocusTogetherRoomState::setLoading(bool loading) {
    if (_loading == loading)
        return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

// The first request goes out at once; otherwise the sheet would stay empty for a whole polling
// interval.
void FocusTogetherRoomState::start() {
    loadData();
    _timer->start(kPollMs);
}

void FocusTogetherRoomState::loadData() {
    // The timer, the refresh button and startFocus() all come through here, so a slow reply makes
    // them skip instead of piling up requests.
    if (_dismissed || _inFlight)
        return;
    poll();
}

QCoro::Task<> FocusTogetherRoomState::poll() {
    // Taken before the first wait, since the state can be destroyed while the reply is under way.
    QPointer<FocusTogetherRoomState> self(this);
    _inFlight = true;
    setLoading(true);
    ApiReply reply;
    try {
        reply = co_await FocusTogetherProvider::focusTogetherGet(_code);
    } catch (const std::exception &e) {
        qCWarning(lcFocusTogether, "asking for the room failed: %s", e.what());
    }
    if (!self)
        co_return;
    // Cleared ahead of the returns below, after a failure too; left set, it would make loadData()
    // refuse every later poll.
    _inFlight = false;
    // Nothing is applied once the sheet has gone; a failed request was
    // reported by the API client and leaves the ring on.
    if (_dismissed || !reply.ok())
        co_return;
    if (reply.message() != QLatin1String("ok")) {
        toast(QStringLiteral("该「一起专注」出现异常"));
        // Closing through closeByApp() spares the user the question whether to leave a room that
        // cannot be shown.
        closeByApp();
        co_return;
    }
    Json info = reply.data.is_object() && reply.data.contains("info") ? std::move(reply.data["info"]) : Json();
    Snapshot snapshot = co_await snapshotInBackground(std::move(info));
    // Checked a second time because decoding may have waited as well.
    if (!self || _dismissed)
        co_return;
    applyRoom(std::move(snapshot));
    if (intOf(_room.value(QStringLiteral("status"))) == 3) {
        openFocus();
        // openFocus() returns without closing the sheet when the room's mode cannot be read; the
        // sheet then stays and the next poll tries again.
        if (_closedByApp)
            co_return;
    }
    setLoading(false);
}

// A poll that brings the room as it was changes nothing the sheet shows;
// one that differs tells only what differs.
void FocusTogetherRoomState::applyRoom(Snapshot snapshot) {
    // Compared before the moves below replace the old values. The total is compared apart because
    // a cut list looks the same when only its hidden part grows, say from 250 to 260 ids.
    const bool roomDiffers = _room != snapshot.room || _settings != snapshot.settings;
    const bool totalDiffers = _memberTotal != snapshot.members.total;
    _room = std::move(snapshot.room);
    _settings = std::move(snapshot.settings);
    _memberTotal = snapshot.members.total;
    // Emitted once room, settings and total are all replaced, so a slot never sees a mix of old
    // and new.
    if (roomDiffers)
        Q_EMIT roomChanged();
    loadJoinMembers(totalDiffers);
}

void FocusTogetherRoomState::loadJoinMembers(bool totalChanged) {
    const QList<qint64> ids = memberIdsOf(_room);
    // Rows appear at once with the profiles known so far; the others show their id until
    // loadProfile() fills them in.
    if (_members->setMembers(ids, _profiles) || totalChanged)
        Q_EMIT membersChanged();
    // An id stays in _profilesLoading while it is queued or being asked for, so repeated polls do
    // not queue it twice. One that failed is in neither set and is asked for again by the next
    // poll.
    for (qint64 id : ids)
        if (!_profiles.contains(id) && !_profilesLoading.contains(id)) {
            _profilesLoading.insert(id);
            _profileQueue.append(id);
        }
    askForProfiles();
}

// A few profile requests at a time: a poll of a room of hundreds of members
// whose profiles fail never sends hundreds of requests in one go.
void FocusTogetherRoomState::askForProfiles() {
    while (_profileRequests < kMostProfileRequests && !_profileQueue.isEmpty() && !_dismissed) {
        // Counted before the call, because loadProfile() runs at once up to its first wait and
        // lowers the count itself when the reply is in.
        ++_profileRequests;
        loadProfile(_profileQueue.takeFirst());
    }
}

QCoro::Task<> FocusTogetherRoomState::loadProfile(qint64 uid) {
    QPointer<FocusTogetherRoomState> self(this);
    ApiReply reply;
    try {
        reply = co_await searchProfile(uid);
    } catch (const std::exception &e) {
        qCWarning(lcFocusTogether, "asking for a member's profile failed: %s", e.what());
    }
    if (!self)
        co_return;
    // The slot is given back before any return that follows a failure; otherwise a few failed
    // requests would use up the allowance and the queue would stand still.
    _profilesLoading.remove(uid);
    --_profileRequests;
    askForProfiles();
    if (_dismissed || !reply.ok())
        co_return;
    if (!reply.isTypeSuccess()) {
        // Shown as written in every language, once per sheet; later polls
        // ask again.
        if (!_profileFailureShown) {
            _profileFailureShown = true;
            UiBridge::instance()->toast(QStringLiteral("用户信息获取失败"));
        }
        co_return;
    }
    const Json &user = reply.value("user");
    QVariantMap profile{{QStringLiteral("uid"), uid}};
    const QVariant avatar = fieldOf(user, "avatar");
    const QVariant username = fieldOf(user, "username");
    if (avatar.isValid())
        profile.insert(QStringLiteral("avatar"), avatar);
    if (username.isValid())
        profile.insert(QStringLiteral("username"), shownName(username.toString()));
    // Stored even when both fields were absent, which keeps later polls from asking for this user
    // again. If the member has left meanwhile, the profile is still kept and no row changes.
    _profiles.insert(uid, profile);
    if (_members->setProfile(uid, profile))
        Q_EMIT membersChanged();
}

void FocusTogetherRoomState::openFocus() {
    const Json s = settings();
    QVariantMap action;
    // The action is built completely before anything closes. Every failure on the way, including
    // one thrown by the conversion, ends in the same log line and leaves the sheet open.
    try {
        const auto mode = s.find("focusMode");
        if (mode == s.end() || !mode->is_object())
            throw std::runtime_error("the room has no focus mode");
        const auto data = mode->find("data");
        const Json modeData = data != mode->end() && data->is_string()
                                  ? Json::parse(data->get<std::string>(), nullptr, false)
                                  : Json();
        if (!modeData.is_object())
            throw std::runtime_error("the room's focus mode is not a JSON object");
        action = FocusJson::toVariant(DAction::DActionToMap(DAction::mapToDAction(modeData))).toMap();
    } catch (const std::exception &e) {
        qCWarning(lcFocusTogether, "the started room cannot open the focus: %s", e.what());
        return;
    }
    const auto strict = s.find("strictMode");
    // The room's own value decides; only without one does the app setting count, which is stored
    // as the text "true".
    const bool useStrictMode = strict != s.end() && strict->is_boolean()
                                   ? strict->get<bool>()
                                   : Global::instance()->settings()->get(QStringLiteral("strictMode")) == QLatin1String("true");
    closeByApp();
    FocusState::instance()->set(QString::fromLatin1(FocusStateKey::focusTogether), _room);
    UiBridge::instance()->push(QStringLiteral("/scene/focus"),
                               {{QStringLiteral("action"), action}, {QStringLiteral("useStrictMode"), useStrictMode}});
}

void FocusTogetherRoomState::closeByApp() {
    // Set before the sheets are closed, because closing leads to onSheetClosed(), which reads it.
    _closedByApp = true;
    if (_inviteRequestId)
        BoxSheet::close(_inviteRequestId);
    if (_requestId)
        BoxSheet::close(_requestId);
}

void FocusTogetherRoomState::onSheetClosed() {
    // From here on no poll starts, no further profile is asked for, and replies still under way
    // are dropped.
    _dismissed = true;
    _timer->stop();
    if (_closedByApp)
        return;
    // Code and id are copied because the state is released right after this method, while the
    // dialog's buttons are pressed later.
    const QString code = _code;
    const int id = roomId();
    QList<AlertDialogAction> actions;
    actions << AlertDialogAction{i18n(QStringLiteral("保留")), [code] {
                                     AlertDialogAction::back();
                                     // Keeping the room opens a new sheet with a new state, which
                                     // polls by the same code.
                                     FocusTogetherDialog::showFocusTogetherDialog(code);
                                 }};
    actions << AlertDialogAction{i18n(QStringLiteral("退出")),
                                 [id] {
                                     AlertDialogAction::back();
                                     sendDetached(FocusTogetherProvider::focusTogetherQuit(id), "quitting the room");
                                 },
                                 std::nullopt, true};
    DialogHelper::showAlertDialog(actions, i18n(QStringLiteral("退出后，若您为创建人，当前「一起专注」将会被解散")),
                                  i18n(QStringLiteral("确认退出当前「一起专注」？")));
}

// True means the change was refused and the user told, so the caller only has to return.
bool FocusTogetherRoomState::refuseUnlessCreator(const char *chineseText) {
    if (isCreator())
        return false;
    toast(QString::fromUtf8(chineseText));
    return true;
}

void FocusTogetherRoomState::sendSettings(const Json &settings) {
    const QString text = QString::fromStdString(settings.dump());
    // The text in _room and the decoded _settings must change together, as readers use either. The
    // change shows at once without waiting for the server; the next poll that is applied replaces
    // it with what the server holds.
    _room.insert(QStringLiteral("data"), text);
    _settings = settings;
    Q_EMIT roomChanged();
    sendDetached(FocusTogetherProvider::focusTogetherSetData(text, roomId()), "sending the room settings");
}

void FocusTogetherRoomState::chooseMode() {
    if (refuseUnlessCreator("仅「一起专注」发起人可设置专注属性"))
        return;
    // The guarded pointer is a parameter and not a capture, as this lambda is gone by the time the
    // picker answers.
    [](QPointer<FocusTogetherRoomState> self) -> QCoro::Task<> {
        QList<BoxData> chosen;
        const QList<BoxDataType> types{BoxDataType::focusMode};
        const QString title = i18n(QStringLiteral("选择专注模式"));
        try {
            // Awaited from a named variable for the same reason as the future in
            // snapshotInBackground().
            auto picking = BoxDialog::showBoxDataList(types, title);
            chosen = co_await std::move(picking);
        } catch (const std::exception &e) {
            qCWarning(lcFocusTogether, "choosing the focus mode failed: %s", e.what());
        }
        if (!self || chosen.isEmpty())
            co_return;
        // Settings are read after the wait, so what polls brought while the picker was open is not
        // overwritten by an older copy.
        Json s = self->settings();
        s["focusMode"] = chosen.first().toJson();
        self->sendSettings(s);
    }(QPointer<FocusTogetherRoomState>(this));
}

void FocusTogetherRoomState::setStrictMode(bool on) {
    if (refuseUnlessCreator("仅「一起专注」发起人可设置专注属性")) {
        Q_EMIT roomChanged(); // the switch shows the room's value again
        return;
    }
    Json s = settings();
    s["strictMode"] = on;
    sendSettings(s);
}

void FocusTogetherRoomState::rename() {
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("修改「一起专注」名称"));
    options.defaultText = roomName();
    QPointer<FocusTogetherRoomState> self(this);
    DialogHelper::showBottomDialogWithEditText(
        [self](const QString &text) {
            // The dialog closes even if the room's state has gone; only the renaming depends on
            // it.
            UiBridge::instance()->pop();
            if (self)
                self->renameTo(text);
        },
        i18n(QStringLiteral("完成")), options);
}

void FocusTogetherRoomState::renameTo(const QString &name) {
    Json s = settings();
    s["name"] = name.toStdString();
    sendSettings(s);
}

void FocusTogetherRoomState::invite() {
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("邀请码"));
    options.backButtonType = BackButtonType::Back;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.FocusTogether"), QStringLiteral("FocusTogetherInviteBody"));
    QPointer<FocusTogetherRoomState> self(this);
    // The invite sheet borrows the room's state, so its close callback only forgets the id and
    // must not release the state.
    _inviteRequestId = BoxSheet::open(options, this, {}, [self] {
        if (self)
            self->_inviteRequestId = 0;
    });
}

void FocusTogetherRoomState::copyInvitation() {
    if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(invitationText(roomName(), _code));
    toast(QStringLiteral("已复制邀请信息"));
}

void FocusTogetherRoomState::startFocus() {
    if (!isCreator()) {
        toast(QStringLiteral("仅「一起专注」发起人可开始本次专注"));
        // For other members the button acts as a refresh, so a room already started by its creator
        // opens without waiting for the next tick.
        loadData();
        return;
    }
    // Asked for before starting, because openFocus() cannot open a room without a focus mode.
    if (!settings().contains("focusMode")) {
        toast(QStringLiteral("请先设置专注模式"));
        return;
    }
    [](QPointer<FocusTogetherRoomState> self, int id) -> QCoro::Task<> {
        ApiReply reply;
        try {
            reply = co_await FocusTogetherProvider::focusTogetherStart(id);
        } catch (const std::exception &e) {
            qCWarning(lcFocusTogether, "starting the room failed: %s", e.what());
            co_return;
        }
        if (!self || !reply.ok())
            co_return;
        if (reply.message() == QLatin1String("not enough people"))
            toast(QStringLiteral("至少需要两人以开启「一起专注」"));
        // Polls at once so that a started room opens its focus without waiting for the timer. If a
        // request is already under way, this does nothing.
        self->loadData();
    }(QPointer<FocusTogetherRoomState>(this), roomId());
}

// ---- Entry points ---------------------------------------------------------------------

QCoro::Task<> FocusTogetherDialog::joinFocusTogether(QString code) {
    // A code of any other length is turned away without a request.
    if (code.size() != 6) {
        toast(QStringLiteral("邀请码格式错误"));
        co_return;
    }
    toast(QStringLiteral("加入中..."));
    ApiReply reply;
    try {
        reply = co_await FocusTogetherProvider::focusTogetherGet(code);
    } catch (const std::exception &e) {
        qCWarning(lcFocusTogether, "asking for the room failed: %s", e.what());
        co_return;
    }
    if (!reply.ok())
        co_return;
    if (reply.message() != QLatin1String("ok")) {
        toast(QStringLiteral("邀请码有误"));
        co_return;
    }
    const Json &status = reply.value("info").is_object() ? reply.value("info")["status"] : Json();
    // A status that is no integer becomes 0 and so ends in the last branch, as does the 3 of a
    // room that has already started.
    const int value = status.is_number_integer() ? status.get<int>() : 0;
    if (value == 1) {
        toast(QStringLiteral("该「一起专注」已被取消"));
    } else if (value == 2) {
        try {
            co_await FocusTogetherProvider::focusTogetherJoin(code);
        } catch (const std::exception &e) {
            qCWarning(lcFocusTogether, "joining the room failed: %s", e.what());
            co_return;
        }
        showFocusTogetherDialog(code);
    } else {
        toast(QStringLiteral("该「一起专注」处于不可加入状态"));
    }
}

FocusTogetherRoomState *FocusTogetherDialog::showFocusTogetherDialog(const QString &code) {
    // The state has no parent; the sheet's close callback releases it.
    auto *state = new FocusTogetherRoomState(code);
    BottomDialogOptions options;
    options.backButtonType = BackButtonType::Cancel;
    options.right1Icon = QStringLiteral("\ue5d5"); // refresh
    options.right1Callback = [state] { state->loadData(); };
    options.right2Text = i18n(QStringLiteral("开始专注"));
    options.right2Callback = [state] { state->startFocus(); };
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.FocusTogether"), QStringLiteral("FocusTogetherRoomBody"));
    const int id = BoxSheet::open(options, state, {}, [state] {
        // Must run before the release, since it still reads the state's code and room id.
        state->onSheetClosed();
        BoxSheet::releaseState(state);
    });
    // The id has to be known before polling starts, because closeByApp() closes nothing while it
    // is 0.
    state->setRequestId(id);
    state->start();
    return state;
}

// The creator needs no join request: the code in the reply opens the same sheet that joining
// members get.
QCoro::Task<> FocusTogetherDialog::createFocusTogether() {
    ApiReply reply;
    try {
        reply = co_await FocusTogetherProvider::focusTogetherCreate();
    } catch (const std::exception &e) {
        qCWarning(lcFocusTogether, "creating a room failed: %s", e.what());
        co_return;
    }
    if (!reply.ok())
        co_return;
    if (reply.message() != QLatin1String("ok")) {
        toast(QStringLiteral("「一起专注」创建失败"));
        co_return;
    }
    const Json &code = reply.value("secret_code");
    showFocusTogetherDialog(code.is_string() ? QString::fromStdString(code.get<std::string>()) : QString());
}
