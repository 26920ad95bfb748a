/*
 * Runs the skills that fire when a parent skill is activated, hits or ends. The lightning and
 * radius buff kinds choose targets in OnParentHit or OnParentActivated and hand the ids with a
 * fresh seed to the skill services; ExecuteAttack, given such ids, starts the arcs, bonuses or
 * buffs. Lightning keeps its links between calls and depends on Update, which lands a hit once its
 * arc is drawn. Arcs are kept by object id and looked up at each use, since they can vanish in
 * between. The plain bonus and pet kinds act at once inside OnParentHit.
 */
#include "Game/Skills/Skill_Secondary.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/Lightning.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfileModifiers.h"
#include "Game/Skills/SkillServices.h"
#include "Utility/Random/RandomUniform.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(SkillSecondary, Skill);
GAME_REGISTER_CLASS(SkillSecondary_Bonus, SkillSecondary);
GAME_REGISTER_CLASS(SkillSecondary_ChainLightning, SkillSecondary);
GAME_REGISTER_CLASS(SkillSecondary_ChainBonus, SkillSecondary);
GAME_REGISTER_CLASS(SkillSecondary_ForkLightning, SkillSecondary);
GAME_REGISTER_CLASS(SkillSecondary_BuffRadius, SkillSecondary);
GAME_REGISTER_CLASS(SkillSecondary_PetModifier, SkillSecondary);

namespace {

const Md5Digest& TargetPoint() {
    // The name is hashed on the first call only, and later arcs reuse the digest.
    static const Md5Digest point = HashName("Target");
    return point;
}

/// A spark attempt succeeds when the chance is greater than the shared generator's roll.
bool SparkRoll(float chance) {
    // The chance is in percent: 30 beats a roll of 29 but not one of 30, and a chance of 0 beats
    // nothing.
    return chance > static_cast<float>(TheGameEngine().GetRandom().RandomInt(0, 100));
}

/// An arc of the record from start to end, added to the world at the point; 0 when the record
/// makes no arc. A held arc stays at full length once drawn until it is released.
uint32_t CreateArc(const std::string& recordName, const WorldVec3& start, const WorldVec3& end, const WorldVec3& at,
                   bool hold) {
    if (recordName.empty()) {
        return 0;
    }
    ObjectManager& objects = ObjectManager::Instance();
    auto* arc = objects.CreateObjectFromFile<Lightning>(recordName);
    if (arc == nullptr) {
        return 0;
    }
    // From here the arc exists but belongs to no world, so each failing way out has to destroy it.
    // After AddEntity succeeds the caller keeps only the id.
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        objects.DestroyObject(arc, __FILE__, __LINE__);
        return 0;
    }
    arc->Strike(start, end);
    if (hold) {
        arc->SetHoldWhenDrawn();
    }
    if (!world->AddEntity(arc, WorldCoords(at), true)) {
        objects.DestroyObject(arc, __FILE__, __LINE__);
        return 0;
    }
    return arc->GetObjectId();
}

bool ArcDone(uint32_t arcId) {
    const Lightning* arc = ObjectManager::Instance().GetObject<Lightning>(arcId);
    // An arc that no longer exists counts as drawn, so its link still lands instead of waiting for
    // ever.
    return arc == nullptr || arc->IsFullyDrawn();
}

/// One attack of the skill on the target, seeded with the seed, from the start point.
void StrikeWith(Skill& skill, Character& owner, Character& target, uint32_t seed, const WorldVec3& from) {
    // The generator is seeded afresh on each call, so targets struck with one seed start from the
    // same sequence of rolls. It is declared before the attack that draws on it and therefore
    // outlives it.
    RandomUniform random;
    random.Seed(seed);
    AttackInfo attack(random);
    skill.FillAttackParameters(owner, &target, AttackType::Direct, false, 0, attack, 0.0f);
    skill.GetRagDollParameters(attack.hitReaction, WorldCoords(from), target.GetCoords().GetOrigin());
    target.ReceiveAttack(attack);
}

} // namespace

// ---- SkillSecondary ------------------------------------------------------------------------------

SkillSecondary::SkillSecondary() {
    kindLabel_ = "^bSecondary Skill";
    startsCooldown_ = true;
}

