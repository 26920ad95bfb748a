/*
 * Implements the base skill: it keeps level, cooldown and active state per instance, and reads the
 * numbers that scale with level from a SkillProfile looked up by record name. Load hashes the name
 * and Initialize uses that hash, so the order matters. Sounds, props, modifiers and the mastery
 * are held as object ids and looked up at use, 0 meaning none. Contributions flow from Contribute*
 * through GetContributingLevel to AddLevel*, which applies the profile and then forwards to the
 * modifier skills. Changes mark the manager's stats dirty, and state is sent out only where skill
 * services exist.
 */
#include "Game/Skills/Skill.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Attributes/SkillAttribute.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfileModifiers.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_Modifier.h"
#include "Game/Skills/Skill_PassiveKinds.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Game/WorldObjects/Prop.h"
#include "Utility/Random/RandomUniform.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(Skill, Object);

namespace {

/// What a skill reads while the game has no rules object (tools, tests): never loaded.
const SkillProfile& FallbackProfile() {
    // Built on the first call and kept until the program ends, so the reference GetProfile hands
    // out stays valid.
    static const SkillProfile profile;
    return profile;
}

constexpr const char* kDistanceProfileKey = "distanceProfile";
// Initialize casts the index of the matching name to SkillDistanceProfile, so the order here must
// follow the enum: "Moderate" is found at index 2 and becomes the enum value 2. The match is
// exact, case included.
constexpr const char* kDistanceProfileNames[] = {"Melee", "Short", "Moderate", "Long", "Maximum"};

// Looks the object up first because it may already be gone, and zeroes the caller's id so that a
// second call finds nothing to destroy.
void DestroyById(uint32_t& id) {
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* object = objects.GetObject(id); object != nullptr) {
        objects.DestroyObject(object, __FILE__, __LINE__);
    }
    id = 0;
}

// Stays silent when the id finds no sound, which is the case for a profile that names none, since
// CreateOwned then answered 0.
void PlaySoundById(uint32_t id, const WorldVec3& position) {
    if (SoundPak* sound = ObjectManager::Instance().GetObject<SoundPak>(id); sound != nullptr) {
        sound->Play3D(position, false, true);
    }
}

/// Creates the record's object and keeps it only when it is a T; answers its id or 0.
template <class T>
uint32_t CreateOwned(const std::string& recordName) {
    if (recordName.empty()) {
        return 0;
    }
    T* object = ObjectManager::Instance().CreateObjectFromFile<T>(recordName);
    return object != nullptr ? object->GetObjectId() : 0;
}

/// Spawns an effect pack at a position with no rotation; nothing for an empty name.
void SpawnFxPak(const std::string& recordName, const WorldVec3& position) {
    if (recordName.empty()) {
        return;
    }
    FxPak* fx = ObjectManager::Instance().CreateObjectFromFile<FxPak>(recordName);
    if (fx == nullptr) {
        return;
    }
    World* world = TheEngine().GetWorld();
    // The world is tested first, so AddEntity runs only when there is one. Without a world, or
    // when it refuses the pack, the pack is destroyed here because nothing else holds it.
    if (world == nullptr || !world->AddEntity(fx, WorldCoords(position), true)) {
        ObjectManager::Instance().DestroyObject(fx, __FILE__, __LINE__);
    }
}

// Calls back in list order and skips ids whose lookup answers null, so a modifier may be destroyed
// while its id is still listed.
template <class Call>
void ForEachModifier(const std::vector<uint32_t>& ids, Call call) {
    for (uint32_t id : ids) {
        if (Skill_Modifier* modifier = ObjectManager::Instance().GetObject<Skill_Modifier>(id)) {
            call(*modifier);
        }
    }
}

} // namespace

// One table serves the constructor's defaults, the read in Initialize and the key description
// below. A key added here reaches the three together.
std::span<const RecordKey<Skill>> Skill::RecordKeys() {
    static constexpr RecordKey<Skill> kKeys[] = {
        {"selectTarget", &Skill::selectTarget_, false},
    };
    return kKeys;
}

namespace {

/// The base skill's own keys; the shared profile's keys are read by the profile.
void DescribeSkillKeys(std::vector<RecordKeyRead>& reads) {
    DescribeRecordKeys(Skill::RecordKeys(), reads);
    // This key is not in the table because Initialize reads it by hand and translates the name to
    // an enum value, so it has to be described separately.
    reads.push_back({kDistanceProfileKey, LoadTableBinary::ValueType::String});
}

} // namespace

GAME_REGISTER_RECORD_KEYS(Skill, DescribeSkillKeys);

// Gives the table's fields their defaults, so a skill that never loads a record still has defined
// values.
Skill::Skill() {
    SetRecordDefaults(RecordKeys(), *this);
}

uint32_t Skill::NewSeed() {
    return TheGameEngine().GenerateRandomSeed();
}

