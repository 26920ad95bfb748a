/*
 * Handles an object that can be lifted, thrown, dropped and released, and that damages actors near
 * it while it moves. Lift, Launch, Stop, Release and Reset set the state, and Update acts on it:
 * it strikes while Thrown or Dropping, blocks navigation while Idle and at rest, and finishes the
 * object after it has shattered. OnCollision ends a flight, either by settling the object back to
 * Idle or by shattering it. The list of struck ids keeps an actor from being hit twice in one
 * flight and is cleared when the object settles or is released.
 */
#include "Game/WorldObjects/ProjectileTelekinesis.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Utility/Random/CRandom.h"

namespace GAME {

GAME_REGISTER_CLASS(ProjectileTelekinesis, ProjectileBase);

namespace {

constexpr float kTumbleSpeed = 8.0f;

} // namespace

ProjectileTelekinesis::ProjectileTelekinesis() = default;

// The sound pack made in Load belongs to this object and is destroyed with it. It is looked up by
// id, so one that is already gone is passed over. The obstacle must be withdrawn too, or it would
// go on blocking where nothing stands.
ProjectileTelekinesis::~ProjectileTelekinesis() {
    if (Object* sound = ObjectManager::Instance().GetObject<Object>(initialImpactSoundId_)) {
        ObjectManager::Instance().DestroyObject(sound);
    }
    RemoveObstacles();
}

void ProjectileTelekinesis::Load(const LoadTable& record) {
    ProjectileBase::Load(record);
    const std::string sound = record.GetString("initialImpactSound", "");
    if (!sound.empty()) {
        if (auto* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(sound)) {
            // Only the id is kept, not the pointer, so each later use looks the pack up and copes
            // with its absence.
            initialImpactSoundId_ = pack->GetObjectId();
        }
    }
    explodeOnFirstImpact_ = record.GetBool("explodeOnFirstImpact", false);
}

void ProjectileTelekinesis::PreloadResources(bool withTextures) {
    ProjectileBase::PreloadResources(withTextures);
    if (const auto* sound = ObjectManager::Instance().GetObject<SoundPak>(initialImpactSoundId_)) {
        sound->RequestLoad(0);
    }
}

void ProjectileTelekinesis::OnAddedToLevel(Level& level) {
    ProjectileBase::OnAddedToLevel(level);
    RebuildObstacle();
}

void ProjectileTelekinesis::OnMovedInLevel(Level& level) {
    // Runs in every state, even in flight. The next Update takes the obstacle away again unless
    // the object is Idle and has no physics object.
    ProjectileBase::OnMovedInLevel(level);
    RebuildObstacle();
}

void ProjectileTelekinesis::OnRemovedFromLevel(Level& level) {
    RemoveObstacles();
    ProjectileBase::OnRemovedFromLevel(level);
}

bool ProjectileTelekinesis::CanCollideWith(const Entity& other) const {
    // Two such objects collide with each other whatever the base rule says.
    return other.IsA<ProjectileTelekinesis>() || ProjectileBase::CanCollideWith(other);
}

void ProjectileTelekinesis::InitialUpdate() {
    // Calls Actor directly and so bypasses any InitialUpdate of ProjectileBase.
    Actor::InitialUpdate();
}

WorldCoords ProjectileTelekinesis::GetSweepPoint() const {
    WorldCoords point = GetCoords();
    // Hits are measured from the centre of the mesh, not from the origin, which need not lie in
    // the middle of the object.
    point.GetOrigin().TranslateLocal(GetMeshCenter());
    return point;
}

void ProjectileTelekinesis::RemoveObstacles() {
    for (const std::unique_ptr<DynamicObstacle>& obstacle : obstacles_) {
        // Each obstacle is withdrawn before clear destroys it. With an empty list this does
        // nothing, so callers need not check first.
        obstacle->Remove();
    }
    obstacles_.clear();
}

void ProjectileTelekinesis::RebuildObstacle() {
    // Removing first keeps the list at one obstacle at most. Without a region or a box the object
    // is left with none.
    RemoveObstacles();
    Region* region = GetCoords().GetRegion();
    OrientedBox box;
    if (region == nullptr || !GetOrientedBox(box)) {
        return;
    }
    auto obstacle = std::make_unique<DynamicObstacle>();
    obstacle->SetBox(region, box);
    obstacle->Add();
    obstacles_.push_back(std::move(obstacle));
}

namespace {

/// Read from the object's own record each time it shatters, not when it loads.
constexpr const char* kExplosionEffectKey = "explosionEffect";

void DescribeShatterKeys(std::vector<RecordKeyRead>& reads) {
    // Uses the same constant and type as the read in SpawnExplosionEffect; change them together.
    reads.push_back({kExplosionEffectKey, LoadTableBinary::ValueType::String});
}

} // namespace

GAME_REGISTER_RECORD_KEYS(ProjectileTelekinesis, DescribeShatterKeys, RecordKeyScope::AddsToParents);

void ProjectileTelekinesis::SpawnExplosionEffect() {
    ObjectManager& objects = ObjectManager::Instance();
    std::string name = objects.GetLoadTable(GetObjectNameString()).GetString(kExplosionEffectKey, "");
    // A record without the key and one with an empty name both get the default effect.
    if (name.empty()) {
        name = kDefaultExplosionEffect;
    }
    auto* effect = objects.CreateObjectFromFile<FxPak>(name);
    if (effect == nullptr) {
        return;
    }
    World* world = TheEngine().GetWorld();
    // Only the origin is passed on, so the effect does not take over the object's tumbling
    // orientation. An effect the world does not take is destroyed here.
    if (world == nullptr || !world->AddEntity(effect, WorldCoords(GetCoords().GetOrigin()), true)) {
        objects.DestroyObject(effect);
    }
}

void ProjectileTelekinesis::Launch() {
    // Unlike the other launches this neither calls the base Launch nor enters the world: the
    // object flies from where it already is, not from the launch coordinates.
    const ProjectileLaunchInfo& info = GetLaunchInfo();
    WorldVec3 aim = info.targetPosition;
    if (const auto* target =
            info.targetId == 0 ? nullptr : ObjectManager::Instance().GetObject<Character>(info.targetId)) {
        aim = GetTargetAttachCoords(*target).GetOrigin();
    }
    SetGravityEnabled(false);
    SetPhysicsType(PhysicsType::RigidBody);
    // Row 2 of this placement points at the aim and gives the velocity; row 0 is the side axis
    // used for the spin. With gravity off the throw has no arc.
    const WorldCoords facing = WorldCoords::MakeLookAt(GetCoords().GetOrigin(), aim, Vec3{0.0f, 1.0f, 0.0f});
    SetVelocity(facing.GetRow(2) * GetVelocity());
    if (PhysicsEngine* physics = TheEngine().GetPhysicsEngine()) {
        // End over end about the throw's own side axis.
        physics->SetAngularVelocity(this, facing.GetRow(0) * kTumbleSpeed);
    }
    SetLastSweepPoint(GetCoords().GetOrigin());
    GetFlightFx().Start();
    StartLaunchAnimation();
    state_ = State::Thrown;
    // Must be set before Update(0), which already searches for actors by this team.
    team_ = TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Hostile), 0);
    Update(0);
}

