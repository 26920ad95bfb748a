// A chained hash table whose bucket count is fixed when it is sized: keys are 64-bit values
// (record key indices, addresses of texts), shifted right before masking so that aligned
// addresses spread over the buckets. Used for the key index of binary records and the pointer
// cache of the string table. Not locked; its owner decides the thread.
#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

class FixedHashTable {
public:
    struct Entry {
        int64_t key = 0;
        int64_t value = 0;
        int32_t next = -1; ///< index of the next entry in the same bucket, -1 at the chain's end
    };

    explicit FixedHashTable(uint32_t shift) : shift_(shift) {}

    /// Sizes the buckets from the hint (between 4 and 65,536, a power of two) and reserves
    /// capacity entries; entries already held are kept and rehashed.
    void Init(uint32_t sizeHint, uint32_t capacity);
    /// Adds an entry; the newest entry of a key is the one Find answers. A table not yet sized is
    /// first given the smallest bucket count.
    void Insert(int64_t key, int64_t value);
    /// The newest entry with that key, or null (also before Init).
    Entry* Find(int64_t key);
    const Entry* Find(int64_t key) const;
    /// Iteration in bucket order: from null the first entry, then each successor; null after the last.
    const Entry* Next(const Entry* entry) const;
    /// Frees buckets and entries.
    void Clear();

    uint32_t GetBucketCount() const { return static_cast<uint32_t>(buckets_.size()); }
    uint32_t GetCount() const { return static_cast<uint32_t>(entries_.size()); }
    uint32_t GetCapacity() const { return capacity_; }

private:
    uint32_t BucketOf(int64_t key) const { return static_cast<uint32_t>(key >> shift_) & mask_; }

    uint32_t shift_;
    uint32_t mask_ = 0;
    uint32_t capacity_ = 0;
    std::vector<int32_t> buckets_;
    std::vector<Entry> entries_;
};

} // namespace GAME
