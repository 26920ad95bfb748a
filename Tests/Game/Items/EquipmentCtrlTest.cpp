#include "Game/Items/EquipmentCtrl.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Game/Items/Item.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class EquipmentCtrlTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        Make();
        for (const auto& [name, cls] : std::vector<std::pair<std::string, std::string>>{
                 {"sword", "WeaponMelee_Sword"},
                 {"axe", "WeaponMelee_Axe"},
                 {"bow", "WeaponHunting_Bow"},
                 {"spear", "WeaponHunting_Spear"},
                 {"staff", "WeaponMagical_Staff"},
                 {"shield", "WeaponArmor_Shield"},
                 {"helm", "ArmorProtective_Head"},
                 {"ring", "ArmorJewelry_Ring"},
                 {"bracelet", "ArmorJewelry_Bracelet"},
                 {"robe", "ArmorMisc_Vestment"},
             }) {
            folder_.Write("records/item/" + name + ".dbr", "Class," + cls + ",\n");
        }
    }
    uint32_t Item(const std::string& name) {
        ItemReplicaInfo info;
        info.baseName = "records/item/" + name + ".dbr";
        info.seed = 3;
        GAME::Item* item = GAME::Item::CreateFromReplicaInfo(info);
        EXPECT_NE(item, nullptr) << name;
        made_.push_back(item != nullptr ? item->GetObjectId() : 0);
        return made_.back();
    }
    using GameEngineTest::Make;

    // Steps that lay out a saved equipment block by hand, key by key.
    static Testing::Bytes& Key(Testing::Bytes& b, const std::string& k) { return b.Str(k); }
    static Testing::Bytes& Begin(Testing::Bytes& b) { return Key(b, "begin_block").I32(IOStream::kBeginBlockValue); }
    static Testing::Bytes& End(Testing::Bytes& b) { return Key(b, "end_block").I32(IOStream::kEndBlockValue); }
    static void EmptyEntry(Testing::Bytes& b) { Key(End(Begin(b)), "itemAttached").U32(0); }

    /// Opens an outer block and the equipment block inside it, up to the first place's entry.
    static Testing::Bytes EquipmentInOuterBlock() {
        Testing::Bytes file;
        Begin(file);
        Key(Begin(file), "useAlternate").U32(0);
        return file;
    }

    /// Ends the equipment block, follows it with the outer block's key "after", reads the
    /// equipment from the file into `loaded` and checks that "after" is read from the outer block.
    static void ReadEquipmentInOuterBlock(Testing::Bytes& file, EquipmentCtrl& loaded) {
        End(file);
        Key(file, "after").I32(7);
        End(file);
        Testing::TempDir folder;
        const std::string path = folder / "equipment.bin";
        Testing::WriteFile(path, file.AsString());

        IOStreamRead reader(path, 1, false, 0);
        ASSERT_TRUE(reader.IsOpen());
        reader.BeginBlock();
        loaded.Stream(reader);
        int32_t after = 0;
        EXPECT_TRUE(reader.StreamInt32("after", after)) << "the equipment block ends at its own end";
        EXPECT_EQ(after, 7);
    }
};

TEST_F(EquipmentCtrlTest, HandRules) {
    EquipmentHand hand(false);
    const uint32_t sword = Item("sword");
    const uint32_t axe = Item("axe");
    const uint32_t shield = Item("shield");
    const uint32_t bow = Item("bow");
    const uint32_t spear = Item("spear");

    // Without dual wield a melee weapon never goes into the left hand.
    EXPECT_FALSE(hand.CanEquipLeft(sword, true));
    hand.SetDualWield(true);
    EXPECT_TRUE(hand.CanEquipLeft(sword, true));
    hand.SetDualWield(false);

    uint32_t id = sword;
    hand.EquipRight(id, true);
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(hand.IsAttached(sword));
    EXPECT_TRUE(hand.CanEquipLeft(shield, true));
    id = shield;
    hand.EquipLeft(id, true);
    // A bow beside a sword and a shield is refused; beside the sword alone it takes both hands.
    EXPECT_FALSE(hand.CanEquipLeft(bow, false));
    id = 0;
    hand.EquipLeft(id, true);
    EXPECT_EQ(id, shield);
    EXPECT_TRUE(hand.CanEquipLeft(bow, false));
    id = bow;
    hand.EquipLeft(id, true);
    EXPECT_EQ(id, sword);
    EXPECT_EQ(hand.GetRight().itemId, 0u);
    EXPECT_EQ(hand.GetRightOccupant(0), bow);
    EXPECT_FALSE(hand.CanEquipRight(axe, true));

    // A spear in the right hand takes only a shield beside it; a shield takes melee or a spear.
    EquipmentHand spearHand(false);
    id = spear;
    spearHand.EquipRight(id, true);
    EXPECT_TRUE(spearHand.CanEquipLeft(shield, true));
    spearHand.SetDualWield(true);
    EXPECT_FALSE(spearHand.CanEquipLeft(axe, true));

    // The inactive set keeps its items off the body.
    EquipmentHand inactive(true);
    id = axe;
    inactive.EquipRight(id, true);
    EXPECT_EQ(inactive.GetRight().itemId, axe);
    EXPECT_FALSE(inactive.IsAttached(axe));
    inactive.SetAlternate(false);
    EXPECT_TRUE(inactive.IsAttached(axe));
}

