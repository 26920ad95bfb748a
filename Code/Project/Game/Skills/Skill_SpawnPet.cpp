/*
 * Spawning runs in two steps: a cast, a death or an update picks grounded placements and new
 * object ids and hands them to the skill services, and SpawnObjects then creates one object for
 * each id. Placements and ids are parallel lists, and an id without a placement falls back to the
 * command's coordinates. Pets and minions are remembered by id, not by pointer, and looked up
 * again through the ObjectManager at each use, so an object may vanish in between. The
 * monster-making kinds share SpawnSummonedMonster, which either returns a monster that is in the
 * world or leaves nothing behind.
 */
#include "Game/Skills/Skill_SpawnPet.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerCombat.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServices.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(Skill_SpawnPet, SkillActivated);
GAME_REGISTER_CLASS(Skill_SpawnPetMonster, Skill_SpawnPet);
GAME_REGISTER_CLASS(Skill_OnDeathSpawnActor, SkillOnDeath);
GAME_REGISTER_CLASS(Skill_MonsterGenerator, Skill);

namespace {

bool IsAlive(const Character& character) {
    return character.GetLifeState() == LifeState::Alive;
}

bool AddToWorld(Entity& entity, const WorldCoords& at) {
    World* world = TheEngine().GetWorld();
    return world != nullptr && world->AddEntity(&entity, at, false);
}

// Takes the coordinates by value, so the caller's own stay as they were; the offset is zero
// because no sideways move is wanted.
WorldCoords OnGround(WorldCoords coords) {
    coords.GetOrigin().TranslateOnGround(Vec3{0.0f, 0.0f, 0.0f});
    return coords;
}

} // namespace

void ReleasePet(uint32_t petId) {
    Character* pet = ObjectManager::Instance().GetObject<Character>(petId);
    if (pet == nullptr) {
        return;
    }
    // Death is only started here and the object is not destroyed. A character without a combat
    // controller is left as it is.
    if (ControllerCombat* controller = pet->GetControllerCombat()) {
        controller->OnStartDeath();
    }
}

Character* SpawnSummonedMonster(Character& owner, const std::string& recordName, uint32_t objectId,
                                const WorldCoords& placement, bool joinOwner, int32_t lifetimeMs) {
    ObjectManager& objects = ObjectManager::Instance();
    auto* pet = recordName.empty() ? nullptr : objects.CreateObjectFromFile<Monster>(recordName, objectId);
    if (pet == nullptr) {
        return nullptr;
    }
    // Owner, threat, lifetime and the transient mark are all set before AddToWorld, so the monster
    // is fully set up when it enters the world.
    if (joinOwner) {
        pet->JoinMe(owner.GetObjectId(), -1, false);
    }
    if (owner.IsA<Monster>()) {
        ControllerMonster::CopyThreatFrom(owner, *pet);
    }
    if (lifetimeMs > 0) {
        ControllerMonster::SetLifetime(*pet, lifetimeMs);
    }
    pet->SetTransient(true);
    // The object already exists under its id at this point, so a failed entry must destroy it; the
    // null result keeps callers from storing the id.
    if (!AddToWorld(*pet, placement)) {
        objects.DestroyObject(pet, __FILE__, __LINE__);
        return nullptr;
    }
    return pet;
}

// ---- Skill_SpawnPet ------------------------------------------------------------------------------

Skill_SpawnPet::Skill_SpawnPet() {
    kindLabel_ = "^bSpawn Pet";
    canBePrimaryAttack_ = false;
    isSelfCentred_ = true;
    canBeOnSkillButton_ = true;
    displayEnabled_ = false;
    targetMode_ = 1;
}

// Only 0 is turned into 1. A negative value passes through and makes ActivateSkill stop at its
// count check.
int32_t Skill_SpawnPet::GetBurstCount(Character& character) const {
    const int32_t burst = GetProfile().GetPetBurstSpawn(GetSkillLevel());
    return burst == 0 ? 1 : burst;
}

