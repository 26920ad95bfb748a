/*
 * Orders, generates and stores 128-bit ids. Read and Write must keep the same word order, or saved
 * ids would come back rearranged.
 */
#include "Utility/Math/UniqueId.h"

#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Morvic/Morvic.h"

namespace GAME {

namespace {

uint32_t WordSum(const UniqueId& id) {
    return id.GetWord(0) + id.GetWord(1) + id.GetWord(2) + id.GetWord(3);
}

} // namespace

bool UniqueId::operator<(const UniqueId& other) const {
    const uint32_t sum = WordSum(*this);
    const uint32_t otherSum = WordSum(other);
    if (sum != otherSum) {
        return sum < otherSum;
    }
    // Reached only on equal sums: {1,0,0,0} and {0,1,0,0} both sum to 1, and the first differing
    // word decides.
    return words_ < other.words_;
}

void UniqueId::Generate() {
    std::array<uint8_t, 16> bytes{};
    GenerateGuid(bytes.data());
    for (size_t i = 0; i < 4; ++i) {
        // Shifting fixes the packing whatever the machine's byte order.
        words_[i] = uint32_t(bytes[4 * i]) << 24 | uint32_t(bytes[4 * i + 1]) << 16 | uint32_t(bytes[4 * i + 2]) << 8 |
                    uint32_t(bytes[4 * i + 3]);
    }
}

void UniqueId::Read(MemoryReader& reader) {
    for (int i = 3; i >= 0; --i) {
        words_[size_t(i)] = reader.ReadUInt32();
    }
}

void UniqueId::Write(BinaryWriter& writer) const {
    for (int i = 3; i >= 0; --i) {
        // The cast keeps all 32 bits, so ReadUInt32 recovers the word.
        writer.WriteInt32(int32_t(words_[size_t(i)]));
    }
}

} // namespace GAME
