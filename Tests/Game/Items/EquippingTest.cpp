#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemRelic.h"
#include "Game/WorldObjects/Prop.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// A character that wears items through its controller's equipment: the attach and detach
// commands run at once in single play and end in the character's equip and unequip.
class EquippingTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        Make();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        folder_.Write("records/hero.dbr", "Class,Character,\n");
        folder_.Write("records/controller.dbr", "Class,ControllerCharacter,\n");
        folder_.Write("records/item/ring.dbr",
                      "Class,ArmorJewelry_Ring,\nitemSetName,records/item/set.dbr,\ncharacterStrength,10,\n");
        folder_.Write("records/item/set.dbr",
                      "setName,tagSet,\nsetMembers,records/item/ring.dbr,\ncharacterDexterity,7,\n");
        folder_.Write("records/item/eye.dbr",
                      "Class,ItemRelic,\ncompletedRelicLevel,3,\nring,1,\ncharacterIntelligence,4;8;12,\n");
        folder_.Write("records/item/mail.dbr", "Class,ArmorProtective_UpperBody,\n");
        folder_.Write("records/item/sword.dbr", "Class,WeaponMelee_Sword,\n");
        folder_.Write("records/item/heavy.dbr", "Class,WeaponMelee_Axe,\nlevelRequirement,50,\n");
        hero_ = ObjectManager::Instance().CreateObjectFromFile<Character>("records/hero.dbr");
        ASSERT_NE(hero_, nullptr);
        controller_ = ObjectManager::Instance().CreateObjectFromFile<ControllerCharacter>("records/controller.dbr");
        ASSERT_NE(controller_, nullptr);
        controller_->SetParentId(hero_->GetObjectId());
        hero_->GetCombatManager().GetEquipManager().SetOwner(hero_);
    }
    void TearDown() override {
        DestroyMade();
        ObjectManager& objects = ObjectManager::Instance();
        objects.DestroyObject(controller_);
        objects.DestroyObject(hero_);
        GameEngineTest::TearDown();
    }
    uint32_t Pick(const std::string& name) {
        ItemReplicaInfo info;
        info.baseName = "records/item/" + name + ".dbr";
        info.seed = 9;
        Item* item = Item::CreateFromReplicaInfo(info);
        EXPECT_NE(item, nullptr);
        made_.push_back(item->GetObjectId());
        hero_->GetInventory().AddItem(item->GetObjectId(), 0);
        return item->GetObjectId();
    }
    Item* Find(uint32_t id) { return ObjectManager::Instance().GetObject<Item>(id); }
    bool InInventory(uint32_t id) { return hero_->GetInventory().HasItem(id); }
    EquipManager& Body() { return hero_->GetCombatManager().GetEquipManager(); }

    GraphicsEngine graphics_;
    ResourceLoader loader_;
    Character* hero_ = nullptr;
    ControllerCharacter* controller_ = nullptr;
};

TEST_F(EquippingTest, WearingAndTakingOffRestoresTheCharacter) {
    EquipmentCtrl& equipment = controller_->GetEquipmentCtrl();
    const uint32_t ring = Pick("ring");
    const uint32_t mail = Pick("mail");
    // A shard of a relic set into the ring adds its first level.
    auto* eye = static_cast<ItemRelic*>(Find(Pick("eye")));
    ASSERT_TRUE(eye->CombineInto(Find(ring), false));
    hero_->RecalculateBio();
    const std::array<float, 3> bare = {hero_->GetAttribute(1), hero_->GetAttribute(2), hero_->GetAttribute(3)};
    ASSERT_TRUE(equipment.EquipItem(ring));
    ASSERT_TRUE(equipment.EquipItem(mail));
    // The ring's strength, the set's bonus for one piece worn and the relic's intelligence.
    hero_->RecalculateBio();
    EXPECT_EQ(hero_->GetAttribute(1), bare[0] + 10.0f);
    EXPECT_EQ(hero_->GetAttribute(2), bare[1] + 7.0f);
    EXPECT_EQ(hero_->GetAttribute(3), bare[2] + 4.0f);
    // On the body, out of the loose inventory, held by the character, counted in its set.
    EXPECT_TRUE(Body().HasItem(ring));
    EXPECT_FALSE(InInventory(ring));
    EXPECT_EQ(Find(ring)->GetHolderId(), hero_->GetObjectId());
    EXPECT_FALSE(Find(ring)->IsVisible()); // rings hang on no attachment point
    EXPECT_EQ(hero_->GetItemSetMembers("records/item/set.dbr").size(), 1u);
    EXPECT_EQ(hero_->GetChestFlatten(), 1.0f); // body armour bends the chest
    EXPECT_TRUE(hero_->HasItem("Records/Item/Ring.dbr"));

    ASSERT_TRUE(equipment.UnequipItem(ring));
    ASSERT_TRUE(equipment.UnequipItem(mail));
    hero_->RecalculateBio();
    EXPECT_EQ(hero_->GetAttribute(1), bare[0]);
    EXPECT_EQ(hero_->GetAttribute(2), bare[1]);
    EXPECT_EQ(hero_->GetAttribute(3), bare[2]);
    EXPECT_FALSE(Body().HasItem(ring));
    EXPECT_TRUE(InInventory(ring));
    EXPECT_TRUE(InInventory(mail));
    EXPECT_EQ(Find(ring)->GetHolderId(), 0u);
    EXPECT_TRUE(Find(ring)->IsVisible());
    EXPECT_TRUE(hero_->GetItemSetMembers("records/item/set.dbr").empty());
    EXPECT_EQ(hero_->GetChestFlatten(), 0.0f);
    EXPECT_TRUE(Body().GetSlots().empty());
}

