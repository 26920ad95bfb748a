/*
 * Supplies the flight, hit and clean-up steps that the projectile kinds put together. Load reads
 * the record, SetLaunchInfo and then AddProjectileModifier fill in the shot, and Launch sets the
 * point where the first sweep begins. The LaunchAimed, LaunchStraight and LaunchBallistic steps
 * set the body moving, while DetectHits and Explode find targets and pass them to the skills. The
 * hit, explosion and fragment lists share the same modifier entries, so a strike recorded by one
 * step is seen by the others. Finish ends the projectile's life.
 */
#include "Game/WorldObjects/ProjectileBase.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Effects/WeaponTrail.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Terrain/Tile.h"
#include "Engine/World/Ballistics.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Team.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/WorldObjects/Decoration.h"
#include "Game/WorldObjects/FixedItemDoor.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace GAME {

GAME_REGISTER_CLASS(ProjectileBase, Actor);

namespace {

constexpr int32_t kFumbleKind = 24;
constexpr int32_t kProjectileFumbleKind = 25;
// Both limits are in degrees, while LaunchBallistic takes its angle in radians.
constexpr float kMinLaunchAngle = 10.0f;
constexpr float kMaxLaunchAngle = 80.0f;
/// The nearly flat throw of a target too close for the launch angle.
constexpr float kFlatThrowDegrees = 0.1f;
// A ballistic throw slower than this, or than the record velocity if that is lower, is tried again
// at the flat angle.
constexpr float kSlowestThrow = 5.0f;

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// Rejects NaN, infinity, zero and negative results, so that an unsolvable throw never reaches the
// physics as a velocity.
bool IsFiniteSpeed(float speed) {
    return std::isfinite(speed) && speed > 0.0f;
}

} // namespace

// Appends to the out list without clearing it, and leaves it as it was when there is no world.
void FindCharactersInRadius(std::vector<Character*>& out, Region* region, const WorldVec3& centre, float radius,
                            int queryKind) {
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        return;
    }
    std::vector<Entity*> entities;
    world->GetEntitiesInRadius(entities, region, centre.GetRegionPosition(), radius, false, queryKind);
    for (Entity* entity : entities) {
        if (entity != nullptr && entity->IsA<Character>()) {
            out.push_back(static_cast<Character*>(entity));
        }
    }
}

// An empty name gives null without a creation attempt, so callers can pass an optional record
// field straight in and test only the result.
EffectEntity* CreateEffectEntityFromFile(const std::string& recordName) {
    if (recordName.empty()) {
        return nullptr;
    }
    return ObjectManager::Instance().CreateObjectFromFile<EffectEntity>(recordName);
}

ProjectileBase::ProjectileBase() = default;

// Destroys the sound packs and preloaded effects that Load created for this projectile. They are
// held by id and looked up again here, so one that has already gone is simply skipped.
ProjectileBase::~ProjectileBase() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : {hitSoundId_, explodingHitSoundId_, swipeSoundId_, bounceSoundId_, destructSoundId_,
                        impactFxPreloadId_, explodingImpactFxPreloadId_}) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object, __FILE__, __LINE__);
        }
    }
}

uint32_t ProjectileBase::LoadSound(const LoadTable& record, const char* key) {
    const std::string name = record.GetString(key, "");
    if (name.empty()) {
        return 0;
    }
    auto* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(name);
    return pack != nullptr ? pack->GetObjectId() : 0;
}

