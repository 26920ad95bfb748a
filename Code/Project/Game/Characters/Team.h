// On whose side a character, fixed item or projectile stands, and the ally and enemy tests over a
// pair of sides. The two tests are not complements: a pair can be neither allied nor hostile.
//
// `Team` is a plain value, copied freely, safe on any thread. `TeamRelation` is the service the
// game engine creates once; its tests read only what they are handed and take no lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Character;
class MemoryReader;

enum class TeamMajor : int32_t { Friendly = 0, Hostile = 1, Human = 2, Monster = 3 };

/// Minor codes of monsters; 1 is set only by code (hostile to every monster, itself included).
enum class TeamMinor : int32_t {
    Friendly = 0,
    Hostile = 1,
    Red = 2,
    Orange = 3,
    Yellow = 4,
    Green = 5,
    Blue = 6,
    Indigo = 7,
    Violet = 8,
};

class Team {
public:
    /// Major 0, minor 0, not set.
    Team() = default;
    Team(int32_t major, int32_t minor) { Set(major, minor); }

    /// Stores both and raises the set flag.
    void Set(int32_t major, int32_t minor);
    /// Takes the codes of the record names "TeamMajor_..." and "TeamMinorMonster_..." (exact
    /// case); unknown names leave their field alone, "TeamMinorMonster_Hostile" clears the set
    /// flag so that the class default is installed after loading.
    void SetFromNames(const std::string& majorName, const std::string& minorName);

    int32_t GetMajor() const { return major_; }
    int32_t GetMinor() const { return minor_; }
    bool IsSet() const { return set_; }

    /// Appends the packed form: a flag byte (major & 3, set flag, short-minor flag), then the
    /// minor as one byte when it is at most 255, else as four little-endian bytes.
    void Write(std::vector<uint8_t>& out) const;
    /// Reads the packed form; false (and the Team unchanged) when the bytes run out.
    bool Read(MemoryReader& reader);

    bool IsAlly(const Team& other) const;
    /// Reads the game's player-versus-player flag for two human sides.
    bool IsEnemy(const Team& other) const;

    bool operator==(const Team& other) const = default;

private:
    int32_t major_ = 0;
    int32_t minor_ = 0;
    bool set_ = false;
};

/// The game engine's team service (`GameEngine::GetTeamTable`).
class TeamRelation {
public:
    static Team HumanTeam() { return Team(static_cast<int32_t>(TeamMajor::Human), 0); }
    static Team MonsterTeam() { return Team(static_cast<int32_t>(TeamMajor::Monster), 0); }
    static Team FriendlyTeam() { return Team(static_cast<int32_t>(TeamMajor::Friendly), 0); }
    static Team MakeTeam(int32_t major, int32_t minor) { return Team(major, minor); }

    bool IsAlly(const Team& a, const Team& b) const { return a.IsAlly(b); }
    bool IsEnemy(const Team& a, const Team& b) const { return a.IsEnemy(b); }
    /// The tests over the characters' `Character::GetTeam`.
    bool AreAllies(const Character& a, const Character& b) const;
    bool AreEnemies(const Character& a, const Character& b) const;
    /// False unless both ids name characters.
    bool AreAlliesById(uint32_t a, uint32_t b) const;
    /// False for equal ids and unless both name characters.
    bool AreEnemiesById(uint32_t a, uint32_t b) const;
};

} // namespace GAME
