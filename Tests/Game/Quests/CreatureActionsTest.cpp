// Quest orders to creatures, fired against real characters and their AI controllers.
#include "Game/Quests/CreatureActions.h"

#include "Game/AI/ControllerAI.h"
#include "Game/Characters/Npc.h"
#include "Game/Quests/Trigger.h"
#include "Game/Quests/TriggerConditions.h"
#include "Tests/Game/Quests/QuestKinds.h"

namespace GAME {
namespace {

using Testing::KindText;
using Testing::QuestText;
using Testing::StreamText;
using Testing::TriggerText;

// SetUp gives this skill to the wolf at level 1, so a wolf has an id for it and can obey an order
// to use it; the hero is expected to lack it.
constexpr const char* kSpark = "records/skills/spark.dbr";

class CreatureActionsTest : public Testing::QuestTest {
protected:
    // Every record is on disk before a test body reads a quest or spawns a creature, since both
    // find their data by path. The elder's record names no controller, yet the tests expect it to
    // have one, while the wolf's names its own.
    void SetUp() override {
        QuestTest::SetUp();
        folder_.Write("records/controllers/npc/npc2controller.dbr", "Class,ControllerNpc2,\n");
        folder_.Write(kElder, "Class,Npc,\n");
        folder_.Write("records/controllers/wolf.dbr", "Class,ControllerMonster,\n");
        folder_.Write(kSpark, "Class,Skill_AttackWeapon,\nskillMaxLevel,5,\n");
        // The first operand has to be a std::string: a literal and the pointer kSpark cannot be
        // joined with +.
        folder_.Write(kWolf,
                      std::string("Class,Monster,\ncharacterLife,100,\ncontroller,records/controllers/wolf.dbr,\n"
                                  "skillName1,") +
                          kSpark + ",\nskillLevel1,1,\n");
    }
    // The order matters: the elder makes its initial update before Start looks for its controller.
    // A fatal failure inside Start leaves only Start, so the elder is still returned; a null
    // result means it could not be created, and callers check for that.
    GAME::Npc* SpawnElder() {
        auto* elder = Track(ObjectManager::Instance().CreateObjectFromFile<GAME::Npc>(kElder));
        EXPECT_NE(elder, nullptr);
        if (elder != nullptr) {
            elder->InitialUpdate();
            Start(*elder);
        }
        return elder;
    }
    // SpawnWolf alone leaves out the initial update, by which a creature makes itself known to the
    // quests. A test that must place the wolf first, as the location test does, calls SpawnWolf
    // and updates it itself.
    Monster* ArrivingWolf() {
        Monster* wolf = SpawnWolf();
        EXPECT_NE(wolf, nullptr);
        if (wolf != nullptr) {
            wolf->InitialUpdate();
        }
        return wolf;
    }
    static ControllerAI* ControllerOf(Character& character) { return character.GetControllerAI(); }
    /// The controller's first update puts it in its initial state, ready for orders.
    static void Start(Character& character) {
        // ASSERT_NE returns from the enclosing function, so Start must stay void. The controller
        // is dereferenced only after this check.
        ControllerAI* controller = ControllerOf(character);
        ASSERT_NE(controller, nullptr);
        controller->Update(16);
        EXPECT_NE(controller->GetCurrentStateName(), "");
    }
    Quest* LoadQuest(const std::vector<Testing::StepText>& steps) {
        // Dropping the earlier quests first lets one test load several in turn. References to
        // triggers and actions from a previous call must not be used afterwards.
        Quests().Reset();
        Quest* quest = Load("quests/orders.qst", QuestText("Orders", steps));
        EXPECT_NE(quest, nullptr);
        return quest;
    }
    // The trigger has no conditions, so the single update fires it at once, whether or not the
    // creatures it names exist yet. The reference returned belongs to the loaded quest and lasts
    // no longer than that.
    Trigger& FireQuest(const std::vector<KindText>& actions) {
        Quest* quest = LoadQuest({{"", {TriggerText({}, actions)}}});
        Trigger& trigger = *quest->GetStep(0)->GetTrigger(0);
        trigger.Update(false);
        return trigger;
    }
};

TEST_F(CreatureActionsTest, ATaskSendsItsCreatureOnceItAndItsLocationAreKnown) {
    Trigger& trigger = FireQuest({{"Action_TaskCreatureToLocation", [](StreamText& t) {
                                       t.Str("creature", kElder).Str("location", kWolf).Bool("fight", true);
                                       t.Bool("canReFire", false);
                                   }}});
    auto& task = dynamic_cast<Action_TaskCreatureToLocation&>(*trigger.GetAction(0));
    // Neither the elder nor the wolf that marks the place exists when the trigger fires, so the
    // order waits; the elder alone does not release it.
    EXPECT_TRUE(task.IsPendingFire());
    GAME::Npc* elder = SpawnElder();
    ASSERT_NE(elder, nullptr);
    EXPECT_TRUE(task.IsPendingFire()) << "the place to go to is not there yet";
    Monster* wolf = SpawnWolf();
    ASSERT_NE(wolf, nullptr);
    // The position is set before the initial update, because the waiting order goes out during
    // that update and takes the wolf's place as the destination: (5, 0, 8) below.
    wolf->SetCoords(WorldCoords(WorldVec3(nullptr, {5, 0, 8})));
    wolf->InitialUpdate();
    EXPECT_FALSE(task.IsPendingFire());
    ControllerAI* controller = ControllerOf(*elder);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetQuestDestination().GetRegionPosition(), Vec3(5, 0, 8));
    EXPECT_TRUE(controller->IsQuestInterruptible()) << "fight";
    EXPECT_EQ(task.BuildDescription(), "Task {Belder} To {Bwolf} and {B Fight}");
    EXPECT_TRUE(task.IsReplayedOnLoad());
    EXPECT_TRUE(task.IsDeferredDuringConversation());

