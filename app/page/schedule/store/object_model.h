#pragma once

#include <QList>
#include <QString>
#include <optional>

// The schema of an object store: entities with their properties, each with
// a small id and a 64-bit uid. The store records them in its own tables and
// checks them at every open, so a store folder always opens under the same
// schema (a renamed property keeps its uid and its data).

// Stored in the schema tables by number.
enum class PropertyType { Long = 1, Text = 2, Date = 3, TextList = 4, FloatVector = 5 };

// Flag values of the property table.
namespace PropertyFlags {
constexpr quint32 idProperty = 1;
constexpr quint32 indexed = 8;
} // namespace PropertyFlags

enum class VectorDistance { euclidean, cosine };

// A nearest-neighbour (HNSW) index on a float-vector property.
struct VectorIndexDef {
    int dimensions = 0;
    int neighborsPerNode = 30;
    int indexingSearchCount = 100;
    VectorDistance distance = VectorDistance::euclidean;
};

struct PropertyDef {
    int id = 0;
    quint64 uid = 0;
    QString name;
    PropertyType type = PropertyType::Text;
    quint32 flags = 0;
    int indexId = 0;
    quint64 indexUid = 0;
    std::optional<VectorIndexDef> vectorIndex;

    bool isId() const { return flags & PropertyFlags::idProperty; }
};

struct EntityDef {
    int id = 0;
    quint64 uid = 0;
    QString name;
    int lastPropertyId = 0;
    quint64 lastPropertyUid = 0;
    quint32 flags = 0;
    // In declaration order; the id property first.
    QList<PropertyDef> properties;
    // Properties the store keeps a lookup index on (its own choice, not part
    // of the recorded schema).
    QList<int> lookupProperties;
    // Columns the store derives from the others (SQLite virtual generated
    // columns, so SQLite keeps them in step with every write): a name and a
    // fixed SQL expression written in code. Like the lookup indexes, the
    // store's own choice, not part of the recorded schema.
    struct DerivedColumn {
        QString name;
        QString expression;
    };
    QList<DerivedColumn> derivedColumns;
    // Indexes over several columns (property or derived column names).
    QList<QStringList> lookupIndexes;

    const PropertyDef *property(int propertyId) const;
};

struct ObjectModel {
    int lastEntityId = 0;
    quint64 lastEntityUid = 0;
    int lastIndexId = 0;
    quint64 lastIndexUid = 0;
    int lastRelationId = 0;
    quint64 lastRelationUid = 0;
    QList<EntityDef> entities;

    const EntityDef *entity(int entityId) const;
};

// Entity and property ids of the box store's model.
namespace BoxModel {
constexpr int timelapseEntity = 2;
constexpr int boxDataEntity = 3;
constexpr int vectorDataEntity = 4;
constexpr int changelogEntity = 5;

namespace BoxDataProperty {
constexpr int id = 1, uuid = 2, timelapseId = 3, data = 4, type = 5, metadata = 6, startTime = 7, endTime = 8,
              changeTime = 9, timelineTime = 10, vid = 12, location = 13;
}
namespace TimelapseProperty {
constexpr int id = 1, title = 2, data = 3, belongTimelapseId = 4, startTime = 5, endTime = 6, changeTime = 7, uuid = 8;
}
namespace VectorDataProperty {
constexpr int id = 1, vid = 2, vector = 3, changeTime = 4, dataMD5 = 6;
}
namespace ChangelogProperty {
constexpr int id = 1, mode = 2, dataUuid = 3, changeTime = 4;
}

// The model: Timelapse, BoxData, VectorData, Changelog, in that order.
const ObjectModel &model();
} // namespace BoxModel
