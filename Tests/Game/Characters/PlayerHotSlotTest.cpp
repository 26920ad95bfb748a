/*
 * Exercises the hot slot bar of a hero: its default contents, how it stores options, how the
 * weapon set picks the primary entry, what activation and aiming do to the time scale, and how
 * slots are saved and loaded. The tests build options on the stack with the hero as owner and pass
 * their addresses to the bar, which keeps objects of its own. The base fixture must be set up
 * first, because the hero is made from its records and object manager. The time scale and the
 * potion display table outlive a test, so whatever changes them has to put them back.
 */
#include "Engine/Files/IOStream.h"
#include "Game/Characters/HotSlotOption.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Tests/Game/Characters/PlayerFixture.h"
#include "Utility/Time/Clocks.h"

namespace GAME::Testing {
namespace {

class HotSlotTest : public PlayerTest {
protected:
    // The base goes first because it replaces the object manager and writes the controller
    // records; a hero made earlier would be lost with the old manager.
    void SetUp() override {
        PlayerTest::SetUp();
        hero_ = Make();
        ASSERT_NE(hero_, nullptr);
        SetTimeScale(1.0f);
    }
    void TearDown() override {
        // Teardown also runs after a failed assertion, so a test that stops in the middle of slow
        // motion doesn't pass a scale of 0.5 on to the next one.
        SetTimeScale(1.0f);
        PlayerTest::TearDown();
    }
    PlayerHotSlotCtrl& Slots() { return hero_->GetHotSlotCtrl(); }
    // The owner takes part in equality, so an option without it would not match the potions the
    // bar holds by default.
    HotSlotOptionPotion Potion(int32_t kind) {
        HotSlotOptionPotion option(kind);
        option.SetOwner(hero_);
        return option;
    }
    HotSlotOptionSkill SkillOption(uint32_t id) {
        HotSlotOptionSkill option(id);
        option.SetOwner(hero_);
        return option;
    }

