#include "date_time_extractor.h"

#include <QRegularExpression>
#include <array>

namespace {

// A day is kept within 10^8 days of 1970-01-01, so its time in milliseconds
// stays exact in a JSON number (below 2^53) wherever the item is stored.
constexpr qint64 kEpochJulianDay = 2440588;
constexpr qint64 kMaxDaysFromEpoch = 100'000'000;
constexpr qint64 kMaxYear = 300'000; // beyond the day limit either way; keeps the arithmetic small

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Julian day number of a day of the proleptic Gregorian calendar, counting
// years astronomically (year 0 is 1 BC), for |year| <= kMaxYear.
qint64 julianDay(qint64 year, int month, int day) {
    const int a = (14 - month) / 12;
    const qint64 y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) - 32045;
}

QDateTime midnight(const QDate &date) { return QDateTime(date, QTime(0, 0)); }

bool hasAsciiDigit(const QString &text) {
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

} // namespace

DateTimeExtractor::DateTimeExtractor(const QDateTime &referenceTime)
    : _referenceTime(referenceTime),
      _numeralTable{{u'零', 0}, {u'一', 1},   {u'二', 2},    {u'三', 3},     {u'四', 4},
                    {u'五', 5}, {u'六', 6},   {u'七', 7},    {u'八', 8},     {u'九', 9},
                    {u'十', 10}, {u'百', 100}, {u'千', 1000}, {u'万', 10000}} {}

std::optional<DateTimeExtractor::Result> DateTimeExtractor::extractDate(const QString &text) const {
    const QDate reference = _referenceTime.date();

    // Rules 1 to 5: the relative days, each a fixed word.
    static const std::array<std::pair<const char16_t *, int>, 5> relativeDays = {{
        {u"今天", 0}, {u"明天", 1}, {u"后天", 2}, {u"昨天", -1}, {u"前天", -2},
    }};
    for (const auto &[word, offset] : relativeDays) {
        const QString phrase = QString::fromUtf16(word);
        if (text.contains(phrase))
            return Result{phrase, midnight(reference.addDays(offset))};
    }

    // Rule 6: [year 年] month 月 day [日|号].
    static const QRegularExpression monthDay(QStringLiteral(
        "((\\d+|[一二三四五六七八九十]+)年)?(\\d+|[一二三四五六七八九十]+)月(\\d+|[一二三四五六七八九十]+)(日|号)?"));
    if (const QRegularExpressionMatch m = monthDay.match(text); m.hasMatch()) {
        std::optional<qint64> year = m.hasCaptured(2) ? readNumber(m.captured(2)) : reference.year();
        const std::optional<qint64> month = readNumber(m.captured(3));
        const std::optional<qint64> day = readNumber(m.captured(4));
        QDateTime date;
        if (year && month && day)
            date = dayAt(*year, *month, *day);
        return Result{m.captured(0), date};
    }

    // Rule 7: a weekday of this week, or of up to five weeks later (下) or earlier (上).
    static const QRegularExpression weekday(QStringLiteral("((下{0,5})|(上{0,5}))周([一二三四五六日天])"));
    if (const QRegularExpressionMatch m = weekday.match(text); m.hasMatch()) {
        static const QString weekdays = QStringLiteral("一二三四五六日");
        const QChar w = m.captured(4).at(0);
        const int target = w == u'天' ? 7 : int(weekdays.indexOf(w)) + 1;
        const int weeks = m.hasCaptured(2) ? int(m.captured(2).size()) : -int(m.captured(3).size());
        const int current = reference.dayOfWeek();
        const int days = (target - current + 7) % 7 + 7 * weeks;
        return Result{m.captured(0), midnight(reference.addDays(days))};
    }
    return std::nullopt;
}

std::optional<qint64> DateTimeExtractor::chineseToNumber(const QString &text) const {
    qint64 total = 0;
    qint64 current = 0;
    for (QChar c : text) {
        const auto it = _numeralTable.constFind(c);
        if (it == _numeralTable.constEnd())
            continue;
        const int value = it.value();
        if (value >= 10) {
            if (__builtin_mul_overflow(current == 0 ? 1 : current, qint64(value), &current))
                return std::nullopt;
        } else {
            if (__builtin_add_overflow(total, current, &total))
                return std::nullopt;
            current = value;
        }
    }
    if (__builtin_add_overflow(total, current, &total))
        return std::nullopt;
    return total;
}

std::optional<qint64> DateTimeExtractor::readNumber(const QString &text) const {
    if (hasAsciiDigit(text)) {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }
    return chineseToNumber(text);
}

// The day `day` of month `month` of `year`, carrying values out of range over
// as calendar arithmetic does (day 0 is the last day of the month before,
// month 13 is January of the next year); null when the day lies beyond the
// representable range.
QDateTime DateTimeExtractor::dayAt(qint64 year, qint64 month, qint64 day) const {
    const qint64 monthIndex = month - 1; // month >= 0: no overflow
    qint64 y = 0;
    if (__builtin_add_overflow(year, floorDiv(monthIndex, 12), &y) || y > kMaxYear || y < -kMaxYear)
        return {};
    const int m = int(monthIndex - 12 * floorDiv(monthIndex, 12)) + 1;
    qint64 jd = 0;
    if (__builtin_add_overflow(julianDay(y, m, 1), day - 1, &jd)) // day >= 0: day - 1 cannot overflow
        return {};
    if (jd < kEpochJulianDay - kMaxDaysFromEpoch || jd > kEpochJulianDay + kMaxDaysFromEpoch)
        return {};
    return midnight(QDate::fromJulianDay(jd));
}
