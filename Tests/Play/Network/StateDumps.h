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

/// Follows the dumps of the machines of one game while they play, as a test reads them, and checks
/// the rule that a change reaches every machine within the grace: where one machine's dumps hold a
/// hero's place still (within a hundredth of a unit) or his life unchanged from the grace before a
/// moment to the grace after it, every other machine's dump of that moment must have him within
/// the place tolerance and at exactly that life. The grace after the moment keeps a machine that
/// is about to catch up from counting as the one to follow. A hero one machine lacks counts only
/// where CompareStateDumps would want him listed. Each dump counts for the moment the test read
/// it, so the test reads them more often than the programs write them.
///
/// The tolerance is how far a copy may stand from the place the hero's own machine tells: a client
/// leaves a standing copy where it is when that lies within it, and the host puts its copy at the
/// place. So it holds between the hero's own machine or the host and any other, and twice over
/// between two clients that both show another's hero, who may each stand on another side of it.
class AgreementWatch {
public:
    struct Figures {
        /// Dumps taken, all machines together.
        int dumps = 0;
        int placeChecks = 0;
        int placeFaults = 0;
        /// The farthest a hero stood from where another machine held him still, at any check.
        float worstPlace = 0.0f;
        int lifeChecks = 0;
        int lifeFaults = 0;
        /// Runs of failed checks of one hero between the same two machines while the one held
        /// him unchanged, and the longest of them from its first failed check to its last.
        int faultRuns = 0;
        int64_t longestRunMs = 0;
        /// Game time a second of real time, of the slowest machine and of the fastest, from each
        /// one's first dump taken to its last.
        double slowestPace = 0.0;
        double fastestPace = 0.0;
    };

    /// The host is one of the machines; a hero's own machine is the one whose dumps name him local.
    AgreementWatch(size_t machines, float placeTolerance, int64_t graceMs, float viewRadius, size_t host = 0);

    /// The machine's dump as read at the moment, in milliseconds of the test's clock; a dump
    /// with the same time as the machine's last one is that dump again and is not taken.
    void Take(size_t machine, const ParsedStateDump& dump, int64_t atMs);
    /// Checks every moment that what was taken can judge. The figures; in `faults` a line for
    /// each run of failed checks, the first `lines` of them.
    Figures Check(std::string& faults, size_t lines = 20) const;
    /// The figures as one line, for a long run's report.
    static std::string Describe(const Figures& figures);

private:
    struct Sample {
        int64_t atMs = 0;
        ParsedStateDump dump;
    };

    float placeTolerance_;
    int64_t graceMs_;
    float viewRadius_;
    size_t host_;
    std::vector<std::vector<Sample>> samples_;
};

} // namespace GAME::Testing
