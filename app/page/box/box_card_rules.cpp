#include "box_card_rules.h"

#include <cmath>

#include "box_records.h"
#include "global.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "utils/clock.h"
#include "utils/format_helper.h"
#include "utils/settings.h"
#include "utils/uuid_helper.h"

using Json = BoxRecords::Json;

namespace {

// The instant is the first moment of its local day: a stored time that
// stands for the whole day.
bool isWholeDay(qint64 ms) {
    // Compares with startOfDay and not with 0:00, because a daylight-saving change can skip
    // midnight, and that day then begins later.
    return QDateTime::fromMSecsSinceEpoch(ms).date().startOfDay().toMSecsSinceEpoch() == ms;
}

} // namespace

// ---- Countdown card ----------------------------------------------------------------

CountdownCardText countdownCardText(const QDateTime &end, const QDateTime &now) {
    CountdownCardText out;
    // Compares dates and ignores the time of day: from 23:50 to 0:10 the next day is already 1
    // day.
    out.dayDifference = now.date().daysTo(end.date());
    out.dueToday = out.dayDifference == 0;
    if (out.dayDifference >= 1)
        out.label = i18n(QStringLiteral("还有"));
    else if (out.dayDifference < 0)
        out.label = i18n(QStringLiteral("已过"));
    // The count drops the minus sign, so the label alone tells whether the days lie ahead or
    // behind.
    out.count = i18nCount(QStringLiteral("%n 天"), std::abs(out.dayDifference));
    // The days count calendar days; the hours count from the present
    // moment, and an end at 0:00 (a whole day) or in the past shows none.
    const bool atMidnight = end.time().hour() == 0 && end.time().minute() == 0;
    if (!atMidnight && end >= now) {
        // From Monday 10:00 to Wednesday 15:30 is 53 full hours, and 53 % 24 leaves 5 beside the 2
        // days. The two parts need not add up: Monday 20:00 to Tuesday 8:00 shows 1 day and 12
        // hours.
        out.hours = (now.msecsTo(end) / 3600000) % 24;
        out.count += QLatin1Char(' ') + i18nCount(QStringLiteral("%n 小时"), *out.hours);
    }
    return out;
}

// ---- Todo card -------------------------------------------------------------------------

QString todoDueStateName(TodoDueState state) {
    switch (state) {
    case TodoDueState::future: return QStringLiteral("future");
    case TodoDueState::today: return QStringLiteral("today");
    case TodoDueState::progress: return QStringLiteral("progress");
    case TodoDueState::expired: return QStringLiteral("expired");
    case TodoDueState::done: return QStringLiteral("done");
    }
    return QString();
}

TodoDueState todoDueState(const BoxData &todo, const QDateTime &now) {
    // The status is looked up only when there is an end time, since without one the answer is done
    // in either case.
    return todoDueState(todo, todo.endTime && BoxRecords::isTodoDone(todo), now);
}

TodoDueState todoDueState(const BoxData &todo, bool done, const QDateTime &now) {
    if (!todo.endTime || done)
        return TodoDueState::done;
    const qint64 end = *todo.endTime;
    if (isWholeDay(end)) {
        const QDate day = QDateTime::fromMSecsSinceEpoch(end).date();
        if (day < now.date())
            return TodoDueState::expired;
        return day == now.date() ? TodoDueState::today : TodoDueState::future;
    }
    const qint64 nowMs = now.toMSecsSinceEpoch();
    if (end < nowMs)
        return TodoDueState::expired;
    if (todo.startTime && *todo.startTime < nowMs && end > nowMs)
        return TodoDueState::progress;
    return TodoDueState::future;
}

QString todoDateTagText(const BoxData &todo, bool mini, bool ignoreOnlyDate, TodoDueState state) {
    const auto friendly = [](qint64 ms) { return FormatHelper::getFriendlyDateTime(BoxData::toLocalDateTime(ms), true); };
    // With both ends known the full range is shown, whatever the layout, the flag or the state.
    if (todo.startTime && todo.endTime)
        return friendly(*todo.startTime) + QStringLiteral(" - ") + friendly(*todo.endTime);
    // The full layout fills a placeholder, so a translation can place the date where its grammar
    // needs it; the mini layout fixes the order.
    if (todo.startTime)
        return mini ? friendly(*todo.startTime) + QLatin1Char(' ') + i18n(QStringLiteral("开始"))
                    : i18n(QStringLiteral("{date} 开始")).replace(QStringLiteral("{date}"), friendly(*todo.startTime));
    if (!todo.endTime)
        return QString();
    if (!mini && ignoreOnlyDate && isWholeDay(*todo.endTime) && state != TodoDueState::expired)
        return QString();
    return mini ? friendly(*todo.endTime) + QLatin1Char(' ') + i18n(QStringLiteral("截止"))
                : i18n(QStringLiteral("{date} 截止")).replace(QStringLiteral("{date}"), friendly(*todo.endTime));
}

