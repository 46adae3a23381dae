/*
 * Computes two texts for a card: the focus time stored for today and the length of the current
 * period. refresh() sums the day's records through focusMinutesOn(), which relies on
 * recordMinutes() to read each one, then takes the running time from FocusState and signals both
 * texts together.
 */
#include "today_focus_card_state.h"
#include "page/scene/focus/focus_state_keys.h"

#include <QDateTime>
#include <QTime>
#include <cmath>
#include <exception>

#include "page/scene/focus/focus_json.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus_page/focus_page_log.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"
#include "utils/format_helper.h"

using FocusJson::Json;

// Filled at once, so the first read of the properties already has values.
TodayFocusCardState::TodayFocusCardState(QObject *parent) : QObject(parent) { refresh(); }

std::optional<qint64> TodayFocusCardState::recordMinutes(const QString &data) {
    const Json record = FocusJson::parse(data, Json());
    if (!record.is_object())
        return std::nullopt;
    const auto inner = record.find("data");
    if (inner == record.end() || !inner->is_object())
        return std::nullopt;
    const auto total = inner->find("totalTime");
    if (total == inner->end() || !total->is_string())
        return std::nullopt;
    bool ok = false;
    const double ms = QString::fromStdString(total->get<std::string>()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(ms))
        return std::nullopt;
    // For example 1,525,000 ms is 25.4 minutes and counts as 25.
    return std::llround(ms / 60000.0);
}

qint64 TodayFocusCardState::focusMinutesOn(const QDate &day) {
    const qint64 from = QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
    // Takes midnight of the next date and not 24 hours later, as a day with a clock change lasts
    // 23 or 25 hours.
    const qint64 to = QDateTime(day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    QList<BoxData> records;
    try {
        records = BoxDataTool::getMany(BoxData_::type.equals(QStringLiteral("focusRecord")) &
                                       BoxData_::startTime.between(from, to));
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "today's focus records not read: %s", e.what());
        return 0;
    }
    // Records are rounded one by one before adding: two of 90,000 ms give 2 + 2 = 4 minutes, not
    // 3.
    qint64 minutes = 0;
    for (const BoxData &record : records) {
        if (const auto m = recordMinutes(record.data))
            minutes += *m;
    }
    return minutes;
}

void TodayFocusCardState::refresh() {
    const QDate today = Clock::instance()->now().date();
    // Whole minutes are turned back into milliseconds for the formatter.
    _savedText = FormatHelper::getFormatedTime(focusMinutesOn(today) * 60000);
    const qint64 pastTime = FocusState::instance()->integer(FocusStateKey::pastTime);
    _runningText = QStringLiteral("  +") + FormatHelper::getFormatedTime(pastTime);
    Q_EMIT refreshed();
}
