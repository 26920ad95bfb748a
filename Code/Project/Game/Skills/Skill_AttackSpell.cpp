/*
 * Carries out spells that strike without a projectile: direct hits, an expanding wave, a delayed
 * lightning strike, a travelling beam, debuffs, and walls of spawned pieces. ActivateSkill chooses
 * targets or places and sends a command through the skill services; ExecuteAttack, SetActiveState
 * or SpawnObjects then applies it. The wave, lightning, beam and wall need time, so they keep
 * state between calls that Update moves forward. For the first three, CheckUsable refuses a new
 * cast until that state is cleared, so each path through Update has to end by clearing it.
 */
#include "Game/Skills/Skill_AttackSpell.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/Beams.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Effects/Lightning.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerCombat.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfileModifiers.h"
#include "Game/Skills/SkillServices.h"
#include "Game/WorldObjects/RadiusMagic.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/RandomUniform.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackSpell, SkillActivated);
GAME_REGISTER_CLASS(Skill_AttackRadius, SkillActivated);
GAME_REGISTER_CLASS(Skill_AttackRadiusLightning, SkillActivated);
GAME_REGISTER_CLASS(Skill_AttackSpellChaos, SkillActivated);
GAME_REGISTER_CLASS(Skill_AttackBuff, SkillActivated);
GAME_REGISTER_CLASS(Skill_AttackBuffRadius, Skill_AttackBuff);
GAME_REGISTER_CLASS(Skill_DefensiveWall, SkillActivated);
GAME_REGISTER_CLASS(Skill_DefensiveGround, Skill_DefensiveWall);

namespace {

// A function-local static, so the name is hashed once, on first use, and the reference stays valid
// afterwards.
const Md5Digest& TargetPoint() {
    static const Md5Digest point = HashName("Target");
    return point;
}

const Md5Digest& LeftHandPoint() {
    static const Md5Digest point = HashName("L Hand");
    return point;
}

/// Places an effect entity in the engine's world; destroys it when there is no world to take it.
void AddToWorld(Entity& entity, const WorldCoords& at, bool quiet) {
    // The entity may be destroyed in this call, so callers finish setting it up and read its id
    // beforehand and do not touch it afterwards.
    World* world = TheEngine().GetWorld();
    if (world == nullptr || !world->AddEntity(&entity, at, quiet)) {
        ObjectManager::Instance().DestroyObject(&entity, __FILE__, __LINE__);
    }
}

} // namespace

// ---- Skill_AttackSpell ---------------------------------------------------------------------------

Skill_AttackSpell::Skill_AttackSpell() {
    kindLabel_ = "^bSpell Attack";
    canBePrimaryAttack_ = true;
    canBeOnSkillButton_ = true;
}

// Deals no damage itself; it sends a result naming the one target, and ExecuteAttack does the
// striking. A target that is gone or out of range by the time of the hit event makes the cast do
// nothing.
void Skill_AttackSpell::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                      const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (FindCharacter(targetId) == nullptr || services == nullptr || !IsTargetInRange(character, targetId, 20.0f)) {
        return;
    }
    services->SendSkillTargetResult(GetObjectId(), {targetId}, character.GetCoords().GetOrigin(), NewSeed(), 0, false);
}

void Skill_AttackSpell::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                      const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    // The seed comes from the command and not from a local draw, so the strike's random rolls can
    // be repeated from it.
    StrikeTargets(owner, targetIds, seed, {.soundAndAura = true});
    NotifySecondariesHit(owner, 0, targetIds, position);
}

// ---- Skill_AttackRadius --------------------------------------------------------------------------

Skill_AttackRadius::Skill_AttackRadius() {
    kindLabel_ = "^bRadius Attack";
    canBePrimaryAttack_ = true;
    isSelfCentred_ = true;
    canBeOnSkillButton_ = true;
    targetMode_ = 1;
}

// Starts the wave by fixing its centre, its final radius and its possible victims. The list is
// taken once, so a character who walks into the area later is not struck. Update then strikes the
// listed ones as the front reaches them.
void Skill_AttackRadius::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                       const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    const int32_t level = GetSkillLevel();
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    elapsed_ = 0;
    // Whole milliseconds per unit of radius: 50 means the front needs 500 ms to travel 10 units.
    msPerUnit_ = static_cast<int32_t>(GetProfile().GetExpansionTime(level));
    center_ = character.GetCoords().GetOrigin();
    waveRadius_ = modifiers.targetRadius;
    TheGameEngine().GetActorsInRadius(character.GetTeam(), center_, pendingTargets_, character.GetObjectId(), false,
                                      waveRadius_);
    SkillActiveState state;
    state.Set(0, true, false);
    // Sends the start of the wave as an active state; SetActiveState answers it with the cost, the
    // cooldown, the sound and the effects.
    services->SendSkillActiveState(GetObjectId(), state);
    NotifySecondariesActivated(character, targetId, pendingTargets_, center_);
}

