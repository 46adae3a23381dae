/*
 * Converts box items to and from a strict JSON envelope and validates the metadata text they
 * carry. Reading goes through small typed readers that throw BoxDataError naming the key, so a
 * malformed envelope gives an exception and no half-filled item. The metadata exists twice: as
 * text, which is what gets written out, and as a decoded object, made at once or on first look and
 * shared between copies until one is edited. Editing the object leaves the text unchanged.
 */
#include "box_data.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace {

using Json = BoxData::Json;

// Marked noreturn so that value-returning readers such as integerValue() can end with this call.
[[noreturn]] void typeError(const char *key, const char *expected) {
    throw BoxDataError(std::string("type error: \"") + key + "\" must be " + expected);
}

// The reference points into `map` and lasts no longer than it. A null value counts as present
// here; the typed readers then reject it.
const Json &required(const Json &map, const char *key) {
    auto it = map.find(key);
    if (it == map.end())
        throw BoxDataError(std::string("type error: missing key \"") + key + "\"");
    return *it;
}

qint64 integerValue(const Json &value, const char *key) {
    // Tested first because is_number_integer() is also true for unsigned values. Without the range
    // check 9223372036854775808 (2^63) would turn into a negative number.
    if (value.is_number_unsigned()) {
        const auto u = value.get<Json::number_unsigned_t>();
        if (u > Json::number_unsigned_t(std::numeric_limits<qint64>::max()))
            typeError(key, "a 64-bit integer");
        return qint64(u);
    }
    if (value.is_number_integer())
        return value.get<Json::number_integer_t>();
    // Floating-point values end here, even whole ones such as 5.0.
    typeError(key, "an integer");
}

QString stringValue(const Json &value, const char *key) {
    if (!value.is_string())
        typeError(key, "a string");
    return fromStdUtf8(value.get_ref<const std::string &>());
}

QStringList stringList(const Json &value, const char *key) {
    if (!value.is_array())
        typeError(key, "an array of strings");
    QStringList list;
    list.reserve(qsizetype(value.size()));
    for (const Json &entry : value) {
        if (!entry.is_string())
            typeError(key, "an array of strings");
        list.append(fromStdUtf8(entry.get_ref<const std::string &>()));
    }
    return list;
}

// A missing key and an explicit null both mean no value; any other non-integer throws.
std::optional<qint64> optionalInteger(const Json &map, const char *key) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return std::nullopt;
    return integerValue(*it, key);
}

Json stringArray(const QStringList &list) {
    Json array = Json::array();
    for (const QString &entry : list)
        array.push_back(toStdUtf8(entry));
    return array;
}

Json optionalTime(const std::optional<qint64> &time) { return time ? Json(*time) : Json(nullptr); }

} // namespace