std::string Skill_SpawnPet::GetPetRecordName() const {
    return GetProfile().GetSpawnObjectName(GetSkillLevel());
}

// The first found position belongs to the owner's radius, which ActivateSkill puts first in its
// list. Once it is erased, each remaining position stands for one pet.
WorldCoords Skill_SpawnPet::ChooseSpawnCoords(Character& character, std::vector<WorldVec3>& found) {
    if (!found.empty()) {
        found.erase(found.begin());
    }
    return character.GetCoords();
}

// Summoning needs no target, so this succeeds for any input and clears the id.
bool Skill_SpawnPet::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                  bool useOwnPosition, float range) {
    targetId = 0;
    return true;
}

void Skill_SpawnPet::OnLevelChanged() {
    SkillActivatedSpell::OnLevelChanged();
    UpdateSpawnTemplates();
}

// Sends the request without charging anything: mana and cooldown are handled in SpawnObjects, so a
// cast that finds no room costs nothing here.
void Skill_SpawnPet::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                   const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    const int32_t count = GetBurstCount(character);
    if (count <= 0) {
        return;
    }
    // With the default factor 1.5, an owner radius of 1 gives 1.5 * (1 + 2) = 4.5, and a template
    // radius of 0.8 gives 1.2. Equal spacing would raise both to 4.5. For three pets the radii are
    // then 4.5, 1.2, 1.2, 1.2.
    float ownPlace = GetSpawnDistanceFactor() * (character.GetRadius() + 2.0f);
    float petPlace = GetSpawnDistanceFactor() * GetSpawnTemplateRadius();
    if (UsesEqualSpacing()) {
        ownPlace = petPlace = std::max(ownPlace, petPlace);
    }
    std::vector<float> radii{ownPlace};
    radii.insert(radii.end(), static_cast<size_t>(count), petPlace);
    std::vector<WorldVec3> found;
    if (!PathFinder::Get().FindSpawnPositions(character.GetCoords().GetOrigin(), radii, found, true)) {
        return;
    }
    // This must run before the loop, because ChooseSpawnCoords also shortens the found list;
    // otherwise a pet would be given the owner's own place.
    const WorldCoords coords = OnGround(ChooseSpawnCoords(character, found));
    std::vector<WorldCoords> placements;
    std::vector<uint32_t> ids;
    for (const WorldVec3& position : found) {
        // Each pet starts from the shared coordinates and gets only its own origin, so the whole
        // burst faces the same way.
        WorldCoords placement = coords;
        placement.SetOrigin(position);
        placements.push_back(OnGround(placement));
        ids.push_back(ObjectManager::Instance().NewObjectId());
    }
    if (!ids.empty()) {
        services->SendSpawnObject(GetObjectId(), coords, 0, placements, ids, NewSeed());
    }
}

void Skill_SpawnPet::SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                                  const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                                  uint32_t seed) {
    // The hook runs first and also for an empty command, before any cost is taken or pet is made.
    OnSpawnObjectsCommand(owner, coords, targetId, placements, ids);
    // Mana, cooldown and sound are handled once per command, not per pet, and before it is known
    // whether the pets can be created.
    if (!ids.empty()) {
        ConsumeManaCost();
        StartCooldownFromProfile();
        PlayHitSound(coords.GetOrigin());
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        SpawnPet(owner, i < placements.size() ? placements[i] : coords, ids[i]);
    }
    // Runs after the loop so that the secondaries can find the new pets by these ids. An id whose
    // spawn failed is still in the list.
    NotifySecondariesHit(owner, 0, ids, coords.GetOrigin());
}

