/*
 * Tests how PlayerInventoryCtrl stacks potions, shares cooldowns between them and picks one to
 * heal a wounded character. Potions are built from records the fixture writes, then enter an
 * inventory in two steps: AddPotion founds a group or a further stack, and StackPotion joins a
 * stack that has room. Groups are keyed by record name, while counts and cooldowns are asked for
 * by kind, 0 for life and 1 for mana. Cooldowns move on when UpdateCooldowns is given elapsed
 * milliseconds.
 */
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/Characters/Character.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class PotionTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        GameEngineTest::Make();
        // The three life potions differ in delay as well as in healing, so a test can tell from
        // the cooldown which one was drunk.
        Potion("records/potions/small.dbr", "OneShot_PotionHealth", 300, 1.5f);
        Potion("records/potions/medium.dbr", "OneShot_PotionHealth", 450, 2.0f);
        Potion("records/potions/large.dbr", "OneShot_PotionHealth", 700, 3.0f);
        Potion("records/potions/mana.dbr", "OneShot_PotionMana", 0, 1.0f);
    }
    // The delay is written in seconds and read back in milliseconds: 1.5 becomes a GetUseDelay of
    // 1500.
    void Potion(const std::string& name, const std::string& cls, int life, float delay) {
        folder_.Write(name, "Class," + cls + ",\nbonusLifePoints," + std::to_string(life) +
                                ",\nbonusManaPoints,50,\nuseDelayTime," + std::to_string(delay) + ",\n");
    }
    // Gives null for a failed creation or an item that is no potion. This overload would hide the
    // fixture's own Make, which is why the using declaration below brings that one back.
    OneShot_Potion* Make(const std::string& name) {
        ItemReplicaInfo info;
        info.baseName = name;
        info.seed = 1;
        Item* item = Item::CreateFromReplicaInfo(info);
        made_.push_back(item != nullptr ? item->GetObjectId() : 0);
        return item != nullptr && item->IsA<OneShot_Potion>() ? static_cast<OneShot_Potion*>(item) : nullptr;
    }
    using GameEngineTest::Make;
};

TEST_F(PotionTest, StacksHoldTheLimitAndDrinkTheNewestFirst) {
    PlayerInventoryCtrl inventory;
    const std::string key = "records\\potions\\small.dbr";
    OneShot_Potion* head = Make("records/potions/small.dbr");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetUseDelay(), 1500);
    EXPECT_EQ(head->GetClassification(), 6);
    EXPECT_TRUE(inventory.AddPotion(PlayerInventoryCtrl::PotionKey(*head), *head));
    std::vector<uint32_t> stacked;
    // The nine are made under another spelling of the record name, with capitals, and still join
    // the head's stack. The head does not count itself: nine stacked potions plus the head make
    // the full ten.
    for (int i = 0; i < 9; ++i) {
        OneShot_Potion* potion = Make("Records/Potions/Small.dbr");
        ASSERT_TRUE(inventory.StackPotion(*potion));
        stacked.push_back(potion->GetObjectId());
    }
    // Ten to a stack without "potionStackLimit": the eleventh founds a second stack.
    EXPECT_EQ(head->GetStackedCount(), 9);
    EXPECT_TRUE(head->IsStackFull());
    OneShot_Potion* eleventh = Make("records/potions/small.dbr");
    EXPECT_FALSE(inventory.StackPotion(*eleventh));
    // AddPotion returned true when it founded the group; here it returns false although the potion
    // is taken in, as the two stacks and the count of 11 show.
    EXPECT_FALSE(inventory.AddPotion(key, *eleventh));
    EXPECT_EQ(inventory.GetPotionGroups().at(key).stacks.size(), 2u);
    EXPECT_EQ(inventory.CountPotions(0), 11u);
    EXPECT_EQ(inventory.CountPotions(1), 0u);
    std::wstring icon;
    head->AppendIconText(icon);
    EXPECT_FALSE(icon.empty());
    EXPECT_EQ(head->GetStackCost(), head->GetCost() * 10u);

    // The first stack that is not full gives its newest potion.
    bool wasHead = true;
    // The getter hands out a const map, but taking a potion changes the group, hence the cast.
    PotionGroup& group = const_cast<PotionGroup&>(inventory.GetPotionGroups().at(key));
    EXPECT_EQ(inventory.TakePotionFromGroup(group, wasHead), eleventh);
    EXPECT_TRUE(wasHead);
    // Taking a lone head leaves its stack in the group, so the test removes it by hand. What
    // remains is the full stack, which now gives its last stacked potion and drops from 9 to 8.
    group.stacks.pop_back();
    EXPECT_EQ(inventory.TakePotionFromGroup(group, wasHead)->GetObjectId(), stacked.back());
    EXPECT_FALSE(wasHead);
    EXPECT_EQ(head->GetStackedCount(), 8);

    // Leaving the sack takes the stack out of its group; the group stays.
    std::vector<uint32_t> left;
    // The ids of the potions that were stacked on the head come back in the vector: 8 of them,
    // since one was taken above.
    inventory.RemoveStackFromGroup(key, *head, left);
    EXPECT_EQ(left.size(), 8u);
    EXPECT_EQ(inventory.CountPotions(0), 0u);
    EXPECT_EQ(inventory.GetPotionGroups().count(key), 1u);
}

