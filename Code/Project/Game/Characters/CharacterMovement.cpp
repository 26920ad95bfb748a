// Moving along planned paths, turning toward a target, the spine twist, approach positions and
// the forwards to the path follower and the rings.
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerBaseCharacter.h"
#include "Game/Characters/AttackerRing.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/PathFollower.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/StrategicMovementBase.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Approach places are tested with this value, passed as the tolerance to `IsReachable`.
constexpr float kReachTolerance = 0.5f;
const Vec3 kUp{0.0f, 1.0f, 0.0f};

float DistanceBetween(const WorldVec3& a, const WorldVec3& b) {
    return (a - b).Length();
}

/// The rotation rows of a frame facing `forward` (level, unit length) with the world's up.
void SetFacing(WorldCoords& coords, const Vec3& forward) {
    // Both cross products keep their operand order, or the frame would be mirrored. For forward
    // (0, 0, 1) the side is (1, 0, 0) and the middle row comes out as (0, 1, 0). All three rows
    // are unit length, so whatever the rows held before is replaced entirely.
    const Vec3 side = Cross(kUp, forward).Normalized();
    coords.SetRow(0, side);
    coords.SetRow(1, Cross(forward, side));
    coords.SetRow(2, forward);
}

} // namespace

void Character::SetSpineTwist(float angle) {
    spine_.SetTarget(angle);
}

bool Character::IsReachable(const WorldVec3& point, float tolerance) {
    (void)tolerance;
    return pathFollower_->PrecomputePath(GetPosition(), point, 0.0f);
}

WorldVec3 Character::GetNearestReachablePoint(const WorldVec3& point) {
    return pathFollower_->FindFurthestPoint(point);
}

// Returns true when the character ends up walking, whether it started now or was already on its
// way. False means the point has no region, the character can't act, no path was planned, or the
// walk animation didn't start.
bool Character::WalkTo(const WorldVec3& point) {
    if (point.GetRegion() == nullptr || !CanAct()) {
        return false;
    }
    bool alreadyThere = false;
    if (!pathFollower_->PlanPath(GetPosition(), point, alreadyThere)) {
        return false;
    }
    if (alreadyThere) {
        // The controller is looked up by id on each call, so one that no longer exists is simply
        // skipped.
        if (auto* controller = ObjectManager::Instance().GetObject<ControllerBaseCharacter>(controllerId_)) {
            controller->OnMoveEnded();
        }
    }
    // While walking, the newly planned path is enough. Going on would start the walk animation
    // again from this call.
    if (actionState_ == ActionState::Walking) {
        return true;
    }
    // The state is set before the animation is started, so a failed start has to be undone through
    // `StopMoveAndTell`.
    actionState_ = ActionState::Walking;
    if (currentAnimationSet_ != nullptr &&
        currentAnimationSet_->PlayAnimation(*this, static_cast<int>(AnimationKind::Walk), Md5Digest{}, true, 1, 1.0f)) {
        return true;
    }
    StopMoveAndTell();
    return false;
}

// The running counterpart of `WalkTo`. It reports nothing back, and a character that is already at
// the point keeps the state it had.
void Character::MoveTo(const WorldVec3& point) {
    if (point.GetRegion() == nullptr || !CanAct()) {
        return;
    }
    bool alreadyThere = false;
    if (!pathFollower_->PlanPath(GetPosition(), point, alreadyThere) || alreadyThere) {
        return;
    }
    if (actionState_ == ActionState::Running) {
        return;
    }
    actionState_ = ActionState::Running;
    // The animation starts at the current run speed, and `UpdateAnimationSpeed` adjusts it later
    // for as long as the state is Running. If it can't start, the planned path is dropped and the
    // state is set back here, without going through `StopMoveAndTell`.
    if (currentAnimationSet_ == nullptr ||
        !currentAnimationSet_->PlayAnimation(*this, static_cast<int>(AnimationKind::Run), Md5Digest{}, true, 0,
                                             GetRunSpeed())) {
        pathFollower_->StopAndResync();
        actionState_ = ActionState::Stopped;
    }
}

