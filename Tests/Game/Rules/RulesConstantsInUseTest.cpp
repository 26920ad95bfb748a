// The game constants as the attributes, skills and characters read them.
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/TextTokenizer.h"
#include "Game/Attributes/DefenseAttribute.h"
#include "Game/Skills/SkillProfile.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

namespace GAME {
namespace {

using Testing::GameEngineTest;

// The caller owns the table. The tests use it as a temporary that is gone after the statement, so
// whatever they check later must already have been taken from it.
std::unique_ptr<LoadTable> Table(std::string_view text) {
    auto table = std::make_unique<LoadTable>();
    TextTokenizer tokenizer(text);
    table->ParseText(tokenizer);
    return table;
}

TEST_F(GameEngineTest, ArmourAbsorbsWhatTheConstantsSay) {
    DefenseAttribute_BaseProtectionAbsorption withoutRules;
    // No engine has been made yet, so there is no constant to read and the absorption stays 0.
    withoutRules.Load(*Table("defensiveProtection,12,\n"), false);
    EXPECT_EQ(withoutRules.GetAbsorption(), 0.0f);

    Make("armorDefensiveAbsorption,70,\n");
    DefenseAttribute_BaseProtectionAbsorption armour;
    armour.Load(*Table("defensiveProtection,12,\n"), false);
    EXPECT_EQ(armour.GetAbsorption(), 70.0f);
}

TEST_F(GameEngineTest, ASkillsTierAsksForItsMasteryLevel) {
    // Tier n takes the nth entry, so tier 3 gives 10. Tier 7 is past the end and takes the last
    // entry, while tier 0 or no tier at all asks for nothing.
    Make("skillMasteryTierLevel,1;4;10,\n");
    const std::pair<const char*, int32_t> tiers[] = {
        {"skillTier,0,\n", 0}, {"skillTier,1,\n", 1}, {"skillTier,3,\n", 10}, {"skillTier,7,\n", 10}, {"", 0}};
    for (const auto& [record, level] : tiers) {
        SkillProfile profile;
        profile.LoadFromRecord(*Table(record));
        EXPECT_EQ(profile.GetRequiredMasteryLevel(), level) << record;
    }
}

} // namespace
} // namespace GAME
