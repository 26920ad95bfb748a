// Construction, record load, initial update, destruction, the engine hooks and the frame update
// of a character.
#include "Game/Characters/Character.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/Sound/AnimationSound.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/Region.h"
#include "Game/AI/ControllerCombat.h"
#include "Game/Characters/AttackerRing.h"
#include "Game/Characters/CharFxPak.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterRagDoll.h"
#include "Game/Characters/PFxManager.h"
#include "Game/Characters/PathFollower.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/ToldPlaces.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Rules/DeathManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/AuraManager.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/SoundObject.h"
#include "Utility/Prefetch.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(Character, Actor);

namespace {

// Pairs a sound slot with its record key. The table below is sized by CharacterSound::Count, so an
// enumerator added without a row still compiles but leaves a last row with a null key, and Load
// would build a std::string from it.
struct SoundKey {
    CharacterSound slot;
    const char* key;
};

// Record-load order of the sound packs.
constexpr std::array<SoundKey, static_cast<size_t>(CharacterSound::Count)> kSoundKeys{{
    {CharacterSound::FootGrass, "footGrass"},
    {CharacterSound::FootDirt, "footDirt"},
    {CharacterSound::FootSand, "footSand"},
    {CharacterSound::FootSnow, "footSnow"},
    {CharacterSound::FootStone, "footStone"},
    {CharacterSound::FootWood, "footWood"},
    {CharacterSound::FootWater, "footWater"},
    {CharacterSound::LoopingRunning, "loopingRunningSound"},
    {CharacterSound::Attack, "attackSound"},
    {CharacterSound::Swipe, "swipeSound"},
    {CharacterSound::CriticalHit, "criticalHitSound"},
    {CharacterSound::Stun, "stunSound"},
    {CharacterSound::Loot, "lootSound"},
    {CharacterSound::LevelUp, "levelUpSound"},
    {CharacterSound::LowHealth, "lowHealthSound"},
    {CharacterSound::Impact, "impactSound"},
    {CharacterSound::Splash, "splashSound"},
}};

struct AnimationSoundKey {
    const char* key;
    const char* chanceKey; // null: always plays
};

// Load files each sound under the hash of its record key, so renaming a key also changes the hash
// it is filed under. criticalHitSound stands in this table and in the one above, and is loaded
// once for each use.
constexpr std::array<AnimationSoundKey, 17> kAnimationSoundKeys{{
    {"voxSound", "voxSoundChance"},
    {"criticalHitSound", nullptr},
    {"specialAttackSound1", "specialAttackSound1Chance"},
    {"specialAttackSound2", "specialAttackSound2Chance"},
    {"specialAttackSound3", "specialAttackSound3Chance"},
    {"specialAttackSound4", "specialAttackSound4Chance"},
    {"genericSound1", "genericSound1Chance"},
    {"genericSound2", "genericSound2Chance"},
    {"genericSound3", "genericSound3Chance"},
    {"genericSound4", "genericSound4Chance"},
    {"deathSound1", nullptr},
    {"deathSound2", nullptr},
    {"deathSound3", nullptr},
    {"bodyFallSound", "bodyFallSoundChance"},
    {"voiceSound1", "voiceSound1Chance"},
    {"voiceSound2", "voiceSound2Chance"},
    {"voiceSound3", "voiceSound3Chance"},
}};

// Effect-pack keys of the game constants record, in the order of DamageFx.
constexpr std::array<const char*, static_cast<size_t>(DamageFx::Count)> kDamageFxKeys{{
    "coldDamageFxPak",
    "lightningDamageFxPak",
    "fireDamageFxPak",
    "poisonDamageFxPak",
    "lifeDamageFxPak",
    "bleedingDamageFxPak",
    "attackSpeedDamageFxPak",
    "spellCastSpeedDamageFxPak",
    "runSpeedDamageFxPak",
    "offensiveAbilityDamageFxPak",
    "defensiveAbilityDamageFxPak",
    "offensiveReductionDamageFxPak",
    "defensiveReductionDamageFxPak",
    "lifeLeachDamageFxPak",
    "manaLeachDamageFxPak",
    "fumbleDamageFxPak",
}};

// Ties an absorb kind to its keys in the game constants record. The kind becomes the key in
// absorbEffects_; the effect name is read for the character's size, while the sound name is the
// same for every size.
struct AbsorbKey {
    int32_t kind;
    const char* effectKey;
    const char* soundKey;
};

constexpr std::array<AbsorbKey, 8> kAbsorbKeys{{
    {5, "absColdFx", "absColdFxSound"},
    {6, "absFireFx", "absFireFxSound"},
    {7, "absPoisonFx", "absPoisonFxSound"},
    {8, "absLightningFx", "absLightningFxSound"},
    {9, "absLifeFx", "absLifeFxSound"},
    {10, "absManaBurnFx", "absManaBurnFxSound"},
    {11, "absDisruptionFx", "absDisruptionFxSound"},
    {12, "absPercentCurrentLifeFx", "absPercentCurrentLifeFxSound"},
}};

} // namespace