void Skill_AttackRadius::SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) {
    Skill::SetActiveState(owner, activeState, restoring);
    // A restored state is not a new cast: it must not charge mana again or replay the effects.
    if (activeState.skillActive && !restoring) {
        // The wave is paid when its start reaches every machine, not by the hit counter.
        ConsumeManaCost();
        StartCooldownFromProfile();
        const WorldVec3 at = owner.GetCoords().GetOrigin();
        PlayHitSound(at);
        SkillProfile_Modifiers modifiers;
        FillModifiers(modifiers);
        SpawnRadiusEffects(at, static_cast<int32_t>(GetProfile().GetExpansionTime(GetSkillLevel())),
                           modifiers.targetRadius);
    }
    // The active state serves here as a start signal and not as a lasting condition, so it is
    // cleared at once, and on a restore too.
    activeState_.skillActive = false;
    MarkStatsDirty();
}

// Shows the wave with up to two effects, a ring and an effect pack. Either is skipped when the
// profile names no record for it or the record cannot be made.
void Skill_AttackRadius::SpawnRadiusEffects(const WorldVec3& position, int32_t msPerUnit, float radius) {
    ObjectManager& objects = ObjectManager::Instance();
    if (const std::string& ringName = GetProfile().GetRadiusMagicName(); !ringName.empty()) {
        if (auto* ring = objects.CreateObjectFromFile<RadiusMagic>(ringName)) {
            // Gets the same radius and time per unit that Update uses for the hits, which keeps
            // the visible ring in step with the damage.
            ring->Initialize(radius, static_cast<float>(msPerUnit));
            // Not drawn before its first update has set it up.
            ring->SetVisible(true);
            WorldVec3 above = position;
            above.TranslateLocal({0.0f, 1.0f, 0.0f});
            AddToWorld(*ring, WorldCoords(above), true);
        }
    }
    if (const std::string& name = GetProfile().GetRadiusEffectName(); !name.empty()) {
        if (FxPak* fx = objects.CreateObjectFromFile<FxPak>(name)) {
            AddToWorld(*fx, WorldCoords(position), true);
        }
    }
}

// Moves the front outwards and sends a result for the targets it has newly reached. A target
// leaves the pending list when it is hit, so one wave does not strike it twice.
void Skill_AttackRadius::Update(Character& owner, int32_t elapsedMs) {
    SkillActivatedSpell::Update(owner, elapsedMs);
    SkillServicesBase* services = GetServices();
    if (pendingTargets_.empty() || services == nullptr) {
        return;
    }
    elapsed_ += elapsedMs;
    // A time per unit below 1 reaches the full radius on the first update, which also avoids
    // dividing by zero. Otherwise 300 ms at 50 ms per unit puts the front at 6 units.
    const float current = msPerUnit_ < 1 ? waveRadius_ : static_cast<float>(elapsed_) / static_cast<float>(msPerUnit_);
    if (TheGameEngine().GetDebugSpheres()) {
        DebugRenderManager::Instance().AddSphere(center_.GetRegion(), Sphere{center_.GetRegionPosition(), current},
                                                 DebugColor{0.0f, 0.0f, 1.0f, 1.0f});
    }
    std::vector<uint32_t> hit;
    std::vector<uint32_t> waiting;
    for (uint32_t id : pendingTargets_) {
        const Character* target = FindCharacter(id);
        if (target == nullptr) {
            // A target that no longer exists goes into neither list and is thereby forgotten.
            continue;
        }
        // Compares the target's present position with the fixed centre, so running outwards delays
        // the hit and running inwards brings it forward.
        if ((target->GetCoords().GetOrigin() - center_).Length() > current) {
            waiting.push_back(id);
        } else {
            hit.push_back(id);
        }
    }
    // At full radius whatever still waits is dropped: those targets have left the area and escape.
    // Emptying the list also ends the wave and makes the skill usable again.
    pendingTargets_ = current >= waveRadius_ ? std::vector<uint32_t>{} : std::move(waiting);
    if (!hit.empty()) {
        services->ResetHitCounter();
        services->SendSkillTargetResult(GetObjectId(), hit, center_, NewSeed(), 0, false);
    }
}

