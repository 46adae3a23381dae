/*
 * Builds condition trees and turns them into SQL. The query properties create leaf nodes holding
 * entity id, property id and values; all and any join them under group nodes. Nothing is checked
 * against an entity until compile walks the tree depth first, appending SQL text and parameters to
 * one shared result. Nodes are const once wrapped, so copies of a condition can share them.
 */
#include "query_condition.h"

#include <nlohmann/json.hpp>

#include "page/schedule/store/box_data.h"
#include "page/schedule/store/object_model.h"

namespace {

using Op = QueryCondition::Op;

// The children are stored as given, empty conditions included; those compile to 1, which leaves an
// AND unchanged but makes an OR true for every row.
QueryCondition group(Op op, const QList<QueryCondition> &conditions) {
    auto node = std::make_shared<QueryCondition::Node>();
    node->op = op;
    node->children = conditions;
    return QueryCondition(std::move(node));
}

} // namespace

QueryCondition QueryCondition::all(const QList<QueryCondition> &conditions) { return group(Op::all, conditions); }

QueryCondition QueryCondition::any(const QList<QueryCondition> &conditions) { return group(Op::any, conditions); }

// Column names come from the given entity, so one condition can be compiled repeatedly without
// being altered.
QueryCondition::Compiled QueryCondition::compile(const EntityDef &entity) const {
    Compiled out;
    if (!_node) {
        out.sql = QStringLiteral("1");
        return out;
    }
    compileInto(entity, out);
    return out;
}

// Each branch must append its parameters in the order of its question marks, since they are
// matched by position alone.
void QueryCondition::compileInto(const EntityDef &entity, Compiled &out) const {
    if (!_node) {
        out.sql += QLatin1String("1");
        return;
    }
    const Node &node = *_node;
    if (node.op == Op::all || node.op == Op::any) {
        if (node.children.isEmpty()) {
            // Nothing to require: all-of is true, any-of is false.
            out.sql += node.op == Op::all ? QLatin1String("1") : QLatin1String("0");
            return;
        }
        // The parentheses keep nested groups intact, as AND binds tighter than OR. With a, b and c
        // as equality tests, (a | b) & c gives (("a" = ? OR "b" = ?) AND "c" = ?), with the values
        // in the order a, b, c.
        out.sql += QLatin1Char('(');
        for (qsizetype i = 0; i < node.children.size(); ++i) {
            if (i > 0)
                out.sql += node.op == Op::all ? QLatin1String(" AND ") : QLatin1String(" OR ");
            node.children[i].compileInto(entity, out);
        }
        out.sql += QLatin1Char(')');
        return;
    }

    // Derived columns have no property id and are found by name, so this case must come before the
    // property lookup. Checking the name against the entity's list also means just declared
    // columns reach the SQL text.
    if (node.op == Op::derivedIsFalse) {
        bool known = false;
        for (const EntityDef::DerivedColumn &derived : entity.derivedColumns)
            known = known || derived.name == node.text;
        if (node.entityId != entity.id || !known)
            throw DatabaseError("query condition names a derived column of another entity");
        // A NULL in the derived column does not match, because NULL = 0 is not true in SQL.
        out.sql += SqliteDatabase::quotedName(node.text) + QLatin1String(" = 0");
        return;
    }
    // Property ids are looked up only when the entity ids agree, since the same number could mean
    // another property elsewhere.
    const PropertyDef *property = node.entityId == entity.id ? entity.property(node.propertyId) : nullptr;
    if (!property)
        throw DatabaseError("query condition names a property of another entity");
    const QString column = SqliteDatabase::quotedName(property->name);
    switch (node.op) {
    case Op::equals:
        // Rows where the column is NULL do not match.
        out.sql += column + QLatin1String(" = ?");
        out.params.append(node.text);
        break;
    case Op::notEquals:
        // IS NOT treats NULL as an ordinary value, so rows without a value count as different;
        // with <> they would drop out.
        out.sql += QLatin1String("(") + column + QLatin1String(" IS NOT ?)");
        out.params.append(node.text);
        break;
    case Op::contains:
        // Unlike LIKE, instr gives % and _ no special meaning. A NULL column yields NULL, so the
        // row does not match.
        out.sql += QLatin1String("instr(") + column + QLatin1String(", ?) > 0");
        out.params.append(node.text);
        break;
    case Op::notContains:
        // The NULL test makes this the exact opposite of contains. The column appears twice but
        // there is one question mark, hence one parameter.
        out.sql += QLatin1String("(") + column + QLatin1String(" IS NULL OR instr(") + column + QLatin1String(", ?) = 0)");
        out.params.append(node.text);
        break;
    case Op::oneOf: {
        // One parameter whatever the list's length: a JSON array of texts.
        nlohmann::json values = nlohmann::json::array();
        for (const QString &text : node.texts)
            values.push_back(toStdUtf8(text));
        // The texts a and b are bound as ["a","b"], which json_each unfolds into two rows. An
        // empty list binds [], giving no rows and so no match.
        out.sql += column + QLatin1String(" IN (SELECT value FROM json_each(?))");
        out.params.append(fromStdUtf8(values.dump()));
        break;
    }
    case Op::between:
        // Both ends are included; a low above the high matches nothing.
        out.sql += column + QLatin1String(" BETWEEN ? AND ?");
        out.params.append(node.low);
        out.params.append(node.high);
        break;
    case Op::lessThan:
        // The limit itself is excluded, and rows without a value do not match. The bound travels
        // in the node's low field.
        out.sql += column + QLatin1String(" < ?");
        out.params.append(node.low);
        break;
    case Op::isNull:
        out.sql += column + QLatin1String(" IS NULL");
        break;
    // These three returned before the switch and are listed so that it names every Op.
    case Op::derivedIsFalse:
    case Op::all:
    case Op::any:
        break;
    }
}