QString boxDataTypeName(BoxDataType type) {
    // There is no default label, so a compiler can warn about a kind left out. The return after
    // the switch serves values outside the enum.
    switch (type) {
    case BoxDataType::todo: return QStringLiteral("todo");
    case BoxDataType::anniversary: return QStringLiteral("anniversary");
    case BoxDataType::focusMode: return QStringLiteral("focusMode");
    case BoxDataType::focusRecord: return QStringLiteral("focusRecord");
    case BoxDataType::countdown: return QStringLiteral("countdown");
    case BoxDataType::scene: return QStringLiteral("scene");
    case BoxDataType::appData: return QStringLiteral("appData");
    case BoxDataType::unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

// Searches boxDataTypes(), so a new kind must be added there too or its name is not found. The
// name "unknown" gives BoxDataType::unknown, while an unlisted name gives no value.
std::optional<BoxDataType> boxDataTypeFromName(const QString &name) {
    for (BoxDataType type : boxDataTypes())
        if (boxDataTypeName(type) == name)
            return type;
    return std::nullopt;
}

const QList<BoxDataType> &boxDataTypes() {
    static const QList<BoxDataType> types{BoxDataType::todo,      BoxDataType::anniversary, BoxDataType::focusMode,
                                          BoxDataType::focusRecord, BoxDataType::countdown,  BoxDataType::scene,
                                          BoxDataType::appData,   BoxDataType::unknown};
    return types;
}

double shortestDouble(float value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float:
    // 0.1f becomes "0.1", which strtod turns into the double 0.1. to_chars adds no terminating
    // zero, so one is set before strtod reads the buffer.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

BoxMetadataMap BoxMetadataMap::deferred(QString text) {
    BoxMetadataMap map;
    // Both spellings of empty leave _text empty, which decode() takes as an empty object without
    // parsing.
    if (text.isEmpty() || text == QLatin1String("{}"))
        return map;
    map._text = std::move(text);
    return map;
}

void BoxMetadataMap::decode() const {
    if (_text.isEmpty()) {
        // One empty object serves all items without metadata. The static pointer keeps its use
        // count above one, so edit() copies it before any change.
        static const std::shared_ptr<Json> emptyObject = std::make_shared<Json>(Json::object());
        _json = emptyObject;
        return;
    }
    _json = std::make_shared<Json>(BoxData::decodeMetadata(_text));
    // Reached only when decoding succeeded. After a throw the text is still there and _json still
    // empty, so the next look throws again.
    _text.clear();
}

const BoxMetadataMap::Json &BoxMetadataMap::get() const {
    if (!_json)
        decode();
    return *_json;
}

BoxMetadataMap::Json &BoxMetadataMap::edit() {
    if (!_json)
        decode();
    // Copies of an item share the decoded object, so it is cloned before a change that the others
    // would otherwise see.
    if (_json.use_count() > 1)
        _json = std::make_shared<Json>(*_json);
    return *_json;
}

BoxData::BoxData() = default;

BoxData::BoxData(QString uuid, QString type, qint64 changeTime, QString data, QString metadata,
                 std::optional<qint64> startTime, std::optional<qint64> endTime, std::optional<qint64> timelineTime,
                 QStringList timelapseId, QStringList vid)
    : uuid(std::move(uuid)), timelapseId(std::move(timelapseId)), data(std::move(data)), type(std::move(type)),
      metadata(std::move(metadata)), startTime(startTime), endTime(endTime), changeTime(changeTime),
      timelineTime(timelineTime), vid(std::move(vid)) {
    // Needs this->, because the parameter of the same name hides the member and has already been
    // moved from.
    metadataMap = decodeMetadata(this->metadata);
}

BoxData::Json BoxData::decodeMetadata(const QString &metadata) {
    if (metadata.isEmpty() || metadata == QLatin1String("{}"))
        return Json::object();
    return decodeMetadataUtf8(metadata.toUtf8());
}

BoxData::Json BoxData::decodeMetadataUtf8(QByteArrayView metadata) {
    if (metadata.isEmpty() || metadata == "{}")
        return Json::object();
    Json decoded;
    // The JSON library's exception is turned into BoxDataError, so callers have one type to catch
    // for bad metadata.
    try {
        decoded = Json::parse(metadata.begin(), metadata.end());
    } catch (const Json::exception &error) {
        throw BoxDataError(std::string("metadata is not JSON: ") + error.what());
    }
    // Valid JSON of another kind, such as [1] or 5, is refused too.
    if (!decoded.is_object())
        throw BoxDataError("metadata is not a JSON object");
    return decoded;
}

void BoxData::checkMetadataUtf8(QByteArrayView metadata) {
    if (metadata.isEmpty() || metadata == "{}")
        return;
    // Skips the four characters JSON allows as whitespace to find where the value starts.
    qsizetype first = 0;
    while (first < metadata.size() && (metadata[first] == ' ' || metadata[first] == '\t' || metadata[first] == '\n' ||
                                       metadata[first] == '\r'))
        ++first;
    // Checked before the brace, so broken text is reported as not JSON, as in
    // decodeMetadataUtf8(). For " [1]" first is 1, the syntax passes, and the '[' then fails the
    // object test.
    if (!Json::accept(metadata.begin(), metadata.end()))
        throw BoxDataError("metadata is not JSON");
    if (first >= metadata.size() || metadata[first] != '{')
        throw BoxDataError("metadata is not a JSON object");
}

BoxData::Json BoxData::toJson() const {
    // An ordered_json object keeps insertion order, so the order of these assignments is the order
    // of the keys in the text.
    Json map = Json::object();
    map["id"] = id;
    map["uuid"] = toStdUtf8(uuid);
    map["timelapseId"] = stringArray(timelapseId);
    map["data"] = toStdUtf8(data);
    map["type"] = toStdUtf8(type);
    // Written from the text, so changes made only in metadataMap do not reach the envelope.
    map["metadata"] = toStdUtf8(metadata);
    map["startTime"] = optionalTime(startTime);
    map["endTime"] = optionalTime(endTime);
    map["changeTime"] = changeTime;
    map["timelineTime"] = optionalTime(timelineTime);
    if (location) {
        Json values = Json::array();
        for (float value : *location)
            values.push_back(shortestDouble(value));
        map["location"] = std::move(values);
    } else {
        // The key is written even without a location, so the set of keys stays the same.
        map["location"] = nullptr;
    }
    map["vid"] = stringArray(vid);
    return map;
}

std::string BoxData::toJsonText() const { return toJson().dump(); }

// Keys not read here are ignored. The three optional times and the location may be missing; every
// other key must be present.
BoxData BoxData::fromJson(const Json &map) {
    if (!map.is_object())
        throw BoxDataError("type error: the envelope must be a JSON object");
    BoxData item;
    item.id = integerValue(required(map, "id"), "id");
    item.uuid = stringValue(required(map, "uuid"), "uuid");
    item.timelapseId = stringList(required(map, "timelapseId"), "timelapseId");
    item.data = stringValue(required(map, "data"), "data");
    item.type = stringValue(required(map, "type"), "type");
    item.metadata = stringValue(required(map, "metadata"), "metadata");
    item.startTime = optionalInteger(map, "startTime");
    item.endTime = optionalInteger(map, "endTime");
    item.changeTime = integerValue(required(map, "changeTime"), "changeTime");
    item.timelineTime = optionalInteger(map, "timelineTime");
    auto location = map.find("location");
    if (location != map.end() && !location->is_null()) {
        if (!location->is_array())
            typeError("location", "an array of numbers");
        std::vector<float> values;
        values.reserve(location->size());
        for (const Json &value : *location) {
            // Whole numbers are accepted as well, so 1 is read as 1.0f. An empty array gives an
            // empty vector, which differs from no location.
            if (!value.is_number())
                typeError("location", "an array of numbers");
            values.push_back(value.get<float>());
        }
        item.location = std::move(values);
    }
    item.vid = stringList(required(map, "vid"), "vid");
    // Decoded at once rather than deferred, so bad metadata throws here and not at a later look.
    item.metadataMap = decodeMetadata(item.metadata);
    return item;
}

bool BoxData::operator==(const BoxData &other) const {
    // Comparing metadataMap as well would force deferred metadata to be decoded, which can throw.
    return id == other.id && uuid == other.uuid && timelapseId == other.timelapseId && data == other.data &&
           type == other.type && metadata == other.metadata && startTime == other.startTime &&
           endTime == other.endTime && changeTime == other.changeTime && timelineTime == other.timelineTime &&
           location == other.location && vid == other.vid;
}
