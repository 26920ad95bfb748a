/*
 * Turns a state dump's text into maps of heroes and things keyed by id, then judges agreement in
 * two ways. CompareStateDumps sets two dumps side by side and writes a line for each difference.
 * AgreementWatch gathers a time-ordered list of dumps per machine through Take. Check then walks
 * those lists, using a stretch in which one machine holds a hero unchanged as the reference for
 * what another shows at the same moment. Both ways share MustSee to decide whether a hero absent
 * from a dump is a fault. Take has to come before Check, which changes nothing and may be called
 * again as more dumps arrive.
 */
#include "Tests/Play/Network/StateDumps.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace GAME::Testing {

namespace {

/// How far two machines' dumps may differ on a hero's life and on his energy. A wounded hero gets
/// both back by himself (the sample hero 1.5 life and 1 energy a second), and each machine writes
/// its dump at a moment of its own, a second or more apart on a busy machine: three seconds of
/// regeneration, besides the tenth the figures are rounded to.
constexpr float kHeroLifeTolerance = 0.1f + 3.0f * 1.5f;
// The sums come to 4.6 life and 3.1 energy: 80.5 against 84.5 life passes, 80.5 against 70.5 is
// reported.
constexpr float kHeroManaTolerance = 0.1f + 3.0f * 1.0f;

float Distance(const DumpPoint& a, const DumpPoint& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// Splits "<before> <region> at x y z<after>" into its parts; false when there is no place.
bool ReadPlace(const std::string& line, std::string& before, std::string& region, DumpPoint& at, std::string& after) {
    // The search runs from the end, so an " at " inside a quoted name does not get taken for the
    // place. For the line of Ylva the parts are `hero 10000001 "Ylva"`, `Valley0`, the three
    // coordinates and ` life 80.5 mana 12.0 gold 37`.
    const size_t mark = line.rfind(" at ");
    if (mark == std::string::npos) {
        return false;
    }
    const size_t regionStart = line.rfind(' ', mark - 1);
    if (regionStart == std::string::npos) {
        return false;
    }
    before = line.substr(0, regionStart);
    region = line.substr(regionStart + 1, mark - regionStart - 1);
    // Four characters are skipped, the length of " at ".
    std::istringstream rest(line.substr(mark + 4));
    if (!(rest >> at.x >> at.y >> at.z)) {
        return false;
    }
    // The remainder keeps its leading space, which ReadValue needs to find the first word. An
    // item's line ends after the coordinates, so `after` stays as the caller passed it, empty.
    std::getline(rest, after);
    return true;
}

/// Reads "<word> <value>" pairs such as " life 12.0 mana 3.0".
template <typename T>
bool ReadValue(const std::string& text, const std::string& word, T& value) {
    // The spaces on both sides make the word match whole, so "life" is not found inside a longer
    // word. A word at the very start of the text, with no space before it, is not found either.
    const size_t at = text.find(" " + word + " ");
    if (at == std::string::npos) {
        return false;
    }
    std::istringstream in(text.substr(at + word.size() + 2));
    return static_cast<bool>(in >> value);
}

// Ids are hexadecimal without a prefix: "00000310" reads as 0x310. The result is usable only when
// true is returned, since a word with a bad tail may already have set `id`.
bool ReadId(std::istringstream& in, uint32_t& id) {
    std::string word;
    if (!(in >> word)) {
        return false;
    }
    try {
        size_t used = 0;
        id = static_cast<uint32_t>(std::stoul(word, &used, 16));
        // std::stoul stops at the first character it can't use, so the count is compared with the
        // length to refuse "12xz". A word with no digit at its start, such as "zz", throws instead
        // and ends in the catch.
        return used == word.size();
    } catch (const std::exception&) {
        return false;
    }
}

/// How far a hero may move between two dumps of one machine and still count as standing.
constexpr float kStill = 0.01f;

/// Whether the viewer must list the hero: the host sends each machine only what lies in its view,
/// and takes away a hero who has gone out of it, so a hero must be there when he stands well
/// inside the viewer's view, in its hero's own region (places in two regions are not measured
/// from one origin).
bool MustSee(const ParsedStateDump& viewer, const DumpHero& hero, float placeTolerance, float viewRadius) {
    // A viewer whose own hero is not in its dump gives no centre to measure from, and then the
    // hero is demanded. With a radius of 40 and a tolerance of 10, a hero 20 units away must be
    // listed, while one at exactly 30 need not be.
    const auto own = viewer.heroes.find(viewer.local);
    return own == viewer.heroes.end() ||
           (own->second.region == hero.region && Distance(hero.at, own->second.at) < viewRadius - placeTolerance);
}

// Stream formatting keeps the figure short, "61.5" where std::to_string would give "61.500000".
std::string NumberText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string PointText(const DumpPoint& p) {
    std::ostringstream out;
    out << p.x << " " << p.y << " " << p.z;
    return out.str();
}

// Adds to `differences` what `from` lists and `other` lacks or shows otherwise. It looks in one
// direction only, so the caller runs it twice with the dumps swapped.
void CompareThings(const ParsedStateDump& from, const ParsedStateDump& other, const char* fromName,
                   const char* otherName, float placeTolerance, float viewRadius, bool compareShared,
                   std::string& differences) {
    const auto otherHero = other.heroes.find(other.local);
    for (const auto& [id, thing] : from.things) {
        const auto found = other.things.find(id);
        // Without the other machine's own hero there is no view to measure, and the absence is
        // passed over; MustSee decides the opposite way for heroes.
        if (found == other.things.end()) {
            // Only what stands well inside the other's view must be there; at the edge the two
            // views may round differently.
            if (otherHero != other.heroes.end() &&
                Distance(thing.at, otherHero->second.at) < viewRadius - placeTolerance) {
                differences += std::string(otherName) + " does not see " + thing.kind + " " + thing.what + " that " +
                               fromName + " sees at " + PointText(thing.at) + "\n";
            }
            continue;
        }
        // The second, swapped pass stops here, or each shared thing that differs would be reported
        // twice.
        if (!compareShared) {
            continue;
        }
        const DumpThing& seen = found->second;
        // The tests form a chain, so a thing gets at most one line: a different identity hides a
        // different place, and that hides a different life. The id is printed in decimal, so
        // 00000310 of the dump appears as 784.
        if (seen.kind != thing.kind || seen.what != thing.what) {
            differences += "object " + std::to_string(id) + " is " + thing.kind + " " + thing.what + " on " + fromName +
                           " and " + seen.kind + " " + seen.what + " on " + otherName + "\n";
        } else if (Distance(seen.at, thing.at) > placeTolerance) {
            differences += thing.kind + " " + thing.what + " stands at " + PointText(thing.at) + " on " + fromName +
                           " and at " + PointText(seen.at) + " on " + otherName + "\n";
        } else if (std::fabs(seen.life - thing.life) > 0.1f) {
            differences += thing.kind + " " + thing.what + " has life " + std::to_string(thing.life) + " on " +
                           fromName + " and " + std::to_string(seen.life) + " on " + otherName + "\n";
        }
    }
}

} // namespace

// Reads line by line, with the first word choosing the form. The order of lines matters only for
// belongings, which go to the hero line they follow. The first line that can't be read ends the
// parse, and nothing of the partly filled dump is returned.
std::optional<ParsedStateDump> ParseStateDump(const std::string& text, std::string* error) {
    ParsedStateDump dump;
    std::istringstream lines(text);
    std::string line;
    // Points into dump.heroes. Adding further entries to a std::map does not move the existing
    // ones, so the pointer stays good while the dump grows.
    DumpHero* lastHero = nullptr;
    int number = 0;
    // Captures by reference, so the message carries the number and text of the line being read at
    // the moment of the call. Blank lines are counted too, which keeps the number true to the
    // text.
    auto fail = [&](const std::string& why) -> std::optional<ParsedStateDump> {
        if (error != nullptr) {
            *error = "line " + std::to_string(number) + ": " + why + ": " + line;
        }
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty()) {
            continue;
        }
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "time") {
            if (!(in >> dump.timeMs)) {
                return fail("no time");
            }
        } else if (kind == "local") {
            if (!ReadId(in, dump.local)) {
                return fail("no id");
            }
        } else if (kind == "carries") {
            // True before the first hero and also after a monster or item, which resets the
            // pointer.
            if (lastHero == nullptr) {
                return fail("belongings before a hero");
            }
            std::string rest;
            std::getline(in, rest);
            lastHero->belongings.push_back(rest.substr(rest.find_first_not_of(' ')));
        } else if (kind == "hero" || kind == "monster" || kind == "item") {
            uint32_t id = 0;
            if (!ReadId(in, id)) {
                return fail("no id");
            }
            std::string before;
            std::string region;
            DumpPoint at;
            std::string after;
            if (!ReadPlace(line, before, region, at, after)) {
                return fail("no place");
            }
            // What stands between the id and the region: the name or the record.
            const size_t nameStart = before.find(' ', before.find(' ') + 1);
            // The second space of `before` ends the id. `item 00000400 Records/Items/Sword.dbr
            // seed 9` gives `Records/Items/Sword.dbr seed 9`, spaces included; with nothing after
            // the id the text is empty.
            const std::string what = nameStart == std::string::npos ? std::string() : before.substr(nameStart + 1);
            if (kind == "hero") {
                DumpHero hero;
                // Takes off the quotes around a name. The size test comes first because size() - 2
                // would wrap around for a shorter text.
                hero.name = what.size() >= 2 && what.front() == '"' ? what.substr(1, what.size() - 2) : what;
                hero.region = region;
                hero.at = at;
                if (!ReadValue(after, "life", hero.life) || !ReadValue(after, "mana", hero.mana)) {
                    return fail("no life or mana");
                }
                // A hero's line must have a gold figure, though CompareStateDumps does not compare
                // it.
                if (!ReadValue(after, "gold", hero.gold)) {
                    return fail("no gold");
                }
                // A second line for the same id replaces the first hero, belongings included. The
                // pointer must be to the map's entry, not to the local `hero`, or the belongings
                // that follow would be lost.
                lastHero = &(dump.heroes[id] = hero);
            } else {
                DumpThing thing{kind, what, region, at, 0.0f};
                if (kind == "monster" && !ReadValue(after, "life", thing.life)) {
                    return fail("no life");
                }
                dump.things[id] = thing;
                // A "carries" line after a thing must not be added to the hero listed before it.
                lastHero = nullptr;
            }
        } else {
            return fail("unknown line");
        }
    }
    // Ids start from 0 here, so 0 means that no "local" line came. The views are measured from the
    // local hero, so a dump that does not list him is refused.
    if (dump.local == 0 || dump.heroes.count(dump.local) == 0) {
        // When the text does not end in a newline, `line` still holds the last line read, which is
        // not what the message is about.
        line.clear();
        return fail("no local hero");
    }
    return dump;
}

