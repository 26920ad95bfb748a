// Writes the record database file: compressed binary records, the record index, the string table
// and the checksum trailer of Adler-32 words. Records go in the order they were added, texts into
// the string table in the order they are first met, so the same records give the same bytes.
#pragma once

#include "Engine/Records/LoadTableBinary.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace GAME {

class DatabaseWriter {
public:
    using ValueType = LoadTableBinary::ValueType;

    /// One entry: a key and its values, 32-bit words already in their stored form except for
    /// strings, which are given as texts and become string-table indices.
    struct Entry {
        std::string key;
        ValueType type = ValueType::Int;
        std::vector<uint32_t> words;      ///< for Int, Float and Bool
        std::vector<std::string> strings; ///< for String
    };

    /// Adds a record under its stored name (lower case, backslashes) with the type text kept in
    /// the index (the record's class).
    void AddRecord(const std::string& storedName, const std::string& typeText, const std::vector<Entry>& entries);

    /// The finished file.
    [[nodiscard]] std::string Finish() const;

    /// The index of a text in the string table, added when new.
    uint32_t StringIndex(const std::string& text);

private:
    struct Record {
        uint32_t name = 0;
        std::string typeText;
        std::string stored; ///< compressed record bytes
    };

    std::vector<std::string> strings_;
    std::unordered_map<std::string, uint32_t> lookup_;
    std::vector<Record> records_;
};

} // namespace GAME
