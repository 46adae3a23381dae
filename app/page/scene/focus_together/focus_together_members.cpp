/*
 * Reads member ids out of a room's metadata and keeps the list model of the room sheet in step
 * with them. Text goes through a streaming reader and decoded values through a loop; both count
 * every integer id of the list but keep only the first ones up to the limit. The model turns its
 * rows into a new list by removing and inserting stretches, and takes profiles separately as they
 * come. Row changes must stay between the matching begin and end calls, or attached views lose
 * track of the rows.
 */
#include "focus_together_members.h"

#include <algorithm>

#include "page/scene/focus/focus_json.h"

using Json = nlohmann::ordered_json;

namespace {

// Reads the top-level "members" list of an object as the parser meets it:
// ids are kept up to the limit and counted after it; nothing else of the
// text is built. A key given twice counts as its last value, as the decoded
// object would have it.
class MembersReader : public nlohmann::json_sax<Json> {
public:
    explicit MembersReader(int limit) : _limit(limit) {}

    RoomMembers result;
    bool rootIsObject = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t value) override { return id(qint64(value)); }
    bool number_unsigned(number_unsigned_t value) override { return id(qint64(value)); }
    // Entries of the list that are no integers are passed over, neither kept nor counted.
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override {
        // Depth 0 is met only by the outermost value, so this tells an object from a list or a
        // bare value at the root.
        if (_depth == 0)
            rootIsObject = true;
        ++_depth;
        return true;
    }
    bool key(string_t &name) override {
        // Only keys of the root object are met at depth 1, so a nested "members" never counts. Any
        // other key clears the flag again.
        _membersKey = _depth == 1 && name == "members";
        if (_membersKey)
            result = RoomMembers{}; // the last "members" wins
        return true;
    }
    bool end_object() override {
        --_depth;
        return true;
    }
    bool start_array(std::size_t) override {
        ++_depth;
        // Depth 2 means the array is itself the value of the root's key and not something nested
        // deeper in it.
        if (_depth == 2 && _membersKey)
            _inMembers = true;
        return true;
    }
    bool end_array() override {
        if (_depth == 2)
            _inMembers = false;
        --_depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override {
        // Ids read before the error are dropped, so broken text lists nobody rather than a part of
        // the members.
        result = RoomMembers{};
        return false;
    }

private:
    bool id(qint64 value) {
        // The depth check skips numbers nested inside an entry: {"members":[1,[2],3]} keeps 1 and
        // 3 with a total of 2.
        if (_inMembers && _depth == 2) {
            if (result.ids.size() < _limit)
                result.ids << value;
            ++result.total;
        }
        return true;
    }
    int _limit;
    int _depth = 0;
    bool _membersKey = false;
    // Kept apart from _membersKey, because an object inside the list brings keys of its own that
    // clear that flag while the list is still open.
    bool _inMembers = false;
};

} // namespace

RoomMembers RoomMembers::readText(std::string_view text, int limit) {
    MembersReader reader(limit);
    const bool ok = Json::sax_parse(text, &reader);
    if (!ok || !reader.rootIsObject)
        return {};
    return reader.result;
}

RoomMembers RoomMembers::readJson(const Json &value, int limit) {
    if (value.is_string())
        return readText(value.get_ref<const std::string &>(), limit);
    RoomMembers out;
    if (!value.is_object())
        return out;
    const auto members = value.find("members");
    if (members == value.end() || !members->is_array())
        return out;
    for (const Json &id : *members) {
        // The same rule as in the streaming reader, so both ways of reading give the same ids and
        // total.
        if (!id.is_number_integer() && !id.is_number_unsigned())
            continue;
        if (out.ids.size() < limit)
            out.ids << id.get<qint64>();
        ++out.total;
    }
    return out;
}

RoomMembers RoomMembers::read(const QVariant &cloudMetadata, int limit) {
    if (cloudMetadata.typeId() == QMetaType::QString) {
        // The bytes need a named variable, since the view passed on only points into them.
        const QByteArray utf8 = cloudMetadata.toString().toUtf8();
        return readText(std::string_view(utf8.constData(), size_t(utf8.size())), limit);
    }
    return readJson(FocusJson::fromVariant(cloudMetadata), limit);
}

QString RoomMembers::metadataText() const {
    Json list = Json::array();
    for (qint64 id : ids)
        list.push_back(id);
    return QString::fromStdString(Json{{"members", std::move(list)}}.dump());
}

QVariant RoomMemberModel::data(const QModelIndex &index, int role) const {
    // A row whose profile has not come answers avatar and username with an invalid value, as its
    // map holds the uid alone.
    if (!index.isValid() || index.row() < 0 || index.row() >= _rows.size())
        return {};
    const Row &row = _rows.at(index.row());
    switch (role) {
    case UidRole:
        return row.uid;
    case AvatarRole:
        return row.shown.value(QStringLiteral("avatar"));
    case UsernameRole:
        return row.shown.value(QStringLiteral("username"));
    default:
        return {};
    }
}

QHash<int, QByteArray> RoomMemberModel::roleNames() const {
    return {{UidRole, "uid"}, {AvatarRole, "avatar"}, {UsernameRole, "username"}};
}