    // The destination is wiped so that a replay would show. With (5, 0, 8) left in place, an order
    // given again and an order held back would look the same.
    controller->SetQuestDestination(WorldVec3());
    trigger.ReplayActions(0);
    EXPECT_EQ(controller->GetQuestDestination().GetRegionPosition(), Vec3()) << "canReFire false";
}

TEST_F(CreatureActionsTest, AnAnimationPlaysAndAOneOffSchedulesItsCompletionConditions) {
    const KindText play{"Action_NpcPlayAnimation", [](StreamText& t) {
                            t.Str("npc", kElder).Int("animation", 9).Bool("allowInterruptions", false);
                            t.Bool("looping", false);
                        }};
    const KindText done{"Condition_AnimationCompleted", [](StreamText& t) { t.Str("characterRecord", kElder); }};
    // The first trigger plays the animation and the second waits for its end. The quest is read
    // before the elder spawns, so the elder is known when the first trigger fires and nothing is
    // left pending.
    Quest* quest = LoadQuest({{"", {TriggerText({}, {play}), TriggerText({done}, {Testing::Bestow("bowed")})}}});
    GAME::Npc* elder = SpawnElder();
    ASSERT_NE(elder, nullptr);
    Trigger& trigger = *quest->GetStep(0)->GetTrigger(0);
    trigger.Update(false);
    auto& action = dynamic_cast<Action_NpcPlayAnimation&>(*trigger.GetAction(0));
    EXPECT_FALSE(action.IsPendingFire());
    ControllerAI* controller = ControllerOf(*elder);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetCurrentStateName(), "QuestPlayAnimation");
    EXPECT_EQ(controller->GetQuestAnimation(), 9);
    EXPECT_FALSE(controller->GetQuestAnimationLoop());
    EXPECT_EQ(action.BuildDescription(), "Npc {Belder} play animation {BChat} and {BDon't Allow Interruptions}");
    // 31 is the last animation number with a name here; 32 lies past it and gives an empty text.
    // The std::string on the right makes this compare characters, not pointers.
    EXPECT_EQ(Action_NpcPlayAnimation::AnimationTypeName(31), std::string("TurnLeft180"));
    EXPECT_EQ(Action_NpcPlayAnimation::AnimationTypeName(32), std::string(""));

