// Marks that level designers place in the menu scene: where a camera stands and where a hero's
// stand is. They carry no rules and nothing looks them up; they exist so that their records can be
// created, placed and saved with the scene, and they are hidden in the running game. Owned by the
// object manager with the scene's region. Main thread only.
#pragma once

#include "Engine/Entities/Actor.h"

namespace GAME {

class HallOfFameCamera : public Actor {
    GAME_DECLARE_CLASS(HallOfFameCamera)

public:
    /// Nothing collides with a mark.
    bool CanCollideWith(const Entity& /*other*/) const override { return false; }
    /// Seen only when the engine runs as a tool.
    void InitialUpdate() override;
    /// The host makes it; a client does not create it from the level file.
    bool IsReplicated() const override { return true; }
};

class HallOfFameStand : public Actor {
    GAME_DECLARE_CLASS(HallOfFameStand)

public:
    bool CanCollideWith(const Entity& /*other*/) const override { return false; }
    void InitialUpdate() override;
    bool IsReplicated() const override { return true; }
};

} // namespace GAME
