#pragma once

#include <QList>
#include <algorithm>
#include <optional>

// Sorts a list in place by a key, larger keys first and elements without a
// key last, and returns the same list so calls chain. The sort is stable:
// chaining sorts by several keys makes the last call's key the main order
// and the earlier keys break its ties.
struct ChainableSort {
    // key: element -> std::optional<K> with K ordered by <.
    template <class T, class KeyFn> static QList<T> &order(QList<T> &list, KeyFn key) {
        std::stable_sort(list.begin(), list.end(), [&key](const T &a, const T &b) {
            const auto keyA = key(a);
            const auto keyB = key(b);
            if (!keyA)
                return false;
            if (!keyB)
                return true;
            return *keyB < *keyA;
        });
        return list;
    }
};
