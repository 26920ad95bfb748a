#include "Utility/Strings/StringTable.h"

#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <cstdint>
#include <cstring>

namespace GAME {

namespace {

// Longer stored strings are taken as damage, not text.
constexpr uint32_t kMaxStoredLength = 0x100000;

} // namespace

// The cache is keyed by addresses, which are at least 4-byte apart only in their upper bits.
StringTable::StringTable() : cache_(2) {}

bool StringTable::Add(std::string_view text) {
    if (indices_.find(text) != indices_.end()) {
        return false;
    }
    const std::string& stored = strings_.emplace_back(text);
    indices_.emplace(std::string_view(stored), static_cast<int>(strings_.size() - 1));
    return true;
}

int StringTable::IndexOf(std::string_view text) const {
    const auto it = indices_.find(text);
    return it == indices_.end() ? -1 : it->second;
}

int StringTable::IndexOfCached(const char* text) {
    if (!text) {
        return -1;
    }
    const auto key = static_cast<int64_t>(reinterpret_cast<intptr_t>(text));
    FixedHashTable::Entry* entry = cache_.Find(key);
    if (entry) {
        const char* cached = GetString(static_cast<int>(entry->value));
        if (cached && std::strcmp(cached, text) == 0) {
            return static_cast<int>(entry->value);
        }
        // The caller put another text at an address seen before.
        const int index = IndexOf(text);
        if (index >= 0) {
            entry->value = index;
        }
        return index;
    }
    const int index = IndexOf(text);
    if (index >= 0 && cache_.GetBucketCount() > 0) {
        cache_.Insert(key, index);
    }
    return index;
}

const char* StringTable::GetString(int index) const {
    if (index < 0 || index >= static_cast<int>(strings_.size())) {
        return nullptr;
    }
    return strings_[static_cast<size_t>(index)].c_str();
}

void StringTable::Clear() {
    indices_.clear();
    strings_.clear();
    cache_.Clear();
}

void StringTable::Read(MemoryReader& reader) {
    Clear();
    const int32_t count = reader.ReadInt32();
    // Every stored string takes at least its length word, so a count larger than that stops at
    // the data's end instead of looping over nothing.
    int32_t readable = count > 0 ? count : 0;
    const bool truncated = static_cast<uint32_t>(readable) > reader.GetRemaining() / 4;
    if (truncated) {
        readable = static_cast<int32_t>(reader.GetRemaining() / 4);
    }
    std::string previous;
    for (int32_t i = 0; i < readable; ++i) {
        const uint32_t length = reader.ReadUInt32();
        if (reader.Failed()) {
            break;
        }
        // A bad length keeps the previous string and leaves the cursor after the length word.
        if (length <= kMaxStoredLength && length <= reader.GetRemaining()) {
            previous = reader.ReadString(length);
        }
        Add(previous);
    }
    if (truncated) {
        reader.Fail();
    }
    cache_.Init(static_cast<uint32_t>(readable / 4), static_cast<uint32_t>(readable / 2));
}

void StringTable::Write(BinaryWriter& writer) const {
    writer.WriteInt32(static_cast<int32_t>(strings_.size()));
    for (const std::string& s : strings_) {
        writer.WriteString(s);
    }
}

} // namespace GAME