// Null when the skill has no manager or the manager has no services; callers test for that before
// they send anything.
SkillServicesBase* SkillSecondary::GetServices() const {
    return skillManager_ != nullptr ? skillManager_->GetSkillServices() : nullptr;
}

void SkillSecondary::OnParentActivated(Character& character, uint32_t primaryTargetId,
                                       const std::vector<uint32_t>& targetIds, const WorldVec3& position) {
    // Passes the event on to this skill's own secondaries, so secondaries can be nested.
    NotifySecondariesActivated(character, primaryTargetId, targetIds, position);
}

void SkillSecondary::OnParentHit(Character& character, uint32_t primaryTargetId, const std::vector<uint32_t>& targetIds,
                                 const WorldVec3& position) {
    // The HUD's icons are those of the local hero's own effects.
    GameEngine& rules = TheGameEngine();
    // The secondaries are not told here, unlike on activation. The overrides in this file notify
    // them themselves where needed and do not call this version, so they add no icon.
    if (rules.HasGameUIInterface() && static_cast<Character*>(rules.GetLocalPlayer()) == &character) {
        rules.GetGameUIInterface()->AddStatusIcon(GetObjectId());
    }
}

void SkillSecondary::OnParentDeactivated(Character& character) {
    NotifySecondariesDeactivated(character);
}

// ---- SkillSecondary_Bonus ------------------------------------------------------------------------

SkillSecondary_Bonus::SkillSecondary_Bonus() {
    kindLabel_ = "^bSecondary Skill - Bonus";
}

void SkillSecondary_Bonus::OnParentHit(Character& character, uint32_t primaryTargetId,
                                       const std::vector<uint32_t>& targetIds, const WorldVec3& position) {
    // Only the ids in the list get the bonus; the primary target gets it only if it is listed too.
    // Ids that no longer name a character are skipped.
    const int32_t level = GetSkillLevel();
    for (uint32_t id : targetIds) {
        if (Character* target = FindCharacter(id)) {
            ApplySkillBonus(*target, GetProfile().GetLifeBonus(level), GetProfile().GetManaBonus(level),
                            GetProfile().GetBonusEffectName());
        }
    }
    NotifySecondariesHit(character, 0, targetIds, position);
}

// ---- Chains --------------------------------------------------------------------------------------

SkillSecondary_ChainLightning::SkillSecondary_ChainLightning() {
    kindLabel_ = "^bSecondary Skill Chain Lightning";
}

SkillSecondary_ChainLightning::~SkillSecondary_ChainLightning() {
    // Arcs held at full length would otherwise stay in the world with nobody left to release them.
    ObjectManager& objects = ObjectManager::Instance();
    for (const ChainLink& link : links_) {
        if (auto* arc = objects.GetObject<Lightning>(link.arcId)) {
            arc->ReleaseHold();
        }
    }
}

// Plans the whole chain at once, before any arc is drawn. Each successful jump searches around the
// character picked last, so the chain can wander further from the hit than a single spark gap.
void SkillSecondary_ChainLightning::OnParentHit(Character& character, uint32_t primaryTargetId,
                                                const std::vector<uint32_t>& targetIds, const WorldVec3& position) {
    SkillServicesBase* services = GetServices();
    if (!IsEnabledAndLearned() || services == nullptr) {
        return;
    }
    const int32_t level = GetSkillLevel();
    const SkillProfile& profile = GetProfile();
    // Whoever the parent hit, and later each character picked, is excluded, so the chain never
    // returns to someone it has struck.
    std::vector<uint32_t> excluded = targetIds;
    excluded.push_back(primaryTargetId);
    WorldVec3 point = position;
    std::vector<uint32_t> chain;
    for (int32_t attempt = 0; attempt < profile.GetSparkMaxNumber(level); ++attempt) {
        if (!SparkRoll(profile.GetSparkChance(level))) {
            // A failed roll uses up an attempt but does not end the chain: with a maximum of 4 and
            // rolls of pass, fail, pass, pass, up to three characters are struck.
            continue;
        }
        std::vector<uint32_t> candidates;
        // The flag is true in the search for allies below and false in the fork's search for
        // enemies, so JumpsToAllies decides which side the chain runs through.
        TheGameEngine().GetActorsInRadius(character.GetTeam(), point, candidates, 0, JumpsToAllies(),
                                          profile.GetSparkGap(level));
        const uint32_t id = TheGameEngine().PickRandomTarget(candidates, excluded);
        const Character* next = FindCharacter(id);
        if (next == nullptr) {
            // The search point has not moved, so further attempts would find nobody either.
            break;
        }
        excluded.push_back(id);
        chain.push_back(id);
        point = next->GetCoords().GetOrigin();
    }
    if (!chain.empty()) {
        services->SendSkillTargetResult(GetObjectId(), chain, position, NewSeed(), 0, false);
    }
}

