#pragma once

#include <QString>
#include <vector>

// An embedding of some content (1024 floats, cosine nearest-neighbour index).
// Declared by the store's model and kept when found; nothing in this program
// creates one.
struct VectorData {
    qint64 id = 0;
    QString vid;
    std::vector<float> vector;
    QString dataMD5;
    // Epoch milliseconds.
    qint64 changeTime = 0;

    bool operator==(const VectorData &) const = default;
};