// Reads the record once and creates the sounds and effects it names. Missing sounds leave id 0,
// and missing animations leave their flags false, which the later steps test before playing.
void ProjectileBase::Load(const LoadTable& record) {
    Actor::Load(record);
    velocity_ = record.GetFloat("projectileVelocity", 0.0f);
    distance_ = record.GetFloat("projectileDistance", 0.0f);
    // The record gives seconds and the field holds whole milliseconds, with any fraction cut off:
    // 1.5 becomes 1500.
    hitTimeToLiveMs_ = static_cast<int32_t>(record.GetFloat("projectileHitTimeToLive", 0.0f) * 1000.0f);
    missTimeToLiveMs_ = static_cast<int32_t>(record.GetFloat("projectileMissTimeToLive", 0.0f) * 1000.0f);
    hitSoundId_ = LoadSound(record, "projectileHitSound");
    explodingHitSoundId_ = LoadSound(record, "projectileExplodingHitSound");
    swipeSoundId_ = LoadSound(record, "projectileSwipeSound");
    bounceSoundId_ = LoadSound(record, "projectileBounceSound");
    destructSoundId_ = LoadSound(record, "projectileDestructSound");
    launchAngle_ = record.GetFloat("launchangle", 0.0f);
    // Without the key the radius becomes 5, replacing the 10 that the member starts with.
    notificationRadius_ = record.GetFloat("notificationRadius", kDefaultNotificationRadius);
    weaponTrailName_ = record.GetString("projectileWeaponTrail", "");
    const std::string flightFx = record.GetString("projectileFlightFX", "");
    if (!flightFx.empty()) {
        flightFx_.Attach(flightFx, this);
    }
    impactFxName_ = record.GetString("projectileImpactFX", "");
    // This instance is never placed in the world; it is kept by id for PreloadResources and the
    // destructor. SpawnImpactFx creates a new effect from the stored name for each impact.
    if (EffectEntity* preload = CreateEffectEntityFromFile(impactFxName_)) {
        impactFxPreloadId_ = preload->GetObjectId();
    }
    explodingImpactFxName_ = record.GetString("projectileExplodingImpactFX", "");
    if (EffectEntity* preload = CreateEffectEntityFromFile(explodingImpactFxName_)) {
        explodingImpactFxPreloadId_ = preload->GetObjectId();
    }
    const std::string launchAnimation = record.GetString("projectileLaunchAnimation", "");
    if (!launchAnimation.empty()) {
        launchAnimation_.Load(launchAnimation, "", record.GetFloat("projectileLaunchAnimationSpeed", 0.0f), 1.0f);
        hasLaunchAnimation_ = true;
    }
    const std::string flightAnimation = record.GetString("projectileFlightAnimation", "");
    if (!flightAnimation.empty()) {
        flightAnimation_.Load(flightAnimation, "", record.GetFloat("projectileFlightAnimationSpeed", 0.0f), 1.0f);
        hasFlightAnimation_ = true;
    }
}

// Passes the request on to the objects that Load created. It must therefore run after Load, since
// before it the ids are still 0.
void ProjectileBase::PreloadResources(bool withTextures) {
    Actor::PreloadResources(withTextures);
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : {hitSoundId_, explodingHitSoundId_, swipeSoundId_, bounceSoundId_, destructSoundId_}) {
        if (auto* pack = objects.GetObject<SoundPak>(id)) {
            pack->RequestLoad(0);
        }
    }
    for (uint32_t id : {impactFxPreloadId_, explodingImpactFxPreloadId_}) {
        if (auto* effect = objects.GetObject<EffectEntity>(id)) {
            effect->PreloadResources(withTextures);
        }
    }
    flightFx_.QueueResourceLoads(withTextures);
}

bool ProjectileBase::CanCollideWith(const Entity& other) const {
    // Tiles, doors and decorations are collided with as scenery.
    return other.IsA<Tile>() || other.IsA<FixedItemDoorBase>() || other.IsA<Decoration>();
}

// Moves from the launch animation (phase 1) to the flight animation (phase 2) when the "End" event
// arrives.
void ProjectileBase::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    Actor::OnAnimationEvent(source, event);
    static const Md5Digest kEnd = HashName("End");
    // The phase test keeps later "End" events from starting the flight animation again, and also
    // ignores them after a collision has set the phase to 0.
    if (animationPhase_ == 1 && event == kEnd) {
        animationPhase_ = 2;
        if (hasFlightAnimation_) {
            flightAnimation_.Play(*this, Md5Digest{}, true, 0, 1.0f);
        }
    }
}

