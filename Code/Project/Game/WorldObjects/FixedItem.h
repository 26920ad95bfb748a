// The common base of everything placed in a level that characters use where it stands: chests,
// doors, shrines and the like. It adds to an actor a small state code that each kind interprets,
// a lock with its own sound and text, a bonus granted to characters, an optional skill fired after
// a delay, sounds keyed to animation events, an effect the kinds switch on and off, an item
// dropped once for every member of the user's party, path-finding obstacles built from the mesh's
// hit boxes and the "SpawnPoint" where produced things appear.
//
// What must happen once for every machine is decided by a FixedItemController, which only the
// machine that runs the rules owns; it changes the item only through configuration commands, so
// every peer applies the same change. The kinds make their controller in their initial update.
//
// Owned by the ObjectManager; the item owns its controller, its skill and its locked sound.
// Records load on the level-loading thread; everything else is main thread only.
#pragma once

#include "Engine/Effects/SpecialFX.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Sound/AnimationSound.h"
#include "Game/Characters/Bonus.h"
#include "Game/Characters/Team.h"
#include "Game/Skills/AuraManager.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class DynamicObstacle;
class FixedItemController;
class FixedItemSkill;
class SoundPak;

/// The state codes of the fixed-item kinds; they travel in a 7-bit field, so all stay below 128.
namespace FixedItemStates {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kContainerClosed = 1;
inline constexpr uint32_t kContainerOpen = 2;
inline constexpr uint32_t kShrineIdle = 3;
inline constexpr uint32_t kShrineIdleToActive = 4;
inline constexpr uint32_t kShrineActive = 5;
inline constexpr uint32_t kShrineActiveToDormant = 6;
inline constexpr uint32_t kShrineDormant = 7;
inline constexpr uint32_t kShrineDormantToIdle = 8;
inline constexpr uint32_t kDoorClosed = 9;
inline constexpr uint32_t kDoorOpen = 10;
/// Only a request: the door opens and stops closing by itself.
inline constexpr uint32_t kDoorOpenForGood = 11;
} // namespace FixedItemStates

class FixedItem : public Actor {
    GAME_DECLARE_CLASS(FixedItem)

public:
    static constexpr float kNotifyRadius = 20.0f;
    static constexpr int kSoundCount = 5;
    /// The reward source of a bonus granted while a shrine is active.
    static constexpr int32_t kActiveShrineSource = 4;

    FixedItem();
    ~FixedItem() override;

    // --- Entity and actor ---

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void OnAddedToLevel(Level& level) override;
    void OnRemovedFromLevel(Level& level) override;
    void OnMovedInLevel(Level& level) override;
    bool IsSolid() const override { return false; }
    void InitialUpdate() override;
    bool BlocksPathing() const override { return false; }
    /// A fixed item stays when its level is not loaded.
    bool DiscardIfLevelNotLoaded() const override { return false; }
    bool IsReplicated() const override { return true; }
    /// One byte: the state in bits 0 to 6, the lock in bit 7.
    void WriteReplicationData(NetPacketWriter& writer) const override;
    void ReadReplicationData(NetPacketReader& reader) override;
    void ApplyReplicationData() override;
    bool IsKeptInLevelState() const override { return true; }
    void SaveState(BinaryWriter& writer) const override;
    void LoadState(MemoryReader& reader) override;
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;
    bool IsStaticObject() const override { return true; }
    void Update(int elapsedMs) override;
    /// With the flag: "^y" first and no lock text; without: the lock text on a new line.
    std::wstring GetDisplayName(bool flag) const override;

    // --- Use ---

