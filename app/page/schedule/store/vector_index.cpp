/*
 * Answers nearest-neighbour queries from an hnswlib graph whose labels are row ids. Stored vectors
 * and queries go through the same preparation, so their distances are comparable. _live records
 * which labels count as present, because hnswlib marks points as deleted and keeps them in the
 * graph.
 */
#include "vector_index.h"

#include <hnswlib/hnswlib.h>

#include <cmath>

#include "utils/sqlite_database.h"

VectorIndex::VectorIndex(const VectorIndexDef &def) : _def(def) {
    const size_t dims = size_t(def.dimensions);
    if (def.distance == VectorDistance::cosine)
        _space = std::make_unique<hnswlib::InnerProductSpace>(dims);
    else
        _space = std::make_unique<hnswlib::L2Space>(dims);
    _capacity = 1024;
    _index = std::make_unique<hnswlib::HierarchicalNSW<float>>(_space.get(), _capacity, size_t(def.neighborsPerNode),
                                                               size_t(def.indexingSearchCount));
}

// Defined here because the header only forward-declares the hnswlib types, and unique_ptr needs
// them complete to delete them.
VectorIndex::~VectorIndex() = default;

std::vector<float> VectorIndex::prepared(const std::vector<float> &vector) const {
    if (_def.distance != VectorDistance::cosine)
        return vector;
    // Cosine distance is one minus the inner product of unit vectors.
    double norm = 0;
    for (float value : vector)
        norm += double(value) * double(value);
    std::vector<float> unit(vector);
    // A zero vector has no direction and stays as it is, which avoids dividing by zero; [3, 4]
    // becomes [0.6, 0.8].
    if (norm > 0) {
        const double scale = 1.0 / std::sqrt(norm);
        for (float &value : unit)
            value = float(value * scale);
    }
    return unit;
}

void VectorIndex::upsert(qint64 id, const std::vector<float> &vector) {
    if (int(vector.size()) != _def.dimensions) {
        remove(id);
        return;
    }
    // Points marked deleted still take up slots, so this count can exceed size(). A full graph
    // doubles, first from 1024 to 2048.
    if (_index->cur_element_count >= _index->max_elements_) {
        _capacity = _index->max_elements_ * 2;
        _index->resizeIndex(_capacity);
    }
    const std::vector<float> point = prepared(vector);
    // A label already in the graph is updated, and one marked deleted comes back.
    _index->addPoint(point.data(), hnswlib::labeltype(id));
    _live.insert(id);
}

void VectorIndex::remove(qint64 id) {
    // hnswlib throws for a label that is unknown or already marked, so _live makes such calls do
    // nothing.
    if (_live.remove(id))
        _index->markDelete(hnswlib::labeltype(id));
}

QList<QPair<qint64, float>> VectorIndex::search(const std::vector<float> &query, int count) const {
    if (int(query.size()) != _def.dimensions)
        throw DatabaseError("nearest-neighbour query of another length than the index");
    QList<QPair<qint64, float>> found;
    if (count <= 0 || _live.isEmpty())
        return found;
    const std::vector<float> point = prepared(query);
    _index->setEf(size_t(std::max(count, _def.indexingSearchCount)));
    auto queue = _index->searchKnn(point.data(), size_t(count));
    found.resize(qsizetype(queue.size()));
    // The queue yields the farthest first.
    for (qsizetype i = found.size() - 1; i >= 0; --i) {
        found[i] = {qint64(queue.top().second), queue.top().first};
        queue.pop();
    }
    return found;
}
