/*
 * Drives a monster's decisions: whom it is angry at, when it flees, which skill it uses and what
 * it leaves behind at death. A record fills the behaviour values, and each frame the update runs
 * timers, then threat, then perception, before the base controller's step. Sight, attacks and
 * projectiles add to a shared threat table; perception picks the best enemy from it and tells the
 * current state, which decides what to do. States are registered by name and call back into the
 * choice methods here. Pursuit range limits nearly everything that adds threat.
 */
#include "Game/AI/ControllerMonster.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/World/World.h"
#include "Game/AI/States/ControllerMonsterStates.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Team.h"
#include "Game/Items/LootLoader.h"
#include "Game/Items/LootRandomizerModifiers.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerLevelStats.h"
#include "Game/Skills/Skill.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Game/WorldObjects/Proxy.h"
#include "Utility/Log.h"
#include "Utility/Prefetch.h"
#include "Utility/Random/CRandom.h"
#include "Utility/ScratchVector.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace GAME {

GAME_REGISTER_CLASS(ControllerMonster, ControllerAI);

namespace {

/// The value of the word among the listed ones; the current value for any other word.
template <class Enum>
void ReadWord(const LoadTable& record, const char* key, const char* defaultWord,
              std::initializer_list<std::pair<std::string_view, Enum>> words, Enum& value) {
    // The default word is looked up in the list like a word from the record. If it is not listed,
    // value keeps what the caller put there, which is why some callers set a value first.
    const std::string_view word = record.GetString(key, defaultWord);
    for (const auto& [name, code] : words) {
        if (word == name) {
            value = code;
            return;
        }
    }
}

Skill* FindSkill(uint32_t skillId) {
    // Id 0 means no skill is set, so it is answered without a lookup.
    return skillId == 0 ? nullptr : ObjectManager::Instance().GetObject<Skill>(skillId);
}

// A skill counts as usable only if it still exists, is enabled and learned, and reports no reason
// against its use. An id of 0 or of a destroyed skill is simply not usable.
bool IsUsable(uint32_t skillId) {
    const Skill* skill = FindSkill(skillId);
    return skill != nullptr && skill->IsEnabledAndLearned() && skill->GetUseFailure() == SkillUseFailure::Usable;
}

float Distance(const WorldVec3& a, const WorldVec3& b) {
    return (a - b).Length();
}

} // namespace

ControllerMonster::ControllerMonster() {
    // Equipment on a monster is worn whatever the item's requirements say.
    SetIgnoreRequirements(true);
}

ControllerMonster::~ControllerMonster() {
    if (treasureProxyId_ != 0) {
        // The proxy is held by id, not by pointer, so one that has already been destroyed
        // elsewhere is not found and not destroyed again.
        if (Object* proxy = ObjectManager::Instance().GetObject<Object>(treasureProxyId_)) {
            ObjectManager::Instance().DestroyObject(proxy);
        }
    }
}

namespace {

/// One numeric behaviour key: where it goes and the value a record without it gives.
template <class T>
struct BehaviorKey {
    const char* key;
    // A pointer to member lets one loop in MonsterBehavior::Load fill fields of the same type; a
    // new key needs only a new row in the matching table.
    T MonsterBehavior::*member;
    T recordDefault;
};

// The last column is what a record without the key gives. BuiltIn replaces some of these for
// controllers that never read a record, so changing a default here may need a look there as well.
constexpr BehaviorKey<float> kFloatKeys[] = {
    {"AngerTolerance", &MonsterBehavior::angerTolerance, 10.0f},
    {"AttackedAnger", &MonsterBehavior::attackedAnger, 100.0f},
    {"AllyAttackedAnger", &MonsterBehavior::allyAttackedAnger, 40.0f},
    {"SightAngerRate", &MonsterBehavior::sightAngerRate, 20.0f},
    {"InnerSightAngerRate", &MonsterBehavior::innerSightAngerRate, 20.0f},
    {"ProjectileAnger", &MonsterBehavior::projectileAnger, 20.0f},
    {"ForgiveRate", &MonsterBehavior::forgiveRate, 50.0f},
    {"enemyTooClose", &MonsterBehavior::enemyTooClose, 5.0f},
    {"InnerViewDistance", &MonsterBehavior::innerViewDistance, 5.0f},
    {"MaxYViewDistance", &MonsterBehavior::maxYViewDistance, 0.0f},
    {"MaxPursuitDistance", &MonsterBehavior::maxPursuitDistance, 0.0f},
    {"fleeDistance", &MonsterBehavior::fleeDistance, 5.0f},
    {"MinRoamDistance", &MonsterBehavior::minRoamDistance, 2.0f},
    {"RoamDistance", &MonsterBehavior::roamDistance, 10.0f},
    {"MinWanderDistance", &MonsterBehavior::minWanderDistance, 2.0f},
    {"WanderDistance", &MonsterBehavior::wanderDistance, 5.0f},
    {"TeleportToLeaderDistance", &MonsterBehavior::teleportToLeaderDistance, 20.0f},
    {"LeaderDistance", &MonsterBehavior::leaderDistance, 5.0f},
    {"DodgeDistance", &MonsterBehavior::dodgeDistance, 4.0f},
    {"MinDodgeDistance", &MonsterBehavior::minDodgeDistance, 0.0f},
};

// Names ending in Ms hold milliseconds. The chances are percentages compared with a roll of 0 to
// 99, so 0 never passes and 100 always does.
constexpr BehaviorKey<int32_t> kIntKeys[] = {
    {"PursuitTime", &MonsterBehavior::pursuitTimeMs, 10000},
    {"EmoteBeforePursuingChance", &MonsterBehavior::emoteBeforePursuingChance, 0},
    {"maxFleeCount", &MonsterBehavior::maxFleeCount, 3},
    {"FleeChance", &MonsterBehavior::fleeChance, 100},
    {"FleeDelay", &MonsterBehavior::fleeDelayMs, 2000},
    {"FleeTime", &MonsterBehavior::fleeTimeMs, 3000},
    {"MinTimeBeforeRoam", &MonsterBehavior::minTimeBeforeRoamMs, 3000},
    {"MaxTimeBeforeRoam", &MonsterBehavior::maxTimeBeforeRoamMs, 10000},
    {"ChanceToRespondToDistressCall", &MonsterBehavior::chanceToRespondToDistressCall, 100},
    {"MaxFollowers", &MonsterBehavior::maxFollowers, 4},
    {"healLeaderHealthPercentage", &MonsterBehavior::healLeaderHealthPercentage, 0},
    {"healAllyHealthPercentage", &MonsterBehavior::healAllyHealthPercentage, 0},
    {"ChanceToIdleOnPatrol", &MonsterBehavior::chanceToIdleOnPatrol, 20},
    {"MinPatrolIdleTime", &MonsterBehavior::minPatrolIdleTimeMs, 2000},
    {"MaxPatrolIdleTime", &MonsterBehavior::maxPatrolIdleTimeMs, 5000},
    {"RandomAngerChance", &MonsterBehavior::randomAngerChance, 0},
    {"RandomAngerEvaluationTime", &MonsterBehavior::randomAngerEvaluationTimeMs, 3000},
    {"DodgeDelay", &MonsterBehavior::dodgeDelayMs, 5000},
    {"DodgeChance", &MonsterBehavior::dodgeChance, 0},
    {"RepositionChance", &MonsterBehavior::repositionChance, 0},
    {"EmoteWhenWaitingChance", &MonsterBehavior::emoteWhenWaitingChance, 50},
    {"MinEmoteTime", &MonsterBehavior::minEmoteTimeMs, 2000},
    {"MaxEmoteTime", &MonsterBehavior::maxEmoteTimeMs, 4000},
};

constexpr BehaviorKey<bool> kBoolKeys[] = {
    {"ClearAngerWhenFleeing", &MonsterBehavior::clearAngerWhenFleeing, false},
    {"ResetOriginAfterFleeing", &MonsterBehavior::resetOriginAfterFleeing, false},
};

} // namespace

