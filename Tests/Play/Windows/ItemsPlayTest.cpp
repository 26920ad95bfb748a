// Items handled by touch in the character and merchant window of the real program: a potion
// dropped on another joins its stack, a sword dragged onto the right hand is worn and the figure
// shows it, the statistics page shows the sword's damage and a worn cap's armour, a double tap
// drinks a potion, a ring let go over the trash area falls to the ground, a fang carried onto the
// worn sword is set into it once the question is answered, and the smith's stock is bought from
// and sold to by carrying items between the grids; a carried item grows with the window's zoom as
// the grid it came from does.
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/ServicesModules.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Windows/CursorHandlerRelicCombine.h"
#include "Main/Windows/UICharStatsTab1.h"
#include "Main/Windows/UICharacterPane.h"
#include "Main/Windows/UIEquipBox.h"
#include "Main/Windows/UIItem.h"
#include "Main/Windows/UIMarketInventory.h"
#include "Main/Windows/UIMarketPane.h"
#include "Tests/Play/Windows/WindowsPlay.h"

namespace GAME::Testing {
namespace {

class ItemsPlay : public WindowsPlay {
protected:
    /// The screen point at the middle of a rectangle of the inventory pane (layout units).
    Vec2 OnPane(const Rect& rect) {
        const float u = Window().ContentScale(Scale());
        const Vec2 pane =
            Window().GetInventoryPane().PaneOrigin(Window().InventoryOrigin({0.0f, 0.0f}, Scale()), {u, u});
        return {pane.x + (rect.x + rect.width / 2.0f) * u, pane.y + (rect.y + rect.height / 2.0f) * u};
    }
};

TEST_F(ItemsPlay, ItemsAreStackedWornDrunkDroppedAndCombined) {
    OpenCharacterWindow();
    const uint32_t first = Stored(kHealthPotion, 0, 0);
    const uint32_t second = Stored(kHealthPotion, 2, 0);
    const uint32_t sword = Stored(kSword, 4, 0);
    const uint32_t ring = Stored(kRing, 6, 0);
    const uint32_t fang = Stored(kFangRelic, 7, 0);
    ASSERT_NE(fang, 0u);
    const uint32_t cap = Stored("Records/Items/Armor/LeatherCap.dbr", 8, 0);
    Step();
    ASSERT_EQ(Sacks().CountPotions(0), 2u);

    // The second potion dropped on the first: one stack of two.
    Drag(Cell(2, 0), Cell(0, 0));
    EXPECT_EQ(Sacks().CountPotions(0), 2u);
    const auto* placements = Sacks().GetSackPlacements(0);
    EXPECT_EQ(static_cast<int>(placements->contains(first)) + static_cast<int>(placements->contains(second)), 1)
        << "the two potions lie in one place";

    // The sword dragged onto the right hand is worn, and the figure wears it; the statistics page
    // shows what it deals. The cap set on the head shows as armour.
    UICharStatsTab1& page = Window().GetCharacterPane().GetTab1();
    const auto shown = [&](StatRowId row) { return std::stoi(page.GetRow(row).GetText()); };
    EXPECT_EQ(shown(StatRowId::TotalDamage), 3) << "bare hands: the middle of 2 to 4";
    EXPECT_EQ(shown(StatRowId::Armor), 0);
    const Rect hand = Window().GetInventoryPane().GetBox(8)->GetRect();
    Drag(Cell(4, 1), OnPane(hand));
    EXPECT_EQ(Worn(8), sword);
    EXPECT_EQ(CellOf(sword).first, -1);
    Drag(Cell(8, 0), OnPane(Window().GetInventoryPane().GetBox(1)->GetRect()));
    EXPECT_EQ(Worn(1), cap);
    Steps(10);
    EXPECT_GE(shown(StatRowId::TotalDamage), 6) << "at least the middle of the sword's 4 to 9";
    EXPECT_EQ(shown(StatRowId::Armor), 6) << "the cap's protection";
    Picture("windows_play_worn");

    // A double tap on the stack drinks one potion.
    Hero()->LoseLife("", Hero()->GetLife() / 2.0f);
    const Vec2 potion = Cell(0, 0);
    Finger(SDL_FINGERDOWN, potion.x, potion.y);
    Finger(SDL_FINGERUP, potion.x, potion.y);
    Finger(SDL_FINGERDOWN, potion.x, potion.y);
    Finger(SDL_FINGERUP, potion.x, potion.y);
    Steps(12);
    EXPECT_EQ(Sacks().CountPotions(0), 1u) << "one potion drunk";
    EXPECT_EQ(Cursor().GetCursorHandler(), nullptr);

    // The ring let go over the trash area falls to the ground.
    Drag(Cell(6, 0), OnPane(Window().GetInventoryPane().GetTrashArea().GetRect()));
    EXPECT_FALSE(HeroHolds(ring)) << "the ring lies on the ground";

    // The fang carried onto the worn sword asks first; yes sets it into the sword.
    const Vec2 from = Cell(7, 0);
    const Vec2 to = OnPane(hand);
    Finger(SDL_FINGERDOWN, from.x, from.y);
    ASSERT_NE(Cursor().GetCursorHandler(), nullptr);
    EXPECT_EQ(Cursor().GetCursorHandler()->GetCursorType(), ItemCursorType::kRelic);
    Finger(SDL_FINGERMOTION, to.x, to.y);
    Finger(SDL_FINGERUP, to.x, to.y);
    MessageQueue& queue = gGameEngine->GetMessageQueue();
    ASSERT_GE(queue.GetCount(), 1u);
    EXPECT_EQ(queue.GetFirst().type, CursorHandlerRelicCombine::kConfirmDialogType);
    Picture("windows_play_relic_question");
    queue.RemoveFirst();
    queue.AddReply(CursorHandlerRelicCombine::kConfirmDialogType, true);
    Steps(12);
    auto* worn = ObjectManager::Instance().GetObject<ItemEquipment>(sword);
    ASSERT_NE(worn, nullptr);
    EXPECT_TRUE(worn->HasRelic()) << "the fang sits in the sword";
    EXPECT_FALSE(HeroHolds(fang));
}

TEST_F(ItemsPlay, TheSmithsStockIsBoughtFromAndSoldTo) {
    MarketClient* market = nullptr;
    ASSERT_NO_FATAL_FAILURE(VisitTheSmith(market));
    const uint32_t ring = Stored(kRing, 0, 0);
    ui_->GetPlayerHud()->OpenMerchantWindow(static_cast<uint32_t>(kSmith));
    ASSERT_TRUE(Window().IsOpen());
    ASSERT_TRUE(Window().IsMerchantMode());
    UIMarketInventory& stock = Window().GetMarketPane().GetGrid();
    ASSERT_TRUE(Until([&] { return !stock.GetEntries().empty(); }, 120)) << "the smith shows a stock page";
    Steps(12);
    Picture("windows_play_merchant");

    const float u = Window().ContentScale(Scale());
    const Vec2 content = Window().ContentOrigin({0.0f, 0.0f});
    const Rect pane = Window().GetMarketPane().GetRect();
    const Rect grid = stock.GetRect();
    const UIItem& offered = *stock.GetEntries().front().widget;
    const Item* offeredItem = ObjectManager::Instance().GetObject<Item>(offered.GetItemId());
    ASSERT_NE(offeredItem, nullptr);
    const std::string boughtRecord = offeredItem->GetObjectNameString();
    const Rect place = offered.GetRect();
    const Vec2 at{content.x + (pane.x + grid.x + place.x + place.width / 2.0f) * u,
                  content.y + (pane.y + grid.y + place.y + place.height / 2.0f) * u};

    // The pointer resting on the offered item shows its price in the face of its description.
    {
        UIRollOverManager& rollovers = ui_->GetPlayerHud()->GetRollOverManager();
        ASSERT_TRUE(Until(
            [&] {
                Hover(at);
                return rollovers.IsShown();
            },
            60));
        Steps(40);
        Picture("windows_play_price");
        const std::wstring price = LocalizationManager::Instance().Format("MarketCostAffordable", 0);
        const std::wstring head = price.substr(0, price.find(L'0'));
        const RolloverLine* priceLine = nullptr;
        for (const RolloverLine& line : rollovers.GetMainBox().GetContent().lines) {
            if (line.text.rfind(head, 0) == 0) {
                priceLine = &line;
            }
        }
        ASSERT_NE(priceLine, nullptr) << "the rollover names the price";
        FontStyleManager& styles = FontStyleManager::Instance();
        EXPECT_EQ(styles.GetStyle(priceLine->style).fontName, styles.GetStyle(gGameEngine->GetTextStyle(11)).fontName)
            << "the price is in the face of the description";
        Hover({2.0f, 2.0f});
        Steps(2);
    }

    // Carried from the stock into the sacks: bought.
    const int32_t gold = Hero()->GetMoney();
    const size_t carried = Hero()->GetInventory().GetItems().size();
    Drag(at, Cell(5, 2));
    EXPECT_LT(Hero()->GetMoney(), gold) << "paid";
    ASSERT_EQ(Hero()->GetInventory().GetItems().size(), carried + 1);
    const Item* got = ObjectManager::Instance().GetObject<Item>(Hero()->GetInventory().GetItems().back());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetObjectNameString(), boughtRecord) << "the hero has what the smith offered";

