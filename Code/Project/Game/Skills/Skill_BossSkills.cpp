/*
 * Runs five boss skills, most of them in two steps. ActivateSkill chooses targets and sends their
 * ids with a fresh seed through the skill's services; ExecuteAttack takes such a list, looks each
 * id up again and sets up beams or bursts. Update then moves these forward by elapsed time until
 * they finish, so the visible part outlasts the hit. The mirage instead extends pet spawning, and
 * the light of Ra sends projectiles with no follow-up here. Beams and effects are held by object
 * id, not pointer, because the world may drop them between updates; each use must cope with a
 * failed lookup.
 */
#include "Game/Skills/Skill_BossSkills.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/Beams.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"
#include "Game/AI/Bosses/BossQueries.h"
#include "Game/AI/Bosses/ControllerSpirit.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/BossMonsters.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/RodoviChained.h"
#include "Game/Characters/Team.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServices.h"
#include "Game/WorldObjects/BossMarkers.h"
#include "Utility/Hash/MD5.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_RodoviSkillTransfer, SkillActivated);
GAME_REGISTER_CLASS(Skill_OrmenosChainLaser, SkillActivated);
GAME_REGISTER_CLASS(Skill_SpawnMegalesiosSpirit, Skill_E3FauxAttack);
GAME_REGISTER_CLASS(Skill_AktaiosMirage, Skill_SpawnPet);
GAME_REGISTER_CLASS(Skill_AktaiosLightOfRa, SkillActivated);

namespace {

ObjectManager& Objects() {
    return ObjectManager::Instance();
}

/// The entity's position raised by its mesh centre.
WorldVec3 CentreOf(const Entity& entity) {
    WorldVec3 centre = entity.GetCoords().GetOrigin();
    centre.TranslateLocal(entity.GetMeshCenter());
    return centre;
}

// Hashes the name on each call. The chain laser, which reads several points per update, hashes its
// names once in its constructor instead.
WorldVec3 PointOf(const Entity& entity, const char* point) {
    return entity.GetAttachPointCoords(HashName(point)).GetOrigin();
}

/// Puts a beam into the world afresh at the user's coordinates.
void PlaceBeam(ChaosBeam& beam, const Character& user) {
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        return;
    }
    // A beam stays in the world after its run, so a second use finds it there; it is taken out
    // first so that it is never added twice.
    if (beam.GetRegion() != nullptr) {
        world->RemoveEntity(&beam);
    }
    world->AddEntity(&beam, user.GetCoords(), true);
}

/// An effect of the record started and placed at the point; its id, 0 when it made none.
uint32_t StartEndEffect(const std::string& recordName, const WorldVec3& at) {
    if (recordName.empty()) {
        return 0;
    }
    auto* effect = Objects().CreateObjectFromFile<EffectEntity>(recordName);
    if (effect == nullptr) {
        return 0;
    }
    effect->StartEffect();
    // Only the position is passed on. The effect stays where it was started and does not follow
    // the character that the point was read from.
    WorldCoords place(at);
    place.ResetRotation();
    effect->AddToWorld(place, true);
    // Callers keep the id because the effect can remove itself when finished, which would leave a
    // pointer dangling.
    return effect->GetObjectId();
}

/// Stops the effect of the id when it still exists; it removes itself once finished.
void StopEndEffect(uint32_t& id) {
    if (auto* effect = id == 0 ? nullptr : Objects().GetObject<EffectEntity>(id)) {
        effect->StopEffect();
    }
    // Cleared even when the effect is already gone, so that the slot reads as free and the next
    // run of the beam can start a new effect.
    id = 0;
}

/// Makes a beam of the record; none when the record names none or another kind.
uint32_t MakeBeam(const std::string& recordName) {
    if (recordName.empty()) {
        return 0;
    }
    auto* beam = Objects().CreateObjectFromFile<ChaosBeam>(recordName);
    return beam != nullptr ? beam->GetObjectId() : 0;
}