// Fills the fields from the record, falling back to the table defaults for absent keys. The view
// distance comes from the controller because it is not one of the keys read here.
void MonsterBehavior::Load(const LoadTable& record, float controllerViewDistance) {
    viewDistance = controllerViewDistance;
    for (const auto& [key, member, recordDefault] : kFloatKeys) {
        this->*member = record.GetFloat(key, recordDefault);
    }
    for (const auto& [key, member, recordDefault] : kIntKeys) {
        this->*member = record.GetInt(key, recordDefault);
    }
    for (const auto& [key, member, recordDefault] : kBoolKeys) {
        this->*member = record.GetBool(key, recordDefault);
    }
    ReadWord(record, "FleeBehavior", "NeverFlee",
             {{"NeverFlee", FleeBehavior::Never},
              {"FleeOnLowHealth", FleeBehavior::OnLowHealth},
              {"FleeOnDamage", FleeBehavior::OnDamage},
              {"FleeWhenEnemyClose", FleeBehavior::WhenEnemyClose}},
             fleeBehavior);
    ReadWord(record, "FleeTarget", "AwayFromEnemy",
             {{"AwayFromEnemy", FleeTarget::AwayFromEnemy},
              {"TowardsAllies", FleeTarget::TowardsAllies},
              {"TowardsHome", FleeTarget::TowardsHome}},
             fleeTarget);
    // The same helper reads a yes or no choice: the enum type is simply bool here.
    ReadWord(record, "RoamBehavior", "NeverRoam", {{"NeverRoam", false}, {"Roam", true}}, roams);
    const std::initializer_list<std::pair<std::string_view, SkillUseBehavior>> useWords = {
        {"NeverUseSkill", SkillUseBehavior::Never},
        {"WhenIdle", SkillUseBehavior::WhenIdle},
        {"WhenEnemyIsSeen", SkillUseBehavior::WhenEnemyIsSeen}};
    // A record without the key names the first word, so the built-in value gives way to it.
    buffSelfBehavior = SkillUseBehavior::Never;
    buffAllyBehavior = SkillUseBehavior::Never;
    ReadWord(record, "BuffSelfBehavior", "NeverUseSkill", useWords, buffSelfBehavior);
    ReadWord(record, "BuffAllyBehavior", "NeverUseSkill", useWords, buffAllyBehavior);
    ReadWord(record, "BuffAllyTargeting", "BuffClosest",
             {{"BuffClosest", BuffAllyTargeting::Closest},
              {"BuffStrongest", BuffAllyTargeting::Strongest},
              {"BuffWeakest", BuffAllyTargeting::Weakest}},
             buffAllyTargeting);
    // Its default word is none of the listed ones, so a record without it leaves "never".
    debuffEnemyBehavior = SkillUseBehavior::Never;
    ReadWord(record, "DebuffEnemyBehavior", "NeverUseDebuff", useWords, debuffEnemyBehavior);
    // "RespondToAll" is not among the listed words, so the value is set first and stays for that
    // word as well as for an unknown one.
    distressResponse = DistressResponse::All;
    ReadWord(record, "DistressResponseBehavior", "RespondToAll",
             {{"RespondToSameType", DistressResponse::SameType}, {"RespondToSameGroup", DistressResponse::SameGroup}},
             distressResponse);
    ReadWord(record, "LeaderBehavior", "NeverLead",
             {{"NeverLead", LeaderBehavior::Never},
              {"LeadOnPatrol", LeaderBehavior::OnPatrol},
              {"LeadWhenEnemyIsSeen", LeaderBehavior::WhenEnemyIsSeen},
              {"LeadOnDamage", LeaderBehavior::OnDamage}},
             leaderBehavior);
    std::vector<int32_t> lead;
    record.GetIntArray("LeadChance", lead);
    for (size_t i = 0; i < leadChance.size(); ++i) {
        // The record holds whole percentages and the field holds fractions, so 25 becomes 0.25.
        // Entries the record leaves out become 0, which also clears values from an earlier load.
        leadChance[i] = i < lead.size() ? static_cast<float>(lead[i]) * 0.01f : 0.0f;
    }
}

const MonsterBehavior& MonsterBehavior::BuiltIn() {
    // Built once, on the first call, and then shared. The empty table makes Load write the record
    // defaults, so the differing values have to be assigned after it or they would be overwritten.
    static const MonsterBehavior builtIn = [] {
        MonsterBehavior b;
        b.Load(LoadTable(), ControllerAI::kInitialViewDistance);
        // Where a controller that never reads a record differs from one that reads an empty one.
        b.innerSightAngerRate = 50.0f;
        b.maxPursuitDistance = 20.0f;
        b.buffSelfBehavior = SkillUseBehavior::WhenEnemyIsSeen;
        b.buffAllyBehavior = SkillUseBehavior::WhenEnemyIsSeen;
        b.leaderDistance = 2.0f;
        b.teleportToLeaderDistance = 15.0f;
        b.minWanderDistance = 5.0f;
        b.minDodgeDistance = 2.0f;
        b.emoteWhenWaitingChance = 0;
        b.dodgeDelayMs = 0;
        return b;
    }();
    return builtIn;
}

void ControllerMonster::Load(const LoadTable& record) {
    ControllerAI::Load(record);
    // The base loads first, and the view distance is asked for after that and copied into the
    // behaviour.
    behavior_.Load(record, GetViewDistance());
    // The first random anger roll waits a full evaluation period instead of happening on the first
    // frame.
    randomAngerCountdownMs_ = behavior_.randomAngerEvaluationTimeMs;
}

