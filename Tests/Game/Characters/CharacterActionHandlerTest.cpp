/*
 * Pins the order in which the action handler starts, ends and frees actions, above all when an
 * action calls back into the handler from its own Start, End or animation event. A journal shared
 * by the test and its actions records each step, and the tests compare it as a whole. The common
 * rule is that an ended action stays allocated until the outermost handler call is done, because
 * its own code may still be on the stack.
 */
#include "Game/Characters/CharacterActionHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GAME {
namespace {

/// An action that writes what happens to it into a shared journal and runs a hook from any of
/// its calls, so that tests can re-enter the handler from inside an action.
class JournalAction : public CharacterActionBase {
public:
    JournalAction(std::string name, std::vector<std::string>& journal,
                  CharacterActionType type = CharacterActionType::Idle)
        : CharacterActionBase(7, type, true), name_(std::move(name)), journal_(journal) {}
    // The destructor is the only place where the moment of freeing can be seen, so it writes to
    // the journal too; the journal therefore has to outlive every action.
    ~JournalAction() override { journal_.push_back("free " + name_); }

    void Start() override {
        journal_.push_back("start " + name_);
        if (onStart) {
            onStart();
        }
    }
    void End() override {
        // The base's part of ending is done before the hook runs, so a hook that re-enters the
        // handler does not meet a half-ended action.
        CharacterActionBase::End();
        journal_.push_back("end " + name_);
        if (onEnd) {
            onEnd();
        }
    }
    void OnAnimationEvent(const Md5Digest&) override {
        journal_.push_back("event " + name_);
        if (onEvent) {
            onEvent();
        }
        // This line reads members after the hook has returned. It is only valid while the handler
        // keeps a replaced action allocated until its event call is over.
        journal_.push_back("event done " + name_);
    }
    std::string GetName() const override { return name_; }

