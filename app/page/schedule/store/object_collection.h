#pragma once

#include <QList>
#include <QPair>
#include <algorithm>
#include <optional>

#include "page/schedule/store/entity_bindings.h"
#include "page/schedule/store/query_condition.h"
#include "page/schedule/store/vector_index.h"

template <class T> class ObjectQuery;

// The collection of one entity in an ObjectStore. Reads and writes are
// synchronous; every write is one transaction (or joins the running one).
template <class T> class ObjectCollection {
public:
    using Binding = EntityBinding<T>;

    explicit ObjectCollection(ObjectStore *store) : _store(store) {}

    ObjectStore &store() const { return *_store; }

    // Inserts when the object's id is 0 (and writes the new id into it),
    // otherwise stores it under its id, replacing that row. Returns the id.
    qint64 put(T &object) {
        return _store->write([&] { return putOne(object); });
    }
    // Stores the list in one transaction, ids as put() does.
    void putMany(QList<T> &objects) {
        if (objects.isEmpty())
            return;
        _store->write([&] {
            for (T &object : objects)
                putOne(object);
        });
    }

    std::optional<T> get(qint64 id) const { return query().findById(id); }
    QList<T> getAll() const { return query().find(); }
    qint64 count() const { return query().count(); }

    bool remove(qint64 id) {
        return _store->write([&] { return _store->removeRow(Binding::entityId, id); });
    }
    // Removes in one transaction; returns how many rows were there.
    int removeMany(const QList<qint64> &ids) {
        if (ids.isEmpty())
            return 0;
        return _store->write([&] {
            int removed = 0;
            for (qint64 id : ids)
                removed += _store->removeRow(Binding::entityId, id) ? 1 : 0;
            return removed;
        });
    }
    // Removes on the store's worker; completes when done.
    QCoro::Task<> removeManyInBackground(QList<qint64> ids) {
        return _store->removeInBackground(Binding::entityId, std::move(ids));
    }
    int removeAll() { return query().remove(); }

    ObjectQuery<T> query(const QueryCondition &condition = {}) const { return ObjectQuery<T>(_store, condition); }

    // Up to `count` objects nearest to `vector` by the index of the
    // float-vector property, nearest first, each with its distance.
    QList<QPair<T, float>> nearest(int propertyId, const std::vector<float> &vector, int count) const {
        QList<QPair<T, float>> found;
        for (const auto &[id, distance] : _store->vectorIndex(Binding::entityId, propertyId).search(vector, count))
            if (std::optional<T> object = get(id))
                found.append({std::move(*object), distance});
        return found;
    }

private:
    qint64 putOne(T &object) {
        const ObjectStore::EntitySql &sql = _store->entitySql(Binding::entityId);
        qint64 id = Binding::id(object);
        if (id == 0) {
            ObjectStore::Lease insert = _store->statement(sql.insert);
            Binding::bind(*insert, 1, sql, object);
            insert->step();
            id = _store->lastInsertId();
            Binding::setId(object, id);
        } else {
            ObjectStore::Lease upsert = _store->statement(sql.upsert);
            upsert->bindInt64(1, id);
            Binding::bind(*upsert, 2, sql, object);
            upsert->step();
        }
        _store->touch(Binding::entityId);
        Binding::noteVectors(*_store, object);
        return id;
    }
    ObjectStore *_store;
};