void SkillSecondary_ChainLightning::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                                  const WorldVec3& position, uint32_t seed, uint32_t weaponId,
                                                  bool melee) {
    // A new strike is dropped while an earlier chain is still being drawn or released. This also
    // keeps links_ from growing under the loop in Advance, which holds references into it.
    if (!links_.empty()) {
        return;
    }
    origin_ = position;
    for (uint32_t id : targetIds) {
        ChainLink link;
        link.targetId = id;
        links_.push_back(link);
    }
    finished_ = false;
    seed_ = seed;
    Advance(owner);
}

// Moves the chain on by at most one arc per call. With targets A and B, the first call starts the
// arc to A; a later one finds it drawn and lands it; the next starts the arc to B from A's end
// point; another lands B; and the one after that runs off the end and sets finished_.
void SkillSecondary_ChainLightning::Advance(Character& owner) {
    WorldVec3 previous = origin_;
    for (ChainLink& link : links_) {
        if (link.landed) {
            // A landed link with an arc is where the next arc starts. One skipped for a missing
            // target has no arc and leaves the start where it was.
            if (link.arcId != 0) {
                previous = link.endPoint;
            }
            continue;
        }
        if (link.arcId != 0) {
            if (ArcDone(link.arcId)) {
                Land(owner, link);
                link.landed = true;
            }
            // Returning here whether or not the arc was done keeps the links strictly one after
            // another.
            return;
        }
        Character* target = FindCharacter(link.targetId);
        // The character vanished before its turn: the link is passed over without a strike, an
        // effect or word to the secondaries.
        if (target == nullptr) {
            link.landed = true;
            continue;
        }
        link.endPoint = target->GetAttachPointCoords(TargetPoint()).GetOrigin();
        link.startPoint = previous;
        // The arc is held, so earlier arcs stay visible until the whole chain has landed.
        link.arcId = CreateArc(GetProfile().GetLightningName(), link.startPoint, link.endPoint, link.endPoint, true);
        if (link.arcId == 0) {
            // A link whose arc cannot be made lands at once, so it never blocks the chain.
            Land(owner, link);
            link.landed = true;
            previous = link.endPoint;
            continue;
        }
        PlayHitSound(link.startPoint);
        return;
    }
    finished_ = true;
}

void SkillSecondary_ChainLightning::Land(Character& owner, const ChainLink& link) {
    SpawnTargetFx(link.endPoint);
    // The target may have gone while the arc was drawn. The effect still shows at the stored end
    // point and the secondaries still hear of the hit; only the attack is left out.
    if (Character* target = FindCharacter(link.targetId)) {
        StrikeWith(*this, owner, *target, seed_, link.startPoint);
    }
    NotifySecondariesHit(owner, link.targetId, {}, link.endPoint);
}

