// Two fixed items without controllers. A quest object is something a quest asks the player to
// use: it can be used only while locked, its use only announces itself (quest conditions wait for
// that), and a quest action then unlocks it, which shows its open look. A well is never used.
//
// Owned by the ObjectManager; a quest object owns its two sound packs. Main thread only after the
// record load.
#pragma once

#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemLockLook.h"

#include <cstdint>

namespace GAME {

class FixedItemQuestObject : public FixedItem {
    GAME_DECLARE_CLASS(FixedItemQuestObject)

public:
    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    /// The look of the lock shown at its last frame, as a level save left it.
    void InitialUpdate() override;
    /// Announces a use while locked; an open object does nothing.
    void Use(uint32_t userId) override;
    void SetState(uint32_t /*state*/, uint32_t /*userId*/, bool /*instant*/, bool /*withSound*/) override {}
    bool IsUsable() const override { return IsLocked(); }
    void SetLocked(bool locked) override;

private:
    FixedItemLockLook look_;
};

class FixedItemWell : public FixedItem {
    GAME_DECLARE_CLASS(FixedItemWell)

public:
    void SetState(uint32_t /*state*/, uint32_t /*userId*/, bool /*instant*/, bool /*withSound*/) override {}
    bool IsUsable() const override { return false; }
};

} // namespace GAME
