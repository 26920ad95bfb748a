/*
 * Owns the skills, buffs and item skill copies of one character and carries frame updates, stat
 * contributions, death, dispel and resource loading to them. Created skills are kept as object ids
 * and looked up at use, while the per-frame paths walk raw pointers that AddActiveSkill,
 * RemoveActiveSkill and ForgetSkill keep current. Buffs sit in a map keyed by record name; item
 * copies sit in an id list and a pointer list that share positions. Bind supplies the character
 * and the combat manager, and while either is null the work that needs it is skipped or answers a
 * neutral value. Update refreshes the skill attribute totals and weapon state first, then lets
 * learned skills, buffs and item copies run in that order.
 */
#include "Game/Skills/SkillManager.h"

#include "Engine/Core/Engine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Attributes/SkillAttribute.h"
#include "Game/Characters/CharFxPak.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Buffs/SkillBuff.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_Modifier.h"
#include "Game/Skills/Skill_Passive.h"
#include "Game/Skills/Skill_PassiveKinds.h"
#include "Game/Skills/Skill_Secondary.h"
#include "Game/Skills/Skill_WeaponPool.h"
#include "Utility/Format.h"
#include "Utility/Log.h"
#include "Utility/Prefetch.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

namespace {

ObjectManager& Objects() {
    return ObjectManager::Instance();
}

// An id may outlive its skill, so a caller tests the result for null or hands it on untested to a
// caller that must.
Skill* FindSkill(uint32_t id) {
    return Objects().GetObject<Skill>(id);
}

// The manager link is cut before the destruction, so the dying skill has no manager left to call
// back into while the lists here are being walked.
void DestroySkill(uint32_t id) {
    if (Skill* skill = FindSkill(id); skill != nullptr) {
        skill->SetSkillManager(nullptr);
        Objects().DestroyObject(skill, __FILE__, __LINE__);
    }
}

// The buff map is searched by this form of the name, so that two spellings of one record path meet
// in the same entry. A lookup with the raw name could miss a buff that is there.
std::string NormalizedName(const std::string& name) {
    std::string key = name;
    NormalizePath(key);
    return key;
}

} // namespace

// The accumulator exists from construction on, which is why the code below uses it without a null
// check.
SkillManager::SkillManager() : skillAttributes_(std::make_unique<SkillAttributeAccumulator>()) {
    buffs_.max_load_factor(1.0f);
}

// Destroys the three groups the manager owns. A buff entry can bring up to three skills, the buff
// and two modifiers; an id that finds no skill is passed over by DestroySkill.
SkillManager::~SkillManager() {
    for (uint32_t id : skills_) {
        DestroySkill(id);
    }
    for (uint32_t id : itemSkills_) {
        DestroySkill(id);
    }
    for (const auto& [name, entry] : buffs_) {
        for (uint32_t id : {entry.buff, entry.modifier1, entry.modifier2}) {
            DestroySkill(id);
        }
    }
    // The owner is being torn down with this manager, so the packs are freed without detaching.
    shownCharFxPaks_.clear();
}

// Must run before CreateSkillServices, which hands the character on at that moment. Services that
// already exist are not told of a later change of owner.
void SkillManager::Bind(CombatManager* combatManager, Character* character) {
    combatManager_ = combatManager;
    character_ = character;
}

// A second call keeps the services that exist, and with them whatever requests they hold.
void SkillManager::CreateSkillServices() {
    if (skillServices_ == nullptr) {
        skillServices_ = std::make_unique<SkillServices_Character>();
        skillServices_->SetCharacter(character_);
    }
}

// ---- Creating skills ---------------------------------------------------------------------------

uint32_t SkillManager::CreateDefaultSkills() {
    ObjectManager& objects = Objects();
    // The basic attack is optional: when its record makes no skill, the default weapon attack is
    // still created.
    if (auto* basic = objects.CreateObjectFromFile<Skill_WPAttack>(kBasicAttackRecord); basic != nullptr) {
        basic->SetSkillManager(this);
        basicAttackId_ = basic->GetObjectId();
        skills_.push_back(basicAttackId_);
        skillIds_.push_back(basicAttackId_);
        basic->SetLevel(1);
        // Read only once level 1 is set. PickWeaponPoolAttack uses it as the least weight the
        // basic attack can have.
        basicAttackWeight_ = basic->GetPoolAttackWeight(true);
    }
    Skill* attack = objects.CreateObjectFromFile<Skill>(kDefaultWeaponAttackRecord);
    if (attack == nullptr) {
        // 0 speaks only for the default weapon attack; a basic attack created above stays
        // registered.
        return 0;
    }
    attack->SetSkillManager(this);
    defaultWeaponAttackId_ = attack->GetObjectId();
    skills_.push_back(defaultWeaponAttackId_);
    skillIds_.push_back(defaultWeaponAttackId_);
    attack->SetLevel(1);
    return defaultWeaponAttackId_;
}

void SkillManager::LoadSkillTree(const std::string& recordName, int32_t count) {
    if (!recordName.empty()) {
        LoadSkillsFromRecord(Objects().LoadTable(recordName), count);
    }
}

// Reads the numbered entries from 1 to count in order. The mastery and parent ids live across the
// loop, so the order of the entries builds the tree: a mastery, then skill A, then a modifier
// makes the modifier hang off A, and both belong to the mastery. An empty name is skipped and
// leaves both ids as they were.
void SkillManager::LoadSkillsFromRecord(const LoadTable& record, int32_t count) {
    // A count outside 1 to 31 loads nothing; it is not cut down to the range.
    if (count < 1 || count > 31) {
        return;
    }
    uint32_t masteryId = 0;
    uint32_t parentId = 0;
    // The level entry is read at the position of the difficulty, so one record can grant different
    // levels for each; without an engine the first position counts.
    const int32_t difficulty = gGameEngine != nullptr ? gGameEngine->GetDifficulty() : 0;
    for (int32_t i = 1; i <= count; ++i) {
        const std::string index = std::to_string(i);
        const std::string name = record.GetString("skillName" + index, "");
        if (!name.empty()) {
            const int32_t level = record.GetIntAt("skillLevel" + index, static_cast<uint32_t>(difficulty), 0);
            CreateSkill(name, level, masteryId, parentId);
        }
    }
}