/// A beam the skill still owns is destroyed with it; once placed it is the world's.
void DestroyOwnedBeam(uint32_t id) {
    // Id 0 stands for no beam throughout these skills and is never looked up.
    if (auto* beam = id == 0 ? nullptr : Objects().GetObject<ChaosBeam>(id)) {
        beam->Destroy();
    }
}

} // namespace

BeamRange BeamRangeAt(float progress) {
    if (progress <= 1.0f) {
        return {progress, 0.0f, false};
    }
    if (progress <= 2.0f) {
        return {1.0f, progress - 1.0f, false};
    }
    return {0.0f, 0.0f, true};
}

// ---- Rodovi skill transfer ----

Skill_RodoviSkillTransfer::Skill_RodoviSkillTransfer() {
    kindLabel_ = "^bRodovi Skill Transfer";
    canBePrimaryAttack_ = true;
    canBeOnSkillButton_ = true;
}

Skill_RodoviSkillTransfer::~Skill_RodoviSkillTransfer() {
    // Initialize makes the beam without placing it, so a skill destroyed before its first hit
    // still holds it. ExecuteAttack sets the flag when it gives the beam to the world.
    if (!beamPlaced_) {
        DestroyOwnedBeam(godBeamId_);
    }
}

void Skill_RodoviSkillTransfer::Initialize(const LoadTable& record) {
    SkillActivatedSpell::Initialize(record);
    // One beam is made at load and used again for each hit. A record without the name leaves the
    // id at 0, and the skill then strikes without a beam.
    godBeamId_ = MakeBeam(record.GetString("skillGodBeam", ""));
    // Progress units per second. The whole run is two units, so the default of 1 takes two seconds
    // and a value of 4 takes half a second.
    beamVelocity_ = record.GetFloat("beamVelocity", 1.0f);
    sourceEndEffectName_ = record.GetString("sourceEnd", "");
    targetEndEffectName_ = record.GetString("targetEnd", "");
}

// Looks the beam up afresh on each call; the result is null once the object is gone, so callers
// test it each time.
ChaosBeam* Skill_RodoviSkillTransfer::GetGodBeam() const {
    return godBeamId_ == 0 ? nullptr : Objects().GetObject<ChaosBeam>(godBeamId_);
}

void Skill_RodoviSkillTransfer::RequestResourceLoad(bool flag) {
    SkillActivatedSpell::RequestResourceLoad(flag);
    if (ChaosBeam* beam = GetGodBeam()) {
        beam->PreloadResources(flag);
    }
}

void Skill_RodoviSkillTransfer::ActivateSkill(Character& character, const Md5Digest& /*event*/, uint32_t targetId,
                                              const WorldVec3& /*targetPosition*/) {
    beamProgress_ = 0.0f;
    SkillServicesBase* services = GetServices();
    // Only an existing Character will do as target. Otherwise nothing is sent, and no hit or beam
    // follows.
    if (services == nullptr || targetId == 0 || Objects().GetObject<Character>(targetId) == nullptr) {
        return;
    }
    // The seed is drawn once here and travels with the target, so that the random draws of the hit
    // follow from what was sent. ExecuteAttack ignores the position, the weapon id 0 and the melee
    // flag.
    services->SendSkillTargetResult(GetObjectId(), {targetId}, character.GetCoords().GetOrigin(), NewSeed(), 0, false);
}

void Skill_RodoviSkillTransfer::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                              const WorldVec3& /*position*/, uint32_t seed, uint32_t /*weaponId*/,
                                              bool /*melee*/) {
    ForEachCharacter(targetIds, seed, [&](Character& target, RandomUniform& random) {
        AttackInfo attack(random);
        attack.attackerId = owner.GetObjectId();
        attack.attackType = AttackType::Direct;
        // Read before the attack lands, so the effect and the sound share one place even if the
        // hit moves the target.
        const WorldVec3 at = target.GetCoords().GetOrigin();
        SpawnTargetFx(at);
        target.ReceiveAttack(attack);
        PlayHitSound(at);
        if (ChaosBeam* beam = GetGodBeam()) {
            // Starting values only: Update replaces the mesh centres with the attach points. The
            // skill has a single beam, so with several targets the last one would keep it.
            beam->SetEndpoints(CentreOf(target), CentreOf(owner));
            // An empty range keeps the beam from showing at full length before Update has given it
            // a first stretch.
            beam->SetVisibleRange(0.0f, 0.0f);
            PlaceBeam(*beam, owner);
            beamPlaced_ = true;
            beamTargetId_ = target.GetObjectId();
        }
    });
}

