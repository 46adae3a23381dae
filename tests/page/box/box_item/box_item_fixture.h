/*
 * Gives the card tests a recorder in place of the item sheets, and builders for BoxData whose
 * kinds need nested JSON. The recorder installs itself as the BoxItemActions instance while it
 * lives, so a test creates it before it taps a card and reads the logged calls afterwards. The
 * builders go through item(), which turns JSON into the text that BoxData is constructed from, and
 * entry() makes the steps that focusRecord() takes.
 */
#pragma once

#include <QList>
#include <memory>

#include "../../schedule/schedule_test_support.h"
#include "fake_clock.h"
#include "page/box/box_item/box_item_actions.h"
#include "page/box/box_item/box_item_card.h"
#include "recording_ui_bridge.h"
#include "utils/settings.h"

// The item sheets as the cards call them: every call is recorded.
class RecordingBoxItemActions : public BoxItemActions {
public:
    struct Call {
        QString uuid;
        bool preferOpenBlockDirectly = false;
        bool showEditOnly = false;
        QQuickItem *anchor = nullptr;
    };
    RecordingBoxItemActions() { BoxItemActions::setInstance(this); }
    // Clears the instance whichever recorder is installed, so two recorders must not overlap in
    // time.
    ~RecordingBoxItemActions() override { BoxItemActions::setInstance(nullptr); }
    void showBoxDataInfo(const BoxData &item, const InfoRequest &request) override {
        calls.append({item.uuid, request.preferOpenBlockDirectly, request.showEditOnly, request.anchor.data()});
    }
    // Calls that open the item's menu at the card.
    int menus() const {
        // A call counts when neither flag is set: a tap sets the first one and the status bar's
        // tap the second.
        int n = 0;
        for (const Call &c : calls)
            n += !c.preferOpenBlockDirectly && !c.showEditOnly;
        return n;
    }
    QList<Call> calls;
};

// Item builders for the kinds the todo helpers of the schedule tests lack.
namespace BoxItemFixture {
using Json = nlohmann::ordered_json;

inline BoxData item(const QString &uuid, const QString &type, const Json &data, const Json &metadata = Json::object(),
                    std::optional<QDateTime> start = std::nullopt, std::optional<QDateTime> end = std::nullopt) {
    BoxData out(uuid, type, 1'700'000'000'000, QString::fromStdString(data.dump()),
                QString::fromStdString(metadata.dump()));
    if (start)
        out.startTime = start->toMSecsSinceEpoch();
    if (end)
        out.endTime = end->toMSecsSinceEpoch();
    return out;
}

inline BoxData focusMode(const QString &uuid, const QString &action, const QString &color, const Json &modeData = Json(),
                         const QString &info = QString()) {
    Json data = Json::object();
    data["name"] = "深度工作";
    data["actionName"] = action.toStdString();
    // A null modeData leaves the key out; otherwise it is stored as JSON text, as the style is.
    if (!modeData.is_null())
        data["data"] = modeData.dump();
    data["style"] = Json{{"color", color.toStdString()}}.dump();
    data["info"] = info.toStdString();
    return item(uuid, QStringLiteral("focusMode"), data);
}

// A focus record over `process` (entries {type, time, data}).
inline BoxData focusRecord(const QString &uuid, const Json &process, const QString &thought = QString()) {
    Json inner = Json::object();
    inner["color"] = "#4CAF50";
    inner["focusProcess"] = process.dump();
    if (!thought.isEmpty())
        inner["thought"] = thought.toStdString();
    Json data = Json{{"name", "阅读"}, {"actionName", "番茄计时"}, {"data", inner}};
    // The process needs at least one entry, because the first one's time becomes the start time.
    const qint64 start = process.front()["time"].get<qint64>();
    BoxData out = item(uuid, QStringLiteral("focusRecord"), data);
    out.startTime = start;
    return out;
}

inline Json entry(const char *type, const QDateTime &time, const Json &data = Json::object()) {
    // The data is dumped to text here and again with the whole process, so readers must decode it
    // twice.
    return Json{{"type", type}, {"time", time.toMSecsSinceEpoch()}, {"data", data.dump()}};
}
} // namespace BoxItemFixture