// Creates the skill, or finds the one already there, and links it by its type. The two id
// references are both input and output: they say where in the tree this entry belongs and are
// moved on for the next one. On failure they stay unchanged, so the next entry attaches as if this
// one had not been listed.
void SkillManager::CreateSkill(const std::string& recordName, int32_t level, uint32_t& masteryId, uint32_t& parentId) {
    uint32_t id = GetSkillIdByName(recordName);
    Skill* skill = nullptr;
    if (id == 0) {
        skill = Objects().CreateObjectFromFile<Skill>(recordName);
        if (skill == nullptr) {
            const char* owner = character_ != nullptr ? character_->GetObjectName() : "";
            Log(LogLevel::Error, "SkillManager::Unable to create skill (%s) (%s)", recordName, owner);
            return;
        }
        id = skill->GetObjectId();
        // The manager is set and the id listed before the level, so whatever SetLevel sets off
        // finds the skill already known here.
        skill->SetSkillManager(this);
        skills_.push_back(id);
        skillIds_.push_back(id);
        skill->SetLevel(level);
        // Kept so that SumGrantedOtherSkillLevels can later tell the granted levels from those
        // added since.
        grantedLevels_[id] = level;
    } else {
        skill = FindSkill(id);
        // Only a modifier may be listed again, which lets one modifier serve several parents. It
        // keeps its present level; the level passed in is not applied.
        if (skill == nullptr || !skill->IsA<Skill_Modifier>()) {
            Log(LogLevel::Error, "SkillManager::Tried to create duplicate non-modifier skill (%s)", recordName);
            return;
        }
    }

    // A mastery opens a new branch. The parent is reset, so a modifier listed directly after it
    // does not attach to the last skill of the branch before.
    if (skill->IsA<Skill_Mastery>()) {
        masteryId = id;
        parentId = 0;
        return;
    }
    // The link goes both ways: the modifier requires the parent, and the parent lists the
    // modifier. The parent id is left alone, so several modifiers in a row all attach to the same
    // skill.
    if (skill->IsA<Skill_Modifier>()) {
        skill->SetMasteryId(masteryId);
        skill->AddRequiredSkillId(parentId);
        if (Skill* parent = FindSkill(parentId); parent != nullptr) {
            parent->AddModifierSkillId(id);
        }
        return;
    }
    // Linked like a modifier, but it then becomes the parent itself. Modifiers and secondaries
    // that follow hang off this one, so secondaries in a row form a chain.
    if (skill->IsA<SkillSecondary>()) {
        skill->SetMasteryId(masteryId);
        skill->AddRequiredSkillId(parentId);
        if (Skill* parent = FindSkill(parentId); parent != nullptr) {
            parent->AddSecondarySkillId(id);
        }
        parentId = id;
        return;
    }
    // The basic attack from CreateDefaultSkills does not pass through here and is not in this
    // list; PickWeaponPoolAttack adds it separately.
    if (skill->IsA<Skill_WPAttack>()) {
        poolAttacks_.push_back(id);
    }
    // An ordinary skill belongs to the mastery without requiring another skill, and is the parent
    // of the entries that follow.
    skill->SetMasteryId(masteryId);
    parentId = id;
    if (skill->IsA<SkillOnDeath>()) {
        onDeathSkills_.push_back(id);
    }
}

// Tiers and costs are matched by position in ReclamationCostAt. The mastery levels are indexed by
// the number of masteries already allowed, so their order is the order of unlocking.
void SkillManager::LoadConstants(const LoadTable& record) {
    record.GetIntArray("masteryIncrementLevel", masteryIncrementLevels_);
    record.GetIntArray("reclamationPointTiers", reclamationPointTiers_);
    record.GetIntArray("reclamationPointCosts", reclamationPointCosts_);
}

// ---- Lookup ------------------------------------------------------------------------------------

uint32_t SkillManager::GetSkillIdByName(const std::string& recordName) const {
    // The manager's own skills are searched before the buffs, so they win when a name is in both.
    // Item copies are left out on purpose of the name: GetItemSkillIdByName finds those.
    for (uint32_t id : skills_) {
        if (const Skill* skill = FindSkill(id);
            skill != nullptr && IsSamePath(skill->GetObjectNameString(), recordName)) {
            return id;
        }
    }
    // Answers the buff itself, not its modifiers, or 0 when no skill and no buff has the name.
    const auto found = buffs_.find(NormalizedName(recordName));
    return found != buffs_.end() ? found->second.buff : 0;
}

// A copy whose item was removed is still found here, because RemoveItemSkill only drops it to
// level 0.
uint32_t SkillManager::GetItemSkillIdByName(const std::string& recordName) const {
    for (uint32_t id : itemSkills_) {
        if (const Skill* skill = FindSkill(id);
            skill != nullptr && IsSamePath(skill->GetObjectNameString(), recordName)) {
            return id;
        }
    }
    return 0;
}

// Both lists share one range of numbers: own skills count from 0, item copies from
// itemSkillIndexBase_, so the third copy has the base plus 2. The numbers hold only while the
// lists keep their order, which is why entries are not taken out of them here.
int32_t SkillManager::GetSkillIndex(uint32_t skillId) const {
    if (skillId == 0) {
        return -1;
    }
    if (const auto found = std::find(skills_.begin(), skills_.end(), skillId); found != skills_.end()) {
        return static_cast<int32_t>(found - skills_.begin());
    }
    if (const auto found = std::find(itemSkills_.begin(), itemSkills_.end(), skillId); found != itemSkills_.end()) {
        return itemSkillIndexBase_ + static_cast<int32_t>(found - itemSkills_.begin());
    }
    return -1;
}

// The reverse of GetSkillIndex. It answers the id at the place without checking that the skill
// still exists; 0 means that no place has the index.
uint32_t SkillManager::GetSkillIdByIndex(int32_t index) const {
    if (index >= 0 && static_cast<size_t>(index) < skills_.size()) {
        return skills_[static_cast<size_t>(index)];
    }
    // Subtracted in 64 bits, so that an extreme index cannot overflow and land inside the item
    // range.
    const int64_t item = int64_t(index) - itemSkillIndexBase_;
    if (item >= 0 && static_cast<size_t>(item) < itemSkills_.size()) {
        return itemSkills_[static_cast<size_t>(item)];
    }
    return 0;
}

Skill* SkillManager::GetSkillByIndex(int32_t index) const {
    return FindSkill(GetSkillIdByIndex(index));
}

