// The controller of the terracotta warriors: monsters that stand until an enemy is ahead of them,
// then march straight on in the direction they face, and go over to the monster "Return" once an
// enemy is close in front. It keeps every monster state and behaviour, with its own "Startup"
// and an added "AttackMarch"; the Bandari wakes its warriors by switching them to the march.
//
// Owned by the ObjectManager; owns its states. Main thread only.
#pragma once

#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterState.h"

namespace GAME {

class ControllerTerracotta : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerTerracotta)

public:
    static constexpr float kDefaultAttackRange = 2.0f;
    static constexpr float kDefaultMarchRange = 0.0f;
    /// The length of one step of the march.
    static constexpr float kMarchStep = 5.0f;

    /// The monster controller's keys, then "AttackRange" and "MarchRange".
    void Load(const LoadTable& record) override;

    float GetAttackRange() const { return attackRange_; }
    float GetMarchRange() const { return marchRange_; }
    /// How far ahead of the warrior the character stands along its facing; 0 behind it.
    float GetDistanceAhead(const Character& enemy) const;

protected:
    void CreateStates() override;

private:
    float attackRange_ = kDefaultAttackRange;
    float marchRange_ = kDefaultMarchRange;
};

/// Stands idle; the angriest enemy less than the march range ahead starts the march, one less
/// than the attack range ahead sends the warrior to "Return". An enemy behind counts as 0 ahead.
class ControllerTerracottaStateStartup : public MonsterStateBase {
public:
    explicit ControllerTerracottaStateStartup(ControllerTerracotta& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;

private:
    ControllerTerracotta& terracotta_;
};

/// Walks in steps straight ahead until an enemy is within the attack range in front.
class ControllerTerracottaStateAttackMarch : public MonsterStateBase {
public:
    explicit ControllerTerracottaStateAttackMarch(ControllerTerracotta& controller);
    void OnEnter() override { MarchOn(); }
    void OnMoveEnded() override { MarchOn(); }
    void Update(int elapsedMs) override;

private:
    void MarchOn();

    ControllerTerracotta& terracotta_;
};

} // namespace GAME