// Only the presence of the key counts, not its value.
bool todoShowsRepeatMark(const BoxData &todo) { return todo.metadataMap.contains(BoxRecords::kRepeatOriginalUuid); }

// ---- Focus-mode card -------------------------------------------------------------------

double colorLuminance(const QColor &color) {
    // Undoes the sRGB gamma curve, linear near black and a power above, because the weights below
    // apply to linear light. They add up to 1, so white gives 1 and black 0.
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

FocusModeTint focusModeTint(int tint, const QColor &modeColor, const QColor &cardColor, const QColor &onSurface) {
    const QColor blue(0xFF2196F3);
    switch (tint) {
    case 0: return {cardColor, onSurface, modeColor, false};
    case 1: return {cardColor, onSurface, modeColor, true};
    case 2: {
        // Pure yellow reaches 0.2126 + 0.7152 = 0.9278 and gets black text; pure green stays at
        // 0.7152 and gets white.
        const QColor text = colorLuminance(modeColor) > 0.8 ? QColor(Qt::black) : QColor(Qt::white);
        return {modeColor, text, text, false};
    }
    default: return {QColor(Qt::white), blue, blue, false};
    }
}

int focusCardTint(std::optional<int> override) {
    // Neither the override nor the stored number is checked for range; an unknown value takes the
    // default branch of focusModeTint.
    if (override)
        return *override;
    bool ok = false;
    const int tint = Global::settingsStore()->get(QStringLiteral("focusCardTint")).trimmed().toInt(&ok);
    return ok ? tint : 2;
}

bool focusModeNeedsBorder(bool showBorderOption, const QColor &modeColor) {
    // The comparison includes alpha, so a translucent white or black gets no border unless the
    // option asks for it.
    const QRgb rgba = modeColor.rgba();
    return showBorderOption || rgba == 0xFFFFFFFF || rgba == 0xFF000000;
}

QString focusCardFontFamily(int index) {
    switch (index) {
    case 1: return QStringLiteral("song");
    case 2: return QStringLiteral("JiangXiZhuoKai");
    case 3: return QStringLiteral("QIJIC");
    default: return QString();
    }
}

namespace {

// A map that may be stored as the JSON text of one.
Json objectOrText(const Json &value) {
    if (value.is_object())
        return value;
    if (value.is_string()) {
        // Parsing runs with exceptions off: broken text yields a discarded value, which is not an
        // object, so the function ends with an empty object.
        Json decoded = Json::parse(value.get_ref<const std::string &>(), nullptr, false);
        if (decoded.is_object())
            return decoded;
    }
    return Json::object();
}

// Text that does not parse as a number counts as 0, so one bad entry does not stop the summary.
double decimalOf(const Json &object, const char *key) {
    bool ok = false;
    const double value = BoxRecords::textOf(object, key).trimmed().toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

QString focusModeSummary(const Json &modeData, const QString &themeName) {
    QString summary;
    const QString info = BoxRecords::textOf(modeData, "info");
    if (!info.trimmed().isEmpty())
        summary = info + QLatin1Char('\n');
    const QString action = BoxRecords::textOf(modeData, "actionName");
    // Compared with the stored Chinese name, not a translated one, so the branch does not depend
    // on the app's language.
    if (action == QStringLiteral("番茄计时")) {
        // The key is checked first because reading a missing key from a const JSON object is
        // undefined behaviour.
        const Json data = objectOrText(modeData.contains("data") ? modeData["data"] : Json());
        // Times are in milliseconds: work 1500000 and rest 300000 with repeat 4 make 7200000,
        // which is 120 minutes. A missing repeat counts as 0 and makes the total 0.
        const double total = (decimalOf(data, "work") + decimalOf(data, "rest")) * decimalOf(data, "repeat");
        summary += i18n(QStringLiteral("共")) + QLatin1Char(' ') +
                   FormatHelper::minuteToHourMinute(int(std::llround(total / 60000.0)));
    } else if (action == QStringLiteral("正计时")) {
        summary += i18n(QStringLiteral("正计时"));
    } else {
        summary += themeName;
    }
    return summary;
}

// ---- Manual focus record ----------------------------------------------------------------

namespace ManualFocusRecord {

int lengthMinutes(const QTime &start, const QTime &end) {
    const int startMinutes = start.msecsSinceStartOfDay() / 60000;
    const int endMinutes = end.msecsSinceStartOfDay() / 60000;
    // On the same day the elapsed time is rounded down, so 10:00:50 to 10:01:10 is 0 minutes, and
    // equal times also give 0.
    if (end >= start)
        return (end.msecsSinceStartOfDay() - start.msecsSinceStartOfDay()) / 60000;
    // Past midnight the clock minutes are subtracted and a day is added: 23:30 to 00:15 is 15 -
    // 1410 + 1440 = 45. An end only seconds before the start, within the same minute, gives a full
    // 1440.
    return endMinutes - startMinutes + 1440;
}

std::optional<int> parseLength(const QString &text, const QDateTime &start) {
    bool ok = false;
    const int length = text.trimmed().toInt(&ok);
    if (!ok || length < 0)
        return std::nullopt;
    // Widened before the multiplication, since a large minute count times 60 would overflow an
    // int.
    const QDateTime end = start.addSecs(qint64(length) * 60);
    if (!end.isValid() || end.date().year() > 9999)
        return std::nullopt;
    return length;
}

QTime endAfter(const QTime &start, int lengthMinutes) {
    // Whole days do not move the clock, and dropping them first keeps the seconds small enough for
    // an int. 23:30 plus 1500 minutes becomes 23:30 plus 60, which wraps to 00:30.
    return start.addSecs(int(qint64(lengthMinutes) % 1440) * 60);
}

// The first division is on integers and drops seconds, so the position moves in whole minutes:
// 18:30 is 1110 / 1440 × 360 = 277.5 degrees.
double ringAngle(const QTime &time) { return time.msecsSinceStartOfDay() / 60000 / 1440.0 * 360.0; }

std::optional<BoxData> build(const QString &name, const QDate &date, const QTime &start, int lengthMinutes,
                             const QColor &color, qint64 actionId, const QString &focusModeUuid) {
    if (name.trimmed().isEmpty())
        return std::nullopt;
    const qint64 startMs = QDateTime(date, QTime(start.hour(), start.minute())).toMSecsSinceEpoch();
    // Added to the instant and not to the clock time, so the record keeps its length across a
    // daylight-saving change.
    const qint64 endMs = startMs + qint64(lengthMinutes) * 60000;
    Json process = Json::array();
    // The two entries carry the same start and end as the record itself; changing one without the
    // other would make them disagree.
    process.push_back(Json{{"type", "work"}, {"time", startMs}, {"data", "{}"}});
    process.push_back(Json{{"type", "finish"}, {"time", endMs}, {"data", "{}"}});
    Json inner = Json::object();
    // Stored as JSON text inside the object and not as a nested array, so a reader has to parse it
    // a second time.
    inner["focusProcess"] = process.dump();
    // Milliseconds written as text: 90 minutes become the string 5400000.
    inner["totalTime"] = std::to_string(qint64(lengthMinutes) * 60000);
    // toHex gives six digits for an opaque colour and eight, alpha first, for a translucent one.
    inner["color"] = toStdUtf8(QStringLiteral("#") + BetterColorExtension::toHex(color));
    inner["focusModeUuid"] = toStdUtf8(focusModeUuid);
    Json data = Json::object();
    data["name"] = toStdUtf8(name);
    // The same stored name that focusModeSummary recognises as a count-up, kept untranslated.
    data["actionName"] = "正计时";
    data["actionId"] = actionId;
    data["data"] = std::move(inner);
    data["recordByUser"] = true;
    return BoxData(UuidHelper::v4(), QStringLiteral("focusRecord"), Clock::instance()->nowMs(),
                   BoxRecords::encode(data), QStringLiteral("{}"), startMs, endMs);
}

} // namespace ManualFocusRecord
