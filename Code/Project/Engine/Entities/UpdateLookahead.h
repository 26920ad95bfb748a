// The look-ahead of a walk that updates entities in the order of a list: before the entity at a
// position is updated, the entities after it are asked for the memory their updates read first
// (Entity::PrefetchForUpdate), a step for each distance, so that with many entities those reads
// overlap the updates before them instead of each update waiting for memory in turn. It reads and
// changes nothing of the entities; the thread that walks the list calls it.
#pragma once

#include "Engine/Entities/Entity.h"

#include <cstddef>
#include <vector>

namespace GAME {

/// Call before updating list[i]: the entity five ahead is asked for its first line, the one four
/// ahead for step 0, three ahead for step 1, two ahead for step 2 and the next one for step 3.
template <class E>
void PrefetchAheadOfUpdate(const std::vector<E*>& list, size_t i) {
    const size_t n = list.size();
    if (i + 5 < n) {
        __builtin_prefetch(list[i + 5]);
    }
    for (int step = 0; step < Entity::kPrefetchSteps; ++step) {
        const size_t ahead = i + static_cast<size_t>(Entity::kPrefetchSteps - step);
        if (ahead < n) {
            static_cast<const Entity*>(list[ahead])->PrefetchForUpdate(step);
        }
    }
}

} // namespace GAME