void Character::StopAndIdle() {
    actionHandler_->Stop();
    pathFollower_->StopAndResync();
    actionState_ = ActionState::Stopped;
}

// A false result from the path follower ends the move, so the state and the follower don't drift
// apart.
void Character::UpdateMovement(int elapsedMs) {
    if (!pathFollower_->Update(elapsedMs)) {
        StopMoveAndTell();
    }
}

void Character::AbortMove() {
    StopMoveAndTell();
}

// Keeps a chase up to date: it works out where to stand for the stored target and skill, and plans
// again only when that place has shifted noticeably. Without a target id, or when the target is
// not a character, it leaves the current move alone.
void Character::FollowTarget() {
    if (moveTarget_.targetId == 0) {
        return;
    }
    auto* target = ObjectManager::Instance().GetObject<Character>(moveTarget_.targetId);
    if (target == nullptr) {
        return;
    }
    const WorldVec3 approach = GetApproachPosition(moveTarget_.targetId, moveTarget_.skillId, target->GetPosition());
    const WorldVec3 here = GetPosition();
    // A place without a region means there is nowhere to stand, and one equal to the present
    // position means the character has arrived. Both fall through to the stop at the end, as does
    // a failed plan.
    if (approach.GetRegion() != nullptr && !(approach == here)) {
        const float toGo = DistanceBetween(approach, here);
        const float moved = DistanceBetween(pathFollower_->GetDestination(), approach);
        // The allowed shift shrinks with the distance left, which spares path planning far away
        // and stays exact up close. With 20 units to go, the old path is kept until the place has
        // moved more than 1 unit; with 2 to go, more than 0.1.
        if (toGo * 0.05f >= moved) {
            return;
        }
        bool alreadyThere = false;
        if (pathFollower_->PlanPath(here, approach, alreadyThere)) {
            return;
        }
    }
    StopMoveAndTell();
}

bool Character::IsWithinReach(uint32_t targetId, float reach) {
    auto* target = ObjectManager::Instance().GetObject<Character>(targetId);
    if (target == nullptr) {
        return false;
    }
    // Measured from centre to centre, so both radii are added to the reach. Radii of 0.5 and 1
    // with a reach of 2 allow a distance of up to 3.5, the limit included.
    return DistanceBetween(GetPosition(), target->GetPosition()) <= target->GetRadius() + reach + GetRadius();
}

float Character::GetPathSlowdownLength() const {
    return TheGameEngine().GetPathSlowdownLength();
}

// Values outside 0 to 2 fall back to 0, so the result can be used as an index into three sizes.
int32_t Character::GetPathingSizeIndex() const {
    return pathingSize_ >= 0 && pathingSize_ <= 2 ? pathingSize_ : 0;
}

WorldVec3 Character::GetOverheadPosition() const {
    WorldVec3 position = GetCoords().GetOrigin();
    OrientedBox box;
    // Twice the half height spans the whole box, and 2.3 is added on top. A half height of 1 puts
    // the point 4.3 above the origin; without a box it is 2.3 above.
    const float halfHeight = GetOrientedBox(box) ? box.half.y : 0.0f;
    position.TranslateLocal(Vec3{0.0f, 2.0f * halfHeight + 2.3f, 0.0f});
    return position;
}

// Pass null for `halfHeight` when only the position is wanted. Without a box it is set to 0.
WorldVec3 Character::GetMeshCenterPosition(float* halfHeight) const {
    WorldVec3 position = GetCoords().GetOrigin();
    position.TranslateLocal(GetMeshCenter());
    if (halfHeight != nullptr) {
        OrientedBox box;
        *halfHeight = GetOrientedBox(box) ? box.half.y : 0.0f;
    }
    return position;
}

// The path follower's position is the one used for movement, while `GetCoords` gives the entity's
// place in the world. `SetPosition` updates both.
WorldVec3 Character::GetPosition() {
    return pathFollower_->GetPosition();
}