// Works in two phases: while finished_ is false it advances the chain, afterwards it takes the
// arcs down. Only when all of them are gone is links_ cleared, which lets ExecuteAttack accept a
// new chain.
void SkillSecondary_ChainLightning::Update(Character& owner, int32_t elapsedMs) {
    SkillSecondary::Update(owner, elapsedMs);
    if (links_.empty()) {
        return;
    }
    if (!finished_) {
        Advance(owner);
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    for (ChainLink& link : links_) {
        if (link.arcId == 0) {
            continue;
        }
        // Arcs go one at a time from the first link on. The same arc is released on each update
        // until the object has disappeared; then its id is zeroed and the next link gets its turn.
        if (auto* arc = objects.GetObject<Lightning>(link.arcId)) {
            arc->ReleaseHold();
            return;
        }
        link.arcId = 0;
    }
    links_.clear();
    finished_ = false;
}

SkillSecondary_ChainBonus::SkillSecondary_ChainBonus() {
    kindLabel_ = "^bSecondary Skill Chain Bonus";
}

// Same steps as the lightning's landing, with life and mana given in place of the attack.
void SkillSecondary_ChainBonus::Land(Character& owner, const ChainLink& link) {
    SpawnTargetFx(link.endPoint);
    if (Character* target = FindCharacter(link.targetId)) {
        const int32_t level = GetSkillLevel();
        ApplySkillBonus(*target, GetProfile().GetLifeBonus(level), GetProfile().GetManaBonus(level),
                        GetProfile().GetBonusEffectName());
    }
    NotifySecondariesHit(owner, link.targetId, {}, link.endPoint);
}

// ---- SkillSecondary_ForkLightning ----------------------------------------------------------------

SkillSecondary_ForkLightning::SkillSecondary_ForkLightning() {
    kindLabel_ = "^bSecondary Skill Fork Lightning";
}

// Fork arcs are created without a hold, so there is none to release here.
SkillSecondary_ForkLightning::~SkillSecondary_ForkLightning() = default;

// Unlike the chain, the fork rolls once for the whole strike and searches once around the hit
// point, so its targets all lie within one spark gap of it.
void SkillSecondary_ForkLightning::OnParentHit(Character& character, uint32_t primaryTargetId,
                                               const std::vector<uint32_t>& targetIds, const WorldVec3& position) {
    SkillServicesBase* services = GetServices();
    if (!IsEnabledAndLearned() || services == nullptr) {
        return;
    }
    const int32_t level = GetSkillLevel();
    const SkillProfile& profile = GetProfile();
    if (!SparkRoll(profile.GetSparkChance(level))) {
        return;
    }
    std::vector<uint32_t> excluded = targetIds;
    excluded.push_back(primaryTargetId);
    std::vector<uint32_t> candidates;
    TheGameEngine().GetActorsInRadius(character.GetTeam(), position, candidates, 0, false, profile.GetSparkGap(level));
    std::vector<uint32_t> forks;
    for (int32_t i = 0; i < profile.GetSparkMaxNumber(level); ++i) {
        const uint32_t id = TheGameEngine().PickRandomTarget(candidates, excluded);
        // The candidates have run out: with a maximum of 3 and two characters in reach, two forks
        // are sent.
        if (FindCharacter(id) == nullptr) {
            break;
        }
        excluded.push_back(id);
        forks.push_back(id);
    }
    if (!forks.empty()) {
        services->SendSkillTargetResult(GetObjectId(), forks, position, NewSeed(), 0, false);
    }
}

void SkillSecondary_ForkLightning::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                                 const WorldVec3& position, uint32_t seed, uint32_t weaponId,
                                                 bool melee) {
    // End points are fixed now, so an arc does not follow a target that moves. New forks join any
    // still being drawn from an earlier strike.
    for (uint32_t id : targetIds) {
        if (const Character* target = FindCharacter(id)) {
            ForkLink link;
            link.targetId = id;
            link.endPoint = target->GetAttachPointCoords(TargetPoint()).GetOrigin();
            link.startPoint = position;
            forks_.push_back(link);
        }
    }
    seed_ = seed;
    PlayHitSound(position);
    for (ForkLink& link : forks_) {
        // Forks that already have an arc keep it; only those without one get a new arc.
        if (link.arcId == 0) {
            link.arcId =
                CreateArc(GetProfile().GetLightningName(), link.startPoint, link.endPoint, link.startPoint, false);
        }
    }
}

void SkillSecondary_ForkLightning::Update(Character& owner, int32_t elapsedMs) {
    SkillSecondary::Update(owner, elapsedMs);
    // The predicate lands the hit as well as choosing what to erase, so nothing called from it may
    // add to or remove from forks_ while the erase runs.
    std::erase_if(forks_, [&](const ForkLink& link) {
        if (!ArcDone(link.arcId)) {
            return false;
        }
        SpawnTargetFx(link.endPoint);
        if (Character* target = FindCharacter(link.targetId)) {
            StrikeWith(*this, owner, *target, seed_, link.startPoint);
        }
        return true;
    });
}

// ---- SkillSecondary_BuffRadius -------------------------------------------------------------------

SkillSecondary_BuffRadius::SkillSecondary_BuffRadius() {
    kindLabel_ = "^bSecondary Buff Other in Radius";
}

