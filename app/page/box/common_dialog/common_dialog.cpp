/*
 * Runs the emoji, date-time, date and time pickers as bottom sheets. Each show function creates a
 * state object for a QML body, gives the sheet a confirm job that copies the state's value into a
 * shared holder, and reads that holder only after BoxSheet::run reports true. The date-time sheet
 * nests two of the others: a tap on a row opens the date picker and, in precise mode, the time
 * picker, and applyPicked folds their results into the row.
 */
#include "common_dialog.h"

#include <QPointer>
#include <memory>

#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"
#include "page/box/box_dialog/box_sheet.h"
#include "utils/clock.h"
#include "utils/format_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

namespace {
QString body(const char *name) { return QmlComponent::url(QStringLiteral("Tarvo.Box"), QString::fromLatin1(name)); }
QDateTime midnight(QDate day) { return QDateTime(day, QTime(0, 0)); }
} // namespace

// ---- Emoji picker -------------------------------------------------------------

void EmojiPickerState::setValue(const QString &value) {
    // An unchanged value emits nothing, so a write-back from QML does not start another round of
    // updates.
    if (_value == value)
        return;
    _value = value;
    Q_EMIT valueChanged();
}

QCoro::Task<std::optional<QString>> CommonDialog::showSelectEmojiDialog(std::optional<QString> current) {
    auto *state = new EmojiPickerState(current);
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("设置图标"));
    options.right2Text = i18n(QStringLiteral("完成"));
    options.bodyComponent = body("EmojiPickerBody");
    // The value is copied out at confirmation, so nothing after the wait needs the state object.
    auto value = std::make_shared<QString>();
    // A named job: GCC 12 destroys a closure written inside the co_await
    // expression twice, and with it the shared result it captures.
    auto confirm = [state, value] {
        *value = state->value();
        return true;
    };
    const bool done = co_await BoxSheet::run(options, state, confirm);
    if (!done)
        co_return std::nullopt;
    co_return *value;
}

// ---- Date-time picker ---------------------------------------------------------

SelectDateTimeState::SelectDateTimeState(const QList<SelectDateTimeDialogRequest> &requests, bool allowTime,
                                         QObject *parent)
    : QObject(parent), _requests(requests), _allowTime(allowTime) {
    // Read once, so that all rows without a start value begin at the same moment.
    const QDateTime now = Clock::instance()->now();
    // Exactly one value is added per request; rows() relies on both lists having the same length
    // and order.
    for (const SelectDateTimeDialogRequest &r : requests) {
        if (r.dateTime && r.dateTime->isValid())
            _values << r.dateTime;
        else
            _values << (r.allowNull ? std::nullopt : std::optional<QDateTime>(now));
    }
    // Looks at the requests, not at _values, so a row filled with the current moment does not turn
    // precise on. One request at 09:30 turns it on for all rows; a request at 00:00 does not.
    for (const SelectDateTimeDialogRequest &r : requests)
        if (r.dateTime && r.dateTime->isValid() && r.dateTime->time() != QTime(0, 0))
            _precise = true;
}

void SelectDateTimeState::setPrecise(bool precise) {
    if (_precise == precise)
        return;
    _precise = precise;
    // The cut cannot be undone: 09:30 becomes 00:00 and stays so when precise is turned on again.
    if (!precise)
        for (auto &v : _values)
            if (v)
                v = midnight(v->date());
    Q_EMIT changed();
}

QString SelectDateTimeState::valueText(const std::optional<QDateTime> &value, bool precise) {
    if (!value)
        return i18n(QStringLiteral("未设置"));
    return DateFormat::format(*value, precise ? QStringLiteral("Y / m / d H:i") : QStringLiteral("Y / m / d"));
}

QVariantList SelectDateTimeState::rows() const {
    QVariantList out;
    for (int i = 0; i < _requests.size(); ++i)
        out << QVariantMap{{QStringLiteral("title"), _requests[i].title},
                           {QStringLiteral("text"), valueText(_values[i], _precise)}};
    return out;
}

void SelectDateTimeState::clear() {
    // The entries are emptied, not removed, so the row count still matches the requests.
    for (auto &v : _values)
        v.reset();
    Q_EMIT changed();
}

