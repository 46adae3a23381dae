/*
 * Defines the box store's schema and the lookups on it. buildModel fills in the four entities with
 * fixed ids and uids, using prop for plain properties and vectorProp for those with a
 * nearest-neighbour index. BoxModel::model builds this once and hands out the same constant object
 * from then on. The ids must agree with the constants in the BoxModel namespace, because the
 * entity bindings choose an object's fields by them.
 */
#include "object_model.h"

// Searches by id, not by position, since ids can have gaps. Returns null for an unknown id;
// otherwise the pointer refers into this entity's list and holds only while that list is
// unchanged.
const PropertyDef *EntityDef::property(int propertyId) const {
    for (const PropertyDef &property : properties)
        if (property.id == propertyId)
            return &property;
    return nullptr;
}

// Works like property() above: null for an unknown id, otherwise a pointer into the model's own
// list.
const EntityDef *ObjectModel::entity(int entityId) const {
    for (const EntityDef &entity : entities)
        if (entity.id == entityId)
            return &entity;
    return nullptr;
}

namespace {

// Leaves the index fields at their defaults, so the property carries no vector index.
PropertyDef prop(int id, const char *name, PropertyType type, quint64 uid, quint32 flags = 0) {
    PropertyDef property;
    property.id = id;
    property.uid = uid;
    property.name = QString::fromLatin1(name);
    property.type = type;
    property.flags = flags;
    return property;
}

// Sets the indexed flag, the index's id and uid, and its settings together, so that a vector
// property never has only some of them.
PropertyDef vectorProp(int id, const char *name, quint64 uid, int indexId, quint64 indexUid, VectorIndexDef index) {
    PropertyDef property = prop(id, name, PropertyType::FloatVector, uid, PropertyFlags::indexed);
    property.indexId = indexId;
    property.indexUid = indexUid;
    property.vectorIndex = index;
    return property;
}

ObjectModel buildModel() {
    using T = PropertyType;
    ObjectModel model;
    // The highest ids in use, each with its uid: entity 5 is Changelog and index 2 belongs to
    // BoxData's location. Adding an entity or index means updating these as well.
    model.lastEntityId = 5;
    model.lastEntityUid = 7363306036845821166ULL;
    model.lastIndexId = 2;
    model.lastIndexUid = 6327275684195977182ULL;
    model.lastRelationId = 0;
    model.lastRelationUid = 0;

    EntityDef timelapse;
    timelapse.id = BoxModel::timelapseEntity;
    timelapse.uid = 7994717239846701659ULL;
    timelapse.name = QStringLiteral("Timelapse");
    // Repeats the id and uid of the last property below, here uuid.
    timelapse.lastPropertyId = 8;
    timelapse.lastPropertyUid = 3754931081528585985ULL;
    timelapse.properties = {
        prop(1, "id", T::Long, 1369218145409354201ULL, PropertyFlags::idProperty),
        prop(2, "title", T::Text, 4927804850797268276ULL),
        prop(3, "data", T::Text, 7901666391142485866ULL),
        prop(4, "belongTimelapseId", T::TextList, 4791761681961824830ULL),
        prop(5, "startTime", T::Date, 8300701547047679027ULL),
        prop(6, "endTime", T::Date, 1371830286560793762ULL),
        prop(7, "changeTime", T::Date, 4485549291859583433ULL),
        prop(8, "uuid", T::Text, 3754931081528585985ULL),
    };
    // These are property ids, not positions: 8 is uuid, which stands at position 7 in the list.
    timelapse.lookupProperties = {8};

    // Location: three dimensions, the index defaults for neighbours per
    // node, search count and distance.
    VectorIndexDef locationIndex;
    // A stored vector of 3 floats takes 12 bytes.
    locationIndex.dimensions = 3;

    EntityDef boxData;
    boxData.id = BoxModel::boxDataEntity;
    boxData.uid = 5335046330990105168ULL;
    boxData.name = QStringLiteral("BoxData");
    boxData.lastPropertyId = 13;
    boxData.lastPropertyUid = 4334835807067473289ULL;
    // Id 11 is absent, so ids and positions drift apart: location has id 13 but stands at position
    // 11, counting from 0.
    boxData.properties = {
        prop(1, "id", T::Long, 9164583895932910421ULL, PropertyFlags::idProperty),
        prop(2, "uuid", T::Text, 8604131797080528218ULL),
        prop(3, "timelapseId", T::TextList, 6555738827564273495ULL),
        prop(4, "data", T::Text, 6648944617434021491ULL),
        prop(5, "type", T::Text, 3744501491647954905ULL),
        prop(6, "metadata", T::Text, 2433741756767426802ULL),
        prop(7, "startTime", T::Date, 1559023552999255111ULL),
        prop(8, "endTime", T::Date, 2434539504758988494ULL),
        prop(9, "changeTime", T::Date, 5785870394920722638ULL),
        prop(10, "timelineTime", T::Date, 5762433137931735424ULL),
        prop(12, "vid", T::TextList, 5253869037241032675ULL),
        vectorProp(13, "location", 4334835807067473289ULL, 2, 6327275684195977182ULL, locationIndex),
    };
    // uuid: every write looks its row up; type and the times: the kind and
    // range queries of the schedule and statistics.
    boxData.lookupProperties = {2, 5, 7, 8};
    // The soft-delete mark as a column the queries test through the indexes
    // below, instead of searching every row's metadata text. Derived from
    // the metadata, so it stays in step with the mark that is stored and
    // synced.
    boxData.derivedColumns = {{QStringLiteral("_deleted"),
                               QStringLiteral("instr(coalesce(\"metadata\", ''), '<~deleted~>') > 0")}};
    // The kind-and-time queries of the schedule, statistics and the focus
    // page: one kind, live items, a time range.
    boxData.lookupIndexes = {{"type", "_deleted", "startTime"},
                             {"type", "_deleted", "endTime"},
                             {"type", "_deleted", "changeTime"}};

    // Overrides two defaults, searching 200 candidates while indexing and comparing by cosine,
    // which looks at direction and not length. The 30 neighbours per node stay.
    VectorIndexDef vectorIndex;
    vectorIndex.dimensions = 1024;
    vectorIndex.indexingSearchCount = 200;
    vectorIndex.distance = VectorDistance::cosine;

    EntityDef vectorData;
    vectorData.id = BoxModel::vectorDataEntity;
    vectorData.uid = 5217453977320714371ULL;
    vectorData.name = QStringLiteral("VectorData");
    vectorData.lastPropertyId = 6;
    vectorData.lastPropertyUid = 405372996946321703ULL;
    // Id 5 is absent here, so dataMD5 has id 6.
    vectorData.properties = {
        prop(1, "id", T::Long, 8727235422266973850ULL, PropertyFlags::idProperty),
        prop(2, "vid", T::Text, 750964214106188939ULL),
        vectorProp(3, "vector", 3944823943817855086ULL, 1, 1106524260782700929ULL, vectorIndex),
        prop(4, "changeTime", T::Date, 5757943895889934104ULL),
        prop(6, "dataMD5", T::Text, 405372996946321703ULL),
    };
    // Property 2 is vid, so a vector's row can be found by its vid through an index.
    vectorData.lookupProperties = {2};

    EntityDef changelog;
    changelog.id = BoxModel::changelogEntity;
    changelog.uid = 7363306036845821166ULL;
    changelog.name = QStringLiteral("Changelog");
    // No property below has id 5 or this uid, so these two values cannot be worked out from the
    // list and have to be kept as they are.
    changelog.lastPropertyId = 5;
    changelog.lastPropertyUid = 1449132626166249413ULL;
    changelog.properties = {
        prop(1, "id", T::Long, 1930346896172763615ULL, PropertyFlags::idProperty),
        prop(2, "mode", T::Text, 8946656587039028872ULL),
        prop(3, "dataUuid", T::Text, 9103673241519067776ULL),
        prop(4, "changeTime", T::Date, 3318873753228981721ULL),
    };

    // Copies the entities into the model, so each must be complete by this point; later changes to
    // the local variables would not reach it.
    model.entities = {timelapse, boxData, vectorData, changelog};
    return model;
}

} // namespace

// Built at the first call, and C++ guarantees that concurrent first calls build it just once. The
// model is constant and lives until the program ends, so pointers from entity() and property() on
// it stay valid that long.
const ObjectModel &BoxModel::model() {
    static const ObjectModel model = buildModel();
    return model;
}