// The first update only sets up the trails and returns. Later ones count down to the next warning
// until Finish has been called.
void ProjectileBase::Update(int elapsedMs) {
    Actor::Update(elapsedMs);
    if (trailSetUpPending_) {
        SetUpWeaponTrails(weaponTrailName_);
        trailSetUpPending_ = false;
        return;
    }
    if (finished_) {
        return;
    }
    // The countdown starts at 0, so the first update to get here with time elapsed warns at once.
    // With 16 ms updates the next warning comes after 13 more, as 200 - 13 * 16 is -8.
    notifyCountdownMs_ -= elapsedMs;
    if (notifyCountdownMs_ < 0) {
        notifyCountdownMs_ = kNotifyIntervalMs;
        NotifyNearbyCharacters();
    }
}

// A record without an angle holds 0 and so yields 10; one with 95 yields 80.
float ProjectileBase::GetLaunchAngle() const {
    return std::clamp(launchAngle_, kMinLaunchAngle, kMaxLaunchAngle);
}

// The seed fixes the sequence of later draws for deviation and fragments, so each draw added or
// removed in those steps shifts the ones after it.
void ProjectileBase::SetLaunchInfo(const ProjectileLaunchInfo& info, uint32_t seed) {
    launchInfo_ = info;
    random_.Seed(seed);
}

// Sorts a contribution into the lists that the hit, explosion and fragment steps walk.
// SetLaunchInfo must come first, because the launching skill's id decides the sorting.
void ProjectileBase::AddProjectileModifier(const ProjectileModifier& modifier) {
    modifierValues_.push_back(modifier);
    auto entry = std::make_unique<ProjectileModifierEntry>();
    entry->modifier = modifier;
    // The lists hold plain pointers into entries owned by modifierEntries_. Each entry is
    // allocated on its own, so growth of that vector does not move it and the pointers stay valid.
    ProjectileModifierEntry* raw = entry.get();
    modifierEntries_.push_back(std::move(entry));
    if (!modifier.fragmentsName.empty()) {
        fragmentModifiers_.push_back(raw);
        // If skill 3 launched the projectile, a modifier of skill 7 that names fragments stops
        // here and neither strikes nor explodes. A modifier without fragments goes on to the lists
        // below whatever its skill.
        if (modifier.skillId != launchInfo_.skillId) {
            return;
        }
    }
    if (modifier.explosionRadius > 0.0f) {
        explosionModifiers_.push_back(raw);
    }
    hitModifiers_.push_back(raw);
}

// Without this start point the first sweep would run from wherever lastSweepPoint_ happened to be,
// so a kind that overrides Launch must set it too.
void ProjectileBase::Launch() {
    lastSweepPoint_ = launchInfo_.launchCoords.GetOrigin();
}

void ProjectileBase::PlaySound(uint32_t soundId, const WorldCoords& at, uint32_t followId) {
    auto* pack = ObjectManager::Instance().GetObject<SoundPak>(soundId);
    if (pack == nullptr) {
        return;
    }
    pack->Play3D(at.GetOrigin(), false, false);
    // Swipe and bounce sounds pass the projectile's id and travel with it. Hit, exploding-hit and
    // destruct sounds pass 0 and stay where they were started.
    if (followId != 0) {
        pack->AttachPlayingToEntity(followId);
    }
}

void ProjectileBase::PlaySwipeSound(const WorldCoords& at) {
    PlaySound(swipeSoundId_, at, GetObjectId());
}

void ProjectileBase::PlayHitSound(const WorldCoords& at) {
    PlaySound(hitSoundId_, at, 0);
}

void ProjectileBase::PlayExplodingHitSound(const WorldCoords& at) {
    PlaySound(explodingHitSoundId_, at, 0);
}

void ProjectileBase::PlayDestructSound(const WorldCoords& at) {
    PlaySound(destructSoundId_, at, 0);
}

void ProjectileBase::PlayBounceSound(const WorldCoords& at) {
    PlaySound(bounceSoundId_, at, GetObjectId());
}

// Looks the attacker up anew on each call instead of keeping a pointer, since the character may be
// gone before the projectile is. Callers must handle null.
Character* ProjectileBase::GetOwner() const {
    return launchInfo_.attackerId != 0 ? ObjectManager::Instance().GetObject<Character>(launchInfo_.attackerId)
                                       : nullptr;
}

