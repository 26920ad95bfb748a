#include "Game/Skills/SkillServices.h"
#include "Engine/Objects/Object.h"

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

TEST(SkillServicesTest, BuffRequestsKeepTheLastAcceptedPerName) {
    SkillServices_Character services;
    services.SendCreateSkillBuff(Request("Records/Skills/Ward.dbr", 3, 0, 7), {}, false);
    ASSERT_EQ(services.GetBuffRecords().size(), 1u);

    // Another letter case and slash form names the same buff; the same caster replaces even lower.
    services.SendCreateSkillBuff(Request("records\\skills\\WARD.dbr", 1, 0, 7), {}, false);
    ASSERT_EQ(services.GetBuffRecords().size(), 1u);
    EXPECT_EQ(services.GetBuffRecords()[0].buffLevel, 1);

    // Another caster: equal strength keeps the older, a stronger one replaces it.
    services.SendCreateSkillBuff(Request("Records/Skills/Ward.dbr", 1, 0, 9), {}, false);
    EXPECT_EQ(services.GetBuffRecords()[0].casterId, 7u);
    services.SendCreateSkillBuff(Request("Records/Skills/Ward.dbr", 1, 1, 9), {}, false);
    EXPECT_EQ(services.GetBuffRecords()[0].casterId, 9u);
    EXPECT_EQ(services.GetBuffRecords()[0].GetStrength(), 2u);

    services.SendCreateSkillBuff(Request("Records/Skills/Haste.dbr", 2, 0, 9), {}, false);
    EXPECT_EQ(services.GetBuffRecords().size(), 2u);
    services.SendRemoveSkillBuff("RECORDS/skills/ward.dbr");
    ASSERT_EQ(services.GetBuffRecords().size(), 1u);
    EXPECT_EQ(services.GetBuffRecords()[0].buffName, "Records/Skills/Haste.dbr");
    services.SendRemoveSkillBuff("Records/Skills/Unknown.dbr");
    EXPECT_EQ(services.GetBuffRecords().size(), 1u);
    services.ClearBuffRecords();
    EXPECT_TRUE(services.GetBuffRecords().empty());
}

TEST(SkillServicesTest, HitCounterAndANonCharacterOwner) {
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
