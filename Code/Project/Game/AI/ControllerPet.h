// The controller of a summoned creature: a monster controller under a class name of its own, so
// that a pet's record can name it and code can tell a pet from an ordinary monster. The pet's
// behaviour toward its owner and enemies comes from its record and from the summoning skill.
//
// Owned by the ObjectManager. Main thread only.
#pragma once

#include "Game/AI/ControllerMonster.h"

namespace GAME {

class ControllerPet : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerPet)

public:
    ControllerPet() = default;
    ~ControllerPet() override = default;
};

} // namespace GAME