std::optional<ParsedStateDump> ReadStateDump(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) {
            *error = "no dump at " + path.string();
        }
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseStateDump(text.str(), error);
}

// Goes through the heroes of `a`, then those only `b` has, then the things from both sides. The
// order of the dumps decides only which is called the first machine.
std::string CompareStateDumps(const ParsedStateDump& a, const ParsedStateDump& b, float placeTolerance,
                              float viewRadius) {
    std::string differences;
    const auto mustSee = [&](const ParsedStateDump& viewer, const DumpHero& hero) {
        return MustSee(viewer, hero, placeTolerance, viewRadius);
    };
    for (const auto& [id, hero] : a.heroes) {
        const auto found = b.heroes.find(id);
        if (found == b.heroes.end()) {
            if (mustSee(b, hero)) {
                differences += "hero " + hero.name + " is missing on the second machine\n";
            }
            continue;
        }
        const DumpHero& other = found->second;
        // These checks are independent, so one hero may get a line for his place, another for life
        // and mana and a third for belongings.
        if (Distance(hero.at, other.at) > placeTolerance) {
            differences +=
                "hero " + hero.name + " stands at " + PointText(hero.at) + " and at " + PointText(other.at) + "\n";
        }
        if (std::fabs(hero.life - other.life) > kHeroLifeTolerance ||
            std::fabs(hero.mana - other.mana) > kHeroManaTolerance) {
            differences += "hero " + hero.name + " has life and mana " + std::to_string(hero.life) + " " +
                           std::to_string(hero.mana) + " and " + std::to_string(other.life) + " " +
                           std::to_string(other.mana) + "\n";
        }
        // Compares the texts in order, so the same items listed in another order count as
        // different.
        if (hero.belongings != other.belongings) {
            differences += "hero " + hero.name + " carries different things\n";
        }
    }
    for (const auto& [id, hero] : b.heroes) {
        if (a.heroes.count(id) == 0 && mustSee(a, hero)) {
            differences += "hero " + hero.name + " is missing on the first machine\n";
        }
    }
    // What both list is compared once; what only one lists, from either side.
    CompareThings(a, b, "the first machine", "the second", placeTolerance, viewRadius, true, differences);
    CompareThings(b, a, "the second machine", "the first", placeTolerance, viewRadius, false, differences);
    return differences;
}