void ProjectileTelekinesis::Stop() {
    World* world = TheEngine().GetWorld();
    // An object that is in no region is first put back at its launch coordinates, so that it has
    // somewhere to fall from.
    if (world != nullptr && GetRegion() == nullptr) {
        world->AddEntity(this, GetLaunchInfo().launchCoords, true);
    }
    SetGravityEnabled(true);
    SetPhysicsType(PhysicsType::RigidBody);
    Halt();
    Vec3 spin;
    // Maps each draw to a spin between -1 and 1: 0 gives -1, 1073741824 gives 0 and 2147483647
    // gives 1.
    for (float* axis : {&spin.x, &spin.y, &spin.z}) {
        *axis = static_cast<float>(static_cast<double>(CRand()) / 1073741824.0) - 1.0f;
    }
    if (PhysicsEngine* physics = TheEngine().GetPhysicsEngine()) {
        physics->SetAngularVelocity(this, spin);
    }
    SetLastSweepPoint(GetCoords().GetOrigin());
    GetFlightFx().Start();
    StartLaunchAnimation();
    // Stop does not end this object, it lets it fall. Dropping still strikes actors, beginning
    // with the Update(0) below.
    state_ = State::Dropping;
    team_ = TeamRelation::MonsterTeam();
    Update(0);
}

void ProjectileTelekinesis::Lift(uint32_t /*lifterId*/) {
    SetLastSweepPoint(GetCoords().GetOrigin());
    GetFlightFx().Start();
    StartLaunchAnimation();
    state_ = State::Lifted;
    // Allows the first-impact sound once more for the coming flight.
    initialImpactPlayed_ = false;
}

