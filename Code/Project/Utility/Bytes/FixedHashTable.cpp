#include "Utility/Bytes/FixedHashTable.h"

#include <algorithm>
#include <cmath>

namespace GAME {

void FixedHashTable::Init(uint32_t sizeHint, uint32_t capacity) {
    // The exponent is truncated from a double-precision logarithm, so exact powers of two come
    // out one lower; stored tables were sized this way and keep the same bucket counts.
    const double e = std::log(static_cast<double>(sizeHint)) * 1.4426950408889634;
    const uint32_t exponent = (e > 0.0 && std::isfinite(e)) ? static_cast<uint32_t>(e) : 0;
    const uint32_t buckets = exponent < 2 ? 4u : (1u << std::min(exponent, 16u));
    mask_ = buckets - 1;
    buckets_.assign(buckets, -1);
    capacity_ = std::max(capacity, static_cast<uint32_t>(entries_.size()));
    entries_.reserve(capacity_);
    // Entries kept across a re-size go into the new buckets in order, so the newest stays first.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        const uint32_t b = BucketOf(entry.key);
        entry.next = buckets_[b];
        buckets_[b] = static_cast<int32_t>(i);
    }
}

void FixedHashTable::Insert(int64_t key, int64_t value) {
    if (buckets_.empty()) {
        // Not sized: the smallest table, rather than a write through no buckets.
        Init(0, capacity_);
    }
    while (entries_.size() >= capacity_) {
        capacity_ = capacity_ == 0 ? 1 : capacity_ * 2;
    }
    const uint32_t b = BucketOf(key);
    entries_.push_back(Entry{key, value, buckets_[b]});
    buckets_[b] = static_cast<int32_t>(entries_.size() - 1);
}

FixedHashTable::Entry* FixedHashTable::Find(int64_t key) {
    return const_cast<Entry*>(static_cast<const FixedHashTable*>(this)->Find(key));
}

const FixedHashTable::Entry* FixedHashTable::Find(int64_t key) const {
    if (buckets_.empty()) {
        return nullptr;
    }
    for (int32_t i = buckets_[BucketOf(key)]; i >= 0; i = entries_[static_cast<size_t>(i)].next) {
        if (entries_[static_cast<size_t>(i)].key == key) {
            return &entries_[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

const FixedHashTable::Entry* FixedHashTable::Next(const Entry* entry) const {
    size_t bucket = 0;
    if (entry) {
        if (entry->next >= 0) {
            return &entries_[static_cast<size_t>(entry->next)];
        }
        bucket = BucketOf(entry->key) + 1;
    }
    for (; bucket < buckets_.size(); ++bucket) {
        if (buckets_[bucket] >= 0) {
            return &entries_[static_cast<size_t>(buckets_[bucket])];
        }
    }
    return nullptr;
}

void FixedHashTable::Clear() {
    buckets_ = {};
    entries_ = {};
    mask_ = 0;
    capacity_ = 0;
}

} // namespace GAME