// Does nothing once the owner is gone, because enemies are judged against the owner's team.
void ProjectileBase::NotifyNearbyCharacters() {
    Character* owner = GetOwner();
    if (owner == nullptr) {
        return;
    }
    std::vector<Character*> nearby;
    FindCharactersInRadius(nearby, GetRegion(), GetCoords().GetOrigin(), notificationRadius_, 2);
    for (Character* character : nearby) {
        if (character->GetTeam().IsEnemy(owner->GetTeam())) {
            character->NotifyProjectileIncoming(GetObjectId());
        }
    }
}

void ProjectileBase::StartLaunchAnimation() {
    // The phase is set before Play so that an "End" event finds it at 1. If there is no launch
    // animation or it does not start, the code below goes straight to phase 2, since no such event
    // would come.
    animationPhase_ = 1;
    if (hasLaunchAnimation_ && launchAnimation_.Play(*this, Md5Digest{}, false, 0, 1.0f)) {
        return;
    }
    animationPhase_ = 2;
    if (hasFlightAnimation_) {
        flightAnimation_.Play(*this, Md5Digest{}, true, 0, 1.0f);
    }
}

// Counts the usable anchor points, removes the trails of an earlier call and creates one trail per
// anchor. An empty name still removes the old trails and updates the count.
void ProjectileBase::SetUpWeaponTrails(const std::string& recordName) {
    static const Md5Digest kAnchor1 = HashName("Anchor1");
    static const Md5Digest kAnchor3 = HashName("Anchor3");
    // An attachment point at exactly (0, 0, 0) in its region is taken as absent.
    const auto isOrigin = [](const WorldCoords& coords) {
        const Vec3& p = coords.GetOrigin().GetRegionPosition();
        return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f;
    };
    anchorCount_ = 0;
    // Anchor1 alone gives one trail, and Anchor1 with Anchor3 gives two. Anchor3 without Anchor1
    // gives none.
    if (!isOrigin(GetAttachPointCoords(kAnchor1))) {
        anchorCount_ = isOrigin(GetAttachPointCoords(kAnchor3)) ? 1 : 2;
    }
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t& id : weaponTrailIds_) {
        if (auto* trail = objects.GetObject<WeaponTrail>(id)) {
            DetachEntity(trail);
            objects.DestroyObject(trail, __FILE__, __LINE__);
        }
        id = 0;
    }
    for (uint32_t i = 0; i < anchorCount_ && !recordName.empty(); ++i) {
        auto* trail = objects.CreateObjectFromFile<WeaponTrail>(recordName);
        if (trail == nullptr) {
            // A trail that cannot be created leaves its slot at 0, and the start loop below passes
            // over it.
            continue;
        }
        trail->SetAnchorPair(static_cast<int>(i));
        trail->SetBounds(GetBounds(false), false);
        AttachEntity(trail, Coords::Identity(), "");
        weaponTrailIds_[i] = trail->GetObjectId();
    }
    for (uint32_t id : weaponTrailIds_) {
        if (auto* trail = objects.GetObject<WeaponTrail>(id)) {
            trail->Start();
        }
    }
}

WorldCoords ProjectileBase::GetTargetAttachCoords(const Character& character) const {
    static const Md5Digest kTarget = HashName(kTargetAttachPoint);
    return character.GetAttachPointCoords(kTarget);
}

// Once in the world, the projectile is moved through the world instead of by writing its
// coordinates directly.
void ProjectileBase::MoveTo(const WorldCoords& coords) {
    World* world = TheEngine().GetWorld();
    if (world != nullptr && IsInWorld()) {
        world->MoveEntity(this, coords);
    } else {
        SetCoords(coords);
    }
}

void ProjectileBase::SetVelocity(const Vec3& velocity) {
    if (PhysicsEngine* physics = TheEngine().GetPhysicsEngine()) {
        physics->SetLinearVelocity(this, velocity);
    }
}

void ProjectileBase::Halt() {
    SetVelocity(Vec3{0.0f, 0.0f, 0.0f});
}

