/*
 * Runs the date calculator's sheets, with one state object behind each opened sheet and its mode
 * deciding what the calculate button does. Openers go through openSheet(), which ties the state's
 * life to the sheet and hands it the sheet's id. Edits arrive from the date and text dialogs, pass
 * a validity check in the setters or applyDaysText(), and are announced by one shared signal.
 * Results are not stored but worked out from the current inputs when asked for.
 */
#include "date_calculator_sheet.h"

#include <QPointer>

#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"
#include "page/box/box_dialog/box_sheet.h"
#include "page/box/common_dialog/common_dialog.h"
#include "page/box/editors/day_dialog.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/helpers/schedule_view_rules.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/toast.h"

namespace {

// The state is made without a parent, so nothing but the last callback given to BoxSheet::open
// releases it.
int openSheet(const QString &mode, const QString &title, bool withCalculate) {
    auto *state = new DateCalculatorSheet(mode);
    BottomDialogOptions options;
    options.title = i18n(title);
    options.backButtonType = BackButtonType::Cancel;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Schedule"), QStringLiteral("DateCalculatorBody"));
    if (withCalculate)
        options.right2Text = i18n(QStringLiteral("计算"));
    // The event callback holds a guarded pointer, so an event that comes after the state is gone
    // does nothing.
    QPointer<DateCalculatorSheet> guard(state);
    const int id = BoxSheet::open(
        options, state,
        [guard](const QString &event) {
            if (guard && event == QLatin1String("right2"))
                guard->calculate();
        },
        [state] { BoxSheet::releaseState(state); });
    // The id exists only once the sheet is open; chooseAdd() and chooseInterval() need it to close
    // the right one.
    state->setRequestId(id);
    return id;
}

QString formatDate(const QDate &date) {
    return DateFormat::format(ScheduleDates::dayStart(date), QStringLiteral("Y / m / d"));
}

} // namespace

// _end is computed from _start, which works because _start is declared first in the class. Opened
// on 30 April, the sheet starts with 30 April and 1 May.
DateCalculatorSheet::DateCalculatorSheet(const QString &mode, QObject *parent)
    : QObject(parent), _mode(mode), _start(ScheduleDates::today()), _end(_start.addDays(1)) {}

int DateCalculatorSheet::openChooser() { return openSheet(QStringLiteral("chooser"), QStringLiteral("日期计算"), false); }
int DateCalculatorSheet::openAdd() { return openSheet(QStringLiteral("add"), QStringLiteral("加减天数"), true); }
int DateCalculatorSheet::openInterval() { return openSheet(QStringLiteral("interval"), QStringLiteral("日期间隔"), true); }

void DateCalculatorSheet::setStartDate(const QDate &date) {
    // An invalid or unchanged date is dropped, so the stored date stays valid and the signal means
    // a real change.
    if (!date.isValid() || date == _start)
        return;
    _start = date;
    Q_EMIT inputsChanged();
}

void DateCalculatorSheet::setEndDate(const QDate &date) {
    if (!date.isValid() || date == _end)
        return;
    _end = date;
    Q_EMIT inputsChanged();
}

QString DateCalculatorSheet::startText() const { return formatDate(_start); }
QString DateCalculatorSheet::endText() const { return formatDate(_end); }
QString DateCalculatorSheet::daysText() const { return i18nCount(QStringLiteral("%n 天"), _days); }

bool DateCalculatorSheet::applyDaysText(const QString &text) {
    const std::optional<qint64> days = DateCalculator::parseDays(text);
    if (!days) {
        DToast::toast(i18n(QStringLiteral("请输入正确的天数")));
        return false;
    }
    _days = *days;
    Q_EMIT inputsChanged();
    return true;
}

QDate DateCalculatorSheet::resultDate() const { return DateCalculator::addDays(_start, _days); }

QString DateCalculatorSheet::intervalToast() const {
    return DateCalculator::intervalText(DateCalculator::intervalDays(_start, _end));
}

void DateCalculatorSheet::chooseAdd() {
    // openAdd() is static and reads nothing of this object, so it can still run if closing has
    // released the state.
    BoxSheet::close(_requestId);
    openAdd();
}

void DateCalculatorSheet::chooseInterval() {
    BoxSheet::close(_requestId);
    openInterval();
}

void DateCalculatorSheet::pickStart() { pick(true); }
void DateCalculatorSheet::pickEnd() { pick(false); }

namespace {
// The parameters are taken by value because they must outlive the caller while the coroutine waits
// for the dialog.
QCoro::Task<> pickDate(QPointer<DateCalculatorSheet> self, QString title, QDate current, bool start) {
    QList<SelectDateTimeDialogRequest> requests;
    requests.append(SelectDateTimeDialogRequest{title, ScheduleDates::dayStart(current), false});
    std::optional<QList<std::optional<QDateTime>>> picked;
    // A failed dialog leaves picked empty and so ends like one that brought no date.
    try {
        picked = co_await CommonDialog::showSelectDateTimeDialog(requests);
    } catch (const std::exception &) {
    }
    // The sheet may have closed during the wait, so self is tested again here; the later tests
    // each protect the next dereference.
    if (!self || !picked || picked->isEmpty() || !picked->first())
        co_return;
    const QDate date = picked->first()->date();
    if (start)
        self->setStartDate(date);
    else
        self->setEndDate(date);
}
} // namespace

void DateCalculatorSheet::pick(bool start) {
    pickDate(QPointer<DateCalculatorSheet>(this),
             i18n(start ? QStringLiteral("开始日期") : QStringLiteral("结束日期")), start ? _start : _end, start);
}

void DateCalculatorSheet::editDays() {
    QPointer<DateCalculatorSheet> self(this);
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("加减天数"));
    options.hintText = i18n(QStringLiteral("请输入天数"));
    options.keyboardType = QStringLiteral("number");
    DialogHelper::showBottomDialogWithEditText(
        [self](const QString &text) {
            // The dialog goes back only when the number was accepted, so after a wrong entry the
            // user can correct the text in place.
            if (self && self->applyDaysText(text))
                AlertDialogAction::back();
        },
        i18n(QStringLiteral("完成")), options);
}

// The chooser's mode matches neither branch, so calling this there has no effect.
void DateCalculatorSheet::calculate() {
    if (_mode == QLatin1String("add")) {
        const QDate date = resultDate();
        // Beyond the years the calendar holds: say so instead of opening nothing.
        if (!date.isValid() || date.year() < 1 || date.year() > 9999) {
            DToast::toast(i18n(QStringLiteral("请输入正确的天数")));
            return;
        }
        DayDialog::showDateInfoDialog(ScheduleDates::dayStart(date), true);
    } else if (_mode == QLatin1String("interval")) {
        DToast::toast(intervalToast());
    }
}
