// The grid of one page of a merchant's stock. It shows what is for sale over a shade (tinted when
// the player cannot use the item), leaves out the item the player is carrying out of it, starts
// the buying mode on a press, and hands drops of carried items to the active mode: an item of the
// player's is sold, a carried purchase is put back.
//
// Owned by the market pane; the player and the merchant are held by id. Main thread only.
#pragma once

#include "Main/Windows/UIItem.h"
#include "Main/Windows/UIItemGrid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class InventorySack;

class UIMarketInventory : public UIItemGridWidget {
public:
    struct Entry {
        bool failsRequirements = false;
        std::unique_ptr<UIItemMarket> widget;
    };

    UIMarketInventory();
    ~UIMarketInventory() override;

    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;

    void SetPlayerId(uint32_t playerId) { playerId_ = playerId; }
    void SetMerchantId(uint32_t merchantId) { merchantId_ = merchantId; }
    void SetPage(int32_t page) { page_ = page; }
    int32_t GetPage() const { return page_; }
    /// Deletes the item widgets.
    void ReleaseItems() { entries_.clear(); }
    const std::vector<Entry>& GetEntries() const { return entries_; }
    /// True while the item under the pointer costs more than the player has.
    bool IsUnaffordableHovered() const { return unaffordable_; }

private:
    InventorySack* Page() const;

    uint32_t playerId_ = 0;
    uint32_t merchantId_ = 0;
    int32_t page_ = 1;
    UIItemMarket rolloverItem_;
    std::vector<Entry> entries_;
    bool unaffordable_ = false;
};

} // namespace GAME
