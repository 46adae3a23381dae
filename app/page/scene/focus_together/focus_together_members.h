#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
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

// The members a room sheet shows, in the room's order: each one's user id
// ("uid") and, once its profile came, its "avatar" and "username". A poll
// that lists the same members with the same profiles changes nothing; one
// that lists others removes and inserts only the stretch that differs, and
// a profile that comes changes only its member's row, so a view keeps the
// rows it built.
class RoomMemberModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the room sheet")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { UidRole = Qt::UserRole + 1, AvatarRole, UsernameRole };

    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(_rows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows the members `ids`, each as `profiles` knows it (else its id
    // alone); true when any row changed.
    bool setMembers(const QList<qint64> &ids, const QHash<qint64, QVariantMap> &profiles);
    // Shows `profile` ({uid, avatar, username}) in the rows of its user;
    // true when any row changed.
    bool setProfile(qint64 uid, const QVariantMap &profile);
    // The rows as maps, in order.
    QVariantList toList() const;

Q_SIGNALS:
    void countChanged();

private:
    struct Row {
        qint64 uid = 0;
        QVariantMap shown;
    };
    QList<Row> _rows;
};
