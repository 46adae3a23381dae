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
    Q_PROPERTY(QVariantList members READ members NOTIFY membersChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString roomName READ roomName NOTIFY roomChanged)
    Q_PROPERTY(QString modeName READ modeName NOTIFY roomChanged)
    Q_PROPERTY(bool strictMode READ strictMode NOTIFY roomChanged)
    Q_PROPERTY(QString inviteLink READ inviteLink CONSTANT)
public:
    using Json = nlohmann::ordered_json;
    static constexpr qint64 kPollMs = 10000;

    explicit FocusTogetherRoomState(QString code, QObject *parent = nullptr);

    QString code() const { return _code; }
    QVariantMap room() const { return _room; }
    QVariantList members() const { return _members; }
    bool loading() const { return _loading; }
    // The settings' name, or the localised "默认名称".
    QString roomName() const;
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
    // The room's members (user ids) from its "cloud_metadata".
    static QList<qint64> memberIdsOf(const QVariantMap &room);

Q_SIGNALS:
    void roomChanged();
    void membersChanged();
    void loadingChanged();

private:
    QCoro::Task<> poll();
    void applyRoom(const QVariantMap &room);
    void loadJoinMembers();
    QCoro::Task<> loadProfile(qint64 uid);
    void openFocus();
    void closeByApp();
    void setLoading(bool loading);
    // Stores the settings as the room's data and sends them (creator only
    // for mode and strict mode; the name is anybody's).
    void sendSettings(const Json &settings);
    bool refuseUnlessCreator(const char *chineseText);

    QString _code;
    QVariantMap _room;
    QVariantList _members;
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
    QSet<qint64> _profilesLoading;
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