// The bonus is a percentage: a velocity of 20 with a bonus of 25 gives 25.
float ProjectileBase::GetEffectiveVelocity() const {
    return velocity_ * (1.0f + launchInfo_.speedBonus / 100.0f);
}

// Turns to the aim point, applies any deviation and only then reads the forward row for the
// velocity. Taking the velocity earlier would turn a fumbled shot without changing its path.
void ProjectileBase::LaunchAimed(const WorldVec3& aimPoint) {
    SetGravityEnabled(false);
    SetPhysicsType(PhysicsType::RigidBody);
    MoveTo(WorldCoords::MakeLookAt(GetCoords().GetOrigin(), aimPoint, Vec3{0.0f, 1.0f, 0.0f}));
    ApplyDeviation();
    SetVelocity(GetCoords().GetRow(2) * GetEffectiveVelocity());
}

// Keeps the heading the projectile already has, apart from deviation, and uses the record velocity
// without the speed bonus.
void ProjectileBase::LaunchStraight() {
    SetGravityEnabled(false);
    SetPhysicsType(PhysicsType::RigidBody);
    ApplyDeviation();
    SetVelocity(GetCoords().GetRow(2) * velocity_);
}

// Faces the target on the level, solves the speed that reaches it at the given angle, then tilts
// up by that angle and lets go under gravity. The deviation comes after the speed is solved, so a
// fumbled throw keeps its speed and misses.
void ProjectileBase::LaunchBallistic(const WorldVec3& target, bool spin, float angleRadians) {
    const WorldVec3 here = GetCoords().GetOrigin();
    WorldVec3 aim = target;
    WorldVec3 level = target;
    // Brings the second point to the launch height, so the look-at below sets only the heading and
    // the launch angle is measured from the horizontal.
    level.TranslateLocal(Vec3{0.0f, -(target - here).y, 0.0f});
    const Vec3 toTarget = target - here;
    // The limit is a squared distance, so it covers targets within 0.01 units. Without a
    // replacement there would be no direction to face.
    if (toTarget.x * toTarget.x + toTarget.y * toTarget.y + toTarget.z * toTarget.z <= 0.0001f) {
        // A target on top of the launch point is replaced by one a full range ahead.
        const Vec3 ahead = GetCoords().GetRow(2) * distance_;
        aim.TranslateLocal(ahead);
        level.TranslateLocal(ahead);
    }
    MoveTo(WorldCoords::MakeLookAt(here, level, Vec3{0.0f, 1.0f, 0.0f}));
    float angle = angleRadians;
    float speed = LaunchSpeedForAngle(here, aim, angle);
    // With a velocity of 20 the limit is 5, so a solved speed of 4 is tried again at the flat
    // angle. With a velocity of 3 the limit is 3, and the same speed of 4 is kept.
    if (IsFiniteSpeed(speed) && speed < std::min(velocity_, kSlowestThrow)) {
        const float flat = Radians(kFlatThrowDegrees);
        const float flatSpeed = LaunchSpeedForAngle(here, aim, flat);
        // A retry the flat angle cannot reach keeps the first throw.
        if (IsFiniteSpeed(flatSpeed)) {
            angle = flat;
            speed = flatSpeed;
        }
    } else if (!IsFiniteSpeed(speed)) {
        // A target the angle cannot reach is thrown with the record's velocity at that angle.
        speed = velocity_;
    }
    // The negative turn about the local x axis raises the forward row above the horizon.
    MoveTo(GetCoords() * Coords::FromAxisAngle(Vec3{1.0f, 0.0f, 0.0f}, -angle));
    ApplyDeviation();
    SetGravityEnabled(true);
    SetPhysicsType(PhysicsType::RigidBody);
    SetVelocity(GetCoords().GetRow(2) * speed);
    if (spin) {
        Vec3 spinVelocity;
        // Each axis gets its own spin: a draw of 0 gives -10 and a draw of 1073741824 gives 0.
        for (float* axis : {&spinVelocity.x, &spinVelocity.y, &spinVelocity.z}) {
            *axis = static_cast<float>(static_cast<double>(CRand()) * 20.0 / 2147483648.0) - 10.0f;
        }
        if (PhysicsEngine* physics = TheEngine().GetPhysicsEngine()) {
            physics->SetAngularVelocity(this, spinVelocity);
        }
    }
}

