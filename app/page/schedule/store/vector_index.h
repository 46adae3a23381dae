#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <memory>
#include <vector>

#include "page/schedule/store/object_model.h"

namespace hnswlib {
template <typename dist_t> class HierarchicalNSW;
template <typename dist_t> class SpaceInterface;
} // namespace hnswlib

// An in-memory HNSW index over one float-vector property, keyed by row id.
// The store builds it from the table on first use and keeps it current after
// each commit.
class VectorIndex {
public:
    explicit VectorIndex(const VectorIndexDef &def);
    ~VectorIndex();

    const VectorIndexDef &def() const { return _def; }
    // Adds or replaces the vector of a row; a vector of another length than
    // the index's takes the row out of the index.
    void upsert(qint64 id, const std::vector<float> &vector);
    void remove(qint64 id);
    qsizetype size() const { return _live.size(); }

    // Up to `count` row ids with their distances, nearest first. Throws
    // DatabaseError when the query has another length than the index.
    QList<QPair<qint64, float>> search(const std::vector<float> &query, int count) const;

private:
    std::vector<float> prepared(const std::vector<float> &vector) const;

    VectorIndexDef _def;
    std::unique_ptr<hnswlib::SpaceInterface<float>> _space;
    std::unique_ptr<hnswlib::HierarchicalNSW<float>> _index;
    size_t _capacity = 0;
    // Row ids currently in the index (not marked deleted).
    QSet<qint64> _live;
};