AgreementWatch::AgreementWatch(size_t machines, float placeTolerance, int64_t graceMs, float viewRadius, size_t host)
    : placeTolerance_(placeTolerance), graceMs_(graceMs), viewRadius_(viewRadius), host_(host), samples_(machines) {}

// Keeps each machine's samples in ascending order of `atMs`, which the binary searches in Check
// rely on. The machine's number must be below the count given to the constructor; at() throws
// otherwise.
void AgreementWatch::Take(size_t machine, const ParsedStateDump& dump, int64_t atMs) {
    std::vector<Sample>& samples = samples_.at(machine);
    // A dump read again keeps the moment of its first reading. One whose moment lies before the
    // last sample's is dropped, since adding it would break the order.
    if (!samples.empty() && (samples.back().dump.timeMs == dump.timeMs || samples.back().atMs > atMs)) {
        return;
    }
    samples.push_back({atMs, dump});
}

// Takes each ordered pair of machines, one as holder and one as viewer, and tests each of the
// viewer's dumps against what the holder kept unchanged around that moment. Place and life are
// judged in separate passes, and consecutive failures are joined into runs.
AgreementWatch::Figures AgreementWatch::Check(std::string& faults, size_t lines) const {
    Figures figures;
    faults.clear();
    // The earliest moment taken on any machine; the fault lines count their seconds from it.
    int64_t origin = std::numeric_limits<int64_t>::max();
    std::set<uint32_t> heroes;
    // The machine each hero is the local one of.
    std::map<uint32_t, size_t> owners;
    for (size_t machine = 0; machine < samples_.size(); ++machine) {
        for (const Sample& sample : samples_[machine]) {
            // emplace keeps the first entry, so if two machines name the same hero local, the one
            // with the lower number counts as his own.
            owners.emplace(sample.dump.local, machine);
        }
    }
    for (const std::vector<Sample>& samples : samples_) {
        figures.dumps += static_cast<int>(samples.size());
        if (!samples.empty()) {
            origin = std::min(origin, samples.front().atMs);
        }
        // One dump, or several read at one moment, gives no span to divide by. Such a machine has
        // no part in the pace figures.
        if (samples.size() >= 2 && samples.back().atMs > samples.front().atMs) {
            const double pace = static_cast<double>(samples.back().dump.timeMs - samples.front().dump.timeMs) /
                                static_cast<double>(samples.back().atMs - samples.front().atMs);
            // 0.0 stands for "no pace yet"; taking the minimum at once would leave the slowest
            // pace at 0.
            figures.slowestPace = figures.slowestPace == 0.0 ? pace : std::min(figures.slowestPace, pace);
            figures.fastestPace = std::max(figures.fastestPace, pace);
        }
        for (const Sample& sample : samples) {
            for (const auto& entry : sample.dump.heroes) {
                heroes.insert(entry.first);
            }
        }
    }
    const auto seconds = [&](int64_t atMs) {
        std::ostringstream out;
        out.setf(std::ios::fixed);
        out.precision(1);
        out << static_cast<double>(atMs - origin) / 1000.0;
        return out.str();
    };
    // The hero as the machine's dumps hold him at the moment, when they hold his place (or his
    // life) unchanged from the grace before it to the grace after it; none otherwise.
    const auto heldStill = [&](const std::vector<Sample>& samples, uint32_t id, int64_t atMs,
                               bool place) -> const DumpHero* {
        const auto after = [](int64_t at, const Sample& sample) { return at < sample.atMs; };
        // Steps to the first sample after the window's start; `--first` below then goes back to
        // the last one at or before it. With a grace of 2000, dumps at whole seconds and a moment
        // of 5300, the window is 3300 to 7300 and the samples from 3000 to 8000 are examined.
        auto first = std::upper_bound(samples.begin(), samples.end(), atMs - graceMs_, after);
        const auto last = std::lower_bound(samples.begin(), samples.end(), atMs + graceMs_,
                                           [](const Sample& sample, int64_t at) { return sample.atMs < at; });
        // The samples must reach over both ends of the window. Moments too near the start or end
        // of the holder's dumps are therefore not judged.
        if (first == samples.begin() || last == samples.end()) {
            return nullptr;
        }
        --first;
        const auto held = first->dump.heroes.find(id);
        if (held == first->dump.heroes.end()) {
            return nullptr;
        }
        // Each sample is compared with the first of the window, not with its neighbour, so a slow
        // creep adds up and is noticed. `last` itself is included, as it covers the end of the
        // grace.
        for (auto sample = first; sample != last + 1; ++sample) {
            const auto hero = sample->dump.heroes.find(id);
            if (hero == sample->dump.heroes.end()) {
                return nullptr;
            }
            const bool same = place ? hero->second.region == held->second.region &&
                                          Distance(hero->second.at, held->second.at) <= kStill
                                    : hero->second.life == held->second.life;
            if (!same) {
                return nullptr;
            }
        }
        // Points into samples_, which stays unchanged for the length of Check.
        return &held->second;
    };

    size_t written = 0;
    // Both directions are needed: a stale copy may be the one standing still while the hero's own
    // machine changes, and then the copy's machine is the holder.
    for (size_t holder = 0; holder < samples_.size(); ++holder) {
        for (size_t viewer = 0; viewer < samples_.size(); ++viewer) {
            if (viewer == holder) {
                continue;
            }
            for (const bool place : {true, false}) {
                for (const uint32_t id : heroes) {
                    const auto owner = owners.find(id);
                    // True when one side of the pair is the host or the hero's own machine. If no
                    // dump named the hero local, only the host counts.
                    const bool told = viewer == host_ || holder == host_ ||
                                      (owner != owners.end() && (viewer == owner->second || holder == owner->second));
                    // With a tolerance of 0.5, two clients showing 9.55 and 10.45 are 0.9 apart
                    // and pass under 1.0, while 9.45 and 10.55 are 1.1 apart and fail.
                    const float tolerance = told ? placeTolerance_ : 2.0f * placeTolerance_;
                    // A run of failed checks: its first and last moment, its count and what its
                    // first showed.
                    int64_t runFirst = 0;
                    int64_t runLast = 0;
                    int runChecks = 0;
                    std::string runText;
                    // Closes the open run, if there is one. Each run enters the figures, but only
                    // the first `lines` get a text. The length goes from first to last failed
                    // check, so a run of a single check lasts 0 ms.
                    const auto endRun = [&] {
                        if (runChecks == 0) {
                            return;
                        }
                        ++figures.faultRuns;
                        figures.longestRunMs = std::max(figures.longestRunMs, runLast - runFirst);
                        if (written < lines) {
                            faults += runText + ", from " + seconds(runFirst) + " s to " + seconds(runLast) +
                                      " s of the watch (" + std::to_string(runChecks) + " checks)\n";
                            ++written;
                        }
                        runChecks = 0;
                    };
                    for (const Sample& sample : samples_[viewer]) {
                        const DumpHero* held = heldStill(samples_[holder], id, sample.atMs, place);
                        if (held == nullptr) {
                            // The hero moved, or his life changed, on the machine that held him:
                            // what follows is another run.
                            endRun();
                            continue;
                        }
                        const auto seen = sample.dump.heroes.find(id);
                        std::string differs;
                        if (place) {
                            if (seen == sample.dump.heroes.end()) {
                                // The viewer's own hero in this sample is the centre, and the
                                // holder's place for the hero is what is measured. When he need
                                // not be listed, the moment is no check, and an open run is
                                // neither lengthened nor ended.
                                if (!MustSee(sample.dump, *held, placeTolerance_, viewRadius_)) {
                                    continue;
                                }
                                differs = "does not list " + held->name;
                            } else if (seen->second.region != held->region) {
                                differs = "has " + held->name + " in " + seen->second.region;
                            } else {
                                const float apart = Distance(seen->second.at, held->at);
                                // Taken before the tolerance is applied, so the figure also shows
                                // how near passing checks came. A missing hero or one in another
                                // region has no distance and leaves it alone.
                                figures.worstPlace = std::max(figures.worstPlace, apart);
                                if (apart > tolerance) {
                                    differs = "has " + held->name + " at " + PointText(seen->second.at) + ", " +
                                              NumberText(apart) + " units away";
                                }
                            }
                            ++figures.placeChecks;
                            figures.placeFaults += differs.empty() ? 0 : 1;
                        } else {
                            // Absence is judged in the place pass; here it would count a second
                            // time.
                            if (seen == sample.dump.heroes.end()) {
                                continue;
                            }
                            // Exact comparison holds because the holder's life has been constant
                            // for the whole grace, leaving the viewer that long to receive it.
                            if (seen->second.life != held->life) {
                                differs = "has " + held->name + " at life " + NumberText(seen->second.life);
                            }
                            ++figures.lifeChecks;
                            figures.lifeFaults += differs.empty() ? 0 : 1;
                        }
                        if (differs.empty()) {
                            endRun();
                            continue;
                        }
                        // The text describes the first failure of the run; later ones only move
                        // its end and raise the count.
                        if (runChecks == 0) {
                            runFirst = sample.atMs;
                            runText = "machine " + std::to_string(viewer) + " " + differs + " while machine " +
                                      std::to_string(holder) + " holds " + held->name + " still " +
                                      (place ? "at " + PointText(held->at) : "at life " + NumberText(held->life));
                        }
                        runLast = sample.atMs;
                        ++runChecks;
                    }
                    // A run still open at the viewer's last dump must be closed here, as the next
                    // hero starts with fresh counters.
                    endRun();
                }
            }
        }
    }
    // With 25 runs and `lines` at 20, the last line reads "and 5 runs more".
    if (figures.faultRuns > static_cast<int>(written)) {
        faults += "and " + std::to_string(figures.faultRuns - static_cast<int>(written)) + " runs more\n";
    }
    return figures;
}

// A pace of 1 means that game time kept up with the test's clock; both paces are 0 when no machine
// gave two dumps at different moments.
std::string AgreementWatch::Describe(const Figures& figures) {
    std::ostringstream out;
    out << figures.dumps << " dumps; places: " << figures.placeChecks << " checks, " << figures.placeFaults
        << " apart beyond the tolerance, the farthest " << figures.worstPlace << " units; life: " << figures.lifeChecks
        << " checks, " << figures.lifeFaults << " differing; " << figures.faultRuns
        << " runs of failed checks, the longest " << static_cast<double>(figures.longestRunMs) / 1000.0
        << " s; game time ran at " << figures.slowestPace << " to " << figures.fastestPace << " of real time";
    return out.str();
}

} // namespace GAME::Testing