// Serves the tests that take a single text; oneOf fills texts instead and builds its own node.
QueryCondition TextQueryProperty::make(QueryCondition::Op op, const QString &value) const {
    auto node = std::make_shared<QueryCondition::Node>();
    node->op = op;
    node->entityId = _entityId;
    node->propertyId = _propertyId;
    node->text = value;
    return QueryCondition(std::move(node));
}

QueryCondition TextQueryProperty::equals(const QString &value) const { return make(Op::equals, value); }
QueryCondition TextQueryProperty::notEquals(const QString &value) const { return make(Op::notEquals, value); }
QueryCondition TextQueryProperty::contains(const QString &value) const { return make(Op::contains, value); }
QueryCondition TextQueryProperty::notContains(const QString &value) const { return make(Op::notContains, value); }

QueryCondition TextQueryProperty::oneOf(const QStringList &values) const {
    auto node = std::make_shared<QueryCondition::Node>();
    node->op = Op::oneOf;
    node->entityId = _entityId;
    node->propertyId = _propertyId;
    node->texts = values;
    return QueryCondition(std::move(node));
}

QueryCondition DateQueryProperty::between(qint64 lowMs, qint64 highMs) const {
    auto node = std::make_shared<QueryCondition::Node>();
    node->op = Op::between;
    node->entityId = _entityId;
    node->propertyId = _propertyId;
    node->low = lowMs;
    node->high = highMs;
    return QueryCondition(std::move(node));
}

QueryCondition DateQueryProperty::between(const QDateTime &low, const QDateTime &high) const {
    // Both times become UTC epoch milliseconds, so their time zones may differ.
    return between(low.toMSecsSinceEpoch(), high.toMSecsSinceEpoch());
}

QueryCondition DateQueryProperty::lessThan(qint64 ms) const {
    auto node = std::make_shared<QueryCondition::Node>();
    node->op = Op::lessThan;
    node->entityId = _entityId;
    node->propertyId = _propertyId;
    node->low = ms;
    return QueryCondition(std::move(node));
}

QueryCondition DateQueryProperty::lessThan(const QDateTime &time) const { return lessThan(time.toMSecsSinceEpoch()); }

QueryCondition DateQueryProperty::isNull() const {
    auto node = std::make_shared<QueryCondition::Node>();
    node->op = Op::isNull;
    node->entityId = _entityId;
    node->propertyId = _propertyId;
    return QueryCondition(std::move(node));
}

using namespace BoxModel;
// The class of each property decides which tests it offers: a text property has no lessThan, and a
// date property has no contains.
const TextQueryProperty BoxData_::uuid{boxDataEntity, BoxDataProperty::uuid};
const TextQueryProperty BoxData_::type{boxDataEntity, BoxDataProperty::type};
const TextQueryProperty BoxData_::data{boxDataEntity, BoxDataProperty::data};
const TextQueryProperty BoxData_::metadata{boxDataEntity, BoxDataProperty::metadata};
const DateQueryProperty BoxData_::startTime{boxDataEntity, BoxDataProperty::startTime};
const DateQueryProperty BoxData_::endTime{boxDataEntity, BoxDataProperty::endTime};
const DateQueryProperty BoxData_::changeTime{boxDataEntity, BoxDataProperty::changeTime};

QueryCondition BoxData_::notDeleted() {
    auto node = std::make_shared<QueryCondition::Node>();
    node->op = Op::derivedIsFalse;
    node->entityId = boxDataEntity;
    // The name must be among the entity's derived columns, or compile throws.
    node->text = QStringLiteral("_deleted");
    return QueryCondition(std::move(node));
}
