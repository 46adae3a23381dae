#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "utils/sqlite_database.h"

struct EntityDef;

// A condition over an entity's properties, built from query properties and
// combined with & (all of) and | (any of). It compiles to an SQL expression
// whose every value is a bound parameter, so texts with quotes or SQL
// fragments match literally. Text comparisons are case-sensitive.
class QueryCondition {
public:
    // The empty condition matches every row.
    QueryCondition() = default;

    bool isEmpty() const { return !_node; }

    static QueryCondition all(const QList<QueryCondition> &conditions);
    static QueryCondition any(const QList<QueryCondition> &conditions);
    QueryCondition operator&(const QueryCondition &other) const { return all({*this, other}); }
    QueryCondition operator|(const QueryCondition &other) const { return any({*this, other}); }

    struct Compiled {
        QString sql;
        QList<SqlValue> params;
    };
    // Throws DatabaseError when a property does not belong to `entity`.
    Compiled compile(const EntityDef &entity) const;

    enum class Op { equals, notEquals, contains, notContains, oneOf, between, lessThan, isNull, derivedIsFalse, all, any };
    struct Node {
        Op op;
        int entityId = 0;
        int propertyId = 0;
        QString text;
        QStringList texts;
        qint64 low = 0;
        qint64 high = 0;
        QList<QueryCondition> children;
    };
    explicit QueryCondition(std::shared_ptr<const Node> node) : _node(std::move(node)) {}

private:
    void compileInto(const EntityDef &entity, Compiled &out) const;

    std::shared_ptr<const Node> _node;
};

// A text property of an entity, for building conditions.
class TextQueryProperty {
public:
    constexpr TextQueryProperty(int entityId, int propertyId) : _entityId(entityId), _propertyId(propertyId) {}

    QueryCondition equals(const QString &value) const;
    QueryCondition notEquals(const QString &value) const;
    // Substring test (case-sensitive, no wildcards).
    QueryCondition contains(const QString &value) const;
    QueryCondition notContains(const QString &value) const;
    // Equal to one of the texts; an empty list matches nothing.
    QueryCondition oneOf(const QStringList &values) const;

    int propertyId() const { return _propertyId; }

private:
    QueryCondition make(QueryCondition::Op op, const QString &value) const;
    int _entityId;
    int _propertyId;
};

// A date property (epoch milliseconds), for building conditions.
class DateQueryProperty {
public:
    constexpr DateQueryProperty(int entityId, int propertyId) : _entityId(entityId), _propertyId(propertyId) {}

    // low <= value <= high; rows without a value never match.
    QueryCondition between(qint64 lowMs, qint64 highMs) const;
    QueryCondition between(const QDateTime &low, const QDateTime &high) const;
    QueryCondition lessThan(qint64 ms) const;
    QueryCondition lessThan(const QDateTime &time) const;
    QueryCondition isNull() const;

    int propertyId() const { return _propertyId; }

private:
    int _entityId;
    int _propertyId;
};

// The query properties of BoxData.
struct BoxData_ {
    static const TextQueryProperty uuid;
    static const TextQueryProperty type;
    static const TextQueryProperty data;
    static const TextQueryProperty metadata;
    static const DateQueryProperty startTime;
    static const DateQueryProperty endTime;
    static const DateQueryProperty changeTime;
    // Items without the soft-delete mark (through the derived column
    // "_deleted", which the kind-and-time indexes hold).
    static QueryCondition notDeleted();
};