void Skill_RodoviSkillTransfer::Update(Character& owner, int32_t elapsedMs) {
    SkillActivatedSpell::Update(owner, elapsedMs);
    // The beam belongs to the world once placed and may be gone; so may its target.
    ChaosBeam* beam = GetGodBeam();
    const Character* target = beamTargetId_ == 0 ? nullptr : Objects().GetObject<Character>(beamTargetId_);
    if (beam == nullptr || target == nullptr) {
        return;
    }
    // Milliseconds to seconds, then scaled: 50 ms at a velocity of 2 adds 0.1.
    beamProgress_ += static_cast<float>(elapsedMs) * 0.001f * beamVelocity_;
    const BeamRange range = BeamRangeAt(beamProgress_);
    // Reached again on each update until ActivateSkill resets the progress. By then the effect id
    // is 0, so the repeated stop does nothing.
    if (range.finished) {
        StopEndEffect(targetEndEffectId_);
        beam->SetVisibleRange(0.0f, 0.0f);
        return;
    }
    // Both points are read again on each update so that the beam follows the two characters as
    // they move.
    const WorldVec3 userPoint = PointOf(owner, kBeamPoint);
    const WorldVec3 targetPoint = PointOf(*target, kBeamPoint);
    // Each end shows once in its half; one that has already run its course and gone is not made
    // again.
    if (beamProgress_ > 1.0f) {
        StopEndEffect(sourceEndEffectId_);
        if (targetEndEffectId_ == 0) {
            // The beam runs from the struck character to the user. Its source end is therefore at
            // the target's point and its target end here, at the user's.
            targetEndEffectId_ = StartEndEffect(targetEndEffectName_, userPoint);
        }
    } else if (sourceEndEffectId_ == 0) {
        sourceEndEffectId_ = StartEndEffect(sourceEndEffectName_, targetPoint);
    }
    // The order of the endpoints sets the direction of travel, since the range is measured along
    // them; swapping them would run the beam from the user to the target.
    beam->SetEndpoints(targetPoint, userPoint);
    beam->SetVisibleRange(range.start, range.end);
}

// ---- Ormenos chain laser ----

Skill_OrmenosChainLaser::Skill_OrmenosChainLaser() {
    kindLabel_ = "^bOrmenos Chain Laser";
    canBePrimaryAttack_ = true;
    canBeOnSkillButton_ = true;
    for (int i = 0; i < kBeams; ++i) {
        beamPointHashes_[static_cast<size_t>(i)] = HashName(kChainPoints[static_cast<size_t>(i)]);
    }
    sourcePointHash_ = HashName(kSourcePoint);
}

Skill_OrmenosChainLaser::~Skill_OrmenosChainLaser() {
    // One flag serves all the beams, because ExecuteAttack places every beam that exists in the
    // same pass.
    if (!beamsPlaced_) {
        for (uint32_t id : beamIds_) {
            DestroyOwnedBeam(id);
        }
    }
}

void Skill_OrmenosChainLaser::Initialize(const LoadTable& record) {
    SkillActivatedSpell::Initialize(record);
    const std::string name = record.GetString("chainLaserBeam", "");
    // Each slot gets a beam of its own from the same record, as all of them are in the world at
    // once, each tied to a different chain point.
    for (uint32_t& id : beamIds_) {
        id = MakeBeam(name);
    }
    beamVelocity_ = record.GetFloat("beamVelocity", 1.0f);
}

