#pragma once

#include <QList>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <string_view>

// The members of a focus-together room, as its "cloud_metadata" lists them:
// a JSON object (or the text of one) whose "members" is the list of the
// members' user ids. A room shows at most kMaxMembers of them, far more than
// people ever focus together; the list is read in one pass that keeps no
// more than that many ids, so a room that lists hundreds of thousands costs
// a scan of its text and nothing per member past the limit.
struct RoomMembers {
    static constexpr int kMaxMembers = 200;

    QList<qint64> ids;   // the first ids of the list, at most the limit
    qsizetype total = 0; // how many ids the list holds

    bool truncated() const { return total > ids.size(); }

    // From the room's "cloud_metadata" as the room map holds it (text or map).
    static RoomMembers read(const QVariant &cloudMetadata, int limit = kMaxMembers);
    // From the text of the JSON object; anything that is not such an object
    // (or not JSON at all) lists nobody.
    static RoomMembers readText(std::string_view text, int limit = kMaxMembers);
    // From a decoded value (an object, or a text holding one).
    static RoomMembers readJson(const nlohmann::ordered_json &value, int limit = kMaxMembers);
    // The text of {"members": ids}, which stands for a list cut at the limit.
    QString metadataText() const;
};
