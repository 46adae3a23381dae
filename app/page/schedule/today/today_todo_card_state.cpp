#include "today_todo_card_state.h"

#include "page/box/box_dialog/box_dialog.h"
#include "page/scene/focus/focus_json.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/helpers/schedule_view_rules.h"
#include "page/schedule/schedule_log.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_data_watch.h"
#include "utils/refresh_gate.h"

TodayTodoCardState::TodayTodoCardState(QObject *parent)
    : QObject(parent), _day(ScheduleDates::today()), _gate(new RefreshGate([this] { reload(); }, this)) {
    watchDay();
    scheduleMidnight();
}

TodayTodoCardState::~TodayTodoCardState() {
    if (_midnight)
        Clock::instance()->cancel(_midnight);
}

void TodayTodoCardState::watchDay() {
    if (_watch)
        _watch->deleteLater();
    try {
        // The watch reports once right after it is made and after every commit.
        _watch = BoxDataTool::watch(TodayTodo::condition(_day), this);
        // Commits of focus records and themes' data change nothing in the list.
        _watch->setKinds(ScheduleDataHelper::todayListKinds());
        _firstReportDue = true;
        connect(_watch, &BoxDataWatch::changed, this, &TodayTodoCardState::onStoreChanged);
    } catch (const std::exception &error) {
        qCWarning(lcSchedule) << "today's todos are not watched:" << error.what();
        rebuild();
    }
}

void TodayTodoCardState::onStoreChanged() {
    if (_firstReportDue) {
        _firstReportDue = false;
        rebuild();
        return;
    }
    _gate->request();
}

// The first list of a day: read now, so the card never shows a stale day.
void TodayTodoCardState::rebuild() {
    _gate->cancel();
    ++_serial; // a reload still reading is older than this list
    QList<BoxData> list;
    try {
        list = TodayTodo::build(_day);
    } catch (const std::exception &error) {
        qCWarning(lcSchedule) << "today's todos are not read:" << error.what();
    }
    show(std::move(list));
}

QCoro::Task<> TodayTodoCardState::reload() {
    const quint64 serial = ++_serial;
    QPointer<TodayTodoCardState> self(this);
    QList<BoxData> list;
    try {
        list = co_await TodayTodo::load(_day);
    } catch (const std::exception &error) {
        qCWarning(lcSchedule) << "today's todos are not read:" << error.what();
    }
    if (!self || serial != _serial)
        co_return; // gone, or a later list is on its way
    show(std::move(list));
}

void TodayTodoCardState::show(QList<BoxData> list) {
    QVariantList rows;
    rows.reserve(list.size());
    for (const BoxData &item : list)
        rows.append(FocusJson::toVariant(item.toJson()).toMap());
    _list = std::move(list);
    _items = std::move(rows);
    _loaded = true;
    ++_rebuilds;
    Q_EMIT itemsChanged();
}

void TodayTodoCardState::scheduleMidnight() {
    const qint64 wait = ScheduleDates::dayStartMs(_day.addDays(1)) - Clock::instance()->nowMs();
    _midnight = Clock::singleShot(std::max<qint64>(wait, 0), this, [this] { onMidnight(); });
}

void TodayTodoCardState::onMidnight() {
    _midnight = 0;
    const QDate today = ScheduleDates::today();
    if (today != _day) {
        _day = today;
        Q_EMIT dayChanged();
        watchDay();
    }
    scheduleMidnight();
}

void TodayTodoCardState::addTodo() {
    CreateBoxDataRequest request;
    request.type = BoxDataType::todo;
    request.dateTime = Clock::instance()->now();
    BoxDialog::showCreateBoxData(request);
}