void Skill_SpawnPet::SpawnPet(Character& character, const WorldCoords& placement, uint32_t objectId) {
    SpawnTargetFx(placement.GetOrigin());
    const std::string name = GetPetRecordName();
    const int32_t lifetime = GetProfile().GetSpawnObjectsTimeToLive(GetSkillLevel());
    if (Character* pet = SpawnSummonedMonster(character, name, objectId, placement, JoinsOwner(), lifetime)) {
        pets_.push_back(pet->GetObjectId());
        OnPetSpawned(character, *pet);
    } else {
        Log(LogLevel::Error, "Failed to spawn pet object (%s)", name);
    }
    // The new pet is added before the count is checked, so the oldest one makes room. With a limit
    // of 3, a burst of 5 on an empty list releases the first pet at the fourth spawn and the
    // second at the fifth. A limit of 0 or less means no cap. At most one pet is released per
    // spawn.
    const int32_t limit = GetProfile().GetPetLimit(GetSkillLevel());
    if (limit > 0 && pets_.size() > static_cast<size_t>(limit)) {
        ReleaseOldestPet();
    }
}

// The list is emptied at once, without waiting for the pets to finish dying.
void Skill_SpawnPet::ReleaseAllPets() {
    for (uint32_t id : pets_) {
        ReleasePet(id);
    }
    pets_.clear();
}

void Skill_SpawnPet::ReleaseOldestPet() {
    if (pets_.empty()) {
        return;
    }
    // New ids are added at the back, so the front is the oldest.
    ReleasePet(pets_.front());
    pets_.erase(pets_.begin());
}

void Skill_SpawnPet::Update(Character& owner, int32_t elapsedMs) {
    SkillActivatedSpell::Update(owner, elapsedMs);
    // Ids whose object is gone go too: they must not count against the limit or the top-up.
    ObjectManager& objects = ObjectManager::Instance();
    // A pet that is no longer alive frees its slot even while its object still exists.
    std::erase_if(pets_, [&](uint32_t id) {
        const Character* pet = objects.GetObject<Character>(id);
        return pet == nullptr || !IsAlive(*pet);
    });
}

// ---- Skill_SpawnPetMonster -----------------------------------------------------------------------

Skill_SpawnPetMonster::Skill_SpawnPetMonster() {
    kindLabel_ = "^bSpawn Pet Monster";
}

// Answers the missing number: a burst of 4 with 1 pet left gives 3, and with 5 pets it gives 0,
// which makes ActivateSkill send nothing.
int32_t Skill_SpawnPetMonster::GetBurstCount(Character& character) const {
    return std::max(Skill_SpawnPet::GetBurstCount(character) - static_cast<int32_t>(pets_.size()), 0);
}

void Skill_SpawnPetMonster::Update(Character& owner, int32_t elapsedMs) {
    // The base update must come first, because it drops the dead pets that would otherwise be
    // counted below.
    Skill_SpawnPet::Update(owner, elapsedMs);
    if (state_.skillEnabled) {
        // The qualified call asks for the full burst, not the missing number from the override.
        // With a burst of 3 and 2 pets the test is 2 < 3 and the skill stays enabled; the override
        // would answer 1 and switch it off too early.
        state_.skillEnabled = static_cast<int32_t>(pets_.size()) < Skill_SpawnPet::GetBurstCount(owner);
        if (!state_.skillEnabled) {
            MarkStatsDirty();
        }
    }
}

// ---- Skill_OnDeathSpawnActor ---------------------------------------------------------------------

Skill_OnDeathSpawnActor::Skill_OnDeathSpawnActor() {
    kindLabel_ = "^bSpawn Actor on Death";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = false;
    displayEnabled_ = false;
}

void Skill_OnDeathSpawnActor::OnOwnerDeath(Character& owner) {
    SkillServicesBase* services = skillManager_ != nullptr ? skillManager_->GetSkillServices() : nullptr;
    // An unlearned skill leaves nothing behind when its owner dies.
    if (GetSkillLevel() == 0 || services == nullptr) {
        return;
    }
    const WorldCoords placement = OnGround(owner.GetCoords());
    services->SendSpawnObject(GetObjectId(), owner.GetCoords(), 0, {placement},
                              {ObjectManager::Instance().NewObjectId()}, NewSeed());
}

void Skill_OnDeathSpawnActor::SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                                           const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                                           uint32_t seed) {
    if (!ids.empty()) {
        PlayHitSound(coords.GetOrigin());
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        SpawnActor(owner, i < placements.size() ? placements[i] : coords, ids[i]);
    }
}