// A skill at level 0 is known but does not count as owned. With itemCopiesCountAsOwned an item
// copy counts whatever its level, and its object is not even looked up. Buffs are not considered.
bool SkillManager::HasSkill(uint32_t skillId, bool itemCopiesCountAsOwned) const {
    if (std::find(skills_.begin(), skills_.end(), skillId) != skills_.end()) {
        const Skill* skill = FindSkill(skillId);
        return skill != nullptr && skill->GetLevel() != 0;
    }
    if (std::find(itemSkills_.begin(), itemSkills_.end(), skillId) != itemSkills_.end()) {
        if (itemCopiesCountAsOwned) {
            return true;
        }
        const Skill* skill = FindSkill(skillId);
        return skill != nullptr && skill->GetLevel() != 0;
    }
    return false;
}

bool SkillManager::HasBuff(const std::string& recordName) const {
    return buffs_.find(NormalizedName(recordName)) != buffs_.end();
}

// Ids without an object are dropped, so positions in the result need not match those in the list
// given. The result is a separate list, which lets callers walk it while the id list changes.
std::vector<Skill*> SkillManager::Resolve(const std::vector<uint32_t>& ids) const {
    std::vector<Skill*> resolved;
    resolved.reserve(ids.size());
    for (uint32_t id : ids) {
        if (Skill* skill = FindSkill(id); skill != nullptr) {
            resolved.push_back(skill);
        }
    }
    return resolved;
}

// Uses the pointer cached in each entry instead of a lookup by id; ForgetSkill empties that
// pointer when the skill goes.
std::vector<Skill*> SkillManager::ResolveBuffs() const {
    std::vector<Skill*> resolved;
    for (const auto& [name, entry] : buffs_) {
        if (entry.buffSkill != nullptr) {
            resolved.push_back(entry.buffSkill);
        }
    }
    return resolved;
}

// Leaves out the empty places ForgetSkill makes, so a position in the result is not a skill index.
std::vector<Skill*> SkillManager::ItemSkillObjects() const {
    std::vector<Skill*> copies;
    for (Skill* copy : itemSkillObjects_) {
        if (copy != nullptr) {
            copies.push_back(copy);
        }
    }
    return copies;
}

std::vector<uint32_t> SkillManager::GetLearnedSkillIds() const {
    std::vector<uint32_t> ids;
    ids.reserve(learnedSkills_.size());
    for (const Skill* skill : learnedSkills_) {
        ids.push_back(skill->GetObjectId());
    }
    return ids;
}

// ---- Per frame ---------------------------------------------------------------------------------

void SkillManager::Update(int32_t elapsedMs) {
    // The queue is taken over before the walk, so a template queued while another loads waits for
    // the next Update and does not disturb this loop. The clear is needed because a vector that
    // was moved from has no guaranteed content.
    const std::vector<uint32_t> templates = std::move(templateLoadQueue_);
    templateLoadQueue_.clear();
    for (uint32_t id : templates) {
        if (Entity* entity = Objects().GetObject<Entity>(id); entity != nullptr) {
            entity->PreloadResources(true);
            entity->InitialUpdate();
        }
    }
    // Templates are loaded even in a frame without elapsed time; everything below needs at least
    // one millisecond.
    if (elapsedMs < 1) {
        return;
    }
    // Done before any skill updates, so that GetSkillAttributeTotal answers this frame's totals
    // during the walk.
    if (SkillAttributesOutOfDate()) {
        RebuildSkillAttributes();
    }
    // Kind 1 stands for a hand without a weapon object and has to be restored each frame, or a
    // weapon put away would keep its kind.
    mainWeaponKind_ = 1;
    offhandWeaponKind_ = 1;
    if (const Weapon* weapon = Objects().GetObject<Weapon>(GetMainWeaponId())) {
        mainWeaponKind_ = weapon->GetWeaponKind();
    }
    if (const Weapon* weapon = Objects().GetObject<Weapon>(GetOffhandWeaponId())) {
        offhandWeaponKind_ = weapon->GetWeaponKind();
    }
    const int32_t style = GetAnimationStyle();
    // Styles 3 and 5 are the ones that shoot. The flag and the distance profile come from the same
    // test and are set before the walk, so the skills see the present weapon.
    rangedWeaponEquipped_ = style == 3 || style == 5;
    weaponDistanceProfile_ = rangedWeaponEquipped_ ? 3 : 0;

    // Each list is walked on a copy, so that a skill may add or remove skills while it updates.
    std::vector<Skill*> nestedWalk;
    // The outermost call reuses the member list and saves an allocation per frame. An Update
    // entered from within a skill's update gets its own list, since filling the shared one would
    // overwrite the walk still in progress.
    const bool outermost = !walkingForUpdate_;
    std::vector<Skill*>& walk = outermost ? updateWalk_ : nestedWalk;
    walkingForUpdate_ = true;
    bool dual = false;
    walk.assign(learnedSkills_.begin(), learnedSkills_.end());
    for (Skill* skill : walk) {
        if (character_ != nullptr) {
            skill->Update(*character_, elapsedMs);
        }
        // One learned skill is enough to set this. Buffs and item copies have no say, and the
        // character is told only when the result changes.
        dual = dual || skill->IsDualWieldOnly();
    }
    if (dual != dualWieldAllowed_) {
        dualWieldAllowed_ = dual;
        if (character_ != nullptr) {
            character_->SetDualWieldAllowed(dual);
        }
    }
    if (character_ != nullptr) {
        // The buffs are gathered only now, so one that a learned skill added above is already
        // updated in this frame.
        walk.clear();
        for (const auto& [name, entry] : buffs_) {
            if (entry.buffSkill != nullptr) {
                walk.push_back(entry.buffSkill);
            }
        }
        for (Skill* buff : walk) {
            buff->Update(*character_, elapsedMs);
        }
        walk.clear();
        for (Skill* copy : itemSkillObjects_) {
            if (copy != nullptr) {
                walk.push_back(copy);
            }
        }
        for (Skill* copy : walk) {
            copy->Update(*character_, elapsedMs);
        }
    }
    walk.clear();
    // Only the outermost call lowers the flag; a nested one leaves it raised, because the outer
    // walk still uses the shared list.
    walkingForUpdate_ = !outermost;
}

// Meant to be called with rising steps: first the manager, then the arrays it points to, then the
// skills those arrays name. Each step reads pointers the one before brought into the cache. These
// are hints only, and no state changes.
void SkillManager::PrefetchForUpdate(int step) const {
    if (step == 0) {
        PrefetchWhole(*this);
    } else if (step == 1) {
        PrefetchBytes(learnedSkills_.data(), learnedSkills_.size() * sizeof(Skill*));
        __builtin_prefetch(updateWalk_.data());
        __builtin_prefetch(skillAttributes_.get());
    } else {
        for (const Skill* skill : learnedSkills_) {
            PrefetchWhole(*skill);
        }
    }
}

