/*
 * Answers calendar questions for a date from a binary table file. The file is decoded and checked
 * as a whole, and a fault at any point gives a calendar without tables, whose queries return empty
 * results. After that the tables are constant, and copies of a calendar share them. Queries turn
 * the date into a Julian day number and find it by binary search, so the decoder has to keep each
 * list in ascending day order. The cell and day-sheet texts are then put together from those
 * queries.
 */
#include "lunar_calendar.h"

#include "app_host.h"
#include "better_localization.h"
#include "format_helper.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <array>
#include <vector>

Q_LOGGING_CATEGORY(lcLunarCalendar, "tarvo.calendar")

namespace {

constexpr std::array<const char16_t *, 10> kStems = {u"甲", u"乙", u"丙", u"丁", u"戊",
                                                     u"己", u"庚", u"辛", u"壬", u"癸"};
constexpr std::array<const char16_t *, 12> kBranches = {u"子", u"丑", u"寅", u"卯", u"辰", u"巳",
                                                        u"午", u"未", u"申", u"酉", u"戌", u"亥"};
constexpr std::array<const char16_t *, 12> kMonthNames = {u"正", u"二", u"三", u"四", u"五", u"六",
                                                          u"七", u"八", u"九", u"十", u"冬", u"腊"};
// The empty entry at 0 lets a day number from 1 to 30 serve directly as the index.
constexpr std::array<const char16_t *, 31> kDayNames = {
    u"",     u"初一", u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八", u"初九", u"初十",
    u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十",
    u"廿一", u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十"};
constexpr std::array<char16_t, 10> kDigits = {u'〇', u'一', u'二', u'三', u'四',
                                              u'五', u'六', u'七', u'八', u'九'};

constexpr int kTermCount = 24; // the name table starts with the 24 terms from 小寒
// 2000-01-01 (Julian day 2451545) is a 戊午 day, number 54 of the cycle.
constexpr qint64 kDayCycleOffset = 49;

// The double modulo brings negative indexes into 0..59 as well: -1 becomes 59, which is 癸亥. Stem
// and branch advance together, so 40 gives stem 0 and branch 4, 甲辰.
QString ganZhi(int index) {
    index = ((index % 60) + 60) % 60;
    return QString::fromUtf16(kStems[index % 10]) + QString::fromUtf16(kBranches[index % 12]);
}

// Bounds-checked little-endian reader over the table file.
class Reader {
public:
    explicit Reader(const QByteArray &data) : _data(data) {}
    bool ok() const { return _ok; }
    bool atEnd() const { return _pos == _data.size(); }

    // Takes 1 to 4 bytes, lowest first: 0x34 0x12 reads as 0x1234. A failed read is permanent:
    // later reads return 0 without moving, so the decoder may read several fields and check ok()
    // afterwards.
    quint32 u(int bytes) {
        if (!_ok || _data.size() - _pos < bytes) {
            _ok = false;
            return 0;
        }
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= quint32(quint8(_data[_pos + i])) << (8 * i);
        _pos += bytes;
        return v;
    }
    quint8 u8() { return quint8(u(1)); }
    quint16 u16() { return quint16(u(2)); }
    qint16 i16() { return qint16(u(2)); }
    quint32 u32() { return u(4); }
    // Seven bits per byte, lowest group first, with the high bit meaning that more follow: 0xAC
    // 0x02 is 44 + (2 << 7) = 300. A fifth byte that still asks for more marks the data as bad.
    quint32 varint() {
        quint32 v = 0;
        for (int shift = 0; shift < 32; shift += 7) {
            const quint8 b = u8();
            v |= quint32(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        _ok = false;
        return 0;
    }
    QByteArray bytes(int n) {
        if (!_ok || _data.size() - _pos < n) {
            _ok = false;
            return {};
        }
        QByteArray b = _data.mid(_pos, n);
        _pos += n;
        return b;
    }

private:
    // A reference, not a copy: the byte array must outlive the reader.
    const QByteArray &_data;
    qsizetype _pos = 0;
    bool _ok = true;
};

} // namespace

// Days are Julian day numbers throughout. The lists of years, terms, festivals and holidays ascend
// by day, which the binary searches rely on.
struct LunarCalendar::Tables {
    struct Year {
        int year;
        qint64 newYearJdn;
        // Number of the month that is repeated, 0 for a year without a leap month.
        int leapMonth;
        // Bit i is set when the year's month at position i, counting the leap month in its place,
        // has 30 days; otherwise it has 29.
        quint16 longMonths;
    };
    struct Festival {
        qint64 jdn;
        int first; // index into festivalNames
        int count;
    };
    struct Holiday {
        qint64 jdn;
        bool workingDay;
        int name;
        int englishName;
    };

    qint64 firstJdn = 0;
    // Together with firstJdn = 0 this is an empty range, so unfilled tables cover no day.
    qint64 lastJdn = -1;
    QStringList names;
    std::vector<Year> years;
    qint64 yearsEndJdn = 0;
    std::vector<qint64> termJdns;
    std::vector<int> termIndex;   // 0 = 小寒, in the order of the name table
    std::vector<int> jieOrdinal;  // how many 节 up to and including this term, minus one
    // Place in the 60-cycle of the month that begins with the table's first term.
    int firstJieMonthGanZhi = 0;
    std::vector<Festival> festivals;
    // One flat list for all days; a Festival entry owns `count` items of it, starting at `first`.
    std::vector<int> festivalNames;
    std::vector<Holiday> holidays;

    bool covers(qint64 jdn) const { return jdn >= firstJdn && jdn <= lastJdn; }
};

LunarCalendar::LunarCalendar() = default;

LunarCalendar::LunarCalendar(std::shared_ptr<const Tables> tables) : _tables(std::move(tables)) {}

// Loaded on the first call and kept for the process, even when loading failed, so the assets
// folder must be in place by then.
const LunarCalendar &LunarCalendar::shared() {
    static const LunarCalendar calendar = fromFile(
        QDir(AppHost::assetsDir()).filePath(QStringLiteral("calendar/lunar_calendar.bin")));
    return calendar;
}

LunarCalendar LunarCalendar::fromFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcLunarCalendar) << "cannot read the lunar calendar tables" << path << file.errorString();
        return {};
    }
    LunarCalendar calendar = fromData(file.readAll());
    if (!calendar.isValid())
        qCWarning(lcLunarCalendar) << "the lunar calendar tables are damaged" << path;
    return calendar;
}

