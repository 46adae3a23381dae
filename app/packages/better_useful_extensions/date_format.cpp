/*
 * Walks the pattern once, left to right, and appends to one string what each code letter yields.
 * Date and time parts are read in the date-time's own zone, without conversion to local time.
 * Names come from the tables below, which are indexed from 0 while Qt counts months and weekdays
 * from 1. When the app's language is not English, the Chinese names are used.
 */
#include "date_format.h"

#include <QTimeZone>

#include "localization/better_i18n.h"

namespace {

// The width is a minimum: 7 at width 2 gives 07, while a longer number is kept whole.
QString pad(qint64 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

const char *const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char *const kShortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const kLongDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
// In weekday order, Monday first; the seventh entry is the Sunday character, not the digit seven.
const char16_t *const kChineseDigits[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
const char16_t *const kChineseMonths[] = {u"一月", u"二月", u"三月", u"四月",  u"五月",   u"六月",
                                          u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};

// Turns an offset in seconds into sign, hours and minutes: -19800 gives -0530, or -05:30 with the
// colon. Seconds beyond the whole minute are dropped.
QString offsetText(int seconds, bool colon) {
    // The sign is taken before the absolute value, because -1800 has 0 whole hours and would
    // otherwise lose its minus.
    const QChar sign = seconds < 0 ? u'-' : u'+';
    seconds = std::abs(seconds);
    return sign + pad(seconds / 3600, 2) + (colon ? QStringLiteral(":") : QString()) + pad(seconds / 60 % 60, 2);
}

} // namespace

QString DateFormat::format(const QDateTime &dateTime, const QString &pattern) {
    const bool english = BetterI18N::isEnglish();
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\') {
            // Steps over the escaped character as well, so it is not read as a code; a backslash
            // at the very end adds nothing.
            if (i + 1 < pattern.size())
                out += pattern[++i];
            continue;
        }
        const int weekday = date.dayOfWeek(); // 1 = Monday
        switch (c.unicode()) {
        case 'Y': out += QString::number(date.year()); break;
        // Keeps the last two digits: 2005 gives 05.
        case 'y': out += pad(date.year() % 100, 2); break;
        case 'L': out += QDate::isLeapYear(date.year()) ? u'1' : u'0'; break;
        case 'o': {
            // The ISO year can differ from the calendar year around New Year: 1 January 2021 lies
            // in week 53 of 2020, so this gives 2020. It is therefore the year to pair with W.
            int isoYear = date.year();
            date.weekNumber(&isoYear);
            out += QString::number(isoYear);
            break;
        }
        case 'm': out += pad(date.month(), 2); break;
        case 'n': out += QString::number(date.month()); break;
        case 'M':
            out += english ? QString::fromLatin1(kShortMonths[date.month() - 1])
                           : QString::number(date.month()) + QStringLiteral("月");
            break;
        case 'F':
            out += english ? QString::fromLatin1(kLongMonths[date.month() - 1])
                           : QString::fromUtf16(kChineseMonths[date.month() - 1]);
            break;
        case 't': out += QString::number(date.daysInMonth()); break;
        case 'd': out += pad(date.day(), 2); break;
        case 'j': out += QString::number(date.day()); break;
        case 'D':
            out += english ? QString::fromLatin1(kShortDays[weekday - 1])
                           : QStringLiteral("周") + QString::fromUtf16(kChineseDigits[weekday - 1]);
            break;
        case 'l':
            out += english ? QString::fromLatin1(kLongDays[weekday - 1])
                           : QStringLiteral("星期") + QString::fromUtf16(kChineseDigits[weekday - 1]);
            break;
        case 'N': out += QString::number(weekday); break;
        // Qt numbers Sunday 7, and the remainder turns that into 0 while Monday to Saturday stay 1
        // to 6.
        case 'w': out += QString::number(weekday % 7); break;
        // dayOfYear starts at 1, so 1 January becomes 0.
        case 'z': out += QString::number(date.dayOfYear() - 1); break;
        case 'W': out += pad(date.weekNumber(), 2); break;
        case 'H': out += pad(time.hour(), 2); break;
        case 'G': out += QString::number(time.hour()); break;
        // Maps 0-23 onto 12, 1 to 11: hour 0 gives 11 % 12 + 1 = 12, and hour 13 gives 24 % 12 + 1
        // = 1.
        case 'h': out += pad((time.hour() + 11) % 12 + 1, 2); break;
        case 'g': out += QString::number((time.hour() + 11) % 12 + 1); break;
        case 'i': out += pad(time.minute(), 2); break;
        case 's': out += pad(time.second(), 2); break;
        case 'v': out += pad(time.msec(), 3); break;
        // QTime holds milliseconds, so the last three digits are 000: 7 ms gives 007000.
        case 'u': out += pad(time.msec() * 1000, 6); break;
        case 'a':
            out += english ? (time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"))
                           : (time.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午"));
            break;
        case 'A':
            out += english ? (time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"))
                           : (time.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午"));
            break;
        // Counts from the instant itself, so the same moment gives the same number in whatever
        // zone it is held.
        case 'U': out += QString::number(dateTime.toSecsSinceEpoch()); break;
        case 'e': out += QString::fromLatin1(dateTime.timeZone().id()); break;
        case 'T': out += dateTime.timeZoneAbbreviation(); break;
        // The offset in force at this very date-time, so it can change with daylight saving.
        case 'O': out += offsetText(dateTime.offsetFromUtc(), false); break;
        case 'P': out += offsetText(dateTime.offsetFromUtc(), true); break;
        // Separators, Chinese characters and letters without a code end up here.
        default: out += c; break;
        }
    }
    return out;
}
