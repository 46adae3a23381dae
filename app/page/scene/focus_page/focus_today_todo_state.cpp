#include "focus_today_todo_state.h"

#include "page/scene/focus_page/focus_page_log.h"
#include "page/schedule/helpers/schedule_view_rules.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"
#include "utils/refresh_gate.h"

FocusTodayTodoState::FocusTodayTodoState(QObject *parent)
    : QObject(parent), _day(Clock::instance()->now().date()), _rows(new TodayTodoRows(this)),
      _gate(new RefreshGate([this] { _rows->readOnWorker(_day); }, this)) {
    connect(_rows, &TodayTodoRows::shown, this, &FocusTodayTodoState::itemsChanged);
    try {
        _watch = BoxDataTool::watch(TodayTodo::condition(_day), this);
        // Commits of focus records and themes' data change nothing in the list.
        _watch->setKinds(ScheduleDataHelper::todayListKinds());
        connect(_watch, &BoxDataWatch::changed, this, [this] {
            if (_firstReportDue)
                _firstReportDue = false; // read below already
            else
                _gate->request();
        });
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "today's todos not watched: %s", e.what());
    }
    // Outside the try block, so the list is filled even when the watch could not be made; it then
    // changes only through reload().
    reload();
}

void FocusTodayTodoState::reload() {
    // A reload still waiting in the gate would only repeat the read below.
    _gate->cancel();
    _rows->readNow(_day);
}
