// A portal fixed item. A static portal is placed with the level and links two places (a boat, a
// ferry, a passage): the local player's use offers the passage to the other member of the entity
// group it belongs to. A player portal is one a player opened during play: the rules list it with
// its owner, the owner's party may use it to open the teleport menu, and once the list drops it
// the portal closes and goes away two seconds later. Either kind shows an open or a closed look
// that follows its lock. It has no controller: its use and its update do everything.
//
// Owned by the ObjectManager; it owns its two sound packs. Main thread only after the record
// load.
#pragma once

#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemLockLook.h"
#include "Utility/Math/UniqueId.h"

#include <cstdint>
#include <string>

namespace GAME {

class FixedItemTeleport : public FixedItem {
    GAME_DECLARE_CLASS(FixedItemTeleport)

public:
    static constexpr const char* kDefaultTextTag = "tagSBoatQuestion";
    /// How long an unlisted player portal stays, and the longest step one frame counts.
    static constexpr int32_t kOrphanLifetimeMs = 2000;
    static constexpr int32_t kOrphanStepMs = 100;
    static constexpr int32_t kPortalErrorType = 12;

    FixedItemTeleport() = default;
    ~FixedItemTeleport() override = default;

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void InitialUpdate() override;
    /// After the fixed item's byte: whether a unique id follows, then its four words, so that a
    /// client's portals carry the host's ids, which the boat lookup needs.
    void WriteReplicationData(NetPacketWriter& writer) const override;
    void ReadReplicationData(NetPacketReader& reader) override;
    void ApplyReplicationData() override;
    void Update(int elapsedMs) override;
    std::wstring GetDisplayName(bool flag) const override;
    void Use(uint32_t userId) override;
    /// Open, or closed with a text to show.
    bool IsUsable() const override;
    /// The user walks onto the portal.
    WorldVec3 GetUsePosition(uint32_t userId) override;
    void SetLocked(bool locked) override;
    /// Player portals never block paths.
    void RebuildObstacles() override;
    void RemoveObstacles() override;

    /// Plays the look of the lock; unless only the animation is asked for, also its sound and
    /// effect pack.
    void ShowLockLook(bool animationOnly);

    bool IsStaticPortal() const { return staticPortal_; }
    const std::string& GetTextTag() const { return textTag_; }
    const std::wstring& GetOwnerName() const { return ownerName_; }
    int32_t GetOrphanTime() const { return orphanTimeMs_; }

private:
    void StartBoatPassage();
    void UsePlayerPortal(uint32_t userId);

    bool staticPortal_ = false;
    FixedItemLockLook look_;
    std::string textTag_ = kDefaultTextTag;
    std::wstring ownerName_;
    int32_t orphanTimeMs_ = 0;
    bool replicatedHasUniqueId_ = false;
    UniqueId replicatedUniqueId_;
};

} // namespace GAME
