// The items tests' game: a real engine over the GL device and the game rules, with the records a
// hero with real sacks and equipment needs (a main sack of four by three cells, extra sacks of two
// by three, stacks of three potions, costs equal to the items' base costs), item records of the
// test's kinds with inventory pictures of known sizes, a merchant's shop stocked from them, and
// the hero played on this machine. Header only: the windows tests stand on it too. Main thread
// only.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Tests/Support/DdsPicture.h"
#include "Tests/Support/GLContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {

/// An item record of the test, "records/item/<name>.dbr": its class, the size of its inventory
/// picture in pixels (32 make one 40-unit cell) and its base cost.
struct ItemKind {
    const char* name;
    const char* className;
    uint32_t width;
    uint32_t height;
    uint32_t cost;
};

class ItemsOnDevice : public GameEngineTest {
protected:
    ItemsOnDevice(int width, int height) : context_(width, height) {}

    /// The merchant's object id in the market calls.
    static constexpr int32_t kMerchant = 3;

    /// Starts the engine on the device and writes the game's records, the kinds' records with
    /// pictures of one colour, and a shop that sells six of the two wares and health potions.
    void StartItemsGame(const std::vector<ItemKind>& kinds, std::array<uint8_t, 3> colour,
                        const std::array<const char*, 2>& wares) {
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
        ASSERT_TRUE(engine_->Initialize(context_.Window(), settings, true, GetFileSystem()));
        gEngine = engine_.get();

        Make("UICharWindowInventorySack0DimsX,160,\nUICharWindowInventorySack0DimsY,120,\n"
             "UICharWindowInventorySack1DimsX,80,\nUICharWindowInventorySack1DimsY,120,\npotionStackLimit,3,\n");
        folder_.Write("records/game/itemcost.dbr",
                      "weaponCostEquation,itemBaseCost+0,\n"
                      "armorCostEquation,itemBaseCost+0,\njewelryCostEquation,itemBaseCost+0,\n");
        folder_.Write("records/creature/pc/hero.dbr", "Class,Player,\n");
        folder_.Write("records/controllers/player/charactercontrollerstub.dbr", "Class,ControllerCharacter,\n");
        folder_.Write("records/controllers/player/playercontroller.dbr", "Class,ControllerPlayer,\n");
        for (const ItemKind& kind : kinds) {
            const std::string picture = std::string("items/") + kind.name + ".dds";
            folder_.Write(picture, SolidDdsPicture(kind.width, kind.height, colour[0], colour[1], colour[2]));
            folder_.Write(std::string("records/item/") + kind.name + ".dbr",
                          std::string("Class,") + kind.className + ",\nitemCost," + std::to_string(kind.cost) +
                              ",\nbitmap," + picture + ",\n");
        }
        folder_.Write("records/loot/wares.dbr", std::string("Class,LootItemTable_FixedWeight,\n") + "lootName1," +
                                                    wares[0] + ",\nlootWeight1,1,\n" + "lootName2," + wares[1] +
                                                    ",\nlootWeight2,1,\n");
        folder_.Write("records/market/shop.dbr", "marketNumRingMin,6,\nmarketNumRingMax,6,\n"
                                                 "marketRingTable1,records/loot/wares.dbr,\n"
                                                 "marketHealthPotion,records/item/potion.dbr,\n"
                                                 "marketDepreciation,50,\nmarketRefreshTimeMin,100,\n"
                                                 "marketRefreshTimeMax,100,\n");
    }
    /// Opens the merchant's shop to this machine and lets its stock arrive.
    void OpenShop() {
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
    /// A new hero of the game's record, played on this machine; null when the record makes none.
    void NewHero() {
        hero_ = ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/hero.dbr");
        if (hero_ != nullptr) {
            hero_->SetLocallyControlled(true);
            gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero_->GetObjectId());
        }
    }
    ControllerPlayer* Controller() const {
        return ObjectManager::Instance().GetObject<ControllerPlayer>(hero_->GetControllerId());
    }
    PlayerInventoryCtrl& Sacks() const { return Controller()->GetInventoryCtrl(); }
    EquipmentCtrl& Equipment() const { return Controller()->GetEquipmentCtrl(); }

    /// Lets the hero and the objects of `left` go, then ends the rules, the engine and the device.
    void StopItemsGame(const std::vector<uint32_t>& left) {
        if (gGameEngine != nullptr) {
            gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(0);
        }
        ObjectManager& objects = ObjectManager::Instance();
        for (uint32_t id : left) {
            if (Object* object = objects.GetObject(id)) {
                objects.DestroyObject(object);
            }
        }
        if (hero_ != nullptr) {
            objects.DestroyObject(hero_);
            hero_ = nullptr;
        }
        GameEngineTest::TearDown();
        gEngine = nullptr;
        engine_.reset();
        SetRenderDeviceFactory(nullptr);
    }

    GLContext context_;
    std::unique_ptr<Engine> engine_;
    MarketClient* market_ = nullptr;
    Player* hero_ = nullptr;
};

} // namespace GAME::Testing