void ControllerMonster::OnParentSet() {
    ControllerAI::OnParentSet();
    Character* character = GetCharacter();
    if (character == nullptr) {
        return;
    }
    // Patrol points are found in two steps: a group of patrollers that contains this character, or
    // the proxy that spawned it, and among that group's members the ids of groups named "Patrol
    // Points". A character's own unique id takes precedence over the proxy's.
    EntityGroupRegistry& groups = EntityGroupRegistry::Get();
    UniqueId member;
    std::string_view kind;
    if (character->HasUniqueId()) {
        member = character->GetUniqueId();
        kind = "Patrollers";
    } else if (spawningProxy_ != UniqueId()) {
        member = spawningProxy_;
        kind = "ProxyPatrollers";
    } else {
        return;
    }
    std::vector<int> found;
    groups.FindGroupsContaining(member, found);
    for (int index : found) {
        const EntityGroup* group = groups.GetGroup(static_cast<size_t>(index));
        // The member may belong to groups of other kinds; only those with the expected name lead
        // to patrol points.
        if (group == nullptr || group->GetName() != kind) {
            continue;
        }
        for (size_t i = 0; i < group->GetMemberCount(); ++i) {
            const EntityGroup* points = groups.FindGroupById(group->GetMember(i));
            if (points != nullptr && points->GetName() == "Patrol Points") {
                // Assigned, not appended: if several point groups match, the last one found is the
                // route that stays.
                patrolPoints_ = points->GetMembers();
            }
        }
    }
}

// ---- Skills ----

void ControllerMonster::SetSpecialAttack(int index, uint32_t skillId, int32_t timeoutMs, int32_t delayMs,
                                         int32_t chance, int32_t rangeClass) {
    // An index outside the slots throws std::out_of_range; a negative one turns into a huge size_t
    // and throws too.
    MonsterSpecialAttack& attack = specialAttacks_.at(static_cast<size_t>(index));
    attack.skillId = skillId;
    attack.timeoutMs = timeoutMs;
    attack.delayMs = delayMs;
    attack.chance = chance;
    attack.rangeClass = rangeClass;
    attack.cooldownMs = 0;
    // Two timers hold an attack back. With timeoutMs 3000 and delayMs 8000, the attack first
    // becomes available 3 seconds after the monster is angered, since the warm-up runs only from
    // then on, and later 8 seconds after each restart by RestartSkillTimer.
    attack.warmUpMs = timeoutMs;
}

void ControllerMonster::SetHealSkill(uint32_t skillId, int32_t delayMs) {
    healSkill_ = skillId;
    healDelayMs_ = delayMs;
}

void ControllerMonster::SetChainSkills(uint32_t initialSkillId, uint32_t nextSkillId, ChainBehavior behavior) {
    chainInitialSkill_ = initialSkillId;
    chainNextSkill_ = nextSkillId;
    chainBehavior_ = behavior;
}

void ControllerMonster::RestartSkillTimer(uint32_t skillId) {
    // Unused attack slots hold id 0, so without this check an id of 0 would match them and an
    // unset heal skill.
    if (skillId == 0) {
        return;
    }
    for (MonsterSpecialAttack& attack : specialAttacks_) {
        if (attack.skillId == skillId) {
            // There is no break: a skill that fills several slots has the cooldown restarted in
            // each of them.
            attack.cooldownMs = attack.delayMs;
        }
    }
    if (skillId == healSkill_) {
        healTimerMs_ = healDelayMs_;
    }
}

// ---- Update ----

void ControllerMonster::PrefetchMembers() const {
    PrefetchWhole(*this);
}

void ControllerMonster::Update(int elapsedMs) {
    // The timers go down before the decisions of the same frame, so an attack or flight whose
    // delay ends now can already be chosen now.
    UpdateTimers(elapsedMs);
    if (lifeTimeMs_ > 0) {
        // A timer that lands on 0 has run out as well as one that passes it.
        lifeTimeMs_ -= elapsedMs;
        // The block is entered only while the lifetime is positive, so a lifetime of 0 means no
        // limit and the death is started once.
        if (lifeTimeMs_ <= 0) {
            lifeTimeMs_ = 0;
            OnStartDeath();
        }
    }
    if (healTimerMs_ > 0) {
        healTimerMs_ -= elapsedMs;
        // The check runs in the one frame in which the timer runs out. After that the timer is no
        // longer positive and this block is skipped until RestartSkillTimer sets it again.
        if (healTimerMs_ <= 0) {
            RunHealCheck();
        }
    }
    UpdateRandomAnger(elapsedMs);
    UpdateDeathRange(elapsedMs);
    // Threat is updated before perception so that the enemy picked there reflects what was seen
    // this frame.
    UpdateThreat(elapsedMs);
    UpdatePerception(elapsedMs);
    ControllerAI::Update(elapsedMs);
}

void ControllerMonster::UpdateTimers(int elapsedMs) {
    // A timer may end below 0 and then rests there: 10 ms left and 16 ms elapsed gives -6. Code
    // that reads these timers must therefore test for 0 or less, not for equality with 0.
    auto lower = [elapsedMs](int32_t& timer) {
        if (timer > 0) {
            timer -= elapsedMs;
        }
    };
    for (MonsterSpecialAttack& attack : specialAttacks_) {
        lower(attack.cooldownMs);
        // Warm-up stands still until perception has found an enemy worth engaging, so an
        // undisturbed monster does not use it up while idle.
        if (angered_) {
            lower(attack.warmUpMs);
        }
    }
    lower(dodgeTimerMs_);
    lower(fleeDelayMs_);
    lower(scaredTimerMs_);
}

// Looks for someone to heal, the leader before other allies, and pushes at most one temporary
// state. The state receives the patient's id in otherId and the heal skill's id in value.
void ControllerMonster::RunHealCheck() {
    Character* self = GetCharacter();
    if (self == nullptr || healSkill_ == 0) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* leader = objects.GetObject<Character>(GetLeaderId())) {
        // The percentage is scaled to life points: with 50 and a maximum life of 200, the leader
        // is healed below 100. The default of 0 leaves a leader with no negative life alone.
        if (leader->GetLife() <
            leader->GetMaxLife() * static_cast<float>(behavior_.healLeaderHealthPercentage) * 0.01f) {
            AIStateParams params;
            params.otherId = leader->GetObjectId();
            params.value = static_cast<int32_t>(healSkill_);
            PushTemporaryState("UseSkillOnAlly", params);
            return;
        }
    }
    std::vector<Character*> allies;
    CollectAllies(allies, self->GetCoords().GetOrigin(), behavior_.viewDistance);
    Character* weakest = nullptr;
    float weakestRatio = 0.0f;
    const float threshold = static_cast<float>(behavior_.healAllyHealthPercentage) * 0.01f;
    for (Character* ally : allies) {
        const float maxLife = ally->GetMaxLife();
        // Skipped because the ratio below divides by the maximum life.
        if (maxLife <= 0.0f) {
            continue;
        }
        const float ratio = ally->GetLife() / maxLife;
        // Keeps the lowest ratio under the threshold. With healAllyHealthPercentage 60, allies at
        // 0.5, 0.3 and 0.7 leave the one at 0.3; on a tie the first found stays.
        if (ratio < threshold && (weakest == nullptr || ratio < weakestRatio)) {
            weakest = ally;
            weakestRatio = ratio;
        }
    }
    if (weakest != nullptr) {
        AIStateParams params;
        params.otherId = weakest->GetObjectId();
        params.value = static_cast<int32_t>(healSkill_);
        PushTemporaryState("UseSkillOnAlly", params);
    }
}

