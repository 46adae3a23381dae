/*
 * Builds the pull-down menu and the bottom sheet for one calendar day. Both query the store for
 * items by the day's first and last millisecond; the menu turns them into entries with actions,
 * while the sheet keeps them in a DaySheetState that QML reads. DaySheets passes QML's calls on to
 * DayDialog. Jumping to the day goes through the one installed ScheduleNavigator, so the sheet
 * offers it only while there is one.
 */
#include "day_dialog.h"

#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>

#include "global.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_dialog/box_sheet.h"
#include "page/box/box_records.h"
#include "page/box/boxdata_helper.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"
#include "utils/lunar/lunar_calendar.h"
#include "utils/popup_menu_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

namespace R = BoxRecords;

namespace {
PopupMenuEntry dayMenuDivider() {
    PopupMenuEntry e;
    e.kind = PopupMenuEntry::Divider;
    return e;
}

// Returns a reference to the pointer itself, so that setInstance can assign through it. It is null
// until a navigator is installed.
ScheduleNavigator *&installedNavigator() {
    static ScheduleNavigator *navigator = nullptr;
    return navigator;
}

// Goes through the item's JSON text so that QML gets plain maps and needs no knowledge of BoxData.
QVariant toVariant(const BoxData &item) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(item.toJsonText())).toVariant();
}

// Both bounds are starts of calendar days, not a start plus 24 hours, so a day of 23 or 25 hours
// at a clock change is still covered whole.
qint64 dayFirstMs(const QDate &day) { return ScheduleDates::dayStartMs(day); }
// The last millisecond of the day: the next day's first moment minus one.
qint64 dayLastMs(const QDate &day) { return ScheduleDates::dayStartMs(day.addDays(1)) - 1; }
} // namespace

// ---- ScheduleNavigator ------------------------------------------------------------

ScheduleNavigator::~ScheduleNavigator() = default;
ScheduleNavigator *ScheduleNavigator::instance() { return installedNavigator(); }
// The navigator is not owned, so whoever installed it has to pass nullptr before destroying it;
// the sheet would otherwise call a dead object.
void ScheduleNavigator::setInstance(ScheduleNavigator *navigator) { installedNavigator() = navigator; }

// ---- Rules --------------------------------------------------------------------------

QList<BoxData> DayDialog::dueItems(const QDate &day, const QString &type) {
    return BoxDataTool::getMany(BoxData_::type.equals(type) & BoxData_::endTime.between(dayFirstMs(day), dayLastMs(day)));
}

QList<BoxData> DayDialog::sheetItems(const QDate &day) {
    static const QStringList kinds = {QStringLiteral("focusRecord"), QStringLiteral("todo"), QStringLiteral("text"),
                                      QStringLiteral("image"),       QStringLiteral("file"), QStringLiteral("html"),
                                      QStringLiteral("countdown")};
    const qint64 first = dayFirstMs(day);
    const qint64 last = dayLastMs(day);
    // One end inside the day is enough. An item that starts the day before and ends the day after
    // has neither end in it and is not found.
    const QList<BoxData> found = BoxDataTool::getMany(
        BoxData_::type.oneOf(kinds) & (BoxData_::startTime.between(first, last) | BoxData_::endTime.between(first, last)));
    QList<BoxData> todos;
    QList<BoxData> others;
    for (const BoxData &item : found)
        (item.type == QLatin1String("todo") ? todos : others) << item;
    return todos + others;
}

QString DayDialog::distanceText(const QDateTime &date) {
    const QDate today = ScheduleDates::today();
    const QDate day = date.date();
    // The same calendar day is settled before any counting, so a time later today does not read as
    // a distance of 0 days.
    if (day == today)
        return i18n(QStringLiteral("今天"));
    // Counts from today's midnight and drops the rest: on 10 May, a date of 13 May 15:00 is 3 days
    // and 15 hours away and gives 3. The wording follows the calendar days, so the sign can be
    // dropped below.
    const qint64 days = (date.toMSecsSinceEpoch() - ScheduleDates::dayStartMs(today)) / (24LL * 3600 * 1000);
    return i18n(QStringLiteral("距离今天")) + (day > today ? i18n(QStringLiteral("还有")) : i18n(QStringLiteral("已过"))) +
           QStringLiteral(" ") + i18nCount(QStringLiteral("%n 天"), qAbs(days));
}

QString DayDialog::lunarLine(const QDate &day) {
    // The whole tag has to match, so other Chinese locales get no lunar line.
    if (BetterLocalizationExtension::currentLocaleTag() != QLatin1String("zh-CN"))
        return {};
    return LunarCalendar::shared().daySheetText(day);
}

