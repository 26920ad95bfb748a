// The controller of the Ormenos, a boss that fights with a thrown weapon (a telekinesis attack).
// It keeps every monster state, except that its attack does not end at the attack animation's
// end while its telekinesis grab is still under way.
//
// Owned by the ObjectManager; owns its states. Main thread only.
#pragma once

#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterStates.h"

namespace GAME {

class ControllerOrmenos : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerOrmenos)

protected:
    void CreateStates() override;
};

class ControllerOrmenosStateAttack : public ControllerMonsterStateAttack {
public:
    using ControllerMonsterStateAttack::ControllerMonsterStateAttack;
    /// An "End" while the telekinesis skill of the attack is not idle is ignored.
    void OnAnimationEvent(const Md5Digest& event) override;
};

} // namespace GAME