    // Nobody reports the end of the animation: the condition is met after the fallback delay.
    TriggerCondition* condition = quest->GetStep(0)->GetTrigger(1)->GetCondition(0);
    ASSERT_NE(condition, nullptr);
    EXPECT_FALSE(condition->IsSatisfied());
    // 14000 is too short and 14000 + 1500 = 15500 is enough, so the fallback delay lies between
    // the two. The time is passed to the quest log, not to the trigger.
    Quests().Update(14000);
    EXPECT_FALSE(condition->IsSatisfied());
    Quests().Update(1500);
    EXPECT_TRUE(condition->IsSatisfied());
}

TEST_F(CreatureActionsTest, ASkillIsFiredByEverySourceAtTheLocalPlayerForAnEmptyTarget) {
    Monster* first = ArrivingWolf();
    ASSERT_NE(first, nullptr);
    Trigger& trigger = FireQuest({{"Action_FireSkill", [](StreamText& t) {
                                       t.Str("skill", kSpark).Str("source", kWolf).Str("target", "");
                                       t.Bool("allowInterruptions", true);
                                   }}});
    auto& action = dynamic_cast<Action_FireSkill&>(*trigger.GetAction(0));
    EXPECT_TRUE(action.IsPendingFire()) << "the wolf arrived before the quest was read";
    // The empty target has already been settled as the hero although no source has arrived, so
    // only the source keeps the order pending.
    ASSERT_EQ(action.GetTargetIds(), std::vector<uint32_t>{hero_->GetObjectId()});
    Monster* second = ArrivingWolf();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(action.IsPendingFire());
    EXPECT_EQ(action.BuildDescription(), "Fire Skill {Bspark} from {Bwolf} to {B[empty]} and {BAllow Interruptions}");
    EXPECT_FALSE(action.IsReplayedOnLoad());
    // The first wolf does know the skill, so its missing order below comes from having arrived too
    // early and not from lacking the skill.
    ASSERT_NE(first->FindSkillId(kSpark), 0u);
    // The wolf that announced itself to the quest took the order for the skill it knows; the one
    // that came before the quest was read is not among the sources.
    ASSERT_NE(ControllerOf(*second), nullptr);
    EXPECT_TRUE(ControllerOf(*second)->IsQuestInterruptible());
    EXPECT_FALSE(ControllerOf(*first)->IsQuestInterruptible());
    // An empty source stands for the hero, just as an empty target does. Loading this quest drops
    // the previous one, so the earlier trigger and action are not touched from here on.
    Trigger& unknown = FireQuest({{"Action_FireSkill", [](StreamText& t) {
                                       t.Str("skill", "records/skills/none.dbr").Str("source", "").Str("target", kWolf);
                                       t.Bool("allowInterruptions", true);
                                   }}});
    EXPECT_EQ(dynamic_cast<Action_FireSkill&>(*unknown.GetAction(0)).GetSourceIds(),
              std::vector<uint32_t>{hero_->GetObjectId()});
    EXPECT_FALSE(HeroController()->IsQuestInterruptible()) << "a skill the hero lacks is not used";
}

TEST_F(CreatureActionsTest, AKillFiredBeforeAnyCreatureExistsKillsTheFirstToSpawn) {
    Trigger& trigger = FireQuest({{"Action_KillCreature", [](StreamText& t) { t.Str("creatureRecord", kWolf); }}});
    auto& action = dynamic_cast<Action_KillCreature&>(*trigger.GetAction(0));
    EXPECT_TRUE(action.IsPendingFire());
    Monster* wolf = ArrivingWolf();
    ASSERT_NE(wolf, nullptr);
    EXPECT_FALSE(action.IsPendingFire());
    // Nothing updates the wolf after the blow, so it is seen in the state the kill puts it in at
    // once.
    EXPECT_EQ(wolf->GetLifeState(), LifeState::Dying);
    Monster* later = ArrivingWolf();
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->CanAct()) << "applied once";
    EXPECT_EQ(action.BuildDescription(), "Kill Creature {Bwolf}");
    EXPECT_FALSE(action.IsReplayedOnLoad());
    EXPECT_FALSE(action.IsDeferredDuringConversation());
}

} // namespace
} // namespace GAME
