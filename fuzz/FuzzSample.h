#pragma once
// Which places of an input a check visits when the check itself costs time
// in proportion to the whole input: all of them while there are few, else a
// fixed number spread evenly from the first to the last, so that an input of
// a megabyte costs the target no more than its reader. Mutated inputs are
// mostly short, and there every place is still visited.

#include <cstddef>
#include <vector>

// Ascending indices below count: every one while count <= limit, else limit
// of them, the first and the last among them. limit is at least 2.
inline std::vector<size_t> spreadIndices(size_t count, size_t limit)
{
    std::vector<size_t> indices;
    if (count <= limit) {
        for (size_t i = 0; i < count; ++i)
            indices.push_back(i);
        return indices;
    }
    // count > limit, so the steps are more than one apart and never repeat.
    for (size_t i = 0; i < limit; ++i)
        indices.push_back(i * (count - 1) / (limit - 1));
    return indices;
}