// Creates the parts before the body, which uses them at once. The path follower and the two rings
// receive this character while it is still being built, when members declared later do not exist
// yet, so their constructors cannot rely on it being complete. The defaults give members their
// values without a record, and the fade time is set after them because they would put back the
// key's default of 500.
Character::Character()
    : combatManager_(std::make_unique<CombatManager>()), skillManager_(std::make_unique<SkillManager>()),
      auras_(std::make_unique<AuraManager>()), inventory_(std::make_unique<Inventory>()),
      pathFollower_(std::make_unique<PathFollower>(*this)), effects_(std::make_unique<PFxManager>()),
      fireBuffFx_(std::make_unique<CharFxPak>()), poisonBuffFx_(std::make_unique<CharFxPak>()),
      actionHandler_(std::make_unique<CharacterActionHandler>()), animationSounds_(std::make_unique<AnimationSound>()),
      attackerRing_(std::make_unique<AttackerRing>(*this)), defenderRing_(std::make_unique<AttackerRing>(*this)) {
    SetPhysicsType(PhysicsType::Controlled);
    SetRecordDefaults(RecordKeys(), *this);
    // The one member whose starting value is not its key's default.
    runningSoundFadeMs_ = kInitialRunningSoundFadeMs;
    playStats_ = std::make_unique<PlayStats>();
    experience_.SetOwner(this);
    combatManager_->SetOwner(this);
    skillManager_->Bind(combatManager_.get(), this);
    effects_->SetOwner(this);
    // The packs exist from here on, still empty, so later code uses them without a null test.
    // LoadEffectPacks gives them their contents and owner.
    for (auto& pack : damageFx_) {
        pack = std::make_unique<CharFxPak>();
    }
    // Extra pointers to packs that fireBuffFx_ and poisonBuffFx_ own; they must not be deleted,
    // and entry 0 gets no pack here.
    buffFx_[1] = fireBuffFx_.get();
    buffFx_[2] = poisonBuffFx_.get();
    gameplayTimer_.Reset();
    gameplayTimer_.Update(false);
    frameTimeMs_ = 0;
}

// The controller, the sound packs and the spawn sound are separate objects known by id, so they
// are destroyed through the ObjectManager, and an id whose object has gone is skipped. The effect
// packs free their own sounds when the members are destroyed.
Character::~Character() {
    actionHandler_.reset();
    // The packs outlive the character's own parts only as far as their sounds go.
    for (auto& pack : damageFx_) {
        pack->SetOwner(0);
    }
    fireBuffFx_->SetOwner(0);
    poisonBuffFx_->SetOwner(0);
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* controller = objects.GetObject(controllerId_)) {
        objects.DestroyObject(controller, __FILE__, __LINE__);
    }
    for (uint32_t& id : soundPaks_) {
        if (Object* pack = objects.GetObject(id)) {
            objects.DestroyObject(pack, __FILE__, __LINE__);
        }
        id = 0;
    }
    for (auto& [kind, absorb] : absorbEffects_) {
        if (Object* pack = objects.GetObject(absorb.soundId)) {
            objects.DestroyObject(pack, __FILE__, __LINE__);
        }
    }
    // The spawn sound is the character's own pack as much as the others.
    if (Object* pack = objects.GetObject(spawnSoundId_)) {
        objects.DestroyObject(pack, __FILE__, __LINE__);
    }
    // These hold a reference to this character, so they end here, while its other members still
    // exist.
    pathFollower_.reset();
    attackerRing_.reset();
    defenderRing_.reset();
    for (auto& set : animationSets_) {
        set.reset();
    }
    currentAnimationSet_ = nullptr;
    if (forcedUpdates_ && gEngine != nullptr) {
        gEngine->RemoveForcedEntity(GetObjectId());
    }
}

