/*
 * Two coroutines read the check-in streak and the history, and the marks they gather become the
 * cells of a month calendar. reload() starts both; loadMarks() feeds page after page to addPage()
 * until that returns false. The constructor fixes the month before its first reload(), since
 * addPage() uses it to tell when to stop.
 */
#include "check_in_history_card_state.h"

#include <QDateTime>
#include <QVariantMap>

#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"
#include "page/setting/api_provider/task_provider.h"
#include "page/setting/task_manager.h"
#include "statistic_log.h"
#include "utils/clock.h"
#include "utils/format_helper.h"

CheckInHistoryCardState::CheckInHistoryCardState(QObject *parent) : QObject(parent) {
    const QDate today = Clock::instance()->now().date();
    _monthStart = QDate(today.year(), today.month(), 1);
    reload();
}

QString CheckInHistoryCardState::streakText() const {
    if (_streakDays == 0)
        return i18n(QStringLiteral("今天尚未签到"));
    return i18n(QStringLiteral("连续签到 {day} 天")).replace(QStringLiteral("{day}"), QString::number(_streakDays));
}

QString CheckInHistoryCardState::monthTitle() const {
    return DateFormat::format(_monthStart.startOfDay(), i18n(QStringLiteral("Y年n月")));
}

QStringList CheckInHistoryCardState::weekdayLabels() const {
    QStringList labels;
    for (int weekday = 1; weekday <= 7; ++weekday)
        labels.append(FormatHelper::getSingleWeekday(weekday).toUpper());
    return labels;
}

QVariantList CheckInHistoryCardState::days() const {
    QVariantList cells;
    // Widens the month to whole weeks. March 2025 starts on a Saturday (6), so the grid begins 5
    // days earlier, on 24 February; it ends on Monday the 31st, so 6 days are added, up to 6
    // April: 42 cells.
    const QDate first = _monthStart.addDays(1 - _monthStart.dayOfWeek());
    const QDate monthEnd = _monthStart.addMonths(1).addDays(-1);
    const QDate last = monthEnd.addDays(7 - monthEnd.dayOfWeek());
    for (QDate d = first; d <= last; d = d.addDays(1))
        cells.append(QVariantMap{{QStringLiteral("day"), d.day()},
                                 {QStringLiteral("inMonth"), d.month() == _monthStart.month()},
                                 {QStringLiteral("marked"), _checkInDays.contains(d)}});
    return cells;
}

void CheckInHistoryCardState::reload() {
    _checkInDays.clear();
    Q_EMIT changed();
    loadStreak();
    loadMarks();
}

bool CheckInHistoryCardState::addPage(const nlohmann::ordered_json &history, int pageSize) {
    bool stop = false;
    for (const auto &raw : history) {
        TaskHistoryEntry entry;
        try {
            entry = TaskHistoryEntry::fromJson(raw, false);
        } catch (const std::exception &) {
            continue;
        }
        if (entry.groupId != TaskManager::checkInGroupId)
            continue;
        const QDate day = QDateTime::fromMSecsSinceEpoch(entry.timeMs).date();
        _checkInDays.insert(day);
        // The loop goes on, as the rest of the page may still hold marks. Only a check-in entry
        // can set this; older entries of other groups are skipped above.
        if (day < _monthStart)
            stop = true;
    }
    Q_EMIT changed();
    // Counts the raw entries, skipped ones included, since a full page is judged by what the
    // server sent.
    return int(history.size()) == pageSize && !stop;
}

QCoro::Task<> CheckInHistoryCardState::loadMarks() {
    // The card may be deleted while a reply is awaited, so `self` is tested before any member is
    // touched again.
    QPointer<CheckInHistoryCardState> self(this);
    // A counter rather than a flag: with two reloads overlapping, `loading` holds until the last
    // one ends.
    ++_runningLoads;
    int start = 0;
    try {
        for (;;) {
            const ApiReply reply = co_await TaskProvider::taskGetHistory(start);
            if (!self)
                co_return;
            if (!reply.ok())
                throw std::runtime_error(reply.errorText.toStdString());
            const nlohmann::ordered_json &listed = reply.value("history");
            // A reply without a list counts as an empty page, which ends the loop because 0 is not
            // a full page.
            const nlohmann::ordered_json history = listed.is_array() ? listed : nlohmann::ordered_json::array();
            start += int(history.size());
            if (!addPage(history))
                break;
        }
    } catch (const std::exception &e) {
        // The marks of the pages read before the failure stay.
        qCWarning(statisticLog) << "reading the check-in history failed:" << e.what();
    }
    if (!self)
        co_return;
    --_runningLoads;
    Q_EMIT changed();
}

QCoro::Task<> CheckInHistoryCardState::loadStreak() {
    QPointer<CheckInHistoryCardState> self(this);
    ++_runningLoads;
    try {
        const int days = co_await TaskManager::loadContinuousCheckInDays();
        // After a failure the streak keeps its earlier value.
        if (self)
            self->_streakDays = days;
    } catch (const std::exception &e) {
        qCWarning(statisticLog) << "reading the check-in streak failed:" << e.what();
    }
    if (!self)
        co_return;
    --_runningLoads;
    Q_EMIT changed();
}