void ProjectileTelekinesis::Release() {
    SetGravityEnabled(true);
    // Leaves the object out of the simulation, whereas Reset hands it back as a rigid body.
    SetPhysicsType(PhysicsType::None);
    Halt();
    GetFlightFx().Stop();
    state_ = State::Idle;
    struckIds_.clear();
}

void ProjectileTelekinesis::Reset() {
    if (state_ == State::Idle) {
        return;
    }
    state_ = State::Idle;
    SetGravityEnabled(true);
    SetPhysicsType(PhysicsType::RigidBody);
}

void ProjectileTelekinesis::Shatter() {
    // Hides and freezes the object but does not finish it. The caller must set Vanishing
    // afterwards, as both callers do, so that the next Update calls Finish.
    SetVisible(false);
    Halt();
    SetGravityEnabled(false);
    SetPhysicsType(PhysicsType::None);
    SpawnExplosionEffect();
}

void ProjectileTelekinesis::Vanish(bool withSound) {
    Shatter();
    if (withSound) {
        PlayExplodingHitSound(GetSweepPoint());
    }
    state_ = State::Vanishing;
}

void ProjectileTelekinesis::Update(int elapsedMs) {
    ProjectileBase::Update(elapsedMs);
    if (state_ == State::Thrown || state_ == State::Dropping) {
        const WorldCoords at = GetSweepPoint();
        const float radius = GetRadius();
        std::vector<uint32_t> reached;
        // A throw searches actors of any side and passes the thrower's id; a drop searches by the
        // team set in Stop and passes 0. Both look around the current point only, not along the
        // path since the last update.
        if (state_ == State::Thrown) {
            TheGameEngine().GetActorsInRadiusAnySide(team_, at.GetOrigin(), reached, GetLaunchInfo().attackerId,
                                                     radius);
        } else {
            TheGameEngine().GetActorsInRadius(team_, at.GetOrigin(), reached, 0, false, radius);
        }
        std::vector<uint32_t> fresh;
        for (uint32_t id : reached) {
            // If one update reaches 5 and 9 and the next 9 and 12, the second passes on only 12.
            // Ids are recorded even when the skill cannot be found.
            if (std::find(struckIds_.begin(), struckIds_.end(), id) == struckIds_.end()) {
                struckIds_.push_back(id);
                fresh.push_back(id);
            }
        }
        if (!fresh.empty()) {
            if (auto* skill = ObjectManager::Instance().GetObject<Skill>(GetLaunchInfo().skillId)) {
                skill->OnTargetsHit(GetLaunchInfo(), at, fresh);
            }
            PlayHitSound(at);
        }
    }
    if (state_ == State::Idle) {
        // At rest it blocks walking; while the simulation still moves it, it does not.
        if (!HasPhysicsObject()) {
            // Builds only when none exists, so an object at rest does not replace its obstacle on
            // every update.
            if (obstacles_.empty()) {
                RebuildObstacle();
            }
        } else {
            RemoveObstacles();
        }
    } else {
        RemoveObstacles();
    }
    // Comes last, so the object is finished only after the other work of this update, and once, as
    // the state moves on to Finished.
    if (state_ == State::Vanishing) {
        state_ = State::Finished;
        RemoveObstacles();
        Finish();
    }
}

void ProjectileTelekinesis::OnCollision(const Contact& /*contact*/) {
    // The flag is set only when the pack is found and played, and it then silences later contacts
    // until the next Lift.
    if (!initialImpactPlayed_) {
        if (auto* sound = ObjectManager::Instance().GetObject<SoundPak>(initialImpactSoundId_)) {
            initialImpactPlayed_ = true;
            sound->Play3D(GetCoords().GetOrigin(), false, false);
        }
    }
    // A dropped object that does not explode on impact becomes Idle but stays simulated; Update
    // adds its obstacle once the physics object is gone. Clearing the ids lets the next flight
    // strike the same actors again.
    if (state_ == State::Dropping && !explodeOnFirstImpact_) {
        GetFlightFx().Stop();
        state_ = State::Idle;
        struckIds_.clear();
        SpawnImpactFx();
        return;
    }
    // Reached by every throw, and by a drop only when explodeOnFirstImpact_ is set. In the other
    // states a contact has no effect beyond the sound above.
    if (state_ == State::Thrown || state_ == State::Dropping) {
        Shatter();
        PlayExplodingHitSound(GetSweepPoint());
        state_ = State::Vanishing;
    }
}

} // namespace GAME