void Character::LoadSoundPak(const LoadTable& record, CharacterSound slot, const std::string& key,
                             const std::string& defaultName) {
    uint32_t& id = soundPaks_[static_cast<size_t>(slot)];
    // Cleared first: a slot without a name, or whose pack cannot be created, stays at 0, which
    // GetSoundPak's callers meet as null.
    id = 0;
    const std::string name = record.GetString(key.c_str(), defaultName.c_str());
    if (name.empty()) {
        return;
    }
    if (const auto* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(name)) {
        id = pack->GetObjectId();
    }
}

// Ties record keys to members, each with its default and, where text has to be turned into a
// value, a converter. The constructor applies the defaults, Load reads a record through the same
// table and DescribeCharacterKeys lists it, so a key added here is covered by all three.
std::span<const RecordKey<Character>> Character::RecordKeys() {
    static constexpr RecordKey<Character> kKeys[] = {
        {"turnRate", &Character::turnRate_, 0.0f},
        {"avoidForce", &Character::avoidForce_, 0.0f},
        // Non-player characters and the player start with a path mass of their own.
        {"pathMass", &Character::pathMass_, RecordKey<Character>::kKeepCurrent},
        {"disallowRotation", &Character::disallowRotation_, false},
        {"rotateWhenChatting", &Character::rotateWhenChatting_, true},
        {"deathAnimBlendTime", &Character::deathBlendTimeMs_, 250.0f},
        {"dbIgnoreWhenPathing", &Character::ignoreWhenPathing_, false},
        {"causesAnger", &Character::causesAnger_, true},
        {"angerMultiplier", &Character::angerMultiplier_, 1.0f},
        {"weaponScale", &Character::weaponScale_, 0.0f},
        {"characterGenderProfile", &Character::genderProfile_, "", GenderProfileFromString},
        {"levelUpFx", &Character::levelUpFx_, ""},
        {"dyingFxPak", &Character::dyingFxPak_, ""},
        {"impactSoundChance", &Character::impactSoundChance_, 0.0f},
        {"loopingRunningSoundFadeTime", &Character::runningSoundFadeMs_, 500},
        {"pathingSize", &Character::pathingSize_, "Small", PathingSizeFromString},
        {"spawnEffect", &Character::spawnEffect_, ""},
        {"prespawnEffect", &Character::prespawnEffect_, ""},
        {"pathGenerationStyle", &Character::pathGenerationStyle_, "", PathGenerationStyleFromString},
        {"portraitName", &Character::portraitName_, ""},
        {"goldGeneratorChance", &Character::goldGeneratorChance_, 0.0f},
        {"goldGenerator", &Character::goldGenerator_, ""},
        {"hiddenFromCombat", &Character::hiddenFromCombat_, false},
        {"minRotationSpeed", &Character::minRotationSpeed_, 9.0f},
        {"maxRotationSpeed", &Character::maxRotationSpeed_, 12.0f},
        {"invincible", &Character::invincible_, false},
    };
    return kKeys;
}

