#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The figures of the today-focus card: the focus time saved today (focus
// records starting between today's and tomorrow's local midnight, both
// included) and the current period so far. They are those of the moment the
// card was built (refresh()); the card neither ticks nor watches the store.
class TodayFocusCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Saved minutes, e.g. "1 小时 5 分钟", or "0 分钟" with none.
    Q_PROPERTY(QString savedText READ savedText NOTIFY refreshed)
    // "  +" and the current period so far (empty under a minute).
    Q_PROPERTY(QString runningText READ runningText NOTIFY refreshed)
public:
    explicit TodayFocusCardState(QObject *parent = nullptr);

    // Reads the store and the focus state again.
    Q_INVOKABLE void refresh();

    QString savedText() const { return _savedText; }
    QString runningText() const { return _runningText; }

    // Whole minutes of the focus records that start on `day` (local midnight
    // to the next local midnight, both included): each record's data →
    // "data" → "totalTime" (decimal text of ms) rounded to the nearest minute,
    // halves away from zero. Records whose time cannot be read are skipped; a
    // closed store counts as none.
    static qint64 focusMinutesOn(const QDate &day);
    // The minutes one record's `data` text contributes; none when it cannot
    // be read that way.
    static std::optional<qint64> recordMinutes(const QString &data);

Q_SIGNALS:
    void refreshed();

private:
    QString _savedText;
    QString _runningText;
};
