// Reading back the state dumps the game writes behind its OSKAVARDEN_STATE_DUMP switch, and
// comparing the dumps of two machines of one game: whether they agree on the heroes' places
// (within a tolerance), life, mana and belongings, and on the monsters and items that both could
// see. Used by the multi-process play tests after the game has been left quiet for a moment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace GAME::Testing {

struct DumpPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct DumpHero {
    std::string name;
    std::string region;
    DumpPoint at;
    float life = 0.0f;
    float mana = 0.0f;
    /// As this machine knows it; a machine need not know another hero's purse.
    int64_t gold = 0;
    /// One text per item carried: id, record, affixes and seed, sorted.
    std::vector<std::string> belongings;
};

struct DumpThing {
    /// "monster" or "item".
    std::string kind;
    /// Record and, for items, affixes and seed.
    std::string what;
    std::string region;
    DumpPoint at;
    /// Monsters only.
    float life = 0.0f;
};

struct ParsedStateDump {
    int64_t timeMs = 0;
    uint32_t local = 0;
    std::map<uint32_t, DumpHero> heroes;
    std::map<uint32_t, DumpThing> things;
};

/// The dump of the text; none when a line does not read as a dump's line.
std::optional<ParsedStateDump> ParseStateDump(const std::string& text, std::string* error = nullptr);
std::optional<ParsedStateDump> ReadStateDump(const std::filesystem::path& path, std::string* error = nullptr);

/// Where the two machines disagree, one line each; empty when they agree. Places may differ by
/// the tolerance in world units, a monster's life by a tenth, a hero's life and energy by what he
/// regenerates while the machines write their dumps. A hero, monster or item one machine lists
/// must be listed by the other as well when it stands well inside the other's view of the given
/// radius around its own hero (a hero: in that hero's region).
std::string CompareStateDumps(const ParsedStateDump& a, const ParsedStateDump& b, float placeTolerance,
                              float viewRadius);

} // namespace GAME::Testing
