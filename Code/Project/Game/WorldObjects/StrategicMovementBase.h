// The base of the points through which the hero's progress over the map is bound: map markers,
// respawn shrines and teleport shrines. A point is a ground piece with two looks, dormant and
// active, each with its looping animation and sound (and, when active, a light that fades in). It
// wakes when the local player comes within its bind distance and the kind agrees (CanActivate),
// and while active it asks its kind every 250 ms whether it should stay so (GetInitialState). The
// state is decided on each machine for its own local player: the point is not replicated, but its
// state is kept with the level state. Markers and respawn shrines block pathing with one obstacle
// per hit box while placed; a teleport shrine leaves that to its tile.
//
// Owned by the ObjectManager; it owns its sound packs and obstacles, and its light through its
// attachments. Records load on the level-loading thread; the rest is main thread only.
#pragma once

#include "Engine/Animation/Animation.h"
#include "Engine/Sound/AnimationSound.h"
#include "Engine/Terrain/Tile.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class DynamicObstacle;
class Light;
class Player;
class SoundPak;

/// The look a point shows; the values are kept in level states.
enum class StrategicMovementState : int32_t {
    Undecided = 0,
    Editor = 1,
    Disabled = 2,
    Dormant = 3,
    Active = 4,
};

class StrategicMovementBase : public Tile {
    GAME_DECLARE_CLASS(StrategicMovementBase)

public:
    static constexpr float kNormalAnimationSpeed = 1.0f;
    /// Reaches a state at once (loading, first update).
    static constexpr float kInstantAnimationSpeed = 100.0f;
    static constexpr int32_t kDormantSoundFadeMs = 10;
    static constexpr int32_t kRecheckIntervalMs = 250;
    static constexpr int kSoundEvents = 5;

    StrategicMovementBase();
    /// Stops and destroys the sound packs and drops the obstacles.
    ~StrategicMovementBase() override;

    // --- Entity ---

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void OnRemovedFromLevel(Level& level) override;
    void InitialUpdate() override;
    bool BlocksPathing() const override { return true; }
    bool IsReplicated() const override { return false; }
    bool IsKeptInLevelState() const override { return true; }
    void SaveState(BinaryWriter& writer) const override;
    void LoadState(MemoryReader& reader) override;
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;
    void Update(int elapsedMs) override;

    // --- What the kinds decide ---

    /// Where a character stands to use the point: the origin here, whoever the user.
    virtual WorldVec3 GetUsePosition(uint32_t userId) const;
    /// The use action of a character; nothing here.
    virtual void Use(uint32_t characterId) {}
    virtual bool IsUsable() const { return state_ != StrategicMovementState::Disabled; }
    /// Run on every peer by StrategicMovementTargetConfigCmd; nothing here.
    virtual void ApplyToTargets(const std::vector<uint32_t>& targetIds) {}
    /// Shows the look of the state; nothing when it is the current one. An instant change plays
    /// at the instant speed and keeps the animation sounds silent until the next "End".
    virtual void SetState(StrategicMovementState state, bool instant);
    /// The state the kind wants now; Undecided here.
    virtual StrategicMovementState GetInitialState() { return StrategicMovementState::Undecided; }
    /// Whether the local player coming near wakes the point; false here.
    virtual bool CanActivate(Player& player) { return false; }
    /// Forgets the light and destroys every attached entity.
    virtual void RemoveAttachments();
    /// True when the point need not be in an entity group, or its group knows where it stands.
    virtual bool IsPlacedInGroup();
    /// One obstacle per hit box of the mesh, registered with the path finder.
    virtual void CreateObstacles();
    virtual void RemoveObstacles();

    // --- Read by the kinds and tests ---

    StrategicMovementState GetState() const { return state_; }
    float GetBindDistance() const { return bindDistance_; }
    int32_t GetFrameMs() const { return frameMs_; }
    int32_t GetLightFadeInMs() const { return lightFadeInMs_; }
    int32_t GetLightFadeRemainingMs() const { return lightFadeRemainingMs_; }
    uint32_t GetLightId() const { return lightId_; }
    bool AreAnimationSoundsSuppressed() const { return suppressAnimationSounds_; }
    size_t GetObstacleCount() const { return obstacles_.size(); }

protected:
    /// Markers need no entity group.
    void SetGroupMembershipRequired(bool required) { groupMembershipRequired_ = required; }
    void PlayLooping(SoundPak* pack);

private:
    float bindDistance_ = 0.0f;
    AnimationSound animationSounds_;
    std::array<std::string, kSoundEvents> soundNames_;
    Animation dormantAnimation_;
    Animation activeAnimation_;
    SoundPak* dormantSound_ = nullptr;
    SoundPak* dormantToActiveSound_ = nullptr;
    SoundPak* activeSound_ = nullptr;
    StrategicMovementState state_ = StrategicMovementState::Undecided;
    std::string lightName_;
    std::string lightAttachPointName_;
    int32_t lightFadeInMs_ = 1;
    uint32_t lightId_ = 0;
    int32_t lightFadeRemainingMs_ = 0;
    int32_t recheckCountdownMs_ = 0;
    int32_t frameMs_ = 0;
    GameTimer clock_;
    bool groupMembershipRequired_ = true;
    bool suppressAnimationSounds_ = false;
    std::vector<std::unique_ptr<DynamicObstacle>> obstacles_;
};

} // namespace GAME