ChaosBeam* Skill_OrmenosChainLaser::GetBeam(int index) const {
    // The checked access throws on an index out of range; a negative index turns into a huge one
    // and throws too.
    const uint32_t id = beamIds_.at(static_cast<size_t>(index));
    return id == 0 ? nullptr : Objects().GetObject<ChaosBeam>(id);
}

void Skill_OrmenosChainLaser::RequestResourceLoad(bool flag) {
    SkillActivatedSpell::RequestResourceLoad(flag);
    for (int i = 0; i < kBeams; ++i) {
        if (ChaosBeam* beam = GetBeam(i)) {
            beam->PreloadResources(flag);
        }
    }
}

void Skill_OrmenosChainLaser::ActivateSkill(Character& character, const Md5Digest& /*event*/, uint32_t /*targetId*/,
                                            const WorldVec3& /*targetPosition*/) {
    const auto chained = FindEntitiesNear<RodoviChained>(character.GetCoords().GetOrigin(), kChainedReach);
    // Without a chained Rodovi in reach the use ends here, before the progress of a running laser
    // is reset.
    if (chained.empty()) {
        return;
    }
    beamProgress_.fill(0.0f);
    SkillServicesBase* services = GetServices();
    // Only the first one found is used, even when several are in reach.
    RodoviChained& rodovi = *chained.front();
    for (size_t i = 0; i < rodovi.GetAttachedCount(); ++i) {
        Object* attached = rodovi.GetAttachedEntity(i);
        // Other things may be attached besides the chains; those and empty slots are passed over.
        // Each chain gets a send and a seed of its own.
        if (attached == nullptr || !attached->IsA<RodoviChains>() || services == nullptr) {
            continue;
        }
        services->SendSkillTargetResult(GetObjectId(), {attached->GetObjectId()}, character.GetCoords().GetOrigin(),
                                        NewSeed(), 0, false);
    }
}

void Skill_OrmenosChainLaser::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                            const WorldVec3& /*position*/, uint32_t seed, uint32_t /*weaponId*/,
                                            bool /*melee*/) {
    RandomUniform random;
    random.Seed(seed);
    for (uint32_t id : targetIds) {
        // Looked up as Actor, not Character: the target only has to offer a position and attach
        // points.
        Actor* target = Objects().GetObject<Actor>(id);
        if (target == nullptr) {
            continue;
        }
        // The record draws its seeds as every attack does; the chains take no attack.
        AttackInfo attack(random);
        attack.attackerId = owner.GetObjectId();
        const WorldVec3 at = target->GetCoords().GetOrigin();
        SpawnTargetFx(at);
        PlayHitSound(at);
        for (int i = 0; i < kBeams; ++i) {
            ChaosBeam* beam = GetBeam(i);
            if (beam == nullptr) {
                continue;
            }
            beam->SetEndpoints(target->GetAttachPointCoords(beamPointHashes_[static_cast<size_t>(i)]).GetOrigin(),
                               owner.GetAttachPointCoords(sourcePointHash_).GetOrigin());
            beam->SetVisibleRange(0.0f, 0.0f);
            PlaceBeam(*beam, owner);
            beamsPlaced_ = true;
            // Makes Update run this beam again; a slot still marked done from the last use would
            // be skipped.
            beamDone_[static_cast<size_t>(i)] = 0;
        }
        // All targets share one set of beams, so the last one struck is the one that Update
        // follows.
        beamTargetId_ = target->GetObjectId();
        // Arms a single sickle drop, which Update releases once all the beams are done.
        dropPending_ = true;
    }
}

