// How a character's rag doll is thrown by the blow that killed it: the combat code stores one in
// the character, a death animation may bring its own, and the character's rag doll reads it once
// when it enters the simulation. A plain value; any thread.
#pragma once

#include "Utility/Math/Vector.h"

#include <cstdint>
#include <string_view>

namespace GAME {

class WorldVec3;
class WorldCoords;

enum class RagDollReactionKind : int32_t { Crumple = 0, TakeHit = 1, Random = 2 };

struct RagDollReaction {
    /// 0 Crumple, 1 TakeHit, 2 Random; other values start the rag doll without velocities.
    int32_t kind = static_cast<int32_t>(RagDollReactionKind::Random);
    Vec3 direction{0, 1, 0};
    float speed = 1.0f;
    float amplification = 0.0f;
};

/// "Crumple" 0, "TakeHit" 1, any other text 2.
int32_t RagDollReactionFromString(std::string_view text);
/// "Push": unit vector from attacker to target; "Pull": the reverse; other texts zero.
Vec3 RagDollDirectionFromPushPull(std::string_view text, const WorldVec3& attacker, const WorldVec3& target);
/// "Left": the attacker's x axis; "Right": its negation; other texts zero.
Vec3 RagDollDirectionFromLeftRight(std::string_view text, const WorldCoords& attacker);
/// "Upward" (0, 3, 0), "Downward" (0, -3, 0), other texts zero.
Vec3 RagDollDirectionFromUpDown(std::string_view text);

} // namespace GAME