// Id 0 stands for no character and answers null without a lookup.
Character* Skill::FindCharacter(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Character>(id) : nullptr;
}

// The skill owns its sounds and spawn templates by id, so they are destroyed with it. The manager
// is told last, while the object id and the lists that name this skill are still usable.
Skill::~Skill() {
    for (uint32_t* sound : {&warmUpSound_, &swipeSound_, &hitSound_, &activatedSound_, &deactivatedSound_, &castSound_,
                            &unCastSound_, &sound1_, &sound2_}) {
        DestroyById(*sound);
    }
    // Templates are cancelled with a manager that still holds the skill.
    for (uint32_t* spawn : {&spawnTemplate_, &nextSpawnTemplate_}) {
        // Cancelling needs the Entity itself, so it comes before the destroy, after which the id
        // is 0 and the lookup would find nothing.
        if (skillManager_ != nullptr) {
            skillManager_->CancelTemplateLoad(ObjectManager::Instance().GetObject<Entity>(*spawn));
        }
        DestroyById(*spawn);
    }
    // A manager that still holds the skill takes it out of the lists it walks.
    if (skillManager_ != nullptr) {
        skillManager_->ForgetSkill(*this);
    }
}

// ---- Loading -----------------------------------------------------------------------------------

void Skill::Load(const LoadTable& record) {
    std::string name = GetObjectNameString();
    // The hash is the key the profile is stored under. The path is normalized first so that
    // different spellings of one record name share a profile, and the hash is set before
    // Initialize, which reads it.
    NormalizePath(name);
    nameHash_ = HashName(name);
    Initialize(record);
}

void Skill::Initialize(const LoadTable& record) {
    // Without a game engine the pointer stays null and GetProfile falls back to a default, so the
    // sound and prop names below can still be asked for.
    profile_ = gGameEngine != nullptr ? gGameEngine->GetOrCreateSkillProfile(nameHash_, record) : nullptr;
    ReadRecordKeys(RecordKeys(), record, *this);
    MarkStatsDirty();
    // A name that is none of the profiles keeps the one the skill has.
    const std::string distance = record.GetString(kDistanceProfileKey, "");
    // An empty or unknown name matches no entry and leaves distanceProfile_ untouched.
    for (size_t i = 0; i < std::size(kDistanceProfileNames); ++i) {
        if (distance == kDistanceProfileNames[i]) {
            distanceProfile_ = static_cast<SkillDistanceProfile>(i);
        }
    }
    const SkillProfile& profile = GetProfile();
    warmUpSound_ = CreateOwned<SoundPak>(profile.GetWarmUpSoundName());
    swipeSound_ = CreateOwned<SoundPak>(profile.GetSwipeSoundName());
    hitSound_ = CreateOwned<SoundPak>(profile.GetHitSoundName());
    activatedSound_ = CreateOwned<SoundPak>(profile.GetActivatedSoundName());
    deactivatedSound_ = CreateOwned<SoundPak>(profile.GetDeactivatedSoundName());
    castSound_ = CreateOwned<SoundPak>(profile.GetCastSoundName());
    unCastSound_ = CreateOwned<SoundPak>(profile.GetUnCastSoundName());
    sound1_ = CreateOwned<SoundPak>(profile.GetSound1Name());
    sound2_ = CreateOwned<SoundPak>(profile.GetSound2Name());
    prop1_ = CreateOwned<Prop>(profile.GetPropName1());
    prop2_ = CreateOwned<Prop>(profile.GetPropName2());
}

// Creates the shared profile ahead of use without making this skill's sounds or props. The name is
// normalized and hashed just as in Load; if the two differed, a later Load would not find this
// profile.
void Skill::EnsureProfileLoaded(const LoadTable& record) {
    if (gGameEngine == nullptr) {
        return;
    }
    std::string name = GetObjectNameString();
    NormalizePath(name);
    gGameEngine->GetOrCreateSkillProfile(HashName(name), record);
}

// The flag concerns the props only; sounds are requested with a fixed 0.
void Skill::RequestResourceLoad(bool flag) {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : {warmUpSound_, swipeSound_, hitSound_, activatedSound_, deactivatedSound_, castSound_,
                        unCastSound_, sound1_, sound2_}) {
        if (const SoundPak* sound = objects.GetObject<SoundPak>(id); sound != nullptr) {
            sound->RequestLoad(0);
        }
    }
    for (uint32_t id : {prop1_, prop2_}) {
        if (Prop* prop = objects.GetObject<Prop>(id); prop != nullptr) {
            prop->PreloadResources(flag);
        }
    }
}

void Skill::DestroyProps() {
    for (uint32_t* prop : {&prop1_, &prop2_}) {
        if (Entity* entity = ObjectManager::Instance().GetObject<Entity>(*prop); entity != nullptr) {
            if (Entity* parent = entity->GetParent(); parent != nullptr) {
                // A prop may hang on another entity, such as one that carries it. It is detached
                // first so the parent does not keep a child that is destroyed just below.
                parent->DetachEntity(entity);
            }
        }
        DestroyById(*prop);
    }
}