// Now and then makes a monster without a target angry at a random enemy in view. A failed roll or
// an empty view means another try after the next period; a success sets randomAngerDone_, which
// stops further rolls.
void ControllerMonster::UpdateRandomAnger(int elapsedMs) {
    if (randomAngerDone_) {
        return;
    }
    randomAngerCountdownMs_ -= elapsedMs;
    if (randomAngerCountdownMs_ >= 0) {
        return;
    }
    randomAngerCountdownMs_ = behavior_.randomAngerEvaluationTimeMs;
    Character* self = GetCharacter();
    if (self == nullptr || CRand() % 100 >= behavior_.randomAngerChance || GetTargetId() != 0) {
        return;
    }
    ScratchVector<Character*> found;
    std::vector<Character*>& enemies = *found;
    GatherCharacters(enemies, self->GetPosition(), behavior_.viewDistance, true);
    if (enemies.empty()) {
        return;
    }
    // The list is known not to be empty here, so the remainder is a valid index.
    Character* chosen = enemies[static_cast<size_t>(CRand()) % enemies.size()];
    threat_.Add(chosen->GetObjectId(), kRandomAnger);
    randomAngerDone_ = true;
}

void ControllerMonster::UpdateDeathRange(int elapsedMs) {
    ObjectManager& objects = ObjectManager::Instance();
    // The range is read from the monster once and kept until the parent changes. While no monster
    // is found the remembered id stays as it was, so the next frame tries again.
    if (deathRangeMonsterId_ != GetParentId()) {
        const Monster* monster = objects.GetObject<Monster>(GetParentId());
        if (monster == nullptr) {
            return;
        }
        deathRangeMonsterId_ = GetParentId();
        deathFromEnemyRange_ = monster->GetDeathFromEnemyRange();
    }
    // A range of 0 switches the check off and also spares the search for characters.
    if (deathFromEnemyRange_ == 0.0f) {
        return;
    }
    Monster* monster = objects.GetObject<Monster>(GetParentId());
    if (monster == nullptr) {
        return;
    }
    deathRangeCountdownMs_ -= elapsedMs;
    if (deathRangeCountdownMs_ >= 0) {
        return;
    }
    deathRangeCountdownMs_ = kDeathRangePeriodMs;
    ScratchVector<Character*> found;
    std::vector<Character*>& enemies = *found;
    GatherCharacters(enemies, monster->GetPosition(), deathFromEnemyRange_, true);
    if (!enemies.empty()) {
        // One enemy in range is enough. The death starts here whatever life the monster has left.
        OnStartDeath();
    }
}

void ControllerMonster::UpdateThreat(int elapsedMs) {
    threatCountdownMs_ -= static_cast<float>(elapsedMs);
    if (threatCountdownMs_ >= 0.0f) {
        return;
    }
    // The countdown is negative here, so the formula counts one tick plus one for each full 200 ms
    // of overshoot. At -450 it gives 1 + 2.25, cut down to 3, so a long frame adds and fades
    // threat for three periods at once.
    const int ticks = std::max(1, static_cast<int>(1.0f - 0.005f * threatCountdownMs_));
    threatCountdownMs_ += static_cast<float>(ticks * kPerceptionPeriodMs);
    Character* self = GetCharacter();
    if (self == nullptr) {
        return;
    }
    ScratchVector<Character*> found;
    std::vector<Character*>& enemies = *found;
    GatherCharacters(enemies, self->GetPosition(), behavior_.viewDistance, true);
    for (Character* enemy : enemies) {
        if (enemy->GetCausesAnger()) {
            // The gain is worked out for a single period and multiplied by the ticks, as if the
            // enemy had stayed where it is for the whole overshoot.
            threat_.Add(enemy->GetObjectId(),
                        GetSightAngerGain(*enemy, kPerceptionPeriodMs) * static_cast<float>(ticks));
        }
    }
    // Fading comes after the gains and covers the same span of time, so an enemy still in sight is
    // raised before forgiveness is applied.
    threat_.Decay(ticks * kPerceptionPeriodMs, self, behavior_.forgiveRate);
}

// Reports enemies to the current state once per period: first the best target from the threat
// table, then, if the monster is inclined to flee, the closest enemy that stands too near.
void ControllerMonster::UpdatePerception(int elapsedMs) {
    perceptionCountdownMs_ -= elapsedMs;
    Character* self = GetCharacter();
    uint32_t closeId = 0;
    float closeDistance = 0.0f;
    WorldVec3 searchedFrom;
    bool searched = false;
    // A long frame is caught up with two passes at most; what is still owed after them is dropped
    // at the end, so a stall does not cause a burst of reactions.
    for (int pass = 0; pass < 2 && perceptionCountdownMs_ < 0; ++pass) {
        perceptionCountdownMs_ += kPerceptionPeriodMs;
        ControllerAIState* state = GetCurrentState();
        if (state == nullptr || self == nullptr) {
            break;
        }
        if (state->CanSeekEnemies()) {
            if (const uint32_t enemy = threat_.GetBest(behavior_.angerTolerance); enemy != 0) {
                angered_ = true;
                state->OnEnemySeen(enemy);
            }
        }
        // OnEnemySeen may have switched the state, so the state is fetched again before it is
        // asked anything else.
        state = GetCurrentState();
        // The random roll stands last, so it is drawn only when distance, behaviour, flee count
        // and delay already allow a flight.
        const bool flee =
            WantsToFlee() ||
            (behavior_.enemyTooClose > 0.0f && state != nullptr && state->CanEngageEnemy(behavior_.enemyTooClose) &&
             behavior_.fleeBehavior == FleeBehavior::WhenEnemyClose && fleeCount_ < behavior_.maxFleeCount &&
             fleeDelayMs_ < 1 && CRand() % 100 < behavior_.fleeChance);
        if (!flee) {
            continue;
        }
        const WorldVec3 here = self->GetPosition();
        // The second pass reuses the first one's result while the monster has not moved, which
        // saves a repeated search.
        if (!searched || !(here == searchedFrom)) {
            searched = true;
            searchedFrom = here;
            closeId = 0;
            ScratchVector<Character*> found;
            std::vector<Character*>& enemies = *found;
            GatherCharacters(enemies, here, behavior_.enemyTooClose, true);
            // The limit is a little wider than the search radius, 5.1 for a radius of 5, so an
            // enemy found right at the edge still counts. Each closer enemy then lowers it.
            float best = behavior_.enemyTooClose + 0.1f;
            for (Character* enemy : enemies) {
                const float distance = Distance(enemy->GetPosition(), here);
                if (distance < best) {
                    best = distance;
                    closeId = enemy->GetObjectId();
                    closeDistance = distance;
                }
            }
        }
        // A derived controller may deal with the close enemy itself; the state hears of it only
        // when the override declines.
        if (closeId != 0 && !OnEnemyTooCloseOverride(closeId, closeDistance)) {
            if (ControllerAIState* current = GetCurrentState()) {
                current->OnEnemyClose(closeId, closeDistance);
            }
        }
    }
    if (perceptionCountdownMs_ < 0) {
        perceptionCountdownMs_ = kPerceptionPeriodMs;
    }
}

