/*
 * Runs six kinds of projectile as small state machines driven by Launch, Update and OnCollision. A
 * launch places the projectile, gives it its motion, starts the flight effect and runs Update(0),
 * so the first step happens at once; if the world refuses the placement, the state stays Idle and
 * later updates strike nothing. The exploding kind, the grenade and the area effect do their
 * damage through Explode and SpawnFragments, while the fireball, the terrain follower and the
 * arrow share FlyAndStrike. Contacts and Stop change the state, and the next Update often does the
 * rest, so the order of state tests inside each Update matters.
 */
#include "Game/WorldObjects/ProjectileKinds.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"

#include <cmath>
#include <numbers>

namespace GAME {

GAME_REGISTER_CLASS(ProjectileExploding, ProjectileBase);
GAME_REGISTER_CLASS(ProjectileGrenade, ProjectileBase);
GAME_REGISTER_CLASS(ProjectileAreaEffect, ProjectileBase);
GAME_REGISTER_CLASS(ProjectileFireballLike, ProjectileBase);
GAME_REGISTER_CLASS(ProjectileTerrainFollowing, ProjectileFireballLike);
GAME_REGISTER_CLASS(ProjectileArrowLike, ProjectileBase);

namespace {

// Id 0 stands for no target. Callers must handle null and then fall back to the target point of
// the launch record.
Character* FindCharacter(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Character>(id) : nullptr;
}

float Distance(const WorldVec3& a, const WorldVec3& b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

/// Puts the projectile into the world at its launch placement; false when the world refuses it.
bool EnterWorld(ProjectileBase& projectile, const WorldCoords& placement) {
    // Without a world the projectile still takes its coordinates and the launch goes on, since the
    // aiming code that follows reads them. Only a refusal by an existing world makes the caller
    // give up.
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        projectile.SetCoords(placement);
        return true;
    }
    return world->AddEntity(&projectile, placement, false);
}

/// Where a ballistic throw lands: the target character's own position, else the target point.
WorldVec3 BallisticTarget(const ProjectileLaunchInfo& info) {
    if (Character* target = FindCharacter(info.targetId)) {
        return target->GetCoords().GetOrigin();
    }
    return info.targetPosition;
}

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

/// The aimed or straight start of the fireball and the arrow.
void LaunchStraightKind(ProjectileBase& projectile, float minAimDistance) {
    // Must run after EnterWorld, because the distance is measured from the projectile's current
    // coordinates.
    const ProjectileLaunchInfo& info = projectile.GetLaunchInfo();
    WorldVec3 aim;
    bool atCharacter = false;
    if (Character* target = FindCharacter(info.targetId)) {
        aim = projectile.GetTargetAttachCoords(*target).GetOrigin();
        atCharacter = true;
    } else {
        aim = info.targetPosition;
        // The aim is raised by 1 above the target point, and the distance test below uses the
        // raised point. With a minimum of 2 and a target at the projectile's own height, 1.5 away
        // gives about 1.80 and flies straight, while 1.8 away gives about 2.06 and is aimed.
        aim.Translate(Vec3{0.0f, 1.0f, 0.0f}, false);
    }
    // A character is aimed at however near it stands; the minimum distance applies to bare points
    // only.
    if (atCharacter || Distance(projectile.GetCoords().GetOrigin(), aim) >= minAimDistance) {
        projectile.LaunchAimed(aim);
    } else {
        projectile.LaunchStraight();
    }
}

} // namespace

FlightStep FlyAndStrike(ProjectileBase& projectile) {
    const ProjectileLaunchInfo& info = projectile.GetLaunchInfo();
    // One roll decides for the whole step, not for each target. With a piercing chance of 25, a
    // roll of 40 stops at the hit and a roll of 10 flies on. At a chance of 0 the lowest roll,
    // 0.1, still stops it; above 100 nothing does.
    const float roll = projectile.GetRandom().RandomFloat(0.1f, 100.0f);
    const float pierce = info.piercingChance + projectile.GetModifierPiercing(info.skillId);
    const bool single = roll >= pierce;
    std::vector<uint32_t> struck;
    projectile.DetectHits(single, struck);
    bool exploding = false;
    bool anything = false;
    for (uint32_t id : struck) {
        auto* actor = ObjectManager::Instance().GetObject<Actor>(id);
        // An id that no longer resolves to an actor does not count as a hit. If no id resolves,
        // the step goes on to the range test as if nothing had been struck.
        if (actor == nullptr) {
            continue;
        }
        anything = true;
        // A copy taken before Explode, so the sounds and fragments stay at the point of the hit
        // whatever the explosion does to the actor.
        const WorldCoords at = actor->GetCoords();
        if (projectile.Explode(false, at)) {
            projectile.PlayExplodingHitSound(at);
            exploding = true;
        } else {
            projectile.PlayHitSound(at);
        }
        projectile.SpawnFragments(id, at);
    }
    // One impact effect is spawned per step, however many actors were struck; the exploding one
    // wins if at least one hit exploded.
    if (anything) {
        if (exploding) {
            projectile.SpawnExplodingImpactFx();
        } else {
            projectile.SpawnImpactFx();
        }
        if (single) {
            return FlightStep::StruckAndStopped;
        }
    }
    // Range is the straight line from the launch point, not the path flown. It is tested after the
    // hits, so a step that crosses the limit can still strike, and a piercing hit can end here as
    // OutOfRange.
    if (Distance(projectile.GetCoords().GetOrigin(), info.launchCoords.GetOrigin()) >= projectile.GetDistance()) {
        return FlightStep::OutOfRange;
    }
    return FlightStep::Flying;
}

// ---- ProjectileExploding -------------------------------------------------------------------------

void ProjectileExploding::Launch() {
    ProjectileBase::Launch();
    if (!EnterWorld(*this, GetLaunchInfo().launchCoords)) {
        return;
    }
    LaunchBallistic(BallisticTarget(GetLaunchInfo()), true, Radians(GetLaunchAngle()));
    GetFlightFx().Start();
    StartLaunchAnimation();
    state_ = State::Flying;
    // In the Flying state this runs the base update only; the burst waits for a contact.
    Update(0);
}

void ProjectileExploding::OnCollision(const Contact& contact) {
    ProjectileBase::OnCollision(contact);
    Stop();
}

// Only halts the missile and marks it. The damage is done by the next Update that finds Exploding,
// so a missile stopped here must still be updated once.
void ProjectileExploding::Stop() {
    Halt();
    GetFlightFx().Stop();
    SpawnImpactFx();
    state_ = State::Exploding;
}

void ProjectileExploding::Update(int elapsedMs) {
    ProjectileBase::Update(elapsedMs);
    if (state_ != State::Exploding) {
        return;
    }
    // Done once, since the state moves on to Done below. The hit sound plays even when nothing
    // explodes, and the fragments get id 0 because no single actor was struck.
    const WorldCoords at = GetCoords();
    PlayHitSound(at);
    if (Explode(true, at)) {
        PlayExplodingHitSound(at);
        SpawnExplodingImpactFx();
    }
    SpawnFragments(0, at);
    Finish();
    state_ = State::Done;
}

// ---- ProjectileGrenade ---------------------------------------------------------------------------

void ProjectileGrenade::Load(const LoadTable& record) {
    ProjectileBase::Load(record);
    harmlessInFlight_ = record.GetBool("harmlessInFlight", false);
}

void ProjectileGrenade::Launch() {
    ProjectileBase::Launch();
    if (!EnterWorld(*this, GetLaunchInfo().launchCoords)) {
        return;
    }
    LaunchBallistic(BallisticTarget(GetLaunchInfo()), true, Radians(GetLaunchAngle()));
    GetFlightFx().Start();
    StartLaunchAnimation();
    state_ = State::Flying;
    Update(0);
}

void ProjectileGrenade::OnCollision(const Contact& /*contact*/) {
    // The first contact in flight sounds; while the grenade rolls on, later contacts find Landed
    // and stay silent.
    if (state_ != State::Landed) {
        PlayBounceSound(GetCoords());
    }
    state_ = State::Landed;
}

// Called once for each actor struck, at that actor's place rather than the grenade's. The hit
// sound is only the substitute for an explosion that did not happen.
void ProjectileGrenade::Burst(uint32_t excludedId, const WorldCoords& at) {
    if (Explode(false, at)) {
        PlayExplodingHitSound(at);
        SpawnExplodingImpactFx();
    } else {
        PlayHitSound(at);
    }
    SpawnFragments(excludedId, at);
}

void ProjectileGrenade::Update(int elapsedMs) {
    ProjectileBase::Update(elapsedMs);
    // Idle and Done never strike. Flying strikes only when the grenade is not harmless in flight,
    // and Landed goes on to the sweep in both cases.
    if ((state_ == State::Flying && harmlessInFlight_) || state_ == State::Idle || state_ == State::Done) {
        // A harmless grenade starts sweeping only from where it lands.
        SetLastSweepPoint(GetCoords().GetOrigin());
        return;
    }
    std::vector<uint32_t> struck;
    DetectHits(true, struck);
    bool anything = false;
    for (uint32_t id : struck) {
        if (auto* actor = ObjectManager::Instance().GetObject<Actor>(id)) {
            anything = true;
            Burst(id, actor->GetCoords());
        }
    }
    if (anything) {
        Stop();
        return;
    }
    // Losing its physics object after landing is the sign that the grenade has come to rest. It
    // then goes off at its own position, with no struck actor to pass on. Testing Landed as well
    // keeps a grenade that has touched nothing from bursting here.
    if (state_ == State::Landed && !HasPhysicsObject()) {
        const WorldCoords at = GetCoords();
        if (Explode(false, at)) {
            PlayExplodingHitSound(at);
            SpawnExplodingImpactFx();
        }
        SpawnFragments(0, at);
        Stop();
    }
}

void ProjectileGrenade::Stop() {
    Halt();
    GetFlightFx().Stop();
    SpawnImpactFx();
    Finish();
    state_ = State::Done;
}

// ---- ProjectileAreaEffect ------------------------------------------------------------------------

ProjectileAreaEffect::ProjectileAreaEffect() {
    clock_.Reset();
}

void ProjectileAreaEffect::Load(const LoadTable& record) {
    ProjectileBase::Load(record);
    areaEffectName_ = record.GetString("areaEffect", "");
}

void ProjectileAreaEffect::Launch() {
    ProjectileBase::Launch();
    const ProjectileLaunchInfo& info = GetLaunchInfo();
    // Starts from the launch coordinates and replaces only the origin, so the effect keeps the
    // facing of the launch while sitting at the target.
    WorldCoords placement = info.launchCoords;
    if (Character* target = FindCharacter(info.targetId)) {
        placement.SetOrigin(target->GetCoords().GetOrigin());
    } else {
        placement.SetOrigin(info.targetPosition);
    }
    if (!EnterWorld(*this, placement)) {
        return;
    }
    lifeLeftMs_ = info.areaDurationSeconds * 1000;
    // A life of one interval or less leaves the countdown at its initial 0, so Update(0) below
    // pulses at once. A duration of 3 seconds gives a first pulse after about 1000 ms and a second
    // after about 2000; at 3000 the end of life is tested first and stops it.
    if (lifeLeftMs_ > pulseIntervalMs_) {
        pulseCountdownMs_ = pulseIntervalMs_;
    }
    GetFlightFx().Start();
    StartLaunchAnimation();
    state_ = State::Active;
    clock_.Reset();
    Update(0);
    if (!areaEffectName_.empty()) {
        ObjectManager& objects = ObjectManager::Instance();
        if (auto* object = objects.CreateObjectFromFile<FxPak>(areaEffectName_)) {
            World* world = TheEngine().GetWorld();
            // Nothing here keeps the effect once the world has taken it. If there is no world or
            // it refuses, the effect is destroyed at once so that it is not left without a place.
            if (world == nullptr || !world->AddEntity(object, placement, false)) {
                objects.DestroyObject(object, __FILE__, __LINE__);
            }
        }
    }
}

void ProjectileAreaEffect::PlaySwipeSound(const WorldCoords& /*at*/) {
    ProjectileBase::PlaySwipeSound(WorldCoords(GetLaunchInfo().targetPosition));
}

void ProjectileAreaEffect::Update(int elapsedMs) {
    ProjectileBase::Update(elapsedMs);
    // Life and pulses count down by this clock, not by elapsedMs, which only tells the launch
    // update from later ones. Launch resets the clock so that time spent before it is not charged
    // to the effect.
    clock_.Update(false);
    const int32_t delta = clock_.GetDelta();
    lifeLeftMs_ -= delta;
    pulseCountdownMs_ -= delta;
    if (state_ != State::Active) {
        return;
    }
    // The zero-length update of the launch never ends it.
    if (elapsedMs > 0 && lifeLeftMs_ <= 0) {
        Stop();
        return;
    }
    if (pulseCountdownMs_ <= 0) {
        // Set to a full interval rather than added to, so a long frame gives one pulse, not
        // several to catch up.
        pulseCountdownMs_ = pulseIntervalMs_;
        Pulse();
    }
}

void ProjectileAreaEffect::Pulse() {
    const WorldCoords at = GetCoords();
    // Every enemy in each radius is struck again on every pulse.
    Explode(true, at);
    // Must follow Explode: it empties the record of who was hit, which would otherwise carry over
    // into the next pulse.
    ResetHitLists({});
    SpawnFragments(0, at);
    for (const ProjectileModifier& modifier : GetModifierValues()) {
        // Written as a negated comparison so that a NaN radius is skipped along with zero and
        // negative ones.
        if (!(modifier.explosionRadius > 0.0f)) {
            continue;
        }
        std::vector<uint32_t> allies;
        TheGameEngine().GetActorsInRadius(GetLaunchInfo().attackerTeam, at.GetOrigin(), allies, 0, true,
                                          modifier.explosionRadius);
        if (allies.empty()) {
            continue;
        }
        // Each modifier reaches allies in its own radius and applies its own skill, so an ally
        // inside two radii is served twice.
        if (auto* skill = ObjectManager::Instance().GetObject<Skill>(modifier.skillId)) {
            skill->ApplyProjectileAllyEffect(GetLaunchInfo(), at, allies);
        }
    }
}

void ProjectileAreaEffect::Stop() {
    GetFlightFx().Stop();
    SpawnImpactFx();
    PlayHitSound(GetCoords());
    state_ = State::Done;
    Finish();
}

// ---- ProjectileFireballLike ----------------------------------------------------------------------

void ProjectileFireballLike::Launch() {
    ProjectileBase::Launch();
    if (!EnterWorld(*this, GetLaunchInfo().launchCoords)) {
        return;
    }
    LaunchStraightKind(*this, kMinAimDistance);
    GetFlightFx().Start();
    StartLaunchAnimation();
    state_ = State::Flying;
    Update(0);
}

void ProjectileFireballLike::Update(int elapsedMs) {
    ProjectileBase::Update(elapsedMs);
    // Comes before the flight test so that a stopped projectile is finished one update after Stop,
    // not inside it.
    if (state_ == State::Stopped) {
        state_ = State::Done;
        Finish();
        return;
    }
    if (state_ != State::Flying) {
        return;
    }
    switch (FlyAndStrike(*this)) {
    case FlightStep::StruckAndStopped:
        Stop();
        break;
    case FlightStep::OutOfRange:
        PlayDestructSound(GetCoords());
        Stop();
        break;
    case FlightStep::Flying:
        break;
    }
}

void ProjectileFireballLike::Stop() {
    Halt();
    GetFlightFx().Stop();
    state_ = State::Stopped;
}

void ProjectileFireballLike::OnCollision(const Contact& contact) {
    ProjectileBase::OnCollision(contact);
    // The state test matters: Update on a projectile that is already Stopped would finish it right
    // here. If the sweep itself stops the projectile, the Stop below leaves it Stopped and the
    // next Update still ends it.
    if (state_ == State::Flying) {
        // A last sweep up to the contact point.
        Update(0);
    }
    PlayDestructSound(GetCoords());
    Stop();
}

// ---- ProjectileTerrainFollowing ------------------------------------------------------------------

void ProjectileTerrainFollowing::SetLaunchInfo(const ProjectileLaunchInfo& info, uint32_t seed) {
    // LaunchStraightKind raises this point by 1, which leaves a distance of 1 from the launch
    // point, below the minimum of 2, so LaunchStraight is chosen.
    ProjectileLaunchInfo own = info;
    own.targetPosition = own.launchCoords.GetOrigin();
    ProjectileFireballLike::SetLaunchInfo(own, seed);
}

void ProjectileTerrainFollowing::Launch() {
    ProjectileFireballLike::Launch();
    if (World* world = TheEngine().GetWorld()) {
        // Taken from the launch record, not from the current position, so movement during the
        // launch does not change the height to keep. With no finite ground height the old value
        // stays, 1 on a new object.
        const WorldVec3 start = GetLaunchInfo().launchCoords.GetOrigin();
        const float ground = world->FindSurfaceHeight(start);
        if (std::isfinite(ground)) {
            heightAboveGround_ = start.GetRegionPosition().y - ground;
        }
    }
}

void ProjectileTerrainFollowing::Update(int elapsedMs) {
    // Height is corrected before the fireball step, so the sweep for hits ends at the corrected
    // position.
    if (World* world = TheEngine().GetWorld(); world != nullptr && IsInWorld()) {
        const WorldCoords here = GetCoords();
        const float ground = world->FindSurfaceHeight(here.GetOrigin());
        if (std::isfinite(ground)) {
            const float diff = here.GetOrigin().GetRegionPosition().y - ground;
            const float height = heightAboveGround_;
            // Small bumps are followed exactly; after a larger step a quarter of the gap closes
            // per update.
            const float offset = std::abs(diff) > 1.25f * height ? height + 0.75f * (diff - height) : height;
            WorldCoords moved = here;
            moved.GetOrigin().TranslateOnGround(Vec3{0.0f, 0.0f, 0.0f});
            // The offset is a height over the ground, not a change from the current height, so it
            // is applied after the grounding step above.
            moved.GetOrigin().TranslateLocal(Vec3{0.0f, offset, 0.0f});
            world->MoveEntity(this, moved);
        }
    }
    ProjectileFireballLike::Update(elapsedMs);
}

// ---- ProjectileArrowLike -------------------------------------------------------------------------

void ProjectileArrowLike::Launch() {
    ProjectileBase::Launch();
    if (!EnterWorld(*this, GetLaunchInfo().launchCoords)) {
        return;
    }
    LaunchStraightKind(*this, kMinAimDistance);
    GetFlightFx().Start();
    StartLaunchAnimation();
    state_ = State::Flying;
    Update(0);
}

void ProjectileArrowLike::Stop(int32_t stickMs) {
    Halt();
    state_ = State::Stuck;
    stickCountdownMs_ = stickMs;
    GetFlightFx().Stop();
}

void ProjectileArrowLike::Update(int elapsedMs) {
    ProjectileBase::Update(elapsedMs);
    // Also runs down in flight, which does no harm because Stop sets it afresh.
    stickCountdownMs_ -= elapsedMs;
    if (state_ == State::Stuck) {
        if (stickCountdownMs_ <= 0) {
            GetFlightFx().Stop();
            Finish();
            state_ = State::Done;
        }
        return;
    }
    if (state_ != State::Flying) {
        return;
    }
    // A strike and the end of the range are treated alike: with a stick time of 0 the arrow goes
    // on the next Update.
    if (FlyAndStrike(*this) != FlightStep::Flying) {
        Stop(0);
    }
}

void ProjectileArrowLike::OnCollision(const Contact& contact) {
    ProjectileBase::OnCollision(contact);
    // Only a flying arrow sweeps up to the contact; for one already stuck, Update could end it
    // here.
    if (state_ == State::Flying) {
        Update(0);
    }
    if (contact.kind == kWaterSurface) {
        Stop(0);
        return;
    }
    // A miss sticks for this many milliseconds, counted down by Update in the Stuck state.
    Stop(static_cast<int32_t>(GetMissTimeToLive()));
    // Pushed a little into what it hit, where it stays visible until the stick time runs out.
    WorldCoords stuck = GetCoords();
    stuck.GetOrigin().Translate(stuck.GetRow(2) * 0.5f, false);
    MoveTo(stuck);
}

} // namespace GAME