namespace {

/// What a character's own load reads beside the Actor's, the bio's, the combat manager's and the
/// experience control's keys: its member table, its groups' tables and its sound keys.
void DescribeCharacterKeys(std::vector<RecordKeyRead>& reads) {
    using Type = LoadTableBinary::ValueType;
    DescribeRecordKeys(Character::RecordKeys(), reads);
    DescribeRecordKeys(DistressCalls::RecordKeys(), reads);
    DescribeRecordKeys(SpineTwist::RecordKeys(), reads);
    DescribeRecordKeys(LowHealthWarning::RecordKeys(), reads);
    DescribeRecordKeys(DeathPresentation::RecordKeys(), reads);
    DescribeRecordKeys(DeathPresentation::ColorRecordKeys(), reads);
    for (const SoundKey& entry : kSoundKeys) {
        reads.push_back({entry.key, Type::String});
    }
    for (const AnimationSoundKey& entry : kAnimationSoundKeys) {
        reads.push_back({entry.key, Type::String});
        if (entry.chanceKey != nullptr) {
            reads.push_back({entry.chanceKey, Type::Float});
        }
    }
}

} // namespace

GAME_REGISTER_RECORD_KEYS(Character, DescribeCharacterKeys);

// Reads the Actor's keys first, then hands the record to the parts that keep their own keys, then
// deals with what needs more than a plain read. The member table has to come before the inventory
// setup, which passes on genderProfile_. Loading also creates objects, such as the sound packs and
// the spawn sound, which are remembered by id and destroyed with the character.
void Character::Load(const LoadTable& record) {
    Actor::Load(record);
    skillManager_->LoadConstants(record);
    bio_.LoadFromRecord(record);
    // The member keys carry no order among themselves: nothing below reads one before its place.
    ReadRecordKeys(RecordKeys(), record, *this);
    experience_.LoadFromRecord(record);
    combatManager_->LoadFromCharacterRecord(record);
    combatManager_->LoadCombatRecord(CombatRecord::CombatRecordName(record));

    // With the lightweight setup the character gets generated equipment in place of animation
    // sets, made from a random seed and the average player level. Both are cut to 16 bits: a seed
    // of 70000 becomes 4464. Without a game engine the animation sets are made in either case.
    if (UsesLightweightSetup() && gGameEngine != nullptr) {
        PlayerLevelStats levels;
        gGameEngine->GetPlayerLevelStats(levels);
        CreateEquipment(static_cast<uint16_t>(gGameEngine->GenerateRandomSeed()),
                        static_cast<uint16_t>(levels.averagePlayerLevel));
    } else {
        CreateAnimationSets();
        LoadAnimationSets();
    }

    for (const SoundKey& entry : kSoundKeys) {
        LoadSoundPak(record, entry.slot, entry.key,
                     entry.slot == CharacterSound::Splash ? std::string(kDefaultSplashSound) : std::string());
    }
    lowHealth_.Load(record);

    for (const AnimationSoundKey& entry : kAnimationSoundKeys) {
        const std::string name = record.GetString(entry.key, "");
        // A row with a chance key but no such value in the record gets chance 0; a row with no
        // chance key gets 100. So voxSound alone is added with 0, deathSound1 with 100.
        const float chance = entry.chanceKey != nullptr ? record.GetFloat(entry.chanceKey, 0.0f) : 100.0f;
        if (!name.empty()) {
            animationSounds_->AddSound(HashName(entry.key), name, chance);
        }
    }

    racialProfiles_.clear();
    record.GetStringArray("characterRacialProfile", racialProfiles_);
    const std::string spawnSound = record.GetString("spawnSoundEffect", "");
    if (!spawnSound.empty()) {
        ObjectManager& objects = ObjectManager::Instance();
        if (Object* object = objects.CreateObjectFromFile(spawnSound)) {
            spawnSoundId_ = object->GetObjectId();
        }
    }
    const std::string teamMajor = record.GetString("defaultTeamMajor", "");
    const std::string teamMinor = record.GetString("defaultTeamMinor", "");
    // Either name is enough to set the team; with both empty the team stays as it was.
    if (!teamMajor.empty() || !teamMinor.empty()) {
        team_.SetFromNames(teamMajor, teamMinor);
    }
    inventory_->SetOwnerId(GetObjectId());
    inventory_->SetOwnerBodyType(genderProfile_);
    attackerRing_->SetSlotCount(record.GetInt("numAttackSlots", 4));
    defenderRing_->SetSlotCount(record.GetInt("numDefenseSlots", 4));
    spine_.Load(record);
    death_.Load(record);
    LoadEffectPacks();
    if (!record.GetBool("startVisible", true)) {
        SetVisible(false);
    }
    distress_.Load(record);
}