Prop* Skill::GetProp1() const {
    return ObjectManager::Instance().GetObject<Prop>(prop1_);
}

Prop* Skill::GetProp2() const {
    return ObjectManager::Instance().GetObject<Prop>(prop2_);
}

// ---- Owner -------------------------------------------------------------------------------------

void Skill::AttachToOwner(Character& owner) {}

void Skill::DetachFromOwner(Character& owner) {
    if (skillManager_ != nullptr) {
        // What the skill pushed to the manager is filed under its object id, so popping by that id
        // removes its own enchantment and effect packs and no other skill's.
        skillManager_->PopWeaponEnchantment(GetObjectId());
        skillManager_->PopCharFxPaks(GetObjectId());
    }
}

// Guards the senders below: once it answers true, both the manager and its services can be
// dereferenced without another test.
bool Skill::HasSkillServices() const {
    return skillManager_ != nullptr && skillManager_->GetSkillServices() != nullptr;
}

void Skill::ReportState() {
    if (HasSkillServices()) {
        skillManager_->GetSkillServices()->SendSkillState(GetObjectId(), state_);
    }
}

// Const because it changes the manager's cache flag and not the skill. Before a manager is set,
// for example while a record loads, it does nothing.
void Skill::MarkStatsDirty() const {
    if (skillManager_ != nullptr) {
        skillManager_->MarkStatsDirty();
    }
}

// Only sends the state; activeState_ is not touched here but stored by SetActiveState.
void Skill::ReportActiveState(bool active, bool transition) {
    if (HasSkillServices()) {
        SkillActiveState state;
        state.Set(0, active, transition);
        skillManager_->GetSkillServices()->SendSkillActiveState(GetObjectId(), state);
    }
}

void Skill::EnterActiveList() {
    if (skillManager_ != nullptr) {
        skillManager_->AddActiveSkill(*this);
    }
}

void Skill::LeaveActiveList() {
    if (skillManager_ != nullptr) {
        skillManager_->RemoveActiveSkill(*this);
    }
}

// ---- Levels ------------------------------------------------------------------------------------

void Skill::SetLevel(int32_t level) {
    state_.skillLevel = level;
    MarkStatsDirty();
    // Runs on any call with a level of 1 or more, not just on the first point, so AddActiveSkill
    // can be handed a skill that is already listed.
    if (level >= 1 && !excludedFromActiveList_) {
        EnterActiveList();
    }
    // A monster's skill is enabled at once, without waiting for the usability check in Update.
    if (skillManager_ != nullptr && skillManager_->IsMonsterOwner()) {
        state_.skillEnabled = true;
    }
    // Comes last so that an override sees the new level, the list entry and the enabled flag
    // already in place.
    OnLevelChanged();
}

void Skill::AddLevels(int32_t delta) {
    // Summed in 64 bits so a large delta cannot overflow before the clamp. With level 5, a delta
    // of 10 and a maximum of 8, the sum 15 becomes 8. std::clamp needs a maximum of at least 0.
    // Nothing is reported when the clamped level equals the present one.
    const int64_t wanted = int64_t(state_.skillLevel) + delta;
    const auto level = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, GetMaxLevel()));
    if (level != state_.skillLevel) {
        SetLevel(level);
        ReportState();
    }
}

bool Skill::RemoveLevel() {
    if (state_.skillLevel < 1) {
        return false;
    }
    SetLevel(state_.skillLevel - 1);
    ReportState();
    // SetLevel adds a skill to the active list but does not take it out, so losing the last point
    // does that here. The learned level is tested, not the level with bonuses.
    if (state_.skillLevel == 0) {
        LeaveActiveList();
    }
    return true;
}

void Skill::AddBonusLevels(uint32_t count) {
    bonusLevels_ += count;
    MarkStatsDirty();
}

void Skill::RemoveBonusLevels(uint32_t count) {
    // The count is unsigned, so the subtraction is guarded: taking 5 from 2 gives 0 instead of
    // wrapping to a huge bonus.
    bonusLevels_ = bonusLevels_ > count ? bonusLevels_ - count : 0;
    MarkStatsDirty();
}

int32_t Skill::GetSkillLevel() const {
    // A level below 0 can only come from a damaged save or a peer: it counts as unlearned, so
    // bonus levels cannot lift it into use.
    if (state_.skillLevel <= 0) {
        return 0;
    }
    // Bonus levels may pass the maximum level that AddLevels keeps to, but not the ultimate level:
    // 7 learned plus 4 bonus with an ultimate level of 10 gives 10. The sum is made in 64 bits
    // because the bonus count is unsigned and could overflow 32.
    const int64_t level = int64_t(state_.skillLevel) + bonusLevels_;
    return static_cast<int32_t>(std::min<int64_t>(level, GetUltimateLevel()));
}