// The order of the reads is the file format. Loops stop at the first short read, and the check at
// the end rejects whatever was cut off or left over.
LunarCalendar LunarCalendar::fromData(const QByteArray &data) {
    auto t = std::make_shared<Tables>();
    Reader r(data);
    // Input shorter than four bytes yields an empty array here and is refused as well.
    if (r.bytes(4) != "TLC1")
        return {};
    t->firstJdn = r.u32();
    t->lastJdn = r.u32();

    const int nameCount = r.u16();
    for (int i = 0; i < nameCount && r.ok(); ++i)
        t->names << QString::fromUtf8(r.bytes(r.u8()));
    // The term lookup uses name indexes 0 to 23 directly.
    if (nameCount < kTermCount)
        return {};

    const int yearCount = r.u16();
    for (int i = 0; i < yearCount && r.ok(); ++i) {
        Tables::Year y;
        y.year = r.i16();
        y.newYearJdn = r.u32();
        y.leapMonth = r.u8();
        y.longMonths = r.u16();
        // Strictly rising new-year days keep the search by year valid.
        if (y.leapMonth > 12 || (!t->years.empty() && y.newYearJdn <= t->years.back().newYearJdn))
            return {};
        t->years.push_back(y);
    }
    t->yearsEndJdn = r.u32();

    qint64 termJdn = r.u32();
    int termIndex = r.u8();
    t->firstJieMonthGanZhi = r.u8();
    const int termCount = r.u16();
    // The table has to start on a 节, an even index; otherwise the first ordinal below would be -1.
    if (termIndex >= kTermCount || termIndex % 2 != 0 || t->firstJieMonthGanZhi >= 60)
        return {};
    int jies = 0;
    for (int i = 0; i < termCount && r.ok(); ++i) {
        // Each byte is the gap to the previous term, the first being added to the start day. Gaps
        // 0, 15, 15 from day 1000 give 1000, 1015 and 1030, with the ordinals 0, 0 and 1.
        termJdn += r.u8();
        if (i > 0)
            termIndex = (termIndex + 1) % kTermCount;
        // 节 are the terms of even index from 小寒 (小寒, 立春, 惊蛰, ...).
        if (termIndex % 2 == 0)
            ++jies;
        t->termJdns.push_back(termJdn);
        t->termIndex.push_back(termIndex);
        t->jieOrdinal.push_back(jies - 1);
    }

    qint64 jdn = t->firstJdn;
    const int festivalDays = r.u16();
    for (int i = 0; i < festivalDays && r.ok(); ++i) {
        // Also stored as gaps, counted from the first covered day. They are unsigned, so the days
        // cannot run backwards.
        jdn += r.varint();
        const int count = r.u8();
        t->festivals.push_back({jdn, int(t->festivalNames.size()), count});
        for (int k = 0; k < count; ++k) {
            const int name = r.u8();
            // Name indexes are checked while decoding, so the queries can use them without a test
            // of their own.
            if (name >= t->names.size())
                return {};
            t->festivalNames.push_back(name);
        }
    }

    // The holiday gaps start again from the first covered day, not from the last festival.
    jdn = t->firstJdn;
    const int holidayCount = r.u16();
    for (int i = 0; i < holidayCount && r.ok(); ++i) {
        jdn += r.varint();
        Tables::Holiday h;
        h.jdn = jdn;
        h.workingDay = r.u8() & 1;
        h.name = r.u8();
        h.englishName = r.u8();
        if (h.name >= t->names.size() || h.englishName >= t->names.size())
            return {};
        t->holidays.push_back(h);
    }

    // The tables must cover the days they claim: a lunar year and a 节 on or
    // before the first day, lunar years through the last.
    if (!r.ok() || !r.atEnd() || t->firstJdn > t->lastJdn || t->years.empty() || t->termJdns.empty()
        || t->years.front().newYearJdn > t->firstJdn || t->yearsEndJdn <= t->lastJdn
        || t->termJdns.front() > t->firstJdn)
        return {};
    return LunarCalendar(std::move(t));
}

