// The brain of every monster, pet, ally and boss. It reads the monster's behaviour record (anger,
// pursuit, fleeing, roaming, buffs, distress calls, leading, patrol pauses, dodging, emotes),
// holds the skills the Monster gives it and chooses among them, keeps the threat table and every
// 200 ms hands the angriest enemy to the current state, notices enemies that come too close,
// reacts to fear, hold effects, its life time and a death range, registers the monster states
// and drops the monster's misc equipment and carried item when it dies.
//
// Owned by the ObjectManager; owns its states, its threat table and its treasure proxy entity.
// Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Game/AI/ControllerAI.h"
#include "Game/AI/ThreatTable.h"
#include "Utility/Math/UniqueId.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Character;
class Entity;
class LootLoader;

/// "FleeBehavior".
enum class FleeBehavior : int32_t { Never = 0, OnLowHealth = 1, OnDamage = 2, WhenEnemyClose = 3 };
/// "FleeTarget".
enum class FleeTarget : int32_t { AwayFromEnemy = 0, TowardsAllies = 1, TowardsHome = 2 };
/// "BuffSelfBehavior", "BuffAllyBehavior" and "DebuffEnemyBehavior".
enum class SkillUseBehavior : int32_t { Never = 0, WhenIdle = 1, WhenEnemyIsSeen = 2 };
/// "BuffAllyTargeting".
enum class BuffAllyTargeting : int32_t { Closest = 0, Strongest = 1, Weakest = 2 };
/// "DistressResponseBehavior".
enum class DistressResponse : int32_t { SameType = 0, SameGroup = 1, All = 2 };
/// "LeaderBehavior".
enum class LeaderBehavior : int32_t { Never = 0, OnPatrol = 1, WhenEnemyIsSeen = 2, OnDamage = 3 };
/// "chainBehavior".
enum class ChainBehavior : int32_t { OnTarget = 0, OnLeader = 1, OnSelf = 2 };

/// The behaviour settings of a monster controller. Each key, its member and its record default
/// stand once, in the key tables of ControllerMonster.cpp that Load walks; BuiltIn gives the values
/// of a controller that reads no record, which differ from an empty record's in a few keys.
struct MonsterBehavior {
    /// Reads every behaviour key, a missing one giving its record default; the view distance is
    /// the one the controller has read.
    void Load(const LoadTable& record, float controllerViewDistance);
    /// The settings of a controller that has read no record.
    static const MonsterBehavior& BuiltIn();

    float viewDistance{};
    float angerTolerance{};
    float attackedAnger{};
    float allyAttackedAnger{};
    float sightAngerRate{};
    float innerSightAngerRate{};
    float projectileAnger{};
    float forgiveRate{};
    float enemyTooClose{};
    float innerViewDistance{};
    float maxYViewDistance{};
    int32_t pursuitTimeMs{};
    float maxPursuitDistance{};
    int32_t emoteBeforePursuingChance{};
    FleeBehavior fleeBehavior{};
    FleeTarget fleeTarget{};
    int32_t maxFleeCount{};
    int32_t fleeChance{};
    int32_t fleeDelayMs{};
    int32_t fleeTimeMs{};
    float fleeDistance{};
    bool clearAngerWhenFleeing{};
    bool resetOriginAfterFleeing{};
    bool roams{};
    float minRoamDistance{};
    float roamDistance{};
    int32_t minTimeBeforeRoamMs{};
    int32_t maxTimeBeforeRoamMs{};
    float minWanderDistance{};
    float wanderDistance{};
    float teleportToLeaderDistance{};
    SkillUseBehavior buffSelfBehavior{};
    SkillUseBehavior buffAllyBehavior{};
    BuffAllyTargeting buffAllyTargeting{};
    SkillUseBehavior debuffEnemyBehavior{};
    int32_t chanceToRespondToDistressCall{};
    DistressResponse distressResponse{};
    LeaderBehavior leaderBehavior{};
    float leaderDistance{};
    int32_t maxFollowers{};
    std::array<float, 3> leadChance{};
    int32_t healLeaderHealthPercentage{};
    int32_t healAllyHealthPercentage{};
    int32_t chanceToIdleOnPatrol{};
    int32_t minPatrolIdleTimeMs{};
    int32_t maxPatrolIdleTimeMs{};
    int32_t randomAngerChance{};
    int32_t randomAngerEvaluationTimeMs{};
    int32_t dodgeDelayMs{};
    float dodgeDistance{};
    float minDodgeDistance{};
    int32_t dodgeChance{};
    int32_t repositionChance{};
    int32_t emoteWhenWaitingChance{};
    int32_t minEmoteTimeMs{};
    int32_t maxEmoteTimeMs{};
};

