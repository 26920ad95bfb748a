// Strings numbered from 0 in order of first insertion, each held once: the record database and
// the level files store repeated texts as indices into one. Filled while its file is read, then
// only read; IndexOfCached updates a cache and so belongs to one thread at a time. Not locked:
// its owner locks where several threads share it.
#pragma once

#include "Utility/Bytes/FixedHashTable.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace GAME {

class MemoryReader;
class BinaryWriter;

class StringTable {
public:
    StringTable();

    /// Appends the string with the next index when absent; true when it was added.
    bool Add(std::string_view text);
    /// The index of the string, or -1.
    int IndexOf(std::string_view text) const;
    /// The index through a cache keyed by the text's address; the map is consulted only when the
    /// address is new or its entry names another text. Read sizes the cache; before it every
    /// call consults the map. -1 when absent.
    int IndexOfCached(const char* text);
    /// The stored text, or null outside 0 to count − 1. Its address stays valid until Clear or
    /// Read, however many strings are added later.
    const char* GetString(int index) const;
    int GetCount() const { return static_cast<int>(strings_.size()); }
    /// Empties the map, the strings and the cache.
    void Clear();

    /// Replaces the contents with a stored table: an int32 count, then per string a u32 length and
    /// its bytes. Repeated strings are held once. A count beyond what the data holds stops at its
    /// end and fails the reader.
    void Read(MemoryReader& reader);
    /// Appends the stored form.
    void Write(BinaryWriter& writer) const;

private:
    // A deque keeps every string's address while more are appended.
    std::deque<std::string> strings_;
    std::unordered_map<std::string_view, int> indices_;
    FixedHashTable cache_;
};

} // namespace GAME