// Loads the effects that depend on size from the game constants rather than from the character's
// own record. The size index picks one string out of each key's list, and a missing one comes back
// empty, which CharFxPak::Load ignores. damageFx_ shares its index with kDamageFxKeys, so a key
// out of place would show one damage kind's effects for another.
void Character::LoadEffectPacks() {
    // The content builder loads every character record with no rules, whose table names the packs.
    if (gGameEngine == nullptr) {
        return;
    }
    const LoadTable& constants = gGameEngine->GetGameEngineTable();
    const auto size = static_cast<uint32_t>(GetPathingSizeIndex());
    for (size_t i = 0; i < kDamageFxKeys.size(); ++i) {
        damageFx_[i]->Load(constants.GetStringAt(kDamageFxKeys[i], size, ""));
    }
    fireBuffFx_->Load(constants.GetStringAt("fireBuffFxPak", size, ""));
    poisonBuffFx_->Load(constants.GetStringAt("poisonBuffFxPak", size, ""));
    ObjectManager& objects = ObjectManager::Instance();
    for (const AbsorbKey& entry : kAbsorbKeys) {
        AbsorbEffect absorb;
        absorb.effectName = constants.GetStringAt(entry.effectKey, size, "");
        const std::string sound = constants.GetString(entry.soundKey, "");
        if (!sound.empty()) {
            if (const auto* pack = objects.CreateObjectFromFile<SoundPak>(sound)) {
                absorb.soundId = pack->GetObjectId();
            }
        }
        absorbEffects_[entry.kind] = std::move(absorb);
    }
    for (CharFxPak* pack : AllEffectPacks()) {
        // The owner goes in before Attach, which looks the character up by this id and adds
        // nothing when the lookup fails.
        pack->SetOwner(GetObjectId());
        pack->Attach();
    }
}

// Builds the list anew on each call: damage packs first, in DamageFx order, then fire, then
// poison. The pointers are borrowed and end with the character.
std::vector<CharFxPak*> Character::AllEffectPacks() const {
    std::vector<CharFxPak*> packs;
    for (const auto& pack : damageFx_) {
        packs.push_back(pack.get());
    }
    packs.push_back(fireBuffFx_.get());
    packs.push_back(poisonBuffFx_.get());
    return packs;
}

// The events go last, so listeners meet a character whose spawn place, death manager, weapon style
// and bio are already set. The spawn place is taken after the Actor's first update and keeps the
// coordinates of that moment.
void Character::InitialUpdate() {
    Actor::InitialUpdate();
    spawnCoords_ = GetCoords();
    ComposeDeathManager();
    SetWeaponStyle(combatManager_->GetAnimationStyle());
    bio_.Initialize(this);

    GameEvent_CreatureSpawn spawn;
    spawn.objectId = GetObjectId();
    spawn.isPlayer = IsA<Player>();
    spawn.recordName = GetObjectNameString();
    EventManager::Instance()->SendEvent(spawn, "GameEvent_CreatureSpawn");

    GameEvent_CreatureInitialUpdate initial;
    initial.objectId = GetObjectId();
    initial.recordName = GetObjectNameString();
    EventManager::Instance()->SendEvent(initial, "GameEvent_CreatureInitialUpdate");
}

void Character::ComposeDeathManager() {
    deathManager_ = DeathManager::Compose(*this);
}

DeathManager* Character::GetDeathManager() const {
    return deathManager_.get();
}

