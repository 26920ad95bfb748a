// Doors: fixed items that open and close, block paths while closed, may open from one side only,
// may close by themselves when nobody stands near, and can be told to open for good.
// FixedItemDoorBase holds the door logic and its sounds; the kinds differ in how the door looks
// and blocks: FixedItemDoor plays an open and a close animation and builds its obstacles from its
// mesh's hit boxes, FixedItemDoorApolloHack is such a door whose obstacle is one cylinder, and
// FixedItemDoorSwapping has no animation and swaps between an open and a closed mesh. The
// controller turns uses into open and close commands and closes auto-closing doors when the
// doorway is empty.
//
// Owned by the ObjectManager; a door owns its controller and its sound packs. Main thread only
// after the record load.
#pragma once

#include "Engine/Animation/Animation.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemController.h"

#include <cstdint>
#include <string>

namespace GAME {

class FixedItemDoorBase : public FixedItem {
    GAME_DECLARE_CLASS(FixedItemDoorBase)

public:
    static constexpr int32_t kDefaultFadeMs = 1000;

    FixedItemDoorBase() = default;
    ~FixedItemDoorBase() override;

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void InitialUpdate() override;
    /// The fixed item's data, then whether the door still closes by itself.
    void SaveState(BinaryWriter& writer) const override;
    void LoadState(MemoryReader& reader) override;
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;
    void Use(uint32_t userId) override;
    void SetState(uint32_t state, uint32_t userId, bool instant, bool withSound) override;
    bool IsUsable() const override;
    /// On the user's side of the door at the use distance; empty when the user cannot reach it.
    WorldVec3 GetUsePosition(uint32_t userId) override;
    float GetUseDistance(float userRadius) const override;
    bool IsAutoClose() const override { return autoClose_; }
    bool IsOneWayBlocked(uint32_t userId) const override;

    /// Presentation of the kinds; the base shows nothing. The two plays answer whether an
    /// animation now runs, whose "End" then completes the move.
    virtual bool PlayOpen() { return false; }
    virtual void SnapOpen() {}
    virtual bool PlayClose() { return false; }
    virtual void SnapClosed() {}

    bool IsOpenOnly() const { return openOnly_; }
    bool IsOneWayDoor() const { return oneWayDoor_; }
    /// True from the start of an opening or closing animation to its "End".
    bool IsTransitionRunning() const { return transitionRunning_; }

private:
    /// Opens or shuts the portals of the door's region that lie within its radius.
    void SetDoorwayOpen(bool open);

    uint32_t closeSoundId_ = 0;
    uint32_t openSoundId_ = 0;
    std::string closeFxPakName_;
    std::string openFxPakName_;
    uint32_t openSoundLoopId_ = 0;
    int32_t openSoundFadeMs_ = kDefaultFadeMs;
    uint32_t closedSoundLoopId_ = 0;
    int32_t closedSoundFadeMs_ = kDefaultFadeMs;
    bool openOnly_ = false;
    bool autoClose_ = false;
    bool oneWayDoor_ = false;
    bool reverseOneWayDirection_ = false;
    bool transitionRunning_ = false;
};

/// A door with an open and a close animation; its obstacles follow the animated hit boxes.
class FixedItemDoor : public FixedItemDoorBase {
    GAME_DECLARE_CLASS(FixedItemDoor)

public:
    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    /// Every animation event rebuilds the obstacles.
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;
    bool PlayOpen() override;
    void SnapOpen() override;
    bool PlayClose() override;
    void SnapClosed() override;

private:
    Animation openAnimation_;
    Animation closeAnimation_;
};

/// A door whose obstacle is one upright cylinder at its position.
class FixedItemDoorApolloHack : public FixedItemDoor {
    GAME_DECLARE_CLASS(FixedItemDoorApolloHack)

public:
    void Load(const LoadTable& record) override;
    void RebuildObstacles() override;
    float GetSphereSize() const { return sphereSize_; }

private:
    float sphereSize_ = 2.0f;
};

/// A door without animation that shows its open or its closed mesh; its obstacles come from the
/// mesh it shows.
class FixedItemDoorSwapping : public FixedItemDoorBase {
    GAME_DECLARE_CLASS(FixedItemDoorSwapping)

public:
    void Load(const LoadTable& record) override;
    bool PlayOpen() override;
    void SnapOpen() override;
    bool PlayClose() override;
    void SnapClosed() override;

    const std::string& GetOpenMesh() const { return openMesh_; }
    const std::string& GetClosedMesh() const { return closedMesh_; }

private:
    void Show(const std::string& mesh);

    std::string openMesh_;
    std::string closedMesh_;
};

/// Opens and closes the door for every peer and closes an auto-closing door once nobody stands in
/// the doorway.
class FixedItemDoorController : public FixedItemController {
public:
    enum class Phase : uint32_t { None = 0, Closed = 1, Closing = 2, Opening = 3, Open = 4 };

    void SetRecordName(const std::string& name) override;
    void OnStateInitialised() override;
    void Update(int elapsedMs) override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnUse() override;

    Phase GetPhase() const { return phase_; }

private:
    FixedItemDoorBase* GetDoor() const;
    void Request(uint32_t state, uint32_t userId);
    void FollowDoorState(uint32_t state);

    Phase phase_ = Phase::None;
    bool openOnly_ = false;
    uint32_t initialState_ = 0;
    /// The state of the last command sent, until the door reaches it; 0 for none.
    uint32_t requestedState_ = 0;
};

} // namespace GAME