bool Skill_AttackRadius::CheckUsable(uint8_t flags, bool ignoreCooldown) {
    // A list that is not empty means the wave is still travelling. A second cast would overwrite
    // its centre, radius and targets.
    if (!pendingTargets_.empty()) {
        useFailure_ = SkillUseFailure::Recharging;
        return false;
    }
    return Skill::CheckUsable(flags, ignoreCooldown);
}

bool Skill_AttackRadius::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                      bool useOwnPosition, float range) {
    // The wave starts from the user, so any chosen target is cleared and the cast goes ahead
    // without one.
    targetId = 0;
    return true;
}

void Skill_AttackRadius::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                       const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    // Hands over the address of the wave's centre, which is valid for the duration of this call.
    StrikeTargets(owner, targetIds, seed, {.waveOrigin = &position});
    NotifySecondariesHit(owner, 0, targetIds, position);
}

// ---- Skill_AttackRadiusLightning -----------------------------------------------------------------

Skill_AttackRadiusLightning::Skill_AttackRadiusLightning() {
    kindLabel_ = "^bLightning Radius Attack";
    canBePrimaryAttack_ = true;
    isSelfCentred_ = true;
    canBeOnSkillButton_ = true;
}

// Strikes everyone around the target point rather than around the user, and sends the whole list
// in one result.
void Skill_AttackRadiusLightning::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                                const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    targetPoint_ = targetPosition;
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    // The main target leads the list and may be found again around the point: it is struck twice.
    std::vector<uint32_t> list{targetId};
    TheGameEngine().GetActorsInRadius(character.GetTeam(), targetPosition, list, 0, false, modifiers.targetRadius);
    // The weapon field carries the id of the main target, which ExecuteAttack reads back as the
    // place for the bolt.
    services->SendSkillTargetResult(GetObjectId(), list, targetPosition, NewSeed(), targetId, false);
}

// Starts the bolt and stores the targets and the seed; nobody is hurt yet. Update calls Strike
// once the bolt has finished.
void Skill_AttackRadiusLightning::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                                const WorldVec3& position, uint32_t seed, uint32_t weaponId,
                                                bool melee) {
    primaryTargetId_ = weaponId;
    PlayHitSound(owner.GetCoords().GetOrigin());
    strikeCoords_ = WorldCoords(position);
    // The bolt follows the main target to where it is now; if that object is gone, the position
    // from the command stands.
    if (const Entity* primary = ObjectManager::Instance().GetObject<Entity>(primaryTargetId_)) {
        strikeCoords_ = primary->GetCoords();
    }
    SpawnBolt(strikeCoords_);
    pendingTargets_ = targetIds;
    strikeSeed_ = seed;
}

// May leave without a bolt when the profile names none or it cannot be made. boltId_ then stays 0,
// and Update strikes on its next call without waiting.
void Skill_AttackRadiusLightning::SpawnBolt(const WorldCoords& coords) {
    const std::string& name = GetProfile().GetLightningName();
    if (name.empty()) {
        return;
    }
    auto* bolt = ObjectManager::Instance().CreateObjectFromFile<Lightning>(name);
    if (bolt == nullptr) {
        return;
    }
    boltId_ = bolt->GetObjectId();
    bolt->Strike(coords.GetOrigin(), coords.GetOrigin());
    // Limits the wait to 5000 ms, so a bolt that never reports itself done cannot hold the strike
    // back for good.
    boltTimeout_ = 5000;
    // The id was stored before this step. If the world does not take the bolt, Update finds no
    // object under that id and strikes.
    AddToWorld(*bolt, coords, true);
}

void Skill_AttackRadiusLightning::Update(Character& owner, int32_t elapsedMs) {
    SkillActivatedSpell::Update(owner, elapsedMs);
    if (boltId_ == 0) {
        // No bolt but waiting targets: there is nothing to wait for, so the damage falls now.
        if (!pendingTargets_.empty()) {
            Strike(owner);
        }
        return;
    }
    boltTimeout_ -= elapsedMs;
    const Lightning* bolt = ObjectManager::Instance().GetObject<Lightning>(boltId_);
    // Waits while the bolt exists, is unfinished and has time left; as soon as one of these fails,
    // the strike goes ahead.
    if (bolt != nullptr && !bolt->IsDone() && boltTimeout_ > 0) {
        return;
    }
    Strike(owner);
}