    // Each hook is optional and tested before use, since calling an empty std::function throws.
    std::function<void()> onStart;
    std::function<void()> onEnd;
    std::function<void()> onEvent;

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

class CharacterActionHandlerTest : public ::testing::Test {
protected:
    std::unique_ptr<JournalAction> Make(const std::string& name, CharacterActionType type = CharacterActionType::Idle) {
        return std::make_unique<JournalAction>(name, journal_, type);
    }
    // Declared before the handler so that it is destroyed after it: freeing the handler's last
    // action still writes here.
    std::vector<std::string> journal_;
    CharacterActionHandler handler_;
};

TEST_F(CharacterActionHandlerTest, ReplacesTheCurrentActionAndReportsItsType) {
    EXPECT_EQ(handler_.GetActionType(), 0);
    EXPECT_FALSE(handler_.IsActionActive());
    // A null action is ignored and leaves no trace in the journal.
    handler_.Execute(nullptr);
    EXPECT_TRUE(journal_.empty());

    handler_.Execute(Make("a", CharacterActionType::MoveTo));
    EXPECT_EQ(handler_.GetActionType(), 4);
    EXPECT_TRUE(handler_.IsActionActive());
    handler_.Execute(Make("b", CharacterActionType::Attack));
    // The ended action is freed once the handler's call returns.
    EXPECT_EQ(journal_, (std::vector<std::string>{"start a", "end a", "start b", "free a"}));
    // The range is the base's default and does not follow from the Attack type passed in.
    EXPECT_EQ(handler_.GetCurrentAction()->GetRange(), 250.0f);

    handler_.Stop();
    EXPECT_EQ(handler_.GetActionType(), 0);
    EXPECT_FALSE(handler_.IsActionActive());
    EXPECT_EQ(journal_.back(), "free b");
}

TEST_F(CharacterActionHandlerTest, ARequestFromStartWaitsUntilTheOuterCallIsDone) {
    auto first = Make("first");
    first->onStart = [this] {
        // A request made during Start is only queued. That is why "first start returns" comes
        // before "end first" in the journal.
        handler_.Execute(Make("second"));
        journal_.push_back("first start returns");
    };
    handler_.Execute(std::move(first));
    EXPECT_EQ(journal_, (std::vector<std::string>{"start first", "first start returns", "end first", "start second",
                                                  "free first"}));
}

TEST_F(CharacterActionHandlerTest, AnActionStoppedInsideItsOwnStartIsFreedOnlyAfterwards) {
    auto action = Make("self");
    action->onStart = [this] {
        // Unlike a request, Stop takes effect inside Start: "end self" comes before "still
        // running", and only the freeing waits.
        handler_.Stop();
        journal_.push_back("still running");
    };
    handler_.Execute(std::move(action));
    EXPECT_EQ(journal_, (std::vector<std::string>{"start self", "end self", "still running", "free self"}));
    EXPECT_EQ(handler_.GetActionType(), 0);
}

TEST_F(CharacterActionHandlerTest, AnEventThatAsksForTheNextActionKeepsTheRunningOneAliveUntilItReturns) {
    auto walking = Make("walk");
    // A request from an event is not queued: the walk ends and the idle starts while the event
    // call is still running, and only "free walk" is put off.
    walking->onEvent = [this] { handler_.Execute(Make("idle")); };
    handler_.Execute(std::move(walking));
    handler_.OnAnimationEvent(HashName("End"));
    EXPECT_EQ(journal_, (std::vector<std::string>{"start walk", "event walk", "end walk", "start idle",
                                                  "event done walk", "free walk"}));
}

TEST_F(CharacterActionHandlerTest, ARequestFromEndDuringStopEndsAndFreesTheStoppedActionOnce) {
    auto action = Make("dying");
    // The request arrives while Stop is ending the action. The new action starts and stays
    // current, and the old one must not be ended a second time by being replaced.
    action->onEnd = [this] { handler_.Execute(Make("next")); };
    handler_.Execute(std::move(action));
    handler_.Stop();
    EXPECT_EQ(journal_, (std::vector<std::string>{"start dying", "end dying", "start next", "free dying"}));
    EXPECT_TRUE(handler_.IsActionActive());
}

TEST_F(CharacterActionHandlerTest, RequestsWhileBusyRunOldestFirst) {
    auto first = Make("first");
    first->onStart = [this] {
        handler_.Execute(Make("second"));
        handler_.Execute(Make("third"));
    };
    handler_.Execute(std::move(first));
    // Second is ended as soon as it has started because third is already waiting. Both replaced
    // actions are freed together at the end, in the order in which they ended.
    EXPECT_EQ(journal_, (std::vector<std::string>{"start first", "end first", "start second", "end second",
                                                  "start third", "free first", "free second"}));
}

TEST_F(CharacterActionHandlerTest, DestructionFreesTheCurrentActionWithoutEndingIt) {
    {
        // The inner scope destroys this handler while the fixture's journal is still there to take
        // the last entry.
        CharacterActionHandler handler;
        handler.Execute(Make("kept"));
    }
    EXPECT_EQ(journal_, (std::vector<std::string>{"start kept", "free kept"}));
}

TEST(CharacterActionBaseTest, KeepsAnApproachMoveOnceSet) {
    std::vector<std::string> journal;
    JournalAction action("a", journal, CharacterActionType::Walk);
    ApproachMove move;
    // Without a stored move the call reports false; once one is set it fills the caller's struct
    // and reports true.
    EXPECT_FALSE(action.WriteApproachMove(move));
    move.targetId = 12;
    move.skillIndex = 3;
    move.value = 1.0f;
    action.SetApproachMove(move);
    ApproachMove out;
    ASSERT_TRUE(action.WriteApproachMove(out));
    EXPECT_EQ(out.targetId, 12u);
    EXPECT_EQ(out.skillIndex, 3);
    EXPECT_EQ(action.GetCharacterId(), 7u);
    EXPECT_TRUE(action.IsReplicated());
    // The base makes no packet even for an action marked as replicated.
    EXPECT_EQ(action.CreatePacket(), nullptr);
}

} // namespace
} // namespace GAME