// Moves the entity in the world and then the path follower. Both steps are needed, because
// `GetPosition` reads the follower and would go on reporting the old place. Without a world, only
// the follower is moved.
void Character::SetPosition(const WorldVec3& position) {
    WorldCoords coords = GetCoords();
    coords.SetOrigin(position);
    if (World* world = TheEngine().GetWorld()) {
        world->MoveEntity(this, coords);
    }
    pathFollower_->Teleport(position);
}

// Changes the path follower only; the entity's coordinates in the world stay as they are.
void Character::ResetPathPosition(const WorldVec3& position) {
    pathFollower_->SetPosition(position);
}

// Places the character at `position` and turns it by at most one step toward `direction`. The
// place is applied even when no turn happens.
void Character::TurnTowards(int elapsedMs, const Vec3& direction, const WorldVec3& position) {
    WorldCoords coords = GetCoords();
    coords.SetOrigin(position);
    const Vec3 flat{direction.x, 0.0f, direction.z};
    // A direction shorter than 0.2 is too weak to turn by, and a purely vertical one has no level
    // part, so normalizing it would divide by zero.
    if (direction.Length() >= 0.2f && !disallowRotation_ && flat.LengthSquared() > 0.0f) {
        const Vec3 f = flat.Normalized();
        const Vec3 facing = coords.GetRow(2);
        // Rounding can push the dot product of two unit vectors slightly past 1, where `acos`
        // would return NaN.
        const float c = std::clamp(Dot(f, facing), -1.0f, 1.0f);
        const float angle = std::acos(c);
        // The turn rate in radians per second slides from the minimum when already facing the
        // target to the maximum when facing away. With limits of 2 and 4, a target 90 degrees off
        // gives c = 0 and a rate of 3, so 50 ms turn by 0.15 radians.
        const float step = static_cast<float>(elapsedMs) * 0.001f *
                           (maxRotationSpeed_ + (minRotationSpeed_ - maxRotationSpeed_) * 0.5f * (c + 1.0f));
        // The last bit is taken in one go, as a full step would overshoot and swing back on the
        // next update.
        if (angle < step) {
            SetFacing(coords, f);
        } else {
            const Vec3 side = coords.GetRow(0);
            // The sign picks the shorter way round. A target exactly behind gives a dot product of
            // 0, which counts as positive, so the turn still gets going.
            const float turn = Dot(f, side) >= 0.0f ? step : -step;
            const Vec3 levelFacing = Vec3{facing.x, 0.0f, facing.z}.Normalized();
            const Vec3 levelSide = Cross(kUp, levelFacing);
            SetFacing(coords, (levelFacing * std::cos(turn) + levelSide * std::sin(turn)).Normalized());
        }
    }
    if (TheEngine().GetWorld() != nullptr) {
        gEngine->GetWorld()->MoveEntity(this, coords);
    }
}

void Character::SetTarget(uint32_t targetId, const WorldVec3& position, int32_t skillIndex) {
    moveTarget_.targetId = targetId;
    moveTarget_.position = position;
    const uint32_t skillId = skillManager_->GetSkillIdByIndex(skillIndex);
    // The id 0 stands for no skill and is stored as -1, which `FollowTarget` later hands to
    // `GetApproachPosition`.
    moveTarget_.skillId = skillId != 0 ? static_cast<int32_t>(skillId) : -1;
}

