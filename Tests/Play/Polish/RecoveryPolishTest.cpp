// A wounded hero of the sample game in the real program: standing in the village, away from any
// fight, he gets life and energy back by himself at the regeneration his record gives, and the
// HUD's bars follow. A picture of the HUD after the wait goes to the screenshot folder.
#include "Tests/Play/Hud/HudPlay.h"

namespace GAME::Testing {
namespace {

/// The sample hero's regeneration a second: "characterLifeRegen" and "characterManaRegen" of his
/// record, restored through the game's "lifeRegen*elapsedTime" equations.
constexpr float kLifePerSecond = 1.5f;
constexpr float kEnergyPerSecond = 1.0f;

class RecoveryPolish : public HudPlayBase {};

TEST_F(RecoveryPolish, AWoundedHeroGetsLifeAndEnergyBackByHimself) {
    Player* hero = Hero();
    const float maxLife = hero->GetMaxLife();
    const float maxMana = hero->GetMaxMana();
    ASSERT_GT(maxLife, 0.0f);
    ASSERT_GT(maxMana, 0.0f);
    hero->GetBio().TakeDamage(maxLife * 0.5f);
    hero->SpendMana(maxMana * 0.5f);
    Steps(2);
    const float life = hero->GetLife();
    const float mana = hero->GetMana();
    ASSERT_LT(life, maxLife * 0.6f);
    ASSERT_LT(mana, maxMana * 0.6f);

    // Ten seconds of game time, nothing touched.
    constexpr int kFrames = 10000 / PlayHarness::kFrameMilliseconds;
    const float seconds = static_cast<float>(kFrames * PlayHarness::kFrameMilliseconds) * 0.001f;
    Steps(kFrames);
    EXPECT_NEAR(hero->GetLife() - life, kLifePerSecond * seconds, 0.5f) << "life comes back by itself";
    EXPECT_NEAR(hero->GetMana() - mana, kEnergyPerSecond * seconds, 0.5f) << "and so does energy";
    EXPECT_NEAR(Hud().GetHealthBar().GetValue(), hero->GetLife() / maxLife, 0.02f);
    EXPECT_NEAR(Hud().GetManaBar().GetValue(), hero->GetMana() / maxMana, 0.02f);
    Picture("recovery_after_ten_seconds");
}

} // namespace
} // namespace GAME::Testing
