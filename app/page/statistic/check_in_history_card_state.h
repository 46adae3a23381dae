#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

// The check-in history card: the current month as a calendar with every
// day that holds a check-in entry marked, and the current check-in streak.
// It reads the server's task history, 10 entries a page, newest first; the
// page's record list plays no part.
class CheckInHistoryCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDate monthStart READ monthStart CONSTANT)
    // The month's name above the calendar ("2025年3月", "March 2025").
    Q_PROPERTY(QString monthTitle READ monthTitle CONSTANT)
    Q_PROPERTY(int streakDays READ streakDays NOTIFY changed)
    Q_PROPERTY(QString streakText READ streakText NOTIFY changed)
    // The calendar: 7 weekday labels, then {day, inMonth, marked} for each
    // cell of the month's weeks (Monday first).
    Q_PROPERTY(QStringList weekdayLabels READ weekdayLabels CONSTANT)
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
public:
    explicit CheckInHistoryCardState(QObject *parent = nullptr);

    QDate monthStart() const { return _monthStart; }
    QString monthTitle() const;
    int streakDays() const { return _streakDays; }
    QString streakText() const;
    QStringList weekdayLabels() const;
    QVariantList days() const;
    bool loading() const { return _runningLoads > 0; }
    bool isMarked(const QDate &day) const { return _checkInDays.contains(day); }

    // Empties the marks and loads them and the streak again.
    Q_INVOKABLE void reload();

    // Marks the group-2 entries of one history page; returns whether the
    // next page is needed (a full page and no entry before `monthStart`).
    bool addPage(const nlohmann::ordered_json &history, int pageSize = 10);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> loadMarks();
    QCoro::Task<> loadStreak();

    QDate _monthStart;
    QSet<QDate> _checkInDays;
    int _streakDays = 0;
    int _runningLoads = 0;
};