bool LunarCalendar::isValid() const { return bool(_tables); }

QDate LunarCalendar::firstDate() const { return _tables ? QDate::fromJulianDay(_tables->firstJdn) : QDate(); }

QDate LunarCalendar::lastDate() const { return _tables ? QDate::fromJulianDay(_tables->lastJdn) : QDate(); }

LunarDate LunarCalendar::lunarDate(const QDate &date) const {
    LunarDate result;
    if (!_tables || !date.isValid() || !_tables->covers(date.toJulianDay()))
        return result;
    const Tables &t = *_tables;
    const qint64 jdn = date.toJulianDay();

    // Finds the first year that starts after the day; the year before it is the one that contains
    // the day. A January date before the new year therefore belongs to the previous lunar year.
    auto year = std::upper_bound(t.years.begin(), t.years.end(), jdn,
                                 [](qint64 d, const Tables::Year &y) { return d < y.newYearJdn; });
    if (year == t.years.begin())
        return result;
    --year;
    qint64 start = year->newYearJdn;
    const int monthsInYear = year->leapMonth ? 13 : 12;
    // Walks the months by position. With leapMonth 4, position 3 is month 4, position 4 is the
    // leap month 4 and position 5 is month 5, so numbers after the leap month lag by one.
    for (int i = 0; i < monthsInYear; ++i) {
        const int length = (year->longMonths & (1 << i)) ? 30 : 29;
        if (jdn < start + length) {
            // The leap month follows the month of its number.
            result.month = (year->leapMonth && i >= year->leapMonth) ? i : i + 1;
            result.leapMonth = year->leapMonth && i == year->leapMonth;
            result.day = int(jdn - start) + 1;
            break;
        }
        start += length;
    }
    if (result.day == 0)
        return result; // past the year's last month: the tables disagree with themselves

    result.year = year->year;
    // Year 4 is a 甲子 year, the start of a cycle: 2024 - 4 = 2020, and 2020 % 60 = 40, which is 甲辰.
    result.yearGanZhi = ganZhi(year->year - 4);
    result.dayGanZhi = ganZhi(int((jdn + kDayCycleOffset) % 60));
    // The month's stem-branch counts the 节 since the first one of the table.
    auto term = std::upper_bound(t.termJdns.begin(), t.termJdns.end(), jdn);
    // Cannot be -1: the decoder demands a term on or before the first covered day, and earlier
    // days were turned away above.
    const int termPos = int(term - t.termJdns.begin()) - 1;
    // This name changes on the day of a 节, not on the first day of the lunar month. A table
    // starting at 12 with ordinal 3 gives 15, 己卯.
    result.monthGanZhi = ganZhi(t.firstJieMonthGanZhi + t.jieOrdinal[termPos]);
    result.valid = true;
    return result;
}

