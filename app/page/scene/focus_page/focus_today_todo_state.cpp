#include "focus_today_todo_state.h"

#include <QPointer>

#include "page/box/box_records.h"
#include "page/scene/focus_page/focus_page_log.h"
#include "page/schedule/helpers/schedule_view_rules.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"
#include "utils/refresh_gate.h"

FocusTodayTodoState::FocusTodayTodoState(QObject *parent)
    : QObject(parent), _day(Clock::instance()->now().date()), _gate(new RefreshGate([this] { reloadOnWorker(); }, this)) {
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
    reload();
}

void FocusTodayTodoState::reload() {
    _gate->cancel();
    ++_serial; // a read still on the worker is older than this one
    QList<BoxData> todos;
    try {
        todos = TodayTodo::build(_day);
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "today's todos not read: %s", e.what());
    }
    show(todos);
}

QCoro::Task<> FocusTodayTodoState::reloadOnWorker() {
    const quint64 serial = ++_serial;
    QPointer<FocusTodayTodoState> self(this);
    QList<BoxData> todos;
    try {
        todos = co_await TodayTodo::load(_day);
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "today's todos not read: %s", e.what());
    }
    if (!self || serial != _serial)
        co_return; // gone, or a later list is on its way
    show(todos);
}

void FocusTodayTodoState::show(const QList<BoxData> &todos) {
    QVariantList rows;
    for (const BoxData &item : todos) {
        const auto data = BoxRecords::tryDecodeObject(item.data);
        rows << QVariantMap{{QStringLiteral("uuid"), item.uuid},
                            {QStringLiteral("content"), data ? BoxRecords::textOf(*data, BoxRecords::kContent) : QString()},
                            {QStringLiteral("done"), data && BoxRecords::isDone(*data)}};
    }
    _items = rows;
    ++_reloads;
    Q_EMIT itemsChanged();
}