// ---- Notifications ----

void ControllerMonster::OnProjectileIncoming(uint32_t projectileId) {
    // While the delay runs, another projectile only starts it over and causes neither a reaction
    // nor threat. A steady stream of projectiles thus keeps the monster from reacting again until
    // there is a gap.
    if (dodgeTimerMs_ > 0) {
        dodgeTimerMs_ = behavior_.dodgeDelayMs;
        return;
    }
    ControllerAI::OnProjectileIncoming(projectileId);
    if (auto* projectile = ObjectManager::Instance().GetObject<ProjectileBase>(projectileId)) {
        if (const uint32_t shooter = projectile->GetLaunchInfo().attackerId; shooter != 0) {
            AddThreat(shooter, behavior_.projectileAnger);
        }
        dodgeTimerMs_ = behavior_.dodgeDelayMs;
    }
}

void ControllerMonster::OnFear(uint32_t sourceId, int32_t durationMs) {
    ControllerAIState* state = GetCurrentState();
    // Only a fear that outlasts the current one takes effect: with 3000 ms left, a new one of 2000
    // ms is ignored and one of 4000 ms replaces source and duration.
    if (state == nullptr || !state->CanBeScared() || durationMs <= scaredTimerMs_) {
        return;
    }
    scaredTimerMs_ = durationMs;
    AIStateParams params;
    params.targetId = sourceId;
    SetState("Scared", params);
}

void ControllerMonster::AddThreat(uint32_t sourceId, float amount) {
    // Threat from beyond the pursuit range is discarded, so the monster does not grow angry at
    // someone it would not chase.
    if (IsWithinPursuitRange(sourceId)) {
        threat_.Add(sourceId, amount);
    }
}

// The hold effects are passed on to the current state, whose own handlers decide what follows. The
// controller keeps no flag for them, so a begin and its end may reach different states if the
// state changed in between.
void ControllerMonster::OnStunEffectBegin() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnStunEffectBegin();
    }
}

void ControllerMonster::OnStunEffectEnd() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnStunEffectEnd();
    }
}

void ControllerMonster::OnImmobilizeBegin() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnImmobilizeBegin();
    }
}

void ControllerMonster::OnImmobilizeEnd() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnImmobilizeEnd();
    }
}

void ControllerMonster::OnTrapBegin() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnTrapBegin();
    }
}

void ControllerMonster::OnTrapEnd() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnTrapEnd();
    }
}

void ControllerMonster::OnAttacked(uint32_t attackerId) {
    if (!IsWithinPursuitRange(attackerId)) {
        return;
    }
    // The threat is entered before the base handler runs, so whatever that triggers already finds
    // the attacker in the table.
    threat_.Add(attackerId, behavior_.attackedAnger);
    ControllerAI::OnAttacked(attackerId);
}

void ControllerMonster::OnAllyAttacked(uint32_t allyId, uint32_t attackerId) {
    // Both conditions must hold: the attacker is within pursuit range and the behaviour answers
    // this ally. An ally's attacker normally adds less than one's own, 40 against 100 by the
    // record defaults.
    if (!IsWithinPursuitRange(attackerId) || !RespondsToDistressOf(allyId)) {
        return;
    }
    threat_.Add(attackerId, behavior_.allyAttackedAnger);
    ControllerAI::OnAllyAttacked(allyId, attackerId);
}

// ---- Hooks ----

float ControllerMonster::GetSightAngerGain(const Character& character, int elapsedMs) const {
    if (!IsWithinPursuitRange(character.GetObjectId())) {
        return 0.0f;
    }
    Character* self = GetCharacter();
    if (self == nullptr) {
        return 0.0f;
    }
    const float distance = Distance(const_cast<Character&>(character).GetPosition(), self->GetPosition());
    // Inside the inner distance the rate is fixed; beyond it the rate falls slowly, by a tenth at
    // full view distance. With a rate of 20 and a view distance of 20, an enemy at 10 gives 20 *
    // 0.95 = 19 per second, or 3.8 over 200 ms.
    const float rate = distance >= behavior_.innerViewDistance
                           ? behavior_.sightAngerRate * (1.0f - 0.1f * distance / behavior_.viewDistance)
                           : behavior_.innerSightAngerRate;
    return static_cast<float>(elapsedMs) * 0.001f * rate;
}

bool ControllerMonster::CanMove() const {
    const Character* self = GetCharacter();
    // Having a run or a walk animation is what makes a monster mobile; one with neither is treated
    // as fixed to its place, and GetOrigin then ignores its leader.
    return self != nullptr && (self->HasAnimation(static_cast<int>(AnimationKind::Run)) ||
                               self->HasAnimation(static_cast<int>(AnimationKind::Walk)));
}

// ---- Choices ----

bool ControllerMonster::SkillFits(uint32_t skillId, uint32_t targetId, bool inRangeOnly, int32_t rangeClass) {
    // Checks run from general to specific: the skill must be usable, then the target must lie in
    // the range band, then, if asked, close enough for the current state. Range class 0 skips the
    // band.
    if (!IsUsable(skillId)) {
        return false;
    }
    if (rangeClass != 0) {
        Character* self = GetCharacter();
        auto* target = ObjectManager::Instance().GetObject<Character>(targetId);
        if (self == nullptr || target == nullptr) {
            return false;
        }
        // The gap is measured between the edges, not the centres: centres 8 apart with radii 1 and
        // 0.5 give 6.5.
        const float gap = Distance(self->GetCoords().GetOrigin(), target->GetCoords().GetOrigin()) - self->GetRadius() -
                          target->GetRadius();
        const MonsterRangeBands& bands = rangeBands_;
        // Class 1 is short and 2 is medium; any other non-zero class is taken as long. The limits
        // themselves are outside the band, so a gap equal to shortMax does not fit.
        const float low = rangeClass == 1 ? bands.shortMin : rangeClass == 2 ? bands.mediumMin : bands.longMin;
        const float high = rangeClass == 1 ? bands.shortMax : rangeClass == 2 ? bands.mediumMax : bands.longMax;
        if (!(gap > low && gap < high)) {
            return false;
        }
    }
    if (!inRangeOnly) {
        return true;
    }
    ControllerAIState* state = GetCurrentState();
    return state != nullptr && state->CloseEnoughToUseSkill(targetId, skillId);
}

