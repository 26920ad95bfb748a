// The 128-bit identity that level objects, saved entities and sectors keep from one run and one
// save to the next: four 32-bit words, generated at random. A plain value; any thread.
#pragma once

#include "Utility/Assert.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace GAME {

class MemoryReader;
class BinaryWriter;

class UniqueId {
public:
    /// The null id (all words 0).
    UniqueId() = default;
    UniqueId(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : words_{w0, w1, w2, w3} {}

    uint32_t GetWord(int i) const {
        GAME_ASSERT(i >= 0 && i < 4);
        return words_[size_t(i)];
    }
    void SetWord(int i, uint32_t value) {
        GAME_ASSERT(i >= 0 && i < 4);
        words_[size_t(i)] = value;
    }

    bool IsNull() const { return (words_[0] | words_[1] | words_[2] | words_[3]) == 0; }

    bool operator==(const UniqueId& other) const { return words_ == other.words_; }
    /// Ordered by the wrapping 32-bit sum of the words, then word by word, so that only equal ids
    /// are equivalent and an ordered map keeps every distinct id.
    bool operator<(const UniqueId& other) const;

    /// Fills the id from GenerateGuid's 16 bytes, each word packed from four of them, the first
    /// most significant. Ids differ from run to run.
    void Generate();

    /// Reads the 16-byte stored form: the words as little-endian 32-bit numbers, w3 first.
    void Read(MemoryReader& reader);
    /// Writes the stored form: w3, w2, w1, w0.
    void Write(BinaryWriter& writer) const;

    /// The four words in memory; size := 16.
    const void* GetBytes(size_t& size) const {
        size = sizeof(words_);
        return words_.data();
    }

private:
    std::array<uint32_t, 4> words_{};
};

} // namespace GAME