namespace {

constexpr const char* kPetSkillKey = "petSkillName";

void DescribePetModifierKeys(std::vector<RecordKeyRead>& reads) {
    reads.push_back({kPetSkillKey, LoadTableBinary::ValueType::String});
}

} // namespace

// Both read a name from their own record and take everything else from the record it names.
GAME_REGISTER_RECORD_KEYS(SkillSecondary_BuffRadius, DescribeBuffSkillNameKey, RecordKeyScope::ReplacesParents);
// ReplacesParents goes with a Load that does not call the parent's, so the parents' keys are not
// read from this record.
GAME_REGISTER_RECORD_KEYS(SkillSecondary_PetModifier, DescribePetModifierKeys, RecordKeyScope::ReplacesParents);

void SkillSecondary_BuffRadius::Load(const LoadTable& record) {
    buffSkillName_ = record.GetString(kBuffSkillNameKey, "");
    // Normalised before use, because the same string names the record to borrow from here and the
    // buff to create in ExecuteAttack.
    NormalizePath(buffSkillName_);
    BorrowIdentity(*this, buffSkillName_, nameHash_);
}

std::vector<uint32_t> SkillSecondary_BuffRadius::AlliesAround(Character& owner, const WorldVec3& point) const {
    std::vector<uint32_t> allies;
    SkillProfile_Modifiers modifiers;
    // The radius is taken after the modifiers are filled in, not straight from the profile.
    FillModifiers(modifiers);
    TheGameEngine().GetActorsInRadius(owner.GetTeam(), point, allies, 0, true, modifiers.targetRadius);
    return allies;
}

void SkillSecondary_BuffRadius::OnParentActivated(Character& character, uint32_t primaryTargetId,
                                                  const std::vector<uint32_t>& targetIds, const WorldVec3& position) {
    SkillSecondary::OnParentActivated(character, primaryTargetId, targetIds, position);
    SkillServicesBase* services = GetServices();
    if (!IsEnabledAndLearned() || services == nullptr) {
        return;
    }
    // Update pulses only while this is set. The timer starts at a full interval, so the first
    // pulse comes one interval after activation.
    active_ = true;
    pulseTimer_ = pulseInterval_;
    centre_ = position;
    SkillActiveState on;
    on.Set(0, true, false);
    services->SendSkillActiveState(GetObjectId(), on);
    // This first round is centred on the character and sent with the last flag true, which in
    // ExecuteAttack means the instant bonus. The later pulses are sent with false and mean the
    // buff.
    const WorldVec3 at = character.GetCoords().GetOrigin();
    if (const std::vector<uint32_t> allies = AlliesAround(character, at); !allies.empty()) {
        services->SendSkillTargetResult(GetObjectId(), allies, at, NewSeed(), 0, true);
    }
}

void SkillSecondary_BuffRadius::Update(Character& owner, int32_t elapsedMs) {
    SkillSecondary::Update(owner, elapsedMs);
    SkillServicesBase* services = GetServices();
    if (services == nullptr || !active_) {
        return;
    }
    pulseTimer_ -= elapsedMs;
    if (pulseTimer_ > 0) {
        return;
    }
    // The overshoot is dropped, not carried over: with an interval of 1000, a timer of 10 and a
    // step of 30 give -20, and the next pulse is again 1000 away.
    pulseTimer_ = pulseInterval_;
    // Pulses search around the point stored at activation, so the area stays put when the owner
    // walks off, although the position sent is the owner's current one.
    if (const std::vector<uint32_t> allies = AlliesAround(owner, centre_); !allies.empty()) {
        services->SendSkillTargetResult(GetObjectId(), allies, owner.GetCoords().GetOrigin(), NewSeed(), 0, false);
    }
}