    // Not owned here: the base teardown destroys the hero by its id. A test that destroys the hero
    // itself sets this to null.
    Player* hero_ = nullptr;
};

TEST_F(HotSlotTest, FreshBarHoldsTheDefaults) {
    PlayerHotSlotCtrl& slots = Slots();
    for (int32_t index = 0; index < 8; ++index) {
        EXPECT_EQ(slots.GetSlot(index), nullptr) << index;
    }
    for (int32_t index : {8, 9}) {
        const HotSlotOption* potion = slots.GetSlot(index);
        ASSERT_NE(potion, nullptr);
        EXPECT_EQ(potion->GetKind(), HotSlotKind::Potion);
        // Slot 8 holds potion kind 0 and slot 9 kind 1, so the kind is the index less 8.
        EXPECT_EQ(static_cast<const HotSlotOptionPotion*>(potion)->GetPotionKind(), index - 8);
    }
    // These are the primary entries of the two weapon sets, and both start with the default weapon
    // attack.
    for (int32_t index : {10, 11}) {
        ASSERT_NE(slots.GetSlot(index), nullptr);
        EXPECT_EQ(slots.GetSlot(index)->GetSkillId(), hero_->GetSkillManager().GetDefaultWeaponAttackId());
    }
    EXPECT_EQ(slots.GetSlot(12), nullptr);
    EXPECT_EQ(slots.GetSlot(14), nullptr);
    EXPECT_EQ(slots.GetSlotState(-1), 0);
    // Without a local player the layout counts as the default one.
    EXPECT_TRUE(slots.IsDefaultLayout());
}

TEST_F(HotSlotTest, EqualOptionsShareOneObject) {
    PlayerHotSlotCtrl& slots = Slots();
    HotSlotOptionPotion mana = Potion(1);
    slots.SetSlot(0, &mana);
    slots.SetSlot(3, &mana);
    // Slot 9 already holds a mana option by default, so comparing pointers shows that slots 0, 3
    // and 9 refer to a single object.
    EXPECT_EQ(slots.GetSlot(0), slots.GetSlot(9));
    EXPECT_EQ(slots.GetSlot(3), slots.GetSlot(9));
    EXPECT_NE(slots.GetSlot(0), &mana);
    // Emptying one slot must not destroy the shared object, since slots 3 and 9 still refer to it.
    slots.SetSlot(0, nullptr);
    EXPECT_EQ(slots.GetSlot(0), nullptr);
    ASSERT_NE(slots.GetSlot(3), nullptr);
    EXPECT_EQ(static_cast<const HotSlotOptionPotion*>(slots.GetSlot(3))->GetPotionKind(), 1);

    // A skill option and a potion option are never equal; neither are options of two owners.
    HotSlotOptionSkill none = SkillOption(0);
    EXPECT_FALSE(none.Equals(mana));
    // The same potion kind as mana but with no owner set, so the owner alone makes the difference.
    HotSlotOptionPotion foreign(1);
    EXPECT_FALSE(foreign.Equals(mana));
}

TEST_F(HotSlotTest, WeaponSetChoosesThePrimaryEntry) {
    PlayerHotSlotCtrl& slots = Slots();
    HotSlotOptionPotion health = Potion(0);
    // Writes to the entry of the active weapon set, which is slot 10 for set 0; with set 1 the
    // primary is slot 11 and the secondary slot 13.
    slots.SetPrimary(&health);
    EXPECT_EQ(slots.GetSlot(10), slots.GetPrimary());
    hero_->SetActiveWeaponSet(1);
    EXPECT_EQ(slots.GetPrimary(), slots.GetSlot(11));
    EXPECT_NE(slots.GetPrimary(), slots.GetSlot(10));
    EXPECT_EQ(slots.GetSecondary(), slots.GetSlot(13));
    hero_->SetActiveWeaponSet(0);
    // The potion stayed in slot 10 while set 1 was active: switching sets changes which entry is
    // read, not what the entries hold.
    EXPECT_EQ(slots.GetPrimary()->GetKind(), HotSlotKind::Potion);
}

TEST_F(HotSlotTest, EmptiedPrimaryEntriesFallBackToTheDefaultAttack) {
    PlayerHotSlotCtrl& slots = Slots();
    slots.SetSlot(10, nullptr);
    // The first update sweeps at once, although 100 ms is less than the period. The next sweep is
    // due 250 ms later, so 100 ms leaves slot 11 empty and the further 150 ms fills it.
    slots.Update(100);
    ASSERT_NE(slots.GetSlot(10), nullptr);
    slots.SetSlot(11, nullptr);
    // The validity sweep waits out its 250 ms period.
    slots.Update(100);
    EXPECT_EQ(slots.GetSlot(11), nullptr);
    slots.Update(150);
    EXPECT_NE(slots.GetSlot(11), nullptr);
}

TEST_F(HotSlotTest, ActivationThatStartsNothingLeavesNoTimer) {
    PlayerHotSlotCtrl& slots = Slots();
    HotSlotOptionSkill missing = SkillOption(424242);
    slots.SetSlot(0, &missing);
    // Nothing is found for the skill: the option is refused and nothing waits.
    slots.ActivateSlot(0, true, 7);
    EXPECT_FALSE(slots.IsAwaitingTarget());
    EXPECT_FALSE(slots.IsTargeting());
    // The touch is remembered even though the activation was refused.
    EXPECT_EQ(slots.GetTargetingTouch(), 7u);
    EXPECT_EQ(slots.GetStartedTimer(), 0);
    // An empty slot activates nothing.
    slots.ActivateSlot(5, true, 8);
    EXPECT_FALSE(slots.IsSlotPending(5));
    EXPECT_FALSE(slots.CancelPending(false));
}

TEST_F(HotSlotTest, SkillsUsedWhereTheHeroStandsTakeNoAim) {
    Engine();
    PlayerHotSlotCtrl& slots = Slots();
    // The flag tells whether activating the skill must start aiming. All five kinds wait for a
    // target, but just the projectile and the spell go into targeting.
    const std::pair<const char*, bool> kinds[] = {{"Skill_AttackRadius", false},
                                                  {"Skill_DefensiveWall", false},
                                                  {"Skill_SpawnPet", false},
                                                  {"Skill_AttackProjectile", true},
                                                  {"Skill_AttackSpell", true}};
    int n = 0;
    for (const auto& [kind, aims] : kinds) {
        const std::string record = "records/skills/kind" + std::to_string(++n) + ".dbr";
        folder_.Write(record, std::string("Class,") + kind + ",\nskillMaxLevel,1,\n");
        auto* skill = ObjectManager::Instance().CreateObjectFromFile<Skill>(record);
        ASSERT_NE(skill, nullptr) << kind;
        made_.push_back(skill->GetObjectId());
        HotSlotOptionSkill option = SkillOption(skill->GetObjectId());
        slots.SetSlot(0, &option);
        slots.ActivateSlot(0, true, 3);
        EXPECT_TRUE(slots.IsAwaitingTarget()) << kind;
        EXPECT_EQ(slots.IsTargeting(), aims) << kind;
        // Clears the waiting state, which would otherwise make the next kind's check for an
        // awaited target pass by itself.
        slots.CancelPending(false);
    }
}

TEST_F(HotSlotTest, AHeroThatGoesWhileAimingLeavesNoSlowMotion) {
    Engine();
    folder_.Write("records/skills/bolt.dbr", "Class,Skill_AttackProjectile,\nskillMaxLevel,1,\n");
    auto* bolt = ObjectManager::Instance().CreateObjectFromFile<Skill>("records/skills/bolt.dbr");
    ASSERT_NE(bolt, nullptr);
    made_.push_back(bolt->GetObjectId());
    HotSlotOptionSkill option = SkillOption(bolt->GetObjectId());
    Slots().SetSlot(0, &option);
    Slots().ActivateSlot(0, true, 3);
    // Aiming alone doesn't slow the game; this call sees the targeting and lowers the scale to
    // 0.5.
    Slots().UpdateSlowMotion();
    ASSERT_EQ(GetTimeScale(), 0.5f);
    ObjectManager::Instance().DestroyObject(hero_);
    // Carries out the queued destruction now, so that the scale is read after the hero and its bar
    // are gone.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    hero_ = nullptr;
    EXPECT_EQ(GetTimeScale(), 1.0f);
}

TEST_F(HotSlotTest, SlowMotionEndsWithEveryPendingReset) {
    PlayerHotSlotCtrl& slots = Slots();
    // Without targeting there is no slow motion.
    slots.UpdateSlowMotion();
    EXPECT_EQ(GetTimeScale(), 1.0f);
    // Set by hand to stand for slow motion left running. Slot 2 is already empty, yet setting it
    // to null still resets the pending state and with it the speed.
    SetTimeScale(0.5f);
    slots.SetSlot(2, nullptr);
    EXPECT_EQ(GetTimeScale(), 1.0f);
    // No slow-out sound record exists here: cancelling with sound still restores full speed.
    SetTimeScale(0.5f);
    slots.CancelPending(true);
    EXPECT_EQ(GetTimeScale(), 1.0f);
}

TEST_F(HotSlotTest, AssignSkillTakesTheFirstEmptyHudSlot) {
    folder_.Write("records/skills/stub.dbr", "Class,Skill_Passive,\n");
    PlayerHotSlotCtrl& slots = Slots();
    HotSlotOptionPotion health = Potion(0);
    for (int32_t index : {0, 1, 2}) {
        slots.SetSlot(index, &health);
    }
    auto* skill = ObjectManager::Instance().CreateObjectFromFile<Skill>("records/skills/stub.dbr");
    ASSERT_NE(skill, nullptr);
    made_.push_back(skill->GetObjectId());
    slots.AssignSkill(*skill);
    ASSERT_NE(slots.GetSlot(3), nullptr);
    EXPECT_EQ(slots.GetSlot(3)->GetSkillId(), skill->GetObjectId());

    for (int32_t index = 0; index < 10; ++index) {
        slots.SetSlot(index, &health);
    }
    // With slots 0 to 9 full the skill is dropped; it must not push out a potion.
    slots.AssignSkill(*skill);
    for (int32_t index = 0; index < 10; ++index) {
        EXPECT_EQ(slots.GetSlot(index)->GetKind(), HotSlotKind::Potion) << index;
    }
}

TEST_F(HotSlotTest, SavedBarWritesEmptySlotsAsMinusOne) {
    PlayerHotSlotCtrl& slots = Slots();
    HotSlotOptionPotion mana = Potion(1);
    slots.SetSlot(0, &mana);
    const std::string path = Save([&](IOStream& s) { slots.Stream(s); });
    Load(path, [&](IOStream& s) {
        // The bar writes its slots inside a block, so the reader has to enter that block before
        // the first value.
        s.BeginBlock();
        // Starts at 9, which is none of the expected values, so a read that leaves the variable
        // untouched fails the check.
        int32_t type = 9;
        int32_t kind = 9;
        EXPECT_TRUE(s.StreamInt32("storedType", type));
        EXPECT_EQ(type, 1);
        EXPECT_TRUE(s.StreamInt32("storedDefaultType", kind));
        EXPECT_EQ(kind, 1);
        // Hot slot 2 is empty: its type alone, then slot 3's type follows at once.
        EXPECT_TRUE(s.StreamInt32("storedType", type));
        EXPECT_EQ(type, -1);
        EXPECT_TRUE(s.StreamInt32("storedType", type));
        EXPECT_EQ(type, -1);
    });
}

TEST_F(HotSlotTest, UnknownPotionKindsLoadAsNone) {
    for (int32_t stored : {0, 1, 2, -5, 1000}) {
        const std::string path = Save([&](IOStream& s) {
            int32_t type = 1;
            s.StreamInt32("storedType", type);
            s.StreamInt32("storedDefaultType", stored);
        });
        HotSlotOptionPotion option;
        Load(path, [&](IOStream& s) {
            int32_t type = 0;
            // The type is read by the caller and the option reads its kind alone, so skipping this
            // would shift the option onto the wrong value.
            s.StreamInt32("storedType", type);
            option.Stream(s);
        });
        // Kinds 0 and 1 come back as stored; 2, just past the range, loads as -1, as do -5 and
        // 1000.
        EXPECT_EQ(option.GetPotionKind(), stored == 0 || stored == 1 ? stored : -1) << stored;
        EXPECT_EQ(option.GetUpBitmapName(), "");
    }
}

TEST_F(HotSlotTest, APotionOptionStaysInItsSlotWhateverItsPotionKind) {
    PlayerHotSlotCtrl& slots = Slots();
    for (int32_t kind : {HotSlotOptionPotion::kNoPotion, 0, 1}) {
        HotSlotOptionPotion option = Potion(kind);
        EXPECT_TRUE(option.IsValid()) << kind;
        slots.SetSlot(0, &option);
        slots.Update(1000); // past the periodic check
        const HotSlotOption* held = slots.GetSlot(0);
        ASSERT_NE(held, nullptr) << kind;
        EXPECT_EQ(static_cast<const HotSlotOptionPotion*>(held)->GetPotionKind(), kind);
    }
}

TEST_F(HotSlotTest, PotionDisplayTableIsCutAndShared) {
    HotSlotOptionPotion::SetDisplayEntry(0, std::string(200, 'u'), "down.tex", L"Health");
    // Kind 5 is outside the two known kinds, and entry 0 must read the same after this call.
    HotSlotOptionPotion::SetDisplayEntry(5, "x", "y", L"z");
    HotSlotOptionPotion health = Potion(0);
    EXPECT_EQ(health.GetUpBitmapName().size(), 127u);
    EXPECT_EQ(health.GetDownBitmapName(), "down.tex");
    // The name shows only for an owner with a player controller.
    std::wstring name = L"before";
    health.GetName(name);
    EXPECT_EQ(name, L"");
    hero_->SetLocallyControlled(true);
    health.GetName(name);
    EXPECT_EQ(name, L"Health");
    // The table is shared by all options and outlives the test; other tests expect empty bitmap
    // names.
    HotSlotOptionPotion::SetDisplayEntry(0, "", "", L"");
}

} // namespace
} // namespace GAME::Testing
