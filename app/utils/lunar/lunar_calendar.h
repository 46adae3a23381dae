#pragma once

#include <QByteArray>
#include <QDate>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <memory>

// The Chinese lunar date of one solar day, with the names the calendar views
// show. `valid` is false for a day outside the tables (before 1900 or after
// 2100).
struct LunarDate {
    Q_GADGET
    Q_PROPERTY(bool valid MEMBER valid CONSTANT)
    Q_PROPERTY(int year MEMBER year CONSTANT)
    Q_PROPERTY(int month MEMBER month CONSTANT)
    Q_PROPERTY(bool leapMonth MEMBER leapMonth CONSTANT)
    Q_PROPERTY(int day MEMBER day CONSTANT)
    Q_PROPERTY(QString yearGanZhi MEMBER yearGanZhi CONSTANT)
    Q_PROPERTY(QString monthGanZhi MEMBER monthGanZhi CONSTANT)
    Q_PROPERTY(QString dayGanZhi MEMBER dayGanZhi CONSTANT)
    Q_PROPERTY(QString monthName READ monthName CONSTANT)
    Q_PROPERTY(QString dayName READ dayName CONSTANT)
    Q_PROPERTY(QString fullText READ fullText CONSTANT)
public:
    bool valid = false;
    int year = 0;           // the Gregorian year in which the lunar year's first month begins
    int month = 0;          // 1 to 12
    bool leapMonth = false; // the leap month that follows `month`
    int day = 0;            // 1 to 30
    QString yearGanZhi;     // "乙巳": the lunar year's stem-branch name
    QString monthGanZhi;    // "丁丑": the month's, changing on the day of each 节
    QString dayGanZhi;      // "戊戌"

    // "正月", "闰二月", "冬月", "腊月".
    QString monthName() const;
    // "初一" ... "三十".
    QString dayName() const;
    // "二〇二五年正月初一": the year in Chinese digits, the month and the day.
    QString fullText() const;
};

// A statutory holiday entry: a day off ("休") within a holiday, or a weekend
// day that is an adjusted working day ("班") for one.
struct HolidayEntry {
    Q_GADGET
    Q_PROPERTY(bool valid MEMBER valid CONSTANT)
    Q_PROPERTY(bool workingDay MEMBER workingDay CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString englishName MEMBER englishName CONSTANT)
    Q_PROPERTY(QString mark READ mark CONSTANT)
public:
    bool valid = false;
    bool workingDay = false;
    QString name;        // "春节"
    QString englishName; // "Spring Festival"

    // "班" for an adjusted working day, "休" for a day off, "" without entry.
    QString mark() const;
};

// The Chinese lunar calendar for the solar days 1900-01-01 to 2100-12-31:
// lunar dates with leap months, stem-branch names, solar terms, festivals and
// the statutory holiday table. The tables are generated at build time from
// the pinned npm kits (tools/make_lunar_tables.mjs) into
// assets/calendar/lunar_calendar.bin and decoded once into sorted arrays;
// every lookup is a binary search. Copies share the decoded tables and are
// safe to use from any thread.
class LunarCalendar {
public:
    // An empty calendar: every lookup has no entry.
    LunarCalendar();

    // The app's calendar, read from the asset folder on first use. When the
    // file is missing or damaged it stays empty (a warning is logged once).
    static const LunarCalendar &shared();
    static LunarCalendar fromFile(const QString &path);
    // Decodes a table file; anything short or inconsistent gives an empty calendar.
    static LunarCalendar fromData(const QByteArray &data);

    bool isValid() const;
    // The first and last solar day of the tables (null when empty).
    QDate firstDate() const;
    QDate lastDate() const;

    LunarDate lunarDate(const QDate &date) const;
    // The name of the solar term (节气) that falls on the day, or "".
    QString solarTerm(const QDate &date) const;
    // The day's lunar festivals, then its solar ones ("春节", "国庆节").
    QStringList festivals(const QDate &date) const;
    // The holiday entry of the day; `valid` is false on ordinary days and on
    // days outside the holiday table's years.
    HolidayEntry holiday(const QDate &date) const;

    // The calendar cell's second line: the day's first festival, else its
    // solar term, else (when `showLunarDay`) the lunar day name ("初一" on a
    // month's first day too), else "".
    QString cellText(const QDate &date, bool showLunarDay) const;
    // The day sheet's lunar line: the full lunar date, the month's
    // stem-branch name with "月", the day's with "日" and the weekday
    // ("周三"), two blanks apart; "" outside the tables.
    QString daySheetText(const QDate &date) const;

    struct Tables;

private:
    explicit LunarCalendar(std::shared_ptr<const Tables> tables);
    std::shared_ptr<const Tables> _tables;
};

Q_DECLARE_METATYPE(LunarDate)
Q_DECLARE_METATYPE(HolidayEntry)