// Must run after the projectile has its heading and before its velocity is taken from the forward
// row, as the launch steps do. It returns without drawing from the generator when there is no
// owner or neither fumble value is above 0.
void ProjectileBase::ApplyDeviation() {
    Character* owner = GetOwner();
    if (owner == nullptr) {
        return;
    }
    const DurationDamageManager& durations = owner->GetDurationDamageManager();
    const float fumble = durations.GetValue(kFumbleKind);
    const float projectileFumble = durations.GetValue(kProjectileFumbleKind);
    if (!(fumble > 0.0f) && !(projectileFumble > 0.0f)) {
        return;
    }
    const float a = random_.RandomFloat(0.0f, 100.0f);
    const float b = random_.RandomFloat(0.0f, 100.0f);
    // Either roll can cause the fumble. With values of 30 and 20 the throw stays true in about 0.7
    // * 0.8 = 56 percent of cases.
    if (a > fumble && b > projectileFumble) {
        return;
    }
    float yaw = random_.RandomFloat(10.0f, 20.0f);
    float pitch = random_.RandomFloat(5.0f, 10.0f);
    // Picks one of the four sign combinations, so the throw can stray to either side and up or
    // down; the default case leaves both angles positive.
    switch (random_.RandomInt(0, 3)) {
    case 0:
        yaw = -yaw;
        break;
    case 1:
        pitch = -pitch;
        break;
    case 2:
        yaw = -yaw;
        pitch = -pitch;
        break;
    default:
        break;
    }
    WorldCoords coords = GetCoords() * Coords::FromAxisAngle(Vec3{0.0f, 1.0f, 0.0f}, Radians(yaw));
    coords = coords * Coords::FromAxisAngle(Vec3{1.0f, 0.0f, 0.0f}, Radians(pitch));
    // Two rotations in a row can leave rounding errors in the axes, and the forward row is used
    // afterwards as a unit direction for the velocity.
    coords.Orthonormalize();
    MoveTo(coords);
}

// Casts a ray from the end of the last sweep to the current sweep point. The stretches join up, so
// a fast projectile does not skip a target between two updates.
void ProjectileBase::SweepForTargets(std::vector<uint32_t>& out) {
    const WorldVec3 end = GetSweepPoint().GetOrigin();
    const Vec3 path = end - lastSweepPoint_;
    const float length = std::sqrt(path.x * path.x + path.y * path.y + path.z * path.z);
    WorldRay ray;
    ray.origin = lastSweepPoint_;
    // A projectile that has not moved has no path to normalise, so its forward row is used and a
    // division by zero is avoided.
    ray.direction = length > 0.0f ? path * (1.0f / length) : GetCoords().GetRow(2);
    // The ray is at least 1 unit long: after a move of 0.4 it looks 0.6 beyond the sweep point.
    TheGameEngine().GetActorsOnRay(launchInfo_.attackerTeam, ray, out, launchInfo_.attackerId, launchInfo_.hitsAllies,
                                   std::max(length, 1.0f));
    lastSweepPoint_ = end;
}

// A skill that no longer exists is skipped, so its contribution has no effect.
void ProjectileBase::StrikeWith(ProjectileModifierEntry& entry, const std::vector<uint32_t>& ids,
                                const WorldCoords& at) {
    if (auto* skill = ObjectManager::Instance().GetObject<Skill>(entry.modifier.skillId)) {
        skill->OnTargetsHit(launchInfo_, at, ids);
    }
}