// Tries the override first, then the special attacks in slot order, the regular attack skill and
// last the default attack. With inRangeOnly the answer is a skill that can be used from here, or 0
// for none; without it the caller may have to move closer first.
uint32_t ControllerMonster::ChooseBestSkill(uint32_t targetId, bool inRangeOnly) {
    if (const uint32_t chosen = ChooseSkillOverride(targetId, inRangeOnly); chosen != 0) {
        return chosen;
    }
    for (const MonsterSpecialAttack& attack : specialAttacks_) {
        if (attack.skillId == 0 || attack.cooldownMs > 0 || attack.warmUpMs > 0) {
            continue;
        }
        // Each ready slot makes its own roll: with a chance of 30, rolls 0 to 29 pass. A slot that
        // passes but does not fit the target gives way to the next one.
        if (CRand() % 100 >= attack.chance) {
            continue;
        }
        if (SkillFits(attack.skillId, targetId, inRangeOnly, attack.rangeClass)) {
            return attack.skillId;
        }
    }
    if (attackSkill_ != 0 && SkillFits(attackSkill_, targetId, inRangeOnly, 0)) {
        return attackSkill_;
    }
    // When range does not matter the default attack is returned without asking whether it is
    // usable. It can be 0, so callers must be ready for that; the case is logged.
    if (!inRangeOnly) {
        if (defaultAttackSkill_ == 0) {
            Character* self = GetCharacter();
            Log(LogLevel::Detail, "ControllerMonster::ChooseBestSkill picked an invalid skill for %s",
                self != nullptr ? self->GetObjectName() : "");
        }
        return defaultAttackSkill_;
    }
    ControllerAIState* state = GetCurrentState();
    return defaultAttackSkill_ != 0 && state != nullptr && state->CloseEnoughToUseSkill(targetId, defaultAttackSkill_)
               ? defaultAttackSkill_
               : 0;
}

uint32_t ControllerMonster::ChooseBuffSelfSkill() const {
    for (const uint32_t skillId : buffSelfSkills_) {
        const Skill* skill = FindSkill(skillId);
        // A buff that is still active is passed over, so the list order is a priority and the next
        // inactive buff gets its turn.
        if (skill != nullptr && IsUsable(skillId) && !skill->IsActive()) {
            return skillId;
        }
    }
    return 0;
}

uint32_t ControllerMonster::ChooseAllyToBuff() const {
    Character* self = GetCharacter();
    if (self == nullptr) {
        return 0;
    }
    std::vector<Character*> allies;
    CollectAllies(allies, self->GetPosition(), behavior_.viewDistance);
    // Stays null when nothing is chosen, which is answered as id 0.
    Character* chosen = nullptr;
    switch (behavior_.buffAllyTargeting) {
    case BuffAllyTargeting::Closest:
        chosen = ChooseClosest(allies);
        break;
    case BuffAllyTargeting::Strongest:
        chosen = ChooseHighestLife(allies);
        break;
    case BuffAllyTargeting::Weakest:
        chosen = ChooseLowestLifeRatio(allies);
        break;
    }
    return chosen != nullptr ? chosen->GetObjectId() : 0;
}

// Appends to out, without clearing it, the characters around centre that can act and are within
// the height limit. The enemies flag is passed on inverted, since the engine call takes the
// opposite sense.
void ControllerMonster::GatherCharacters(std::vector<Character*>& out, const WorldVec3& centre, float radius,
                                         bool enemies) const {
    Character* self = GetCharacter();
    if (self == nullptr) {
        return;
    }
    ScratchVector<uint32_t> ids;
    TheGameEngine().GetActorsInRadius(self->GetTeam(), centre, *ids, self->GetObjectId(), !enemies, radius);
    ObjectManager& objects = ObjectManager::Instance();
    const WorldVec3 here = self->GetPosition();
    for (const uint32_t id : *ids) {
        auto* character = objects.GetObject<Character>(id);
        if (character == nullptr || !character->CanAct()) {
            continue;
        }
        // The height difference is measured from the monster itself, even when centre lies
        // elsewhere. A limit of 0 means no limit.
        if (behavior_.maxYViewDistance != 0.0f &&
            std::fabs((character->GetPosition() - here).y) > behavior_.maxYViewDistance) {
            continue;
        }
        out.push_back(character);
    }
}

// The point from which pursuit is measured: the monster's own position if the current state asks
// for it, else the leader's position if there is one and the monster can move, else the place
// where it spawned.
WorldVec3 ControllerMonster::GetOrigin() const {
    Character* self = GetCharacter();
    if (self == nullptr) {
        return {};
    }
    if (ControllerAIState* state = GetCurrentState(); state != nullptr && state->UsesCurrentPositionAsOrigin()) {
        return self->GetPosition();
    }
    if (auto* leader = ObjectManager::Instance().GetObject<Character>(GetLeaderId()); leader != nullptr && CanMove()) {
        return leader->GetPosition();
    }
    return self->GetSpawnCoords().GetOrigin();
}

bool ControllerMonster::IsWithinPursuitRange(uint32_t characterId) const {
    // A distance of 0 means unlimited pursuit. This is answered before any lookup, so an id that
    // no longer belongs to a character also counts as in range then.
    if (behavior_.maxPursuitDistance == 0.0f) {
        return true;
    }
    auto* character = ObjectManager::Instance().GetObject<Character>(characterId);
    Character* self = GetCharacter();
    if (character == nullptr || self == nullptr) {
        return false;
    }
    if (behavior_.maxYViewDistance != 0.0f &&
        std::fabs((character->GetPosition() - self->GetPosition()).y) > behavior_.maxYViewDistance) {
        return false;
    }
    // Distance is taken from the origin, not from the monster. With a limit of 20, an enemy 25
    // away from the spawn point is out of range even if the monster stands 3 away from it, which
    // makes it give up a chase that leads too far from home.
    return Distance(GetOrigin(), character->GetPosition()) < behavior_.maxPursuitDistance;
}

// A target must exist, be able to act, be targetable, belong to an enemy team and lie within
// pursuit range. Only the last of these depends on the behaviour record.
bool ControllerMonster::IsValidEnemy(uint32_t characterId) const {
    auto* character = ObjectManager::Instance().GetObject<Character>(characterId);
    Character* self = GetCharacter();
    if (character == nullptr || self == nullptr || !character->CanAct() || character->IsUntargetable()) {
        return false;
    }
    return self->GetTeam().IsEnemy(character->GetTeam()) && IsWithinPursuitRange(characterId);
}

bool ControllerMonster::RespondsToDistressOf(uint32_t allyId) const {
    switch (behavior_.distressResponse) {
    case DistressResponse::All:
        return true;
    case DistressResponse::SameGroup: {
        auto* ally = ObjectManager::Instance().GetObject<Character>(allyId);
        Character* self = GetCharacter();
        if (ally == nullptr || self == nullptr) {
            return false;
        }
        // One racial profile in common is enough to belong to the same group; a monster without
        // any profile answers nobody here.
        for (const std::string& race : self->GetRacialProfiles()) {
            const auto& theirs = ally->GetRacialProfiles();
            if (std::find(theirs.begin(), theirs.end(), race) != theirs.end()) {
                return true;
            }
        }
        return false;
    }
    case DistressResponse::SameType: {
        // The type of a character is its record: monsters of one record answer each other.
        auto* ally = ObjectManager::Instance().GetObject<Character>(allyId);
        Character* self = GetCharacter();
        return ally != nullptr && self != nullptr && ally->GetObjectNameString() == self->GetObjectNameString();
    }
    }
    return false;
}

