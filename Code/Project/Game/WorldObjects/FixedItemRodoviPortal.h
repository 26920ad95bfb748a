// The end-game portal by the final boss. The local player's use asks whether to leave, worded by
// whether the final boss has fallen; a yes saves the player, marks the end of the game reached and
// tells the interface. Its look follows its lock like a portal's; the end-game activity opens it.
//
// Owned by the ObjectManager; it owns its two sound packs. Main thread only after the record load.
#pragma once

#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemLockLook.h"

#include <cstdint>

namespace GAME {

class FixedItemRodoviPortal : public FixedItem {
    GAME_DECLARE_CLASS(FixedItemRodoviPortal)

public:
    /// The message type of the question and its reply.
    static constexpr int32_t kQuestionType = 7;

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void InitialUpdate() override;
    /// Takes at most one reply to its question.
    void Update(int elapsedMs) override;
    void Use(uint32_t userId) override;
    void SetState(uint32_t /*state*/, uint32_t /*userId*/, bool /*instant*/, bool /*withSound*/) override {}
    bool IsUsable() const override { return !IsLocked(); }
    /// At the portal's edge on the user's side.
    WorldVec3 GetUsePosition(uint32_t userId) override;
    void SetLocked(bool locked) override;

    bool IsAwaitingReply() const { return awaitingReply_; }

private:
    FixedItemLockLook look_;
    bool awaitingReply_ = false;
};

} // namespace GAME