// The rows kept are the longest run of members common to both lists, in
// order (a list is at most RoomMembers::kMaxMembers long, so comparing
// every pair is cheap); the others are removed, then the new ones inserted
// where they stand.
bool RoomMemberModel::setMembers(const QList<qint64> &ids, const QHash<qint64, QVariantMap> &profiles) {
    const auto shownOf = [&profiles](qint64 uid) {
        const auto it = profiles.constFind(uid);
        return it != profiles.constEnd() ? *it : QVariantMap{{QStringLiteral("uid"), uid}};
    };
    const qsizetype oldCount = _rows.size();
    const qsizetype newCount = ids.size();
    // Equal rows at both ends are set aside first, so only the middle is compared pair by pair.
    // Old 1 2 3 4 against new 1 3 5 4 leaves 2 3 against 3 5.
    qsizetype head = 0;
    while (head < oldCount && head < newCount && _rows.at(head).uid == ids.at(head))
        ++head;
    qsizetype tail = 0;
    // Bounding the tail by what the head left keeps a row from being counted twice: old 5 5
    // against new 5 has head 1 and tail 0.
    while (tail < oldCount - head && tail < newCount - head
           && _rows.at(oldCount - 1 - tail).uid == ids.at(newCount - 1 - tail))
        ++tail;
    const qsizetype n = oldCount - head - tail; // old rows between
    const qsizetype m = newCount - head - tail; // new ids between
    QList<bool> keepOld(n, false);
    QList<bool> keepNew(m, false);
    constexpr qsizetype kMostPairs = 1'000'000;
    // Past this many pairs nothing in the middle is marked as kept, and that stretch is replaced
    // whole; the resulting list is the same.
    if (n > 0 && m > 0 && n * m <= kMostPairs) {
        // common[i][j]: the longest common run of old[i..] and new[j..].
        QList<int> common((n + 1) * (m + 1), 0);
        const auto at = [&](qsizetype i, qsizetype j) -> int & { return common[i * (m + 1) + j]; };
        // Filled from the end because each cell reads its neighbours at i + 1 and j + 1; the extra
        // last row and column stay 0.
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                at(i, j) = _rows.at(head + i).uid == ids.at(head + j) ? at(i + 1, j + 1) + 1
                                                                      : std::max(at(i + 1, j), at(i, j + 1));
        // Follows the table from the front to mark a longest common run. For 2 3 against 3 5,
        // skipping the old 2 still leaves a run of 1 and skipping the new 3 leaves 0, so 2 is
        // dropped and 3 kept.
        for (qsizetype i = 0, j = 0; i < n && j < m;) {
            if (_rows.at(head + i).uid == ids.at(head + j)) {
                keepOld[i++] = true;
                keepNew[j++] = true;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    // Removed from the end, so the rows before keep their places.
    bool moved = false;
    for (qsizetype i = n - 1; i >= 0;) {
        if (keepOld.at(i)) {
            --i;
            continue;
        }
        qsizetype first = i;
        while (first > 0 && !keepOld.at(first - 1))
            --first;
        // A stretch of neighbouring rows goes in one step, so views are told once for all of it.
        beginRemoveRows({}, int(head + first), int(head + i));
        _rows.remove(head + first, i - first + 1);
        endRemoveRows();
        moved = true;
        i = first - 1;
    }
    // The kept rows now stand in the new order; the new ones go between.
    for (qsizetype j = 0; j < m;) {
        if (keepNew.at(j)) {
            ++j;
            continue;
        }
        qsizetype last = j;
        while (last + 1 < m && !keepNew.at(last + 1))
            ++last;
        // Rows before head + j already have their final places, so positions in the new list are
        // valid positions in the model.
        beginInsertRows({}, int(head + j), int(head + last));
        QList<Row> rows;
        rows.reserve(last - j + 1);
        for (qsizetype k = j; k <= last; ++k)
            rows.append(Row{ids.at(head + k), shownOf(ids.at(head + k))});
        // Blank rows open the gap in one shift, then the finished rows are moved into them.
        _rows.insert(head + j, last - j + 1, Row{});
        std::move(rows.begin(), rows.end(), _rows.begin() + head + j);
        endInsertRows();
        moved = true;
        j = last + 1;
    }
    // Every member kept: only those whose profile differs are told.
    bool changed = moved;
    for (qsizetype row = 0; row < _rows.size(); ++row) {
        QVariantMap shown = shownOf(_rows.at(row).uid);
        // Rows inserted above already carry their profile and are passed over here.
        if (shown == _rows.at(row).shown)
            continue;
        _rows[row].shown = std::move(shown);
        changed = true;
        Q_EMIT dataChanged(index(int(row)), index(int(row)), {AvatarRole, UsernameRole});
    }
    // Swapping one member for another moves rows but leaves the count as it was, so no signal is
    // sent for it.
    if (oldCount != newCount)
        Q_EMIT countChanged();
    return changed;
}

bool RoomMemberModel::setProfile(qint64 uid, const QVariantMap &profile) {
    bool changed = false;
    // The search goes on after a match, since a list may name the same user more than once.
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        if (_rows.at(i).uid != uid || _rows.at(i).shown == profile)
            continue;
        _rows[i].shown = profile;
        changed = true;
        Q_EMIT dataChanged(index(int(i)), index(int(i)), {AvatarRole, UsernameRole});
    }
    return changed;
}

QVariantList RoomMemberModel::toList() const {
    QVariantList list;
    list.reserve(_rows.size());
    for (const Row &row : _rows)
        list.append(row.shown);
    return list;
}