int32_t Skill::GetPoolAttackWeight(bool force) const {
    return 0;
}

// ---- Profile queries ---------------------------------------------------------------------------

const SkillProfile& Skill::GetProfile() const {
    if (profile_ != nullptr) {
        return *profile_;
    }
    if (gGameEngine != nullptr && gGameEngine->GetDefaultSkillProfile() != nullptr) {
        return *gGameEngine->GetDefaultSkillProfile();
    }
    return FallbackProfile();
}

const std::string& Skill::GetDisplayNameTag() const {
    return GetProfile().GetDisplayName();
}

int32_t Skill::GetMaxLevel() const {
    return GetProfile().GetMaxLevel();
}

int32_t Skill::GetUltimateLevel() const {
    return GetProfile().GetUltimateLevel();
}

int32_t Skill::GetRequiredMasteryLevel() const {
    return GetProfile().GetRequiredMasteryLevel();
}

const std::vector<std::string>& Skill::GetDependencies() const {
    return GetProfile().GetDependencies();
}

bool Skill::IsPetDisplayable() const {
    return GetProfile().IsPetDisplayable();
}

bool Skill::IsDualWieldOnly() const {
    // Holds only once the skill is learned. CheckUsable asks the profile directly instead, so
    // there an unlearned skill is tested for its weapons too.
    return GetSkillLevel() > 0 && GetProfile().IsDualWieldOnly();
}

bool Skill::HasRequiredWeapon() const {
    const std::vector<int32_t>& kinds = GetProfile().GetRequiredWeaponKinds();
    if (kinds.empty()) {
        return true;
    }
    // Without a manager both hands count as kind 1.
    int32_t mainKind = 1;
    int32_t offhandKind = 1;
    if (skillManager_ != nullptr) {
        skillManager_->GetWeaponKinds(mainKind, offhandKind);
    }
    // One matching hand is enough: with required kinds 3 and 5, a main hand of 1 and an offhand of
    // 5 pass.
    return std::find(kinds.begin(), kinds.end(), mainKind) != kinds.end() ||
           std::find(kinds.begin(), kinds.end(), offhandKind) != kinds.end();
}

float Skill::GetDistanceProfileRange() const {
    const GameEngine& rules = TheGameEngine();
    switch (GetDistanceProfile()) {
    case SkillDistanceProfile::Melee:
        return rules.GetMeleeRange();
    case SkillDistanceProfile::Short:
        return rules.GetShortRange();
    case SkillDistanceProfile::Moderate:
        return rules.GetModerateRange();
    case SkillDistanceProfile::Long:
        return rules.GetLongRange();
    case SkillDistanceProfile::Maximum:
        return rules.GetMaximumRange();
    }
    // Reached only by a value outside the five named profiles.
    return 1.0f;
}

// ---- Mastery, modifiers and dependencies ---------------------------------------------------------

void Skill::SetMasteryId(uint32_t id) {
    // An id of 0 is ignored, so a mastery once set can be replaced but not cleared through this
    // call.
    if (id != 0) {
        masteryId_ = id;
    }
}

int32_t Skill::GetMasteryLevel() const {
    const Skill* mastery = ObjectManager::Instance().GetObject<Skill>(masteryId_);
    return mastery != nullptr ? mastery->GetLevel() : 0;
}

// Ids are not compared with those already held. A modifier added twice is walked twice by
// ForEachModifier and contributes twice, so callers should add it once.
void Skill::AddModifierSkillId(uint32_t id) {
    if (id != 0) {
        modifierSkillIds_.push_back(id);
        MarkStatsDirty();
    }
}

void Skill::AddSecondarySkillId(uint32_t id) {
    if (id != 0) {
        secondarySkillIds_.push_back(id);
    }
}

void Skill::AddRequiredSkillId(uint32_t id) {
    if (id != 0) {
        requiredSkillIds_.push_back(id);
    }
}

// One learned requirement is enough, and an empty list counts as met. Ids that find no skill count
// as unlearned, so a list made only of those answers false.
bool Skill::AreDependenciesMet() const {
    if (requiredSkillIds_.empty()) {
        return true;
    }
    for (uint32_t id : requiredSkillIds_) {
        const Skill* required = ObjectManager::Instance().GetObject<Skill>(id);
        if (required != nullptr && required->GetSkillLevel() > 0) {
            return true;
        }
    }
    return false;
}

std::string Skill::GetRequiredSkillName() const {
    if (requiredSkillIds_.empty()) {
        return {};
    }
    const Skill* required = ObjectManager::Instance().GetObject<Skill>(requiredSkillIds_.front());
    return required != nullptr ? required->GetDisplayNameTag() : std::string();
}