TEST_F(EquipmentCtrlTest, AutomaticEquipFillsPlacesInOrderAndTheSaveRestoresThem) {
    EquipmentCtrl equipment;
    const uint32_t helm = Item("helm");
    const uint32_t ring1 = Item("ring");
    const uint32_t ring2 = Item("ring");
    const uint32_t ring3 = Item("ring");
    const uint32_t robe = Item("robe");
    const uint32_t bracelet = Item("bracelet");
    const uint32_t staff = Item("staff");
    const uint32_t sword = Item("sword");
    for (uint32_t id : {helm, ring1, ring2, robe, bracelet, staff}) {
        EXPECT_TRUE(equipment.EquipItem(id)) << id;
    }
    EXPECT_FALSE(equipment.CanEquipItem(ring3));
    EXPECT_FALSE(equipment.EquipItem(ring3));
    EXPECT_FALSE(equipment.EquipItem(sword)); // the staff holds both hands
    EXPECT_EQ(equipment.GetItemInPlace(1, 0), helm);
    EXPECT_EQ(equipment.GetItemInPlace(3, 0), robe);
    EXPECT_EQ(equipment.GetItemInPlace(5, 0), ring1);
    EXPECT_EQ(equipment.GetItemInPlace(6, 0), ring2);
    EXPECT_EQ(equipment.GetItemInPlace(7, 0), bracelet);
    EXPECT_EQ(equipment.GetItemInPlace(8, 0), staff); // the staff stands in both hands
    EXPECT_EQ(equipment.GetItemInPlace(9, 0), staff);
    EXPECT_TRUE(equipment.IsAttached(ring2));

    // Switching sets takes set A off the body without emptying it.
    equipment.SetUseAlternate(true);
    EXPECT_FALSE(equipment.IsAttached(staff));
    EXPECT_EQ(equipment.GetItemInPlace(8, 0), 0u);
    EXPECT_TRUE(equipment.EquipItem(sword));
    EXPECT_EQ(equipment.GetItemInPlace(8, 0), sword);

    Testing::TempDir folder;
    const std::string path = folder / "equipment.bin";
    {
        IOStreamWrite writer(path, 1, false, 0);
        equipment.Stream(writer);
        ASSERT_TRUE(writer.Close());
    }
    EquipmentCtrl loaded;
    {
        IOStreamRead reader(path, 1, false, 0);
        ASSERT_TRUE(reader.IsOpen());
        loaded.Stream(reader);
    }
    ObjectManager& objects = ObjectManager::Instance();
    const auto recordOf = [&objects](uint32_t id) {
        const GAME::Item* item = objects.GetObject<GAME::Item>(id);
        return item != nullptr ? item->GetObjectNameString() : std::string();
    };
    EXPECT_TRUE(loaded.GetUseAlternate());
    for (int32_t place = 1; place <= 9; ++place) {
        EXPECT_EQ(recordOf(loaded.GetItemInPlace(place, 0)), recordOf(equipment.GetItemInPlace(place, 0))) << place;
        made_.push_back(loaded.GetItemInPlace(place, 0));
    }
    EXPECT_EQ(recordOf(loaded.GetSetA().GetLeft().itemId), "records/item/staff.dbr");
    made_.push_back(loaded.GetSetA().GetLeft().itemId);
    EXPECT_EQ(loaded.GetSetB().GetRight().itemId, loaded.GetItemInPlace(8, 0));
}

TEST_F(EquipmentCtrlTest, AnItemNotYetRolledIsJudgedOnTheRequirementsItWillHave) {
    // Its level requirement comes from an equation of its cost record, worked out when the item
    // rolls its values; nobody wears this equipment, so any requirement is too high.
    folder_.Write("records/item/cost.dbr", "swordLevelEquation,itemLevel+2,\n");
    folder_.Write("records/item/heavysword.dbr", "Class,WeaponMelee_Sword,\nitemCostName,records/item/cost.dbr,\n");
    auto* heavy = ObjectManager::Instance().CreateObjectFromFile<GAME::Item>("records/item/heavysword.dbr");
    ASSERT_NE(heavy, nullptr);
    made_.push_back(heavy->GetObjectId());
    EquipmentCtrl equipment;
    EXPECT_FALSE(equipment.EquipItem(heavy->GetObjectId()));
    EXPECT_EQ(heavy->GetLevelRequirement(), 2u);
    EXPECT_EQ(equipment.GetSetA().GetRight().itemId, 0u);
    EXPECT_TRUE(equipment.EquipItem(Item("sword"))) << "one without requirements goes in the hand";
}