// Without a character there is no revision to compare, so the totals always count as old. Totals
// that include a chance roll do too, which makes every Update roll them anew. The epoch is shared
// by all characters, the revision belongs to this one.
bool SkillManager::SkillAttributesOutOfDate() const {
    return !skillAttributesBuilt_ || character_ == nullptr || skillAttributesRolled_ ||
           character_->GetBio().GetStatsInputRevision() != skillAttributesRevision_ ||
           CharacterBio::GetStatsEpoch() != skillAttributesEpoch_;
}

// The revision and epoch are noted before the skills contribute. If either moves during the
// collection, the next Update sees the difference and builds again; noted afterwards, that change
// would be lost.
void SkillManager::RebuildSkillAttributes() {
    skillAttributesBuilt_ = true;
    if (character_ != nullptr) {
        skillAttributesRevision_ = character_->GetBio().GetStatsInputRevision();
    }
    skillAttributesEpoch_ = CharacterBio::GetStatsEpoch();
    ++skillAttributesRebuildCount_;
    skillAttributes_->Clear();
    ContributeSkillAttributes(*skillAttributes_);
    // Can only be asked once everything has contributed, since one contribution with a chance is
    // enough to force a rebuild each frame.
    skillAttributesRolled_ = skillAttributes_->HasChanceRolls();
}

// The same three groups contribute in the methods that follow. Learned skills and item copies need
// a level above 0, which keeps out the copies RemoveItemSkill left at level 0; a buff counts by
// being in the map.
void SkillManager::ContributeCharAttributes(CharacterStats& stats) {
    for (Skill* skill : learnedSkills_) {
        if (skill->GetSkillLevel() > 0) {
            skill->ContributeCharAttributes(stats);
        }
    }
    for (Skill* buff : ResolveBuffs()) {
        buff->ContributeCharAttributes(stats);
    }
    for (Skill* copy : itemSkillObjects_) {
        if (copy != nullptr && copy->GetSkillLevel() > 0) {
            copy->ContributeCharAttributes(stats);
        }
    }
}

void SkillManager::ContributeSkillAttributes(SkillAttributeAccumulator& accumulator) {
    // The character's own share goes in before that of its skills, into the accumulator that
    // Rebuild has just cleared.
    if (character_ != nullptr) {
        character_->CollectSkillAttributes(accumulator);
    }
    for (Skill* skill : learnedSkills_) {
        if (skill->GetSkillLevel() > 0) {
            skill->ContributeSkillAttributes(accumulator);
        }
    }
    for (Skill* buff : ResolveBuffs()) {
        buff->ContributeSkillAttributes(accumulator);
    }
    for (Skill* copy : itemSkillObjects_) {
        if (copy != nullptr && copy->GetSkillLevel() > 0) {
            copy->ContributeSkillAttributes(accumulator);
        }
    }
}

void SkillManager::ContributeRetaliationAttributes(CombatAttributeAccumulator& target) {
    for (Skill* skill : learnedSkills_) {
        if (skill->GetSkillLevel() > 0) {
            skill->ContributeRetaliationAttributes(target);
        }
    }
    for (Skill* buff : ResolveBuffs()) {
        buff->ContributeRetaliationAttributes(target);
    }
    for (Skill* copy : itemSkillObjects_) {
        if (copy != nullptr && copy->GetSkillLevel() > 0) {
            copy->ContributeRetaliationAttributes(target);
        }
    }
}

void SkillManager::ContributeDefenseAttributes(CombatAttributeAccumulator& accumulator) {
    for (Skill* skill : learnedSkills_) {
        if (skill->GetSkillLevel() > 0) {
            skill->ContributeDefenseAttributes(accumulator);
        }
    }
    for (Skill* buff : ResolveBuffs()) {
        buff->ContributeDefenseAttributes(accumulator);
    }
    for (Skill* copy : itemSkillObjects_) {
        if (copy != nullptr && copy->GetSkillLevel() > 0) {
            copy->ContributeDefenseAttributes(accumulator);
        }
    }
}

void SkillManager::ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values) {
    for (Skill* skill : learnedSkills_) {
        if (skill->GetSkillLevel() > 0) {
            skill->ContributeRacialBonusDamage(races, values);
        }
    }
    for (Skill* buff : ResolveBuffs()) {
        buff->ContributeRacialBonusDamage(races, values);
    }
    for (Skill* copy : itemSkillObjects_) {
        if (copy != nullptr && copy->GetSkillLevel() > 0) {
            copy->ContributeRacialBonusDamage(races, values);
        }
    }
}

void SkillManager::ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values) {
    for (Skill* skill : learnedSkills_) {
        if (skill->GetSkillLevel() > 0) {
            skill->ContributeRacialBonusDefense(races, values);
        }
    }
    for (Skill* buff : ResolveBuffs()) {
        buff->ContributeRacialBonusDefense(races, values);
    }
    for (Skill* copy : itemSkillObjects_) {
        if (copy != nullptr && copy->GetSkillLevel() > 0) {
            copy->ContributeRacialBonusDefense(races, values);
        }
    }
}

// Gathers the damage of one blow from the character, the skills and the thing that strikes. Weapon
// id 0 means the bare hand.
void SkillManager::AddDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator& attack) {
    if (character_ != nullptr) {
        character_->CollectDamageAttributes(attack);
    }
    for (Skill* skill : learnedSkills_) {
        if (skill->GetSkillLevel() > 0) {
            skill->ContributeDamageAttributes(attack);
        }
    }
    for (Skill* buff : ResolveBuffs()) {
        buff->ContributeDamageAttributes(attack);
    }
    for (Skill* copy : itemSkillObjects_) {
        if (copy != nullptr && copy->GetSkillLevel() > 0) {
            copy->ContributeDamageAttributes(attack);
        }
    }
    // The blow itself: the bare hand, or the weapon it was struck with.
    if (weaponId == 0) {
        // An id that is not 0 but finds no weapon adds nothing here; it does not fall back to the
        // hand.
        if (combatManager_ != nullptr) {
            combatManager_->AddHandDamage(attack);
        }
    } else if (const Weapon* weapon = Objects().GetObject<Weapon>(weaponId)) {
        weapon->AddDamageAttributes(attack, 1);
    }
}

