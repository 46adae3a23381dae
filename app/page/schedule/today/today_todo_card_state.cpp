#include "today_todo_card_state.h"

#include "page/box/box_dialog/box_dialog.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/helpers/schedule_view_rules.h"
#include "page/schedule/schedule_log.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_data_watch.h"
#include "utils/refresh_gate.h"

TodayTodoCardState::TodayTodoCardState(QObject *parent)
    : QObject(parent), _day(ScheduleDates::today()),
      _gate(new RefreshGate([this] { _rows->readOnWorker(_day); }, this)), _rows(new TodayTodoRows(this)) {
    connect(_rows, &TodayTodoRows::shown, this, [this] {
        _loaded = true;
        Q_EMIT itemsChanged();
    });
    watchDay();
}

TodayTodoCardState::~TodayTodoCardState() = default;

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
    _rows->readNow(_day);
}

void TodayTodoCardState::addTodo() {
    CreateBoxDataRequest request;
    request.type = BoxDataType::todo;
    request.dateTime = Clock::instance()->now();
    BoxDialog::showCreateBoxData(request);
}
