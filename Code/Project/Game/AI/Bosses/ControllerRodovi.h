// The controller of the Rodovi, the final boss, in its fight with four god statues. It alternates
// two periods: while it fights without god skills it uses its own special attacks; when that
// period runs out it walks to one of the living statues nearby and strikes it with that god's
// transfer skill. The struck statue hands its god's attack set to the controller, which then
// fights with it for a random time before returning to its own. A statue destroyed while its
// skills are in use sends the Rodovi home with its own attacks.
//
// Owned by the ObjectManager; owns its states. The Rodovi entity fills the god sets from its
// record. Main thread only.
#pragma once

#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterState.h"
#include "Game/AI/States/ControllerMonsterStates.h"

#include <array>
#include <cstdint>

namespace GAME {

class ControllerRodovi : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerRodovi)

public:
    static constexpr int kGods = 4;
    /// The set of the Rodovi's own attacks, and the current set while no god is granted.
    static constexpr int32_t kOwnSet = 4;
    /// The statues are looked for this near the Rodovi.
    static constexpr float kStatueReach = 500.0f;
    /// The most redraws made to keep the same statue from being chosen twice in a row; after
    /// them the last draw stands.
    static constexpr int kStatueRedraws = 10;

    /// One special attack of a set.
    struct Attack {
        uint32_t skillId = 0;
        int32_t timeoutMs = 0;
        int32_t delayMs = 0;
        int32_t chance = 0;
        int32_t rangeClass = 0;
    };
    using AttackSet = std::array<Attack, kSpecialAttackCount>;

    ControllerRodovi();

    /// The monster controller's keys, then the four period bounds.
    void Load(const LoadTable& record) override;
    /// The AI start, then the first period without god skills and the own set.
    void Initialize() override;
    /// The monster update, then the two period countdowns while the state carries an enemy.
    void Update(int elapsedMs) override;

    /// Makes the set of the statue's god the monster's special attacks; an index outside the
    /// four gods is ignored.
    void TakeGodSkills(int32_t statueIndex);
    /// When the god's set is in use: back to the own set and home.
    void OnStatueDestroyed(int32_t statueIndex);

    /// Attack k (0 to 4) of god g's set, as the Rodovi entity reads it.
    void SetGodAttack(int god, int index, const Attack& attack);
    void SetGodSkillId(int god, uint32_t skillId);
    const Attack& GetAttack(int set, int index) const { return skillSets_.at(set).at(index); }
    uint32_t GetGodSkillId(int god) const { return godSkillIds_.at(god); }
    int32_t GetCurrentSet() const { return currentSet_; }
    int32_t GetLastStatueIndex() const { return lastStatueIndex_; }
    int32_t GetWithoutGodSkillsMs() const { return withoutGodSkillsMs_; }
    int32_t GetWithGodSkillsMs() const { return withGodSkillsMs_; }

protected:
    void CreateStates() override;

private:
    /// Loads the set into the monster's five special attacks and makes it current.
    void UseSet(int32_t set);
    /// A random time between the bounds: min + (max - min) * rand() / 2^31.
    static int32_t RandomPeriod(int32_t minMs, int32_t maxMs);
    /// Sets off for one of the living statues nearby; false when there is none.
    bool ChooseStatue();
    /// The own set again and the god's effect switched off on every machine.
    void EndGodPeriod();

    std::array<AttackSet, kGods + 1> skillSets_{};
    int32_t minTimeWithoutGodSkills_ = 3000;
    int32_t maxTimeWithoutGodSkills_ = 6000;
    int32_t withoutGodSkillsMs_ = 0;
    int32_t minTimeWithGodSkills_ = 10000;
    int32_t maxTimeWithGodSkills_ = 20000;
    int32_t withGodSkillsMs_ = -1;
    std::array<uint32_t, kGods> godSkillIds_{};
    int32_t lastStatueIndex_ = -1;
    int32_t currentSet_ = kOwnSet;
};

/// Walks to the statue (the state's value) to strike it with the transfer skill.
class ControllerRodoviStatePursueStatue : public MonsterStateBase {
public:
    explicit ControllerRodoviStatePursueStatue(ControllerRodovi& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;

private:
    void ToAttack();
    void GiveUp();
};

/// The monster attack on the statue with the transfer skill; then "Return".
class ControllerRodoviStateAttackStatue : public ControllerMonsterStateAttack {
public:
    explicit ControllerRodoviStateAttackStatue(ControllerRodovi& controller);
    void Update(int elapsedMs) override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnExit() override;
};

} // namespace GAME