// Takes no weapon id, as only the character, its skills, buffs and item copies give modifiers
// here.
void SkillManager::AddDamageModifiers(CombatAttributeAccumulator& attack) {
    if (character_ != nullptr) {
        character_->CollectModifierAttributes(attack);
    }
    for (Skill* skill : learnedSkills_) {
        if (skill->GetSkillLevel() > 0) {
            skill->ContributeDamageModifiers(attack);
        }
    }
    for (Skill* buff : ResolveBuffs()) {
        buff->ContributeDamageModifiers(attack);
    }
    for (Skill* copy : itemSkillObjects_) {
        if (copy != nullptr && copy->GetSkillLevel() > 0) {
            copy->ContributeDamageModifiers(attack);
        }
    }
}

// Learned skills react only while they report themselves armed, item copies as soon as they have a
// level. Buffs are not asked.
void SkillManager::OnOwnerAttacked(AttackInfo& attack) {
    if (character_ == nullptr) {
        return;
    }
    for (Skill* skill : LearnedSkills()) {
        if (skill->IsOnHitArmed()) {
            skill->OnOwnerAttacked(*character_, attack);
        }
    }
    for (Skill* copy : ItemSkillObjects()) {
        if (copy->GetSkillLevel() > 0) {
            copy->OnOwnerAttacked(*character_, attack);
        }
    }
}

// The order matters: running skills are switched off, then the buffs go, and only then do the
// skills act that answer the death. What those add is not swept away by the clearing before them.
void SkillManager::OnOwnerDeath() {
    // The services exist only where the owner is driven; elsewhere there are no requests to forget.
    if (skillServices_ != nullptr) {
        skillServices_->ClearBuffRecords();
    }
    if (character_ == nullptr) {
        return;
    }
    for (Skill* skill : LearnedSkills()) {
        skill->Deactivate(*character_);
    }
    // The map is emptied before the buffs are torn down, so a buff that calls back finds no entry
    // of its own and cannot change the copy being walked.
    const auto carried = buffs_;
    buffs_.clear();
    MarkStatsDirty();
    for (const auto& [name, entry] : carried) {
        TearDownBuff(entry);
    }
    for (Skill* skill : Resolve(onDeathSkills_)) {
        if (skill->IsA<SkillOnDeath>()) {
            static_cast<SkillOnDeath*>(skill)->OnOwnerDeath(*character_);
        }
    }
    // Copies never enter onDeathSkills_, which CreateSkill fills, so their type is tested here.
    // Each is switched off before its own answer to the death.
    for (Skill* copy : ItemSkillObjects()) {
        copy->Deactivate(*character_);
        if (copy->IsA<SkillOnDeath>()) {
            static_cast<SkillOnDeath*>(copy)->OnOwnerDeath(*character_);
        }
    }
}

void SkillManager::TriggerAllCooldowns(int32_t ms) {
    for (Skill* skill : LearnedSkills()) {
        skill->TriggerCooldown(static_cast<float>(ms));
    }
    for (Skill* buff : ResolveBuffs()) {
        buff->TriggerCooldown(static_cast<float>(ms));
    }
    for (Skill* copy : ItemSkillObjects()) {
        copy->TriggerCooldown(static_cast<float>(ms));
    }
}

void SkillManager::Dispel() {
    if (character_ == nullptr) {
        return;
    }
    // A buff may ask for its removal while the map is walked: walk a copy.
    const auto carried = buffs_;
    // Each buff is looked up by id at its turn, so one that an earlier handler destroyed is passed
    // over.
    for (const auto& [name, entry] : carried) {
        if (auto* buff = Objects().GetObject<SkillBuff>(entry.buff)) {
            buff->OnDispel(*character_);
        }
    }
    for (Skill* skill : LearnedSkills()) {
        skill->Dispel(*character_);
    }
    for (Skill* copy : ItemSkillObjects()) {
        copy->Dispel(*character_);
    }
}

// Reaches the buffs only, unlike Dispel, which also goes to learned skills and item copies.
void SkillManager::Cleanse() {
    if (character_ == nullptr) {
        return;
    }
    const auto carried = buffs_;
    for (const auto& [name, entry] : carried) {
        if (auto* buff = Objects().GetObject<SkillBuff>(entry.buff)) {
            buff->OnCleanse(*character_);
        }
    }
}

// Reading takes the request away. Several requests since the last call count as one.
bool SkillManager::TakeStatRefreshRequest() {
    const bool requested = statRefreshRequested_;
    statRefreshRequested_ = false;
    return requested;
}

// The two default attacks are left out because they are given to the character at level 1 and
// would raise the sum without a point spent. Together with SumOtherSkillLevels this covers each
// remaining learned skill exactly once.
int32_t SkillManager::SumMasterySkillLevels() const {
    int32_t sum = 0;
    for (const Skill* skill : learnedSkills_) {
        const uint32_t id = skill->GetObjectId();
        if (!skill->HasNoMastery() && id != defaultWeaponAttackId_ && id != basicAttackId_) {
            sum += skill->GetLevel();
        }
    }
    return sum;
}

int32_t SkillManager::SumOtherSkillLevels() const {
    int32_t sum = 0;
    for (const Skill* skill : learnedSkills_) {
        const uint32_t id = skill->GetObjectId();
        if (skill->HasNoMastery() && id != defaultWeaponAttackId_ && id != basicAttackId_) {
            sum += skill->GetLevel();
        }
    }
    return sum;
}

// Counts at most the level the record gave. A skill granted at 3 and now at 5 adds 3; lowered to 2
// it adds 2. A skill without a noted grant adds nothing.
int32_t SkillManager::SumGrantedOtherSkillLevels() const {
    int32_t sum = 0;
    for (const Skill* skill : learnedSkills_) {
        const uint32_t id = skill->GetObjectId();
        if (skill->HasNoMastery() && id != defaultWeaponAttackId_ && id != basicAttackId_) {
            if (const auto granted = grantedLevels_.find(id); granted != grantedLevels_.end()) {
                sum += std::min(skill->GetLevel(), granted->second);
            }
        }
    }
    return sum;
}

// Also gives the attribute accumulator a new random seed, so the game engine has to exist by now.
// It asks every own skill, learned or not, since one may be learned later, but only those item
// copies that have a level.
void SkillManager::RequestResourceLoad(bool flag) {
    skillAttributes_->Seed(TheGameEngine().GenerateRandomSeed());
    for (Skill* skill : Resolve(skills_)) {
        skill->RequestResourceLoad(flag);
    }
    for (Skill* copy : ItemSkillObjects()) {
        if (copy->GetSkillLevel() > 0) {
            copy->RequestResourceLoad(flag);
        }
    }
}

