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

/// Call before updating list[i]: the entity four ahead is asked for its first line, the one three
/// ahead for step 0, two ahead for step 1 and the next one for step 2.
template <class E>
void PrefetchAheadOfUpdate(const std::vector<E*>& list, size_t i) {
    const size_t n = list.size();
    if (i + 4 < n) {
        __builtin_prefetch(list[i + 4]);
    }
    if (i + 3 < n) {
        static_cast<const Entity*>(list[i + 3])->PrefetchForUpdate(0);
    }
    if (i + 2 < n) {
        static_cast<const Entity*>(list[i + 2])->PrefetchForUpdate(1);
    }
    if (i + 1 < n) {
        static_cast<const Entity*>(list[i + 1])->PrefetchForUpdate(2);
    }
}

} // namespace GAME