// Deals the delayed damage and returns the skill to rest, with no bolt and no pending targets.
void Skill_AttackRadiusLightning::Strike(Character& owner) {
    boltId_ = 0;
    SpawnTargetFx(strikeCoords_.GetOrigin());
    SendCameraShake();
    // Goes through the list as it was sent, so a main target listed twice receives two separate
    // attacks, with random values drawn from the stored seed.
    ForEachCharacter(pendingTargets_, strikeSeed_, [&](Character& target, RandomUniform& random) {
        AttackInfo attack(random);
        FillAttackParameters(owner, &target, AttackType::Direct, false, 0, attack, 100.0f);
        GetRagDollParameters(attack.hitReaction, strikeCoords_, target.GetCoords().GetOrigin());
        target.ReceiveAttack(attack);
    });
    // The list is moved out because the secondaries still need it. The clear that follows matters:
    // a moved-from vector is not guaranteed to be empty, and Update and CheckUsable take a
    // non-empty list for a strike still to come.
    const std::vector<uint32_t> struck = std::move(pendingTargets_);
    pendingTargets_.clear();
    NotifySecondariesHit(owner, primaryTargetId_, struck, strikeCoords_.GetOrigin());
}

bool Skill_AttackRadiusLightning::CheckUsable(uint8_t flags, bool ignoreCooldown) {
    // The general check runs first and may set a failure of its own; a strike under way then
    // overrides it with Recharging.
    const bool usable = Skill::CheckUsable(flags, ignoreCooldown);
    if (boltId_ != 0 || !pendingTargets_.empty()) {
        useFailure_ = SkillUseFailure::Recharging;
        return false;
    }
    return usable;
}

// ---- Skill_AttackSpellChaos ----------------------------------------------------------------------

Skill_AttackSpellChaos::Skill_AttackSpellChaos() {
    kindLabel_ = "^bChaos Spell Attack";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    SetRecordDefaults(RecordKeys(), *this);
}

Skill_AttackSpellChaos::~Skill_AttackSpellChaos() {
    // The beam is a separate object that the skill knows by id, so it has to be removed explicitly
    // when the skill goes away.
    RemoveBeam();
}

// One table serves three uses: the constructor takes the defaults from it, Initialize reads the
// record with it, and DescribeChaosKeys reports its keys. A new key is added here once. With the
// default velocities of 0, the beam completes its phases at once.
std::span<const RecordKey<Skill_AttackSpellChaos>> Skill_AttackSpellChaos::RecordKeys() {
    static constexpr RecordKey<Skill_AttackSpellChaos> kKeys[] = {
        {"maxDistance", &Skill_AttackSpellChaos::maxDistance_, 0.0f},
        {"headVelocity", &Skill_AttackSpellChaos::headVelocity_, 0.0f},
        {"tailVelocity", &Skill_AttackSpellChaos::tailVelocity_, 0.0f},
        {"chaosBeamName", &Skill_AttackSpellChaos::chaosBeamName_, ""},
    };
    return kKeys;
}

namespace {

void DescribeChaosKeys(std::vector<RecordKeyRead>& reads) {
    DescribeRecordKeys(Skill_AttackSpellChaos::RecordKeys(), reads);
}

} // namespace

GAME_REGISTER_RECORD_KEYS(Skill_AttackSpellChaos, DescribeChaosKeys);

void Skill_AttackSpellChaos::Initialize(const LoadTable& record) {
    // The base reads its part of the record before the beam's own keys are read.
    SkillActivatedSpell::Initialize(record);
    ReadRecordKeys(RecordKeys(), record, *this);
}

void Skill_AttackSpellChaos::RemoveBeam() {
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* beam = objects.GetObject<ChaosBeam>(beamEffectId_)) {
        beam->Destroy();
    }
    // Forgetting the id lets ExecuteAttack accept a new beam, as it requires this to be 0.
    beamEffectId_ = 0;
}

void Skill_AttackSpellChaos::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                           const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (FindCharacter(targetId) == nullptr || services == nullptr || beamState_ != BeamState::Idle ||
        !IsTargetInRange(character, targetId, 20.0f)) {
        return;
    }
    // Set before sending, so that a second hit event does not request another beam while this one
    // is on its way.
    beamState_ = BeamState::Requested;
    // An empty target list with the target in the weapon field means that the beam should start;
    // it deals no damage.
    services->SendSkillTargetResult(GetObjectId(), {}, character.GetCoords().GetOrigin(), NewSeed(), targetId, false);
}