// Name and level are written only when the answer is true; for an index past the end or a skill
// that is gone they keep the caller's values.
bool Skill::GetModifierSkillInfo(size_t index, std::string& name, int32_t& level) const {
    if (index >= modifierSkillIds_.size()) {
        return false;
    }
    const Skill* modifier = ObjectManager::Instance().GetObject<Skill>(modifierSkillIds_[index]);
    if (modifier == nullptr) {
        return false;
    }
    name = modifier->GetObjectNameString();
    level = modifier->GetSkillLevel();
    return true;
}

// ---- Cooldown, mana and usability ----------------------------------------------------------------

int32_t Skill::ReduceCooldown(int32_t ms) {
    // An amount below 1 clears the cooldown altogether: from 500 remaining, 200 leaves 300, while
    // 0 leaves 0. The total is kept, so GetCooldownFraction still measures against the full
    // length.
    cooldownRemaining_ = ms >= 1 ? std::max(cooldownRemaining_ - ms, 0) : 0;
    return cooldownRemaining_;
}

void Skill::StartCooldown(float ms) {
    // A new cooldown may lengthen the one running but never shorten it: with 3000 remaining, a
    // request for 2000 is dropped. Both tests are written as negations so that a NaN, which fails
    // every comparison, is also turned away.
    if (!(ms > 0.0f) || !(static_cast<float>(cooldownRemaining_) < ms)) {
        return;
    }
    // 2147483520 is the largest float below 2^31. Capping there keeps the cast to int32_t defined
    // for huge cooldowns.
    const auto whole = static_cast<int32_t>(std::min(ms, 2147483520.0f));
    cooldownRemaining_ = whole;
    cooldownTotal_ = whole;
}

// Respects startsCooldown_, which StartCooldown and StartCooldownFromProfile do not look at.
void Skill::TriggerCooldown(float ms) {
    if (startsCooldown_) {
        StartCooldown(ms);
    }
}

float Skill::GetManaCost() const {
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    const float reduction = GetSkillAttributeTotal(SkillAttributeKind::ManaCostReduction);
    // The reduction is in percent: a cost of 40 with a reduction of 25 gives 30. Above 100 the
    // product turns negative and is raised to 0, so using a skill never gives mana back.
    return std::max(modifiers.manaCost * (1.0f - 0.01f * reduction), 0.0f);
}

void Skill::ConsumeManaCost() {
    if (skillManager_ != nullptr) {
        // The cost is worked out anew and not taken from the last CheckUsable. As reductions that
        // apply by chance are rolled per call, the two amounts can differ.
        skillManager_->ConsumeMana(GetManaCost());
    }
}

// Answers milliseconds, reduced first and unreduced second: a cooldownTime of 8 seconds with a
// reduction of 25 gives 6000 and 8000. No lower bound is applied here.
std::pair<float, float> Skill::GetCooldownDuration() const {
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    const float unreduced = modifiers.cooldownTime * 1000.0f;
    const float reduction = GetSkillAttributeTotal(SkillAttributeKind::CooldownReduction);
    return {unreduced * (1.0f - 0.01f * reduction), unreduced};
}

void Skill::StartCooldownFromProfile() {
    const float cooldown = GetCooldownDuration().first;
    // Also drops a result at or below zero, which a reduction of 100 percent or more gives.
    if (cooldown > 0.1f) {
        StartCooldown(cooldown);
    }
}

// Sets the four condition flags before choosing a failure, since NeedsFallbackAttack reads them
// afterwards. The flags are set even for a condition the caller asked to ignore; ignoring only
// affects the failure reported and the answer.
bool Skill::CheckUsable(uint8_t flags, bool ignoreCooldown) {
    // Without a manager there is no mana, so a skill with a cost fails and a free one passes this
    // test.
    const float mana = skillManager_ != nullptr ? skillManager_->GetMana() : 0.0f;
    notEnoughMana_ = GetManaCost() > mana;
    recharging_ = cooldownRemaining_ > 0;
    wrongWeapon_ = !HasRequiredWeapon();
    const int32_t style = skillManager_ != nullptr ? skillManager_->GetAnimationStyle() : 0;
    needsDualWield_ = GetProfile().IsDualWieldOnly() && style != 2;
    // The first condition that holds is the one reported: a skill that is both short of mana and
    // recharging reports NotEnoughMana, and an unlearned one held with the wrong weapon reports
    // WrongWeapon.
    if ((flags & kUseCheckIgnoreMana) == 0 && notEnoughMana_) {
        useFailure_ = SkillUseFailure::NotEnoughMana;
    } else if (!ignoreCooldown && recharging_) {
        useFailure_ = SkillUseFailure::Recharging;
    } else if (wrongWeapon_ || needsDualWield_) {
        useFailure_ = SkillUseFailure::WrongWeapon;
    } else if (GetSkillLevel() == 0) {
        useFailure_ = SkillUseFailure::NotLearned;
    } else {
        useFailure_ = SkillUseFailure::Usable;
    }
    return useFailure_ == SkillUseFailure::Usable;
}