// Goes wider than RequestResourceLoad: the modifiers of buffs and item copies at level 0 are
// included, as props may remain from an earlier level.
void SkillManager::DestroySkillProps() {
    for (Skill* skill : Resolve(skills_)) {
        skill->DestroyProps();
    }
    for (const auto& [name, entry] : buffs_) {
        for (uint32_t id : {entry.buff, entry.modifier1, entry.modifier2}) {
            if (Skill* skill = FindSkill(id); skill != nullptr) {
                skill->DestroyProps();
            }
        }
    }
    for (Skill* copy : ItemSkillObjects()) {
        copy->DestroyProps();
    }
}

// ---- Masteries, bonus levels, item skills, reclamation -------------------------------------------

void SkillManager::CheckMasteryUnlock(int32_t characterLevel) {
    const uint32_t index = masteriesAllowed_;
    if (index >= masteryIncrementLevels_.size()) {
        return;
    }
    // Unsigned, so that an entry of 0 never unlocks.
    const uint32_t needed = static_cast<uint32_t>(masteryIncrementLevels_[index]) - 1u;
    // An entry of 8 gives 7: level 7 fails the test and level 8 passes, so the entry is the first
    // level that unlocks.
    if (needed < static_cast<uint32_t>(characterLevel)) {
        masteriesAllowed_ = index + 1;
        // Saved at once, so the mastery just allowed is part of the stored player.
        TheGameEngine().SavePlayer();
    }
}

int32_t SkillManager::CountMasteries() const {
    int32_t count = 0;
    for (const Skill* skill : learnedSkills_) {
        if (skill->IsA<Skill_Mastery>() && skill->GetSkillLevel() > 0) {
            ++count;
        }
    }
    return count;
}

// Appends to the list as it stands; the caller empties it when it wants only these.
void SkillManager::GetLearnedMasteryKinds(std::vector<int32_t>& kinds) const {
    for (const Skill* skill : learnedSkills_) {
        if (skill->IsA<Skill_Mastery>() && skill->GetSkillLevel() > 0) {
            kinds.push_back(static_cast<int32_t>(static_cast<const Skill_Mastery*>(skill)->GetMasteryKind()));
        }
    }
}

// Counts skills, not levels, and leaves out masteries and the two default attacks.
int32_t SkillManager::CountLearnedSkills() const {
    int32_t count = 0;
    for (const Skill* skill : learnedSkills_) {
        const uint32_t id = skill->GetObjectId();
        if (!skill->IsA<Skill_Mastery>() && id != defaultWeaponAttackId_ && id != basicAttackId_ &&
            skill->GetSkillLevel() > 0) {
            ++count;
        }
    }
    return count;
}

// The name may also lead to a buff, as GetSkillIdByName searches those after the skills. An
// unknown name does nothing.
void SkillManager::AddBonusLevelsToSkill(const std::string& recordName, int32_t levels) {
    if (Skill* skill = FindSkill(GetSkillIdByName(recordName)); skill != nullptr) {
        skill->AddBonusLevels(static_cast<uint32_t>(levels));
    }
}

void SkillManager::RemoveBonusLevelsFromSkill(const std::string& recordName, int32_t levels) {
    if (Skill* skill = FindSkill(GetSkillIdByName(recordName)); skill != nullptr) {
        skill->RemoveBonusLevels(static_cast<uint32_t>(levels));
    }
}

// Given a mastery, this raises the mastery and each skill that belongs to it; given another skill,
// that skill. Unlearned skills take the bonus too. The matching Remove call needs the same name
// and levels to undo it.
void SkillManager::AddBonusLevelsToSkillOrMastery(const std::string& recordName, int32_t levels) {
    const uint32_t id = GetSkillIdByName(recordName);
    for (Skill* skill : Resolve(skills_)) {
        // The test of the id against 0 is essential: an unknown name gives 0, and skills without a
        // mastery carry that same id and would otherwise all match.
        if (skill->GetObjectNameString() == recordName || (id != 0 && skill->GetMasteryId() == id)) {
            skill->AddBonusLevels(static_cast<uint32_t>(levels));
        }
    }
}

void SkillManager::RemoveBonusLevelsFromSkillOrMastery(const std::string& recordName, int32_t levels) {
    const uint32_t id = GetSkillIdByName(recordName);
    for (Skill* skill : Resolve(skills_)) {
        if (skill->GetObjectNameString() == recordName || (id != 0 && skill->GetMasteryId() == id)) {
            skill->RemoveBonusLevels(static_cast<uint32_t>(levels));
        }
    }
}

// Reaches the own skills, learned or not, but neither buffs nor item copies.
void SkillManager::AddBonusLevelsToAllExcept(int32_t levels, const std::string& recordName) {
    for (Skill* skill : Resolve(skills_)) {
        if (skill->GetObjectNameString() != recordName) {
            skill->AddBonusLevels(static_cast<uint32_t>(levels));
        }
    }
}

void SkillManager::RemoveBonusLevelsFromAllExcept(int32_t levels, const std::string& recordName) {
    for (Skill* skill : Resolve(skills_)) {
        if (skill->GetObjectNameString() != recordName) {
            skill->RemoveBonusLevels(static_cast<uint32_t>(levels));
        }
    }
}

// The item's skill is not used itself. The character gets a copy made from the same record, and
// the map leads from the item's skill id to that copy.
void SkillManager::AddItemSkill(uint32_t itemSkillId, int32_t level) {
    if (const auto found = itemSkillCopies_.find(itemSkillId); found != itemSkillCopies_.end()) {
        // The copy from an earlier time is still there at level 0, so equipping the item again
        // only sets the level and keeps the index of the copy.
        if (Skill* copy = FindSkill(found->second); copy != nullptr) {
            copy->SetLevel(level);
            return;
        }
    }
    const Skill* source = FindSkill(itemSkillId);
    if (source == nullptr) {
        return;
    }
    Skill* copy = Objects().CreateObjectFromFile<Skill>(source->GetObjectNameString());
    if (copy == nullptr) {
        return;
    }
    // The marks and the manager come before the level, so SetLevel works on a skill that is
    // already known as an item copy.
    copy->SetItemSkill(true);
    copy->SetExcludedFromActiveList(true);
    copy->SetSkillManager(this);
    copy->SetLevel(level);
    // Both lists grow together: the same position must hold the id and the pointer of one copy.
    itemSkills_.push_back(copy->GetObjectId());
    itemSkillObjects_.push_back(copy);
    MarkStatsDirty();
    itemSkillCopies_.try_emplace(itemSkillId, copy->GetObjectId());
    skillIds_.push_back(copy->GetObjectId());
}