// Receives two kinds of command. An empty list starts a beam towards the character in the weapon
// field, and a filled list is the damage that Update sends when the beam arrives.
void Skill_AttackSpellChaos::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                           const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    if (targetIds.empty()) {
        // Idle is accepted as well as Requested, because a machine that receives the command
        // without having run ActivateSkill is still Idle. Any other state means that a beam is
        // already running, and the start is ignored.
        if (weaponId != 0 && beamEffectId_ == 0 &&
            (beamState_ == BeamState::Idle || beamState_ == BeamState::Requested)) {
            beamTargetId_ = weaponId;
            beamState_ = BeamState::Started;
        }
        return;
    }
    StrikeTargets(owner, targetIds, seed, {.fxPoint = &TargetPoint(), .soundAndAura = true});
}

// Moves the beam through Started, Growing, Retracting and Done, then back to Idle. head_ and tail_
// are fractions of its length from 0 to 1: the head runs out to the target first, then the tail
// catches up. Each call handles one phase, and Done is cleaned up in the call that reaches it.
void Skill_AttackSpellChaos::Update(Character& owner, int32_t elapsedMs) {
    SkillActivatedSpell::Update(owner, elapsedMs);
    // Velocities are fractions of the length per second: 2.0 over a 100 ms update moves an end by
    // 0.2.
    const float t = static_cast<float>(elapsedMs) * 0.001f;
    ObjectManager& objects = ObjectManager::Instance();
    const WorldVec3 hand = owner.GetAttachPointCoords(LeftHandPoint()).GetOrigin();
    if (beamState_ == BeamState::Started) {
        beamState_ = BeamState::Growing;
        head_ = 0.0f;
        tail_ = 0.0f;
        if (auto* beam = chaosBeamName_.empty() ? nullptr : objects.CreateObjectFromFile<ChaosBeam>(chaosBeamName_)) {
            if (const Character* target = FindCharacter(beamTargetId_)) {
                beam->SetEndpoints(owner.GetCoords().GetOrigin(),
                                   target->GetAttachPointCoords(TargetPoint()).GetOrigin());
                beam->SetVisibleRange(0.0f, 0.0f);
                // Stored before AddToWorld, which may destroy the beam. Growing looks it up by
                // this id and begins to retract when it finds nothing.
                beamEffectId_ = beam->GetObjectId();
                AddToWorld(*beam, owner.GetCoords(), true);
            } else {
                // The target vanished between command and start. The beam is in no world yet and
                // its id was never stored, so RemoveBeam could not find it and it is destroyed
                // here.
                beamState_ = BeamState::Done;
                objects.DestroyObject(beam, __FILE__, __LINE__);
            }
        }
    } else if (beamState_ == BeamState::Retracting) {
        // A velocity not above 0 would never finish the phase: it completes at once.
        tail_ = tailVelocity_ > 0.0f ? std::clamp(tail_ + tailVelocity_ * t, 0.0f, 1.0f) : head_;
        // A target id of 0 marks a beam that fell short. Both ends then close in on each other:
        // with a velocity of 2.0, 100 ms takes the head from 1.0 to 0.8 and the tail from 0 to
        // 0.2.
        if (beamTargetId_ == 0) {
            head_ = tailVelocity_ > 0.0f ? std::clamp(head_ - tailVelocity_ * t, 0.0f, 1.0f) : tail_;
        }
        // The ends have met or crossed. Making them equal leaves no visible length before the beam
        // is removed.
        if (tail_ >= head_) {
            tail_ = head_;
            beamState_ = BeamState::Done;
        }
        if (auto* beam = objects.GetObject<ChaosBeam>(beamEffectId_)) {
            // The near end follows the moving hand, while the far end stays where the beam
            // arrived.
            beam->SetEndpoints(hand, beamEnd_);
            beam->SetVisibleRange(head_, tail_);
        }
    } else if (beamState_ == BeamState::Growing) {
        head_ = headVelocity_ > 0.0f ? std::clamp(head_ + headVelocity_ * t, 0.0f, 1.0f) : 1.0f;
        const Character* target = FindCharacter(beamTargetId_);
        auto* beam = objects.GetObject<ChaosBeam>(beamEffectId_);
        // Losing the target or the beam on the way skips the hit and goes straight to retracting,
        // with the head left where it had got to.
        if (target == nullptr || beam == nullptr) {
            beamState_ = BeamState::Retracting;
            return;
        }
        const WorldVec3 point = target->GetAttachPointCoords(TargetPoint()).GetOrigin();
        beam->SetEndpoints(hand, point);
        beam->SetVisibleRange(head_, 0.0f);
        if (head_ >= 1.0f) {
            beamState_ = BeamState::Retracting;
            beamEnd_ = point;
            // The length is measured on arrival and not at the cast, so a target that has run
            // beyond maxDistance_ is not struck. Clearing the id tells Retracting to draw in both
            // ends.
            if ((point - hand).Length() > maxDistance_) {
                beamTargetId_ = 0;
            } else if (SkillServicesBase* services = GetServices()) {
                // The filled list brings the command back to ExecuteAttack as the real strike.
                services->SendSkillTargetResult(GetObjectId(), {beamTargetId_}, owner.GetCoords().GetOrigin(),
                                                NewSeed(), 0, false);
                NotifySecondariesHit(owner, beamTargetId_, {beamTargetId_}, beamEnd_);
            }
        }
    }
    if (beamState_ == BeamState::Done) {
        RemoveBeam();
        beamState_ = BeamState::Idle;
    }
}

