// The marker a level designer places where players enter a level. In the game it is inert and
// invisible: it takes part in no collision, path blocking or replication, and is drawn only in
// editor mode. Created by class name from the level data; owned by the ObjectManager.
#pragma once

#include "Engine/Entities/Actor.h"

namespace GAME {

class PlayerSpawnPoint : public Actor {
    GAME_DECLARE_CLASS(PlayerSpawnPoint)

public:
    PlayerSpawnPoint() = default;

    bool IsSolid() const override { return false; }
    bool CanCollideWith(const Entity& other) const override { return false; }
    /// The actor's first update, then visible only in editor mode.
    void InitialUpdate() override;
    bool BlocksPathing() const override { return false; }
    bool IsReplicated() const override { return false; }
};

} // namespace GAME
