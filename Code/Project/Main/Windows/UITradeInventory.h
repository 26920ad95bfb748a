// One offer of a player-to-player trade as a grid of items: the partner's, which only shows what
// he offers, or the local player's, where a carried item is dropped to offer it and a press takes
// an offered item back out of the offer (the player receives it again).
//
// Owned by the trade window; the offer's sack belongs to the trade manager and is held without
// owning it. Main thread only.
#pragma once

#include "Main/Windows/UIItem.h"
#include "Main/Windows/UIItemGrid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class InventorySack;

class UITradeInventory : public UIItemGridWidget {
public:
    struct Entry {
        std::unique_ptr<UIItem> widget;
    };

    UITradeInventory();
    ~UITradeInventory() override;

    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// The local offer's grid: drops offer the carried item, a press takes an offered one back.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// Makes one item widget for each offered item.
    void Update(uint32_t elapsedMs) override;

    /// The partner's grid: the rollover of the item under the pointer; false outside the grid.
    bool HandleHover(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget, Vec2 scale);
    /// Binds the offer's sack and gives it the size of the grid.
    void SetOffer(InventorySack* sack);
    const std::vector<Entry>& GetEntries() const { return entries_; }

private:
    InventorySack* sack_ = nullptr;
    UIItem rolloverItem_;
    std::vector<Entry> entries_;
};

} // namespace GAME
