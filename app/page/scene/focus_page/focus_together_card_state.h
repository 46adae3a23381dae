#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class ClockTimer;

// The members of the shared focus room shown on the focus-together card.
// Loads them when the card starts and then once a minute, for as long as the
// card lives and the running focus belongs to a room. Each member's profile
// is asked of "/account/profile/search"; every reply fills its own position,
// whatever order the replies come back in.
class FocusTogetherCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{avatar, username, uid}], each value null until its profile arrived.
    Q_PROPERTY(QVariantList members READ members NOTIFY membersChanged)
    // Whether the running focus belongs to a room.
    Q_PROPERTY(bool hasRoom READ hasRoom NOTIFY hasRoomChanged)
public:
    static constexpr int kReloadMs = 60000;

    explicit FocusTogetherCardState(QObject *parent = nullptr);

    QVariantList members() const;
    bool hasRoom() const;

    // The first loading and the one-minute timer (the card's start).
    Q_INVOKABLE void start();
    // The card is gone: no more loading; the timer ends at its next tick.
    Q_INVOKABLE void dispose();
    bool isDisposed() const { return _disposed; }
    bool isTimerActive() const;

    // "已共同专注 " and the time of the current period (its absolute value),
    // as the clock shows it.
    Q_INVOKABLE static QString elapsedText();
    // The member ids of the room's "cloud_metadata" JSON text; empty when it
    // cannot be read.
    static QList<qint64> memberIdsOf(const QVariantMap &room);

    void loadData();

Q_SIGNALS:
    void membersChanged();
    void hasRoomChanged();

private:
    struct Member {
        QVariant avatar;
        QVariant username;
        QVariant uid;
    };
    static Member memberOf(const struct ApiReply &reply, qint64 uid);
    void onTimer();
    void loadJoinMembers(const QVariantMap &room);
    QCoro::Task<> loadMember(int generation, int position, qint64 uid);
    static QVariantMap room();

    QList<Member> _members;
    ClockTimer *_timer;
    bool _disposed = false;
    // Bumped at each reload, so that a reply of an earlier loading that
    // arrives late is dropped instead of filling the new list.
    int _generation = 0;
};