// Asks each part to queue its own files. The splash sound is the one slot passed over on purpose,
// and empty slots are skipped because GetSoundPak finds nothing for them.
void Character::PreloadResources(bool withTextures) {
    Actor::PreloadResources(withTextures);
    for (const auto& set : animationSets_) {
        if (set) {
            set->RequestLoadAll();
        }
    }
    for (size_t i = 0; i < soundPaks_.size(); ++i) {
        if (static_cast<CharacterSound>(i) == CharacterSound::Splash) {
            continue;
        }
        if (SoundPak* pack = GetSoundPak(static_cast<CharacterSound>(i))) {
            pack->RequestLoad(0);
        }
    }
    animationSounds_->RequestLoad();
    ObjectManager& objects = ObjectManager::Instance();
    for (const auto& [kind, absorb] : absorbEffects_) {
        if (auto* pack = objects.GetObject<SoundPak>(absorb.soundId)) {
            pack->RequestLoad(0);
        }
    }
    for (CharFxPak* pack : AllEffectPacks()) {
        pack->RequestLoad();
    }
    skillManager_->RequestResourceLoad(withTextures);
    combatManager_->PreloadEquipment(withTextures);
    if (deathManager_) {
        deathManager_->PreloadResources();
    }
    // Registered once, however often preloading runs; the destructor takes the id out again.
    if (forcedUpdates_ && !forcedUpdateRegistered_) {
        TheEngine().AddForcedEntity(GetObjectId());
        forcedUpdateRegistered_ = true;
    }
}

// Items and skill props are objects of their own, so they are destroyed along with the character
// here, and its id is removed from the told places.
void Character::OnDestroy() {
    Entity::OnDestroy();
    inventory_->DestroyAllItems();
    skillManager_->DestroySkillProps();
    ForgetToldPlace(GetObjectId());
}

void Character::OnRemovedFromLevel(Level& level) {
    Actor::OnRemovedFromLevel(level);
    // A place told in the level it leaves is no place to fall from in another.
    ForgetToldPlace(GetObjectId());
}

bool Character::CanCollideWith(const Entity& other) const {
    return !other.IsA<Item>() && !other.IsA<Character>() && !other.IsA<SoundObject>();
}

float Character::GetRadius() const {
    switch (pathingSize_) {
    case 1:
        return 1.0f;
    case 2:
        return 1.75f;
    default:
        return 0.5f;
    }
}

// Keeps an object that already exists, whatever its kind. To turn into a rag doll, the character
// has to give up the old object first, otherwise the new physics type has no effect here.
void Character::CreatePhysicsObject() {
    if (HasPhysicsObject()) {
        return;
    }
    if (GetPhysicsType() == PhysicsType::RagDoll) {
        SetPhysicsObject(std::make_unique<CharacterRagDoll>(*this, IsA<Player>() ? CharacterRagDoll::kPlayerMaxSteps
                                                                                 : CharacterRagDoll::kMaxSteps));
        return;
    }
    Actor::CreatePhysicsObject();
}

