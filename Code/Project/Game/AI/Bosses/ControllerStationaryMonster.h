// The controller of monsters that never move (turrets, plants): a reduced monster state table in
// which every moving state leads back to "Idle", and a pursuit that only attacks a target in
// range and in a clear line of fire.
//
// Owned by the ObjectManager; owns its states. Main thread only.
#pragma once

#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterState.h"
#include "Game/AI/States/ControllerMonsterStates.h"

namespace GAME {

class ControllerStationaryMonster : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerStationaryMonster)

public:
    bool CanMove() const override { return false; }

protected:
    void CreateStates() override;
};

/// The monster idle state that requests an idle action on entry.
class ControllerStationaryMonsterStateIdle : public ControllerMonsterStateIdle {
public:
    using ControllerMonsterStateIdle::ControllerMonsterStateIdle;
    void OnEnter() override;
};

/// Attacks the target only from where the monster stands and in a clear line of fire (the
/// monster states' clear-line test); otherwise back to "Idle".
class ControllerStationaryMonsterStatePursue : public MonsterStateBase {
public:
    explicit ControllerStationaryMonsterStatePursue(ControllerMonster& controller);
    void OnEnter() override;
};

/// Stands in for every state that would move the monster: goes to "Idle" at once.
class ControllerStationaryMonsterStateGoToIdle : public MonsterStateBase {
public:
    explicit ControllerStationaryMonsterStateGoToIdle(ControllerMonster& controller);
    void OnEnter() override;
};

} // namespace GAME