TEST_F(EquipmentCtrlTest, ASavedItemThatCannotBeMadeLeavesItsPlaceEmpty) {
    EquipmentCtrl equipment;
    const uint32_t helm = Item("helm");
    ASSERT_TRUE(equipment.EquipItem(helm));
    Testing::TempDir folder;
    const std::string path = folder / "equipment.bin";
    {
        IOStreamWrite writer(path, 1, false, 0);
        equipment.Stream(writer);
        ASSERT_TRUE(writer.Close());
    }
    folder_.Write("records/item/helm.dbr", "Class,NoSuchClass,\n");
    ObjectManager::Instance().ClearTables();
    EquipmentCtrl loaded;
    IOStreamRead reader(path, 1, false, 0);
    loaded.Stream(reader);
    EXPECT_EQ(loaded.GetItemInPlace(1, 0), 0u);
    EXPECT_FALSE(loaded.GetBodyPlace(0).attached);
}

TEST_F(EquipmentCtrlTest, AnEntryWithoutItsItemBlockIsEmptyAndTheBlocksAroundItStillEnd) {
    // A damaged file: the helmet's entry and the second set's right hand have lost their item
    // blocks and keep only "itemAttached". Each leaves its place empty; the sword after them is
    // worn, and the key after the equipment block is read from the block that holds it.
    Testing::Bytes file = EquipmentInOuterBlock();
    Key(file, "itemAttached").U32(1);
    for (int place = 1; place < EquipmentCtrl::kBodyPlaceCount; ++place) {
        EmptyEntry(file);
    }
    Key(Begin(file), "alternate").U32(0);
    Key(Begin(file), "baseName").Str("records/item/sword.dbr");
    Key(End(Key(file, "seed").U32(3)), "itemAttached").U32(1);
    EmptyEntry(file);
    End(file);
    Key(Begin(file), "alternate").U32(1);
    Key(file, "itemAttached").U32(0);
    EmptyEntry(file);
    End(file);

    EquipmentCtrl loaded;
    ReadEquipmentInOuterBlock(file, loaded);
    EXPECT_EQ(loaded.GetItemInPlace(1, 0), 0u);
    EXPECT_FALSE(loaded.GetBodyPlace(0).attached);
    const uint32_t sword = loaded.GetSetA().GetRight().itemId;
    made_.push_back(sword);
    const auto* item = ObjectManager::Instance().GetObject<GAME::Item>(sword);
    ASSERT_NE(item, nullptr) << "the entries after the damaged one are read";
    EXPECT_EQ(item->GetObjectNameString(), "records/item/sword.dbr");
    EXPECT_EQ(loaded.GetSetB().GetRight().itemId, 0u);
}

TEST_F(EquipmentCtrlTest, AnEntryThatLostOnlyItsBlockBeginIsStillReadToItsOwnEnd) {
    // A damaged file: the first set's right hand has lost the marker that opens its item block,
    // but its values and its end are there. The sword is read from them, the sword of the second
    // set after it is worn, and the key after the equipment block is read from the block that
    // holds it.
    const auto swordValues = [](Testing::Bytes& b) {
        Key(b, "baseName").Str("records/item/sword.dbr");
        Key(End(Key(b, "seed").U32(3)), "itemAttached").U32(1);
    };
    Testing::Bytes file = EquipmentInOuterBlock();
    for (int place = 0; place < EquipmentCtrl::kBodyPlaceCount; ++place) {
        EmptyEntry(file);
    }
    Key(Begin(file), "alternate").U32(0);
    swordValues(file);
    EmptyEntry(file);
    End(file);
    Key(Begin(file), "alternate").U32(1);
    swordValues(Begin(file));
    EmptyEntry(file);
    End(file);

    EquipmentCtrl loaded;
    ReadEquipmentInOuterBlock(file, loaded);
    for (const uint32_t sword : {loaded.GetSetA().GetRight().itemId, loaded.GetSetB().GetRight().itemId}) {
        made_.push_back(sword);
        const auto* item = ObjectManager::Instance().GetObject<GAME::Item>(sword);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetObjectNameString(), "records/item/sword.dbr");
    }
}

} // namespace
} // namespace GAME