// The character's own frame step, after the Actor's. While not dead it turns an attacker towards
// its target, then advances combat, auras, movement, death and spine. Two clocks run side by side:
// frameMs from the gameplay timer, and elapsedMs, which distress calls, effects, turning, movement
// and spine use. The frame time stored here is read again by the next PreAnimationUpdate.
void Character::Update(int elapsedMs) {
    Actor::Update(elapsedMs);
    if (elapsedMs < 1) {
        // A frame with no elapsed time: the stored 0 makes the next PreAnimationUpdate stand still
        // as well.
        frameTimeMs_ = 0;
        gameplayTimer_.Reset();
        return;
    }
    gameplayTimer_.Update(false);
    // A negative delta is raised to 0 first; cast directly, -5 would become 4294967291 ms.
    frameTimeMs_ = static_cast<uint32_t>(std::max(0, gameplayTimer_.GetDelta()));
    distress_.Update(elapsedMs);
    effects_->Update(elapsedMs);
    if (lifeState_ != LifeState::Dead) {
        if (actionState_ == ActionState::Attacking && rotateToTarget_) {
            WorldVec3 targetPoint;
            bool haveTarget = false;
            // A target character that still exists gives its present position. Otherwise the
            // stored point serves, if it has a region; a point without one counts as no target,
            // and the character does not turn.
            if (auto* target = ObjectManager::Instance().GetObject<Character>(moveTarget_.targetId)) {
                targetPoint = target->GetCoords().GetOrigin();
                haveTarget = true;
            } else if (moveTarget_.position.GetRegion() != nullptr) {
                targetPoint = moveTarget_.position;
                haveTarget = true;
            }
            if (haveTarget) {
                const WorldVec3 here = GetCoords().GetOrigin();
                TurnTowards(elapsedMs, targetPoint - here, here);
            }
        }
        // Combat timers, auras and the death run on the character's gameplay clock, so they halt
        // while gameplay is paused and slow with it.
        const auto frameMs = static_cast<int32_t>(frameTimeMs_);
        combatManager_->Update(frameMs);
        auras_->Update(*this, frameMs);
        if (CanAct()) {
            UpdateMovement(elapsedMs);
        }
        if (PathFinder::Get().IsDebugDrawEnabled()) {
            DrawDebugPath();
        }
        if (deathManager_) {
            // Advance first, then ask: a death completed by this step is finished in the same
            // frame. The die action is stopped before Finish, and the Dead state keeps later
            // frames out of this block.
            deathManager_->Update(frameMs);
            if (deathManager_->IsDone()) {
                // Stopping the die action sets the life state to Dead.
                actionHandler_->Stop();
                deathManager_->Finish();
            }
        }
        spine_.Update(elapsedMs);
    }
    // Counts a dead character's time too, being outside the test above. Time is collected and
    // passed on in lumps of at least a second: at 16 ms a frame, on the 63rd frame, with 1008 ms
    // held.
    heldPlayTimeMs_ += elapsedMs;
    if (heldPlayTimeMs_ >= 1000) {
        HandOnPlayTime();
    }
}

// Runs before the animation step: bio, then skills, then the controller, so the controller decides
// on values already brought up to date. A dead character skips all three unless its controller
// asks to be updated while dead. A missing controller is passed over.
void Character::PreAnimationUpdate(int elapsedMs) {
    Actor::PreAnimationUpdate(elapsedMs);
    // The frame time still holds the previous update's delta here: this update's is measured
    // only after the animation step, and a 0 would keep bio, skills and controller standing still.
    const auto frameTime = static_cast<int32_t>(frameTimeMs_);
    if (lifeState_ == LifeState::Dead) {
        ControllerCombat* combat = GetControllerCombat();
        if (combat != nullptr && combat->UpdatesWhileDead()) {
            bio_.Update(this, frameTime);
            skillManager_->Update(frameTime);
            combat->UpdateWhileDead(frameTime);
        }
        return;
    }
    // The controller's update starts by asking whether the current action still runs. With many
    // characters the handler and its action have left the caches since the last frame, so they
    // are asked for here, to arrive while the bio and the skills update.
    __builtin_prefetch(actionHandler_.get());
    bio_.Update(this, frameTime);
    // Reading the action's address needs the handler itself, hence the place after the bio's
    // update: the prefetch above has had that time to bring it in.
    __builtin_prefetch(actionHandler_->GetCurrentAction());
    skillManager_->Update(frameTime);
    if (auto* controller = ObjectManager::Instance().GetObject<ControllerBaseCharacter>(controllerId_)) {
        controller->Update(frameTime);
    }
}

