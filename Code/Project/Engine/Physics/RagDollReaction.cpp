/*
 * Turns text settings into the parts of a rag doll reaction: a kind and direction vectors. The
 * functions share no state and can be called in any order; matching is exact and case-sensitive,
 * so "push" gives the zero vector.
 */
#include "Engine/Physics/RagDollReaction.h"

#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Scalar.h"

namespace GAME {

int32_t RagDollReactionFromString(std::string_view text) {
    if (text == "Crumple") {
        return static_cast<int32_t>(RagDollReactionKind::Crumple);
    }
    if (text == "TakeHit") {
        return static_cast<int32_t>(RagDollReactionKind::TakeHit);
    }
    return static_cast<int32_t>(RagDollReactionKind::Random);
}

Vec3 RagDollDirectionFromPushPull(std::string_view text, const WorldVec3& attacker, const WorldVec3& target) {
    Vec3 d;
    if (text == "Push") {
        d = target - attacker;
    } else if (text == "Pull") {
        d = attacker - target;
    } else {
        return {0, 0, 0};
    }
    const float length = d.Length();
    // Positions without a region differ by infinity, and equal positions by nothing: neither has a
    // direction.
    if (!(length > 0.0f) || !IsFinite(length)) {
        return {0, 0, 0};
    }
    // An offset of (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    return d * (1.0f / length);
}

Vec3 RagDollDirectionFromLeftRight(std::string_view text, const WorldCoords& attacker) {
    if (text == "Left") {
        // The row is passed on as it is, so its length is that of the attacker's frame.
        return attacker.GetRow(0);
    }
    if (text == "Right") {
        return -attacker.GetRow(0);
    }
    return {0, 0, 0};
}

Vec3 RagDollDirectionFromUpDown(std::string_view text) {
    if (text == "Upward") {
        // Not a unit vector, unlike the push and pull directions: its length is 3.
        return {0, 3, 0};
    }
    if (text == "Downward") {
        return {0, -3, 0};
    }
    return {0, 0, 0};
}

} // namespace GAME