// The copy is put to level 0 instead of being destroyed. That keeps the skill indices of the other
// copies and leaves it ready for AddItemSkill.
void SkillManager::RemoveItemSkill(uint32_t itemSkillId) {
    const auto found = itemSkillCopies_.find(itemSkillId);
    if (found == itemSkillCopies_.end()) {
        return;
    }
    Skill* copy = FindSkill(found->second);
    if (copy == nullptr) {
        return;
    }
    // A switched-on copy would otherwise keep its effect with no way left to switch it off.
    if (copy->IsActive() && character_ != nullptr) {
        copy->Deactivate(*character_);
    }
    copy->SetLevel(0);
}

// The price of the next point when `used` points are already taken. With tiers 0, 10, 20 and costs
// 1, 5, 9, a count of 12 lies from 10 up to below 20 and costs 5, while 25 fits no pair and pays
// the last tier, 9. With fewer than two tiers the first cost applies; without costs the point is
// free.
int32_t SkillManager::ReclamationCostAt(int32_t used) const {
    if (reclamationPointCosts_.empty()) {
        return 0;
    }
    const size_t tiers = reclamationPointTiers_.size();
    size_t tier = 0;
    if (tiers > 1) {
        const auto u = static_cast<uint32_t>(used);
        tier = tiers - 1;
        for (size_t k = 0; k + 1 < tiers; ++k) {
            if (static_cast<uint32_t>(reclamationPointTiers_[k]) <= u &&
                u < static_cast<uint32_t>(reclamationPointTiers_[k + 1])) {
                tier = k;
                break;
            }
        }
    }
    // A record with fewer costs than tiers pays the last cost listed.
    return reclamationPointCosts_[std::min(tier, reclamationPointCosts_.size() - 1)];
}

int32_t SkillManager::GetReclamationCost() const {
    return ReclamationCostAt(reclamationPointsUsed_);
}

// A positive count buys points, a negative one gives them back, and 0 succeeds without moving
// money. False means no character or too little money.
bool SkillManager::ChargeReclamation(int32_t count) {
    if (character_ == nullptr) {
        return false;
    }
    int64_t sum = 0;
    if (count > 0) {
        for (int32_t i = 0; i < count; ++i) {
            // Each point is priced at its own step, so one purchase can cross a tier. With tiers
            // 0, 2 and costs 3, 7, buying two points after one costs 3 and then 7, together 10.
            sum += ReclamationCostAt(reclamationPointsUsed_);
            ++reclamationPointsUsed_;
        }
        if (character_->GetMoney() < sum) {
            // The loop has already counted the points, so they are taken back before the refusal;
            // the money was not touched.
            reclamationPointsUsed_ -= count;
            return false;
        }
        character_->RemoveMoney(sum);
        return true;
    }
    // Points are refunded only while some were bought, so the count never goes below 0.
    for (int32_t i = 0; i < -static_cast<int64_t>(count) && reclamationPointsUsed_ > 0; ++i) {
        // Lowered before the price is asked, so a point returns what it cost. In the example
        // above, going from 3 to 1 gives back 7 and then 3, again 10. The loop limit is negated in
        // 64 bits, since the lowest 32-bit count has no positive counterpart.
        --reclamationPointsUsed_;
        sum += ReclamationCostAt(reclamationPointsUsed_);
    }
    character_->AddMoney(sum);
    return true;
}

// ---- SkillManagerBase --------------------------------------------------------------------------

int32_t SkillManager::GetAnimationStyle() const {
    return combatManager_ != nullptr ? combatManager_->GetAnimationStyle() : 0;
}

// Answers the kinds as the last Update found them, so a weapon changed since then does not show
// yet.
void SkillManager::GetWeaponKinds(int32_t& mainKind, int32_t& offhandKind) const {
    mainKind = mainWeaponKind_;
    offhandKind = offhandWeaponKind_;
}

void SkillManager::ConsumeMana(float amount) {
    if (character_ != nullptr) {
        character_->SpendMana(amount);
    }
}

void SkillManager::ConsumeLife(const std::string& statisticsKey, float amount) {
    if (character_ != nullptr) {
        character_->LoseLife(statisticsKey, amount);
    }
}

float SkillManager::GetMana() const {
    return character_ != nullptr ? character_->GetMana() : 0.0f;
}

uint32_t SkillManager::GetMainWeaponId() const {
    return combatManager_ != nullptr ? combatManager_->GetRightHandWeaponId() : 0;
}

uint32_t SkillManager::GetOffhandWeaponId() const {
    return combatManager_ != nullptr ? combatManager_->GetLeftHandWeaponId() : 0;
}

// The first value is the total of the last rebuild; the second is always 0. A kind out of range
// gives zeros instead of reading past the totals.
std::pair<float, float> SkillManager::GetSkillAttributeTotal(int32_t kind) const {
    if (kind < 0 || kind >= kSkillStatCount) {
        return {0.0f, 0.0f};
    }
    return {skillAttributes_->GetValue(kind), 0.0f};
}

float SkillManager::ComputeAttackValue(float value) {
    return combatManager_ != nullptr ? combatManager_->GetOffensiveAbility(value) : 0.0f;
}

void SkillManager::RefreshStats() {
    if (character_ != nullptr) {
        character_->UpdateAnimationSpeed();
    }
}

// Without an owner there is nothing to mark, and SkillAttributesOutOfDate treats the totals as old
// anyway.
void SkillManager::MarkStatsDirty() {
    if (character_ != nullptr) {
        character_->GetBio().MarkStatsDirty();
    }
}

// Learned skills and item copies only; TriggerAllCooldowns reaches the buffs as well.
void SkillManager::ReduceAllCooldowns(int32_t ms) {
    for (Skill* skill : LearnedSkills()) {
        skill->ReduceCooldown(ms);
    }
    for (Skill* copy : ItemSkillObjects()) {
        copy->ReduceCooldown(ms);
    }
}

float SkillManager::GetAttackSpeed() const {
    return character_ != nullptr ? character_->GetAttackSpeed() : 0.0f;
}

float SkillManager::GetSpellCastSpeed() const {
    return character_ != nullptr ? character_->GetSpellCastSpeed() : 0.0f;
}

