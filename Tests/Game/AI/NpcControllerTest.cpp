// The townsfolk and herd controllers deciding for real characters in the small world.
#include "Game/AI/ControllerNpc.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/Entities/EntityGuidMap.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Npc.h"
#include "Tests/Game/AI/AIWorld.h"
#include "Tests/Support/Game/LevelGroups.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Random/CRandom.h"

namespace GAME::Testing {
namespace {

// Places a character, gives it a controller with its record text through Control, lets frames pass
// with Run, then reads the outcome from the controller's state name and the character's current
// action. Arrivals are staged with Arrive instead of being waited for. Most tests set the shortest
// and longest idle time to the same value, so that the moment a state changes can be worked out to
// the frame.
class NpcControllerTest : public AIWorldTest {
protected:
    // Strolls end at random spots round their points, the same on every run.
    void SetUp() override {
        AIWorldTest::SetUp();
        // Seeding comes after the base set-up, so random numbers drawn there cannot shift the
        // sequence a test sees.
        SeedCRand(7);
    }
    // Gives 0 when there is no current action, so a test can compare the result without a null
    // check.
    static int32_t ActionType(Character& character) {
        CharacterAction* action = character.GetActionHandler().GetCurrentAction();
        return action != nullptr ? action->GetActionType() : 0;
    }
    /// Where the character's current walk goes; no region for anything else.
    static WorldVec3 WalkTarget(Character& character) {
        // The cast gives null both when there is no action and when the action is no walk, so one
        // check covers both.
        auto* walk = dynamic_cast<WalkAction*>(character.GetActionHandler().GetCurrentAction());
        return walk != nullptr ? walk->GetTo() : WorldVec3();
    }
    // The order matters. WalkTarget reads the current action, so the position is set while the
    // walk is still there. Stop comes before OnMoveEnded because the controller may start its next
    // walk inside that call, and a later Stop would end the new walk.
    static void Arrive(Character& character, ControllerAI& brain) {
        character.SetPosition(WalkTarget(character));
        character.GetActionHandler().Stop();
        brain.OnMoveEnded();
    }
    static float Apart(const WorldVec3& a, const WorldVec3& b) { return (a - b).Length(); }
};

TEST_F(NpcControllerTest, ATownspersonWhoCannotWalkAlternatesIdleAndLongIdle) {
    Character* baker = Place(world_.InA(10, 10), Heroes());
    // The record gives seconds and the controller keeps milliseconds: 0.5 becomes 500. With both
    // bounds equal, the idle time has no random part.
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
    // The first frame only starts the clocks, so 950 ms have been counted here. At 200 ms a turn
    // that falls in the Idle turn from 800 to 1000, and the next frame begins a LongIdle.
    Run(1000);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "LongIdle");
}

TEST_F(NpcControllerTest, AWalkerWithoutWanderPointsGoesBackToIdle) {
    Character* baker = Place(world_.InA(10, 10), Heroes(), true);
    auto& brain = Control<ControllerNpc2>(*baker, "ControllerNpc2", "npcIdleTimeMin,0.2,\nnpcIdleTimeMax,0.2,\n");
    // One frame starts the clocks and four more make up the 200 ms of idling, so the try at
    // wandering and the return to Idle both fall in the last frame.
    Run(250);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle"); // Wander found no point
    EXPECT_EQ(ActionType(*baker), static_cast<int>(CharacterActionType::Idle));
}

// The townsperson's "Npc Wanderers" group names a "Wander Points" group; the last such group wins.
TEST_F(NpcControllerTest, ATownspersonTakesItsWanderPointsFromItsGroups) {
    Character* baker = Place(world_.InA(10, 10), Heroes(), true, "Npc");
    // The groups below name their members by short numbers, where n stands for UniqueId(n, n, n,
    // n). This makes the baker member 1.
    baker->SetUniqueId(UniqueId(1, 1, 1, 1));
    GroupsBlock block(4);
    // Group 10 lists the baker with groups 8 and 9, and 9 comes last, so points 4, 5 and 6 are
    // expected. Group 11 also lists the baker but has another name; if it counted, its group 8
    // would give points 2 and 3.
    block.Group("Wander Points", {2, 3}, 8)
        .Group("Wander Points", {4, 5, 6}, 9)
        .Group("Npc Wanderers", {1, 8, 9}, 10)
        .Group("Other Wanderers", {1, 8}, 11);
    MemoryReader reader(block.Data());
    ASSERT_TRUE(EntityGroupRegistry::Get().ReadGroups(reader, false));
    // The groups must be read before this call, as the controller gets its wander points while it
    // is being set up.
    auto& brain = Control<ControllerNpc2>(*baker, "ControllerNpc2");
    // The registry is shared, so it is emptied for later tests. The check below also shows that
    // the controller keeps its points without it.
    EntityGroupRegistry::Get().Clear();
    const std::vector<UniqueId> expected{UniqueId(4, 4, 4, 4), UniqueId(5, 5, 5, 5), UniqueId(6, 6, 6, 6)};
    EXPECT_EQ(brain.GetWanderPoints(), expected);
}

// A wander point's radius is 1 unless its record says otherwise: each walk ends within 1 of the
// point along x and z.
TEST_F(NpcControllerTest, ATownspersonStrollsBetweenItsWanderPointsAndSkipsOneThatIsGone) {
    SeedCRand(7); // each stroll ends at a random spot round its point
    Character* baker = Place(world_.InA(10, 10), Heroes(), true, "Npc");
    const std::vector<Entity*> points{Mark(world_.InA(12, 12), "NpcWanderPoint"),
                                      Mark(world_.InA(5, 5), "NpcWanderPoint"),
                                      Mark(world_.InA(8, 30), "NpcWanderPoint")};
    auto& brain = Control<ControllerNpc2>(*baker, "ControllerNpc2", "npcIdleTimeMin,0.2,\nnpcIdleTimeMax,0.2,\n");
    std::vector<UniqueId> ids;
    for (Entity* point : points) {
        ids.push_back(point->GetUniqueId());
    }
    brain.SetWanderPoints(ids);
    Run(250);
    ASSERT_EQ(brain.GetCurrentStateName(), "Wander");
    ASSERT_EQ(ActionType(*baker), static_cast<int>(CharacterActionType::Walk));
    // From (10, 10) the points are about 2.8, 7.1 and 20.1 away.
    EXPECT_EQ(brain.GetCurrentWanderPoint(), 0u); // the nearest point first
    // A spot up to 1 off along both x and z can be 1.41 away in a straight line, hence 1.5.
    EXPECT_LE(Apart(WalkTarget(*baker), points[0]->GetCoords().GetOrigin()), 1.5f);

    Arrive(*baker, brain);
    EXPECT_EQ(brain.GetCurrentWanderPoint(), 1u);
    EXPECT_LE(Apart(WalkTarget(*baker), points[1]->GetCoords().GetOrigin()), 1.5f);

    // The third point goes: the walk heads for the first again, but the index stays where it was.
    gEngine->GetWorld()->RemoveEntity(points[2]);
    // Destruction is only queued here; the next call carries it out, so the point's id no longer
    // finds anything when the baker arrives. The marker list then drops its last entry, which is
    // this point.
    ObjectManager::Instance().DestroyObject(points[2]);
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    markers_.pop_back();
    Arrive(*baker, brain);
    EXPECT_EQ(brain.GetCurrentWanderPoint(), 2u);
    EXPECT_LE(Apart(WalkTarget(*baker), points[0]->GetCoords().GetOrigin()), 1.5f);
    // The index was left at 2 although the walk went to the first point, so this arrival steps
    // from 2 round to 0.
    Arrive(*baker, brain);
    EXPECT_EQ(brain.GetCurrentWanderPoint(), 0u);
    EXPECT_EQ(brain.GetCurrentStateName(), "Wander");
}

TEST_F(NpcControllerTest, SomeoneTalkingToATownspersonTurnsItToChatUntilTheTalkEnds) {
    Character* hero = Place(world_.InA(12, 10), Heroes());
    auto* baker = static_cast<Npc*>(Place(world_.InA(10, 10), Heroes(), false, "Npc"));
    // Idling for 5 s outlasts the whole test, so only the talk can change the state.
    auto& brain = Control<ControllerNpc2>(*baker, "ControllerNpc2", "npcIdleTimeMin,5,\nnpcIdleTimeMax,5,\n");
    Run(50);
    baker->AddPartner(hero->GetObjectId());
    // The controller notices a partner coming or going in its next frame, so a frame is run after
    // each change.
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "Chat");
    EXPECT_EQ(brain.GetOtherId(), hero->GetObjectId());
    EXPECT_EQ(ActionType(*baker), static_cast<int>(CharacterActionType::Chat));
    Run(200);
    EXPECT_EQ(brain.GetCurrentStateName(), "Chat");
    baker->RemovePartner(hero->GetObjectId());
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

// An attractor standing within 5 of a wanderer's spawn place draws it to a place round it while
// it wanders, and the wanderer watches for the attractor's own time (1 s here).
TEST_F(NpcControllerTest, AWanderingTownspersonGathersRoundAnAttractorAndWatchesIt) {
    auto* juggler = static_cast<Npc*>(Place(world_.InA(12, 12), Heroes(), false, "Npc"));
    // Equal bounds fix the watching time at 1 s. The juggler itself cannot be attracted.
    juggler->Load(*Record("isNpcAttractor,1,\nattractionTimeMin,1,\nattractionTimeMax,1,\ncanBeAttracted,0,\n"));
    ASSERT_TRUE(juggler->IsAttractor());
    Character* baker = Place(world_.InA(10, 10), Heroes(), true, "Npc");
    // This point is about 19 from the juggler, so a walk to one cannot be mistaken for a walk to
    // the other.
    const Entity* point = Mark(world_.InA(5, 30), "NpcWanderPoint");
    auto& brain = Control<ControllerNpc2>(*baker, "ControllerNpc2", "npcIdleTimeMin,0.1,\nnpcIdleTimeMax,0.1,\n");
    brain.SetWanderPoints({const_cast<Entity*>(point)->GetUniqueId()});
    Run(150);
    ASSERT_EQ(brain.GetCurrentStateName(), "Wander");
    Run(9950); // the first look round comes 10 s after the walk began
    EXPECT_LE(Apart(WalkTarget(*baker), point->GetCoords().GetOrigin()), 1.5f);
    Run(100);
    ASSERT_EQ(ActionType(*baker), static_cast<int>(CharacterActionType::Walk));
    // The watcher stops with a gap of 2 between the two bodies, so both radii are added to it.
    const float ring = juggler->GetRadius() + 2.0f + baker->GetRadius();
    EXPECT_NEAR(Apart(WalkTarget(*baker), juggler->GetPosition()), ring, 0.6f);
    Arrive(*baker, brain);
    EXPECT_EQ(brain.GetCurrentStateName(), "WatchAttraction");
    EXPECT_EQ(brain.GetOtherId(), juggler->GetObjectId());
    // Watching began inside Arrive, so 950 ms is still short of the 1 s and the next 100 ms pass
    // it.
    Run(950);
    EXPECT_EQ(brain.GetCurrentStateName(), "WatchAttraction");
    Run(100);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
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
    // Leaves QuestMove first, so that the next command reaches the Idle state.
    brain.SetState("Idle");
    brain.QuestMove(0, away, false);
    // No frame has run since the command, so the character was moved within the call itself.
    EXPECT_EQ(baker->GetPosition(), away);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    brain.QuestWalk(0, WorldVec3(world_.A(), {20.0f, 0.0f, -35.0f}), false); // out of reach: ignored
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");

    brain.QuestPlayAnimation(static_cast<int32_t>(AnimationKind::Walk), false, false);
    EXPECT_EQ(brain.GetCurrentStateName(), "QuestPlayAnimation");
    brain.QuestPlayAnimation(static_cast<int32_t>(AnimationKind::Run), false, false); // ignored
    EXPECT_EQ(brain.GetQuestAnimation(), static_cast<int32_t>(AnimationKind::Walk));
    // The end of the animation is reported by hand, and the state changes within this call.
    brain.OnAnimationEvent(HashName("End"));
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

TEST_F(NpcControllerTest, AHerdAnimalOnlyStandsAndItsWiggleEndsWithItsAnimation) {
    Character* sheep = Place(world_.InA(10, 10), Heroes());
    auto& brain = Control<ControllerNpcHerdAnimal>(*sheep, "ControllerNpcHerdAnimal");
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "FollowHerd");
    EXPECT_EQ(ActionType(*sheep), static_cast<int>(CharacterActionType::Idle));
    // A temporary state lies over the current one, so FollowHerd comes back once the wiggle ends,
    // here checked after one more frame.
    brain.PushTemporaryState("Wiggle");
    EXPECT_EQ(brain.GetCurrentStateName(), "Wiggle");
    brain.OnAnimationEvent(HashName("End"));
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "FollowHerd");

    Character* shepherd = Place(world_.InA(12, 10), Heroes());
    auto& herder = Control<ControllerNpcHerder>(*shepherd, "ControllerNpcHerder");
    // No groups are read in this test; the herder goes to DirectHerd with only a herd name.
    herder.SetHerdName("Valley Sheep");
    Run(50);
    EXPECT_EQ(herder.GetCurrentStateName(), "DirectHerd");
    EXPECT_EQ(herder.GetHerdName(), "Valley Sheep");
}

} // namespace
} // namespace GAME::Testing
