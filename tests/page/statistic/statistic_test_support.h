/*
 * Builds stored focus records for the statistics tests from a short description. A test states the
 * entries of one focus and the fields that matter to it; defaults fill the rest, and the result is
 * a BoxData of type focusRecord whose data is JSON text. The plain work-then-finish case goes
 * through the same builder, so both ways of making a record give the same layout.
 */
#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUuid>
#include <nlohmann/json.hpp>

#include "page/schedule/store/box_data.h"

// Focus records for the statistics tests, dated in local time (the tests
// run in Asia/Shanghai).
namespace StatTest {

inline qint64 at(int y, int mo, int d, int h = 0, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch();
}

struct Entry {
    const char *type;
    qint64 time;
};

struct RecordSpec {
    QString uuid;
    QList<Entry> process;
    QString name = QStringLiteral("阅读");
    QString color = QStringLiteral("#FF5722");
    QString modeUuid = QStringLiteral("mode-a");
    bool modeAtTop = false;     // older records keep focusModeUuid at the top of data
    bool processAsText = false; // the process stored as JSON text
    qint64 changeTime = -1;     // -1: the last entry's time
    QString metadata = QStringLiteral("{}");
};

inline BoxData record(const RecordSpec &spec) {
    using Json = nlohmann::ordered_json;
    // Starts as an array so that a record without entries holds [] and not null.
    Json process = Json::array();
    for (const Entry &e : spec.process)
        process.push_back(Json{{"type", e.type}, {"time", e.time}, {"data", Json::object()}});
    // As text the process is encoded twice: the array becomes a JSON string inside the outer JSON,
    // so a reader has to parse it a second time.
    Json inner{{"color", spec.color.toStdString()},
               {"focusProcess", spec.processAsText ? Json(process.dump()) : process}};
    Json data{{"name", spec.name.toStdString()}, {"actionName", "番茄计时"}, {"data", inner}};
    if (!spec.modeUuid.isEmpty()) {
        if (spec.modeAtTop)
            data["focusModeUuid"] = spec.modeUuid.toStdString();
        else
            data["data"]["focusModeUuid"] = spec.modeUuid.toStdString();
    }
    // Taken from the ends of the list, not by comparing times, so the entries must be given in
    // time order.
    const qint64 first = spec.process.isEmpty() ? 0 : spec.process.first().time;
    const qint64 last = spec.process.isEmpty() ? 0 : spec.process.last().time;
    const QString uuid = spec.uuid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : spec.uuid;
    // An empty process without a changeTime gives a change time of 0 and leaves both optional
    // times unset.
    return BoxData(uuid, QStringLiteral("focusRecord"), spec.changeTime >= 0 ? spec.changeTime : last,
                   QString::fromStdString(data.dump()), spec.metadata,
                   spec.process.isEmpty() ? std::nullopt : std::optional<qint64>(first),
                   spec.process.isEmpty() ? std::nullopt : std::optional<qint64>(last));
}

// A plain focus: work from `from` for `minutes`, then finish.
inline BoxData focus(const QString &uuid, qint64 from, int minutes, const QString &name = QStringLiteral("阅读"),
                     const QString &color = QStringLiteral("#FF5722"), const QString &mode = QStringLiteral("mode-a")) {
    RecordSpec spec;
    spec.uuid = uuid;
    // 25 minutes finish 1,500,000 ms after the start; widening before the multiplication keeps a
    // very long focus from overflowing int.
    spec.process = {{"work", from}, {"finish", from + qint64(minutes) * 60000}};
    spec.name = name;
    spec.color = color;
    spec.modeUuid = mode;
    return record(spec);
}

} // namespace StatTest
