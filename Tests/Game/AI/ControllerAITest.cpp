/*
 * Drives the state machine of ControllerAI through a small controller whose states write the calls
 * they receive into a journal, so that tests can compare whole sequences of exits, entries and
 * updates. The first Update builds the state tables and enters the initial state, so most tests
 * begin with Start, which runs that update and empties the journal. They then switch states, push
 * temporary ones or send events, and read back the journal, the current state's name and the
 * target id. Tests of queued quest commands leave Start out, since commands wait only while the
 * pre-start state is current.
 */
#include "Game/AI/ControllerAI.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// A state that writes what happens to it into the controller's journal and can run a hook from
/// its exit.
class JournalState : public ControllerAIState {
public:
    // The journal is held by reference. TestController declares it in the derived class, so it is
    // destroyed before the base class that keeps the states, and a state must therefore not write
    // from its destructor.
    JournalState(ControllerAI& controller, std::string name, std::vector<std::string>& journal)
        : ControllerAIState(controller), name_(std::move(name)), journal_(journal) {}

    void OnEnter() override { journal_.push_back("enter " + name_); }
    // The line is written before the hook runs, so whatever the hook causes appears after the
    // exit. The hook stays set and runs again at each later exit of this state.
    void OnExit() override {
        journal_.push_back("exit " + name_);
        if (onExit) {
            onExit();
        }
    }
    void Update(int elapsedMs) override { journal_.push_back("update " + name_); }
    void OnAttacked(uint32_t attackerId) override {
        journal_.push_back("attacked " + name_ + " " + std::to_string(attackerId));
    }
    // The flag is read from the controller during the call, so the line shows whether it was
    // already in force when the command arrived.
    void QuestMove(uint32_t characterId, const WorldVec3&) override {
        journal_.push_back("quest move " + name_ + " " + std::to_string(characterId) +
                           (GetAIController().IsQuestInterruptible() ? " interruptible" : ""));
    }
    void QuestWalk(uint32_t characterId, const WorldVec3&) override {
        journal_.push_back("quest walk " + name_ + " " + std::to_string(characterId) +
                           (GetAIController().IsQuestInterruptible() ? " interruptible" : ""));
    }
    void QuestPlayAnimation(int32_t animationIndex, bool loop) override {
        journal_.push_back("quest animation " + name_ + " " + std::to_string(animationIndex) + (loop ? " loop" : ""));
    }
    void QuestUseSkill(uint32_t skillId, uint32_t targetId) override {
        journal_.push_back("quest skill " + name_ + " " + std::to_string(skillId) + " " + std::to_string(targetId));
    }

    std::function<void()> onExit;

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

/// A machine with the main states Idle, Pursue, Stunned, Dying and Dead and the temporary states
/// Buff and Heal, starting in Idle unless told otherwise.
class TestController : public ControllerAI {
public:
    // Without an initial state SetInitialState does nothing, and the pre-start state stays current
    // after the first update.
    explicit TestController(bool withInitialState = true) : withInitialState_(withInitialState) {}

    // To be called once the first update has built the tables, and with a name that CreateStates
    // registers, because the result is dereferenced unchecked. The cast also relies on the table
    // holding nothing but JournalState objects.
    JournalState& Main(const std::string& name) { return *static_cast<JournalState*>(FindState(name)); }
    JournalState& Temporary(const std::string& name) { return *static_cast<JournalState*>(FindTemporaryState(name)); }

