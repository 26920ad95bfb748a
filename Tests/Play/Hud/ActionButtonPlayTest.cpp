// The action button in a fight on the sample valley: what the HUD has at hand is the nearest thing
// around the hero that can be acted on, a fang lying nearer than the wolf before the wolf, and a
// thumb held on the button takes the fang up and then, still held, strikes the wolf, since a thing
// taken from the world is no longer at hand.
#include "Tests/Play/Hud/HudPlay.h"

namespace GAME::Testing {
namespace {

class ActionButtonPlay : public HudPlayBase {};

TEST_F(ActionButtonPlay, HeldItTakesUpTheNearerFangAndThenStrikesTheWolf) {
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
    // Out on the street, away from the villagers, whom the HUD would offer to talk to.
    ASSERT_TRUE(steps_.WalkThrough({{20.0f, 31.0f}, {24.0f, 31.5f}})) << steps_.WhyNotWalked();
    Steps(10);

    auto* wolf = ObjectManager::Instance().CreateObjectFromFile<Monster>(kWolf);
    auto* fang = ObjectManager::Instance().CreateObjectFromFile<Item>(kFang);
    ASSERT_NE(wolf, nullptr);
    ASSERT_NE(fang, nullptr);
    ASSERT_TRUE(world_->AddEntity(wolf, WorldCoords(NearHero(3.0f, 0.0f)), true));
    ASSERT_TRUE(world_->AddEntity(fang, WorldCoords(NearHero(-1.0f, 0.5f)), true));
    const uint32_t wolfId = wolf->GetObjectId();
    const uint32_t fangId = fang->GetObjectId();
    const float life = wolf->GetLife();
    const auto lying = [&] {
        const auto* still = ObjectManager::Instance().GetObject<Item>(fangId);
        return still != nullptr && still->IsInWorld();
    };
    ASSERT_TRUE(Until([&] { return ui_->GetHighlight().GetId() == fangId; }, 200)) << "the nearer fang is at hand";
    EXPECT_EQ(ui_->GetPadMode(), InGameUI::PadMode::Interaction);
    Picture("action_button_fang_at_hand");

    // A thumb on the stick at rest and one held on the action button.
    const Vec2 stick = StickCentre();
    const Vec2 button = AttackButtonCentre();
    Finger(SDL_FINGERDOWN, 1, stick);
    Finger(SDL_FINGERDOWN, 2, button);
    Step();
    ASSERT_TRUE(ui_->IsStationaryAttack()) << "the action button is held";
    const auto hold = [&](const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            Finger(SDL_FINGERMOTION, 2, button);
            Step();
        }
        return done();
    };
    EXPECT_TRUE(hold([&] { return !lying(); }, 120)) << "the held button takes the fang up";
    EXPECT_TRUE(Hero()->HasItem(kFang));
    const auto struck = [&] {
        const auto* target = ObjectManager::Instance().GetObject<Monster>(wolfId);
        return target == nullptr || target->GetLife() < life;
    };
    EXPECT_TRUE(hold(struck, 200)) << "still held, it strikes the wolf; at hand " << steps_.HighlightName()
                                   << ", the hero's state " << Brain()->GetCurrentStateName();
    EXPECT_NE(ui_->GetHighlight().GetId(), fangId) << "the fang taken up is no longer at hand";
    Picture("action_button_wolf_struck");
    Finger(SDL_FINGERUP, 2, button);
    Finger(SDL_FINGERUP, 1, stick);
    Step();
    EXPECT_FALSE(ui_->IsStationaryAttack());
}

} // namespace
} // namespace GAME::Testing
