/*
 * Translates the store's four entity types to and from table rows. Each bind walks the entity's
 * value properties in SQL order, picking the object's field by property id and the parameter by a
 * running index, so the property list alone decides the order. Each read walks the same list over
 * a selected row whose column 0 is the row id. The helpers at the top hold the stored forms of
 * optional numbers, repeated texts, text lists and float vectors. For the two entities with a
 * vector, noteVectors hands it to the store under the object's id, so the id must be set by then.
 */
#include "entity_bindings.h"

#include <cstring>

namespace {


// An absent value becomes NULL, which keeps it distinct from a stored 0, the epoch.
void bindOptional(SqlStatement &statement, int index, const std::optional<qint64> &value) {
    if (value)
        statement.bindInt64(index, *value);
    else
        statement.bindNull(index);
}

// The NULL test must come first: int64 reads NULL as 0, so an absent time would come back as the
// epoch.
std::optional<qint64> readOptional(const SqlStatement &statement, int column) {
    if (statement.isNull(column))
        return std::nullopt;
    return statement.int64(column);
}

// Texts that repeat across rows (kind names, the empty metadata object) are
// shared instead of being decoded into a new string for every row.
class SharedTexts {
public:
    // Compares the raw UTF-8 bytes, so a hit needs no decoding and returns a QString sharing its
    // data with the cached one.
    QString get(const SqlStatement &statement, int column) {
        const QByteArrayView bytes = statement.utf8View(column);
        for (const auto &[utf8, text] : _entries)
            if (utf8 == bytes)
                return text;
        QString text = QString::fromUtf8(bytes);
        // The cap keeps the linear scan short. Entries are never dropped, so once 16 distinct
        // texts are held, a 17th is decoded anew for every row that has it.
        if (_entries.size() < 16)
            _entries.emplace_back(bytes.toByteArray(), text);
        return text;
    }

private:
    // The key owns a copy of the bytes, because the view it came from is only borrowed from the
    // statement.
    std::vector<std::pair<QByteArray, QString>> _entries;
};

// One cache for the whole program, created at the first call. BoxData's read uses it for the type
// column.
SharedTexts &typeTexts() {
    static SharedTexts texts;
    return texts;
}

// Shares only the empty object. Other metadata is decoded per row and so takes none of the 16
// places in SharedTexts.
QString metadataText(const SqlStatement &statement, int column) {
    static const QString emptyObject = QStringLiteral("{}");
    const QByteArrayView bytes = statement.utf8View(column);
    if (bytes == "{}")
        return emptyObject;
    return QString::fromUtf8(bytes);
}

} // namespace