// Relies on the flags left by the last CheckUsable, so call that first. A wrong weapon asks for
// the fallback unconditionally, while mana and cooldown do so only when their own switch is set.
bool Skill::NeedsFallbackAttack() const {
    return wrongWeapon_ || needsDualWield_ || (notEnoughMana_ && fallBackWhenOutOfMana_) ||
           (recharging_ && fallBackWhileRecharging_);
}

float Skill::GetCooldownFraction() const {
    // No cooldown has been started, so the skill counts as fully recharged, and the division below
    // is avoided. With a total of 8000 and 2000 remaining the answer is 0.75.
    if (cooldownTotal_ <= 0) {
        return 1.0f;
    }
    return 1.0f - static_cast<float>(cooldownRemaining_) / static_cast<float>(cooldownTotal_);
}

void Skill::Update(Character& owner, int32_t elapsedMs) {
    // Counted down before the usability check so that a cooldown ending in this step enables the
    // skill in the same step.
    if (cooldownRemaining_ >= 1) {
        cooldownRemaining_ -= elapsedMs;
    }
    // Only the side with skill services judges usability; elsewhere skillEnabled arrives through
    // RestoreState. It is reported only when it changes, not on every update.
    if (HasSkillServices()) {
        const bool usable = CheckUsable(useCheckFlags_, false);
        if (usable != state_.skillEnabled) {
            state_.skillEnabled = usable;
            MarkStatsDirty();
            ReportState();
        }
    }
}

// ---- States ------------------------------------------------------------------------------------

void Skill::RestoreState(const SkillState& state, bool force) {
    // A side with services holds the state others follow, so an incoming one is refused there
    // unless forced, as it would overwrite the original.
    if (HasSkillServices() && !force) {
        return;
    }
    const int32_t previous = state_.skillLevel;
    if (state_ != state) {
        MarkStatsDirty();
    }
    state_.skillEnabled = state.skillEnabled;
    // Stored as received, without a clamp to the maximum; GetSkillLevel limits what is made of it.
    // Unlike SetLevel, this path also takes the skill out of the active list and calls
    // OnLevelChanged only for a real change.
    state_.skillLevel = state.skillLevel;
    if (state_.skillLevel >= 1 && !excludedFromActiveList_) {
        EnterActiveList();
    } else {
        LeaveActiveList();
    }
    if (state_.skillLevel != previous) {
        OnLevelChanged();
    }
}

// The base only stores the state. The owner and the restoring flag are there for overrides, such
// as those of the self buffs.
void Skill::SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) {
    activeState_ = activeState;
    MarkStatsDirty();
}

// ---- Attributes and modifiers ------------------------------------------------------------------

float Skill::GetSkillAttributeTotal(SkillAttributeKind kind) const {
    // A fresh seed each time: attributes that apply by chance roll anew on every call.
    SkillAttributeAccumulator accumulator;
    accumulator.Seed(TheGameEngine().GenerateRandomSeed());
    // Uses the level directly, without asking GetContributingLevel, so the skill's own reductions
    // count towards its cost and cooldown even while it contributes nothing to its owner. The
    // manager's total is then added on top.
    AddLevelSkillAttributes(accumulator, GetSkillLevel());
    float total = accumulator.GetValue(static_cast<int32_t>(kind));
    if (skillManager_ != nullptr) {
        total += skillManager_->GetSkillAttributeTotal(static_cast<int32_t>(kind)).first;
    }
    return total;
}

// Adds to what the caller passes in and resets nothing. An unlearned skill adds nothing, and its
// modifiers are not asked either.
void Skill::FillModifiers(SkillProfile_Modifiers& modifiers) const {
    const int32_t level = GetSkillLevel();
    if (level <= 0) {
        return;
    }
    modifiers.Add(GetProfile().GetModifiers(level));
    ForEachModifier(modifierSkillIds_, [&](Skill_Modifier& m) { m.FillModifiers(modifiers); });
}

void Skill::ApplyProjectileModifiers(ProjectileBase& projectile) const {
    const int32_t level = GetSkillLevel();
    if (level <= 0) {
        return;
    }
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    // Explosion radius and piercing are sums of the general modifiers and the projectile's own
    // values: a radius of 2 and one of 1.5 give 3.5. The fragments come from the skill's own
    // profile alone.
    const SkillProfile_ProjectileModifiers& own = GetProfile().GetProjectileModifiers(level);
    ProjectileModifier modification;
    modification.skillId = GetObjectId();
    modification.explosionRadius = modifiers.explosionRadius + own.projectileExplosionRadius;
    modification.fragmentsName = own.fragmentsName;
    modification.fragmentsMin = own.fragmentsLaunchNumberMin;
    modification.fragmentsMax = own.fragmentsLaunchNumberMax;
    modification.piercingChance = modifiers.piercing + own.piercingChance;
    projectile.AddProjectileModifier(modification);
    ObjectManager& objects = ObjectManager::Instance();
    // A second walk over the modifiers, for the projectile kind only. What they add through
    // FillModifiers is already in the sums above; here they put their own changes on the
    // projectile.
    for (uint32_t id : modifierSkillIds_) {
        if (const auto* modifier = objects.GetObject<Skill_ProjectileModifier>(id)) {
            modifier->ApplyProjectileModifiers(projectile);
        }
    }
}