void Skill_OrmenosChainLaser::Update(Character& owner, int32_t elapsedMs) {
    SkillActivatedSpell::Update(owner, elapsedMs);
    // Nothing has been struck yet, so there is no beam to move and no drop to wait for.
    if (beamTargetId_ == 0) {
        return;
    }
    const Actor* target = Objects().GetObject<Actor>(beamTargetId_);
    for (int i = 0; i < kBeams; ++i) {
        const auto slot = static_cast<size_t>(i);
        if (beamDone_[slot] != 0) {
            continue;
        }
        // A beam gone from the world, or one whose target is gone, is over.
        ChaosBeam* beam = GetBeam(i);
        if (beam == nullptr || target == nullptr) {
            if (beam != nullptr) {
                beam->SetVisibleRange(0.0f, 0.0f);
            }
            // A lost beam must count as done, or the sickle would never drop. A slot whose beam
            // was never made ends here too, so a record without a beam drops the sickle on the
            // next update.
            beamDone_[slot] = 1;
            continue;
        }
        beamProgress_[slot] += static_cast<float>(elapsedMs) * 0.001f * beamVelocity_;
        const BeamRange range = BeamRangeAt(beamProgress_[slot]);
        if (range.finished) {
            beam->SetVisibleRange(0.0f, 0.0f);
            beamDone_[slot] = 1;
            continue;
        }
        // Runs from the user to the chain, the opposite way to the Rodovi beam.
        beam->SetEndpoints(owner.GetAttachPointCoords(sourcePointHash_).GetOrigin(),
                           target->GetAttachPointCoords(beamPointHashes_[slot]).GetOrigin());
        beam->SetVisibleRange(range.start, range.end);
    }
    const bool allDone = std::all_of(beamDone_.begin(), beamDone_.end(), [](uint8_t done) { return done != 0; });
    // The done marks stay set after the run, so the pending flag is what limits the drop to one
    // per strike.
    if (dropPending_ && allDone) {
        // The type is checked before the cast. For a user of another class the flag is still
        // cleared and nothing drops.
        if (owner.IsA<Ormenos>()) {
            static_cast<Ormenos&>(owner).DropSickle(true);
        }
        dropPending_ = false;
    }
}

// ---- Megalesios spirit bursts ----

Skill_SpawnMegalesiosSpirit::Skill_SpawnMegalesiosSpirit() {
    kindLabel_ = "^bSpawn Megalesios Spirit";
}

void Skill_SpawnMegalesiosSpirit::Initialize(const LoadTable& record) {
    Skill_E3FauxAttack::Initialize(record);
    // World units per second; Update multiplies it by the elapsed seconds.
    burstVelocity_ = record.GetFloat("burstVelocity", 1.0f);
    burstName_ = record.GetString("burstName", "");
}

void Skill_SpawnMegalesiosSpirit::ActivateSkill(Character& character, const Md5Digest& /*event*/, uint32_t /*targetId*/,
                                                const WorldVec3& /*targetPosition*/) {
    std::vector<uint32_t> hosts;
    for (Monster* monster : FindEntitiesNear<Monster>(character.GetCoords().GetOrigin(), kHostReach)) {
        // A host is known by its controller, not by its monster class: any monster in reach led by
        // a ControllerSpiritHost counts.
        if (Objects().GetObject<ControllerSpiritHost>(monster->GetControllerId()) != nullptr) {
            hosts.push_back(monster->GetObjectId());
        }
    }
    if (SkillServicesBase* services = GetServices()) {
        // Sent even when no host was found; ExecuteAttack then has an empty list and starts no
        // burst.
        services->SendSkillTargetResult(GetObjectId(), hosts, character.GetCoords().GetOrigin(), NewSeed(), 0, false);
    }
}

void Skill_SpawnMegalesiosSpirit::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                                const WorldVec3& /*position*/, uint32_t /*seed*/, uint32_t /*weaponId*/,
                                                bool /*melee*/) {
    World* world = TheEngine().GetWorld();
    for (uint32_t id : targetIds) {
        if (Objects().GetObject<Monster>(id) == nullptr) {
            continue;
        }
        Burst burst;
        burst.targetId = id;
        // The burst's own position drives the flight and the effect is only moved along to it, so
        // a burst without an effect still travels and reaches its host.
        burst.position = CentreOf(owner);
        if (!burstName_.empty()) {
            if (auto* effect = Objects().CreateObjectFromFile<EffectEntity>(burstName_)) {
                if (world != nullptr && world->AddEntity(effect, owner.GetCoords(), false)) {
                    burst.burstId = effect->GetObjectId();
                } else {
                    // The world did not take the effect and no burst holds its id, so it would be
                    // left without an owner.
                    Objects().DestroyObject(effect);
                }
            }
        }
        bursts_.push_back(burst);
    }
}

