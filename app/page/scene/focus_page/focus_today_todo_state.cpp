#include "focus_today_todo_state.h"

#include <QDateTime>

#include "page/scene/focus/focus_json.h"
#include "page/scene/focus_page/focus_page_log.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"

using FocusJson::Json;

FocusTodayTodoState::FocusTodayTodoState(QObject *parent) : QObject(parent) {
    const QDate today = Clock::instance()->now().date();
    _from = QDateTime(today, QTime(0, 0)).toMSecsSinceEpoch();
    _to = QDateTime(today.addDays(1), QTime(0, 0)).toMSecsSinceEpoch() - 1;
    try {
        _watch = BoxDataTool::watch(BoxData_::type.equals(QStringLiteral("todo")), this);
        connect(_watch, &BoxDataWatch::changed, this, &FocusTodayTodoState::reload);
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "today's todos not watched: %s", e.what());
    }
    reload();
}

void FocusTodayTodoState::reload() {
    QList<BoxData> todos;
    try {
        todos = BoxDataTool::getType(BoxDataType::todo);
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "today's todos not read: %s", e.what());
    }
    QVariantList undone;
    QVariantList done;
    for (const BoxData &item : todos) {
        const std::optional<qint64> due = item.endTime ? item.endTime : item.startTime;
        if (!due || *due < _from || *due > _to)
            continue;
        if (item.metadata.contains(QLatin1String("parent_todo_uuid")))
            continue;
        const Json data = FocusJson::objectOf(FocusJson::parse(item.data));
        const bool isDone = FocusJson::text(data.value("status", Json())) == QLatin1String("done");
        const QVariantMap row{{QStringLiteral("uuid"), item.uuid},
                              {QStringLiteral("content"), FocusJson::text(data.value("content", Json()))},
                              {QStringLiteral("done"), isDone}};
        (isDone ? done : undone) << row;
    }
    _items = undone + done;
    Q_EMIT itemsChanged();
}