// For an attack made with this skill. It takes the current level without asking
// GetContributingLevel, whereas ContributeDamageAttributes adds only what the skill grants at that
// moment. The two functions below work the same way.
void Skill::AddDamageAttributesToAttack(CombatAttributeAccumulator& attack) const {
    AddLevelDamageAttributes(attack, GetSkillLevel());
}

void Skill::AddDamageModifiersToAttack(CombatAttributeAccumulator& attack) const {
    AddLevelDamageModifiers(attack, GetSkillLevel());
}

void Skill::AddRacialBonusToAttack(const std::vector<std::string>& races, RacialBonusSum& values) const {
    AddLevelRacialBonusDamage(races, values, GetSkillLevel());
}

// No level is passed on here or in the forwards below: a modifier skill works from its own state,
// not from the level of the skill it modifies.
void Skill::ForwardCharAttributes(CharacterStats& stats) const {
    ForEachModifier(modifierSkillIds_, [&](Skill_Modifier& m) { m.ModifyCharAttributes(stats); });
}

void Skill::ForwardSkillAttributes(SkillAttributeAccumulator& accumulator) const {
    ForEachModifier(modifierSkillIds_, [&](Skill_Modifier& m) { m.ModifySkillAttributes(accumulator); });
}

void Skill::ForwardDamageAttributes(CombatAttributeAccumulator& attack) const {
    ForEachModifier(modifierSkillIds_, [&](Skill_Modifier& m) { m.ModifyDamageAttributes(attack); });
}

void Skill::ForwardDamageModifiers(CombatAttributeAccumulator& attack) const {
    ForEachModifier(modifierSkillIds_, [&](Skill_Modifier& m) { m.ModifyDamageModifiers(attack); });
}

void Skill::ForwardRetaliation(CombatAttributeAccumulator& target) const {
    ForEachModifier(modifierSkillIds_, [&](Skill_Modifier& m) { m.ModifyRetaliation(target); });
}

void Skill::ForwardDefenseAttributes(CombatAttributeAccumulator& accumulator) const {
    ForEachModifier(modifierSkillIds_, [&](Skill_Modifier& m) { m.ModifyDefenseAttributes(accumulator); });
}

void Skill::ForwardRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values) const {
    ForEachModifier(modifierSkillIds_, [&](Skill_Modifier& m) { m.ModifyRacialBonusDamage(races, values); });
}

void Skill::ForwardRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values) const {
    ForEachModifier(modifierSkillIds_, [&](Skill_Modifier& m) { m.ModifyRacialBonusDefense(races, values); });
}

void Skill::ContributeCharAttributes(CharacterStats& stats) const {
    // Tests whether there is a level, not whether it is above 0. An empty answer leaves out the
    // modifiers too, which is how a switched-off buff withdraws its whole contribution. The other
    // Contribute functions follow the same pattern.
    if (const std::optional<int32_t> level = GetContributingLevel(SkillContribution::CharAttributes)) {
        AddLevelCharAttributes(stats, *level);
    }
}

void Skill::AddLevelCharAttributes(CharacterStats& stats, int32_t level) const {
    GetProfile().ApplyCharAttributes(stats, level);
    // Penalties are a separate step in the profile, so both calls are needed for the skill's full
    // effect on its owner.
    GetProfile().ApplyCharAttributePenalties(stats, level);
    ForwardCharAttributes(stats);
}

void Skill::ContributeSkillAttributes(SkillAttributeAccumulator& accumulator) const {
    if (const std::optional<int32_t> level = GetContributingLevel(SkillContribution::SkillAttributes)) {
        AddLevelSkillAttributes(accumulator, *level);
    }
}

// Reached both from ContributeSkillAttributes and from GetSkillAttributeTotal, so a change here
// also moves mana cost and cooldown.
void Skill::AddLevelSkillAttributes(SkillAttributeAccumulator& accumulator, int32_t level) const {
    GetProfile().ApplySkillAttributes(accumulator, level);
    ForwardSkillAttributes(accumulator);
}

void Skill::ContributeDamageAttributes(CombatAttributeAccumulator& attack) const {
    if (const std::optional<int32_t> level = GetContributingLevel(SkillContribution::DamageAttributes)) {
        AddLevelDamageAttributes(attack, *level);
    }
}

// Shared by the passive contribution and by AddDamageAttributesToAttack, so the modifiers take
// part in both.
void Skill::AddLevelDamageAttributes(CombatAttributeAccumulator& attack, int32_t level) const {
    GetProfile().ApplyDamageAttributes(attack, level);
    ForwardDamageAttributes(attack);
}