void Skill_SpawnMegalesiosSpirit::Update(Character& owner, int32_t elapsedMs) {
    Skill_E3FauxAttack::Update(owner, elapsedMs);
    World* world = TheEngine().GetWorld();
    const float step = static_cast<float>(elapsedMs) * 0.001f * burstVelocity_;
    // The iterator advances only for a burst still in flight; for the others erase returns the
    // next entry. Advancing in the loop header would skip one.
    for (auto entry = bursts_.begin(); entry != bursts_.end();) {
        Monster* target = Objects().GetObject<Monster>(entry->targetId);
        Entity* effect = entry->burstId == 0 ? nullptr : Objects().GetObject<Entity>(entry->burstId);
        const bool vanished = target == nullptr;
        bool arrived = false;
        if (!vanished) {
            // The goal is taken from the host's present centre on each update, so the burst homes
            // in on a moving host.
            const Vec3 toGoal = CentreOf(*target) - entry->position;
            const float distance = toGoal.Length();
            // Arrival is a step longer than the way left, which avoids overshooting. With 2 units
            // to go and a step of 0.8 the burst moves twice, leaving 0.4, and arrives on the third
            // update.
            if (step <= distance) {
                entry->position.Translate(toGoal.Normalized() * step, false);
                if (effect != nullptr && world != nullptr) {
                    // Starts from the effect's current coordinates so that its rotation is kept
                    // and only the origin changes.
                    WorldCoords place = effect->GetCoords();
                    place.SetOrigin(entry->position);
                    world->MoveEntity(effect, place);
                }
            } else {
                arrived = true;
                // The controller is looked up again on arrival, as the monster may have changed it
                // during the flight; without a host controller the burst just ends.
                if (auto* host = Objects().GetObject<ControllerSpiritHost>(target->GetControllerId())) {
                    host->Animate();
                }
            }
        }
        if (!vanished && !arrived) {
            ++entry;
            continue;
        }
        // A burst whose host has vanished would hang in the air for the skill's lifetime; it goes
        // as one that arrived does.
        if (effect != nullptr) {
            if (world != nullptr && effect->GetRegion() != nullptr) {
                world->RemoveEntity(effect);
            }
            Objects().DestroyObject(effect);
        }
        entry = bursts_.erase(entry);
    }
}

// ---- Aktaios mirage ----

Skill_AktaiosMirage::Skill_AktaiosMirage() {
    kindLabel_ = "^bAktaios Mirage";
}

void Skill_AktaiosMirage::Initialize(const LoadTable& record) {
    Skill_SpawnPet::Initialize(record);
    casterHintEffect_ = record.GetString("casterHintEffect", "");
}

bool Skill_AktaiosMirage::CheckUsable(uint8_t flags, bool ignoreCooldown) {
    const bool usable = Skill_SpawnPet::CheckUsable(flags, ignoreCooldown);
    // Refuses a new cast while any earlier mirage is still listed as a pet, even when the base
    // skill would allow it.
    return usable && GetPetIds().empty();
}

// Takes a random place out of the list, so that repeated calls never return the same entry twice.
// The last place is never used: with four places, three calls take one each and the fourth returns
// the caster's own coordinates. The caster's rotation is kept in either case.
WorldCoords Skill_AktaiosMirage::ChooseSpawnCoords(Character& character, std::vector<WorldVec3>& found) {
    WorldCoords coords = character.GetCoords();
    if (found.size() <= 1) {
        return coords;
    }
    const int32_t index = TheGameEngine().GetRandom().RandomInt(0, static_cast<int32_t>(found.size()) - 1);
    WorldVec3 place = found[static_cast<size_t>(index)];
    found.erase(found.begin() + index);
    place.TranslateOnGround(Vec3{0.0f, 0.0f, 0.0f});
    coords.SetOrigin(place);
    return coords;
}

