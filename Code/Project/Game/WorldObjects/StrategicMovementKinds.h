// The three kinds of strategic-movement point. Each decides from the local player's lists (one set
// per difficulty, kept by the Player) whether it shows its active look, records itself there when
// the player first comes near, and does one thing when used: a map marker is only discovered, a
// respawn shrine becomes the place the hero comes back to after death, and a teleport shrine
// becomes a travel destination and opens the travel menu. Points are known to the lists by their
// unique ids.
//
// Owned by the ObjectManager; main thread only after the record load.
#pragma once

#include "Game/WorldObjects/StrategicMovementBase.h"

#include <cstdint>
#include <vector>

namespace GAME {

/// A point of the map that the hero discovers by coming near; it cannot be used.
class StrategicMovementMarker : public StrategicMovementBase {
    GAME_DECLARE_CLASS(StrategicMovementMarker)

public:
    StrategicMovementMarker();

    void OnAddedToLevel(Level& level) override;
    void OnMovedInLevel(Level& level) override;
    bool IsUsable() const override { return false; }
    /// Active once the local player has discovered it.
    StrategicMovementState GetInitialState() override;
    /// Records the marker as discovered; always true.
    bool CanActivate(Player& player) override;
};

/// The place the hero comes back to after death. Only the current one stays active; one found
/// before must be used to become current again. It also heals the characters near it.
class StrategicMovementRespawnShrine : public StrategicMovementBase {
    GAME_DECLARE_CLASS(StrategicMovementRespawnShrine)

public:
    static constexpr int32_t kHealIntervalMs = 1000;
    static constexpr const char* kHealEffect = "Records/Effects/Storm/343_SpellBreaker_FX.dbr";

    void Load(const LoadTable& record) override;
    void AddMapMarkers(std::vector<MapMarker>& markers) override;
    void OnAddedToLevel(Level& level) override;
    void OnMovedInLevel(Level& level) override;
    /// The point's update, then the healing pulse on the machine that runs the rules.
    void Update(int elapsedMs) override;
    StrategicMovementState GetInitialState() override;
    bool CanActivate(Player& player) override;
    /// A locally controlled player makes a dormant shrine its respawn point.
    void Use(uint32_t characterId) override;
    /// Heals every target that is a character by the shrine's life values.
    void ApplyToTargets(const std::vector<uint32_t>& targetIds) override;

    /// True when the shrine is the local player's current respawn point.
    bool IsCurrentRespawnPoint();
    float GetHealthAbsolute() const { return healthAbsolute_; }
    float GetHealthPercent() const { return healthPercent_; }

private:
    int32_t healCountdownMs_ = 0;
    float healthAbsolute_ = 0.0f;
    float healthPercent_ = 0.0f;
};

/// A travel destination: found by coming near, it opens the travel menu when the local player
/// uses it.
class StrategicMovementTeleportShrine : public StrategicMovementBase {
    GAME_DECLARE_CLASS(StrategicMovementTeleportShrine)

public:
    static constexpr uint32_t kTutorialPage = 9;

    void AddMapMarkers(std::vector<MapMarker>& markers) override;
    /// The origin snapped to the ground below (or at) it.
    WorldVec3 GetUsePosition(uint32_t userId) const override;
    StrategicMovementState GetInitialState() override;
    bool CanActivate(Player& player) override;
    /// Sends "GameEvent_ActivateTeleportMenu" when the local player uses it.
    void Use(uint32_t characterId) override;
};

} // namespace GAME
