#include "Engine/Core/Engine.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Game/Items/ItemsOnDevice.h"
#include "Tests/Game/Items/SavedInventory.h"
#include "Tests/Support/DdsPicture.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace GAME {
namespace {

/// Rounds of the random sequence: OSKAVARDEN_ITEM_ROUNDS, or a short run by default.
int Rounds() {
    const char* text = std::getenv("OSKAVARDEN_ITEM_ROUNDS");
    return text != nullptr ? std::max(1, std::atoi(text)) : 600;
}

std::string KeyOf(const Item& item) {
    const ItemReplicaInfo& info = item.GetCurrentReplicaInfo();
    return info.baseName + "|" + std::to_string(info.seed);
}

// A long random sequence of the hero's dealings with items, with real sacks that are small enough
// to be full most of the time: picking up (potions stack), dropping, equipping and taking off,
// switching weapon sets, buying from a merchant through the single-player network interface,
// selling, and saving and loading the whole character. After every step each item is in exactly
// one place (the ground, a sack, a potion stack, an equipment place, or gone by a sale), and the
// gold is what the purchases and sales say.
class ItemSackSequenceTest : public Testing::ItemsOnDevice {
protected:
    ItemSackSequenceTest() : ItemsOnDevice(64, 64) {}

    void SetUp() override {
        // Sacks small enough to be full most of the time; the kinds cost 10, 20, 30 and so on.
        StartItemsGame({{"sword", "WeaponMelee_Sword", 32, 96, 10},
                        {"axe", "WeaponMelee_Axe", 64, 96, 20},
                        {"shield", "WeaponArmor_Shield", 64, 64, 30},
                        {"bow", "WeaponHunting_Bow", 32, 96, 40},
                        {"ring", "ArmorJewelry_Ring", 32, 32, 50},
                        {"helm", "ArmorProtective_Head", 64, 64, 60},
                        {"mail", "ArmorProtective_UpperBody", 64, 96, 70},
                        {"potion", "OneShot_PotionHealth", 32, 32, 80}},
                       {0x80, 0x80, 0x80}, {"records/item/ring.dbr", "records/item/helm.dbr"});
        ASSERT_FALSE(HasFatalFailure());
        for (const char* name : {"sword", "axe", "shield", "bow", "ring", "helm", "mail", "potion"}) {
            names_.push_back(std::string("records/item/") + name + ".dbr");
        }
        NewHero();
        ASSERT_NE(hero_, nullptr);
        ASSERT_NE(Controller(), nullptr);
        ASSERT_TRUE(Controller()->GetInventoryCtrl().AddSack());

        OpenShop();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(market_->GetStaticList().size(), 1u);
    }

    void TearDown() override { StopItemsGame(ground_); }

    /// Every id an equipment place or hand of either weapon set holds.
    std::vector<uint32_t> HeldInPlaces() const {
        std::vector<uint32_t> held;
        for (int32_t i = 0; i < EquipmentCtrl::kBodyPlaceCount; ++i) {
            held.push_back(Equipment().GetBodyPlace(i).itemId);
        }
        for (const EquipmentHand* set : {&Equipment().GetSetA(), &Equipment().GetSetB()}) {
            held.push_back(set->GetRight().itemId);
            held.push_back(set->GetLeft().itemId);
        }
        std::erase(held, 0u);
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        return held;
    }
    /// The ids on sack cells, and those stacked under a potion on a cell.
    std::vector<uint32_t> OnCells() const {
        std::vector<uint32_t> ids;
        for (size_t sack = 0; sack < Sacks().GetSackCount(); ++sack) {
            for (const auto& [id, rect] : *Sacks().GetSackPlacements(static_cast<int32_t>(sack))) {
                ids.push_back(id);
            }
        }
        return ids;
    }
    std::vector<uint32_t> Stacked() const {
        std::vector<uint32_t> ids;
        for (uint32_t id : OnCells()) {
            if (const Item* item = ObjectManager::Instance().GetObject<Item>(id);
                item != nullptr && item->IsA<OneShot_Potion>()) {
                Sacks().CollectStackIds(PlayerInventoryCtrl::PotionKey(*item), id, ids);
            }
        }
        return ids;
    }
    /// A sack item with nothing stacked on it, or 0.
    uint32_t AnyOnCell(RandomUniform& random, bool potionsToo) const {
        std::vector<uint32_t> ids;
        for (uint32_t id : OnCells()) {
            const Item* item = ObjectManager::Instance().GetObject<Item>(id);
            std::vector<uint32_t> stacked;
            if (item != nullptr && item->IsA<OneShot_Potion>()) {
                Sacks().CollectStackIds(PlayerInventoryCtrl::PotionKey(*item), id, stacked);
                if (!potionsToo) {
                    continue;
                }
            }
            if (stacked.empty()) {
                ids.push_back(id);
            }
        }
        return ids.empty() ? 0 : ids[static_cast<size_t>(random.RandomInt(0, static_cast<int32_t>(ids.size()) - 1))];
    }
    /// Off the body into a sack, or onto the ground when no sack has room.
    void Stow(uint32_t id) {
        if (!Sacks().AddItem(id, true)) {
            hero_->GetInventory().RemoveItem(id);
            ground_.push_back(id);
        }
    }