// Warms the caches in steps that follow the pointers. Step 0 asks for members of the character
// itself, step 1 for the objects those members point to, and the later steps for what lies further
// away. A step reads addresses that earlier ones asked for, so they pay off only in order and with
// other work between; a wrong order costs time, not correctness. The skill manager and the
// controller lag one behind, taking 0, 1 and 2 in steps 1, 2 and 3.
void Character::PrefetchForUpdate(int step) const {
    Actor::PrefetchForUpdate(step);
    switch (step) {
    case 0:
        __builtin_prefetch(&lifeState_);
        __builtin_prefetch(&frameTimeMs_);
        __builtin_prefetch(&controllerId_);
        PrefetchWhole(bio_);
        __builtin_prefetch(&distress_);
        __builtin_prefetch(&skillManager_);
        __builtin_prefetch(&actionHandler_);
        __builtin_prefetch(&effects_);
        __builtin_prefetch(&combatManager_);
        __builtin_prefetch(&pathFollower_);
        __builtin_prefetch(&currentAnimationSet_);
        break;
    case 1:
        if (actionHandler_ != nullptr) {
            PrefetchWhole(*actionHandler_);
        }
        // Only the address is passed, and a prefetch of a null address does not fault, so this
        // needs no test. The parts around it are dereferenced, so they do.
        __builtin_prefetch(effects_.get());
        if (combatManager_ != nullptr) {
            PrefetchWhole(*combatManager_);
        }
        if (pathFollower_ != nullptr) {
            PrefetchWhole(*pathFollower_);
        }
        if (skillManager_ != nullptr) {
            skillManager_->PrefetchForUpdate(0);
        }
        if (currentAnimationSet_ != nullptr) {
            currentAnimationSet_->PrefetchForPlay(0);
        }
        ObjectManager::Instance().PrefetchObject(controllerId_, 0);
        break;
    case 2:
        if (actionHandler_ != nullptr) {
            __builtin_prefetch(actionHandler_->GetCurrentAction());
        }
        if (skillManager_ != nullptr) {
            skillManager_->PrefetchForUpdate(1);
        }
        if (currentAnimationSet_ != nullptr) {
            currentAnimationSet_->PrefetchForPlay(1);
        }
        ObjectManager::Instance().PrefetchObject(controllerId_, 1);
        break;
    default:
        if (skillManager_ != nullptr) {
            skillManager_->PrefetchForUpdate(2);
        }
        ObjectManager::Instance().PrefetchObject(controllerId_, 2);
        break;
    }
}

void Character::DrawDebugPath() {
    if (PathFinder::Get().IsDebugDrawEnabled() && ShowsDebugPath()) {
        pathFollower_->DrawDebug();
    }
}

float Character::GetAmbientBoost() const {
    // The boost is max(0, 0.4 - 0.333 (r + g + b)) of the engine's first environment light, for
    // levels lit by it. This engine keeps no such light list: the world view tints its sun and
    // ambient colours by the sector environment instead, so characters get no extra brightness.
    return 0.0f;
}

void Character::AdjustPose() {
    Actor::AdjustPose();
    ApplyChestFlatten();
}

// One list for all characters, created on the first call and kept until the program ends. Callers
// get the list itself, not a copy, so whatever they add stays until someone removes it, and adding
// may move elements that others hold references to.
std::vector<WorldVec3>& Character::GetClaimedPositions() {
    static std::vector<WorldVec3> positions;
    return positions;
}

SoundPak* Character::GetSoundPak(CharacterSound slot) const {
    return ObjectManager::Instance().GetObject<SoundPak>(soundPaks_[static_cast<size_t>(slot)]);
}

// Appends one block per skill that may be displayed for a pet, with a line of a single space after
// each block. Skills of level 0 and ids without a skill object are skipped. Lines already in the
// list stay, so its size tells the caller nothing; true means that at least one skill was added.
bool Character::AppendPetSkillLines(int32_t style, std::vector<DescriptionLine>& lines) const {
    // The skill manager answers only through a mutable character; reading it changes nothing.
    auto& self = const_cast<Character&>(*this);
    ObjectManager& objects = ObjectManager::Instance();
    bool anySkill = false;
    for (uint32_t id : self.GetSkillManager().GetSkillIds()) {
        const auto* skill = objects.GetObject<Skill>(id);
        if (skill == nullptr || skill->GetSkillLevel() == 0 || !skill->IsPetDisplayable()) {
            continue;
        }
        skill->AddItemSkillLines(style, lines);
        lines.emplace_back(0, L" ", false);
        anySkill = true;
    }
    return anySkill;
}

} // namespace GAME