TEST_F(EquippingTest, HandsWeaponSetsAndRequirements) {
    EquipmentCtrl& equipment = controller_->GetEquipmentCtrl();
    equipment.SetDualWield(true);
    const uint32_t sword = Pick("sword");
    const uint32_t second = Pick("sword");
    uint32_t id = sword;
    equipment.EquipHand(false, id, false, true);
    // A lone one-handed weapon in the left hand is shown in the right.
    EXPECT_EQ(Body().GetRightHandWeapon(), sword);
    EXPECT_EQ(Body().GetAnimationStyle(), 1);
    id = second;
    equipment.EquipHand(true, id, false, true);
    EXPECT_EQ(Body().GetAnimationStyle(), 2);
    EXPECT_EQ(Body().GetLeftHandWeapon(), sword);

    // The other weapon set takes set A off the body but keeps its items.
    equipment.SetUseAlternate(true);
    EXPECT_FALSE(Body().HasItem(sword));
    EXPECT_EQ(equipment.GetSetA().GetLeft().itemId, sword);
    EXPECT_EQ(Body().GetAnimationStyle(), 0);
    equipment.SetUseAlternate(false);
    EXPECT_TRUE(Body().HasItem(sword));
    EXPECT_TRUE(Body().HasItem(second));

    // An item whose requirement fails keeps its place but stays off the body.
    const uint32_t heavy = Pick("heavy");
    id = heavy;
    equipment.EquipHand(true, id, true, true);
    EXPECT_EQ(equipment.GetSetB().GetRight().itemId, heavy);
    equipment.SetUseAlternate(true);
    EXPECT_FALSE(Body().HasItem(heavy));
    EXPECT_FALSE(equipment.IsAttached(heavy));
    EXPECT_EQ(equipment.GetItemInPlace(8, 0), heavy);
}

// A prop that a skill hangs on the body hides what is worn at its point, and shows it again when
// it comes off.
TEST_F(EquippingTest, APropHidesWhatIsWornAtItsPointUntilItComesOff) {
    folder_.Write("records/props/torch.dbr", "Class,Prop,\npropAttachPoint,Upper Body,\n");
    EquipmentCtrl& equipment = controller_->GetEquipmentCtrl();
    const uint32_t mail = Pick("mail");
    const uint32_t sword = Pick("sword");
    ASSERT_TRUE(equipment.EquipItem(mail));
    ASSERT_TRUE(equipment.EquipItem(sword));
    ASSERT_TRUE(Find(mail)->IsVisible());
    auto* torch = ObjectManager::Instance().CreateObjectFromFile<Prop>("records/props/torch.dbr");
    ASSERT_NE(torch, nullptr);
    made_.push_back(torch->GetObjectId());

    Body().AttachProp(*torch);
    EXPECT_FALSE(Find(mail)->IsVisible());
    EXPECT_TRUE(Find(sword)->IsVisible()) << "held at another point";
    EXPECT_EQ(torch->GetParent(), hero_);

    Body().DetachProp(torch->GetObjectId());
    EXPECT_TRUE(Find(mail)->IsVisible());
    EXPECT_EQ(torch->GetParent(), nullptr);

    Body().DetachProp(12345); // never attached: nothing happens
    EXPECT_TRUE(Find(mail)->IsVisible());
}

} // namespace
} // namespace GAME
