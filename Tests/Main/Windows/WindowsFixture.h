// The windows tests' game: a real engine over the GL device, the game rules with a hero whose
// player controller owns real sacks and equipment, item records with inventory pictures of known
// sizes, and a merchant whose stock the hero can buy from.
#pragma once

#include "Engine/Core/Engine.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Main/Widgets/UIHost.h"
#include "Tests/Game/Items/ItemsOnDevice.h"
#include "Tests/Support/GLContext.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {

/// A widget host that only keeps the pointer shape.
class ShapeHost : public UIHost {
public:
    void BeginTextEntry() override {}
    void EndTextEntry() override {}
    int32_t GetCursorType() const override { return type; }
    void SetCursorType(int32_t value) override { type = value; }
    void DrawPanel(GraphicsCanvas&, Vec2, const Rect&, float) override {}
    int32_t type = 1;
};

class WindowsGame : public ItemsOnDevice {
protected:
    WindowsGame() : WindowsGame(64, 64) {}
    WindowsGame(int width, int height) : ItemsOnDevice(width, height) {}

    void SetUp() override;
    void TearDown() override;

    /// A new item of a sample record ("sword", "ring", "potion", ...).
    Item* NewItem(const std::string& name, uint32_t seed = 1);
    /// A new item in the hero's sacks at a cell of the main sack.
    uint32_t Stored(const std::string& name, int32_t cellX, int32_t cellY, uint32_t seed = 1);
    /// A new item worn in an equipment place.
    uint32_t Worn(const std::string& name, int32_t place, uint32_t seed = 1);
    /// The cell of a stored item in the main sack, (-1, -1) when it is not there.
    std::pair<int32_t, int32_t> CellOf(uint32_t itemId) const;
    /// The sack units of a point at the centre of a cell.
    static Vec2 CellCentre(int32_t cellX, int32_t cellY) { return {cellX * 40.0f + 20.0f, cellY * 40.0f + 20.0f}; }
    /// Whether the hero has the item anywhere: a sack cell, a stack, a place.
    bool HeroHolds(uint32_t itemId) const;
    bool InSacks(uint32_t itemId) const;
    bool IsWornAnywhere(uint32_t itemId) const;
    /// The first stock item of the merchant of a record, 0 when none.
    uint32_t StockItem(const std::string& name) const;

    std::vector<uint32_t> made_;
};

} // namespace GAME::Testing
