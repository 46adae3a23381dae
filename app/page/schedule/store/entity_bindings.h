#pragma once

#include "page/schedule/store/box_data.h"
#include "page/schedule/store/changelog.h"
#include "page/schedule/store/object_model.h"
#include "page/schedule/store/object_store.h"
#include "page/schedule/store/timelapse.h"
#include "page/schedule/store/vector_data.h"

// How each entity's objects map to their table rows. A binding binds the
// value properties in the column order of ObjectStore::EntitySql and reads a
// row selected with its selectColumns (id first). Stored forms: texts as
// UTF-8, text lists as JSON arrays, dates as epoch milliseconds, float
// vectors as packed 32-bit floats; absent optional values as NULL.
template <class T> struct EntityBinding;

template <> struct EntityBinding<BoxData> {
    static constexpr int entityId = BoxModel::boxDataEntity;
    static qint64 id(const BoxData &object) { return object.id; }
    static void setId(BoxData &object, qint64 id) { object.id = id; }
    static void bind(SqlStatement &statement, int first, const ObjectStore::EntitySql &sql, const BoxData &object);
    // Throws BoxDataError when the row's metadata is not a JSON object.
    static BoxData read(const SqlStatement &statement, const ObjectStore::EntitySql &sql);
    static void noteVectors(ObjectStore &store, const BoxData &object);
};

template <> struct EntityBinding<Timelapse> {
    static constexpr int entityId = BoxModel::timelapseEntity;
    static qint64 id(const Timelapse &object) { return object.id; }
    static void setId(Timelapse &object, qint64 id) { object.id = id; }
    static void bind(SqlStatement &statement, int first, const ObjectStore::EntitySql &sql, const Timelapse &object);
    static Timelapse read(const SqlStatement &statement, const ObjectStore::EntitySql &sql);
    static void noteVectors(ObjectStore &, const Timelapse &) {}
};

template <> struct EntityBinding<VectorData> {
    static constexpr int entityId = BoxModel::vectorDataEntity;
    static qint64 id(const VectorData &object) { return object.id; }
    static void setId(VectorData &object, qint64 id) { object.id = id; }
    static void bind(SqlStatement &statement, int first, const ObjectStore::EntitySql &sql, const VectorData &object);
    static VectorData read(const SqlStatement &statement, const ObjectStore::EntitySql &sql);
    static void noteVectors(ObjectStore &store, const VectorData &object);
};

template <> struct EntityBinding<Changelog> {
    static constexpr int entityId = BoxModel::changelogEntity;
    static qint64 id(const Changelog &object) { return object.id; }
    static void setId(Changelog &object, qint64 id) { object.id = id; }
    static void bind(SqlStatement &statement, int first, const ObjectStore::EntitySql &sql, const Changelog &object);
    static Changelog read(const SqlStatement &statement, const ObjectStore::EntitySql &sql);
    static void noteVectors(ObjectStore &, const Changelog &) {}
};

// Stored forms shared by the bindings.
QByteArray encodeTextList(const QStringList &list);
QStringList decodeTextList(const SqlStatement &statement, int column);
std::vector<float> readFloatVector(const SqlStatement &statement, int column);
void bindFloatVector(SqlStatement &statement, int index, const std::vector<float> &vector);
