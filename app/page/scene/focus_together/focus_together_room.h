#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "page/scene/focus_together/focus_together_members.h"

class ClockTimer;

// The sheet of one shared focus room, known by its join code: it asks the
// server for the room at once and every 10 s while open, shows the members,
// the room's name, focus mode and strict mode, and lets the creator change
// them and start the focus. When the server reports the room started, the
// sheet closes and the focus page opens with the room's focus mode.
class FocusTogetherRoomState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by FocusTogetherDialog")
    Q_PROPERTY(QString code READ code CONSTANT)
    Q_PROPERTY(QVariantMap room READ room NOTIFY roomChanged)
    // The members shown, as maps {uid, avatar, username} (tests); the sheet
    // shows memberModel.
    Q_PROPERTY(QVariantList members READ members NOTIFY membersChanged)
    Q_PROPERTY(RoomMemberModel *memberModel READ memberModel CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString roomName READ roomName NOTIFY roomChanged)
    // The name as the sheet shows it: cut after kMaxShownNameChars.
    Q_PROPERTY(QString shownRoomName READ shownRoomName NOTIFY roomChanged)
    // Members the room lists beyond those shown (RoomMembers::kMaxMembers).
    Q_PROPERTY(int hiddenMemberCount READ hiddenMemberCount NOTIFY membersChanged)
    Q_PROPERTY(QString modeName READ modeName NOTIFY roomChanged)
    Q_PROPERTY(bool strictMode READ strictMode NOTIFY roomChanged)
    Q_PROPERTY(QString inviteLink READ inviteLink CONSTANT)
public:
    using Json = nlohmann::ordered_json;
    static constexpr qint64 kPollMs = 10000;
    // Names of more characters than this (a room's, a member's) are shown
    // cut, with "…"; a character outside the basic plane counts as one.
    static constexpr int kMaxShownNameChars = 100;

    explicit FocusTogetherRoomState(QString code, QObject *parent = nullptr);

    QString code() const { return _code; }
    QVariantMap room() const { return _room; }
    QVariantList members() const { return _members->toList(); }
    RoomMemberModel *memberModel() const { return _members; }
    bool loading() const { return _loading; }
    // The settings' name, or the localised "默认名称".
    QString roomName() const;
    QString shownRoomName() const { return shownName(roomName()); }
    static QString shownName(const QString &name);
    int hiddenMemberCount() const { return int(qMin<qsizetype>(_memberTotal - _members->count(), INT_MAX)); }
    // How many members the room lists (the sheet shows the first ones).
    qsizetype memberTotal() const { return _memberTotal; }
    // The name of the chosen focus mode, or the localised "未设置".
    QString modeName() const;
    bool strictMode() const;
    QString inviteLink() const { return inviteLinkOf(_code); }
    bool isCreator() const;
    int roomId() const;
    bool isPolling() const;
    bool isDismissed() const { return _dismissed; }

    // The room settings (the JSON object in the room's "data").
    Json settings() const;

    // Starts the first poll and the 10 s timer.
    void start();
    // One poll (skipped while one is in flight or after the sheet closed).
    Q_INVOKABLE void loadData();

    Q_INVOKABLE void chooseMode();
    Q_INVOKABLE void setStrictMode(bool on);
    Q_INVOKABLE void rename();
    void renameTo(const QString &name);
    Q_INVOKABLE void invite();
    Q_INVOKABLE void copyInvitation();
    Q_INVOKABLE void startFocus();

    void setRequestId(int id) { _requestId = id; }
    // The sheet has gone: stops the polling and, unless the app closed it,
    // asks whether to quit the room.
    void onSheetClosed();

    static QString inviteLinkOf(const QString &code);
    static QString invitationText(const QString &roomName, const QString &code);
    // The room's members (user ids) from its "cloud_metadata", at most
    // RoomMembers::kMaxMembers of them.
    static QList<qint64> memberIdsOf(const QVariantMap &room);

    // A room as the sheet holds it: the reply's "info" as a map (its member
    // list cut at the limit), its settings and its members.
    struct Snapshot {
        QVariantMap room;
        Json settings = Json::object();
        RoomMembers members;
    };
    static Snapshot snapshotOf(Json info);
    // The same, read on a worker thread when the reply is large.
    static QCoro::Task<Snapshot> snapshotInBackground(Json info);

Q_SIGNALS:
    void roomChanged();
    void membersChanged();
    void loadingChanged();

private:
    QCoro::Task<> poll();
    void applyRoom(Snapshot snapshot);
    // Shows the room's members; membersChanged when they or their count
    // changed.
    void loadJoinMembers(bool totalChanged);
    QCoro::Task<> loadProfile(qint64 uid);
    void askForProfiles();
    void openFocus();
    void closeByApp();
    void setLoading(bool loading);
    // Stores the settings as the room's data and sends them (creator only
    // for mode and strict mode; the name is anybody's).
    void sendSettings(const Json &settings);
    bool refuseUnlessCreator(const char *chineseText);

    QString _code;
    QVariantMap _room;
    RoomMemberModel *_members;
    qsizetype _memberTotal = 0;
    Json _settings = Json::object();
    bool _loading = true;
    bool _dismissed = false;
    bool _closedByApp = false;
    bool _inFlight = false;
    bool _profileFailureShown = false;
    int _requestId = 0;
    int _inviteRequestId = 0;
    ClockTimer *_timer;
    // Profiles of this room's members, by user id; fetched once each.
    QHash<qint64, QVariantMap> _profiles;
    // Asked for or waiting to be: _profileQueue, then kMostProfileRequests
    // at a time on the wire.
    QSet<qint64> _profilesLoading;
    QList<qint64> _profileQueue;
    int _profileRequests = 0;
    static constexpr int kMostProfileRequests = 6;
};

// Entry points of focus together.
class FocusTogetherDialog {
public:
    // Checks the code's length, asks for the room and joins it when it is
    // open, then opens its sheet; every refusal is a toast.
    static QCoro::Task<> joinFocusTogether(QString code);
    // Opens the room sheet of `code`; returns its state (owned by the sheet).
    static FocusTogetherRoomState *showFocusTogetherDialog(const QString &code);
    // Creates a room and opens its sheet.
    static QCoro::Task<> createFocusTogether();
};
