// The Megalesios, a boss that cannot be hurt until its conduit is destroyed. It waits idle and
// invincible; a quest's use-skill command starts the fight: it launches its fifth special attack
// once, then attacks the first conduit within its view with its first special attack every 1 to
// 5 seconds; when the conduit is gone it becomes vulnerable and fights as an ordinary monster.
// The conduit's own controller only idles and dies.
//
// Owned by the ObjectManager; each owns its states. Main thread only.
#pragma once

#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterState.h"

#include <cstdint>

namespace GAME {

class Megalesios;

class ControllerMegalesios : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerMegalesios)

protected:
    void CreateStates() override;
};

class ControllerMegalesiosConduit : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerMegalesiosConduit)

protected:
    /// Only "Startup", "Idle", "Dying" and "Dead": the conduit never moves or fights.
    void CreateStates() override;
};

/// Idle and invincible until the fight starts; straight to the conduit once it has.
class ControllerMegalesiosStateStartup : public MonsterStateBase {
public:
    explicit ControllerMegalesiosStateStartup(ControllerMegalesios& controller);
    void OnEnter() override;
    void QuestUseSkill(uint32_t skillId, uint32_t targetId) override;
};

/// Uses the fifth special attack once.
class ControllerMegalesiosStateLaunchBursts : public MonsterStateBase {
public:
    explicit ControllerMegalesiosStateLaunchBursts(ControllerMegalesios& controller);
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
};

/// Attacks the conduit until it is gone; leaving makes the boss vulnerable.
class ControllerMegalesiosStateAttackConduit : public MonsterStateBase {
public:
    explicit ControllerMegalesiosStateAttackConduit(ControllerMegalesios& controller);
    void OnEnter() override;
    void OnExit() override;
    void Update(int elapsedMs) override;

    uint32_t GetConduitId() const { return conduitId_; }
    int32_t GetAttackTimer() const { return attackTimer_; }

private:
    int32_t attackTimer_ = 0;
    uint32_t conduitId_ = 0;
};

} // namespace GAME
