// A record decoded from the database archive: typed value arrays keyed by the index of the key's
// text in the archive's string table. Answers the LoadTable interface without converting between
// types: a key read as a type it does not hold yields the default and is reported to the log sink
// as a wrong key type. Made and cached by the TableDepot; the archive must outlive it. Any thread:
// ParseBinary and Print hold the table's lock; the table is read-only once decoded, so the getters
// need none beyond the archive's.
#pragma once

#include "Engine/Records/LoadTable.h"
#include "Utility/Bytes/FixedHashTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class DatabaseArchive;

class LoadTableBinary : public LoadTable {
public:
    /// Stored value types of a binary record.
    enum class ValueType : uint32_t { Int = 0, Float = 1, String = 2, Bool = 3 };
    /// An entry's first word: the value type in the low half, the value count in the high half.
    static constexpr uint32_t EntryHeaderWord(ValueType type, uint32_t count) {
        return static_cast<uint32_t>(type) | count << 16;
    }
    static constexpr ValueType EntryType(uint32_t word) { return static_cast<ValueType>(word & 0xFFFFu); }
    static constexpr uint32_t EntryCount(uint32_t word) { return word >> 16; }

    /// `recordName` only names the record in log lines.
    explicit LoadTableBinary(DatabaseArchive* archive, std::string_view recordName = {});

    /// Decodes entries (type and count, key index, values) from the reader's position to its end.
    /// A key that occurs twice answers with its later entry. A truncated entry ends the record.
    void ParseBinary(MemoryReader& reader) override;
    /// Writes the record as a text record that LoadTable::ParseText reads back.
    void Print(std::FILE* file) const override;

    const char* GetString(const char* key, const char* defaultValue) const override;
    int32_t GetInt(const char* key, int32_t defaultValue) const override;
    float GetFloat(const char* key, float defaultValue) const override;
    bool GetBool(const char* key, bool defaultValue) const override;
    int32_t GetIntAt(const char* key, uint32_t index, int32_t defaultValue) const override;
    void GetIntArray(const char* key, std::vector<int32_t>& values) const override;
    float GetFloatAt(const char* key, uint32_t index, float defaultValue) const override;
    void GetFloatArray(const char* key, std::vector<float>& values) const override;
    std::string GetStringAt(const char* key, uint32_t index, const char* defaultValue) const override;
    void GetStringArray(const char* key, std::vector<std::string>& values) const override;
    uint32_t GetArraySize(const char* key) const override;

    using LoadTable::GetArraySize;
    using LoadTable::GetBool;
    using LoadTable::GetFloat;
    using LoadTable::GetFloatArray;
    using LoadTable::GetFloatAt;
    using LoadTable::GetInt;
    using LoadTable::GetIntArray;
    using LoadTable::GetIntAt;
    using LoadTable::GetString;
    using LoadTable::GetStringArray;
    using LoadTable::GetStringAt;

private:
    struct EntryRecord {
        ValueType type;
        uint32_t first; ///< index of the first value in its type's vector
        uint32_t count;
    };

    /// The key's entry, or null when the record has none.
    const EntryRecord* Find(const char* key) const;
    /// The entry when it holds `wanted` and at least one value; logs a wrong key type otherwise.
    const EntryRecord* FindTyped(const char* key, ValueType wanted) const;
    const char* Text(uint32_t stringIndex) const;

    DatabaseArchive* archive_;
    std::string recordName_;
    std::vector<int32_t> ints_;
    std::vector<float> floats_;
    std::vector<uint32_t> strings_;
    std::vector<bool> bools_;
    std::vector<EntryRecord> entries_;
    FixedHashTable keyIndex_{0};
};

} // namespace GAME
