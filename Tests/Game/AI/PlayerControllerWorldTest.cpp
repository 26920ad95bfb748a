// The player controller steering a character in the small world.
#include "Game/AI/ControllerPlayer.h"

#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Tests/Game/AI/AIWorld.h"

namespace GAME::Testing {
namespace {

class PlayerControllerWorldTest : public AIWorldTest {};

TEST_F(PlayerControllerWorldTest, ItemPetAndRelicUsesNeedTheirIdsAndAreSubmittedOnceTheHeroIsUp) {
    Character* hero = Place(world_.InA(10, 10), Heroes(), true);
    auto& brain = Control<ControllerPlayer>(*hero, "ControllerPlayer");
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "LongIdle");
    EXPECT_FALSE(brain.UseItem(0, true));
    EXPECT_FALSE(brain.UseRelic(7, 0));
    EXPECT_TRUE(brain.UseItem(7, false));
    EXPECT_TRUE(brain.ReleasePet(8));
    EXPECT_TRUE(brain.UseRelic(7, 9));
}

TEST_F(PlayerControllerWorldTest, TalkingPickingUpAndUsingRequestTheirActions) {
    Character* hero = Place(world_.InA(10, 10), Heroes(), true);
    Character* other = Place(world_.InA(11, 10), Heroes());
    auto& brain = Control<ControllerPlayer>(*hero, "ControllerPlayer");
    Run(50);
    const struct {
        const char* state;
        CharacterActionType action;
    } cases[] = {{"TalkToNpc", CharacterActionType::EngageNpc},
                 {"PickupItem", CharacterActionType::PickUp},
                 {"UseFixedItem", CharacterActionType::Use},
                 {"DoStrategicMovement", CharacterActionType::Use}};
    for (const auto& c : cases) {
        brain.SetState("Idle");
        hero->GetActionHandler().Stop();
        AIStateParams params;
        params.otherId = other->GetObjectId();
        brain.SetState(c.state, params);
        CharacterAction* action = hero->GetActionHandler().GetCurrentAction();
        ASSERT_NE(action, nullptr) << c.state;
        EXPECT_EQ(action->GetActionType(), static_cast<int32_t>(c.action)) << c.state;
    }
}

} // namespace
} // namespace GAME::Testing