void Skill::ContributeDamageModifiers(CombatAttributeAccumulator& attack) const {
    if (const std::optional<int32_t> level = GetContributingLevel(SkillContribution::DamageModifiers)) {
        AddLevelDamageModifiers(attack, *level);
    }
}

void Skill::AddLevelDamageModifiers(CombatAttributeAccumulator& attack, int32_t level) const {
    GetProfile().ApplyDamageModifiers(attack, level);
    ForwardDamageModifiers(attack);
}

void Skill::ContributeRetaliationAttributes(CombatAttributeAccumulator& target) const {
    if (const std::optional<int32_t> level = GetContributingLevel(SkillContribution::Retaliation)) {
        AddLevelRetaliation(target, *level);
    }
}

void Skill::AddLevelRetaliation(CombatAttributeAccumulator& target, int32_t level) const {
    GetProfile().ApplyRetaliation(target, level);
    ForwardRetaliation(target);
}

void Skill::ContributeDefenseAttributes(CombatAttributeAccumulator& accumulator) const {
    if (const std::optional<int32_t> level = GetContributingLevel(SkillContribution::DefenseAttributes)) {
        AddLevelDefenseAttributes(accumulator, *level);
    }
}

void Skill::AddLevelDefenseAttributes(CombatAttributeAccumulator& accumulator, int32_t level) const {
    GetProfile().ApplyDefenseAttributes(accumulator, level);
    ForwardDefenseAttributes(accumulator);
}

void Skill::ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values) const {
    if (const std::optional<int32_t> level = GetContributingLevel(SkillContribution::RacialBonusDamage)) {
        AddLevelRacialBonusDamage(races, values, *level);
    }
}

// The races are handed on unchanged to the profile and the modifiers, which add into the same sum.
void Skill::AddLevelRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values,
                                      int32_t level) const {
    GetProfile().ApplyRacialBonusDamage(races, values, level);
    ForwardRacialBonusDamage(races, values);
}

void Skill::ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values) const {
    if (const std::optional<int32_t> level = GetContributingLevel(SkillContribution::RacialBonusDefense)) {
        AddLevelRacialBonusDefense(races, values, *level);
    }
}

void Skill::AddLevelRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values,
                                       int32_t level) const {
    GetProfile().ApplyRacialBonusDefense(races, values, level);
    ForwardRacialBonusDefense(races, values);
}

// ---- Sounds and world effects ------------------------------------------------------------------

void Skill::PlayWarmUpSound(const WorldVec3& position) {
    PlaySoundById(warmUpSound_, position);
}

void Skill::PlaySwipeSound(const WorldVec3& position) {
    PlaySoundById(swipeSound_, position);
}

void Skill::PlayHitSound(const WorldVec3& position) {
    PlaySoundById(hitSound_, position);
}

void Skill::PlaySound1(const WorldVec3& position) {
    PlaySoundById(sound1_, position);
}

void Skill::PlaySound2(const WorldVec3& position) {
    PlaySoundById(sound2_, position);
}

void Skill::PlayActivatedSound(const WorldVec3& position) {
    PlaySoundById(activatedSound_, position);
}

void Skill::PlayDeactivatedSound(const WorldVec3& position) {
    PlaySoundById(deactivatedSound_, position);
}

void Skill::PlayActivationSound(const WorldVec3& position, bool on) {
    PlaySoundById(on ? activatedSound_ : deactivatedSound_, position);
}

void Skill::PlayCastSound(const WorldVec3& position, bool on) {
    PlaySoundById(on ? castSound_ : unCastSound_, position);
}

void Skill::SpawnTargetFx(const WorldVec3& position) {
    // An empty name skips only this skill's own pack; the modifiers are still asked for theirs.
    SpawnFxPak(GetProfile().GetTargetFxPakName(GetSkillLevel()), position);
    ForEachModifier(modifierSkillIds_, [&](Skill_Modifier& m) { m.SpawnTargetFx(position); });
}

void Skill::SpawnPendingFx(const WorldVec3& position) {
    SpawnFxPak(pendingFxRecord_, position);
    // Cleared after one attempt, even if the pack could not be placed, so a pending effect is not
    // shown again by the next call.
    pendingFxRecord_.clear();
    ForEachModifier(modifierSkillIds_, [&](Skill_Modifier& m) { m.SpawnPendingFx(position); });
}

void Skill::SpawnEndBuffSelfFx(const WorldVec3& position) {
    // The name is picked by the level at the time of the call, so a level lost before the buff
    // ends changes which effect is asked for.
    SpawnFxPak(GetProfile().GetEndBuffSelfName(GetSkillLevel()), position);
    ForEachModifier(modifierSkillIds_, [&](Skill_Modifier& m) { m.SpawnEndBuffSelfFx(position); });
}

} // namespace GAME