bool ControllerMonster::ShouldEmoteBeforePursue() const {
    // The flag is tested first, so no random number is drawn once the monster has emoted.
    return !emoted_ && CRand() % 100 < behavior_.emoteBeforePursuingChance;
}

bool ControllerMonster::ShouldLeadTarget() const {
    GameEngine& rules = TheGameEngine();
    // The clamp keeps the index within the three difficulty entries whatever the engine reports.
    // An entry of 0.25 lets about one shot in four lead its target.
    const int32_t difficulty = std::clamp(rules.GetDifficulty(), 0, 2);
    return rules.GetRandom().RandomFloat(0.0f, 1.0f) <= behavior_.leadChance[static_cast<size_t>(difficulty)];
}

bool ControllerMonster::ShouldFlee() const {
    // Only reads the counters, and rolls anew on each call, so two calls in one frame can differ.
    // With a chance of 100 the roll always passes and only count and delay decide.
    return fleeCount_ < behavior_.maxFleeCount && fleeDelayMs_ <= 0 && CRand() % 100 < behavior_.fleeChance;
}

bool ControllerMonster::TakeFirstAlert() {
    // Reading the flag also clears it, so the first caller gets true and later ones get false
    // until it is set again.
    const bool pending = alertPending_;
    alertPending_ = false;
    return pending;
}

// The leader is stored on the monster, not in this controller, so a parent that is not a Monster
// has no leader and gives 0.
uint32_t ControllerMonster::GetLeaderId() const {
    const Monster* monster = ObjectManager::Instance().GetObject<Monster>(GetParentId());
    return monster != nullptr ? monster->GetLeaderId() : 0;
}

void ControllerMonster::JoinLeader(uint32_t leaderId) {
    if (Monster* monster = ObjectManager::Instance().GetObject<Monster>(GetParentId())) {
        monster->JoinMe(leaderId, -1, false);
    }
}

// ---- Threat ----

void ControllerMonster::CopyThreatFrom(Character& owner, Character& pet) {
    // Both casts give null for a missing controller or one of another kind, and nothing is copied
    // then.
    auto* ownerController = dynamic_cast<ControllerMonster*>(owner.GetControllerAI());
    auto* petController = dynamic_cast<ControllerMonster*>(pet.GetControllerAI());
    if (ownerController != nullptr && petController != nullptr) {
        petController->threat_.CopyFrom(ownerController->threat_);
    }
}

void ControllerMonster::SetLifetime(Character& character, int32_t milliseconds) {
    if (auto* controller = dynamic_cast<ControllerMonster*>(character.GetControllerAI())) {
        controller->SetLifetime(milliseconds);
    }
}

// ---- Movement ----

void ControllerMonster::WarpNearAndIdle(Character& character) {
    Character* self = GetCharacter();
    if (self == nullptr) {
        return;
    }
    // The other character assigns a place beside it; a place without a region means that none was
    // found, and the monster then stays where it is and keeps its state.
    WorldVec3 place;
    character.TakeDefenderSlot(place, self->GetObjectId(), false);
    if (place.GetRegion() == nullptr) {
        return;
    }
    // Starts from the other character's frame and replaces only the origin, so the rest of the
    // frame sent by WarpTo matches that character.
    WorldCoords coords = character.GetCoords();
    coords.SetOrigin(place);
    WarpTo(coords);
    SetState("Idle");
}

WorldVec3 ControllerMonster::ReserveDestination(const WorldVec3& point) {
    Character* self = GetCharacter();
    if (self == nullptr) {
        return point;
    }
    // The qualified name is needed: inside the class the plain name finds this member instead of
    // the free function. Without a character nothing is reserved and the point comes back
    // unchanged.
    return GAME::ReserveDestination(self->GetObjectId(), point, self->GetRadius());
}

void ControllerMonster::ReleaseDestination() {
    GAME::ReleaseDestination(GetParentId());
}

// ---- Death drops ----

void ControllerMonster::DropLoot() {
    Monster* monster = ObjectManager::Instance().GetObject<Monster>(GetParentId());
    if (monster == nullptr) {
        return;
    }
    PlayerLevelStats players;
    TheGameEngine().GetPlayerLevelStats(players);
    LootLoader loader;
    // A negative level would wrap to a huge number in the unsigned conversion, so it is raised to
    // 0 first.
    loader.SetLevelInfo(static_cast<uint32_t>(std::max(0, monster->GetLevel())), players.averagePlayerLevel);
    loader.SetMonsterSettings(*monster);
    ObjectManager& objects = ObjectManager::Instance();
    // The extra drops come first because the empty check on the carried item below leaves the
    // function.
    DropMiscItems(*monster, objects.LoadTable(monster->GetObjectNameString()), loader, false);
    const WorldCoords at = monster->GetCoords();
    // The carried item drops once for each player of the killer's party.
    ItemReplicaInfo carried = monster->GetPerPartyMemberDrop();
    if (carried.baseName.empty()) {
        return;
    }
    int32_t copies = 1;
    if (const PartyManager* parties = TheGameEngine().GetPartyManager()) {
        // A party of 3 gives 3 copies; a size of 0 still gives one.
        copies = std::max(1, parties->GetPartySize(monster->GetLastAttackerId()));
    }
    for (int32_t i = 0; i < copies; ++i) {
        // The same replica record is reused for the copies, so each needs its own id and seed
        // before it is placed; otherwise they would share one identity and the same random rolls.
        carried.objectId = objects.NewObjectId();
        carried.seed = TheGameEngine().GenerateRandomSeed();
        TheGameEngine().CreateItemInWorld(at, carried);
    }
}

namespace {

constexpr int32_t kMiscDrops = 3;
// Extra drop n reads the tables of slot 9 + n - 1, so drops 1, 2 and 3 use slots 9, 10 and 11. The
// key description and DropMiscItems must keep to the same numbering.
constexpr int32_t kFirstMiscSlot = 9;

/// What the extra drops at a monster's death read from its record: each drop's chance and its
/// loot tables.
void DescribeMiscDropKeys(std::vector<RecordKeyRead>& reads) {
    for (int32_t n = 1; n <= kMiscDrops; ++n) {
        // Has to name the keys that DropMiscItems reads for its slot tables. The composed name is
        // a temporary string, which is why it goes through KeepRecordKeyName.
        reads.push_back(
            {KeepRecordKeyName("chanceToEquipMisc" + std::to_string(n)), LoadTableBinary::ValueType::Float});
        LootLoader::DescribeSlotTables(kFirstMiscSlot + n - 1, reads);
    }
}

} // namespace

GAME_REGISTER_RECORD_KEYS(Monster, DescribeMiscDropKeys);