// A skill already in the list is ignored, so it is updated once per frame and attached to the
// owner once. The list holds a raw pointer, which RemoveActiveSkill or ForgetSkill has to take out
// before the skill is destroyed.
void SkillManager::AddActiveSkill(Skill& skill) {
    if (std::find(learnedSkills_.begin(), learnedSkills_.end(), &skill) != learnedSkills_.end()) {
        return;
    }
    learnedSkills_.push_back(&skill);
    MarkStatsDirty();
    if (character_ != nullptr) {
        skill.AttachToOwner(*character_);
    }
}

// Detaches only a skill that was in the list, so the detach pairs with the attach in
// AddActiveSkill.
void SkillManager::RemoveActiveSkill(Skill& skill) {
    const auto found = std::find(learnedSkills_.begin(), learnedSkills_.end(), &skill);
    if (found == learnedSkills_.end()) {
        return;
    }
    learnedSkills_.erase(found);
    MarkStatsDirty();
    if (character_ != nullptr) {
        skill.DetachFromOwner(*character_);
    }
}

// Drops the raw pointers to a skill without detaching it from the owner. The ids stay in their
// lists, where a lookup that finds nothing is skipped.
void SkillManager::ForgetSkill(Skill& skill) {
    std::erase(learnedSkills_, &skill);
    // Item copies keep their places, so that the indices of the others stay as they were.
    std::replace(itemSkillObjects_.begin(), itemSkillObjects_.end(), &skill, static_cast<Skill*>(nullptr));
    for (auto& [name, entry] : buffs_) {
        if (entry.buffSkill == &skill) {
            entry.buffSkill = nullptr;
        }
    }
    MarkStatsDirty();
}

// A weighted pick by running totals. Weights 20 and 30 with a basic weight of 10 give the bounds
// 20 and 50, and the basic attack fills up to 100: a draw of 20 picks the first, 35 the second, 51
// the basic attack. One number is drawn, so the same random state and the same skills give the
// same attack.
uint32_t SkillManager::PickWeaponPoolAttack(RandomUniform& random) {
    int32_t total = 0;
    std::vector<std::pair<int32_t, uint32_t>> bounds;
    for (const Skill* skill : Resolve(poolAttacks_)) {
        const int32_t weight = skill->GetPoolAttackWeight(false);
        if (weight != 0 && skill->GetSkillLevel() != 0) {
            total += weight;
            bounds.emplace_back(total, skill->GetObjectId());
        }
    }
    // The basic attack takes what the pool leaves of 100, but never less than its own weight. With
    // a pool of 95 and a basic weight of 10 the range becomes 105.
    const int32_t basic = std::max(100 - total, basicAttackWeight_);
    bounds.emplace_back(total + basic, basicAttackId_);
    const int32_t draw = random.RandomInt(0, total + basic);
    for (const auto& [bound, id] : bounds) {
        if (static_cast<uint32_t>(bound) >= static_cast<uint32_t>(draw)) {
            return id;
        }
    }
    return 0;
}

// Kept as an id, so an entity destroyed before the next Update is passed over there instead of
// being reached through a dead pointer.
void SkillManager::QueueTemplateLoad(Entity* entity) {
    if (entity != nullptr) {
        templateLoadQueue_.push_back(entity->GetObjectId());
    }
}

void SkillManager::CancelTemplateLoad(Entity* entity) {
    if (entity == nullptr) {
        return;
    }
    const auto found = std::find(templateLoadQueue_.begin(), templateLoadQueue_.end(), entity->GetObjectId());
    if (found != templateLoadQueue_.end()) {
        templateLoadQueue_.erase(found);
    }
}

// The list is a stack with the newest in front, and the newest is the one shown. Older
// enchantments wait below it until it is popped.
void SkillManager::PushWeaponEnchantment(uint32_t skillId, const std::string& name) {
    weaponEnchantments_.emplace_front(skillId, name);
    if (combatManager_ != nullptr) {
        combatManager_->GetEquipManager().SetWeaponEnchantment(name);
    }
}

void SkillManager::PopWeaponEnchantment(uint32_t skillId) {
    // Entries are removed by skill wherever they lie, since skills need not end in the reverse
    // order of their start. The one now in front is then shown, or the empty name when none is
    // left.
    weaponEnchantments_.remove_if([skillId](const auto& entry) { return entry.first == skillId; });
    if (combatManager_ != nullptr) {
        combatManager_->GetEquipManager().SetWeaponEnchantment(GetWeaponEnchantment());
    }
}

const std::string& SkillManager::GetWeaponEnchantment() const {
    // Static, because the method returns a reference and needs something that outlives the call
    // when the list is empty. Otherwise the reference points into the front entry and ends with
    // it.
    static const std::string kNone;
    return weaponEnchantments_.empty() ? kNone : weaponEnchantments_.front().second;
}

// The newest list replaces the display of the one before as a whole; the packs of two skills are
// not mixed.
void SkillManager::PushCharFxPaks(uint32_t skillId, const std::vector<std::string>& names) {
    charFxLists_.emplace_front(skillId, names);
    RebuildShownCharFxPaks();
}

void SkillManager::PopCharFxPaks(uint32_t skillId) {
    charFxLists_.remove_if([skillId](const auto& entry) { return entry.first == skillId; });
    // A list that was not on display leaves without a rebuild, so the visible packs do not
    // restart.
    if (skillId == shownCharFxSkillId_) {
        RebuildShownCharFxPaks();
    }
}

void SkillManager::RebuildShownCharFxPaks() {
    shownCharFxSkillId_ = 0;
    // The owner lives on here, unlike in the destructor, so each pack is switched off and detached
    // before it is freed.
    for (const auto& pack : shownCharFxPaks_) {
        pack->SetActive(false);
        pack->Detach();
    }
    shownCharFxPaks_.clear();
    if (charFxLists_.empty()) {
        return;
    }
    const auto& [skillId, names] = charFxLists_.front();
    for (const std::string& name : names) {
        if (name.empty()) {
            continue;
        }
        auto pack = std::make_unique<CharFxPak>();
        pack->Load(name);
        // The pack gets the owner's id before it is attached, as the attach call itself names no
        // owner.
        pack->SetOwner(character_ != nullptr ? character_->GetObjectId() : 0);
        pack->RequestLoad();
        pack->Attach();
        pack->SetActive(true);
        shownCharFxPaks_.push_back(std::move(pack));
        shownCharFxSkillId_ = skillId;
    }
}

} // namespace GAME
