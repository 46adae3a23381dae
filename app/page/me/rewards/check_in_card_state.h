#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "utils/clock.h"

// The daily check-in card's state (component CheckInCard). Nothing is asked
// of the server until the card is tapped. A tap reads the check-in streak
// and today's check-in status (task 1 of group 2): not done yet, it claims
// the check-in, reads the streak again and, on a milestone (7, 14, 31, 50,
// 100, 150, 200, 250, 300, 350 or 365 days), claims the milestone's task too;
// the received items are shown and the bulbs among them counted. Done
// already, it says so. Either way the card hides itself 5 s later and then
// writes the setting lastCheckInTime, so that the card is not shown again
// until the next local day.
class CheckInCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // 0 not checked in (or not known yet), 1 checked in just now, 2 already
    // checked in today.
    Q_PROPERTY(int checkInState READ checkInState NOTIFY stateChanged)
    Q_PROPERTY(bool hiding READ hiding NOTIFY stateChanged)
    Q_PROPERTY(bool collapsed READ collapsed NOTIFY stateChanged)
    Q_PROPERTY(int continuousCheckInDays READ continuousCheckInDays NOTIFY stateChanged)
    Q_PROPERTY(bool reachedMilestone READ reachedMilestone NOTIFY stateChanged)
    Q_PROPERTY(qint64 receivedBulbs READ receivedBulbs NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    // "签到", "+ <bulbs>" or "今日已签到".
    Q_PROPERTY(QString firstLine READ firstLine NOTIFY stateChanged)
    // Today's date in the looked-up pattern "Y年m月d日", or the streak:
    // "连续签到 <n> 天".
    Q_PROPERTY(QString secondLine READ secondLine NOTIFY stateChanged)
    // The current month and day, two digits each.
    Q_PROPERTY(QString monthText READ monthText NOTIFY stateChanged)
    Q_PROPERTY(QString dayText READ dayText NOTIFY stateChanged)
public:
    static constexpr qint64 hideDelayMs = 5000;
    static constexpr qint64 stepMs = 300;

    explicit CheckInCardState(QObject *parent = nullptr);

    int checkInState() const { return _checkInState; }
    bool hiding() const { return _hiding; }
    bool collapsed() const { return _collapsed; }
    int continuousCheckInDays() const { return _continuousCheckInDays; }
    bool reachedMilestone() const { return _reachedMilestone; }
    qint64 receivedBulbs() const { return _receivedBulbs; }
    bool busy() const { return _running > 0; }
    QString firstLine() const;
    QString secondLine() const;
    QString monthText() const;
    QString dayText() const;

    // The tap; only in state 0 does it do anything.
    Q_INVOKABLE void tap();
    QCoro::Task<> tapAndWait();
    // The streak of TaskManager, kept in continuousCheckInDays.
    QCoro::Task<int> loadContinuousCheckInDays();

    // Whether the focus home page shows the card: somebody is signed in,
    // hideSignInCard is not "true", and today's local date is after the
    // local date of lastCheckInTime (epoch milliseconds as text).
    static bool isDue(bool signedIn, const QString &hideSignInCard, const QString &lastCheckInTime, const QDate &today);

Q_SIGNALS:
    void stateChanged();

private:
    void startHideSequence();
    QCoro::Task<> claimMilestone(int taskId);
    void addBulbs(const QList<class Item> &items);

    int _checkInState = 0;
    bool _hiding = false;
    bool _collapsed = false;
    int _continuousCheckInDays = 0;
    bool _reachedMilestone = false;
    qint64 _receivedBulbs = 0;
    int _running = 0;
};

// Whether the check-in card belongs on the focus home page now
// (CheckInCardState::isDue), kept up to date as the account, the two
// settings and the local date change. QML singleton CheckInCardVisibility.
class CheckInCardVisibility : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
public:
    static CheckInCardVisibility *instance();
    static CheckInCardVisibility *create(class QQmlEngine *, class QJSEngine *);

    bool shown() const { return _shown; }
    // Reads the rule again (also called at each local midnight).
    void update();

Q_SIGNALS:
    void shownChanged();

private:
    explicit CheckInCardVisibility(QObject *parent = nullptr);
    void armMidnight();
    bool _shown = false;
    Clock::Id _midnight = 0;
};
