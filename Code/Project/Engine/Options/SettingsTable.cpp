/*
 * Turns the lines of a text into key and value strings and hands them out as ints, floats, bools
 * or pairs. LoadFile maps a file and passes its bytes to Parse, which copies each accepted line
 * into entries_; the typed getters all go through Find and convert the stored text anew at each
 * call. Because the first value of a key wins, whatever is loaded first overrides what is loaded
 * later. The second half renders a built-in list of path prefixes as text of the same form, so the
 * file and its fallback run through one parser.
 */
#include "Engine/Options/SettingsTable.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Text/TextTokenizer.h"

#include <cstdio>
#include <cstdlib>

namespace GAME {

namespace {

// Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return, so a carriage
// return left at the end of a line does not become part of an unquoted value.
bool IsValueBlank(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

// Takes the word at the front of the text: a double-quoted stretch, handed out without its
// quotes, or a run of characters up to the next blank or quote. Leaves the text at the start of
// the following word (empty when none follows).
std::string ReadValueWord(std::string_view& text) {
    std::string word;
    if (!text.empty() && text.front() == '"') {
        // For the text "a b" c, quotes included, close is 4: the word is the 3 characters a b, 5
        // characters are removed and the blank skip leaves c. Without a closing quote the word
        // runs to the end of the text.
        const size_t close = text.find('"', 1);
        word = std::string(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        text.remove_prefix(close == std::string_view::npos ? text.size() : close + 1);
    } else {
        size_t end = 0;
        while (end < text.size() && !IsValueBlank(text[end]) && text[end] != '"') {
            ++end;
        }
        word = std::string(text.substr(0, end));
        text.remove_prefix(end);
    }
    while (!text.empty() && IsValueBlank(text.front())) {
        text.remove_prefix(1);
    }
    return word;
}

} // namespace

SettingsTable::SettingsTable() {
    entries_.max_load_factor(1.0f);
}

bool SettingsTable::LoadFile(const std::string& fileName, FileSystem& fileSystem) {
    CriticalSectionLock guard(lock_);
    std::unique_ptr<File> file = fileSystem.OpenFile(fileName, 0);
    if (file == nullptr) {
        return false;
    }
    const uint32_t size = file->GetSize();
    // An empty file is not mapped, yet it still counts as loaded and answers true with no entries
    // added.
    const uint8_t* bytes = size > 0 ? file->MapAll() : nullptr;
    if (bytes != nullptr) {
        Parse(std::string_view(reinterpret_cast<const char*>(bytes), size));
        file->Unmap();
    }
    fileSystem.CloseFile(file);
    return true;
}

void SettingsTable::Parse(std::string_view text) {
    // LoadFile already holds this lock when it calls here, so the lock has to be re-entrant.
    CriticalSectionLock guard(lock_);
    TextTokenizer reader(text);
    while (!reader.AtEnd()) {
        const std::string line = reader.ReadLine();
        if (line.empty()) {
            continue;
        }
        TextTokenizer tokens(line, true);
        std::string key = tokens.ReadToken();
        std::string equals;
        std::string value;
        if (!tokens.AtEnd()) {
            equals = tokens.ReadToken();
        }
        if (!tokens.AtEnd()) {
            // The value is one or two words, joined by one space, and a word runs to the next
            // blank: a path such as /home/me/Cloud or C:\Games is read whole rather than cut
            // at each punctuation mark.
            std::string_view rest = std::string_view(line).substr(tokens.GetPosition());
            // ReadValueWord expects the text to start on a word; on a leading blank it would
            // return an empty one. 1024 768 32 is stored as 1024 768.
            value = ReadValueWord(rest);
            if (!rest.empty()) {
                value += ' ';
                value += ReadValueWord(rest);
            }
        }
        // A line with a key alone is dropped, while a key and "=" with nothing after it is stored
        // with an empty value.
        if (!equals.empty() && equals[0] == '=') {
            entries_.emplace(std::move(key), std::move(value)); // a key seen before keeps its value
        }
    }
}

// The pointer is used after the lock is released. That holds because entries are only ever added
// here, never changed or erased, and an unordered_map does not move its elements when it grows.
const std::string* SettingsTable::Find(std::string_view key) const {
    CriticalSectionLock guard(lock_);
    auto it = entries_.find(std::string(key));
    return it == entries_.end() ? nullptr : &it->second;
}

bool SettingsTable::GetInt(std::string_view key, int& out) const {
    const std::string* value = Find(key);
    if (value == nullptr) {
        return false;
    }
    // Text that is no number gives 0 and still answers true; 12px gives 12.
    out = std::atoi(value->c_str());
    return true;
}

bool SettingsTable::GetFloat(std::string_view key, float& out) const {
    const std::string* value = Find(key);
    if (value == nullptr) {
        return false;
    }
    out = static_cast<float>(std::atof(value->c_str()));
    return true;
}

bool SettingsTable::GetBool(std::string_view key, bool& out) const {
    const std::string* value = Find(key);
    if (value == nullptr) {
        return false;
    }
    out = *value == "true";
    return true;
}

bool SettingsTable::GetString(std::string_view key, std::string& out) const {
    const std::string* value = Find(key);
    if (value == nullptr) {
        return false;
    }
    out = *value;
    return true;
}

bool SettingsTable::GetIntPair(std::string_view key, int& first, int& second) const {
    const std::string* value = Find(key);
    if (value == nullptr) {
        return false;
    }
    // Parsed into locals first, so a value such as 800 alone fails without changing either out
    // value.
    int a = 0;
    int b = 0;
    if (std::sscanf(value->c_str(), " %d %d ", &a, &b) != 2) {
        return false;
    }
    first = a;
    second = b;
    return true;
}

namespace {

struct Reduction {
    std::string_view prefix;
    int level;
};

constexpr Reduction kBuiltInReductions[] = {
    {"creatures", 2},
    {"effects", 1},
    {"items", 2},
    {"items\\EquipmentShield", 1},
    {"sceneryBabylon", 1},
    {"sceneryEgypt", 1},
    {"sceneryEgypt\\Nature\\Cliff", 2},
    {"sceneryEgypt\\Structure\\Building\\City", 2},
    {"sceneryEgypt\\Structure\\Building\\Village", 2},
    {"sceneryEgypt\\Structure\\Ruins", 2},
    {"sceneryGreece", 1},
    {"sceneryGreece\\Nature\\Cave", 2},
    {"sceneryGreece\\Nature\\Cliff", 2},
    {"sceneryGreece\\Nature\\CliffWasteLand", 2},
    {"sceneryGreece\\Structure\\Building\\Town", 2},
    {"sceneryGreece\\Structure\\Building\\Village", 2},
    {"sceneryGreece\\Structure\\Camps\\MonsterCamp", 2},
    {"sceneryGreece\\Structure\\Camps\\Satyr\\Pieces", 2},
    {"sceneryGreece\\Structure\\Ruins\\Pieces", 2},
    {"sceneryRidorid", 1},
    {"sceneryOrient", 1},
    {"sceneryOrient\\Nature\\Cliff", 2},
    {"sceneryOrient\\Nature\\CliffSnow", 2},
    {"sceneryOrient\\Structure\\Building\\Chang'an", 2},
    {"terrainTextures", 0},
    {"underground", 1},
    {"underground\\ConstructedTiles\\Athens Catacomb", 2},
    {"underground\\ConstructedTiles\\ValleyoftheKings", 2},
    {"underground\\ConstructedTiles\\EgyptTemple", 2},
};

std::string BuildTextureReductionText() {
    constexpr size_t kColumn = 56; // wider than the longest quoted prefix
    std::string text;
    for (const Reduction& entry : kBuiltInReductions) {
        std::string line = "\"" + std::string(entry.prefix) + "\"";
        // The six characters and more of a quoted prefix are padded to column 56; a longer one
        // would still get one blank before the "=".
        line.resize(std::max(kColumn, line.size() + 1), ' ');
        line += "= " + std::to_string(entry.level) + "\n";
        text += line;
    }
    return text;
}

} // namespace

std::string_view BuiltInTextureReductionText() {
    // Built once, on the first call, and kept until the program ends, so the returned view stays
    // valid.
    static const std::string text = BuildTextureReductionText();
    return text;
}

void ReadTextureReduction(FileSystem& fileSystem,
                          const std::function<void(const std::string& prefix, int level)>& sink) {
    SettingsTable table;
    // A file that opens replaces the built-in list as a whole, even when it is empty; the two are
    // never merged.
    if (!table.LoadFile("textureReduction.txt", fileSystem)) {
        table.Parse(BuiltInTextureReductionText());
    }
    // Hash order means that items\EquipmentShield may reach the sink before items, so the sink
    // cannot rely on short prefixes coming first.
    for (const auto& [prefix, value] : table) {
        sink(prefix, std::atoi(value.c_str()));
    }
}

} // namespace GAME