// Makes up to three independent extra drops at the dying character's coordinates. The flag chooses
// between tables found by key name, such as "lootMisc1Item", and those of the equipment slots.
void ControllerMonster::DropMiscItems(const Character& dying, const LoadTable& record, LootLoader& loader,
                                      bool namedTables) {
    PlayerLevelStats players;
    TheGameEngine().GetPlayerLevelStats(players);
    const auto difficulty = static_cast<uint32_t>(players.difficulty);
    const WorldCoords at = dying.GetCoords();
    ObjectManager& objects = ObjectManager::Instance();
    RandomUniform& random = TheGameEngine().GetRandom();
    for (int32_t n = 1; n <= kMiscDrops; ++n) {
        const std::string misc = std::to_string(n);
        const float chance = record.GetFloat("chanceToEquipMisc" + misc, 0.0f);
        // The roll starts at 0.1, not 0, so a chance of 0, also the value for an absent key, never
        // drops. With a chance of 25, a roll of 40 skips this drop and one of 10 makes it.
        if (random.RandomFloat(0.1f, 100.0f) > chance) {
            continue;
        }
        if (namedTables) {
            loader.LoadNamedTables(record, "lootMisc" + misc + "Item", "chanceToEquipMisc" + misc + "Item",
                                   LootLoader::kMaxSlotTables, difficulty);
        } else {
            loader.LoadEquipSlotTables(record, kFirstMiscSlot + n - 1, LootLoader::kMaxSlotTables, difficulty);
        }
        ItemReplicaInfo item;
        loader.GenerateLoot(item.baseName, item.prefixName, item.suffixName, random);
        // The tables may yield nothing even after a successful roll; no id or seed is spent on
        // that.
        if (item.baseName.empty()) {
            continue;
        }
        item.objectId = objects.NewObjectId();
        item.seed = TheGameEngine().GenerateRandomSeed();
        TheGameEngine().CreateItemInWorld(at, item);
    }
}

void ControllerMonster::SetTreasureProxy(const std::string& recordName, bool replace) {
    // An empty name changes nothing, even with replace set, so it cannot be used to remove a
    // proxy. An existing proxy stays unless replace is given.
    if (recordName.empty() || (treasureProxyId_ != 0 && !replace)) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (treasureProxyId_ != 0) {
        if (Object* old = objects.GetObject<Object>(treasureProxyId_)) {
            objects.DestroyObject(old);
        }
        // Cleared before the new proxy is made: if the creation fails, the controller is left with
        // no proxy instead of the id of a destroyed one.
        treasureProxyId_ = 0;
    }
    if (Proxy* proxy = objects.CreateObjectFromFile<Proxy>(recordName)) {
        treasureProxyId_ = proxy->GetObjectId();
    }
}

Entity* ControllerMonster::GetDeathEntity() const {
    // Looked up by id on each call, so a proxy that has meanwhile been destroyed gives null. The
    // controller remains responsible for the proxy, which its destructor destroys.
    return treasureProxyId_ == 0 ? nullptr : ObjectManager::Instance().GetObject<Entity>(treasureProxyId_);
}

// ---- States ----

void ControllerMonster::CreateStates() {
    // The names are the keys that SetState takes, so renaming one means changing its callers too:
    // OnFear uses "Scared", WarpNearAndIdle "Idle", and SetInitialState "Startup" and "Dead". Each
    // state gets a reference to this controller and must not outlive it.
    AddState("Startup", std::make_unique<ControllerMonsterStateStartup>(*this));
    AddState("Idle", std::make_unique<ControllerMonsterStateIdle>(*this));
    AddState("Pursue", std::make_unique<ControllerMonsterStatePursue>(*this));
    AddState("EmoteBeforePursue", std::make_unique<ControllerMonsterStateEmoteBeforePursue>(*this));
    AddState("Attack", std::make_unique<ControllerMonsterStateAttack>(*this));
    AddState("RepositionForAttack", std::make_unique<ControllerMonsterStateRepositionForAttack>(*this));
    AddState("Flee", std::make_unique<ControllerMonsterStateFlee>(*this));
    AddState("Roam", std::make_unique<ControllerMonsterStateRoam>(*this));
    AddState("Wander", std::make_unique<ControllerMonsterStateWander>(*this));
    AddState("WanderPause", std::make_unique<ControllerMonsterStateWanderPause>(*this));
    // The name and the class differ here: "Return" is served by the fast variant.
    AddState("Return", std::make_unique<ControllerMonsterStateReturnFast>(*this));
    AddState("Dying", std::make_unique<ControllerMonsterStateDying>(*this));
    AddState("Dead", std::make_unique<ControllerMonsterStateDead>(*this));
    AddState("FollowLeader", std::make_unique<ControllerMonsterStateFollowLeader>(*this));
    AddState("DefendLeader", std::make_unique<ControllerMonsterStateDefendLeader>(*this));
    AddState("NavigateObstacle", std::make_unique<ControllerMonsterStateNavigateObstacle>(*this));
    AddState("Move", std::make_unique<ControllerMonsterStateMove>(*this));
    AddState("DodgeAttack", std::make_unique<ControllerMonsterStateDodgeAttack>(*this));
    AddState("Panic", std::make_unique<ControllerMonsterStatePanic>(*this));
    AddState("Paralyze", std::make_unique<ControllerMonsterStateParalyze>(*this));
    AddState("Confused", std::make_unique<ControllerMonsterStateConfused>(*this));
    AddState("Immobile", std::make_unique<ControllerMonsterStateImmobile>(*this));
    AddState("Trapped", std::make_unique<ControllerMonsterStateTrapped>(*this));
    AddState("TrappedAttack", std::make_unique<ControllerMonsterStateTrappedAttack>(*this));
    AddState("Stunned", std::make_unique<ControllerMonsterStateStunned>(*this));
    AddState("Scared", std::make_unique<ControllerMonsterStateScared>(*this));
    AddState("Patrol", std::make_unique<ControllerMonsterStatePatrol>(*this));
    AddState("WaitToAttack", std::make_unique<ControllerMonsterStateWaitToAttack>(*this));
    AddState("QuestMove", std::make_unique<ControllerMonsterStateQuestMove>(*this));
    AddState("QuestWalk", std::make_unique<ControllerMonsterStateQuestWalk>(*this));
    AddState("QuestPlayAnimation", std::make_unique<ControllerMonsterStateQuestPlayAnimation>(*this));
    AddState("QuestUseSkill", std::make_unique<ControllerMonsterStateQuestUseSkill>(*this));
}

void ControllerMonster::CreateTemporaryStates() {
    // Registered apart from the ordinary states because they are pushed with PushTemporaryState,
    // as RunHealCheck does with this one, and not entered with SetState.
    AddTemporaryState("UseSkillOnAlly", std::make_unique<ControllerMonsterStateUseSkillOnAlly>(*this));
    AddTemporaryState("UseSkillOnPoint", std::make_unique<ControllerMonsterStateUseSkillOnPoint>(*this));
}

void ControllerMonster::SetInitialState() {
    Character* self = GetCharacter();
    // A controller whose character is missing or cannot act begins in "Dead", so a monster that is
    // already dead does not go through its startup.
    SetState(self != nullptr && self->CanAct() ? "Startup" : "Dead");
}

} // namespace GAME
