/*
 * Runs a fixed item's skill in the steps warn, collect targets and apply, with base code that
 * plays effects and sounds at the owner and two kinds that add a buff or a monster. CollectTargets
 * turns the user into a list of object ids, and Apply works from that list, looking up or creating
 * an object for each id. The sound packs are held by id too, so every use goes back through the
 * ObjectManager and copes with an object that has gone. Without an owner no effect or sound plays,
 * and no monster stays.
 */
#include "Game/WorldObjects/FixedItemSkill.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillServices.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Utility/Math/Scalar.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemSkill, Object);
GAME_REGISTER_CLASS(FixedItemSkill_Buff, FixedItemSkill);
GAME_REGISTER_CLASS(FixedItemSkill_SpawnMonster, FixedItemSkill);

namespace {

// Returns 0 both when the record names no pack and when the pack cannot be created; the users of
// the id then find no SoundPak and stay silent.
uint32_t LoadSoundPak(const LoadTable& record, const char* key) {
    const std::string name = record.GetString(key, "");
    if (name.empty()) {
        return 0;
    }
    SoundPak* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(name);
    return pack != nullptr ? pack->GetObjectId() : 0;
}

// An id that finds no object is passed over, so callers need not check whether a pack was ever
// loaded.
void DestroyById(uint32_t id) {
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* object = objects.GetObject(id)) {
        objects.DestroyObject(object, __FILE__, __LINE__);
    }
}

} // namespace

FixedItemSkill::~FixedItemSkill() {
    DestroyById(warningSoundId_);
    DestroyById(activateSoundId_);
}

void FixedItemSkill::Load(const LoadTable& record) {
    Object::Load(record);
    // The old packs go first because the ids are about to be overwritten; a second load would
    // otherwise leave them without an owner.
    DestroyById(warningSoundId_);
    DestroyById(activateSoundId_);
    warningSoundId_ = LoadSoundPak(record, "skillWarningSound");
    activateSoundId_ = LoadSoundPak(record, "skillActivateSound");
    warningFxPakName_ = record.GetString("skillWarningFxPak", "");
    activateFxPakName_ = record.GetString("skillActivateFxPak", "");
}

void FixedItemSkill::CollectTargets(uint32_t /*userId*/, std::vector<uint32_t>& /*targets*/) {}

void FixedItemSkill::Apply(uint32_t /*userId*/, const std::vector<uint32_t>& /*targets*/) {
    Activate();
}

void FixedItemSkill::PreloadSounds() const {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : {warningSoundId_, activateSoundId_}) {
        if (auto* pack = objects.GetObject<SoundPak>(id)) {
            pack->RequestLoad(0);
        }
    }
}

void FixedItemSkill::Warn() const {
    PlayAtOwner(warningFxPakName_, warningSoundId_);
}

void FixedItemSkill::Activate() const {
    PlayAtOwner(activateFxPakName_, activateSoundId_);
}

void FixedItemSkill::PlayAtOwner(const std::string& fxPakName, uint32_t soundId) const {
    if (owner_ == nullptr) {
        return;
    }
    WorldCoords at = owner_->GetCoords();
    // Effect and sound take the item's place but not its rotation.
    at.ResetRotation();
    ObjectManager& objects = ObjectManager::Instance();
    if (!fxPakName.empty()) {
        if (auto* object = objects.CreateObjectFromFile<FxPak>(fxPakName)) {
            World* world = TheEngine().GetWorld();
            // A pack that did not enter the world is destroyed here, as nothing else would hold
            // it.
            if (world == nullptr || !world->AddEntity(object, at, true)) {
                objects.DestroyObject(object, __FILE__, __LINE__);
            }
        }
    }
    if (auto* pack = objects.GetObject<SoundPak>(soundId)) {
        pack->Play3D(at.GetOrigin(), false, true);
    }
}

// --- Buff ---