void Skill_OnDeathSpawnActor::SpawnActor(Character& character, const WorldCoords& placement, uint32_t objectId) {
    const std::string& name = GetProfile().GetSpawnObjectName(GetSkillLevel());
    ObjectManager& objects = ObjectManager::Instance();
    auto* created = name.empty() ? nullptr : objects.CreateObjectFromFile<Actor>(name, objectId);
    // Both failures end in the log line below, but only an object that was created and could not
    // enter the world has to be destroyed first.
    if (created != nullptr && AddToWorld(*created, placement)) {
        return;
    }
    if (created != nullptr) {
        objects.DestroyObject(created, __FILE__, __LINE__);
    }
    Log(LogLevel::Error, "Failed to spawn object (%s)", name);
}

// ---- Skill_MonsterGenerator ----------------------------------------------------------------------

Skill_MonsterGenerator::Skill_MonsterGenerator() {
    kindLabel_ = "^bMonster Skill - Generator";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = false;
}

void Skill_MonsterGenerator::Update(Character& owner, int32_t elapsedMs) {
    SkillServicesBase* services = skillManager_ != nullptr ? skillManager_->GetSkillServices() : nullptr;
    // While a request is pending, the stored id names no object yet and would look like a dead
    // minion, so without this check each update would ask for another one.
    if (!IsAlive(owner) || spawnPending_ || services == nullptr) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const WorldCoords at = owner.GetCoords();
    for (int32_t side = 0; side < 2; ++side) {
        const Character* minion = objects.GetObject<Character>(minionIds_[side]);
        if (minion != nullptr && IsAlive(*minion)) {
            continue;
        }
        // The id is stored when the request is sent, so that later updates recognise the minion
        // once it exists.
        minionIds_[side] = objects.NewObjectId();
        spawnPending_ = true;
        WorldCoords placement = at;
        // Side 0 stands 2 units along row 0 and side 1 stands 2 units the other way; both are also
        // moved 2 units along row 2.
        const Vec3 sideways = at.GetRow(0) * (side == 0 ? 2.0f : -2.0f);
        placement.Translate(sideways + at.GetRow(2) * 2.0f);
        placement = OnGround(placement);
        const auto count = static_cast<int32_t>(GetProfile().GetSpawnObjectCount());
        // The random choice of record travels in the command's target id field, counted from 1, so
        // SpawnObjects uses the sent choice and does not draw again.
        const int32_t index = TheGameEngine().GetRandom().RandomInt(1, count);
        services->SendSpawnObject(GetObjectId(), placement, static_cast<uint32_t>(index), {placement},
                                  {minionIds_[side]}, NewSeed());
    }
}

void Skill_MonsterGenerator::SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                                          const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                                          uint32_t seed) {
    // Cleared before anything is created, so a failed spawn does not block the next request from
    // Update.
    spawnPending_ = false;
    const int32_t count = static_cast<int32_t>(GetProfile().GetSpawnObjectCount());
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With 4 records a target id of 0 becomes 1 and 7 becomes 4; with no records the
    // index is 1.
    const int32_t index = std::clamp(static_cast<int32_t>(targetId), 1, std::max(count, 1));
    const std::string& name = GetProfile().GetSpawnObjectName(index);
    // The lifetime goes by skill level, while the record name above goes by the drawn index.
    const int32_t lifetime = GetProfile().GetSpawnObjectsTimeToLive(GetSkillLevel());
    for (size_t i = 0; i < ids.size(); ++i) {
        const WorldCoords& placement = i < placements.size() ? placements[i] : coords;
        SpawnTargetFx(placement.GetOrigin());
        // A minion joins a player that made it; a monster's minions only share its threat.
        if (SpawnSummonedMonster(owner, name, ids[i], placement, owner.IsA<Player>(), lifetime) == nullptr) {
            Log(LogLevel::Error, "Failed to spawn pet object (%s)", name);
        }
    }
}

} // namespace GAME
