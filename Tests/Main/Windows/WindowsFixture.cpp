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
    GameEngineTest::SetUp();
    ASSERT_TRUE(context_.IsValid()) << context_.Error();
    const char* source = std::getenv("OSKAVARDEN_SOURCE_DIR");
    setenv("OSKAVARDEN_RESOURCES",
           (std::string(source != nullptr ? source : OSKA_TEST_SOURCE_DIR) + "/Content/").c_str(), 1);
    SetRenderDeviceFactory(&CreateOpenGLESDevice);
    RenderSettings settings;
    settings.rendererName = "OpenGLES";
    settings.width = context_.Width();
    settings.height = context_.Height();
    engine_ = std::make_unique<Engine>();
    ASSERT_TRUE(engine_->Initialize(context_.Window(), settings, true, 0, GetFileSystem()));
    gEngine = engine_.get();

    // A main sack of four by three cells, extra sacks of two by three, stacks of three potions.
    Make("UICharWindowInventorySack0DimsX,160,\nUICharWindowInventorySack0DimsY,120,\n"
         "UICharWindowInventorySack1DimsX,80,\nUICharWindowInventorySack1DimsY,120,\npotionStackLimit,3,\n");
    folder_.Write("records/game/itemcost.dbr",
                  "weaponCostEquation,itemBaseCost+0,\n"
                  "armorCostEquation,itemBaseCost+0,\njewelryCostEquation,itemBaseCost+0,\n");
    folder_.Write("records/creature/pc/hero.dbr", "Class,Player,\n");
    folder_.Write("records/controllers/player/charactercontrollerstub.dbr", "Class,ControllerCharacter,\n");
    folder_.Write("records/controllers/player/playercontroller.dbr", "Class,ControllerPlayer,\n");
    struct Kind {
        const char* name;
        const char* className;
        uint32_t width;
        uint32_t height;
        uint32_t cost;
    };
    // Pictures of 32 pixels make one 40-unit cell; a sword is one by three cells.
    const Kind kinds[] = {
        {"sword", "WeaponMelee_Sword", 32, 96, 40},      {"shield", "WeaponArmor_Shield", 64, 64, 30},
        {"ring", "ArmorJewelry_Ring", 32, 32, 20},       {"helm", "ArmorProtective_Head", 64, 64, 50},
        {"potion", "OneShot_PotionHealth", 32, 32, 5},   {"dye", "OneShot_Dye", 32, 32, 5},
        {"crown", "ArmorProtective_Head", 64, 64, 5000},
    };
    for (const Kind& kind : kinds) {
        const std::string picture = std::string("items/") + kind.name + ".dds";
        folder_.Write(picture, SolidDdsPicture(kind.width, kind.height, 200, 120, 40));
        folder_.Write(std::string("records/item/") + kind.name + ".dbr",
                      std::string("Class,") + kind.className + ",\nitemCost," + std::to_string(kind.cost) +
                          ",\nbitmap," + picture + ",\n");
    }
    folder_.Write("records/loot/wares.dbr", "Class,LootItemTable_FixedWeight,\n"
                                            "lootName1,records/item/helm.dbr,\nlootWeight1,1,\n"
                                            "lootName2,records/item/crown.dbr,\nlootWeight2,1,\n");
    folder_.Write("records/market/shop.dbr", "marketNumRingMin,6,\nmarketNumRingMax,6,\n"
                                             "marketRingTable1,records/loot/wares.dbr,\n"
                                             "marketHealthPotion,records/item/potion.dbr,\n"
                                             "marketDepreciation,50,\nmarketRefreshTimeMin,100,\n"
                                             "marketRefreshTimeMax,100,\n");
    hero_ = ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/hero.dbr");
    ASSERT_NE(hero_, nullptr);
    hero_->SetLocallyControlled(true);
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero_->GetObjectId());
    ASSERT_NE(Controller(), nullptr);

    market_ = gGameEngine->GetOrCreateMarketClient(kMerchant);
    MarketServer* server = gGameEngine->GetServerServicesModule()->GetMarketServer(kMerchant);
    ASSERT_NE(server, nullptr);
    server->SetMerchantRecord("records/market/shop.dbr");
    market_->Update();
    server->Update(0);
    for (int frame = 0; frame < 50; ++frame) {
        market_->Update();
    }
    ASSERT_FALSE(market_->GetStockList().empty());
}

void WindowsGame::TearDown() {
    if (gGameEngine != nullptr) {
        gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(0);
    }
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : made_) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object);
        }
    }
    if (hero_ != nullptr) {
        objects.DestroyObject(hero_);
    }
    GameEngineTest::TearDown();
    gEngine = nullptr;
    engine_.reset();
    SetRenderDeviceFactory(nullptr);
}

ControllerPlayer* WindowsGame::Controller() const {
    return ObjectManager::Instance().GetObject<ControllerPlayer>(hero_->GetControllerId());
}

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
