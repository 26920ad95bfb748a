#include "Game/Skills/SkillServices.h"
#include "Engine/Objects/Object.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Weapon.h"
#include "Game/Skills/Buffs/SkillBuff.h"
#include "Tests/Game/Skills/SkillWorld.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

SkillBuffRequest Request(const char* name, int32_t level, int32_t modifierLevel, uint32_t caster) {
    SkillBuffRequest request;
    request.buffName = name;
    request.buffLevel = level;
    request.modifierName1 = modifierLevel != 0 ? "Records/Skills/Mod.dbr" : "";
    request.modifierLevel1 = modifierLevel;
    request.durationMs = 5000;
    request.casterId = caster;
    return request;
}

class SkillServicesTest : public Testing::SkillWorld {
protected:
    /// The carried buff of the name, or null.
    SkillBuff* Carried(Character& carrier, const char* name) {
        return ObjectManager::Instance().GetObject<SkillBuff>(carrier.GetSkillManager().GetSkillIdByName(name));
    }
};

// The carrier's services keep one request per buff name and send what they accept as the
// create-or-remove command, which a game without peers executes at once.
TEST_F(SkillServicesTest, BuffRequestsKeepTheLastAcceptedPerName) {
    Character* carrier = Make("records/carrier.dbr");
    Drive(*carrier);
    folder_.Write("records/skills/ward.dbr", "Class,SkillBuff,\nskillMaxLevel,5,\n");
    folder_.Write("records/skills/haste.dbr", "Class,SkillBuff,\nskillMaxLevel,5,\n");
    folder_.Write("records/skills/mod.dbr", "Class,Skill_Modifier,\nskillMaxLevel,5,\n");
    auto& services = static_cast<SkillServices_Character&>(*carrier->GetSkillManager().GetSkillServices());
    services.SendCreateSkillBuff(Request("Records/Skills/Ward.dbr", 3, 0, 7), {}, false);
    ASSERT_EQ(services.GetBuffRecords().size(), 1u);
    ASSERT_NE(Carried(*carrier, "records/skills/ward.dbr"), nullptr);
    EXPECT_EQ(Carried(*carrier, "records/skills/ward.dbr")->GetSkillLevel(), 3);

    // Another letter case and slash form names the same buff; the same caster replaces even lower.
    services.SendCreateSkillBuff(Request("records\\skills\\WARD.dbr", 1, 0, 7), {}, false);
    ASSERT_EQ(services.GetBuffRecords().size(), 1u);
    EXPECT_EQ(services.GetBuffRecords()[0].buffLevel, 1);
    EXPECT_EQ(Carried(*carrier, "records/skills/ward.dbr")->GetSkillLevel(), 1);

    // The same request again only restarts the time of the buff carried.
    SkillBuff* ward = Carried(*carrier, "records/skills/ward.dbr");
    carrier->GetSkillManager().Update(2000);
    EXPECT_EQ(ward->GetRemainingMs(), 3000);
    services.SendCreateSkillBuff(Request("records\\skills\\WARD.dbr", 1, 0, 7), {}, false);
    EXPECT_EQ(Carried(*carrier, "records/skills/ward.dbr"), ward);
    EXPECT_EQ(ward->GetRemainingMs(), 5000);

    // Another caster: equal strength keeps the older, a stronger one replaces it.
    services.SendCreateSkillBuff(Request("Records/Skills/Ward.dbr", 1, 0, 9), {}, false);
    EXPECT_EQ(services.GetBuffRecords()[0].casterId, 7u);
    services.SendCreateSkillBuff(Request("Records/Skills/Ward.dbr", 1, 1, 9), {}, false);
    EXPECT_EQ(services.GetBuffRecords()[0].casterId, 9u);
    EXPECT_EQ(services.GetBuffRecords()[0].GetStrength(), 2u);
    EXPECT_EQ(Carried(*carrier, "records/skills/ward.dbr")->GetCasterId(), 9u);

    services.SendCreateSkillBuff(Request("Records/Skills/Haste.dbr", 2, 0, 9), {}, false);
    EXPECT_EQ(services.GetBuffRecords().size(), 2u);
    services.SendRemoveSkillBuff("RECORDS/skills/ward.dbr");
    ASSERT_EQ(services.GetBuffRecords().size(), 1u);
    EXPECT_EQ(services.GetBuffRecords()[0].buffName, "Records/Skills/Haste.dbr");
    EXPECT_EQ(Carried(*carrier, "records/skills/ward.dbr"), nullptr);
    services.SendRemoveSkillBuff("Records/Skills/Unknown.dbr");
    EXPECT_EQ(services.GetBuffRecords().size(), 1u);
    services.ClearBuffRecords();
    EXPECT_TRUE(services.GetBuffRecords().empty());
}