    /// Tells the controller of the use, and plays the locked sound when the item refuses it.
    virtual void Use(uint32_t userId);
    /// Grants the bonus to every target that is a character, and announces "GameEvent_FixedItemUse"
    /// when the user is a player; run by the target command.
    virtual void ApplyBonusToTargets(uint32_t userId, const std::vector<uint32_t>& targetIds);
    /// Hands the targets to the skill; run by the skill-target command.
    virtual void ApplySkillToTargets(uint32_t userId, const std::vector<uint32_t>& targetIds);
    /// The state machine of a kind; nothing here. The state-change command calls it with instant
    /// false.
    virtual void SetState(uint32_t state, uint32_t userId, bool instant, bool withSound);
    /// The interface offers the item for tapping only while this is true.
    virtual bool IsUsable() const { return false; }
    virtual bool CanBeUsedBy(uint32_t /*userId*/) const { return true; }
    /// Where the user stands to use the item.
    virtual WorldVec3 GetUsePosition(uint32_t userId);
    virtual float GetUseTolerance() const { return 1.0f; }
    virtual FixedItemSkill* GetSkill() const;
    virtual int32_t GetSkillDelay() const { return skillDelayMs_; }
    virtual void SetLocked(bool locked) { locked_ = locked; }
    virtual bool IsLocked() const { return locked_; }
    /// True when the position lies on the side the item faces.
    virtual bool IsInFront(const WorldVec3& position) const;
    virtual float GetUseDistance(float userRadius) const;
    virtual bool IsAutoClose() const { return false; }
    virtual bool IsOneWayBlocked(uint32_t /*userId*/) const { return false; }
    virtual void RebuildObstacles();
    virtual void RemoveObstacles();
    virtual void DrawObstacles() const;

    // --- Shared by the kinds and their controllers ---

    uint32_t GetState() const { return state_; }
    uint32_t GetPendingState() const { return pendingState_; }
    /// Stores the state and tells the controller; the kinds call it at every transition.
    void SetStateValue(uint32_t state);
    /// Alerts the characters near the item that the item's team selects to the user.
    void NotifyNearbyCharacters(uint32_t userId);
    void TriggerSkillWarning();
    void PlayLockedSound();
    /// The mesh point "SpawnPoint" in world coordinates, or the item's own frame.
    WorldCoords GetSpawnPoint() const;
    void SetPartyDropDescription(const ItemReplicaInfo& item);
    const ItemReplicaInfo& GetPartyDropDescription() const { return partyDrop_; }
    void SetProxyLevel(uint32_t level) { proxyLevel_ = level; }
    uint32_t GetProxyLevel() const { return proxyLevel_; }
    /// The record's object when it is a FixedItemSkill; anything else is destroyed again.
    FixedItemSkill* CreateSkill(const std::string& recordName);
    /// The record's object when it is a SoundPak; 0 otherwise (anything else is destroyed).
    static uint32_t CreateSoundPak(const std::string& recordName);
    /// Plays the pack of the id once at the item, when there is one.
    void PlaySoundOnce(uint32_t soundId) const;
    /// Places an effect pack in the world at the item; anything but an FxPak is destroyed.
    void PlaceFxPak(const std::string& recordName) const;

    FixedItemController* GetController() const { return controller_.get(); }
    const Bonus& GetBonus() const { return bonus_; }
    const Team& GetTeam() const { return team_; }
    AuraManager& GetAuras() { return auras_; }
    const std::string& GetLockedTextTag() const { return lockedTextTag_; }
    size_t GetObstacleCount() const { return obstacles_.size(); }
    int32_t GetFrameDelta() const { return frameDeltaMs_; }

protected:
    /// The creation sequence every kind with a controller follows: the previous controller goes,
    /// and on a machine that does not run the rules none is installed.
    void InstallController(std::unique_ptr<FixedItemController> controller);
    SpecialFX& GetActiveEffect() { return activeEffect_; }
    /// The next update in sight rebuilds the obstacles.
    void RequestObstacleRefresh() { obstacleRefreshRequested_ = true; }
    SoundPak* GetLockedSound() const;
    void AddObstacle(std::unique_ptr<DynamicObstacle> obstacle);

private:
    uint32_t state_ = FixedItemStates::kNone;
    uint32_t pendingState_ = FixedItemStates::kNone;
    SpecialFX activeEffect_;
    Bonus bonus_;
    std::unique_ptr<FixedItemController> controller_;
    AuraManager auras_;
    AnimationSound animationSounds_;
    std::array<std::string, kSoundCount> soundNames_;
    uint32_t skillId_ = 0;
    int32_t skillDelayMs_ = 0;
    std::vector<std::unique_ptr<DynamicObstacle>> obstacles_;
    bool obstacleRefreshRequested_ = false;
    Team team_;
    uint32_t proxyLevel_ = 0;
    GameTimer timer_;
    int32_t frameDeltaMs_ = 0;
    bool locked_ = false;
    std::string lockedTextTag_;
    ItemReplicaInfo partyDrop_;
    uint32_t lockedSoundId_ = 0;
    int32_t obstacleCountdown_ = 0;
    uint32_t replicatedState_ = 0;
    bool replicatedLocked_ = false;
};

} // namespace GAME
