/*
 * Drives a hero, its controller's equipment and a market through a seeded random sequence, while a
 * simple model keeps count of what should exist. The test body updates that model, a map of
 * expected item counts and a gold total, beside the real operation in each round. Census then
 * rebuilds the counts from the hero and the ground, and the round ends by comparing both maps and
 * the money. Items are matched by record name and seed instead of object id, because loading
 * replaces objects and their ids.
 */
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace GAME {
namespace {

/// Rounds of the random sequence: OSKAVARDEN_ITEM_ROUNDS, or a short run by default.
int Rounds() {
    const char* text = std::getenv("OSKAVARDEN_ITEM_ROUNDS");
    // atoi gives 0 for text that is not a number, so "abc", "0" and "-5" all end up as one round.
    return text != nullptr ? std::max(1, std::atoi(text)) : 400;
}

// A long random sequence of picking up, dropping, equipping, swapping, switching weapon sets,
// selling, saving and loading. After every step each item made is in exactly one place (the
// ground, the inventory list, on the body, or sold) and the gold is what the sales paid.
class ItemConservationTest : public Testing::GameEngineTest {
protected:
    // The records have to be written before the objects that are created from them, and the hero
    // has to exist before its id can be given to the controller and the player manager.
    void SetUp() override {
        GameEngineTest::SetUp();
        Make();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        folder_.Write("records/game/itemcost.dbr",
                      "weaponCostEquation,itemBaseCost+0,\n"
                      "armorCostEquation,itemBaseCost+0,\njewelryCostEquation,itemBaseCost+0,\n");
        folder_.Write("records/hero.dbr", "Class,Character,\n");
        folder_.Write("records/controller.dbr", "Class,ControllerCharacter,\n");
        const std::vector<std::pair<std::string, std::string>> records = {
            {"sword", "WeaponMelee_Sword"},        {"axe", "WeaponMelee_Axe"},        {"shield", "WeaponArmor_Shield"},
            {"bow", "WeaponHunting_Bow"},          {"ring", "ArmorJewelry_Ring"},     {"helm", "ArmorProtective_Head"},
            {"mail", "ArmorProtective_UpperBody"}, {"potion", "OneShot_PotionHealth"}};
        for (size_t i = 0; i < records.size(); ++i) {
            // The costs run 10 for the sword, 20 for the axe, up to 80 for the potion, so no two
            // records share a base cost and a sale priced from the wrong item can show in the
            // gold.
            folder_.Write("records/item/" + records[i].first + ".dbr",
                          "Class," + records[i].second + ",\nitemCost," + std::to_string(10 * (i + 1)) + ",\n");
            names_.push_back(records[i].first);
        }
        folder_.Write("records/market/shop.dbr", "marketDepreciation,50,\n");
        hero_ = ObjectManager::Instance().CreateObjectFromFile<Character>("records/hero.dbr");
        ASSERT_NE(hero_, nullptr);
        hero_->GetCombatManager().GetEquipManager().SetOwner(hero_);
        controller_ = ObjectManager::Instance().CreateObjectFromFile<ControllerCharacter>("records/controller.dbr");
        ASSERT_NE(controller_, nullptr);
        controller_->SetParentId(hero_->GetObjectId());
        gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero_->GetObjectId());
        market_ = gGameEngine->GetOrCreateMarketClient(3);
        market_->OnMarketUpdate("records/market/shop.dbr", 1, 5, {});
    }
    void TearDown() override {
        // The local player id is cleared while the hero still exists, so the player manager is not
        // left naming a destroyed object.
        gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(0);
        ObjectManager& objects = ObjectManager::Instance();
        for (uint32_t id : ground_) {
            if (Object* object = objects.GetObject(id)) {
                objects.DestroyObject(object);
            }
        }
        objects.DestroyObject(controller_);
        objects.DestroyObject(hero_);
        GameEngineTest::TearDown();
    }

    /// Every item the hero owns or that lies on the ground, by replica record, with its count.
    std::map<std::string, int> Census() {
        // The ids come from three sources: inventory list, body and ground. An item held by the
        // weapon set not in use is therefore found only if the inventory list still has it.
        // Sorting puts equal ids side by side, which is how adjacent_find detects an item in two
        // places. Two different items with the same record and seed are legal and simply count as
        // 2.
        std::map<std::string, int> census;
        std::vector<uint32_t> ids = hero_->GetInventory().GetItems();
        hero_->GetCombatManager().GetEquipManager().AppendItemIds(ids);
        ids.insert(ids.end(), ground_.begin(), ground_.end());
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an item in two places";
        for (uint32_t id : ids) {
            const Item* item = ObjectManager::Instance().GetObject<Item>(id);
            EXPECT_NE(item, nullptr) << "an item id that names nothing";
            if (item != nullptr) {
                const ItemReplicaInfo& info = item->GetCurrentReplicaInfo();
                ++census[info.baseName + "|" + std::to_string(info.seed)];
            }
        }
        return census;
    }
    std::vector<EquipmentCtrl::BodyPlace> Places() {
        std::vector<EquipmentCtrl::BodyPlace> places;
        for (int32_t i = 0; i < EquipmentCtrl::kBodyPlaceCount; ++i) {
            places.push_back(controller_->GetEquipmentCtrl().GetBodyPlace(i));
        }
        return places;
    }
    /// Every id held by an equipment place or hand, on the body or not.
    std::vector<uint32_t> Placed() {
        std::vector<uint32_t> placed;
        for (const EquipmentCtrl::BodyPlace& p : Places()) {
            placed.push_back(p.itemId);
        }
        for (const EquipmentHand* set :
             {&controller_->GetEquipmentCtrl().GetSetA(), &controller_->GetEquipmentCtrl().GetSetB()}) {
            placed.push_back(set->GetRight().itemId);
            placed.push_back(set->GetLeft().itemId);
        }
        // Empty places and hands report id 0, which names no item.
        std::erase(placed, 0u);
        return placed;
    }
    /// A carried item in no equipment place: in the loose inventory list only.
    uint32_t AnyCarried(RandomUniform& random) {
        // Subtracting the placed ids matters because the inventory list can also hold items that
        // an equipment place refers to. With nothing left the result is 0 and no random number is
        // drawn; with three items the index is drawn from 0 to 2.
        std::vector<uint32_t> items = hero_->GetInventory().GetItems();
        for (uint32_t id : Placed()) {
            std::erase(items, id);
        }
        return items.empty() ? 0
                             : items[static_cast<size_t>(random.RandomInt(0, static_cast<int32_t>(items.size()) - 1))];
    }

    GraphicsEngine graphics_;
    ResourceLoader loader_;
    Character* hero_ = nullptr;
    ControllerCharacter* controller_ = nullptr;
    MarketClient* market_ = nullptr;
    std::vector<std::string> names_;
    std::vector<uint32_t> ground_;
};

TEST_F(ItemConservationTest, NoItemOrGoldIsLostOrDoubled) {
    RandomUniform random;
    // The fixed seed repeats the same draws on each run, so a failing round number can be
    // reproduced.
    random.Seed(2024);
    std::map<std::string, int> expected;
    int64_t gold = 0;
    size_t worn = 0;
    // A pointer, since the save and load step replaces the controller; take captures it by
    // reference and so follows the change.
    EquipmentCtrl* equipment = &controller_->GetEquipmentCtrl();
    const auto take = [&](uint32_t id) {
        // As a pick-up: the body first, else the loose inventory.
        hero_->GetInventory().AddItem(id, 0);
        // The result is ignored on purpose: an item that finds no free place stays in the
        // inventory list, where Census still counts it.
        equipment->EquipItem(id);
    };
    for (int round = 0, rounds = Rounds(); round < rounds; ++round) {
        switch (random.RandomInt(0, 7)) {
        case 0:
        case 1: { // a new item appears on the ground
            ItemReplicaInfo info;
            info.baseName = "records/item/" + names_[static_cast<size_t>(random.RandomInt(0, 7))] + ".dbr";
            // Thirty seeds for eight records make 240 possible keys, so repeats can occur and the
            // model needs counts, not a set.
            info.seed = static_cast<uint32_t>(random.RandomInt(1, 30));
            Item* item = Item::CreateFromReplicaInfo(info);
            ASSERT_NE(item, nullptr);
            ground_.push_back(item->GetObjectId());
            ++expected[info.baseName + "|" + std::to_string(info.seed)];
            break;
        }
        case 2: { // pick one up
            if (!ground_.empty()) {
                const size_t at = static_cast<size_t>(random.RandomInt(0, static_cast<int32_t>(ground_.size()) - 1));
                const uint32_t id = ground_[at];
                // The id must leave the ground list before take, or Census would see the item
                // twice.
                ground_.erase(ground_.begin() + static_cast<std::ptrdiff_t>(at));
                take(id);
            }
            break;
        }
        case 3: { // drop a carried item
            if (const uint32_t id = AnyCarried(random); id != 0) {
                hero_->GetInventory().RemoveItem(id);
                ground_.push_back(id);
            }
            break;
        }
        case 4: { // swap a carried item into a place, or take one off
            const int32_t place = random.RandomInt(1, 9);
            uint32_t id = AnyCarried(random);
            if (id != 0 && equipment->CanEquipInPlace(place, id)) {
                equipment->EquipInPlace(place, id);
            } else if (const uint32_t worn = equipment->GetItemInPlace(place, 0); worn != 0) {
                equipment->UnequipItem(worn);
            }
            break;
        }
        case 5: { // switch weapon sets
            equipment->SetUseAlternate(random.RandomInt(0, 1) == 1);
            break;
        }
        case 6: { // sell a carried item, and sometimes buy it back
            const uint32_t id = AnyCarried(random);
            if (id == 0) {
                break;
            }
            const Item* item = ObjectManager::Instance().GetObject<Item>(id);
            // Key and value are read now because the item is destroyed further down. A refused
            // sale breaks out before the model changes.
            const std::string key =
                item->GetCurrentReplicaInfo().baseName + "|" + std::to_string(item->GetCurrentReplicaInfo().seed);
            const uint32_t value = market_->GetSellValue(id);
            if (!market_->Sell(id, true)) {
                break;
            }
            hero_->RemoveItem(id);
            ObjectManager::Instance().DestroyObject(const_cast<Item*>(item));
            gold += value;
            --expected[key];
            break;
        }
        case 7: { // save and load the equipment into a fresh controller
            Testing::TempDir folder;
            const std::string path = folder / "equipment.bin";
            {
                IOStreamWrite writer(path, 1, false, 0);
                equipment->Stream(writer);
                // The file has to be closed before the reader opens it.
                ASSERT_TRUE(writer.Close());
            }
            ObjectManager& objects = ObjectManager::Instance();
            // Placed returns a copy, so unequipping inside the loop does not disturb it. The old
            // objects are destroyed so that the loaded ones replace them instead of doubling the
            // counts; loose and ground items stay untouched.
            for (uint32_t id : Placed()) {
                hero_->UnequipItem(id);
                hero_->GetInventory().RemoveItem(id);
                objects.DestroyObject(objects.GetObject(id));
            }
            objects.DestroyObject(controller_);
            controller_ = objects.CreateObjectFromFile<ControllerCharacter>("records/controller.dbr");
            // The parent is set before reading, since the loaded items must end up with this hero
            // for Census to find them.
            controller_->SetParentId(hero_->GetObjectId());
            IOStreamRead reader(path, 1, false, 0);
            ASSERT_TRUE(reader.IsOpen());
            controller_->GetEquipmentCtrl().Stream(reader);
            equipment = &controller_->GetEquipmentCtrl();
            break;
        }
        }
        std::map<std::string, int> owned;
        for (const auto& [key, n] : expected) {
            // Map comparison includes keys: a sold-out item stays in expected with count 0, while
            // Census has no entry for it.
            if (n != 0) {
                owned[key] = n;
            }
        }
        ASSERT_EQ(Census(), owned) << "round " << round;
        ASSERT_EQ(static_cast<int64_t>(hero_->GetMoney()), gold) << "round " << round;
        worn = std::max(worn, hero_->GetCombatManager().GetEquipManager().GetSlots().size());
    }
    // The sequence did sell, and had several items on the body at once.
    EXPECT_GT(gold, 0);
    // Both minimums need a long enough run: a first round starts with nothing carried, so it can
    // neither sell nor wear anything.
    EXPECT_GE(worn, 3u);
}

} // namespace
} // namespace GAME