/// One special attack of a monster: its skill, timers, chance and range band (0 any distance,
/// 1 short, 2 medium, 3 long).
struct MonsterSpecialAttack {
    uint32_t skillId = 0;
    int32_t timeoutMs = 0;
    int32_t delayMs = 0;
    int32_t cooldownMs = 0;
    int32_t warmUpMs = 0;
    int32_t chance = 0;
    int32_t rangeClass = 0;
};

/// The distance bands of the special attacks, between the two bodies.
struct MonsterRangeBands {
    float shortMin = 0.0f;
    float shortMax = 4.0f;
    float mediumMin = 4.0f;
    float mediumMax = 8.0f;
    float longMin = 8.0f;
    float longMax = 16.0f;
};

class ControllerMonster : public ControllerAI {
    GAME_DECLARE_CLASS(ControllerMonster)

public:
    static constexpr int kSpecialAttackCount = 5;
    static constexpr int32_t kPerceptionPeriodMs = 200;
    static constexpr int32_t kDeathRangePeriodMs = 200;
    static constexpr float kRandomAnger = 100.0f;

    ControllerMonster();
    ~ControllerMonster() override;

    /// "ViewDistance", then the behaviour settings.
    void Load(const LoadTable& record) override;
    /// Finds the patrol points in the level's entity groups.
    void OnParentSet() override;
    /// Timers, life time, heal check, random anger, death range, threat tick, target scan, then
    /// the AI step.
    void Update(int elapsedMs) override;
    /// The whole controller: its update reads timers, threat and perception from all of it.
    void PrefetchMembers() const override;

    // Notifications from the character.
    void OnProjectileIncoming(uint32_t projectileId) override;
    void OnFear(uint32_t sourceId, int32_t durationMs) override;
    /// A taunt: threat against the source when it is within pursuit range.
    void AddThreat(uint32_t sourceId, float amount) override;
    void OnStunEffectBegin() override;
    void OnStunEffectEnd() override;
    void OnImmobilizeBegin() override;
    void OnImmobilizeEnd() override;
    void OnTrapBegin() override;
    void OnTrapEnd() override;
    void OnAttacked(uint32_t attackerId) override;
    void OnAllyAttacked(uint32_t allyId, uint32_t attackerId) override;

    // ---- Hooks for the controllers below ----

    /// The anger added per perception for seeing the character over the time.
    virtual float GetSightAngerGain(const Character& character, int elapsedMs) const;
    /// The monster teleported itself with a skill to the position.
    virtual void OnTeleported(const WorldVec3& position) {}
    /// Whether the monster's animation set has a walk or a run animation.
    virtual bool CanMove() const;
    /// Answered before the ordinary skill choice; 0 lets it run.
    virtual uint32_t ChooseSkillOverride(uint32_t targetId, bool inRangeOnly) { return 0; }
    /// True when the controller deals with the close enemy itself.
    virtual bool OnEnemyTooCloseOverride(uint32_t enemyId, float distance) { return false; }
    /// True makes the too-close test pass without its own conditions.
    virtual bool WantsToFlee() { return false; }

    // ---- Skills, set by the Monster from its record ----

    void SetDefaultAttackSkill(uint32_t skillId) { defaultAttackSkill_ = skillId; }
    void SetAttackSkill(uint32_t skillId) { attackSkill_ = skillId; }
    /// Index 0 to 4; the cooldown starts at 0 and the warm-up at the timeout.
    void SetSpecialAttack(int index, uint32_t skillId, int32_t timeoutMs, int32_t delayMs, int32_t chance,
                          int32_t rangeClass);
    const MonsterSpecialAttack& GetSpecialAttack(int index) const { return specialAttacks_.at(index); }
    void SetBuffSelfSkill(int index, uint32_t skillId) { buffSelfSkills_.at(index) = skillId; }
    void SetBuffOtherSkill(int index, uint32_t skillId) { buffOtherSkills_.at(index) = skillId; }
    void SetHealSkill(uint32_t skillId, int32_t delayMs);
    void SetBerserkSkill(uint32_t skillId) { berserkSkill_ = skillId; }
    void SetDyingSkill(uint32_t skillId) { dyingSkill_ = skillId; }
    void SetInitialSkill(uint32_t skillId) { initialSkill_ = skillId; }
    void SetChainSkills(uint32_t initialSkillId, uint32_t nextSkillId, ChainBehavior behavior);
    void SetRangeBands(const MonsterRangeBands& bands) { rangeBands_ = bands; }