bool Skill_AttackSpellChaos::CheckUsable(uint8_t flags, bool ignoreCooldown) {
    // One beam at a time: the state, both fractions and the target id are single fields that a
    // second cast would overwrite.
    if (beamState_ != BeamState::Idle) {
        useFailure_ = SkillUseFailure::Recharging;
        return false;
    }
    return Skill::CheckUsable(0, false);
}

bool Skill_AttackSpellChaos::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                          bool useOwnPosition, float range) {
    // Accepts the target it is given when that is a living object on an enemy team; it neither
    // looks for another nor changes the id.
    const Character* target = FindCharacter(targetId);
    return target != nullptr && character.GetTeam().IsEnemy(target->GetTeam());
}

void Skill_AttackSpellChaos::Deactivate(Character& owner) {
    RemoveBeam();
    // Back to Idle along with the removal; a state left in mid-flight would make CheckUsable
    // refuse every later cast.
    beamState_ = BeamState::Idle;
}

// ---- Skill_AttackBuff and _Radius ----------------------------------------------------------------

Skill_AttackBuff::Skill_AttackBuff() {
    kindLabel_ = "^bNegative Buff Enemy";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    displayEnabled_ = false;
}

// Its own record names the buff skill; everything else comes from that record.
GAME_REGISTER_RECORD_KEYS(Skill_AttackBuff, DescribeBuffSkillNameKey, RecordKeyScope::ReplacesParents);

void Skill_AttackBuff::Load(const LoadTable& record) {
    BorrowBuffIdentity(*this, record, buffSkillName_, nameHash_);
}

void Skill_AttackBuff::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                     const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (FindCharacter(targetId) == nullptr || services == nullptr || !IsTargetInRange(character, targetId, 20.0f)) {
        return;
    }
    services->SendSkillTargetResult(GetObjectId(), {targetId}, character.GetCoords().GetOrigin(), NewSeed(), 0, false);
}

// Gives each target that still exists the buff named in the record, for the active duration. The
// sound plays once at the owner, while the target effect plays at each target.
void Skill_AttackBuff::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                     const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    if (!targetIds.empty()) {
        PlayActivatedSound(owner.GetCoords().GetOrigin());
    }
    const int32_t durationMs = ActiveDurationMs(*this);
    for (uint32_t id : targetIds) {
        if (Character* target = FindCharacter(id)) {
            SpawnTargetFx(target->GetCoords().GetOrigin());
            ApplyBuffToTarget(owner, *target, buffSkillName_, durationMs);
        }
    }
}

Skill_AttackBuffRadius::Skill_AttackBuffRadius() {
    kindLabel_ = "^bNegative Buff Enemies in Radius";
}

// Widens the single-target debuff to an area; the inherited ExecuteAttack then handles the longer
// list unchanged.
void Skill_AttackBuffRadius::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                           const WorldVec3& targetPosition) {
    WorldVec3 centre = targetPosition;
    // Centres on the target's present position if it exists, otherwise on the position passed in.
    if (const Character* target = FindCharacter(targetId)) {
        centre = target->GetCoords().GetOrigin();
    }
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    std::vector<uint32_t> list;
    // Without a radius the skill falls back to its one target, and with neither radius nor target
    // it sends nothing.
    if (modifiers.targetRadius > 0.0f) {
        TheGameEngine().GetActorsInRadius(character.GetTeam(), centre, list, 0, false, modifiers.targetRadius);
    } else if (targetId != 0) {
        list.push_back(targetId);
    }
    if (!list.empty()) {
        services->SendSkillTargetResult(GetObjectId(), list, centre, NewSeed(), 0, false);
    }
}

