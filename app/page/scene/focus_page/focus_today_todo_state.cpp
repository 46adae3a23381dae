#include "focus_today_todo_state.h"

#include "page/box/box_records.h"
#include "page/scene/focus_page/focus_page_log.h"
#include "page/schedule/helpers/schedule_view_rules.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"

FocusTodayTodoState::FocusTodayTodoState(QObject *parent) : QObject(parent), _day(Clock::instance()->now().date()) {
    try {
        _watch = BoxDataTool::watch(TodayTodo::condition(_day), this);
        // Commits of focus records and themes' data change nothing in the list.
        _watch->setKinds(ScheduleDataHelper::todayListKinds());
        connect(_watch, &BoxDataWatch::changed, this, &FocusTodayTodoState::reload);
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "today's todos not watched: %s", e.what());
    }
    reload();
}

void FocusTodayTodoState::reload() {
    QList<BoxData> todos;
    try {
        todos = TodayTodo::build(_day);
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "today's todos not read: %s", e.what());
    }
    QVariantList rows;
    for (const BoxData &item : todos) {
        const auto data = BoxRecords::tryDecodeObject(item.data);
        rows << QVariantMap{{QStringLiteral("uuid"), item.uuid},
                            {QStringLiteral("content"), data ? BoxRecords::textOf(*data, BoxRecords::kContent) : QString()},
                            {QStringLiteral("done"), data && BoxRecords::isDone(*data)}};
    }
    _items = rows;
    Q_EMIT itemsChanged();
}
