/*
 * Decides whether two characters are allies, enemies or neither from a major side and a minor
 * group, and converts a team from record names and to and from bytes. The two questions are
 * separate rule lists, not opposites: two humans with minor 0 are neither. Order matters in both,
 * as the early tests for Hostile and Friendly settle cases the later ones take as gone. The forms
 * taking ids look up the characters and apply the same rules.
 */
#include "Game/Characters/Team.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Utility/Bytes/MemoryReader.h"

#include <array>
#include <string_view>

namespace GAME {

namespace {

constexpr int32_t kFriendly = static_cast<int32_t>(TeamMajor::Friendly);
constexpr int32_t kHostile = static_cast<int32_t>(TeamMajor::Hostile);
constexpr int32_t kHuman = static_cast<int32_t>(TeamMajor::Human);
constexpr int32_t kMonster = static_cast<int32_t>(TeamMajor::Monster);
constexpr int32_t kHostileMinor = static_cast<int32_t>(TeamMinor::Hostile);

// The index is stored as the major code, so the order must match TeamMajor.
constexpr std::array<std::string_view, 4> kMajorNames{"TeamMajor_Friendly", "TeamMajor_Hostile", "TeamMajor_Human",
                                                      "TeamMajor_Monster"};

struct MinorName {
    std::string_view name;
    int32_t code;
};

constexpr std::array<MinorName, 8> kMinorNames{{
    {"TeamMinorMonster_Friendly", 0},
    {"TeamMinorMonster_Red", 2},
    {"TeamMinorMonster_Orange", 3},
    {"TeamMinorMonster_Yellow", 4},
    {"TeamMinorMonster_Green", 5},
    {"TeamMinorMonster_Blue", 6},
    {"TeamMinorMonster_Indigo", 7},
    {"TeamMinorMonster_Violet", 8},
}};

constexpr uint8_t kSetBit = 0x04;
constexpr uint8_t kShortMinorBit = 0x08;

bool PlayerVersusPlayer() {
    return TheEngine().GetGameInfo().GetPvp() != 0;
}

} // namespace

void Team::Set(int32_t major, int32_t minor) {
    major_ = major;
    minor_ = minor;
    set_ = true;
}

void Team::SetFromNames(const std::string& majorName, const std::string& minorName) {
    if (majorName.empty() && minorName.empty()) {
        return;
    }
    // An unknown name leaves its field as it was, and a known major alone is enough to mark the
    // team as set.
    for (size_t i = 0; i < kMajorNames.size(); ++i) {
        if (majorName == kMajorNames[i]) {
            major_ = static_cast<int32_t>(i);
            set_ = true;
        }
    }
    for (const MinorName& entry : kMinorNames) {
        if (minorName == entry.name) {
            minor_ = entry.code;
            set_ = true;
        }
    }
    // Comes after both loops so that it overrides them: with "TeamMajor_Monster" the major becomes
    // 3, yet the team counts as not set.
    if (minorName == "TeamMinorMonster_Hostile") {
        set_ = false;
    }
}

// Major 3, minor 5, set, gives the flags 3 + 4 + 8 = 15 and so the bytes 15, 5. Minor 300 takes
// the long form, low byte first: 7, then 44, 1, 0, 0. A negative minor does too, being huge as
// unsigned.
void Team::Write(std::vector<uint8_t>& out) const {
    const auto minor = static_cast<uint32_t>(minor_);
    uint8_t flags = static_cast<uint8_t>(major_ & 3);
    if (set_) {
        flags |= kSetBit;
    }
    if (minor <= 255) {
        flags |= kShortMinorBit;
        out.push_back(flags);
        out.push_back(static_cast<uint8_t>(minor));
        return;
    }
    out.push_back(flags);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(minor >> shift));
    }
}

bool Team::Read(MemoryReader& reader) {
    const uint8_t flags = reader.ReadUInt8();
    const uint32_t minor = (flags & kShortMinorBit) != 0 ? reader.ReadUInt8() : reader.ReadUInt32();
    // Checked before any field is written, so a short buffer leaves the team unchanged.
    if (reader.Failed()) {
        return false;
    }
    major_ = flags & 3;
    set_ = (flags & kSetBit) != 0;
    minor_ = static_cast<int32_t>(minor);
    return true;
}

bool Team::IsAlly(const Team& other) const {
    if (major_ == kHostile) {
        return false;
    }
    // Humans are allied only by sharing a minor other than 0: 4 and 4 are, 0 and 0 are not.
    if (major_ == kHuman && other.major_ == kHuman) {
        return minor_ == other.minor_ && minor_ != 0;
    }
    if (other.major_ == kHostile) {
        return false;
    }
    if (major_ == kFriendly || other.major_ == kFriendly) {
        return true;
    }
    if (major_ != other.major_) {
        return false;
    }
    if (major_ == kMonster) {
        if (minor_ == kHostileMinor || other.minor_ == kHostileMinor) {
            return false;
        }
        // Minor 0 sides with every monster minor but the hostile one: 2 and 0 are allies, 2 and 5
        // are not.
        return minor_ == other.minor_ || minor_ == 0 || other.minor_ == 0;
    }
    return false;
}

bool Team::IsEnemy(const Team& other) const {
    if (major_ == kHostile || other.major_ == kHostile) {
        return true;
    }
    if (major_ == kFriendly || other.major_ == kFriendly) {
        return false;
    }
    if (major_ != other.major_) {
        return true;
    }
    if (major_ == kMonster) {
        if (minor_ == kHostileMinor || other.minor_ == kHostileMinor) {
            return true;
        }
        return !(minor_ == other.minor_ || minor_ == 0 || other.minor_ == 0);
    }
    if (major_ == kHuman) {
        // Without player versus player, humans are never enemies, whatever their minors; with it,
        // 4 and 5 are, while a 0 on either side still prevents it.
        if (!PlayerVersusPlayer() || minor_ == 0 || other.minor_ == 0) {
            return false;
        }
        return minor_ != other.minor_;
    }
    return true;
}

bool TeamRelation::AreAllies(const Character& a, const Character& b) const {
    return a.GetTeam().IsAlly(b.GetTeam());
}

bool TeamRelation::AreEnemies(const Character& a, const Character& b) const {
    return a.GetTeam().IsEnemy(b.GetTeam());
}

// An id that finds no character makes the pair neither allies nor enemies.
bool TeamRelation::AreAlliesById(uint32_t a, uint32_t b) const {
    ObjectManager& objects = ObjectManager::Instance();
    const auto* first = objects.GetObject<Character>(a);
    const auto* second = objects.GetObject<Character>(b);
    return first != nullptr && second != nullptr && AreAllies(*first, *second);
}

bool TeamRelation::AreEnemiesById(uint32_t a, uint32_t b) const {
    // Needed because a Hostile team is an enemy even to itself.
    if (a == b) {
        return false;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const auto* first = objects.GetObject<Character>(a);
    const auto* second = objects.GetObject<Character>(b);
    return first != nullptr && second != nullptr && AreEnemies(*first, *second);
}

} // namespace GAME