// ---- Skill_DefensiveWall and _Ground -------------------------------------------------------------

Skill_DefensiveWall::Skill_DefensiveWall() {
    kindLabel_ = "^bDefensive Wall";
    canBePrimaryAttack_ = false;
    isSelfCentred_ = true;
    canBeOnSkillButton_ = true;
    displayEnabled_ = false;
    targetMode_ = 1;
}

Skill_DefensiveWall::~Skill_DefensiveWall() = default;

// Lays out the wall ring by ring. With a spacing of 90, an inner distance of 2 and an increment of
// 1, two rings give 4 points each, at distances 2 and 3, and the second ring is turned by 45
// degrees so that its pieces cover the gaps of the first. The spacing is the same for all rings,
// so outer pieces stand further apart.
std::vector<WorldCoords> Skill_DefensiveWall::RingPoints(const WorldCoords& centre, int32_t rings, float spacingAngle,
                                                         float innerDistance, float increment) {
    std::vector<WorldCoords> points;
    // A ring of floor(360 / angle) pieces: an angle not above 0 would place without end.
    if (!(spacingAngle > 0.0f)) {
        return points;
    }
    // Rounded down, so pieces never overlap past a full turn: a spacing of 50 gives 7 pieces, and
    // the last gap is 60 degrees.
    const auto perRing = static_cast<int32_t>(std::floor(360.0f / spacingAngle));
    const Vec3 up{0.0f, 1.0f, 0.0f};
    float distance = innerDistance;
    for (int32_t ring = 0; ring < rings; ++ring) {
        if (ring > 0) {
            distance += increment;
        }
        WorldCoords point = centre;
        // The distance goes on both x and z, so the real radius is about 1.41 times as large: a
        // distance of 2 puts the piece about 2.83 from the centre.
        point.Translate(Vec3{distance, 0.0f, distance});
        point = point.RotateAround(centre.GetOrigin(), up,
                                   DegreesToRadians(static_cast<float>(ring) * spacingAngle / 2.0f));
        for (int32_t j = 0; j < perRing; ++j) {
            points.push_back(point);
            point = point.RotateAround(centre.GetOrigin(), up, DegreesToRadians(spacingAngle));
        }
    }
    return points;
}

// Plans the wall and sends it as one spawn command; SpawnObjects takes the cost and makes the
// pieces.
void Skill_DefensiveWall::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                        const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    WorldCoords centre = character.GetCoords();
    // Mode 0, which the ground kind sets, builds around the target position; the plain wall keeps
    // the user as its centre.
    if (targetMode_ == 0) {
        centre.SetOrigin(targetPosition);
    }
    const SkillProfile& profile = GetProfile();
    const int32_t level = GetSkillLevel();
    std::vector<WorldCoords> placements;
    std::vector<uint32_t> ids;
    for (const WorldCoords& point :
         RingPoints(centre, profile.GetSpawnObjectsNumberOfRings(level), profile.GetSpawnObjectsSpacingAngle(),
                    profile.GetSpawnObjectsDistanceInnerCircle(), profile.GetSpawnObjectsDistanceIncrement())) {
        std::vector<WorldVec3> found;
        // Asks whether a piece fits at this point. One that does not is left out and leaves a gap
        // in the ring; the positions found are not used.
        if (!PathFinder::Get().FindSpawnPositions(point.GetOrigin(), {1.0f}, found, true)) {
            continue;
        }
        // Turns the piece about its own origin, so it changes its facing and stays in its place.
        const float turn = TheGameEngine().GetRandom().RandomFloat(0.0f, 360.0f);
        WorldCoords placement = WorldCoords(point.GetOrigin())
                                    .RotateAround(point.GetOrigin(), Vec3{0.0f, 1.0f, 0.0f}, DegreesToRadians(turn));
        placement.GetOrigin().SnapToGround();
        placements.push_back(placement);
        ids.push_back(ObjectManager::Instance().NewObjectId());
    }
    // With no room for a single piece no command goes out, so no mana is spent and an existing
    // wall stays up.
    if (placements.empty()) {
        return;
    }
    services->SendSpawnObject(GetObjectId(), centre, targetId, placements, ids, NewSeed());
    wallTimeLeft_ = profile.GetSpawnObjectsTimeToLive(level);
    // A lifetime of 0 or less makes a wall that Update never takes down.
    wallTimed_ = wallTimeLeft_ > 0;
    NotifySecondariesActivated(character, 0, {}, centre.GetOrigin());
}