// Sweeps once and lets each hit modifier take the targets that are new to it. Candidates already
// in an entry's list are passed over.
void ProjectileBase::DetectHits(bool single, std::vector<uint32_t>& out) {
    std::vector<uint32_t> candidates;
    SweepForTargets(candidates);
    if (candidates.empty()) {
        return;
    }
    for (ProjectileModifierEntry* entry : hitModifiers_) {
        std::vector<uint32_t> fresh;
        for (uint32_t id : candidates) {
            if (std::find(entry->hitIds.begin(), entry->hitIds.end(), id) != entry->hitIds.end()) {
                continue;
            }
            fresh.push_back(id);
            entry->hitIds.push_back(id);
            // In single mode each contribution takes its first new target only. With candidates 4
            // and 9 and 4 already struck, it takes 9; any left over are not recorded and can be
            // struck by a later sweep.
            if (single) {
                break;
            }
        }
        // The caller learns only of the launching skill's strikes, while the skills of the other
        // contributions are still told of theirs below.
        if (entry->modifier.skillId == launchInfo_.skillId) {
            out.insert(out.end(), fresh.begin(), fresh.end());
        }
        StrikeWith(*entry, fresh, GetCoords());
    }
}

// Each exploding contribution uses its own radius around the given point. The result says that
// such a contribution exists, even if nobody was in range.
bool ProjectileBase::Explode(bool ignoreHitLists, const WorldCoords& at) {
    for (ProjectileModifierEntry* entry : explosionModifiers_) {
        std::vector<uint32_t> ids;
        TheGameEngine().GetActorsInRadius(launchInfo_.attackerTeam, at.GetOrigin(), ids, launchInfo_.attackerId,
                                          launchInfo_.hitsAllies, entry->modifier.explosionRadius);
        // The hit list is the one DetectHits fills, so with false a target already struck in
        // flight is spared by the blast. With true everyone in range is struck and nothing is
        // recorded.
        if (!ignoreHitLists) {
            std::vector<uint32_t> fresh;
            for (uint32_t id : ids) {
                if (std::find(entry->hitIds.begin(), entry->hitIds.end(), id) == entry->hitIds.end()) {
                    fresh.push_back(id);
                    entry->hitIds.push_back(id);
                }
            }
            ids = std::move(fresh);
        }
        StrikeWith(*entry, ids, at);
    }
    return !explosionModifiers_.empty();
}

// Creates the fragments of each contribution one unit above the given point, spread around the
// vertical axis, and launches them as projectiles of their own with the same attacker.
void ProjectileBase::SpawnFragments(uint32_t excludedId, const WorldCoords& at) {
    WorldCoords origin(at.GetOrigin());
    origin.GetOrigin().TranslateOnGround(Vec3{0.0f, 0.0f, 0.0f});
    origin.GetOrigin().TranslateLocal(Vec3{0.0f, 1.0f, 0.0f});
    bool first = true;
    ObjectManager& objects = ObjectManager::Instance();
    for (ProjectileModifierEntry* entry : fragmentModifiers_) {
        const ProjectileModifier& modifier = entry->modifier;
        const int32_t count = random_.RandomInt(modifier.fragmentsMin, modifier.fragmentsMax);
        if (count < 1 || modifier.fragmentsName.empty()) {
            continue;
        }
        float angle = 0.0f;
        for (int32_t i = 0; i < count; ++i) {
            // The step is a whole number of degrees, changed by up to 30 either way and added to
            // the last angle. Four fragments step by 90, so each gap lies between 60 and 120.
            angle += static_cast<float>(360 / count + random_.RandomInt(-30, 30));
            WorldCoords coords = origin;
            const Coords turn = Coords::FromAxisAngle(Vec3{0.0f, 1.0f, 0.0f}, Radians(angle));
            // Replaces only the three rotation rows, so the fragment keeps the common starting
            // position.
            for (int row = 0; row < 3; ++row) {
                coords.SetRow(row, turn.Row(row));
            }
            auto* fragment = objects.CreateObjectFromFile<ProjectileBase>(modifier.fragmentsName);
            if (fragment == nullptr) {
                Log(LogLevel::Error, "Failed to spawn projectile fragments (%s)", modifier.fragmentsName);
                continue;
            }
            ProjectileLaunchInfo info;
            info.skillId = modifier.skillId;
            info.attackerId = launchInfo_.attackerId;
            info.launchCoords = coords;
            info.targetPosition = coords.GetOrigin();
            info.attackerTeam = launchInfo_.attackerTeam;
            info.piercingChance = modifier.piercingChance;
            fragment->SetLaunchInfo(info, static_cast<uint32_t>(random_.RandomInt(1, 32767)));
            // The fragment's own modifier names no fragments, so it does not split again. It is
            // added after SetLaunchInfo, as AddProjectileModifier requires.
            ProjectileModifier own;
            own.skillId = modifier.skillId;
            own.explosionRadius = modifier.explosionRadius;
            fragment->AddProjectileModifier(own);
            // A fragment never strikes the target its parent has just struck.
            fragment->ResetHitLists({excludedId});
            // One swipe sound serves the whole burst, across all contributions.
            if (first) {
                fragment->PlaySwipeSound(coords);
                first = false;
            }
            fragment->Launch();
        }
    }
}