TEST_F(PotionTest, AKindSharesItsCooldown) {
    PlayerInventoryCtrl inventory;
    OneShot_Potion* small = Make("records/potions/small.dbr");
    OneShot_Potion* medium = Make("records/potions/medium.dbr");
    OneShot_Potion* mana = Make("records/potions/mana.dbr");
    for (OneShot_Potion* potion : {small, medium, mana}) {
        inventory.AddPotion(PlayerInventoryCtrl::PotionKey(*potion), *potion);
        // AddPotion has to come first, as StackPotion needs a stack to join. Two potions per group
        // mean that one drink does not empty it.
        inventory.StackPotion(*Make(potion->GetObjectNameString()));
    }
    ASSERT_TRUE(inventory.UsePotionGroup("records/potions/medium.dbr"));
    EXPECT_EQ(inventory.GetPotionCooldownTotal(0), 2000);
    EXPECT_FALSE(inventory.UsePotionGroup("records/potions/small.dbr"));
    EXPECT_TRUE(inventory.UsePotionGroup("records/potions/mana.dbr"));
    // The medium potion's 2000 ms also hold back the small one but not mana. After 1999 ms one is
    // left and the small potion is still refused; the next millisecond resets the total to 0 and
    // frees the kind.
    inventory.UpdateCooldowns(1999);
    EXPECT_EQ(inventory.GetPotionCooldownRemaining(0), 1);
    EXPECT_FALSE(inventory.UsePotionGroup("records/potions/small.dbr"));
    inventory.UpdateCooldowns(1);
    EXPECT_EQ(inventory.GetPotionCooldownTotal(0), 0);
    EXPECT_TRUE(inventory.UsePotionGroup("records/potions/small.dbr"));
    EXPECT_FALSE(inventory.UsePotionGroup("records/potions/none.dbr"));
}

TEST_F(PotionTest, ChoosesThePotionThatFitsTheMissingLife) {
    GraphicsEngine graphics;
    ResourceLoader loader;
    ASSERT_TRUE(graphics.Initialize(nullptr, RenderSettings{}, &loader));
    folder_.Write("records/hero.dbr", "Class,Character,\ncharacterLife,500,\n");
    auto* hero = ObjectManager::Instance().CreateObjectFromFile<Character>("records/hero.dbr");
    ASSERT_NE(hero, nullptr);
    made_.push_back(hero->GetObjectId());
    hero->GetBio().Initialize(hero);
    hero->GetBio().Update(hero, 1); // an untracked bio fills up
    ASSERT_EQ(hero->GetMaxLife(), 500.0f);
    // Damage of 500 - 100 = 400 leaves the hero at exactly 100 life, the figure the bounds below
    // build on.
    hero->GetBio().TakeDamage(hero->GetMaxLife() - 100.0f);
    ASSERT_EQ(hero->GetLife(), 100.0f);

    struct Case {
        // Short names, completed to "records/potions/<name>.dbr" in the loop.
        std::vector<std::string> potions;
        int32_t chosenDelay; ///< the use delay of the potion drunk, which marks it
    };
    // Missing 400, lower bound 300, upper bound 500.
    const Case cases[] = {
        {{"small", "medium", "large"}, 2000},
        {{"small", "large"}, 1500},
        {{"large"}, 3000},
    };
    // The bounds agree with 0.8 and 1.2 of the maximum life less the current life: 400 - 100 = 300
    // and 600 - 100 = 500. Medium heals 450 and wins over small at 300; without medium, small
    // still fits the lower bound; large at 700 overshoots but is drunk when nothing else is there.
    for (const Case& c : cases) {
        // A fresh inventory per case, since the cooldown started by one case would block the drink
        // in the next.
        PlayerInventoryCtrl inventory;
        inventory.SetOwner(hero->GetObjectId(), nullptr);
        for (const std::string& name : c.potions) {
            OneShot_Potion* potion = Make("records/potions/" + name + ".dbr");
            inventory.AddPotion(PlayerInventoryCtrl::PotionKey(*potion), *potion);
        }
        ASSERT_TRUE(inventory.ChoosePotion(0, 0.8f, 1.2f));
        EXPECT_EQ(inventory.GetPotionCooldownTotal(0), c.chosenDelay);
    }
    PlayerInventoryCtrl none;
    none.SetOwner(hero->GetObjectId(), nullptr);
    EXPECT_FALSE(none.ChoosePotion(0, 0.8f, 1.2f));
}

} // namespace
} // namespace GAME