// Handles both building and expiry. A command with ids pays the cost, removes the old wall and
// makes the new one; the empty command that Update sends takes the wall down without cost.
void Skill_DefensiveWall::SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                                       const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                                       uint32_t seed) {
    if (!ids.empty()) {
        ConsumeManaCost();
        StartCooldownFromProfile();
        PlayHitSound(coords.GetOrigin());
        SpawnTargetFx(coords.GetOrigin());
    }
    // A new wall replaces the old one on every machine; an empty command only removes.
    RemoveWallObjects(owner);
    for (size_t i = 0; i < ids.size(); ++i) {
        // Pairs ids and placements by index, and uses the command's centre when a placement is
        // missing.
        SpawnWallObject(owner, i < placements.size() ? placements[i] : coords, ids[i], seed);
    }
    NotifySecondariesHit(owner, 0, ids, coords.GetOrigin());
}

// Makes one piece under the id from the command. A missing or unusable record is logged and
// skipped, and the remaining pieces are still built.
void Skill_DefensiveWall::SpawnWallObject(Character& character, const WorldCoords& placement, uint32_t objectId,
                                          uint32_t seed) {
    const std::string& record = GetProfile().GetSpawnObjectName(GetSkillLevel());
    ObjectManager& objects = ObjectManager::Instance();
    auto* piece = record.empty() ? nullptr : objects.CreateObjectFromFile<Character>(record, objectId);
    if (piece == nullptr) {
        Log(LogLevel::Error, "Failed to spawn wall object (%s)", record);
        return;
    }
    // Set before the piece enters the world, so it does not appear there without the owner's team.
    piece->SetTeam(character.GetTeam());
    // Only a monster can join; another character still takes the team and is placed.
    if (piece->IsA<Monster>()) {
        static_cast<Monster*>(piece)->JoinMe(character.GetObjectId(), -1, false);
    }
    World* world = TheEngine().GetWorld();
    if (world == nullptr || !world->AddEntity(piece, placement, false)) {
        objects.DestroyObject(piece, __FILE__, __LINE__);
        return;
    }
    // Reached when the world has taken the piece, so the list holds no ids of pieces destroyed
    // above.
    wallObjectIds_.push_back(piece->GetObjectId());
}

// Ends the wall by having the controllers start the pieces' deaths, not by destroying the objects.
// The sound plays at the first piece that still exists, once for the whole wall.
void Skill_DefensiveWall::RemoveWallObjects(Character& character) {
    // Cleared so that the next wall can expire in its turn.
    wallExpiring_ = false;
    bool first = true;
    for (uint32_t id : wallObjectIds_) {
        Character* piece = FindCharacter(id);
        if (piece == nullptr) {
            continue;
        }
        if (first) {
            PlayDeactivatedSound(piece->GetCoords().GetOrigin());
            first = false;
        }
        if (ControllerCombat* controller = piece->GetControllerCombat()) {
            controller->OnStartDeath();
        }
    }
    wallObjectIds_.clear();
}

void Skill_DefensiveWall::Update(Character& owner, int32_t elapsedMs) {
    SkillActivatedSpell::Update(owner, elapsedMs);
    SkillServicesBase* services = GetServices();
    if (services == nullptr || wallObjectIds_.empty()) {
        return;
    }
    const int32_t before = wallTimeLeft_;
    wallTimeLeft_ -= elapsedMs;
    // Compares the time left before the subtraction: with 30 ms left and a step of 33 the wall
    // expires in this call. The pieces stay listed until the command is carried out, and
    // wallExpiring_ keeps later updates from sending it again.
    if (before <= elapsedMs && !wallExpiring_ && wallTimed_) {
        wallExpiring_ = true;
        // Carries no ids, which SpawnObjects treats as an order to remove the wall.
        services->SendSpawnObject(GetObjectId(), owner.GetCoords(), 0, {}, {}, 0);
        NotifySecondariesDeactivated(owner);
    }
}

// Takes the wall down directly, without the command that Update sends on expiry.
void Skill_DefensiveWall::Deactivate(Character& owner) {
    RemoveWallObjects(owner);
    NotifySecondariesDeactivated(owner);
}

void Skill_DefensiveWall::OnLevelChanged() {
    SkillActivatedSpell::OnLevelChanged();
    // The spawned record depends on the skill level, so the templates are refreshed after the base
    // has handled the change.
    UpdateSpawnTemplates();
}

Skill_DefensiveGround::Skill_DefensiveGround() {
    // The one difference from the wall: ActivateSkill reads this mode and centres the rings on the
    // target position.
    targetMode_ = 0;
}

} // namespace GAME