// Adds up the chances of every modifier with this skill id: 10 and 15 give 25, and an unknown id
// gives 0. It does not cap the sum.
float ProjectileBase::GetModifierPiercing(uint32_t skillId) const {
    float sum = 0.0f;
    for (const ProjectileModifier& modifier : modifierValues_) {
        if (modifier.skillId == skillId) {
            sum += modifier.piercingChance;
        }
    }
    return sum;
}

// Replaces the lists instead of adding to them, so an empty argument lets every target be struck
// again. It reaches only entries already added, so it must follow AddProjectileModifier.
void ProjectileBase::ResetHitLists(const std::vector<uint32_t>& ids) {
    for (auto* list : {&hitModifiers_, &explosionModifiers_, &fragmentModifiers_}) {
        for (ProjectileModifierEntry* entry : *list) {
            entry->hitIds = ids;
        }
    }
}

void ProjectileBase::SpawnImpactFx() {
    // Built from the position alone, so the effect does not take on the projectile's rotation.
    WorldCoords at(GetCoords().GetOrigin());
    if (EffectEntity* effect = CreateEffectEntityFromFile(impactFxName_)) {
        effect->StartEffect();
        effect->AddToWorld(at, true);
    }
}

void ProjectileBase::SpawnExplodingImpactFx() {
    WorldCoords at(GetCoords().GetOrigin());
    if (EffectEntity* effect = CreateEffectEntityFromFile(explodingImpactFxName_)) {
        effect->StartEffect();
        effect->AddToWorld(at, true);
    }
}

void ProjectileBase::Finish() {
    if (finished_) {
        return;
    }
    // Set before the clean-up so that a second call, even one made during it, returns at once and
    // the object is not destroyed twice.
    finished_ = true;
    // The flight effect is let go at the last position, while the projectile is still in the
    // world.
    flightFx_.Release(WorldCoords(GetCoords().GetOrigin()));
    if (World* world = TheEngine().GetWorld(); world != nullptr && IsInWorld()) {
        world->RemoveEntity(this);
    }
    ObjectManager::Instance().DestroyObject(this, __FILE__, __LINE__);
}

// Takes the projectile out of the simulation and reports the landing to the owner. It does not
// call Finish, so the projectile remains until a later step ends it.
void ProjectileBase::OnCollision(const Contact& contact) {
    animationPhase_ = 0;
    SetGravityEnabled(true);
    SetPhysicsType(PhysicsType::None);
    if (PhysicsEngine* physics = TheEngine().GetPhysicsEngine()) {
        physics->RemoveEntity(this);
    }
    if (Character* owner = GetOwner()) {
        // The physics reports no point of contact: the projectile's own position stands for it,
        // in the frame of the launch region.
        Contact landed = contact;
        WorldVec3 here = GetCoords().GetOrigin();
        // Positions are relative to a region, so a projectile that has crossed into another one
        // must be converted before its coordinates mean anything beside the launch coordinates.
        here.ChangeRegion(launchInfo_.launchCoords.GetOrigin().GetRegion());
        landed.point = here.GetRegionPosition();
        owner->NotifyProjectileCollision(launchInfo_, landed);
    }
}

} // namespace GAME
