// The cursor mode of a relic or charm: the player carries it onto another item in a grid or an
// equipment box to set it into that item or to join it to another relic of its kind, with a
// yes/no question first when the relic would go into a piece of equipment that holds none yet.
// The relic stays in its sack while carried; dropped on an empty place it moves there. Owned by
// the item cursor. Main thread only.
#pragma once

#include "Main/Windows/CursorHandler.h"

#include <cstdint>

namespace GAME {

class GraphicsTexture;

class CursorHandlerRelicCombine : public CursorHandler {
public:
    /// The key of the game-engine record naming the activation sound.
    static constexpr const char* kActivationSoundKey = "relicCursorActivationSound";
    static constexpr const char* kConfirmTag = "tagRelicCombineDialog";
    /// The message-queue dialog type of the confirmation.
    static constexpr int32_t kConfirmDialogType = 2;
    static constexpr uint32_t kRelicTutorialPage = 19;

    /// Creates the activation sound from the game-engine record.
    CursorHandlerRelicCombine();
    ~CursorHandlerRelicCombine() override;

    bool CanDropOnHotSlot() const override { return false; }
    bool CanDropOnInventory(int32_t /*sackIndex*/) const override { return true; }
    bool CanDropOnMarket() const override { return true; }
    bool CanDropOnEquipment() const override { return true; }
    bool CanDropOnTrade() const override { return false; }
    bool CanDropOnTrash() const override { return true; }
    bool CanDropOnCharacterView(Vec2 /*point*/) const override { return false; }
    bool CanDropOnExtraTarget() const override { return false; }
    bool IsAwaitingConfirmation() const override { return pendingTarget_ != 0; }

    void Render(GraphicsCanvas& canvas, Vec2 scale) override;
    /// Waits for the answer to the confirmation.
    void Update() override;
    bool IsFinished() const override { return relicId_ == 0; }
    void DropToWorld() override;
    bool ReturnToOwner() override;
    /// Refused while a confirmation is pending.
    bool Cancel() override;
    int32_t GetCursorType() const override { return ItemCursorType::kRelic; }
    void TakeFromInventory(uint32_t itemId) override;
    uint32_t GetItemId() const override { return relicId_; }
    void ComputeGridHighlights(GridHighlights& highlights, uint32_t& itemUnder) override;
    bool DropOnInventory() override;
    bool AltDropOnInventory() override { return DropOnInventory(); }
    void TakeFromEquipment(int32_t slot, uint32_t itemId) override;
    bool CannotEquipIn(int32_t slot) override;
    bool EquipIn(int32_t slot) override;
    bool AltEquipIn(int32_t slot) override { return EquipIn(slot); }
    bool DropOnMarket() override;
    bool AltDropOnMarket() override { return DropOnMarket(); }
    bool DropOnTrash() override;
    virtual void ReleaseIcon();

    uint32_t GetPendingTarget() const { return pendingTarget_; }

private:
    /// The relic may go into the target and its owner meets the relic's requirements.
    bool IsCompatible(uint32_t targetId, bool& needsConfirmation) const;
    bool CombineWith(uint32_t targetId);
    /// The relic object; clears the relic id when it is gone.
    bool RelicExists();

    uint32_t relicId_ = 0;
    GraphicsTexture* icon_ = nullptr;
    uint32_t pendingTarget_ = 0;
};

} // namespace GAME
