#pragma once

// The item store of the schedule benchmarks: 10,000 items of mixed kinds
// around a moment, 1,000 of them repeating todos.
#include <QList>
#include <QRandomGenerator>
#include <QStringList>
#include <nlohmann/json.hpp>

#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/store/box_data.h"

namespace ScheduleBench {

using Json = nlohmann::ordered_json;

constexpr qint64 kDay = 86400000;

// Each rule is itself dumped to text, so the result is a JSON array of strings and not of objects.
// The mode goes round by n % 6, and each seventh item gets a weekly rule on top: n = 14 is monthly
// and weekly, and n = 7 holds weekly twice.
inline QString repeatRules(int n) {
    static const QStringList modes = {"daily", "weekly", "monthly", "yearly", "forgetting_curve",
                                      "forgetting_curve_infinite"};
    Json rules = Json::array();
    rules.push_back(Json{{"mode", modes[n % modes.size()].toStdString()}}.dump());
    if (n % 7 == 0)
        rules.push_back(Json{{"mode", "weekly"}}.dump());
    return QString::fromStdString(rules.dump());
}

// 10,000 items around `now`: 1,000 repeating todos (with 200 stored copies
// of theirs), 3,300 other todos, 4,000 focus records, 800 countdowns and 700
// items of the other kinds.
inline QList<BoxData> generate(qint64 now) {
    QRandomGenerator random(20250312);
    QList<BoxData> items;
    // The upper bound is exclusive and up to 86,399 seconds are added, so around(120) lies between
    // 120 days before `now` and just under 120 days after it.
    const auto around = [&](int days) { return now + qint64(random.bounded(-days, days)) * kDay + random.bounded(86400) * 1000LL; };
    for (int n = 0; n < 1000; ++n) {
        const qint64 end = around(120);
        const QString metadata = QStringLiteral("{\"event_repeat\":%1%2}")
                                     .arg(repeatRules(n), n % 3 ? QString() : QStringLiteral(",\"color\":\"#FF9800\""));
        BoxData todo(QStringLiteral("repeat-%1").arg(n), "todo", now - random.bounded(100) * kDay,
                     QStringLiteral("{\"status\":\"undone\",\"content\":\"repeating %1\"}").arg(n), metadata);
        if (n % 4 == 0)
            todo.startTime = end - 3600000;
        todo.endTime = end;
        items << todo;
        if (n < 200) {
            // The copy ends at the start of its day, the form in which a stored copy stands for
            // that day. n % 20 spreads the 200 copies over 20 days from today, ten on each.
            const qint64 copyDay = ScheduleDates::dayStartMs(ScheduleDates::dateOf(now + qint64(n % 20) * kDay));
            items << BoxData(QStringLiteral("stored-copy-%1").arg(n), "todo", now,
                             QStringLiteral("{\"status\":\"done\",\"content\":\"repeating %1\"}").arg(n),
                             QStringLiteral("{\"event_repeat_original_uuid\":\"repeat-%1\",\"virtual_boxdata\":\"true\"}").arg(n),
                             std::nullopt, copyDay);
        }
    }
    for (int n = 0; n < 3300; ++n) {
        const bool done = n % 3 == 0;
        QString metadata = QStringLiteral("{}");
        if (n % 5 == 0)
            metadata = QStringLiteral("{\"fourQuadrant\":%1,\"color\":\"#2196F3\"}").arg(n % 4);
        else if (n % 50 == 1)
            metadata = QStringLiteral("{\"parent_todo_uuid\":\"todo-%1\"}").arg(n - 1);
        BoxData todo(QStringLiteral("todo-%1").arg(n), "todo", now - random.bounded(200) * 3600000LL,
                     QStringLiteral("{\"status\":\"%1\",\"content\":\"todo %2\"}").arg(done ? "done" : "undone").arg(n),
                     metadata);
        if (n % 10 != 9)
            todo.endTime = around(365);
        if (n % 6 == 0)
            todo.startTime = todo.endTime ? *todo.endTime - 7200000 : around(30);
        items << todo;
    }
    for (int n = 0; n < 4000; ++n) {
        const qint64 start = around(365);
        const qint64 end = start + random.bounded(10, 120) * 60000LL;
        // The process list is dumped to text before it goes into the data, so a reader has to
        // parse twice. totalTime repeats end - start, in milliseconds, as text.
        Json process = Json::array({Json{{"type", "work"}, {"time", start}, {"data", "{}"}},
                                    Json{{"type", "finish"}, {"time", end}, {"data", "{}"}}});
        Json data{{"name", "focus"},
                  {"actionName", "正计时"},
                  {"actionId", -1},
                  {"data", {{"focusProcess", process.dump()}, {"totalTime", std::to_string(end - start)}, {"color", "#4CAF50"}}}};
        items << BoxData(QStringLiteral("record-%1").arg(n), "focusRecord", end, QString::fromStdString(data.dump()), "{}",
                         start, end);
    }
    for (int n = 0; n < 800; ++n) {
        // Start and end are the same start of a day. Each ninth countdown, from 0 on, is sticky,
        // and the flag is stored as the text "true" or "false".
        const qint64 day = ScheduleDates::dayStartMs(ScheduleDates::dateOf(around(365)));
        items << BoxData(QStringLiteral("countdown-%1").arg(n), "countdown", now,
                         QStringLiteral("{\"icon\":\"🗓\",\"name\":\"countdown %1\"}").arg(n),
                         QStringLiteral("{\"sticky_on_top\":\"%1\",\"color\":\"#F44336\"}").arg(n % 9 ? "false" : "true"), day, day);
    }
    // 175 items of each type, without times. They fill the store with entries that a read by
    // schedule type has to pass over.
    static const QStringList others = {"focusMode", "scene", "anniversary", "appData"};
    for (int n = 0; n < 700; ++n)
        items << BoxData(QStringLiteral("other-%1").arg(n), others[n % others.size()], now,
                         QStringLiteral("{\"name\":\"other %1\"}").arg(n), "{}");
    return items;
}

} // namespace ScheduleBench