    /// The census of every item the hero carries or wears, or that lies on the ground, after
    /// checking that each carried id has exactly one place.
    std::map<std::string, int> Census() {
        std::vector<uint32_t> carried = hero_->GetInventory().GetItems();
        std::vector<uint32_t> worn;
        hero_->GetCombatManager().GetEquipManager().AppendItemIds(worn);
        std::vector<uint32_t> places = OnCells();
        const std::vector<uint32_t> stacked = Stacked();
        places.insert(places.end(), stacked.begin(), stacked.end());
        for (uint32_t id : HeldInPlaces()) {
            if (std::find(worn.begin(), worn.end(), id) == worn.end()) {
                places.push_back(id); // the other weapon set's items are carried, not worn
            }
        }
        std::sort(carried.begin(), carried.end());
        std::sort(places.begin(), places.end());
        EXPECT_EQ(carried, places) << "every carried item on a cell, a stack or the other weapon set, once";

        std::vector<uint32_t> ids = carried;
        ids.insert(ids.end(), worn.begin(), worn.end());
        ids.insert(ids.end(), ground_.begin(), ground_.end());
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an item in two places";
        std::map<std::string, int> census;
        for (uint32_t id : ids) {
            const Item* item = ObjectManager::Instance().GetObject<Item>(id);
            EXPECT_NE(item, nullptr) << "an id that names no item";
            if (item != nullptr) {
                ++census[KeyOf(*item)];
            }
        }
        return census;
    }