void SkillSecondary_BuffRadius::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                              const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    if (targetIds.empty()) {
        return;
    }
    const int32_t level = GetSkillLevel();
    // The flag does not describe a weapon here; it separates the bonus on activation from the buff
    // of a pulse. Only the bonus branch notifies the secondaries.
    if (melee) {
        for (uint32_t id : targetIds) {
            if (Character* target = FindCharacter(id)) {
                ApplySkillBonus(*target, GetProfile().GetLifeBonus(level), GetProfile().GetManaBonus(level),
                                GetProfile().GetBonusEffectName());
            }
        }
        NotifySecondariesHit(owner, 0, targetIds, position);
        return;
    }
    // Nothing in the request depends on the target, so it is filled once and sent to each. Up to
    // two modifier skills travel with it by name and level.
    SkillBuffRequest request;
    request.buffName = buffSkillName_;
    request.buffLevel = level;
    GetModifierSkillInfo(0, request.modifierName1, request.modifierLevel1);
    GetModifierSkillInfo(1, request.modifierName2, request.modifierLevel2);
    request.durationMs = buffDuration_;
    request.casterId = owner.GetObjectId();
    for (uint32_t id : targetIds) {
        // A character driven on another machine is judged there.
        Character* target = FindCharacter(id);
        SkillServicesBase* services = target != nullptr ? target->GetSkillManager().GetSkillServices() : nullptr;
        if (services != nullptr) {
            services->SendCreateSkillBuff(request, GetProfile().GetRequiredWeaponKinds(),
                                          GetProfile().IsDualWieldOnly());
        }
    }
}

void SkillSecondary_BuffRadius::SwitchOff() {
    SkillServicesBase* services = GetServices();
    // Both ways of ending come through here, and clearing active_ first means a second call sends
    // nothing. Without services the flag stays set.
    if (active_ && services != nullptr) {
        active_ = false;
        services->SendSkillActiveState(GetObjectId(), SkillActiveState{});
    }
}

void SkillSecondary_BuffRadius::OnParentDeactivated(Character& character) {
    SkillSecondary::OnParentDeactivated(character);
    SwitchOff();
}

void SkillSecondary_BuffRadius::Deactivate(Character& owner) {
    SwitchOff();
}

void SkillSecondary_BuffRadius::SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) {
    Skill::SetActiveState(owner, activeState, restoring);
    const WorldVec3 at = owner.GetCoords().GetOrigin();
    // A restored state comes back silently, without sound or effect; the aura and the stat refresh
    // below are needed in both cases.
    if (!restoring) {
        PlayActivationSound(at, activeState.skillActive);
        if (activeState.skillActive) {
            SpawnTargetFx(at);
        }
    }
    ToggleRadiusAura(owner, activeState.skillActive);
    if (skillManager_ != nullptr) {
        skillManager_->RequestStatRefresh();
    }
}

// ---- SkillSecondary_PetModifier ------------------------------------------------------------------

SkillSecondary_PetModifier::SkillSecondary_PetModifier() {
    kindLabel_ = "^bSecondary Skill - Pet Modifier";
}

void SkillSecondary_PetModifier::Load(const LoadTable& record) {
    petSkillName_ = record.GetString(kPetSkillKey, "");
    NormalizePath(petSkillName_);
    ObjectManager& objects = ObjectManager::Instance();
    // An empty name never reaches LoadTable; it takes the lookup call instead, and the buff name
    // is then read from whatever table that returns.
    const LoadTable& petRecord = petSkillName_.empty() ? objects.GetLoadTable("") : objects.LoadTable(petSkillName_);
    const std::string buffName = petRecord.GetString(kBuffSkillNameKey, "");
    // If the pet skill's record names a buff, the identity comes from that buff's record,
    // otherwise from the pet skill itself.
    BorrowIdentity(*this, buffName.empty() ? petSkillName_ : buffName, nameHash_);
}

void SkillSecondary_PetModifier::OnParentHit(Character& character, uint32_t primaryTargetId,
                                             const std::vector<uint32_t>& targetIds, const WorldVec3& position) {
    // An unlearned modifier changes no pet but still passes the hit on to its secondaries.
    if (const int32_t level = GetSkillLevel(); level > 0) {
        for (uint32_t id : targetIds) {
            if (Character* target = FindCharacter(id)) {
                SkillManager& skills = target->GetSkillManager();
                // An id of 0 means the target has no skill of that name. The lookup uses the
                // normalised path from Load, and this skill's level is the number of levels added.
                if (const uint32_t skillId = skills.GetSkillIdByName(petSkillName_); skillId != 0) {
                    skills.AddSkillLevels(skillId, level);
                }
            }
        }
    }
    NotifySecondariesHit(character, primaryTargetId, targetIds, position);
}

} // namespace GAME