    std::vector<std::string> journal;
    int createCalls = 0;

protected:
    void CreateStates() override {
        ++createCalls;
        // One name serves as table key and as journal label, so journal lines can be matched with
        // the arguments of SetState.
        for (const char* name : {"Idle", "Pursue", "Stunned", "Dying", "Dead"}) {
            AddState(name, std::make_unique<JournalState>(*this, name, journal));
        }
    }
    void CreateTemporaryStates() override {
        for (const char* name : {"Buff", "Heal"}) {
            AddTemporaryState(name, std::make_unique<JournalState>(*this, name, journal));
        }
    }
    void SetInitialState() override {
        if (withInitialState_) {
            SetState("Idle");
        }
    }

private:
    bool withInitialState_;
};

// The tests use the id as a marker: GetTargetId then tells whose parameters are in force.
AIStateParams Target(uint32_t id) {
    AIStateParams params;
    params.targetId = id;
    return params;
}

class ControllerAITest : public ::testing::Test {
protected:
    /// Runs the first update and forgets what it wrote.
    void Start() {
        controller_.Update(16);
        controller_.journal.clear();
    }
    std::vector<std::string>& Journal() { return controller_.journal; }

    TestController controller_;
};

using Lines = std::vector<std::string>;

TEST_F(ControllerAITest, TheFirstUpdateBuildsTheTablesOnceAndEntersTheInitialState) {
    EXPECT_EQ(controller_.GetCurrentStateName(), "");
    controller_.Update(16);
    controller_.Update(16);
    EXPECT_EQ(controller_.createCalls, 1);
    // The first update enters Idle and goes on to update it, so two updates give two update lines
    // and one entry.
    EXPECT_EQ(Journal(), (Lines{"enter Idle", "update Idle", "update Idle"}));
    EXPECT_EQ(controller_.GetCurrentStateName(), "Idle");
    EXPECT_TRUE(controller_.IsAutoIdle());
}

TEST_F(ControllerAITest, SwitchingExitsTheOldStateBeforeEnteringTheNewOne) {
    Start();
    controller_.SetState("Pursue", Target(7));
    // Asking for the current state again is not ignored: it is left and entered once more, and the
    // target goes from 7 to 8.
    controller_.SetState("Pursue", Target(8));
    EXPECT_EQ(Journal(), (Lines{"exit Idle", "enter Pursue", "exit Pursue", "enter Pursue"}));
    EXPECT_EQ(controller_.GetTargetId(), 8u);

    LogCapture log;
    Journal().clear();
    // An unknown name must change nothing, the parameters included, so the target stays 8 and does
    // not become 9.
    controller_.SetState("Nowhere", Target(9));
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(log.Contains("State Nowhere is trying to be set, but not found."));
    EXPECT_EQ(controller_.GetCurrentStateName(), "Pursue");
    EXPECT_EQ(controller_.GetTargetId(), 8u);
}

TEST_F(ControllerAITest, ASwitchMadeInsideAnExitWinsAndTheExitRunsOnce) {
    Start();
    controller_.Main("Idle").onExit = [this] { controller_.SetState("Stunned"); };
    // The hook asks for Stunned while Idle is being left for Pursue. Pursue is given up together
    // with its target 7, and the target reads 0 because the inner switch brought no parameters.
    controller_.SetState("Pursue", Target(7));
    EXPECT_EQ(Journal(), (Lines{"exit Idle", "enter Stunned"}));
    EXPECT_EQ(controller_.GetCurrentStateName(), "Stunned");
    EXPECT_EQ(controller_.GetTargetId(), 0u);

    // An exit that switches to its own state enters it once, with the inner parameters.
    Journal().clear();
    // If the inner switch ran the exit again, this hook would call itself without end.
    controller_.Main("Stunned").onExit = [this] { controller_.SetState("Stunned", Target(3)); };
    controller_.SetState("Idle");
    EXPECT_EQ(Journal(), (Lines{"exit Stunned", "enter Stunned"}));
    EXPECT_EQ(controller_.GetTargetId(), 3u);
}

TEST_F(ControllerAITest, TemporaryStatesQueueInFrontOfTheMainState) {
    Start();
    controller_.PushTemporaryState("Buff", Target(5));
    controller_.PushTemporaryState("Heal", Target(6));
    // The first push leaves Idle although it remains the main state. Heal only waits behind Buff
    // and keeps its own target, 6, until its turn.
    EXPECT_EQ(Journal(), (Lines{"exit Idle", "enter Buff"}));
    EXPECT_EQ(controller_.GetCurrentStateName(), "Buff");
    EXPECT_EQ(controller_.GetTargetId(), 5u);

    // Events reach the front temporary state.
    Journal().clear();
    controller_.OnAttacked(11);
    EXPECT_EQ(Journal(), (Lines{"attacked Buff 11"}));

    // The second is entered in the same update in which the first ends, before the update runs.
    Journal().clear();
    controller_.Temporary("Buff").SetFinished(true);
    // Once the front state is finished the target already comes from Heal, although Heal is
    // entered only by the next update.
    EXPECT_EQ(controller_.GetTargetId(), 6u);
    controller_.Update(16);
    EXPECT_EQ(Journal(), (Lines{"exit Buff", "enter Heal", "update Heal"}));
    // The flag is cleared when the state leaves the queue. Left set, it would end the state too
    // early the next time it was pushed.
    EXPECT_FALSE(controller_.Temporary("Buff").IsFinished());

    Journal().clear();
    controller_.Temporary("Heal").SetFinished(true);
    controller_.Update(16);
    // The main state is entered afresh and not just resumed, with its own parameters, so the
    // target returns to 0.
    EXPECT_EQ(Journal(), (Lines{"exit Heal", "enter Idle", "update Idle"}));
    EXPECT_EQ(controller_.GetTemporaryStateCount(), 0u);
    EXPECT_EQ(controller_.GetTargetId(), 0u);
}

TEST_F(ControllerAITest, ASwitchUnderATemporaryStateWaitsForItToFinish) {
    Start();
    controller_.PushTemporaryState("Buff");
    Journal().clear();
    // No exit of Idle is written here, since pushing Buff has already left it. The new main state
    // and its target 4 are kept until Buff is done.
    controller_.SetState("Pursue", Target(4));
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(controller_.GetCurrentStateName(), "Buff");

    controller_.Temporary("Buff").SetFinished(true);
    controller_.Update(16);
    EXPECT_EQ(Journal(), (Lines{"exit Buff", "enter Pursue", "update Pursue"}));
    EXPECT_EQ(controller_.GetTargetId(), 4u);
}

TEST_F(ControllerAITest, ClearingTemporaryStatesRunsNothingAndResetsTheirFinishedFlags) {
    Start();
    controller_.PushTemporaryState("Buff");
    controller_.Temporary("Buff").SetFinished(true);
    Journal().clear();
    // Neither an exit of Buff nor an entry of Idle is written, yet Idle counts as current at once.
    controller_.ClearTemporaryStates();
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(controller_.Temporary("Buff").IsFinished());
    EXPECT_EQ(controller_.GetCurrentStateName(), "Idle");

    // Pushed again, it waits for its own work instead of ending at the next update.
    controller_.PushTemporaryState("Buff");
    controller_.Update(16);
    EXPECT_EQ(controller_.GetCurrentStateName(), "Buff");
}

TEST_F(ControllerAITest, DefaultReactionsToStunAndDeathDropTheTemporaryStates) {
    Start();
    controller_.PushTemporaryState("Buff");
    Journal().clear();
    controller_.OnStun(2.9f);
    // The stun time loses its fraction: 2.9 gives 2, where rounding would give 3.
    EXPECT_EQ(controller_.GetStunTime(), 2.0f);
    // Buff is dropped without an exit, which makes Idle current again, so Idle is left a second
    // time on the way to Stunned. Its first exit was cleared from the journal above.
    EXPECT_EQ(Journal(), (Lines{"exit Idle", "enter Stunned"}));
    EXPECT_EQ(controller_.GetTemporaryStateCount(), 0u);

    // Heal is pushed so that OnDying has something to drop. If it stayed in front, the current
    // name would be Heal and not Dying.
    controller_.PushTemporaryState("Heal");
    controller_.OnDying();
    EXPECT_EQ(controller_.GetCurrentStateName(), "Dying");
    controller_.OnDead();
    EXPECT_EQ(controller_.GetCurrentStateName(), "Dead");
}

TEST_F(ControllerAITest, QuestCommandsBeforeTheFirstUpdateReachTheFirstRealState) {
    controller_.QuestMove(12, WorldVec3(), true);
    controller_.QuestWalk(14, WorldVec3(), false);
    controller_.QuestPlayAnimation(3, true, false);
    // The cast holds only before the first update, while the pre-start state is still the current
    // one.
    ControllerAIStatePreStart& preStart = *static_cast<ControllerAIStatePreStart*>(controller_.GetCurrentState());
    preStart.QueueUseSkillCommand(40, 12, "records/skills/bolt.dbr");
    preStart.QueuePositionCommand(12, WorldVec3());
    EXPECT_EQ(controller_.GetQueuedQuestCommands().size(), 5u);

    controller_.Update(16);
    // The commands are replayed in the order given, after the entry and the first update of Idle.
    // Each brings its own interruptible flag, so the move has it and the walk does not. Five were
    // queued but four lines follow, because the position command writes none.
    EXPECT_EQ(Journal(), (Lines{"enter Idle", "update Idle", "quest move Idle 12 interruptible", "quest walk Idle 14",
                                "quest animation Idle 3 loop", "quest skill Idle 40 12"}));
    EXPECT_TRUE(controller_.GetQueuedQuestCommands().empty());

    // Once started, a command goes to the current state at once.
    Journal().clear();
    controller_.QuestUseSkill(41, 13, false);
    EXPECT_EQ(Journal(), (Lines{"quest skill Idle 41 13"}));
}

TEST(ControllerAIWithoutInitialStateTest, QuestCommandsQueuedAgainWaitForTheNextUpdate) {
    TestController controller(false);
    controller.QuestMove(12, WorldVec3(), false);
    controller.Update(16);
    // The pre-start state is still current and queues the replayed command once more.
    ASSERT_EQ(controller.GetQueuedQuestCommands().size(), 1u);
    EXPECT_EQ(controller.GetQueuedQuestCommands()[0].characterId, 12u);
    // The count stays at 1 because each waiting command is replayed once per update. If commands
    // queued during the replay were replayed in the same pass, it would never end.
    controller.Update(16);
    EXPECT_EQ(controller.GetQueuedQuestCommands().size(), 1u);

    controller.SetState("Idle");
    controller.Update(16);
    EXPECT_EQ(controller.journal, (Lines{"enter Idle", "update Idle", "quest move Idle 12"}));
}

TEST_F(ControllerAITest, TablesReportOverwrittenAndUnknownTemporaryStates) {
    Start();
    LogCapture log;
    controller_.PushTemporaryState("Missing");
    EXPECT_TRUE(log.Contains("Temporary State Missing is trying to be set, but not found."));
    EXPECT_EQ(controller_.GetCurrentStateName(), "Idle");

    // The replacement keeps the key Buff but labels its lines Buff2, so the journal can tell it
    // from the state it replaced.
    controller_.AddTemporaryState("Buff", std::make_unique<JournalState>(controller_, "Buff2", Journal()));
    EXPECT_TRUE(log.Contains("State Buff is being overwritten."));
    log.Clear();
    // Replacing a main state is silent, unlike a temporary one. The log is cleared first because
    // the message about Buff would otherwise be found here.
    controller_.AddState("Idle", std::make_unique<JournalState>(controller_, "Idle2", Journal()));
    EXPECT_FALSE(log.Contains("overwritten"));

    // The replacement of the current state takes its place without being entered.
    Journal().clear();
    controller_.Update(16);
    EXPECT_EQ(Journal(), (Lines{"update Idle2"}));
}

TEST_F(ControllerAITest, DebugLinesNameTheCurrentState) {
    Start();
    controller_.StoreParentId(77);
    controller_.CollectDebugInfo();
    // The id comes first and then the state's name, both without any character behind the id.
    EXPECT_EQ(controller_.GetDebugLines(), (Lines{"Object Id: 77", "Idle"}));
}

} // namespace
} // namespace GAME::Testing