void FixedItemSkill_Buff::Load(const LoadTable& record) {
    FixedItemSkill::Load(record);
    buffSkillName_ = record.GetString("buffSkillName", "");
    targetRadius_ = record.GetFloat("targetRadius", 0.0f);
    // The record gives seconds: 2.5 becomes 2500 ms. A result of 0, as when the key is absent,
    // becomes one second; a negative value is kept.
    activeDurationMs_ = SaturatingCast<int32_t>(record.GetFloat("skillActiveDuration", 0.0f) * 1000.0f);
    if (activeDurationMs_ == 0) {
        activeDurationMs_ = 1000;
    }
}

void FixedItemSkill_Buff::CollectTargets(uint32_t userId, std::vector<uint32_t>& targets) {
    // Written as a negation so that a NaN radius also means the user alone.
    if (!(targetRadius_ > 0.0f)) {
        targets.push_back(userId);
        return;
    }
    // The user is needed for its team, while the circle is centred on the item. If either is
    // missing the list stays empty.
    auto* user = ObjectManager::Instance().GetObject<Character>(userId);
    if (user == nullptr || GetOwner() == nullptr) {
        return;
    }
    TheGameEngine().GetActorsInRadius(user->GetTeam(), GetOwner()->GetCoords().GetOrigin(), targets, 0, true,
                                      targetRadius_);
}

void FixedItemSkill_Buff::Apply(uint32_t userId, const std::vector<uint32_t>& targets) {
    // The activation effect comes before the loop, so it plays even when there are no targets.
    FixedItemSkill::Apply(userId, targets);
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : targets) {
        auto* character = objects.GetObject<Character>(id);
        // A target can be gone on this machine by the time the list arrives; the others still get
        // their buff.
        if (character == nullptr) {
            continue;
        }
        SkillBuffRequest request;
        request.buffName = buffSkillName_;
        request.buffLevel = 1;
        request.durationMs = activeDurationMs_;
        // The item, not the user, counts as the caster, or 0 without an owner.
        request.casterId = GetOwner() != nullptr ? GetOwner()->GetObjectId() : 0;
        character->AddSkillBuff(request);
    }
}

// --- Spawn monster ---

void FixedItemSkill_SpawnMonster::Load(const LoadTable& record) {
    FixedItemSkill::Load(record);
    monsterName_ = record.GetString("monsterName", "");
    timeToLiveMs_ = SaturatingCast<int32_t>(record.GetFloat("timeToLive", 0.0f) * 1000.0f);
}

void FixedItemSkill_SpawnMonster::CollectTargets(uint32_t /*userId*/, std::vector<uint32_t>& targets) {
    if (!monsterName_.empty()) {
        // Only an id is reserved here; Apply creates the monster under it. Without a monster name
        // the list stays empty and Apply just plays the activation effect.
        targets.push_back(ObjectManager::Instance().NewObjectId());
    }
}

void FixedItemSkill_SpawnMonster::Apply(uint32_t userId, const std::vector<uint32_t>& targets) {
    FixedItemSkill::Apply(userId, targets);
    ObjectManager& objects = ObjectManager::Instance();
    World* world = TheEngine().GetWorld();
    for (uint32_t id : targets) {
        auto* monster = objects.CreateObjectFromFile<Monster>(monsterName_, id, true);
        if (monster == nullptr) {
            continue;
        }
        if (world == nullptr || GetOwner() == nullptr) {
            objects.DestroyObject(monster, __FILE__, __LINE__);
            continue;
        }
        // Zero or less sets no limit on the monster's life; 30 seconds in the record arrives here
        // as 30000.
        if (timeToLiveMs_ > 0) {
            monster->SetTimeToLive(timeToLiveMs_);
        }
        if (!world->AddEntity(monster, GetOwner()->GetCoords(), false)) {
            objects.DestroyObject(monster, __FILE__, __LINE__);
            continue;
        }
        // The target is set only once the monster has entered the world. A monster without a
        // controller still appears, but is not turned on the user.
        if (ControllerMonster* controller = monster->GetControllerMonster()) {
            controller->SetThreatTarget(userId);
        }
    }
}

} // namespace GAME
