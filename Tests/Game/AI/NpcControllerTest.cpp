// The townsfolk and herd controllers deciding for real characters in the small world.
#include "Game/AI/ControllerNpc.h"

#include "Engine/Core/EventManager.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Tests/Game/AI/AIWorld.h"

namespace GAME::Testing {
namespace {

class NpcControllerTest : public AIWorldTest {
protected:
    static int32_t ActionType(Character& character) {
        CharacterAction* action = character.GetActionHandler().GetCurrentAction();
        return action != nullptr ? action->GetActionType() : 0;
    }
};

TEST_F(NpcControllerTest, ATownspersonWhoCannotWalkAlternatesIdleAndLongIdle) {
    Character* baker = Place(world_.InA(10, 10), Heroes());
    auto& brain = Control<ControllerNpc2>(*baker, "ControllerNpc2", "npcIdleTimeMin,0.5,\nnpcIdleTimeMax,0.5,\n");
    EXPECT_EQ(brain.GetIdleTimeMin(), 500);
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    Run(450); // the first frame only starts the clocks: 450 of the 500 have passed
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "LongIdle");
    EXPECT_EQ(ActionType(*baker), static_cast<int>(CharacterActionType::LongIdle));
    Run(500);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

TEST_F(NpcControllerTest, IdleBoundsTheWrongWayRoundGiveTheShorterTime) {
    Character* baker = Place(world_.InA(10, 10), Heroes());
    auto& brain = Control<ControllerNpc2>(*baker, "ControllerNpc2", "npcIdleTimeMin,1,\nnpcIdleTimeMax,0.2,\n");
    Run(1000);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "LongIdle");
}

TEST_F(NpcControllerTest, AWalkerWithoutWanderPointsGoesBackToIdle) {
    Character* baker = Place(world_.InA(10, 10), Heroes(), true);
    auto& brain = Control<ControllerNpc2>(*baker, "ControllerNpc2", "npcIdleTimeMin,0.2,\nnpcIdleTimeMax,0.2,\n");
    Run(250);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle"); // Wander found no point
    EXPECT_EQ(ActionType(*baker), static_cast<int>(CharacterActionType::Idle));
}

TEST_F(NpcControllerTest, QuestCommandsAreTakenOrIgnoredByTheStateTheyReach) {
    Character* baker = Place(world_.InA(10, 10), Heroes(), true);
    auto& brain = Control<ControllerNpc2>(*baker, "ControllerNpc2", "npcIdleTimeMin,5,\nnpcIdleTimeMax,5,\n");
    Run(50);
    brain.QuestWalk(0, world_.InA(20, 10), false);
    EXPECT_EQ(brain.GetCurrentStateName(), "QuestWalk");
    EXPECT_EQ(ActionType(*baker), static_cast<int>(CharacterActionType::Walk));
    brain.QuestWalk(0, world_.InA(25, 10), false); // a second walk is ignored
    EXPECT_EQ(brain.GetQuestDestination(), world_.InA(20, 10));
    brain.QuestMove(0, world_.InA(5, 5), false); // a move is taken
    EXPECT_EQ(brain.GetCurrentStateName(), "QuestMove");
    EXPECT_EQ(ActionType(*baker), static_cast<int>(CharacterActionType::MoveTo));

    // A quest move to a place off the ground puts the character there at once.
    const WorldVec3 away(world_.A(), {20.0f, 0.0f, -30.0f});
    brain.SetState("Idle");
    brain.QuestMove(0, away, false);
    EXPECT_EQ(baker->GetPosition(), away);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    brain.QuestWalk(0, WorldVec3(world_.A(), {20.0f, 0.0f, -35.0f}), false); // out of reach: ignored
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");

    brain.QuestPlayAnimation(static_cast<int32_t>(AnimationKind::Walk), false, false);
    EXPECT_EQ(brain.GetCurrentStateName(), "QuestPlayAnimation");
    brain.QuestPlayAnimation(static_cast<int32_t>(AnimationKind::Run), false, false); // ignored
    EXPECT_EQ(brain.GetQuestAnimation(), static_cast<int32_t>(AnimationKind::Walk));
    brain.OnAnimationEvent(HashName("End"));
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

TEST_F(NpcControllerTest, AHerdAnimalOnlyStandsAndItsWiggleEndsWithItsAnimation) {
    Character* sheep = Place(world_.InA(10, 10), Heroes());
    auto& brain = Control<ControllerNpcHerdAnimal>(*sheep, "ControllerNpcHerdAnimal");
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "FollowHerd");
    EXPECT_EQ(ActionType(*sheep), static_cast<int>(CharacterActionType::Idle));
    brain.PushTemporaryState("Wiggle");
    EXPECT_EQ(brain.GetCurrentStateName(), "Wiggle");
    brain.OnAnimationEvent(HashName("End"));
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "FollowHerd");

    Character* shepherd = Place(world_.InA(12, 10), Heroes());
    auto& herder = Control<ControllerNpcHerder>(*shepherd, "ControllerNpcHerder");
    herder.SetHerdName("Valley Sheep");
    Run(50);
    EXPECT_EQ(herder.GetCurrentStateName(), "DirectHerd");
    EXPECT_EQ(herder.GetHerdName(), "Valley Sheep");
}

} // namespace
} // namespace GAME::Testing
