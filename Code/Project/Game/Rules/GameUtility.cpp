/*
 * Turns ids and records into positions, aim points and parsed equations, keeping nothing between
 * calls. An aimed shot starts in ComputeProjectileAimPoint, which looks up both characters, gets
 * the projectile's speed from the attacker's main weapon and the target's velocity from its path,
 * and leaves the geometry to ComputeInterceptPoint. Failure there travels as a position without a
 * region, so a caller has to test the region before using the result. The equation, group member
 * and description line functions stand alone.
 */
#include "Game/Rules/GameUtility.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Text/DesignerEquation.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/PathFollower.h"
#include "Game/Items/Weapon.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/ProjectileBase.h"

#include <cmath>

namespace GAME {

std::unique_ptr<DesignerEquation_Algebra> ParseAlgebraEquation(const std::string& text, const char* failure,
                                                               EquationInterface_Algebra* owner) {
    if (text.empty()) {
        return nullptr;
    }
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    // Empty text and text that does not parse both end in null; only the second is logged, so the
    // log is the one place that tells them apart.
    if (!equation->Parse(text, owner)) {
        Engine::Log(Engine::kLogError, "%s", failure);
        return nullptr;
    }
    return equation;
}

bool GetGroupMemberPosition(const UniqueId& id, WorldVec3& out) {
    EntityGroupRegistry& registry = EntityGroupRegistry::Get();
    registry.Lock();
    const EntityGroup::MemberLocation* placement = registry.FindMemberLocation(id);
    // The location is copied while the registry is locked. After Unlock the pointer is only
    // compared with null, because the registry may change what it points to.
    const EntityGroup::MemberLocation found = placement != nullptr ? *placement : EntityGroup::MemberLocation{};
    registry.Unlock();
    World* world = placement != nullptr ? TheEngine().GetWorld() : nullptr;
    if (world == nullptr) {
        return false;
    }
    // Any region of the world, loaded or not, may hold the placement.
    Region* region = world->GetRegionById(found.region, false);
    if (region == nullptr) {
        return false;
    }
    out = WorldVec3(region, found.position);
    return true;
}

WorldVec3 ComputeInterceptPoint(const WorldVec3& target, const Vec3& velocity, const WorldVec3& shooter, float speed,
                                float extraTime) {
    if (target.GetRegion() == nullptr || speed == 0.0f || shooter.GetRegion() == nullptr) {
        return WorldVec3();
    }
    if (velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f) {
        return target;
    }
    // Solves |d + velocity * t| = speed * t, which gives a*t^2 + b*t + Dot(d, d) = 0. With the
    // target 30 units ahead, moving away at 5, and a projectile speed of 10: a = -75, b = 300,
    // disc = 360000, so t1 = -2 and t2 = 6. The target is then 60 units away, just as far as the
    // projectile flies in 6 seconds.
    const Vec3 d = target - shooter;
    const float a = Dot(velocity, velocity) - speed * speed;
    const float b = 2.0f * Dot(velocity, d);
    const float disc = b * b - 4.0f * a * Dot(d, d);
    // Both formulas below divide by a, so nearly equal speeds have to leave before them.
    if (a > -0.0001f && a < 0.0001f) {
        return WorldVec3();
    }
    auto moved = [&](float t) {
        WorldVec3 at = target;
        at.Translate(velocity * t, true);
        return at;
    };
    if (disc < 0.0f) {
        return WorldVec3();
    }
    if (disc == 0.0f) {
        return moved(b / (-2.0f * a));
    }
    const float root = std::sqrt(disc);
    const float t1 = (root - b) / (2.0f * a);
    const float t2 = (-b - root) / (2.0f * a);
    // Written as negated comparisons so that a NaN time counts as no solution too.
    if (!(t1 >= 0.0f) && !(t2 >= 0.0f)) {
        return WorldVec3();
    }
    float t = 0.0f;
    if (t1 > 0.0f && t2 > 0.0f) {
        // With two times ahead, the earlier meeting is taken.
        t = std::min(t1, t2);
    } else if (t1 > 0.0f) {
        t = t1;
    } else {
        t = t2;
    }
    return moved(t + extraTime);
}

namespace {

/// The speed of the projectile the weapon shoots, 0 without a weapon or a projectile record. The
/// record is read through a short-lived object of its own.
float ProjectileSpeedOf(uint32_t weaponId) {
    ObjectManager& objects = ObjectManager::Instance();
    const Weapon* weapon = objects.GetObject<Weapon>(weaponId);
    if (weapon == nullptr || weapon->GetBasicProjectileName().empty()) {
        return 0.0f;
    }
    // The speed is asked of a real projectile object, so one is created for the question and must
    // be destroyed again before returning, or each aim would leave an object behind.
    auto* probe = objects.CreateObjectFromFile<ProjectileBase>(weapon->GetBasicProjectileName());
    if (probe == nullptr) {
        return 0.0f;
    }
    const float speed = probe->GetEffectiveVelocity();
    objects.DestroyObject(probe, __FILE__, __LINE__);
    return speed;
}

/// The velocity of a character walking its path, scaled; zero while it stands or when the result
/// is not finite.
Vec3 WalkingVelocity(Character& character, float factor) {
    if (character.GetPath() == nullptr) {
        return Vec3{};
    }
    const Vec3 heading = character.GetPathFollower().GetDirection();
    const float length = heading.Length();
    if (!(length > 0.0f)) {
        return Vec3{};
    }
    // Dividing by the length makes the heading a unit vector, so its own size does not matter:
    // heading (3, 0, 4), speed 10 and factor 0.5 give (3, 0, 4), a velocity of length 5.
    const Vec3 velocity = heading * (character.GetCurrentSpeed() * factor / length);
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z)) {
        return Vec3{};
    }
    return velocity;
}

} // namespace

WorldVec3 ComputeProjectileAimPoint(const AimRequest& attack, float velocityFactor) {
    ObjectManager& objects = ObjectManager::Instance();
    Character* attacker = objects.GetObject<Character>(attack.attackerId);
    Character* target = objects.GetObject<Character>(attack.targetId);
    if (attacker == nullptr || target == nullptr) {
        return WorldVec3();
    }
    // A speed of 0, from a missing weapon or projectile, needs no test here: ComputeInterceptPoint
    // answers it with no region, even for a standing target.
    const float speed = ProjectileSpeedOf(attacker->GetSkillManager().GetMainWeaponId());
    return ComputeInterceptPoint(target->GetPosition(), WalkingVelocity(*target, velocityFactor),
                                 attacker->GetPosition(), speed, 0.0f);
}

void AppendStyledLines(const std::vector<std::wstring>& lines, int32_t style, std::vector<DescriptionLine>& out) {
    for (const std::wstring& line : lines) {
        out.emplace_back(style, line, false);
    }
}

} // namespace GAME
