// A chest or another fixed item that a character opens once to release loot. It is closed or
// open, has an idle and an open animation, an opening sound and effect, and an optional guard
// lock: while monsters of a given rank that can act stand within a radius, it is locked and shows
// a lock effect. Its controller turns a use into the open state for every peer and rolls the loot
// when the open animation reaches its "lootGen" event, so the loot comes out as the lid lifts.
//
// Owned by the ObjectManager; it owns its controller and its open sound. Main thread only after
// the record load.
#pragma once

#include "Engine/Animation/Animation.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemController.h"

#include <cstdint>
#include <string>

namespace GAME {

class FixedItemContainer : public FixedItem {
    GAME_DECLARE_CLASS(FixedItemContainer)

public:
    /// The rank of "LockedClassification" words other than the four monster ranks: nothing locks.
    static constexpr uint32_t kNoLockingRank = 999;
    static constexpr int32_t kGuardCheckIntervalMs = 500;
    static constexpr int32_t kEffectFadeDelayMs = 8000;

    FixedItemContainer() = default;
    ~FixedItemContainer() override;

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void InitialUpdate() override;
    void Update(int elapsedMs) override;
    void Use(uint32_t userId) override;
    void SetState(uint32_t state, uint32_t userId, bool instant, bool withSound) override;
    bool IsUsable() const override { return GetState() == FixedItemStates::kContainerClosed; }
    /// While open and pathable the container blocks nothing, also after it was out of sight or
    /// moved.
    void RebuildObstacles() override;

    /// The opening: sound, animation, effect pack, the alarm to nearby monsters, the skill's
    /// warning and "GameEvent_FixedItemUse".
    void Open();
    /// True when a monster of at least the locking rank that can act stands within the radius.
    bool IsGuarded() const;

    bool IsPathableWhenOpen() const { return pathableWhenOpen_; }
    bool HasGuardLock() const { return guardLock_; }
    bool IsGuardCheckEnabled() const { return guardCheckEnabled_; }
    uint32_t GetLockedClassification() const { return lockedClassification_; }
    uint32_t GetOpenerId() const { return openerId_; }
    uint32_t GetLockedEffectId() const { return lockedEffectId_; }

private:
    void UpdateLockEffect();

    Animation idleAnimation_;
    Animation openAnimation_;
    uint32_t openSoundId_ = 0;
    std::string openFxPakName_;
    bool pathableWhenOpen_ = false;
    bool guardLock_ = false;
    bool guardCheckEnabled_ = true;
    float lockedRadius_ = 0.0f;
    int32_t guardCheckCountdownMs_ = 0;
    uint32_t lockedClassification_ = kNoLockingRank;
    uint32_t openerId_ = 0;
    std::string lockedEffectName_;
    uint32_t lockedEffectId_ = 0;
    int32_t effectFadeCountdownMs_ = kEffectFadeDelayMs;
};

/// Opens the container for every peer on a use and rolls its loot at the open animation's
/// "lootGen" events.
class FixedItemContainerController : public FixedItemController {
public:
    enum class Phase : uint32_t { None = 0, Closed = 1, Opening = 2, Opened = 3 };

    void OnStateInitialised() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnUse() override;

    Phase GetPhase() const { return phase_; }

private:
    Phase phase_ = Phase::None;
};

} // namespace GAME
