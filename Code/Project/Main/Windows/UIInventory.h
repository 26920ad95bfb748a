// The grid of one of the player's sacks: the grid's background, one item widget per stored item
// over a shade (tinted when the player cannot use the item), a clock wipe over potions while their
// kind cools down and, while an item is carried, the cells where it would land, the item it would
// swap with or that the spot is blocked. A press picks an item up into a cursor mode; a double
// tap drinks a potion or uses a dye, or sells the item when a merchant is open and quick buying
// is on; a release while carrying drops the item through the active mode. The sack itself keeps
// the positions and the placement rules.
//
// Owned by the inventory pane (one per sack index 0 to 3); the player and the merchant are held
// by id. Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Windows/CursorHandler.h"
#include "Main/Windows/UIItem.h"
#include "Main/Windows/UIItemGrid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class ControllerPlayer;
class InGameUI;
class Item;
class Player;
class UIInventoryItemCursor;

class UIInventory : public UIItemGridWidget {
public:
    struct Entry {
        bool failsRequirements = false;
        std::unique_ptr<UIItem> widget;
    };

    explicit UIInventory(int32_t sackIndex);
    ~UIInventory() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    /// Deletes the item widgets and unloads the background's texture.
    void ReleaseResources() override;
    void LoadResources() override;

    void SetPlayerId(uint32_t playerId) { playerId_ = playerId; }
    void SetMarketId(uint32_t marketId) { marketId_ = marketId; }

    int32_t GetSackIndex() const { return sackIndex_; }
    const std::vector<Entry>& GetEntries() const { return entries_; }
    const GridHighlights& GetHighlights() const { return highlights_; }
    bool AreHighlightsHidden() const { return highlightsHidden_; }

    static constexpr std::array<float, 4> kBlockedColour{1.0f, 0.0f, 0.0f, 0.5f};
    static constexpr std::array<float, 4> kPlacementColour{0.0f, 1.0f, 0.0f, 0.5f};
    static constexpr std::array<float, 4> kSwapColour{0.0f, 0.0f, 1.0f, 0.5f};
    static constexpr std::array<float, 4> kCooldownColour{0.0f, 0.0f, 0.0f, 0.6f};

private:
    /// Starts a mode on a stored item.
    void StartMode(std::unique_ptr<CursorHandler> handler, Player& player, uint32_t itemId, bool pickedUp);
    /// Sells a double-tapped item with its stack; false when the merchant refused.
    bool QuickSell(ControllerPlayer& controller, uint32_t itemId);
    /// The second tap of a double tap picked the potion up again: it goes back to its place and
    /// is used.
    bool UseAfterDoubleTap(Player& player, Vec2 scale);

    int32_t sackIndex_;
    UIBitmapSingle background_;
    uint32_t playerId_ = 0;
    uint32_t marketId_ = 0;
    GridHighlights highlights_;
    std::vector<Entry> entries_;
    /// A SoundPak object, owned; 0 when none.
    uint32_t pickUpSoundId_ = 0;
    bool highlightsHidden_ = false;
    bool keepHighlights_ = false;
    UIItem rolloverItem_;
    /// The item the last press picked up, with its place, until the pointer moves on.
    struct PressPickup {
        uint32_t itemId = 0;
        Rect place{0.0f, 0.0f, 0.0f, 0.0f};
    };
    PressPickup pressPickup_;
};

} // namespace GAME