    std::vector<std::string> names_;
    std::vector<uint32_t> ground_;
};

// A saved sack entry without a place (-1, -1) joins the stack of the potion placed before it only
// when it is a potion of that kind; a ring there, or a potion with no potion before it, gets a
// free cell of its own.
TEST_F(ItemSackSequenceTest, ASavedEntryWithoutAPlaceJoinsAStackOnlyAsAPotionOfItsKind) {
    struct Entry {
        const char* item;
        int32_t x;
        int32_t y;
    };
    const Entry entries[] = {
        {"potion", -1, -1}, {"ring", 3, 0}, {"potion", 0, 0}, {"potion", -1, -1}, {"ring", -1, -1}};
    Testing::TempDir folder;
    const std::string path = folder / "sack.bin";
    {
        IOStreamWrite writer(path, 1, false, 0);
        Testing::WriteInventoryHead(writer, 1, 0, 0);
        Testing::WriteSackHead(writer, false, static_cast<uint32_t>(std::size(entries)));
        uint32_t seed = 1;
        for (const Entry& entry : entries) {
            writer.BeginBlock();
            ItemReplicaInfo info;
            info.baseName = std::string("records/item/") + entry.item + ".dbr";
            info.seed = seed++;
            info.Stream(writer);
            int32_t x = entry.x;
            int32_t y = entry.y;
            writer.StreamInt32("pointX", x);
            writer.StreamInt32("pointY", y);
            writer.EndBlock();
        }
        writer.EndBlock();
        writer.EndBlock();
        ASSERT_TRUE(writer.Close());
    }
    IOStreamRead reader(path, 1, false, 0);
    ASSERT_TRUE(reader.IsOpen());
    Sacks().Stream(reader);

    auto seeds = [](const std::vector<uint32_t>& ids) {
        std::set<uint32_t> out;
        for (uint32_t id : ids) {
            out.insert(ObjectManager::Instance().GetObject<Item>(id)->GetCurrentReplicaInfo().seed);
        }
        return out;
    };
    EXPECT_EQ(seeds(Stacked()), (std::set<uint32_t>{4})) << "only the potion after the placed potion stacks";
    EXPECT_EQ(seeds(OnCells()), (std::set<uint32_t>{1, 2, 3, 5})) << "every other entry has a cell of its own";
    for (const auto& [id, rect] : *Sacks().GetSackPlacements(0)) {
        EXPECT_TRUE(rect.IsPlaced()) << id;
    }
    Census();
}

TEST_F(ItemSackSequenceTest, NoItemOrGoldIsLostOrDoubled) {
    RandomUniform random;
    random.Seed(77);
    std::map<std::string, int> expected;
    int64_t gold = 0;
    hero_->AddMoney(300);
    gold = 300;
    // What the sequence got to do, so that a run that never filled a sack cannot pass.
    int refused = 0;
    int bought = 0;
    int placedPurchases = 0;
    int sackPurchases = 0;
    int sold = 0;
    int saved = 0;
    size_t tallestStack = 0;
    size_t mostWorn = 0;

    for (int round = 0, rounds = Rounds(); round < rounds; ++round) {
        switch (random.RandomInt(0, 9)) {
        case 0:
        case 1: { // something falls to the ground
            ItemReplicaInfo info;
            info.baseName = names_[static_cast<size_t>(random.RandomInt(0, static_cast<int32_t>(names_.size()) - 1))];
            info.seed = static_cast<uint32_t>(random.RandomInt(1, 20));
            Item* item = Item::CreateFromReplicaInfo(info);
            ASSERT_NE(item, nullptr);
            ground_.push_back(item->GetObjectId());
            ++expected[KeyOf(*item)];
            break;
        }
        case 2:
        case 3: { // pick one up: the body first, then the sacks, potions onto their stacks
            if (ground_.empty()) {
                break;
            }
            const size_t at = static_cast<size_t>(random.RandomInt(0, static_cast<int32_t>(ground_.size()) - 1));
            const uint32_t id = ground_[at];
            ground_.erase(ground_.begin() + static_cast<std::ptrdiff_t>(at));
            const bool room = Equipment().CanEquipItem(id) || Sacks().CanFitAnywhere(id);
            hero_->OnItemPickedUp(*ObjectManager::Instance().GetObject<Item>(id));
            const std::vector<uint32_t> places = OnCells();
            const std::vector<uint32_t> stacked = Stacked();
            const std::vector<uint32_t> held = HeldInPlaces();
            const bool placed = std::find(places.begin(), places.end(), id) != places.end() ||
                                std::find(stacked.begin(), stacked.end(), id) != stacked.end() ||
                                std::find(held.begin(), held.end(), id) != held.end();
            if (!placed) {
                // Refused for want of room. The drop beside the hero needs a world to land in,
                // which this test has not: it goes back to the ground here.
                ASSERT_FALSE(room) << "refused although there was room, round " << round;
                ASSERT_TRUE(hero_->GetInventory().HasItem(id));
                hero_->GetInventory().RemoveItem(id);
                ground_.push_back(id);
                ++refused;
            }
            break;
        }
        case 4: { // drop a sack item, with whatever is stacked on it
            const uint32_t id = AnyOnCell(random, true);
            if (id == 0) {
                break;
            }
            std::vector<uint32_t> stacked;
            ASSERT_TRUE(Sacks().RemoveItem(id, stacked));
            stacked.push_back(id);
            for (uint32_t each : stacked) {
                hero_->GetInventory().RemoveItem(each);
                ground_.push_back(each);
            }
            break;
        }
        case 5: { // put a sack item on, or take one off
            const int32_t place = random.RandomInt(1, 9);
            const uint32_t id = AnyOnCell(random, false);
            if (id != 0 && Equipment().CanEquipInPlace(place, id) && Equipment().MeetsRequirements(id)) {
                std::vector<uint32_t> stacked;
                ASSERT_TRUE(Sacks().RemoveItem(id, stacked));
                uint32_t displaced = id;
                Equipment().EquipInPlace(place, displaced);
                if (displaced != 0) {
                    Stow(displaced);
                }
            } else if (const uint32_t worn = Equipment().GetItemInPlace(place, 0); worn != 0) {
                Item* item = ObjectManager::Instance().GetObject<Item>(worn);
                if (item != nullptr && Sacks().CanFit(*item)) {
                    ASSERT_TRUE(Equipment().UnequipItem(worn));
                    Stow(worn);
                }
            }
            break;
        }
        case 6: { // switch weapon sets
            Equipment().SetUseAlternate(random.RandomInt(0, 1) == 1);
            break;
        }
        case 7: { // buy from the shelf, the potion counter or the buy-back page
            std::vector<const MarketEntry*> offers;
            for (const auto* list : {&market_->GetStockList(), &market_->GetStaticList(), &market_->GetBuyBackList()}) {
                for (const MarketEntry& entry : *list) {
                    offers.push_back(&entry);
                }
            }
            const MarketEntry offer =
                *offers[static_cast<size_t>(random.RandomInt(0, static_cast<int32_t>(offers.size()) - 1))];
            const Item* shown = ObjectManager::Instance().GetObject<Item>(offer.itemId);
            ASSERT_NE(shown, nullptr);
            const std::string key = KeyOf(*shown);
            const int32_t before = hero_->GetMoney();
            // Dropped on a free equipment place that takes it, or on a free spot of a sack, as
            // the window tests first; else anywhere it fits.
            const int32_t place = random.RandomInt(1, 9);
            const bool intoPlace = Equipment().GetItemInPlace(place, offer.itemId) == 0 &&
                                   Equipment().CanEquipInPlace(place, offer.itemId);
            const auto sack = static_cast<int32_t>(random.RandomInt(0, static_cast<int32_t>(Sacks().GetSackCount())));
            SackRect spot;
            const bool intoSack =
                !intoPlace && sack < static_cast<int32_t>(Sacks().GetSackCount()) &&
                Sacks().GetSack(sack)->FindPlace(*ObjectManager::Instance().GetObject<Item>(offer.itemId), spot);
            const bool done =
                intoPlace  ? market_->BuyIntoSlot(offer.itemId, place)
                : intoSack ? market_->BuyAtPosition(offer.itemId,
                                                    {static_cast<int32_t>(spot.x), static_cast<int32_t>(spot.y)}, sack)
                           : market_->Buy(offer.itemId);
            if (!done) {
                EXPECT_EQ(hero_->GetMoney(), before) << "a refused purchase costs nothing";
                break;
            }
            gold -= offer.price;
            ++expected[key];
            ++bought;
            placedPurchases += intoPlace ? 1 : 0;
            sackPurchases += intoSack ? 1 : 0;
            break;
        }
        case 8: { // sell a sack item to the merchant
            const uint32_t id = AnyOnCell(random, true);
            if (id == 0) {
                break;
            }
            Item* item = ObjectManager::Instance().GetObject<Item>(id);
            const std::string key = KeyOf(*item);
            const uint32_t value = market_->GetSellValue(id);
            if (!market_->Sell(id, true)) {
                break;
            }
            hero_->RemoveItem(id);
            ObjectManager::Instance().DestroyObject(item);
            gold += value;
            --expected[key];
            ++sold;
            break;
        }
        case 9: { // save the whole character and load it into a fresh hero
            if (random.RandomInt(0, 3) != 0) {
                break;
            }
            Testing::TempDir folder;
            const std::string path = folder / "hero.chr";
            {
                IOStreamWrite writer(path, 1, false, 0);
                hero_->StreamCharacterBlock(writer);
                ASSERT_TRUE(writer.Close());
            }
            ObjectManager& objects = ObjectManager::Instance();
            // The old hero's items go with it, and their ids are free again before the load.
            std::vector<uint32_t> owned = hero_->GetInventory().GetItems();
            hero_->GetCombatManager().GetEquipManager().AppendItemIds(owned);
            for (uint32_t id : HeldInPlaces()) {
                owned.push_back(id);
            }
            objects.DestroyObject(hero_);
            for (uint32_t id : owned) {
                if (Object* object = objects.GetObject(id)) {
                    objects.DestroyObject(object);
                }
            }
            objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
            NewHero();
            ASSERT_NE(hero_, nullptr);
            IOStreamRead reader(path, 1, false, 0);
            ASSERT_TRUE(reader.IsOpen());
            hero_->StreamCharacterBlock(reader);
            ++saved;
            break;
        }
        }
        std::map<std::string, int> owned;
        for (const auto& [key, n] : expected) {
            if (n != 0) {
                owned[key] = n;
            }
        }
        ASSERT_EQ(Census(), owned) << "round " << round;
        ASSERT_EQ(static_cast<int64_t>(hero_->GetMoney()), gold) << "round " << round;
        tallestStack = std::max(tallestStack, Stacked().size());
        std::vector<uint32_t> worn;
        hero_->GetCombatManager().GetEquipManager().AppendItemIds(worn);
        mostWorn = std::max(mostWorn, worn.size());
    }
    EXPECT_GT(refused, 10) << "the sacks were seldom full";
    EXPECT_GT(bought, 0);
    EXPECT_GT(placedPurchases, 0);
    EXPECT_GT(sackPurchases, 0);
    EXPECT_GT(sold, 0);
    EXPECT_GT(saved, 0);
    EXPECT_GT(tallestStack, 0u) << "no potion was ever stacked";
    EXPECT_GE(mostWorn, 3u);
}

// Bought into a position of the sack in focus, an item lies there; bought for a sack that is no
// longer in focus, it goes wherever it fits rather than onto that position of the other sack.
TEST_F(ItemSackSequenceTest, ABuyIntoASackPositionLandsThereOnlyWhileThatSackIsInFocus) {
    hero_->AddMoney(1000);
    ASSERT_GE(market_->GetStockList().size(), 2u);
    // What the hero carries or wears.
    const auto has = [&] {
        std::vector<uint32_t> ids = hero_->GetInventory().GetItems();
        const std::vector<uint32_t> worn = HeldInPlaces();
        ids.insert(ids.end(), worn.begin(), worn.end());
        return ids;
    };
    const auto bought = [&](const std::vector<uint32_t>& before) -> uint32_t {
        for (uint32_t id : has()) {
            if (std::find(before.begin(), before.end(), id) == before.end()) {
                return id;
            }
        }
        return 0;
    };
    Sacks().SetFocusedSack(0);
    std::vector<uint32_t> before = has();
    ASSERT_TRUE(market_->BuyAtPosition(market_->GetStockList()[0].itemId, {80, 40}, 0));
    const uint32_t first = bought(before);
    ASSERT_NE(first, 0u);
    const auto* mainSack = Sacks().GetSackPlacements(0);
    ASSERT_TRUE(mainSack != nullptr && mainSack->count(first) == 1);
    EXPECT_EQ(mainSack->at(first).x, 80.0f);
    EXPECT_EQ(mainSack->at(first).y, 40.0f);

    // The second sack holds a sword at its corner and comes into focus.
    ItemReplicaInfo sword;
    sword.baseName = "records/item/sword.dbr";
    Item* held = Item::CreateFromReplicaInfo(sword);
    ASSERT_NE(held, nullptr);
    hero_->GetInventory().AddItem(held->GetObjectId(), 0);
    ASSERT_TRUE(Sacks().AddItemAt({1.0f, 1.0f}, held->GetObjectId(), 1, 0.0f, 0.0f));
    Sacks().SetFocusedSack(1);
    before = has();
    ASSERT_TRUE(market_->BuyAtPosition(market_->GetStockList()[1].itemId, {0, 0}, 0));
    const uint32_t second = bought(before);
    ASSERT_NE(second, 0u) << "the hero has it";
    const auto* extraSack = Sacks().GetSackPlacements(1);
    ASSERT_NE(extraSack, nullptr);
    const bool onTheSword =
        extraSack->count(second) == 1 && extraSack->at(second).x == 0.0f && extraSack->at(second).y == 0.0f;
    EXPECT_FALSE(onTheSword) << "not laid on what the sack in focus holds there";
    const std::vector<uint32_t> worn = HeldInPlaces();
    bool placed = std::find(worn.begin(), worn.end(), second) != worn.end();
    for (int32_t sack = 0; sack < 2; ++sack) {
        placed = placed || Sacks().GetSackPlacements(sack)->count(second) == 1;
    }
    EXPECT_TRUE(placed) << "worn or in a sack";
}

} // namespace
} // namespace GAME
