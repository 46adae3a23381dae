/*
 * Builds short display texts from numbers and dates by integer division and string joining. The
 * methods keep no state: the language is asked anew on each call that depends on it, and the
 * friendly date reads today's date from the process clock. Some words are chosen here by an
 * English test, while others go through the translation tables, so a new language needs attention
 * in both places.
 */
#include "format_helper.h"

#include "clock.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"

namespace {
bool english() { return BetterI18N::isEnglish(); }
} // namespace

QString FormatHelper::minuteToHourMinute(int minutes) {
    // Negative counts take this branch too and keep their sign: -5 gives "-5m" in English.
    if (minutes <= 59)
        return QString::number(minutes) + (english() ? QStringLiteral("m") : QStringLiteral("分"));
    const int h = minutes / 60;
    const int m = minutes % 60;
    if (english())
        return QString::number(h) + QStringLiteral("h ") + (m != 0 ? QString::number(m) + QStringLiteral("m") : QString());
    return QString::number(h) + QStringLiteral("时") + (m != 0 ? QString::number(m) + QStringLiteral("分") : QString());
}

QString FormatHelper::getSingleWeekday(int weekday, bool needTranslate) {
    static const QStringList english = {"M", "T", "W", "T", "F", "S", "S"};
    static const QStringList chinese = {"一", "二", "三", "四", "五", "六", "日"};
    if (weekday < 1 || weekday > 7)
        return {};
    // The local list `english` hides the function of the same name, hence the `::`. Without
    // needTranslate the Chinese list is used in either language.
    return (needTranslate && ::english() ? english : chinese).at(weekday - 1);
}

QString FormatHelper::getChineseWeekday(int weekday) {
    // The seven texts are written out so that the translation check finds them.
    switch (weekday) {
    case 1: return i18n(QStringLiteral("周一"));
    case 2: return i18n(QStringLiteral("周二"));
    case 3: return i18n(QStringLiteral("周三"));
    case 4: return i18n(QStringLiteral("周四"));
    case 5: return i18n(QStringLiteral("周五"));
    case 6: return i18n(QStringLiteral("周六"));
    case 7: return i18n(QStringLiteral("周日"));
    default: return {};
    }
}

QString FormatHelper::getYear(const QDateTime &dateTime) {
    const QString year = QString::number(dateTime.date().year());
    return english() ? year : year + QStringLiteral("年");
}

QString FormatHelper::getFriendlyDateTime(const QDateTime &dateTime, bool withTime) {
    const QDateTime local = dateTime.toLocalTime();
    const QDate date = local.date();
    const QDate today = Clock::instance()->now().toLocalTime().date();
    // Exact local midnight counts as a date without a time, so "0:00" is not appended even when
    // withTime is set.
    if (local.time() == QTime(0, 0))
        withTime = false;

    QString day;
    if (date == today)
        day = i18n(QStringLiteral("今天"));
    else if (date.addDays(1) == today)
        day = i18n(QStringLiteral("昨天"));
    else if (date.addDays(2) == today)
        day = i18n(QStringLiteral("前天"));
    else if (date.addDays(-1) == today)
        day = i18n(QStringLiteral("明天"));
    else
        day = DateFormat::format(local, i18n(QStringLiteral("n月j日")));

    QString text;
    if (date.year() != today.year())
        text = DateFormat::format(local, i18n(QStringLiteral("Y年")));
    text += day;
    if (withTime)
        text += QLatin1Char(' ') + DateFormat::format(local, QStringLiteral("G:i"));
    return text;
}

QString FormatHelper::clockMillisecondToHourMinuteSecond(qint64 milliseconds) {
    const qint64 s = milliseconds / 1000;
    const qint64 h = s / 3600;
    // For 3725000 ms, s is 3725 and h is 1; 3725 / 60 is 62, less 60 gives 2 minutes, and 3725 %
    // 60 leaves 5 seconds. Fractions of a second are cut off, not rounded.
    const qint64 minutes = s / 60 - h * 60;
    const qint64 seconds = s % 60;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString text;
    if (h != 0)
        text = two(h) + QStringLiteral(" : ");
    return text + two(minutes) + QStringLiteral(" : ") + two(seconds);
}

QString FormatHelper::getFormatedTime(qint64 durationMs) {
    const bool en = english();
    if (durationMs < 1)
        return en ? QStringLiteral("0 minutes") : QStringLiteral("0 分钟");
    const qint64 h = durationMs / 3600000;
    // Whole minutes left after the hours, rounded down: 3659999 ms is 60 minutes, less 60 leaves
    // 0, so the text is just "1 h".
    const qint64 m = durationMs / 60000 - h * 60;
    QString text;
    if (h >= 1)
        text = QString::number(h) + (en ? QStringLiteral(" h") : QStringLiteral(" 小时"));
    if (m >= 1)
        text += QLatin1Char(' ') + QString::number(m) + (en ? QStringLiteral(" m") : QStringLiteral(" 分钟"));
    return text;
}

QString FormatHelper::segmentLabel(const QString &text) {
    QString label = text.trimmed();
    // Indexing an empty string is not allowed, so blank input stays empty. Characters without an
    // upper case, such as Chinese ones, are unchanged.
    if (!label.isEmpty())
        label[0] = label.at(0).toUpper();
    return label;
}