void SelectDateTimeState::pickRow(int row) {
    // The index comes from QML and is checked here because pick() uses it on _values directly.
    if (row < 0 || row >= _values.size())
        return;
    // The task is started and let go; a QCoro coroutine runs on after its Task object is
    // destroyed.
    pick(row);
}

QCoro::Task<> SelectDateTimeState::pick(int row) {
    // The state can be destroyed while a nested picker is open, so self is tested after each wait
    // before a member is touched.
    QPointer<SelectDateTimeState> self(this);
    const QDate current = _values[row] ? _values[row]->date() : Clock::instance()->now().date();
    const std::optional<QDate> day = co_await CommonDialog::showDatePicker(current);
    if (!self || !day)
        co_return;
    std::optional<QTime> time;
    if (_precise) {
        // Read before applyPicked, which gives an unset row the time 00:00. With an unset row at
        // 14:20, the time picker therefore opens at 14:20 and not at midnight.
        const QTime start = _values[row] ? _values[row]->time() : Clock::instance()->now().time();
        // The day counts even when the time picker is dismissed.
        applyPicked(row, day, std::nullopt);
        time = co_await CommonDialog::showTimePicker(start);
        if (!self)
            co_return;
    }
    // If the time picker was dismissed, time is none and this call only writes the same day and
    // kept time again.
    applyPicked(row, day, time);
}

void SelectDateTimeState::applyPicked(int row, std::optional<QDate> day, std::optional<QTime> time) {
    if (row < 0 || row >= _values.size() || !day)
        return;
    // Without precise mode a passed time is ignored and the value is the day at 00:00.
    if (!_precise) {
        _values[row] = midnight(*day);
    } else if (time) {
        // Rebuilt from hour and minute alone, so seconds are dropped: 14:05:37 is stored as
        // 14:05:00.
        _values[row] = QDateTime(*day, QTime(time->hour(), time->minute()));
    } else {
        // The picked day, keeping the time of day it had.
        const QTime kept = _values[row] ? _values[row]->time() : QTime(0, 0);
        _values[row] = QDateTime(*day, kept);
    }
    Q_EMIT changed();
}

QCoro::Task<std::optional<QList<std::optional<QDateTime>>>>
CommonDialog::showSelectDateTimeDialog(QList<SelectDateTimeDialogRequest> requests, bool allowTime) {
    auto *state = new SelectDateTimeState(requests, allowTime);
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("选择时间"));
    options.right2Text = i18n(QStringLiteral("完成"));
    options.right1Icon = QString(QChar(0xe888)); // highlight_off
    options.right1Callback = [state] { state->clear(); };
    options.bodyComponent = body("SelectDateTimeBody");
    auto values = std::make_shared<QList<std::optional<QDateTime>>>();
    // A named job: GCC 12 destroys a closure written inside the co_await
    // expression twice, and with it the shared result it captures.
    auto confirm = [state, values] {
        *values = state->values();
        return true;
    };
    const bool done = co_await BoxSheet::run(options, state, confirm);
    // None for the whole result means the sheet was dismissed; a list with unset entries is a
    // confirmed choice of no date.
    if (!done)
        co_return std::nullopt;
    co_return *values;
}

// ---- Calendar date picker -------------------------------------------------------

DatePickerState::DatePickerState(QDate current, QObject *parent) : QObject(parent) {
    // An invalid start date falls back to today, so confirming without a tap still returns a valid
    // day.
    _selected = current.isValid() ? current : Clock::instance()->now().date();
    // Holding the first of the month keeps paging exact; addMonths from 31 January would be
    // clamped to the end of February.
    _month = QDate(_selected.year(), _selected.month(), 1);
}

QString DatePickerState::monthTitle() const { return DateFormat::format(midnight(_month), i18n(QStringLiteral("Y年n月"))); }

QStringList DatePickerState::weekdays() const {
    QStringList out;
    // The app's language, not the system locale's (a C locale names the
    // days "1" to "7").
    for (int d = 1; d <= 7; ++d)
        out << FormatHelper::getSingleWeekday(d);
    return out;
}

