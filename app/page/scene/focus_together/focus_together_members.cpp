#include "focus_together_members.h"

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
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override {
        if (_depth == 0)
            rootIsObject = true;
        ++_depth;
        return true;
    }
    bool key(string_t &name) override {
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
        result = RoomMembers{};
        return false;
    }

private:
    bool id(qint64 value) {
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