    uint32_t GetDefaultAttackSkill() const { return defaultAttackSkill_; }
    uint32_t GetAttackSkill() const { return attackSkill_; }
    uint32_t GetBuffOtherSkill() const { return buffOtherSkills_[0]; }
    uint32_t GetHealSkill() const { return healSkill_; }
    uint32_t GetBerserkSkill() const { return berserkSkill_; }
    uint32_t GetDyingSkill() const { return dyingSkill_; }
    uint32_t GetInitialSkill() const { return initialSkill_; }
    uint32_t GetChainInitialSkill() const { return chainInitialSkill_; }
    uint32_t GetChainNextSkill() const { return chainNextSkill_; }
    ChainBehavior GetChainBehavior() const { return chainBehavior_; }

    // ---- Choices ----

    /// The skill to use against the target; with the flag only one usable from where the monster
    /// stands. 0 for none.
    uint32_t ChooseBestSkill(uint32_t targetId, bool inRangeOnly);
    /// The first buff-self skill that is usable and not active; 0 for none.
    uint32_t ChooseBuffSelfSkill() const;
    /// The ally within view to buff, by "BuffAllyTargeting"; 0 for none.
    uint32_t ChooseAllyToBuff() const;
    /// The living characters other than the monster within the radius, by side, within the
    /// height limit when there is one.
    void GatherCharacters(std::vector<Character*>& out, const WorldVec3& centre, float radius, bool enemies) const;
    void CollectAllies(std::vector<Character*>& out, const WorldVec3& centre, float radius) const {
        GatherCharacters(out, centre, radius, false);
    }
    /// Where the monster's home is now: its position while the state says so, else its leader's
    /// while it can follow one, else its spawn place.
    WorldVec3 GetOrigin() const;
    bool IsWithinPursuitRange(uint32_t characterId) const;
    /// A living, targetable enemy within pursuit range.
    bool IsValidEnemy(uint32_t characterId) const;
    bool RespondsToDistressOf(uint32_t allyId) const;
    bool ShouldEmoteBeforePursue() const;
    void MarkEmotedBeforePursue() { emoted_ = true; }
    /// Whether to aim at where a moving target will be, by the difficulty's "LeadChance".
    bool ShouldLeadTarget() const;
    bool IsHealReady() const { return healTimerMs_ <= 0; }
    bool IsScared() const { return scaredTimerMs_ > 0; }
    bool ShouldFlee() const;
    void CountFlight() { ++fleeCount_; }
    void StartFleeCooldown() { fleeDelayMs_ = behavior_.fleeDelayMs; }
    int32_t GetFleeCount() const { return fleeCount_; }
    /// True once, while the first alert is still pending.
    bool TakeFirstAlert();
    /// The monster's leader, 0 for none.
    uint32_t GetLeaderId() const;
    /// The monster starts following the leader (0 for none).
    void JoinLeader(uint32_t leaderId);

    // ---- Threat ----

    ThreatTable& GetThreatTable() { return threat_; }
    uint32_t GetAngriestEnemy() { return threat_.GetBest(behavior_.angerTolerance); }
    void SetThreatTarget(uint32_t characterId) { threat_.SetFocus(characterId); }
    void ClearThreat() { threat_.Clear(); }
    /// The pet's threat table becomes a copy of the owner's, when both have a monster controller.
    static void CopyThreatFrom(Character& owner, Character& pet);
    /// The character's monster controller kills it when the time has run out.
    static void SetLifetime(Character& character, int32_t milliseconds);
    void SetLifetime(int32_t milliseconds) { lifeTimeMs_ = milliseconds; }

    // ---- Movement helpers ----

