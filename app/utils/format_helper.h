#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Short texts for minutes, clocks, durations, weekdays and dates, in Chinese
// or English by the app's current language (asked at every call).
class FormatHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // 25 -> "25分" / "25m"; 90 -> "1时30分" / "1h 30m"; 60 -> "1时" / "1h ".
    Q_INVOKABLE static QString minuteToHourMinute(int minutes);
    // 1 (Monday) .. 7 (Sunday) -> "一".."日", or "M".."S" in English when
    // needTranslate.
    Q_INVOKABLE static QString getSingleWeekday(int weekday, bool needTranslate = true);
    // "周一".."周日" looked up in the translations.
    Q_INVOKABLE static QString getChineseWeekday(int weekday);
    // "2024年" / "2024".
    Q_INVOKABLE static QString getYear(const QDateTime &dateTime);
    // "今天 14:30", "昨天", "5月7日", "2023年5月7日", ... against the
    // current date of the process clock, by calendar days.
    Q_INVOKABLE static QString getFriendlyDateTime(const QDateTime &dateTime, bool withTime);
    // 65000 -> "01 : 05"; 3725000 -> "01 : 02 : 05".
    Q_INVOKABLE static QString clockMillisecondToHourMinuteSecond(qint64 milliseconds);
    // 65 min -> "1 小时 5 分钟" / "1 h 5 m"; 0 -> "0 分钟" / "0 minutes".
    Q_INVOKABLE static QString getFormatedTime(qint64 durationMs);
    // A looked-up word shown on its own, as a segment of a switch: without
    // surrounding blanks and with a capital first letter. The English file
    // gives "日" and "月" as the date suffixes " day" and " month"; as
    // segments they read "Day" and "Month".
    Q_INVOKABLE static QString segmentLabel(const QString &text);
};