TEST_F(SkillServicesTest, ACarrierThatIsNotAliveTakesNoBuff) {
    Character* carrier = Make("records/carrier.dbr");
    Drive(*carrier);
    folder_.Write("records/skills/ward.dbr", "Class,SkillBuff,\nskillMaxLevel,5,\n");
    carrier->SetLifeState(LifeState::Dying);
    carrier->GetSkillManager().GetSkillServices()->SendCreateSkillBuff(Request("Records/Skills/Ward.dbr", 3, 0, 7), {},
                                                                       false);
    EXPECT_EQ(Carried(*carrier, "records/skills/ward.dbr"), nullptr);
}

// A buff meant for certain weapons reaches only a carrier holding one of them, in either hand, and
// a buff for dual wielders only one with a weapon in each hand.
TEST_F(SkillServicesTest, ABuffForCertainWeaponsNeedsOneInHand) {
    Character* carrier = Make("records/carrier.dbr");
    Drive(*carrier);
    folder_.Write("records/skills/ward.dbr", "Class,SkillBuff,\nskillMaxLevel,5,\n");
    folder_.Write("records/items/buckler.dbr", "Class,WeaponArmor_Shield,\n");
    auto* shield = ObjectManager::Instance().CreateObjectFromFile<Weapon>("records/items/buckler.dbr");
    ASSERT_NE(shield, nullptr);
    made_.push_back(shield->GetObjectId());
    shield->EnsureReplicaInfo();
    carrier->EquipItem(shield->GetObjectId(), static_cast<int32_t>(AttachSlot::LeftHand));
    ASSERT_EQ(carrier->GetCombatManager().GetLeftHandWeaponId(), shield->GetObjectId());
    const int32_t sword = static_cast<int32_t>(WeaponKind::Sword);
    const int32_t shieldKind = static_cast<int32_t>(WeaponKind::Shield);

    struct Case {
        std::vector<int32_t> kinds;
        bool dualWieldOnly;
        bool taken;
    };
    const Case cases[] = {
        {{sword}, false, false},
        {{sword, shieldKind}, false, true}, // the off hand counts when the main hand holds nothing listed
        {{}, false, true},
        {{}, true, false},
    };
    SkillServicesBase& services = *carrier->GetSkillManager().GetSkillServices();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kinds.size() << " kinds, dual " << c.dualWieldOnly);
        services.ClearBuffRecords();
        carrier->GetSkillManager().CreateOrRemoveBuff("Records/Skills/Ward.dbr", 0, "", 0, "", 0, 0, 0);
        services.SendCreateSkillBuff(Request("Records/Skills/Ward.dbr", 2, 0, 7), c.kinds, c.dualWieldOnly);
        EXPECT_EQ(Carried(*carrier, "records/skills/ward.dbr") != nullptr, c.taken);
    }
}

// A buff that has run out asks its carrier's services to remove it, on the first update in which
// its time is below 0.
TEST_F(SkillServicesTest, ABuffIsRemovedWhenItsTimeIsBelowZero) {
    Character* carrier = Make("records/carrier.dbr");
    Drive(*carrier);
    folder_.Write("records/skills/ward.dbr", "Class,SkillBuff,\nskillMaxLevel,5,\n");
    folder_.Write("records/skills/lasting.dbr", "Class,SkillBuff,\nskillMaxLevel,5,\n");
    SkillServicesBase& services = *carrier->GetSkillManager().GetSkillServices();
    services.SendCreateSkillBuff(Request("Records/Skills/Ward.dbr", 1, 0, 7), {}, false);
    SkillBuffRequest lasting = Request("Records/Skills/Lasting.dbr", 1, 0, 7);
    lasting.durationMs = 0;
    services.SendCreateSkillBuff(lasting, {}, false);
    carrier->GetSkillManager().Update(5000);
    EXPECT_NE(Carried(*carrier, "records/skills/ward.dbr"), nullptr) << "at 0 it still lasts";
    carrier->GetSkillManager().Update(1);
    EXPECT_EQ(Carried(*carrier, "records/skills/ward.dbr"), nullptr);
    carrier->GetSkillManager().Update(100000);
    EXPECT_NE(Carried(*carrier, "records/skills/lasting.dbr"), nullptr) << "no duration never runs out";
}

TEST_F(SkillServicesTest, HitCounterAndANonCharacterOwner) {
    SkillServices_Character services;
    Object notACharacter;
    services.SetCharacter(&notACharacter);
    EXPECT_EQ(services.GetCharacter(), nullptr);
    services.IncrementHitCounter();
    services.IncrementHitCounter();
    EXPECT_EQ(services.GetHitCounter(), 2u);
    services.ResetHitCounter();
    EXPECT_EQ(services.GetHitCounter(), 0u);
}

} // namespace
} // namespace GAME
