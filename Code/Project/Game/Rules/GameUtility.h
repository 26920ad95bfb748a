// Free functions of the game rules that other parts of the game share: where a grouped entity was
// placed, the point at which a projectile meets a moving target, where a ranged attacker should aim,
// and appending description lines of one style. They keep no state. Main thread, except
// ComputeInterceptPoint and AppendStyledLines, which any thread may call.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Game/Rules/DescriptionLine.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class DesignerEquation_Algebra;
class EquationInterface_Algebra;
class UniqueId;

/// Where the member of a named entity group with that id was placed, whether or not the entity
/// exists now; false when no group lists it or its region is unknown.
bool GetGroupMemberPosition(const UniqueId& id, WorldVec3& out);

/// Where a projectile leaving `shooter` at `speed` meets a target moving from `target` with
/// `velocity`. Of two meeting times the point is moved on `extraTime` seconds along the target's
/// way; a single one (the line of fire only touching its way) is kept as it is. A position without
/// a region means there is no solution (no region, no speed, a target as fast as the projectile,
/// or no non-negative meeting time).
WorldVec3 ComputeInterceptPoint(const WorldVec3& target, const Vec3& velocity, const WorldVec3& shooter, float speed,
                                float extraTime);

/// The attacker and the target of an attack, by object id.
struct AimRequest {
    uint32_t attackerId = 0;
    uint32_t targetId = 0;
};

/// Where the attacker's ranged weapon should aim to hit the target while it walks its path; the
/// target's velocity is scaled by `velocityFactor`. No solution (no region) when either character
/// is gone.
WorldVec3 ComputeProjectileAimPoint(const AimRequest& attack, float velocityFactor);

/// A designer equation parsed for the owner that answers its variables. Empty text gives none; a
/// text that does not parse logs the failure message as an error and gives none.
std::unique_ptr<DesignerEquation_Algebra> ParseAlgebraEquation(const std::string& text, const char* failure,
                                                               EquationInterface_Algebra* owner);

/// Appends one line per text, in order, in that style and not re-wrapped.
void AppendStyledLines(const std::vector<std::wstring>& lines, int32_t style, std::vector<DescriptionLine>& out);

} // namespace GAME
