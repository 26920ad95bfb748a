// The skill manager's received commands, its save block, the replication of its skill states and
// carried buffs, and the carried buffs themselves.
#include "Engine/Entities/Entity.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/Buffs/SkillBuff.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_Modifier.h"
#include "Game/WorldObjects/Prop.h"
#include "Utility/Log.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <array>

namespace GAME {

namespace {

// Looks an object up by id as a Skill. The callers here test the result for null, because ids held
// in buff entries and commands can outlive the object they name.
Skill* FindSkill(uint32_t id) {
    return ObjectManager::Instance().GetObject<Skill>(id);
}

} // namespace

// ---- Using skills and the replicated commands ----------------------------------------------------

SkillActivated* SkillManager::GetActivatedSkill(int32_t skillIndex) const {
    // The IsA test is what makes the static_cast valid. An unknown index and a skill that is not
    // an activated one both come back as null, so the callers need a single check.
    Skill* skill = GetSkillByIndex(skillIndex);
    return skill != nullptr && skill->IsA<SkillActivated>() ? static_cast<SkillActivated*>(skill) : nullptr;
}

// Returns true only when the skill really started. A missing skill, a missing character, a skill
// not enabled and learned, or a refused Start all return false and leave the hit counter and play
// statistics untouched.
bool SkillManager::StartSkill(int32_t skillIndex, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                              const SkillAimData& aim) {
    SkillActivated* skill = GetActivatedSkill(skillIndex);
    if (skill == nullptr || character_ == nullptr || !skill->IsEnabledAndLearned()) {
        return false;
    }
    if (!skill->Start(*character_, targetId, targetPosition, seed, aim)) {
        Log(LogLevel::Detail, "Animation failed to start in SkillManager::StartSkill - %s %s",
            character_->GetObjectNameString(), skill->GetObjectNameString());
        return false;
    }
    // The reset follows a successful Start, so a refused use does not disturb the count of the use
    // before it. The services are null on machines that do not drive the owner, hence the test.
    if (skillServices_ != nullptr) {
        skillServices_->ResetHitCounter();
    }
    character_->GetPlayStats().OnSkillUsed(skill->GetObjectNameString());
    return true;
}

namespace {

/// The names of the animation events a skill answers, digested once.
struct SkillEventNames {
    Md5Digest end = HashName("End");
    // The position in this array carries no meaning: OnSwipe receives the event digest itself and
    // can tell the variants apart. The same holds for the hits array and OnHit.
    std::array<Md5Digest, 4> swipes = {HashName("Swipe"), HashName("SwipeRight"), HashName("SwipeLeft"),
                                       HashName("SwipeBoth")};
    Md5Digest sound1 = HashName("SkillSound1");
    Md5Digest sound2 = HashName("SkillSound2");
    // The first prop answers to two spellings, with and without the number, so SkillPropAdd and
    // SkillProp1Add have the same effect. The second prop has only the numbered form.
    std::array<Md5Digest, 2> prop1Add = {HashName("SkillPropAdd"), HashName("SkillProp1Add")};
    std::array<Md5Digest, 2> prop1Hide = {HashName("SkillPropHide"), HashName("SkillProp1Hide")};
    std::array<Md5Digest, 2> prop1Remove = {HashName("SkillPropRemove"), HashName("SkillProp1Remove")};
    Md5Digest prop2Add = HashName("SkillProp2Add");
    Md5Digest prop2Hide = HashName("SkillProp2Hide");
    Md5Digest prop2Remove = HashName("SkillProp2Remove");
    Md5Digest ps1Start = HashName("PS1Start");
    Md5Digest ps1End = HashName("PS1End");
    Md5Digest ps2Start = HashName("PS2Start");
    Md5Digest ps2End = HashName("PS2End");
    Md5Digest ps3Start = HashName("PS3Start");
    Md5Digest ps3End = HashName("PS3End");
    std::array<Md5Digest, 8> hits = {HashName("RightHandHit"), HashName("LeftHandHit"),  HashName("FootHit"),
                                     HashName("SpecialHit01"), HashName("SpecialHit02"), HashName("SpecialHit03"),
                                     HashName("SpecialHit04"), HashName("Hit")};
};

const SkillEventNames& EventNames() {
    // A function-local static is built on the first call, so the names are hashed once and later
    // events cost only digest comparisons.
    static const SkillEventNames names;
    return names;
}

template <size_t N>
bool IsOneOf(const Md5Digest& event, const std::array<Md5Digest, N>& names) {
    return std::find(names.begin(), names.end(), event) != names.end();
}

void ShowProp(Character& owner, Prop* prop) {
    if (prop != nullptr) {
        owner.GetCombatManager().GetEquipManager().AttachProp(*prop);
    }
}

// Changes visibility alone. The prop stays attached to the owner until RemoveProp detaches it.
void HideProp(Prop* prop) {
    if (prop != nullptr) {
        prop->SetVisible(false);
    }
}

void RemoveProp(Character& owner, Prop* prop) {
    if (prop != nullptr) {
        owner.GetCombatManager().GetEquipManager().DetachProp(prop->GetObjectId());
        // Visibility is put back after the detach, so a prop hidden during one use does not start
        // the next one still hidden.
        prop->SetVisible(true);
    }
}

} // namespace

// Routes one animation event to the skill by comparing digests. The return value has meaning only
// for the end event, where it is the result of OnEnd; handled events of other kinds, unknown
// events and a missing skill or character all give false.
bool SkillManager::OnAnimationEvent(int32_t skillIndex, const Md5Digest& event, uint32_t targetId,
                                    const WorldVec3& givenPosition) {
    SkillActivated* skill = GetActivatedSkill(skillIndex);
    if (skill == nullptr || character_ == nullptr) {
        return false;
    }
    Character& owner = *character_;
    const SkillEventNames& names = EventNames();
    // A target that still exists is aimed at where it stands now; otherwise the point of the use.
    WorldVec3 targetPosition = givenPosition;
    // The position is replaced only while the target id still resolves to an entity. A target that
    // vanished in the middle of the animation leaves the given point in use, so swipes and hits
    // still have somewhere to aim.
    if (const Entity* target = ObjectManager::Instance().GetObject<Entity>(targetId)) {
        targetPosition = target->GetCoords().GetOrigin();
    }
    // The end event is tested first and returns at once, since it is the one event whose outcome
    // the caller gets back.
    if (event == names.end) {
        return skill->OnEnd(owner);
    }
    if (IsOneOf(event, names.swipes)) {
        skill->OnSwipe(owner, event, targetId, targetPosition);
    } else if (event == names.sound1) {
        skill->PlaySound1(owner.GetCoords().GetOrigin());
    } else if (event == names.sound2) {
        skill->PlaySound2(owner.GetCoords().GetOrigin());
    } else if (IsOneOf(event, names.prop1Add)) {
        if (Prop* prop = skill->GetProp1()) {
            ShowProp(owner, prop);
        }
    } else if (IsOneOf(event, names.prop1Hide)) {
        if (Prop* prop = skill->GetProp1()) {
            HideProp(prop);
        }
    } else if (IsOneOf(event, names.prop1Remove)) {
        if (Prop* prop = skill->GetProp1()) {
            RemoveProp(owner, prop);
        }
    } else if (event == names.prop2Add) {
        if (Prop* prop = skill->GetProp2()) {
            ShowProp(owner, prop);
        }
    } else if (event == names.prop2Hide) {
        if (Prop* prop = skill->GetProp2()) {
            HideProp(prop);
        }
    } else if (event == names.prop2Remove) {
        if (Prop* prop = skill->GetProp2()) {
            RemoveProp(owner, prop);
        }
    } else if (event == names.ps1Start || event == names.ps1End) {
        // Start and end share one branch, with the comparison supplying the on or off flag:
        // PS1Start passes true, PS1End passes false. Effects 2 and 3 work the same way.
        skill->ShowParticleEffect1(owner, event == names.ps1Start);
    } else if (event == names.ps2Start || event == names.ps2End) {
        skill->ShowParticleEffect2(owner, event == names.ps2Start);
    } else if (event == names.ps3Start || event == names.ps3End) {
        skill->ShowParticleEffect3(owner, event == names.ps3Start);
    } else if (IsOneOf(event, names.hits)) {
        // The counter goes up before OnHit runs, so whatever the skill does for this hit already
        // sees it counted. Without services the hit is still delivered, just not counted.
        if (skillServices_ != nullptr) {
            skillServices_->IncrementHitCounter();
        }
        skill->OnHit(owner, event, targetId, targetPosition);
    }
    return false;
}

// Switches off what the animation events may have switched on, without knowing which of them
// arrived. It therefore turns off all three particle effects and removes both props, whether or
// not they were shown.
void SkillManager::CancelSkillEffects(int32_t skillIndex) {
    SkillActivated* skill = GetActivatedSkill(skillIndex);
    if (skill == nullptr || character_ == nullptr) {
        return;
    }
    skill->ShowParticleEffect1(*character_, false);
    skill->ShowParticleEffect2(*character_, false);
    skill->ShowParticleEffect3(*character_, false);
    for (Prop* prop : {skill->GetProp1(), skill->GetProp2()}) {
        if (prop != nullptr) {
            // RemoveProp rather than HideProp, so the prop is detached and also made visible again
            // if a hide event had already come.
            RemoveProp(*character_, prop);
        }
    }
    skill->StopWeaponTrails(*character_);
}

// With stop false the result is that of StartWarmUp. With stop true the warm-up is ended and the
// result is false, which then does not signal a failure.
bool SkillManager::SetWarmUp(int32_t skillIndex, bool stop) {
    SkillActivated* skill = GetActivatedSkill(skillIndex);
    if (skill == nullptr || character_ == nullptr) {
        return false;
    }
    if (!stop) {
        return skill->StartWarmUp(*character_);
    }
    skill->StopWarmUp(*character_);
    return false;
}

void SkillManager::CreateProjectile(int32_t skillIndex, uint32_t weaponId, const WorldCoords& launchCoords,
                                    uint32_t targetId, const WorldVec3& targetPosition, uint32_t projectileId,
                                    uint32_t seed, uint32_t hitCounter) {
    // Taken by plain index rather than through GetActivatedSkill, so a skill that is not an
    // activated one can also launch. ExecuteAttack and SpawnObjects do the same.
    Skill* skill = GetSkillByIndex(skillIndex);
    if (skill == nullptr || character_ == nullptr) {
        return;
    }
    // Only the command of the first hit event of a use pays.
    if (hitCounter == 1) {
        skill->ConsumeManaCost();
        skill->StartCooldownFromProfile();
    }
    // Runs for every counter value: commands numbered 1, 2 and 3 launch three times, but only
    // number 1 pays. The cost is taken before the launch here, while ExecuteAttack takes it after
    // the attack.
    skill->CreateProjectile(*character_, launchCoords, targetId, targetPosition, weaponId, projectileId, seed,
                            hitCounter);
}

void SkillManager::ExecuteAttack(int32_t skillIndex, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                                 uint32_t seed, uint32_t weaponId, bool melee, uint32_t hitCounter) {
    Skill* skill = GetSkillByIndex(skillIndex);
    if (skill == nullptr || character_ == nullptr) {
        return;
    }
    // The attack is carried out even with an empty target list, so the skill can still act on the
    // position. Only the payment below depends on a target having been found.
    skill->ExecuteAttack(*character_, targetIds, position, seed, weaponId, melee);
    // A hit that found no target costs nothing.
    if (hitCounter == 1 && !targetIds.empty()) {
        skill->ConsumeManaCost();
        skill->StartCooldownFromProfile();
    }
}

void SkillManager::SpawnObjects(int32_t skillIndex, const WorldCoords& coords, uint32_t targetId,
                                const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                                uint32_t seed) {
    if (Skill* skill = GetSkillByIndex(skillIndex); skill != nullptr && character_ != nullptr) {
        skill->SpawnObjects(*character_, coords, targetId, placements, ids, seed);
    }
}

void SkillManager::RestoreSkillState(int32_t skillIndex, const SkillState& state) {
    if (Skill* skill = GetSkillByIndex(skillIndex); skill != nullptr) {
        skill->RestoreState(state, false);
        // The statistics are refreshed after the new state is in place, so they are computed from
        // the restored level. The update with zero elapsed time then runs the manager's update
        // work at once without advancing time.
        RefreshStats();
        Update(0);
    }
}

void SkillManager::SetSkillActiveState(int32_t skillIndex, const SkillActiveState& state) {
    if (Skill* skill = GetSkillByIndex(skillIndex); skill != nullptr && character_ != nullptr) {
        skill->SetActiveState(*character_, state, false);
    }
}

// Addressed by object id, unlike the neighbouring commands, which use the skill index. An id that
// resolves to no skill is ignored.
void SkillManager::AddSkillLevels(uint32_t skillId, int32_t levels) {
    if (Skill* skill = FindSkill(skillId); skill != nullptr) {
        skill->AddLevels(levels);
    }
}

// ---- Saves -------------------------------------------------------------------------------------

void SkillManager::StreamSkills(IOStream& stream) {
    stream.BeginBlock();
    if (stream.IsReading()) {
        // Starts at 0, so if the count cannot be read the loop does not run and no skill is
        // touched.
        int32_t count = 0;
        stream.StreamInt32("max", count);
        for (int32_t i = 0; i < count; ++i) {
            std::string name;
            SkillState state;
            SkillActiveState active;
            stream.BeginBlock();
            if (!stream.StreamString("skillName", name)) {
                break;
            }
            SkillState::Stream(state, stream);
            SkillActiveState::Stream(active, stream);
            // The entry is read to its end before the skill is looked up by name. A saved skill
            // that no longer resolves is thus skipped without shifting the entries that follow.
            stream.EndBlock();
            // The saved active state is read and dropped: effects never come back on from a save.
            if (Skill* skill = FindSkill(GetSkillIdByName(name)); skill != nullptr) {
                skill->RestoreState(state, true);
            }
        }
        stream.StreamUInt32("masteriesAllowed", masteriesAllowed_);
        // The stream holds an unsigned value while the member is signed, so it passes through a
        // temporary. The member is assigned only when the read succeeds and otherwise keeps its
        // current value.
        uint32_t used = 0;
        if (stream.StreamUInt32("skillReclamationPointsUsed", used)) {
            reclamationPointsUsed_ = static_cast<int32_t>(used);
        }
    } else {
        // The skills to save are gathered first because their number is written ahead of them.
        // Filtering inside the writing loop could leave a count that does not match the blocks.
        std::vector<Skill*> saved;
        for (Skill* skill : Resolve(skills_)) {
            if (skill->GetLevel() != 0) {
                saved.push_back(skill);
            }
        }
        auto count = static_cast<int32_t>(saved.size());
        stream.StreamInt32("max", count);
        for (Skill* skill : saved) {
            std::string name = skill->GetObjectNameString();
            SkillState state = skill->GetState();
            // A default active state fills the slot the reader expects, so the layout stays whole
            // while running effects are kept out of the save.
            SkillActiveState cleared;
            stream.BeginBlock();
            stream.StreamString("skillName", name);
            SkillState::Stream(state, stream);
            SkillActiveState::Stream(cleared, stream);
            stream.EndBlock();
        }
        stream.StreamUInt32("masteriesAllowed", masteriesAllowed_);
        auto used = static_cast<uint32_t>(reclamationPointsUsed_);
        stream.StreamUInt32("skillReclamationPointsUsed", used);
    }
    stream.EndBlock();
}

// Builds the list that ApplySkillStates takes on the receiving side. Skills are identified by name
// because that side finds its own object ids through GetSkillIdByName. Unlike the save, the
// entries carry the real active state.
void SkillManager::WriteSkillStates(std::vector<SkillStateEntry>& entries) const {
    for (const Skill* skill : Resolve(skills_)) {
        if (skill->GetLevel() > 0) {
            entries.push_back({skill->GetObjectNameString(), skill->GetState(), skill->GetActiveState()});
        }
    }
}

void SkillManager::ApplySkillStates(const std::vector<SkillStateEntry>& entries) {
    for (const SkillStateEntry& entry : entries) {
        Skill* skill = FindSkill(GetSkillIdByName(entry.skillName));
        if (skill == nullptr) {
            continue;
        }
        skill->RestoreState(entry.state, true);
        // The level state is restored even without a character. The active state needs an owner to
        // act on, so it is applied second and only when there is one.
        if (character_ != nullptr) {
            skill->SetActiveState(*character_, entry.activeState, true);
        }
    }
}

void SkillManager::WriteBuffs(std::vector<BuffCreationRecord>& entries) const {
    ObjectManager& objects = ObjectManager::Instance();
    for (const auto& [name, entry] : buffs_) {
        const auto* buff = objects.GetObject<SkillBuff>(entry.buff);
        // An entry can outlast its buff object. It is skipped here and left in the map, since this
        // method only reads.
        if (buff == nullptr) {
            continue;
        }
        BuffCreationRecord record;
        record.buffName = buff->GetObjectNameString();
        record.buffState = buff->GetState();
        record.buffActiveState = buff->GetActiveState();
        // A modifier that does not resolve leaves its name in the record empty, and CreateBuff
        // takes an empty name as no modifier.
        if (const Skill* modifier = FindSkill(entry.modifier1)) {
            record.modifierName1 = modifier->GetObjectNameString();
            record.modifierState1 = modifier->GetState();
            record.modifierActiveState1 = modifier->GetActiveState();
        }
        if (const Skill* modifier = FindSkill(entry.modifier2)) {
            record.modifierName2 = modifier->GetObjectNameString();
            record.modifierState2 = modifier->GetState();
            record.modifierActiveState2 = modifier->GetActiveState();
        }
        // The receiver applies the duration: the time left, never 0 for a buff that runs out.
        record.durationMs = buff->GetDurationMs() == 0 ? 0 : std::max(buff->GetRemainingMs(), 1);
        record.casterId = buff->GetCasterId();
        entries.push_back(std::move(record));
    }
}

void SkillManager::ApplyBuffs(const std::vector<BuffCreationRecord>& entries) {
    for (const BuffCreationRecord& entry : entries) {
        // A buff of that name already carried is torn down first, so no second buff outlives the map.
        const std::string key = [&] {
            std::string name = entry.buffName;
            NormalizePath(name);
            return name;
        }();
        if (const auto found = buffs_.find(key); found != buffs_.end()) {
            // Copied by value because the erase on the next line destroys the map's entry. The
            // entry leaves the map before the teardown, so nothing reached from there finds a
            // half-dismantled buff under this name.
            const BuffEntry carried = found->second;
            buffs_.erase(found);
            MarkStatsDirty();
            TearDownBuff(carried);
        }
        // The old buff is already gone at this point, so if the new one cannot be created, the
        // name is left without a buff. Names missing from the received list keep their buffs.
        CreateBuff(entry, true);
    }
    // Once after the loop is enough, as CreateBuff leaves buffIds_ alone.
    RebuildBuffIds();
}

// ---- Carried buffs -----------------------------------------------------------------------------

void SkillManager::CreateOrRemoveBuff(const std::string& buffName, int32_t level, const std::string& modifierName1,
                                      int32_t modifierLevel1, const std::string& modifierName2, int32_t modifierLevel2,
                                      int32_t durationMs, uint32_t casterId) {
    // The map is keyed by normalized path, so differing spellings of one path meet in the same
    // entry. CreateBuff normalizes its key in the same way, and the two must stay in step.
    std::string key = buffName;
    NormalizePath(key);
    if (const auto found = buffs_.find(key); found != buffs_.end()) {
        const BuffEntry carried = found->second;
        buffs_.erase(found);
        MarkStatsDirty();
        TearDownBuff(carried);
    }
    if (level != 0 && character_ != nullptr && character_->GetLifeState() == LifeState::Alive) {
        BuffCreationRecord record;
        record.buffName = key;
        record.buffState = {level, true};
        record.buffActiveState.Set(level, true, true);
        record.modifierName1 = modifierName1;
        record.modifierState1 = {modifierLevel1, true};
        record.modifierActiveState1.Set(modifierLevel1, true, true);
        record.modifierName2 = modifierName2;
        record.modifierState2 = {modifierLevel2, true};
        record.modifierActiveState2.Set(modifierLevel2, true, true);
        record.durationMs = durationMs;
        record.casterId = casterId;
        CreateBuff(record, false);
    }
    RebuildBuffIds();
}

// Creates the buff and up to two modifiers from their files, brings them to the recorded state and
// enters them in buffs_. Callers must first tear down a buff of the same name, because the
// assignment to the map overwrites the entry without destroying its objects, and must call
// RebuildBuffIds afterwards.
Skill* SkillManager::CreateBuff(const BuffCreationRecord& record, bool restoring) {
    if (character_ == nullptr || record.buffName.empty()) {
        return nullptr;
    }
    ObjectManager& objects = ObjectManager::Instance();
    auto* carried = objects.CreateObjectFromFile<SkillBuff>(record.buffName);
    if (carried == nullptr) {
        return nullptr;
    }
    carried->SetSkillManager(this);
    // Set before RestoreState, so the exclusion already holds when the buff receives its level.
    // The modifiers below follow the same order.
    carried->SetExcludedFromActiveList(true);
    carried->RestoreState(record.buffState, true);
    carried->SetActiveState(*character_, record.buffActiveState, restoring);
    carried->SetCasterId(record.casterId);
    BuffEntry entry;
    entry.buff = carried->GetObjectId();
    entry.buffSkill = carried;
    const auto addModifier = [&](const std::string& name, const SkillState& state,
                                 const SkillActiveState& activeState) -> uint32_t {
        if (name.empty()) {
            return 0;
        }
        auto* modifier = objects.CreateObjectFromFile<Skill_Modifier>(name);
        // A modifier that cannot be created does not fail the buff: its id stays 0 and the buff is
        // carried without it.
        if (modifier == nullptr) {
            return 0;
        }
        modifier->SetSkillManager(this);
        modifier->SetExcludedFromActiveList(true);
        modifier->RestoreState(state, true);
        modifier->SetActiveState(*character_, activeState, restoring);
        carried->AddModifierSkillId(modifier->GetObjectId());
        return modifier->GetObjectId();
    };
    entry.modifier1 = addModifier(record.modifierName1, record.modifierState1, record.modifierActiveState1);
    entry.modifier2 = addModifier(record.modifierName2, record.modifierState2, record.modifierActiveState2);
    carried->SetDuration(record.durationMs);
    std::string key = record.buffName;
    NormalizePath(key);
    buffs_[key] = entry;
    MarkStatsDirty();
    // Attached last, when the modifiers, the duration and the map entry are all in place, so the
    // attachment works on a complete buff.
    carried->AttachToOwner(*character_);
    return carried;
}

// Dismantles the buff and its modifiers, looking each up by id so that one already gone is passed
// over. The caller must have erased the map entry and must pass a copy, since a reference into the
// erased entry would dangle.
void SkillManager::TearDownBuff(const BuffEntry& entry) {
    ObjectManager& objects = ObjectManager::Instance();
    const SkillState cleared;
    const SkillActiveState clearedActive;
    for (uint32_t id : {entry.buff, entry.modifier1, entry.modifier2}) {
        Skill* skill = FindSkill(id);
        if (skill == nullptr) {
            continue;
        }
        // State and active state are cleared while the manager and character are still reachable,
        // so effects can be switched off through them. Only then is the manager pointer cut and
        // the object destroyed.
        skill->RestoreState(cleared, true);
        if (character_ != nullptr) {
            skill->SetActiveState(*character_, clearedActive, false);
            // Only the buff was attached to the owner in CreateBuff, so only the buff is detached;
            // the modifiers were just registered with it.
            if (id == entry.buff) {
                skill->DetachFromOwner(*character_);
            }
        }
        skill->SetSkillManager(nullptr);
        objects.DestroyObject(skill, __FILE__, __LINE__);
    }
}

// Derives buffIds_ afresh from buffs_, leaving out entries whose object no longer exists. Any
// change to the map must be followed by this call, or the list keeps ids of destroyed buffs.
void SkillManager::RebuildBuffIds() {
    buffIds_.clear();
    for (const auto& [name, entry] : buffs_) {
        if (FindSkill(entry.buff) != nullptr) {
            buffIds_.push_back(entry.buff);
        }
    }
}

} // namespace GAME