void Skill_AktaiosMirage::OnSpawnObjectsCommand(Character& character, const WorldCoords& coords, uint32_t /*targetId*/,
                                                const std::vector<WorldCoords>& /*placements*/,
                                                const std::vector<uint32_t>& /*ids*/) {
    // The caster moves as well as the mirages: it is warped to the given coordinates before the
    // spawn animation and the hint effect, so both show at the new place.
    character.Warp(coords);
    if (AnimationSet* animations = character.GetAnimationSet()) {
        animations->PlayAnimation(character, static_cast<int>(AnimationKind::Spawn), Md5Digest{}, false, 0, 1.0f);
    }
    if (casterHintEffect_.empty()) {
        return;
    }
    if (auto* hint = Objects().CreateObjectFromFile<FxPak>(casterHintEffect_)) {
        WorldCoords place = coords;
        place.ResetRotation();
        World* world = TheEngine().GetWorld();
        // A hint that the world did not take has no other owner here and is destroyed at once.
        if (world == nullptr || !world->AddEntity(hint, place, true)) {
            Objects().DestroyObject(hint);
        }
    }
}

void Skill_AktaiosMirage::SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                                       const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                                       uint32_t seed) {
    Skill_SpawnPet::SpawnObjects(owner, coords, targetId, placements, ids, seed);
    // Read after the base call, so that if spawning has moved the owner, the calm spreads from
    // where it now stands.
    const WorldVec3 here = owner.GetCoords().GetOrigin();
    for (Monster* monster : FindEntitiesNear<Monster>(here, kCalmRadius)) {
        // Only living enemies of the owner lose their threat; its allies go on fighting.
        if (!IsAlive(*monster) || !monster->GetTeam().IsEnemy(owner.GetTeam())) {
            continue;
        }
        if (ControllerMonster* brain = monster->GetControllerMonster()) {
            // Threat goes before the state change, so that the idle monster has no remembered
            // target to return to.
            brain->ClearThreat();
            brain->SetIdleState();
        }
    }
    for (Player* player : FindEntitiesNear<Player>(here, kCalmRadius)) {
        // Unlike the monsters, players are not tested by team: each living one in the radius is
        // reset.
        if (!IsAlive(*player)) {
            continue;
        }
        if (auto* brain = Objects().GetObject<ControllerPlayer>(player->GetControllerId())) {
            brain->ResetToIdle();
        }
    }
}

void Skill_AktaiosMirage::OnPetSpawned(Character& character, Character& pet) {
    // The check guards the cast below; a pet of another class is left as it is.
    if (pet.IsA<Monster>()) {
        static_cast<Monster&>(pet).SetHealthDisplaySource(character.GetObjectId());
    }
}

// ---- Aktaios light of Ra ----

Skill_AktaiosLightOfRa::Skill_AktaiosLightOfRa() {
    kindLabel_ = "^bAktaios Light Of Ra";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
}

void Skill_AktaiosLightOfRa::ActivateSkill(Character& character, const Md5Digest& /*event*/, uint32_t /*targetId*/,
                                           const WorldVec3& /*targetPosition*/) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    bool first = true;
    // Each marker in reach sends one projectile, with its own origin as both start and goal and 0
    // as the target id. Without a marker the use does nothing.
    for (LightOfRaMarker* marker : FindEntitiesNear<LightOfRaMarker>(character.GetCoords().GetOrigin(), kMarkerReach)) {
        // Only the first projectile can pay for the use.
        if (!first) {
            // Comes before each send but the first: three markers give three projectiles and two
            // resets.
            services->ResetHitCounter();
        }
        first = false;
        services->SendCreateProjectile(GetObjectId(), marker->GetCoords(), 0, marker->GetCoords().GetOrigin(),
                                       NewSeed(), 0);
    }
}

} // namespace GAME