    /// Warps the monster next to the character and sets "Idle"; nothing when no place is free.
    void WarpNearAndIdle(Character& character);
    WorldVec3 ReserveDestination(const WorldVec3& point);
    void ReleaseDestination();
    const std::vector<UniqueId>& GetPatrolPoints() const { return patrolPoints_; }
    void SetPatrolPoints(std::vector<UniqueId> points) { patrolPoints_ = std::move(points); }
    int32_t GetPatrolIndex() const { return patrolIndex_; }
    void SetPatrolIndex(int32_t index) { patrolIndex_ = index; }
    void SetSpawningProxy(const UniqueId& proxyId) { spawningProxy_ = proxyId; }
    const UniqueId& GetSpawningProxy() const { return spawningProxy_; }
    int32_t& GetFollowerCount() { return followerCount_; }
    int32_t& GetRemainingConfusion() { return confusionMs_; }

    // ---- Death drops ----

    /// Rolls the misc equipment of the monster's record and drops the carried item.
    void DropLoot();
    /// Rolls the misc slots 1 to 3 of the dying character's record ("chanceToEquipMisc<n>") and
    /// creates what the loader gives at its coordinates. The candidates are the loader's equipment
    /// slot families, or with `namedTables` the "lootMisc<n>Item" names weighted by
    /// "chanceToEquipMisc<n>Item".
    static void DropMiscItems(const Character& dying, const LoadTable& record, LootLoader& loader, bool namedTables);
    /// Keeps a proxy made from the record; an existing one only with the replace flag.
    void SetTreasureProxy(const std::string& recordName, bool replace);
    /// The treasure proxy, or null.
    Entity* GetDeathEntity() const;

    const MonsterBehavior& GetBehavior() const { return behavior_; }
    MonsterBehavior& GetBehavior() { return behavior_; }
    bool HasSeenEnemy() const { return angered_; }
    int32_t GetLifetime() const { return lifeTimeMs_; }
    int32_t GetHealTimer() const { return healTimerMs_; }
    /// Restarts the reuse timer of a special attack or of the heal skill; the states call it
    /// when the monster used a skill.
    void RestartSkillTimer(uint32_t skillId);

protected:
    void CreateStates() override;
    void CreateTemporaryStates() override;
    void SetInitialState() override;

private:
    void UpdateTimers(int elapsedMs);
    void RunHealCheck();
    void UpdateRandomAnger(int elapsedMs);
    void UpdateDeathRange(int elapsedMs);
    void UpdateThreat(int elapsedMs);
    void UpdatePerception(int elapsedMs);
    bool SkillFits(uint32_t skillId, uint32_t targetId, bool inRangeOnly, int32_t rangeClass);

    MonsterBehavior behavior_ = MonsterBehavior::BuiltIn();
    ThreatTable threat_;
    uint32_t defaultAttackSkill_ = 0;
    uint32_t attackSkill_ = 0;
    std::array<MonsterSpecialAttack, kSpecialAttackCount> specialAttacks_{};
    std::array<uint32_t, 3> buffSelfSkills_{};
    std::array<uint32_t, 3> buffOtherSkills_{};
    uint32_t healSkill_ = 0;
    int32_t healDelayMs_ = 3000;
    int32_t healTimerMs_ = 0;
    uint32_t berserkSkill_ = 0;
    uint32_t dyingSkill_ = 0;
    uint32_t initialSkill_ = 0;
    uint32_t chainInitialSkill_ = 0;
    uint32_t chainNextSkill_ = 0;
    ChainBehavior chainBehavior_ = ChainBehavior::OnTarget;
    MonsterRangeBands rangeBands_;

    int32_t perceptionCountdownMs_ = 0;
    float threatCountdownMs_ = 0.0f;
    int32_t deathRangeCountdownMs_ = kDeathRangePeriodMs;
    /// The death range of the monster whose id stands beside it. It is a record value the monster
    /// never changes once loaded, so the frame's check need not reach into the monster for it.
    uint32_t deathRangeMonsterId_ = 0;
    float deathFromEnemyRange_ = 0.0f;
    bool angered_ = false;
    bool emoted_ = false;
    bool randomAngerDone_ = false;
    bool alertPending_ = true;
    int32_t randomAngerCountdownMs_ = behavior_.randomAngerEvaluationTimeMs;
    int32_t dodgeTimerMs_ = 0;
    int32_t fleeCount_ = 0;
    int32_t fleeDelayMs_ = 0;
    int32_t scaredTimerMs_ = 0;
    int32_t confusionMs_ = 0;
    int32_t lifeTimeMs_ = 0;
    int32_t followerCount_ = 0;
    std::vector<UniqueId> patrolPoints_;
    int32_t patrolIndex_ = 0;
    UniqueId spawningProxy_;
    uint32_t treasureProxyId_ = 0;
};

} // namespace GAME
