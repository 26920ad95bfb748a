// The small value types a character and everything that asks about it share: its life and action
// states, the weapon styles that choose its animation set, its gender and pathing size codes, and
// the move a replicated state leaves for it. The stored values are those that save files and
// packets carry.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

/// Whether a character lives. Unknown and Initializing are never entered by the game itself.
enum class LifeState : int32_t { Unknown = 0, Initializing = 1, Alive = 2, Dying = 3, Dead = 4, Respawning = 5 };

/// What the current character action is doing. 13 is not used.
enum class ActionState : int32_t {
    None = 0,
    Stopped = 1,
    PlayingAnimation = 2,
    Idle = 3,
    LongIdle = 4,
    Running = 5,
    Walking = 6,
    Attacking = 7,
    Stunned = 8,
    Immobilized = 9,
    Trapped = 10,
    PickingUp = 11,
    Chatting = 12,
    Dying = 14,
};

/// The weapon style of the equipped weapons; it picks the animation set.
enum class WeaponStyle : int32_t { Unarmed = 0, OneHanded = 1, DualHanded = 2, Bow = 3, Spear = 4, Staff = 5 };
inline constexpr int kWeaponStyleCount = 6;

/// Codes of "characterGenderProfile"; any other text gives None.
enum class GenderProfile : int32_t {
    None = 0,
    Male = 1,
    Female = 2,
    Native = 3,
    Satyr = 4,
    JackalMan = 5,
    Tigerman = 6
};

/// Codes of "pathingSize"; any other text gives Small.
enum class PathingSize : int32_t { Small = 0, Medium = 1, Large = 2 };

/// The text of a life state: "Life: Alive" and the like, "Life: Illegal" for any other value.
std::string LifeStateText(int32_t state);
/// The gender code of a record text, compared exactly; 0 for anything unknown.
int32_t GenderProfileFromString(const std::string& text);
/// 0 "Small", 1 "Medium", 2 "Large", 0 for anything else.
int32_t PathingSizeFromString(const std::string& text);
/// 1 for "Sheep", 0 for "Default" and anything else.
int32_t PathGenerationStyleFromString(const std::string& text);
/// 0 "None", 1 "Fire", 2 "Poison", 0 for anything else.
int32_t BuffFxKindFromString(const std::string& text);

/// A move that replicated state left for a character, started by `Character::StartPendingAction`.
/// Kind 5 runs, kind 6 walks, 0 is none.
struct PendingAction {
    int32_t kind = 0;
    WorldVec3 target;
    int32_t skillId = 0;
    float value = 0.0f;
};

/// What makes a character's random gear the same on every machine: the seed, the player level
/// figure handed to the loot roll and the object ids reserved for the nine rolls.
struct RandomGearSeed {
    uint16_t seed = 0;
    uint16_t level = 0;
    std::array<uint32_t, 9> ids{};
};

/// Where a character is heading: the target's id (0 none), the aimed point when the target is no
/// character, and the object id of the skill used on it (-1 none).
struct MoveTarget {
    uint32_t targetId = 0;
    WorldVec3 position;
    int32_t skillId = -1;
};

} // namespace GAME