// Finds where to stand in order to use, follow or attack the target. The order of the cases
// matters: objects with their own use positions come first, then the character itself, other
// entities, allies, melee targets and finally ranged ones. Those that yield a point and a distance
// share the path search at the end; the others return directly.
WorldVec3 Character::GetApproachPosition(uint32_t targetId, int32_t skillId, const WorldVec3& fallback) {
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* item = objects.GetObject<FixedItem>(targetId)) {
        return item->GetUsePosition(GetObjectId());
    }
    if (auto* point = objects.GetObject<StrategicMovementBase>(targetId)) {
        return point->GetUsePosition(GetObjectId());
    }
    const auto* skill = objects.GetObject<Skill>(static_cast<uint32_t>(skillId));
    const float skillRange = skill != nullptr ? skill->GetDistanceProfileRange() : 0.0f;
    const WorldVec3 here = GetPosition();
    if (targetId == GetObjectId()) {
        // Targeting itself gives the present position, which `FollowTarget` takes as having
        // arrived.
        return here;
    }
    WorldVec3 point;
    float distance = 0.0f;
    auto* target = objects.GetObject<Character>(targetId);
    if (target == nullptr) {
        if (auto* entity = objects.GetObject<Entity>(targetId)) {
            point = entity->GetCoords().GetOrigin();
            if (entity->IsSolid() && entity->BlocksPathing()) {
                const Vec3 toward = (point - here).Normalized();
                // The point is pulled back by 0.003 toward the character and no radii are kept as
                // distance, unlike for entities that can be walked up to.
                point.TranslateLocal(toward * -0.003f);
                distance = 0.0f;
            } else {
                distance = GetRadius() + entity->GetRadius();
            }
        } else {
            // The id belongs to no entity, so the caller's position is used and kept at skill
            // range.
            point = fallback;
            distance = skillRange;
        }
    } else if (GetTeam().IsAlly(target->GetTeam())) {
        if (actionState_ == ActionState::Walking) {
            WorldVec3 beside = target->GetCoords().GetOrigin();
            const Vec3 away = (here - beside).Normalized();
            // A walking character keeps both radii plus 1 unit from its ally, on the side it is
            // coming from, and takes no slot in the ring.
            beside.TranslateLocal(away * (GetRadius() + 1.0f + target->GetRadius()));
            return IsReachable(beside, kReachTolerance) ? beside : WorldVec3();
        }
        WorldVec3 slot;
        target->GetDefenderRing().TakeSlot(slot, GetObjectId(), false, target->GetRadius() + 2.0f + GetRadius());
        return slot;
    } else if (skill != nullptr && skill->IsMelee() && !IsA<Player>()) {
        // Melee attackers other than the player stand in the target's ring of attack places.
        WorldVec3 slot;
        target->GetAttackerRing().TakeSlot(slot, GetObjectId(), false,
                                           GetAttackDistance(targetId, GetObjectId(), skillId));
        return slot;
    } else {
        point = target->GetPosition();
        distance = GetRadius() + target->GetRadius() + skillRange;
    }
    WorldVec3 approach = pathFollower_->PointBefore(point, distance);
    // When the path follower offers no usable place, a straight line over the ground is tried
    // instead. With the point 10 units away and a distance of 3, it goes 7 units from here.
    if (approach.GetRegion() == nullptr || !IsReachable(approach, kReachTolerance)) {
        const Vec3 d = point - here;
        const float length = d.Length();
        approach = here;
        // A length of 0 means the character is on the point itself; it stays there, as there is no
        // direction to normalize.
        if (length > 0.0f && !approach.TranslateOnGround(d.Normalized() * (length - distance))) {
            return WorldVec3();
        }
    }
    return approach;
}

// Centre distance at which the skill's range begins to reach: radii of 1 and 0.5 with a range of 2
// give 3.5. A missing target or skill gives 0, and a missing attacker only leaves its radius out.
float Character::GetAttackDistance(uint32_t targetId, uint32_t attackerId, int32_t skillId) const {
    ObjectManager& objects = ObjectManager::Instance();
    auto* target = objects.GetObject<Character>(targetId);
    const auto* skill = objects.GetObject<Skill>(static_cast<uint32_t>(skillId));
    if (target == nullptr || skill == nullptr) {
        return 0.0f;
    }
    const float range = skill->GetDistanceProfileRange();
    if (auto* attacker = objects.GetObject<Character>(attackerId)) {
        return target->GetRadius() + attacker->GetRadius() + range;
    }
    return target->GetRadius() + range;
}

void Character::TakeAttackerSlot(WorldVec3& out, uint32_t otherId, bool distanceOnly) {
    // The result is cleared first, so the caller never keeps an old place when the other character
    // is gone.
    out = WorldVec3();
    if (ObjectManager::Instance().GetObject<Character>(otherId) != nullptr) {
        auto* other = ObjectManager::Instance().GetObject<Character>(otherId);
        attackerRing_->TakeSlot(out, otherId, distanceOnly, GetRadius() + other->GetRadius());
    }
}