// Writes compact JSON: the entries a and b become ["a","b"]. An empty list becomes [] and not
// NULL, which decodeTextList recognises without parsing.
QByteArray encodeTextList(const QStringList &list) {
    if (list.isEmpty())
        return QByteArrayLiteral("[]");
    nlohmann::json array = nlohmann::json::array();
    for (const QString &entry : list)
        array.push_back(toStdUtf8(entry));
    const std::string text = array.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

// NULL, an empty text and [] all give an empty list. Anything else must be a JSON array holding
// only strings, or DatabaseError is thrown.
QStringList decodeTextList(const SqlStatement &statement, int column) {
    if (statement.isNull(column))
        return {};
    const QByteArray text = statement.utf8(column);
    if (text.isEmpty() || text == "[]")
        return {};
    nlohmann::json array;
    // Parser errors are turned into DatabaseError, so a caller meets the same exception type for
    // broken JSON as for JSON of the wrong shape.
    try {
        array = nlohmann::json::parse(text.constData(), text.constData() + text.size());
    } catch (const nlohmann::json::exception &error) {
        throw DatabaseError(std::string("a stored text list is damaged: ") + error.what());
    }
    QStringList list;
    if (!array.is_array())
        throw DatabaseError("a stored text list is damaged");
    list.reserve(qsizetype(array.size()));
    for (const auto &entry : array) {
        // One wrong entry rejects the whole list: ["a",1] throws instead of returning just a.
        if (!entry.is_string())
            throw DatabaseError("a stored text list is damaged");
        list.append(fromStdUtf8(entry.get_ref<const std::string &>()));
    }
    return list;
}

// The length comes from the blob's size, four bytes to a float: 12 bytes give 3 floats. Leftover
// bytes are ignored, so 14 bytes also give 3.
std::vector<float> readFloatVector(const SqlStatement &statement, int column) {
    int bytes = 0;
    const void *data = statement.blob(column, &bytes);
    std::vector<float> vector(size_t(bytes) / sizeof(float));
    // Copied with memcpy because the blob need not be aligned for floats. An empty vector skips
    // the call, as the pointers may then be null.
    if (!vector.empty())
        std::memcpy(vector.data(), data, vector.size() * sizeof(float));
    return vector;
}

// Stores the floats as they lie in memory, in the machine's byte order and without a length
// prefix: 1024 floats make a blob of 4096 bytes.
void bindFloatVector(SqlStatement &statement, int index, const std::vector<float> &vector) {
    statement.bindBlob(index, vector.data(), int(vector.size() * sizeof(float)));
}

// BoxData ------------------------------------------------------------------

void EntityBinding<BoxData>::bind(SqlStatement &s, int first, const ObjectStore::EntitySql &sql, const BoxData &o) {
    namespace P = BoxModel::BoxDataProperty;
    // An insert passes 1 here. An upsert passes 2, since it binds the row id to parameter 1
    // itself.
    int index = first;
    for (const PropertyDef *property : sql.valueProperties) {
        switch (property->id) {
        case P::uuid: s.bindText(index, o.uuid); break;
        case P::timelapseId: s.bindUtf8(index, encodeTextList(o.timelapseId)); break;
        case P::data: s.bindText(index, o.data); break;
        case P::type: s.bindText(index, o.type); break;
        case P::metadata: s.bindText(index, o.metadata); break;
        case P::startTime: bindOptional(s, index, o.startTime); break;
        case P::endTime: bindOptional(s, index, o.endTime); break;
        case P::changeTime: s.bindInt64(index, o.changeTime); break;
        case P::timelineTime: bindOptional(s, index, o.timelineTime); break;
        case P::vid: s.bindUtf8(index, encodeTextList(o.vid)); break;
        case P::location:
            // An object without a location gets NULL, which read turns back into an unset optional
            // and not an empty vector.
            if (o.location)
                bindFloatVector(s, index, *o.location);
            else
                s.bindNull(index);
            break;
        // A property with no case above is stored as NULL, so a new one in the model also needs a
        // case here and in read.
        default: s.bindNull(index); break;
        }
        // Advances for every property, including unhandled ones; otherwise all later values would
        // land in the wrong parameters.
        ++index;
    }
}

BoxData EntityBinding<BoxData>::read(const SqlStatement &s, const ObjectStore::EntitySql &sql) {
    namespace P = BoxModel::BoxDataProperty;
    BoxData o;
    o.id = s.int64(0);
    int column = 1;
    // Stays -1 when the property list has no metadata, which skips the check after the loop.
    int metadataColumn = -1;
    for (const PropertyDef *property : sql.valueProperties) {
        switch (property->id) {
        case P::uuid: o.uuid = s.text(column); break;
        case P::timelapseId: o.timelapseId = decodeTextList(s, column); break;
        case P::data: o.data = s.text(column); break;
        case P::type: o.type = typeTexts().get(s, column); break;
        case P::metadata:
            o.metadata = metadataText(s, column);
            metadataColumn = column;
            break;
        case P::startTime: o.startTime = readOptional(s, column); break;
        case P::endTime: o.endTime = readOptional(s, column); break;
        case P::changeTime: o.changeTime = s.isNull(column) ? 0 : s.int64(column); break;
        case P::timelineTime: o.timelineTime = readOptional(s, column); break;
        case P::vid: o.vid = decodeTextList(s, column); break;
        case P::location:
            if (!s.isNull(column))
                o.location = readFloatVector(s, column);
            break;
        // An unknown column is left unread but still counted below, so the columns after it stay
        // aligned.
        default: break;
        }
        ++column;
    }
    // As the constructor does: the metadata must be a JSON object (an empty
    // text or object keeps the empty map). Checked without building it: the
    // map is decoded when first looked at, and most readers of long lists
    // never do.
    if (metadataColumn >= 0 && !o.metadata.isEmpty() && o.metadata != QLatin1String("{}")) {
        // Checks the bytes still held by the current row, so this has to run before the statement
        // moves on. A failed check throws and the object is not returned.
        BoxData::checkMetadataUtf8(s.utf8View(metadataColumn));
        o.metadataMap = BoxMetadataMap::deferred(o.metadata);
    }
    return o;
}

// Passes a null pointer when there is no location, so the store is told about the absence too. The
// pointer refers into the object and holds only as long as the object does.
void EntityBinding<BoxData>::noteVectors(ObjectStore &store, const BoxData &o) {
    store.noteVector(entityId, BoxModel::BoxDataProperty::location, o.id, o.location ? &*o.location : nullptr);
}

// Timelapse ----------------------------------------------------------------

void EntityBinding<Timelapse>::bind(SqlStatement &s, int first, const ObjectStore::EntitySql &sql, const Timelapse &o) {
    namespace P = BoxModel::TimelapseProperty;
    // Both times are plain numbers here, unlike in BoxData, so they are bound directly and never
    // as NULL.
    int index = first;
    for (const PropertyDef *property : sql.valueProperties) {
        switch (property->id) {
        case P::title: s.bindText(index, o.title); break;
        case P::data: s.bindText(index, o.data); break;
        case P::belongTimelapseId: s.bindUtf8(index, encodeTextList(o.belongTimelapseId)); break;
        case P::startTime: s.bindInt64(index, o.startTime); break;
        case P::endTime: s.bindInt64(index, o.endTime); break;
        case P::changeTime: s.bindInt64(index, o.changeTime); break;
        case P::uuid: s.bindText(index, o.uuid); break;
        default: s.bindNull(index); break;
        }
        ++index;
    }
}

// Follows the same column walk as BoxData's read, but has no metadata to check. A damaged
// belongTimelapseId list throws DatabaseError.
Timelapse EntityBinding<Timelapse>::read(const SqlStatement &s, const ObjectStore::EntitySql &sql) {
    namespace P = BoxModel::TimelapseProperty;
    Timelapse o;
    o.id = s.int64(0);
    int column = 1;
    for (const PropertyDef *property : sql.valueProperties) {
        switch (property->id) {
        case P::title: o.title = s.text(column); break;
        case P::data: o.data = s.text(column); break;
        case P::belongTimelapseId: o.belongTimelapseId = decodeTextList(s, column); break;
        case P::startTime: o.startTime = s.int64(column); break;  // NULL reads as 0, the epoch
        case P::endTime: o.endTime = s.int64(column); break;
        case P::changeTime: o.changeTime = s.int64(column); break;
        case P::uuid: o.uuid = s.text(column); break;
        default: break;
        }
        ++column;
    }
    return o;
}

// VectorData ---------------------------------------------------------------

void EntityBinding<VectorData>::bind(SqlStatement &s, int first, const ObjectStore::EntitySql &sql, const VectorData &o) {
    namespace P = BoxModel::VectorDataProperty;
    // The id is not among the cases: on an insert the store assigns it, and on an upsert the
    // caller binds it before this runs.
    int index = first;
    for (const PropertyDef *property : sql.valueProperties) {
        switch (property->id) {
        case P::vid: s.bindText(index, o.vid); break;
        case P::vector: bindFloatVector(s, index, o.vector); break;
        case P::changeTime: s.bindInt64(index, o.changeTime); break;
        case P::dataMD5: s.bindText(index, o.dataMD5); break;
        default: s.bindNull(index); break;
        }
        ++index;
    }
}

// The vector's length is whatever the blob holds; it is not compared with the dimensions given in
// the model.
VectorData EntityBinding<VectorData>::read(const SqlStatement &s, const ObjectStore::EntitySql &sql) {
    namespace P = BoxModel::VectorDataProperty;
    VectorData o;
    o.id = s.int64(0);
    int column = 1;
    for (const PropertyDef *property : sql.valueProperties) {
        switch (property->id) {
        case P::vid: o.vid = s.text(column); break;
        case P::vector: o.vector = readFloatVector(s, column); break;
        case P::changeTime: o.changeTime = s.int64(column); break;
        case P::dataMD5: o.dataMD5 = s.text(column); break;
        default: break;
        }
        ++column;
    }
    return o;
}

// The vector is not optional in this type, so the pointer is never null, even when the vector is
// empty.
void EntityBinding<VectorData>::noteVectors(ObjectStore &store, const VectorData &o) {
    store.noteVector(entityId, BoxModel::VectorDataProperty::vector, o.id, &o.vector);
}

// Changelog ----------------------------------------------------------------

void EntityBinding<Changelog>::bind(SqlStatement &s, int first, const ObjectStore::EntitySql &sql, const Changelog &o) {
    namespace P = BoxModel::ChangelogProperty;
    // dataJson has no property in the model and so no case here; saving an entry drops it.
    int index = first;
    for (const PropertyDef *property : sql.valueProperties) {
        switch (property->id) {
        case P::mode: s.bindText(index, o.mode); break;
        case P::dataUuid: s.bindText(index, o.dataUuid); break;
        case P::changeTime: s.bindInt64(index, o.changeTime); break;
        default: s.bindNull(index); break;
        }
        ++index;
    }
}

// dataJson keeps its default, a JSON null, so toJson on an entry read back gives null under that
// key.
Changelog EntityBinding<Changelog>::read(const SqlStatement &s, const ObjectStore::EntitySql &sql) {
    namespace P = BoxModel::ChangelogProperty;
    Changelog o;
    o.id = s.int64(0);
    int column = 1;
    for (const PropertyDef *property : sql.valueProperties) {
        switch (property->id) {
        case P::mode: o.mode = s.text(column); break;
        case P::dataUuid: o.dataUuid = s.text(column); break;
        case P::changeTime: o.changeTime = s.int64(column); break;
        default: break;
        }
        ++column;
    }
    return o;
}