QVariantList DatePickerState::days() const {
    QVariantList out;
    // Steps back to the Monday on or before the first, with dayOfWeek counting Monday as 1. 1
    // March 2025 is a Saturday (6), so the grid starts 5 days earlier, on 24 February.
    const QDate first = _month.addDays(1 - _month.dayOfWeek());
    const QDate today = Clock::instance()->now().date();
    // A month can need 6 leading days plus 31 of its own, 37 cells, which is more than five weeks;
    // a fixed six keeps the grid's size constant.
    for (int i = 0; i < 42; ++i) {
        const QDate d = first.addDays(i);
        // Comparing month numbers is enough for inMonth, as 42 days cannot reach the same month of
        // another year.
        out << QVariantMap{{QStringLiteral("day"), d.day()},
                           {QStringLiteral("date"), d.toString(Qt::ISODate)},
                           {QStringLiteral("inMonth"), d.month() == _month.month()},
                           {QStringLiteral("today"), d == today},
                           {QStringLiteral("selected"), d == _selected}};
    }
    return out;
}

void DatePickerState::showMonth(int delta) {
    // Paging leaves _selected alone, so the chosen day may lie outside the month shown.
    _month = _month.addMonths(delta);
    Q_EMIT changed();
}

void DatePickerState::select(const QString &isoDate) {
    const QDate d = QDate::fromString(isoDate, Qt::ISODate);
    if (!d.isValid())
        return;
    // The month shown stays as it is, even when the tapped day belongs to a neighbouring month.
    _selected = d;
    Q_EMIT changed();
}

QCoro::Task<std::optional<QDate>> CommonDialog::showDatePicker(QDate current) {
    auto *state = new DatePickerState(current);
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("选择日期"));
    options.right2Text = i18n(QStringLiteral("完成"));
    options.bodyComponent = body("DatePickerBody");
    auto picked = std::make_shared<QDate>();
    // A named job: GCC 12 destroys a closure written inside the co_await
    // expression twice, and with it the shared result it captures.
    auto confirm = [state, picked] {
        *picked = state->selected();
        return true;
    };
    const bool done = co_await BoxSheet::run(options, state, confirm);
    if (!done)
        co_return std::nullopt;
    co_return *picked;
}

// ---- Time picker ----------------------------------------------------------------

QCoro::Task<std::optional<QTime>> CommonDialog::showTimePicker(QTime current) {
    // An invalid QTime reports -1 for hour and minute, which the wheels cannot show, so it starts
    // at 00:00 instead.
    auto *state = new TimePickerState(current.isValid() ? current : QTime(0, 0));
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("选择时间"));
    options.right2Text = i18n(QStringLiteral("完成"));
    options.bodyComponent = body("TimePickerBody");
    auto time = std::make_shared<QTime>();
    // A named job: GCC 12 destroys a closure written inside the co_await
    // expression twice, and with it the shared result it captures.
    auto confirm = [state, time] {
        *time = state->time();
        return true;
    };
    const bool done = co_await BoxSheet::run(options, state, confirm);
    if (!done)
        co_return std::nullopt;
    co_return *time;
}

int TimePickerState::turn(bool minutes, int angleDelta) {
    // A reference, so the remainder is kept in the member between calls, separately for each
    // wheel.
    int &pending = minutes ? _pendingMinute : _pendingHour;
    // A turn the other way drops what was gathered towards the first one.
    if ((pending > 0 && angleDelta < 0) || (pending < 0 && angleDelta > 0))
        pending = 0;
    pending += angleDelta;
    // Integer division cuts towards zero, so the remainder keeps its sign: -150 gives -1 notch and
    // leaves -30 for the next turn.
    const int notches = pending / 120;
    pending -= notches * 120;
    const int count = minutes ? 60 : 24;
    const int current = minutes ? _minute : _hour;
    // The wheel turned down (negative) shows the next value.
    const int next = ((current - notches) % count + count) % count;
    // The setters skip an equal value, so a turn of less than a notch emits no signal.
    if (minutes)
        setMinute(next);
    else
        setHour(next);
    return next;
}