void Character::ReleaseAttackerSlot(uint32_t otherId) {
    attackerRing_->ReleaseSlot(otherId);
}

void Character::TakeDefenderSlot(WorldVec3& out, uint32_t otherId, bool distanceOnly) {
    auto* other = ObjectManager::Instance().GetObject<Character>(otherId);
    // Here `out` keeps what the caller put in when the other character is gone, unlike in
    // `TakeAttackerSlot`.
    if (other == nullptr) {
        return;
    }
    defenderRing_->TakeSlot(out, otherId, distanceOnly, GetRadius() + 2.0f + other->GetRadius());
}

void Character::ReleaseDefenderSlot(uint32_t otherId) {
    defenderRing_->ReleaseSlot(otherId);
}

// The scale grows by a fixed 1, not by a factor, so repeated calls add up. Each call needs one
// `ShrinkBack` to return to the earlier scale: 1 becomes 2 and then 1 again.
void Character::GrowLarge() {
    pathingSize_ = static_cast<int32_t>(PathingSize::Large);
    SetScale(GetScale() + 1.0f);
}

void Character::ShrinkBack() {
    pathingSize_ = static_cast<int32_t>(PathingSize::Small);
    SetScale(GetScale() - 1.0f);
}

// A character that stands still counts with twice the path mass of a moving one.
float Character::GetEffectivePathMass() const {
    return IsMoving() ? pathMass_ : pathMass_ * 2.0f;
}

bool Character::IsAtPathPosition(const WorldVec3& point) {
    return pathFollower_->IsAt(point);
}

std::unique_ptr<Path> Character::FindPathTo(const WorldVec3& point) {
    return pathFollower_->RequestPath(GetPosition(), point);
}

bool Character::CanWalk() const {
    return HasAnimation(static_cast<int>(AnimationKind::Walk));
}

// Gives a destination only while running; a walking character gets an empty position even though
// it follows a path.
WorldVec3 Character::GetRunDestination() const {
    return actionState_ == ActionState::Running ? pathFollower_->GetDestination() : WorldVec3();
}

// Brings the character in line with a position told from elsewhere. The path follower's own `IsAt`
// test decides whether the difference is large enough to act on.
void Character::CorrectPosition(const WorldVec3& position) {
    if (pathFollower_->IsAt(position)) {
        // Close enough to stay, but next to a border the place may be told in the region beside
        // the one the character stands in: it moves into that region where it stands, or it would
        // belong to the other region's level while its owner has it in this one. A move carries
        // the character across by itself.
        if (!IsMoving() && position.GetRegion() != nullptr &&
            (GetPosition().GetRegion() != position.GetRegion() || GetRegion() != position.GetRegion())) {
            WorldVec3 here = GetPosition();
            here.ChangeRegion(position.GetRegion());
            SetPosition(here);
        }
        return;
    }
    // A move goes on from the place told toward the same destination, so its next steps start
    // there; one that stands takes no step, and a copy that stands may not be updated at all, so
    // it is moved there now.
    if (IsMoving()) {
        ResyncPath(position);
    } else {
        SetPosition(position);
    }
}

void Character::StandAt(const WorldVec3& position) {
    // The place is set before the stop, so the move ends with the entity and the path follower
    // already standing there.
    SetPosition(position);
    if (IsMoving()) {
        StopMoveAndTell();
    }
}

void Character::ResyncPath(const WorldVec3& position) {
    pathFollower_->SteerToward(position);
}

Path* Character::GetPath() const {
    return pathFollower_->GetPath();
}

// Can be called before there is a path follower, and then gives 0.
float Character::GetCurrentSpeed() const {
    return pathFollower_ ? pathFollower_->GetSpeed() : 0.0f;
}

void Character::ResyncPathFollower() {
    if (pathFollower_) {
        pathFollower_->StopAndResync();
    }
}

} // namespace GAME