// A condition bound to one entity's collection. Results come in id order.
template <class T> class ObjectQuery {
public:
    using Binding = EntityBinding<T>;

    ObjectQuery(ObjectStore *store, QueryCondition condition) : _store(store), _condition(std::move(condition)) {}

    const QueryCondition &condition() const { return _condition; }

    QList<T> find() const {
        QList<T> found;
        const ObjectStore::EntitySql &sql = _store->entitySql(Binding::entityId);
        const QueryCondition::Compiled where = compiled();
        // Rows come in the order of the index SQLite picks; they are put in
        // id order here, which is cheaper than letting SQLite sort whole rows.
        ObjectStore::Lease select = _store->statement(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(sql.selectColumns, sql.table, where.sql));
        bindAll(*select, where);
        bool ordered = true;
        while (select->step()) {
            found.append(Binding::read(*select, sql));
            if (found.size() > 1 && Binding::id(found[found.size() - 2]) > Binding::id(found.last()))
                ordered = false;
        }
        if (!ordered) {
            // Sort (id, position) pairs, then move each object once: objects
            // are large and sorting them would move them many times.
            std::vector<std::pair<qint64, qsizetype>> order;
            order.reserve(size_t(found.size()));
            for (qsizetype i = 0; i < found.size(); ++i)
                order.emplace_back(Binding::id(std::as_const(found)[i]), i);
            std::sort(order.begin(), order.end());
            QList<T> sorted;
            sorted.reserve(found.size());
            for (const auto &[id, i] : order)
                sorted.append(std::move(found[i]));
            return sorted;
        }
        return found;
    }
    std::optional<T> findFirst() const {
        ObjectStore::Lease select = prepare(QStringLiteral(" LIMIT 1"));
        if (!select->step())
            return std::nullopt;
        return Binding::read(*select, _store->entitySql(Binding::entityId));
    }
    std::optional<T> findById(qint64 id) const {
        const ObjectStore::EntitySql &sql = _store->entitySql(Binding::entityId);
        ObjectStore::Lease select = _store->statement(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                                                          .arg(sql.selectColumns, sql.table, idColumn()));
        select->bindInt64(1, id);
        if (!select->step())
            return std::nullopt;
        return Binding::read(*select, sql);
    }
    // The id of the first matching row.
    std::optional<qint64> findFirstId() const {
        const QueryCondition::Compiled where = compiled();
        ObjectStore::Lease select = _store->statement(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY rowid LIMIT 1")
                                                          .arg(_store->entitySql(Binding::entityId).table, where.sql));
        bindAll(*select, where);
        if (!select->step())
            return std::nullopt;
        return select->int64(0);
    }
    QList<qint64> findIds() const {
        QList<qint64> ids;
        const QueryCondition::Compiled where = compiled();
        ObjectStore::Lease select = _store->statement(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY rowid")
                                                          .arg(_store->entitySql(Binding::entityId).table, where.sql));
        bindAll(*select, where);
        while (select->step())
            ids.append(select->int64(0));
        return ids;
    }
    qint64 count() const {
        const QueryCondition::Compiled where = compiled();
        ObjectStore::Lease select = _store->statement(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                                          .arg(_store->entitySql(Binding::entityId).table, where.sql));
        bindAll(*select, where);
        select->step();
        return select->int64(0);
    }
    // Removes the matching rows in one transaction; returns how many.
    int remove() const {
        const QList<qint64> ids = findIds();
        ObjectCollection<T> box(_store);
        return box.removeMany(ids);
    }
    // Removes the rows matching now on the store's worker.
    QCoro::Task<> removeInBackground() const { return _store->removeInBackground(Binding::entityId, findIds()); }

private:
    QueryCondition::Compiled compiled() const { return _condition.compile(_store->entity(Binding::entityId)); }
    QString idColumn() const { return QStringLiteral("rowid = ?"); }
    static void bindAll(SqlStatement &statement, const QueryCondition::Compiled &where) {
        for (qsizetype i = 0; i < where.params.size(); ++i)
            statement.bind(int(i + 1), where.params[i]);
    }
    ObjectStore::Lease prepare(const QString &suffix) const {
        const ObjectStore::EntitySql &sql = _store->entitySql(Binding::entityId);
        const QueryCondition::Compiled where = compiled();
        ObjectStore::Lease select = _store->statement(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid%4")
                                                          .arg(sql.selectColumns, sql.table, where.sql, suffix));
        bindAll(*select, where);
        return select;
    }

    ObjectStore *_store;
    QueryCondition _condition;
};
