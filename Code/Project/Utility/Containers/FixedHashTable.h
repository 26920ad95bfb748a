// A small hash table from 64-bit keys to 64-bit values whose bucket count is fixed when it is
// sized; only the entry storage grows. Record tables index their entries with one, the string
// table caches caller addresses with another. Not locked: its owner guards it.
#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

class FixedHashTable {
public:
    struct Entry {
        int64_t key = 0;
        uint64_t value = 0;
    };

    /// Keys are shifted right (arithmetically) by `shift` bits before they pick a bucket, so that
    /// addresses, whose low bits are mostly zero, spread over the buckets.
    explicit FixedHashTable(uint32_t shift = 0) : shift_(shift) {}

    /// Sizes the table: between 4 and 65,536 buckets, from the truncated base-2 logarithm of the
    /// hint, and room for `capacity` entries. Entries already held are dropped from the buckets,
    /// so call it on an empty table.
    void Init(uint32_t sizeHint, uint32_t capacity);

    /// Adds an entry; a key may occur more than once, and Find answers the newest. The table must
    /// have been sized by Init; the entry storage doubles as needed.
    void Insert(int64_t key, uint64_t value);

    /// The newest entry of the key, or null (also on a table that was never sized). The pointer
    /// stays valid until the next Insert or Clear.
    [[nodiscard]] const Entry* Find(int64_t key) const;
    [[nodiscard]] Entry* Find(int64_t key);

    /// Iteration: from null the first entry of the first non-empty bucket, from an entry its
    /// successor in the same bucket, else the first entry of the next non-empty bucket; null at the end.
    [[nodiscard]] const Entry* Next(const Entry* entry) const;

    /// Frees the storage; bucket count, capacity and count become 0.
    void Clear();

    uint32_t GetBucketCount() const { return static_cast<uint32_t>(buckets_.size()); }
    uint32_t GetCapacity() const { return capacity_; }
    uint32_t GetCount() const { return static_cast<uint32_t>(entries_.size()); }

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    struct Slot {
        Entry entry;
        uint32_t next = kNone; ///< index of the next slot of the same bucket
    };

    uint32_t BucketOf(int64_t key) const { return static_cast<uint32_t>(key >> shift_) & mask_; }
    uint32_t IndexOf(const Entry* entry) const;

    uint32_t shift_;
    uint32_t mask_ = 0;
    uint32_t capacity_ = 0;
    std::vector<uint32_t> buckets_; ///< head slot of each bucket, kNone when empty
    std::vector<Slot> entries_;
};

} // namespace GAME
