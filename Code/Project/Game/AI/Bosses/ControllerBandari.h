// The controller of the Bandari, a boss that teleports away from danger: each time its life
// falls through the next threshold, or an enemy comes too close, it casts its fifth special
// attack (a teleport) at its next teleport point, and each teleport wakes a group of terracotta
// warriors. The points and the warriors are found in the level's entity groups: a "Bandari"
// group holding the boss (or the proxy that spawned it) and a member group "Bandari Teleport
// Points"; a "Bandari Teleport Points" group holding a point has a member group "Terracotta
// Warriors".
//
// Owned by the ObjectManager; owns its states. Main thread only.
#pragma once

#include "Game/AI/ControllerMonster.h"
#include "Utility/Math/UniqueId.h"

#include <cstdint>
#include <vector>

namespace GAME {

class ControllerBandari : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerBandari)

public:
    static constexpr const char* kBossGroup = "Bandari";
    static constexpr const char* kPointsGroup = "Bandari Teleport Points";
    static constexpr const char* kWarriorsGroup = "Terracotta Warriors";

    /// The monster controller's patrol points, then the teleport points of the boss's group.
    void OnParentSet() override;
    /// The AI start, then the life the thresholds are measured against.
    void Initialize() override;
    /// The monster update, then the life thresholds.
    void Update(int elapsedMs) override;
    /// Every target scan looks for the closest enemy within "enemyTooClose".
    bool WantsToFlee() override { return true; }
    bool OnEnemyTooCloseOverride(uint32_t enemyId, float distance) override;
    /// The teleport has arrived: enabled again, a new home and no threat.
    void OnTeleported(const WorldVec3& position) override;

    /// Wakes the warriors of the next point and pushes the teleport; false when it cannot.
    bool Teleport();

    const std::vector<UniqueId>& GetTeleportPoints() const { return teleportPoints_; }
    void SetTeleportPoints(std::vector<UniqueId> points) { teleportPoints_ = std::move(points); }
    uint32_t GetTeleportsDone() const { return teleportsDone_; }
    bool IsTeleportEnabled() const { return teleportEnabled_; }
    float GetReferenceLife() const { return referenceLife_; }

private:
    std::vector<UniqueId> teleportPoints_;
    uint32_t teleportsDone_ = 0;
    bool teleportEnabled_ = true;
    float referenceLife_ = 0.0f;
};

} // namespace GAME
