// The lines of a key = value text file as a table from key text to value text, with typed
// getters. The options store reads defaults.txt and options.txt through it, the game keeps
// config.txt in one and reads textureReduction.txt with it. Every lookup and load takes the
// table's lock, so one table may be read from several threads.
#pragma once

#include "Utility/Threads/CriticalSection.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace GAME {

class FileSystem;

class SettingsTable {
public:
    using Map = std::unordered_map<std::string, std::string>;

    SettingsTable();

    /// Opens the file through the file system and adds its lines; false (table unchanged) when
    /// it cannot be opened.
    bool LoadFile(const std::string& fileName, FileSystem& fileSystem);
    /// Adds every table line of the text: key, "=", then a value of one or two words (a quoted
    /// stretch, or a run of characters up to a blank), joined by one space; further words are
    /// dropped. A key already present keeps its first value.
    void Parse(std::string_view text);

    /// The value text of the key, or null.
    const std::string* Find(std::string_view key) const;
    /// Each getter leaves the out value untouched and answers false when the key is missing.
    bool GetInt(std::string_view key, int& out) const;
    bool GetFloat(std::string_view key, float& out) const;
    /// True exactly for the value "true".
    bool GetBool(std::string_view key, bool& out) const;
    bool GetString(std::string_view key, std::string& out) const;
    /// True only when the key exists and its value holds two integers.
    bool GetIntPair(std::string_view key, int& first, int& second) const;

    /// Entries in hash-table order. Not locked: only while no other thread loads into the table.
    Map::const_iterator begin() const { return entries_.begin(); }
    Map::const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }

private:
    mutable CriticalSection lock_;
    Map entries_;
};

/// The texture-reduction text used when textureReduction.txt is not found: one quoted path
/// prefix and its reduction level to a line.
std::string_view BuiltInTextureReductionText();

/// Reads "textureReduction.txt" through the file system (the built-in text when it is missing)
/// and hands every path prefix with its level (0 when the value does not parse) to the sink,
/// in table order.
void ReadTextureReduction(FileSystem& fileSystem,
                          const std::function<void(const std::string& prefix, int level)>& sink);

} // namespace GAME