// Queries the store once and builds the entries from the result. The actions run after this
// function has returned, so they capture the date or the item by value.
QList<PopupMenuEntry> DayDialog::menuEntries(const QDateTime &date) {
    const QDate day = date.date();
    const QList<BoxData> todos = dueItems(day, QStringLiteral("todo"));
    const QList<BoxData> countdowns = dueItems(day, QStringLiteral("countdown"));
    QList<BoxData> undone;
    for (const BoxData &todo : todos)
        if (!R::isTodoDone(todo))
            undone << todo;

    QList<PopupMenuEntry> entries;
    PopupMenuEntry title;
    title.kind = PopupMenuEntry::Section;
    title.title = DateFormat::format(date, QStringLiteral("Y / m / d"));
    entries << title;
    PopupMenuEntry newTodo;
    newTodo.title = i18n(QStringLiteral("新建待办"));
    newTodo.icon = QStringLiteral("\ue876"); // done
    newTodo.onTap = [date] {
        CreateBoxDataRequest request;
        request.type = BoxDataType::todo;
        // Passes on the full date, so a time of day in it reaches the new item's request.
        request.dateTime = date;
        BoxDialog::showCreateBoxData(request);
    };
    entries << newTodo;
    PopupMenuEntry newCountdown;
    newCountdown.title = i18n(QStringLiteral("新建倒数日"));
    newCountdown.icon = QStringLiteral("\ue878"); // event
    newCountdown.onTap = [date] {
        CreateBoxDataRequest request;
        request.type = BoxDataType::countdown;
        request.dateTime = date;
        BoxDialog::showCreateBoxData(request);
    };
    entries << newCountdown;
    entries << dayMenuDivider();
    PopupMenuEntry more;
    more.title = i18n(QStringLiteral("查看更多"));
    more.icon = QStringLiteral("\ue5d3"); // more_horiz
    // The sheet opened from this menu has no row for jumping to the day.
    more.onTap = [date] { showDateInfoDialog(date, false); };
    entries << more;

    if (!countdowns.isEmpty()) {
        entries << dayMenuDivider();
        PopupMenuEntry section;
        section.kind = PopupMenuEntry::Section;
        section.title = i18nCount(QStringLiteral("%n 项倒数日"), countdowns.size());
        entries << section;
        for (const BoxData &countdown : countdowns) {
            PopupMenuEntry e;
            // Data that cannot be decoded counts as an empty object, so the countdown keeps its
            // entry and can still be opened.
            const auto data = R::tryDecodeObject(countdown.data).value_or(R::Json::object());
            e.title = BetterStringExtension::ellipsisText(R::textOf(data, "name"));
            e.icon = QStringLiteral("\ue878");
            e.onTap = [countdown] {
                BoxDataInfoRequest request;
                request.preferOpenBlockDirectly = true;
                BoxDialog::showBoxDataInfo(countdown, request);
            };
            entries << e;
        }
    }
    if (!undone.isEmpty()) {
        entries << dayMenuDivider();
        PopupMenuEntry section;
        section.kind = PopupMenuEntry::Section;
        section.title = i18nCount(QStringLiteral("%n 件未完成待办"), undone.size());
        entries << section;
        for (const BoxData &todo : undone) {
            PopupMenuEntry e;
            const auto data = R::tryDecodeObject(todo.data).value_or(R::Json::object());
            e.title = BetterStringExtension::ellipsisText(R::textOf(data, R::kContent));
            e.icon = QStringLiteral("\ue836"); // radio_button_unchecked
            e.onTap = [item = todo]() mutable { BoxDataHelper::setTodoStatus(item, true); };
            entries << e;
        }
    }
    return entries;
}

void DayDialog::showDatePullDownMenu(const QRectF &anchor, const QDateTime &date) {
    PopupMenuHelper::show(anchor, menuEntries(date));
}

void DayDialog::showDateInfoDialog(const QDateTime &date, bool showJumpToDate) {
    // The state has no parent and is handed to QML, so C++ ownership is set to keep the QML engine
    // from collecting it. The callback given to BoxSheet::open releases it.
    auto *state = new DaySheetState(date, showJumpToDate && ScheduleNavigator::instance());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    BottomDialogOptions options;
    options.allowFullscreen = true;
    options.backButtonType = BackButtonType::Done;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.BoxEditors"), QStringLiteral("DaySheetBody"));
    const int id = BoxSheet::open(options, state, {}, [state] { BoxSheet::releaseState(state); });
    // The id exists only once the sheet has been opened; addItem() needs it to close this very
    // sheet.
    state->setRequestId(id);
}

// ---- DaySheetState ----------------------------------------------------------------------

DaySheetState::DaySheetState(const QDateTime &date, bool showJump, QObject *parent)
    : QObject(parent), _date(date), _showJump(showJump) {
    // Worked out once, as the properties are CONSTANT: a sheet left open does not follow later
    // changes in the store or a change of day.
    _lunar = DayDialog::lunarLine(date.date());
    _distance = DayDialog::distanceText(date);
    _items = DayDialog::sheetItems(date.date());
}

QString DaySheetState::dateText() const { return DateFormat::format(_date, QStringLiteral("Y / m / d")); }

QVariantList DaySheetState::items() const {
    QVariantList out;
    for (const BoxData &item : _items)
        out << toVariant(item);
    return out;
}

void DaySheetState::addItem() {
    // Closes this sheet first, so the create dialog does not open on top of it. The request names
    // no type, only the date.
    BoxSheet::close(_requestId);
    CreateBoxDataRequest request;
    request.dateTime = _date;
    BoxDialog::showCreateBoxData(request);
}

void DaySheetState::jumpToDate() {
    // Asked for again, since the navigator may have been removed after the sheet was opened.
    ScheduleNavigator *navigator = ScheduleNavigator::instance();
    if (!navigator)
        return;
    // Taken before popToHome(): from there on no member is read, so the jump still works if
    // leaving the sheet releases this state.
    const QDate day = _date.date();
    UiBridge::instance()->popToHome();
    Global::changePage(QStringLiteral("schedule"));
    navigator->jumpToDate(day);
}

// ---- DaySheets (QML) ------------------------------------------------------------------------

void DaySheets::showDatePullDownMenu(QQuickItem *anchor, const QDateTime &date) {
    if (!anchor)
        return;
    // The menu wants window coordinates, while the item's own rectangle starts at (0, 0), so it is
    // mapped to the scene first.
    DayDialog::showDatePullDownMenu(anchor->mapRectToScene(QRectF(0, 0, anchor->width(), anchor->height())), date);
}

void DaySheets::showDateInfoDialog(const QDateTime &date, bool showJumpToDate) {
    DayDialog::showDateInfoDialog(date, showJumpToDate);
}
