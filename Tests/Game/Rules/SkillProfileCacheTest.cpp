// The game rules keep one profile per skill record, made on first request from any thread.
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/TextTokenizer.h"
#include "Game/Skills/SkillProfile.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Utility/Hash/MD5.h"

#include <thread>

namespace GAME {
namespace {

using Testing::GameEngineTest;

// Every call parses into a fresh table that the caller owns; the tests keep it in a local, since
// the rules take the record by reference.
std::unique_ptr<LoadTable> Table(std::string_view text) {
    auto table = std::make_unique<LoadTable>();
    TextTokenizer tokenizer(text);
    table->ParseText(tokenizer);
    return table;
}

TEST_F(GameEngineTest, OneProfileServesEverySkillOfARecord) {
    GameEngine& rules = Make("skillMasteryTierLevel,1;4;10,\n");
    const Md5Digest fireball = HashName("records\\skills\\fireball.dbr");
    const Md5Digest frost = HashName("records\\skills\\frost.dbr");
    auto fireballRecord = Table("skillDisplayName,tagFireball,\nskillTier,2,\n");
    auto frostRecord = Table("skillDisplayName,tagFrost,\n");

    // Never null, even for a skill nobody has made yet.
    ASSERT_NE(rules.GetDefaultSkillProfile(), nullptr);
    // A lookup makes nothing: a key without a profile is answered with the shared default.
    EXPECT_EQ(rules.FindSkillProfile(fireball), rules.GetDefaultSkillProfile());

    SkillProfile* first = rules.GetOrCreateSkillProfile(fireball, *fireballRecord);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, rules.GetDefaultSkillProfile());
    // Tiers count from one: skillTier 2 picks the second entry of 1;4;10, which is 4.
    EXPECT_EQ(first->GetRequiredMasteryLevel(), 4);
    // The second request of the record reads nothing new: the first profile answers it.
    EXPECT_EQ(rules.GetOrCreateSkillProfile(fireball, *frostRecord), first);
    EXPECT_EQ(rules.FindSkillProfile(fireball), first);
    // The key decides, not the table: the frost table that was just answered with fireball's
    // profile gets another one under its own key.
    EXPECT_NE(rules.GetOrCreateSkillProfile(frost, *frostRecord), first);
}

TEST_F(GameEngineTest, LoadersOnSeveralThreadsShareOneProfile) {
    GameEngine& rules = Make();
    const Md5Digest key = HashName("records\\skills\\shared.dbr");
    auto record = Table("skillDisplayName,tagShared,\n");
    // Sized before any thread starts, so each loader writes its own element without a lock or a
    // reallocation.
    std::vector<SkillProfile*> seen(8, nullptr);
    std::vector<std::thread> loaders;
    for (size_t i = 0; i < seen.size(); ++i) {
        // The index is copied because the loop goes on changing it while the thread runs.
        loaders.emplace_back([&, i] {
            seen[i] = rules.GetOrCreateSkillProfile(key, *record);
            (void)rules.FindSkillProfile(key);
        });
    }
    // Joining makes the loaders' writes visible to the checks below, and destroying a thread still
    // joinable would terminate the program.
    for (std::thread& loader : loaders) {
        loader.join();
    }
    for (SkillProfile* profile : seen) {
        EXPECT_EQ(profile, seen.front());
    }
    EXPECT_EQ(rules.FindSkillProfile(key), seen.front());
}

} // namespace
} // namespace GAME
