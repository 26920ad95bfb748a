/*
 * Runs a small items game with a hero and an open shop, and gives window tests short ways to place
 * items and find them again. SetUp must finish first, since the other methods use the hero, the
 * sacks, the equipment and the market without checking them. Items enter through NewItem, which
 * notes each id in made_; Stored and Worn build on it, and TearDown hands the list to
 * StopItemsGame. The remaining methods are const lookups that go by object id.
 */
#include "Tests/Main/Windows/WindowsFixture.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Items/MarketServer.h"
#include "Game/Items/OneShot.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Support/DdsPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace GAME::Testing {

void WindowsGame::SetUp() {
    // Pictures of 32 pixels make one 40-unit cell; a sword is one by three cells.
    StartItemsGame({{"sword", "WeaponMelee_Sword", 32, 96, 40},
                    {"shield", "WeaponArmor_Shield", 64, 64, 30},
                    {"ring", "ArmorJewelry_Ring", 32, 32, 20},
                    {"helm", "ArmorProtective_Head", 64, 64, 50},
                    {"potion", "OneShot_PotionHealth", 32, 32, 5},
                    {"dye", "OneShot_Dye", 32, 32, 5},
                    {"crown", "ArmorProtective_Head", 64, 64, 5000}},
                   {200, 120, 40}, {"records/item/helm.dbr", "records/item/crown.dbr"});
    // A fatal assertion inside a helper leaves only that helper, so SetUp has to ask for the
    // failure itself before it goes on.
    ASSERT_FALSE(HasFatalFailure());
    NewHero();
    ASSERT_NE(hero_, nullptr);
    ASSERT_NE(Controller(), nullptr);

    OpenShop();
}

void WindowsGame::TearDown() {
    StopItemsGame(made_);
}

// A failed creation is recorded with EXPECT, because ASSERT cannot be used in a function that
// returns a value. Callers therefore have to handle the null result, as Stored and Worn do by
// returning 0.
Item* WindowsGame::NewItem(const std::string& name, uint32_t seed) {
    ItemReplicaInfo info;
    info.baseName = "records/item/" + name + ".dbr";
    info.seed = seed;
    Item* item = Item::CreateFromReplicaInfo(info);
    EXPECT_NE(item, nullptr) << name;
    if (item != nullptr) {
        made_.push_back(item->GetObjectId());
    }
    return item;
}

// Cells become sack units at 40 per cell, so cell (2, 1) is placed at (80, 40). A refused
// placement fails the test but still returns the item's id.
uint32_t WindowsGame::Stored(const std::string& name, int32_t cellX, int32_t cellY, uint32_t seed) {
    Item* item = NewItem(name, seed);
    if (item == nullptr) {
        return 0;
    }
    hero_->GetInventory().AddItem(item->GetObjectId(), 0);
    EXPECT_TRUE(Sacks().AddItemAt({1.0f, 1.0f}, item->GetObjectId(), 0, cellX * 40.0f, cellY * 40.0f));
    return item->GetObjectId();
}

uint32_t WindowsGame::Worn(const std::string& name, int32_t place, uint32_t seed) {
    Item* item = NewItem(name, seed);
    if (item == nullptr) {
        return 0;
    }
    hero_->GetInventory().AddItem(item->GetObjectId(), 0);
    EXPECT_TRUE(Equipment().PlaceItem(place, item->GetObjectId())) << name;
    return item->GetObjectId();
}

// Looks up the id as a key of sack 0 only, so a potion that InSacks finds through another potion's
// stack gives (-1, -1). The division is cut to whole cells: x = 85 gives cell 2.
std::pair<int32_t, int32_t> WindowsGame::CellOf(uint32_t itemId) const {
    const auto* placements = Sacks().GetSackPlacements(0);
    if (placements == nullptr || !placements->contains(itemId)) {
        return {-1, -1};
    }
    const SackRect& rect = placements->at(itemId);
    return {static_cast<int32_t>(rect.x / 40.0f), static_cast<int32_t>(rect.y / 40.0f)};
}

bool WindowsGame::InSacks(uint32_t itemId) const {
    for (size_t sack = 0; sack < Sacks().GetSackCount(); ++sack) {
        const auto* placements = Sacks().GetSackPlacements(static_cast<int32_t>(sack));
        if (placements == nullptr) {
            continue;
        }
        for (const auto& [id, rect] : *placements) {
            if (id == itemId) {
                return true;
            }
            // A placement may stand for a whole stack of potions, so the ids gathered behind the
            // placed potion are searched as well.
            const Item* item = ObjectManager::Instance().GetObject<Item>(id);
            if (item != nullptr && item->IsA<OneShot_Potion>()) {
                std::vector<uint32_t> stacked;
                Sacks().CollectStackIds(PlayerInventoryCtrl::PotionKey(*item), id, stacked);
                if (std::find(stacked.begin(), stacked.end(), itemId) != stacked.end()) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool WindowsGame::IsWornAnywhere(uint32_t itemId) const {
    for (int32_t place = 1; place <= 9; ++place) {
        if (Equipment().GetItemInPlace(place, 0) == itemId) {
            return true;
        }
    }
    return false;
}

bool WindowsGame::HeroHolds(uint32_t itemId) const {
    return InSacks(itemId) || IsWornAnywhere(itemId);
}

// Matches by substring and searches the stock list before the static list, so a short name can hit
// any record whose path contains it.
uint32_t WindowsGame::StockItem(const std::string& name) const {
    for (const auto* list : {&market_->GetStockList(), &market_->GetStaticList()}) {
        for (const MarketEntry& entry : *list) {
            const Item* item = ObjectManager::Instance().GetObject<Item>(entry.itemId);
            if (item != nullptr && item->GetObjectNameString().find(name) != std::string::npos) {
                return entry.itemId;
            }
        }
    }
    return 0;
}

} // namespace GAME::Testing