    // The ring carried onto the stock grid: sold.
    const int32_t before = Hero()->GetMoney();
    const Vec2 shelf{content.x + (pane.x + grid.x + grid.width / 2.0f) * u,
                     content.y + (pane.y + grid.y + grid.height / 2.0f) * u};
    Drag(Cell(0, 0), shelf);
    EXPECT_GT(Hero()->GetMoney(), before) << "the smith paid for the ring";
    EXPECT_FALSE(HeroHolds(ring));
    Picture("windows_play_sold");
}

/// The width of what differs between two pictures of the screen within a square around a point.
float DifferingWidth(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int height, Vec2 at,
                     int reach) {
    int left = width;
    int right = -1;
    const int cx = static_cast<int>(at.x);
    const int cy = static_cast<int>(at.y);
    for (int y = std::max(0, cy - reach); y < std::min(height, cy + reach); ++y) {
        for (int x = std::max(0, cx - reach); x < std::min(width, cx + reach); ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            if (i + 3 < a.size() && i + 3 < b.size() &&
                (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right >= left ? static_cast<float>(right - left + 1) : 0.0f;
}

// The item on the finger is drawn at the size the window draws its grid at: with the window zoomed
// by half as much again, the carried ring is half as wide again.
TEST_F(ItemsPlay, ACarriedItemGrowsWithTheWindowsZoom) {
    OpenCharacterWindow();
    Stored(kRing, 0, 0);
    Step();
    const auto carriedWidth = [&](float zoom) {
        Window().SetZoomAndAlign({zoom, zoom});
        Steps(2);
        const Vec2 from = Cell(0, 0);
        // Above the grid, where no cell lights up under the item.
        const Vec2 here = Cell(3, -2);
        const Vec2 there = Cell(8, -2);
        Finger(SDL_FINGERDOWN, from.x, from.y);
        EXPECT_NE(Cursor().GetCursorHandler(), nullptr) << "the ring is carried";
        Finger(SDL_FINGERMOTION, here.x, here.y);
        Steps(2);
        Picture("windows_play_carried_" + std::to_string(static_cast<int>(zoom * 10.0f)));
        const std::vector<uint8_t> carried = play_.LastPicture();
        Finger(SDL_FINGERMOTION, there.x, there.y);
        Steps(2);
        Picture("windows_play_carried_away");
        const float measured =
            DifferingWidth(carried, play_.LastPicture(), width_, height_, here, static_cast<int>(45.0f * zoom));
        // Put back where it came from.
        Finger(SDL_FINGERMOTION, from.x, from.y);
        Finger(SDL_FINGERUP, from.x, from.y);
        Steps(12);
        EXPECT_EQ(Cursor().GetCursorHandler(), nullptr);
        return measured;
    };
    const float plain = carriedWidth(1.0f);
    ASSERT_GT(plain, 10.0f) << "the carried ring shows";
    EXPECT_NEAR(carriedWidth(1.5f) / plain, 1.5f, 0.1f);
}

} // namespace
} // namespace GAME::Testing