QString LunarCalendar::solarTerm(const QDate &date) const {
    if (!_tables || !date.isValid() || !_tables->covers(date.toJulianDay()))
        return {};
    const Tables &t = *_tables;
    // The search lands on the first term on or after the day, so equality has to be tested: most
    // days carry no term.
    auto term = std::lower_bound(t.termJdns.begin(), t.termJdns.end(), date.toJulianDay());
    if (term == t.termJdns.end() || *term != date.toJulianDay())
        return {};
    return t.names.at(t.termIndex[term - t.termJdns.begin()]);
}

QStringList LunarCalendar::festivals(const QDate &date) const {
    if (!_tables || !date.isValid())
        return {};
    const Tables &t = *_tables;
    auto f = std::lower_bound(t.festivals.begin(), t.festivals.end(), date.toJulianDay(),
                              [](const Tables::Festival &e, qint64 d) { return e.jdn < d; });
    // The exact match also does the work of a range check, since a day outside the table has no
    // entry.
    if (f == t.festivals.end() || f->jdn != date.toJulianDay())
        return {};
    QStringList list;
    for (int i = 0; i < f->count; ++i)
        list << t.names.at(t.festivalNames[f->first + i]);
    return list;
}

HolidayEntry LunarCalendar::holiday(const QDate &date) const {
    HolidayEntry entry;
    if (!_tables || !date.isValid())
        return entry;
    const Tables &t = *_tables;
    auto h = std::lower_bound(t.holidays.begin(), t.holidays.end(), date.toJulianDay(),
                              [](const Tables::Holiday &e, qint64 d) { return e.jdn < d; });
    if (h == t.holidays.end() || h->jdn != date.toJulianDay())
        return entry;
    // Set once an entry is found, so a caller can tell a day without a record from a listed day
    // off.
    entry.valid = true;
    entry.workingDay = h->workingDay;
    entry.name = t.names.at(h->name);
    entry.englishName = t.names.at(h->englishName);
    return entry;
}

// One text per cell, by rank: the day's first festival, then its solar term, then the lunar day if
// asked for. Outside the covered range the result is empty.
QString LunarCalendar::cellText(const QDate &date, bool showLunarDay) const {
    const QStringList dayFestivals = festivals(date);
    if (!dayFestivals.isEmpty())
        return dayFestivals.first();
    if (QString term = solarTerm(date); !term.isEmpty())
        return term;
    if (showLunarDay)
        return lunarDate(date).dayName();
    return {};
}

QString LunarCalendar::daySheetText(const QDate &date) const {
    const LunarDate lunar = lunarDate(date);
    if (!lunar.valid)
        return {};
    const QString gap = QStringLiteral("  ");
    // The parts stand two spaces apart. For 2024-02-10 the Chinese text reads 二〇二四年正月初一  丙寅月  甲辰日
    // 周六.
    return lunar.fullText() + gap + lunar.monthGanZhi + i18n(QStringLiteral("月")) + gap + lunar.dayGanZhi
        + i18n(QStringLiteral("日")) + gap + FormatHelper::getChineseWeekday(date.dayOfWeek());
}

QString LunarDate::monthName() const {
    // The range test guards the table index, as month is a plain number that any code may set.
    if (!valid || month < 1 || month > 12)
        return {};
    return (leapMonth ? QStringLiteral("闰") : QString()) + QString::fromUtf16(kMonthNames[month - 1])
        + QStringLiteral("月");
}

QString LunarDate::dayName() const {
    if (!valid || day < 1 || day > 30)
        return {};
    return QString::fromUtf16(kDayNames[day]);
}

QString LunarDate::fullText() const {
    if (!valid)
        return {};
    QString text;
    const QString digits = QString::number(year);
    // Digits are replaced one by one, 2024 becoming 二〇二四; a minus sign is kept as it is.
    for (QChar c : digits)
        text += c.isDigit() ? QChar(kDigits[c.digitValue()]) : c;
    return text + QStringLiteral("年") + monthName() + dayName();
}

// A listed day is either worked (班) or free (休); an entry that was not found has no mark.
QString HolidayEntry::mark() const {
    if (!valid)
        return {};
    return workingDay ? QStringLiteral("班") : QStringLiteral("休");
}
