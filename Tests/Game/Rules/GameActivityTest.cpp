/*
 * Tests timed activities through the shared GameActivityList: the list's own rules, the loading
 * screen and its wheel, respawns, and the region loaders that keep both sides of a move in step. A
 * test hands an activity to the list, drives it with fixed millisecond updates, then checks the
 * list and the flags held on the GameEngine: world ready, transfer active and pending transfers.
 * The list owns what it is given and deletes finished activities, so the tests keep raw pointers
 * and stop using them before the update that ends the activity.
 */
#include "Game/Rules/Activities/GameActivity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/Activities/LoadingProgressWheel.h"
#include "Game/Rules/Activities/NetworkRegionLoader.h"
#include "Game/Rules/Activities/RespawnActivity.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <cmath>
#include <numbers>

namespace GAME {
namespace {

/// Counts its updates and finishes when told to.
class CountingActivity : public GameActivity {
public:
    // The counters are held by reference so that they can still be read after the list has deleted
    // the activity; they must therefore outlive it.
    CountingActivity(int& updates, int& deleted, bool finished = false)
        : updates_(updates), deleted_(deleted), finished_(finished) {}
    // A deletion by the list shows only here, since the list owns the activity and the test keeps
    // no owning pointer.
    ~CountingActivity() override { ++deleted_; }
    void Update(int32_t) override { ++updates_; }
    void Render(GraphicsCanvas&, const Vec2&) override {}
    bool IsFinished() const override { return finished_; }
    void Finish() { finished_ = true; }

private:
    int& updates_;
    int& deleted_;
    bool finished_;
};

class GameActivityTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        rules_ = &Make();
        // The list is one object shared by all tests, so a test must not begin with activities
        // left by another.
        GameActivityList::Get().Clear();
    }
    void TearDown() override {
        // Runs before the base class tears down because activities act on the rules as they are
        // deleted: a respawn, for one, gives back its hold on the world.
        GameActivityList::Get().Clear();
        GameEngineTest::TearDown();
    }
    GameEngine* rules_ = nullptr;
    GameActivityList& list_ = GameActivityList::Get();
    // The counting activities write here, also when TearDown deletes those still running.
    int updates_ = 0;
    int deleted_ = 0;
};

// Both ways of adding hand out an id at once, from one sequence, but only AddActivityNow makes the
// activity visible to Find before the next update.
TEST_F(GameActivityTest, ActivitiesAreNumberedAndPendingOnesStartAtTheNextUpdate) {
    auto first = std::make_unique<CountingActivity>(updates_, deleted_);
    GameActivity* firstPtr = first.get();
    list_.AddActivity(std::move(first));
    const int32_t second = list_.AddActivityNow(std::make_unique<CountingActivity>(updates_, deleted_));
    // A null activity is accepted and adds nothing: the update below counts two updates, one for
    // each real activity.
    list_.AddActivity(nullptr);
    EXPECT_EQ(firstPtr->GetId() + 1, second);
    EXPECT_EQ(list_.Find(firstPtr->GetId()), nullptr);
    EXPECT_NE(list_.Find(second), nullptr);

    // The pending activity is started and updated in the same pass, so the count is 2 and not 1.
    list_.Update(16);
    EXPECT_EQ(list_.Find(firstPtr->GetId()), firstPtr);
    EXPECT_EQ(updates_, 2);
}

// The two finished activities are added one after the other, behind the one that goes on. If
// removing the first made the pass skip its successor, the update count would be 2 instead of 3.
TEST_F(GameActivityTest, AFinishedActivityIsUpdatedOnceThenDeletedAndItsNeighboursRun) {
    auto a = std::make_unique<CountingActivity>(updates_, deleted_, true);
    auto b = std::make_unique<CountingActivity>(updates_, deleted_);
    auto c = std::make_unique<CountingActivity>(updates_, deleted_, true);
    const int32_t idB = list_.AddActivityNow(std::move(b));
    list_.AddActivityNow(std::move(a));
    list_.AddActivityNow(std::move(c));
    list_.Update(16);
    EXPECT_EQ(updates_, 3);
    EXPECT_EQ(deleted_, 2);
    EXPECT_EQ(list_.GetRunningCount(), 1u);
    EXPECT_NE(list_.Find(idB), nullptr);
}

// One activity is pending and one is running when the game is cleared. Both destructors run, and
// the later update finds nothing left to call.
TEST_F(GameActivityTest, ClearingTheGameDeletesPendingActivitiesToo) {
    list_.AddActivity(std::make_unique<CountingActivity>(updates_, deleted_));
    list_.AddActivityNow(std::make_unique<CountingActivity>(updates_, deleted_));
    rules_->ClearGame();
    EXPECT_EQ(deleted_, 2);
    list_.Update(16);
    EXPECT_EQ(updates_, 0);
}

TEST_F(GameActivityTest, TheLoadingActivityCountsAStalledFrameAsFiftyMilliseconds) {
    Testing::ManualClock clock;
    InitializeClocks();
    auto loading = std::make_unique<LoadingActivity>();
    LoadingActivity* activity = loading.get();
    bool done = false;
    // The callback captures a local by reference, so the activity has to be gone, or never call it
    // again, once this test returns.
    activity->SetOnDone([&done] { done = true; });
    list_.AddActivityNow(std::move(loading));
    // Start marks the world as not ready before any update has run; an empty frustum leaves no
    // region to load.
    activity->Start(WorldFrustum());
    EXPECT_FALSE(rules_->IsWorldReady());
    clock.Advance(400);
    UpdateClocks();
    // The list is told that 400 ms passed, yet the activity counts 50, so a long stall cannot
    // swallow the fade in one step.
    list_.Update(400);
    EXPECT_EQ(activity->GetState(), LoadingActivity::State::FadingOut);
    EXPECT_EQ(activity->GetElapsed(), 50);

    // Nothing to load: the fade to black, one loading update, the fade back.
    for (int i = 0; i < 21; ++i) {
        clock.Advance(50);
        UpdateClocks();
        list_.Update(50);
    }
    EXPECT_EQ(activity->GetState(), LoadingActivity::State::FadingIn);
    EXPECT_TRUE(rules_->IsWorldReady());
    // The list deletes the activity when it is done, so the loop stops on the local flag and no
    // longer reads the activity pointer. The bound of 22 makes a fade that never ends fail the
    // test instead of hanging it.
    for (int i = 0; i < 22 && !done; ++i) {
        clock.Advance(50);
        UpdateClocks();
        list_.Update(50);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(list_.GetRunningCount(), 0u);
}

TEST_F(GameActivityTest, TheWheelFadesAndTogglesItsSpokesClockwise) {
    LoadingProgressWheel wheel(LoadingProgressWheel::kGreyArt, LoadingProgressWheel::kColouredArt);
    // No art here: no spokes, and only the overall opacity moves.
    EXPECT_TRUE(wheel.GetSpokes().empty());
    wheel.Show();
    // One long update of 250 ms brings the opacity to 0.1 only, the same share that a 100 ms
    // update adds below: 0.1 and nine more tenths give 1.0.
    wheel.Update(250);
    EXPECT_FLOAT_EQ(wheel.GetOpacity(), 0.1f);
    EXPECT_EQ(wheel.GetToggleTimer(), 34);
    EXPECT_EQ(wheel.GetNextSpoke(), 0);
    for (int i = 0; i < 9; ++i) {
        wheel.Update(100);
    }
    EXPECT_FLOAT_EQ(wheel.GetOpacity(), 1.0f);

    // Thirty spokes stand 12 degrees apart, starting at the top. Spoke 15 is at 180 degrees,
    // straight down, while 7 and 22 are at 84 and 264 degrees, just short of right and left. For a
    // size of 100 the reach is the half diagonal of the square, 50 * 1.414 = 70.7, so the spokes
    // end at or beyond its edges.
    const std::vector<LoadingProgressWheel::Spoke> spokes = LoadingProgressWheel::BuildSpokes(100.0f);
    ASSERT_EQ(spokes.size(), 30u);
    const float reach = 50.0f * std::sqrt(2.0f);
    EXPECT_NEAR(spokes[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(spokes[0].y, -reach, 1e-4f);
    EXPECT_NEAR(spokes[15].y, reach, 1e-3f);
    // A quarter turn later the spoke points right: clockwise on a screen whose y points down.
    EXPECT_GT(spokes[7].x, 0.0f);
    EXPECT_LT(spokes[22].x, 0.0f);
    EXPECT_FLOAT_EQ(spokes[0].u, 0.5f);
    // The texture coordinate follows the same reach: 0.5 - 0.707 = -0.207, outside the range 0 to
    // 1.
    EXPECT_NEAR(spokes[0].v, 0.5f - 0.5f * std::sqrt(2.0f), 1e-5f);
}

class RespawnTest : public GameActivityTest {
protected:
    void SetUp() override {
        GameActivityTest::SetUp();
        player_ = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player"));
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        // A failed ASSERT ends SetUp early but TearDown still runs, and one test destroys the
        // player itself; both leave null here.
        if (player_ != nullptr) {
            ObjectManager::Instance().DestroyObject(player_);
        }
        GameActivityTest::TearDown();
    }
    // Runs whole updates of 100 ms and drops the remainder, so Run(250) would make two updates.
    // The tests below count in these steps.
    void Run(int32_t ms) {
        for (int32_t i = 0; i < ms / 100; ++i) {
            list_.Update(100);
        }
    }
    /// A local respawn for the character in a region of no world, whose loading has nothing to
    /// wait for.
    RespawnActivityBase* StartLocal() {
        auto activity = std::make_unique<RespawnLocalServerActivity>();
        RespawnActivityBase* raw = activity.get();
        // The respawn is given the player's object id, not a pointer, which lets it outlive the
        // player.
        raw->Start(Place(), player_->GetObjectId());
        list_.AddActivityNow(std::move(activity));
        return raw;
    }
    WorldVec3 Place() { return WorldVec3(&region_, {1.0f, 0.0f, 1.0f}); }
    // Positions made by Place point at this region. As a member it exists until after TearDown has
    // emptied the list, so no respawn is left with a pointer to a destroyed region.
    Region region_{AABB{{-500, -500, -500}, {500, 500, 500}}};
    Player* player_ = nullptr;
};

TEST_F(RespawnTest, ALocalRespawnHoldsTheWorldForASecondOfLoadingThenFadesBack) {
    RespawnActivityBase* respawn = StartLocal();
    EXPECT_TRUE(rules_->IsTransferActive());
    // The fade to black takes one update more than its second: ten updates leave it fading, and
    // the eleventh enters Loading.
    Run(1000);
    EXPECT_EQ(respawn->GetState(), RespawnActivityBase::State::FadingOut);
    Run(100);
    EXPECT_EQ(respawn->GetState(), RespawnActivityBase::State::Loading);
    EXPECT_FALSE(rules_->IsWorldReady());
    EXPECT_TRUE(rules_->HasPendingTransfers());
    EXPECT_FLOAT_EQ(respawn->GetOpacity(), 1.0f);
    // Loading is held for ten updates even though nothing has to be loaded; nine are not enough.
    Run(900);
    EXPECT_EQ(respawn->GetState(), RespawnActivityBase::State::Loading);
    Run(100);
    EXPECT_EQ(respawn->GetState(), RespawnActivityBase::State::FadingIn);
    EXPECT_TRUE(respawn->IsReadyToRespawn());
    EXPECT_TRUE(rules_->IsWorldReady());
    // One update of delay, then the fade falls by the elapsed time.
    list_.Update(100);
    EXPECT_FLOAT_EQ(respawn->GetOpacity(), 1.0f);
    list_.Update(100);
    EXPECT_NEAR(respawn->GetOpacity(), 0.9f, 1e-5f);
    // From 0.9 the opacity needs nine more updates to reach 0. After these ten the list has
    // deleted the respawn, so its pointer is not read again.
    Run(1000);
    EXPECT_EQ(list_.GetRunningCount(), 0u);
    EXPECT_FALSE(rules_->HasPendingTransfers());
    EXPECT_FALSE(rules_->IsTransferActive());
}

TEST_F(RespawnTest, AVanishedPlayerEndsTheRespawnWithItsFadeBack) {
    StartLocal();
    // Twelve updates put the respawn past its fade and into Loading, where it holds the world.
    Run(1200);
    ObjectManager::Instance().DestroyObject(player_);
    player_ = nullptr;
    // The object manager is made to carry out its pending destructions now, so that the player is
    // really gone before the next update.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    // The respawn does not wait out its second of loading. With a player, the fade back would
    // begin at 2100 ms and be about half done at the 2700 ms reached here; without one it has
    // already ended.
    Run(1500);
    EXPECT_EQ(list_.GetRunningCount(), 0u);
    EXPECT_TRUE(rules_->IsWorldReady());
    EXPECT_FALSE(rules_->HasPendingTransfers());
}

TEST_F(RespawnTest, ARespawnDeletedEarlyUndoesOnlyWhatItDid) {
    StartLocal();
    // This transfer belongs to the test. If the respawn gave back one it had never added, this one
    // would disappear and the check below would fail.
    rules_->AddPendingTransfer();
    list_.Clear(); // in state 0: it added no pending transfer
    EXPECT_TRUE(rules_->HasPendingTransfers());
    rules_->RemovePendingTransfer();

    StartLocal();
    Run(1200); // in state 1: the world is held not ready
    EXPECT_FALSE(rules_->IsWorldReady());
    list_.Clear();
    EXPECT_TRUE(rules_->IsWorldReady());
    EXPECT_FALSE(rules_->HasPendingTransfers());
    EXPECT_FALSE(rules_->IsTransferActive());
}

TEST_F(RespawnTest, TheRulesStartTheLocalKindAndTheControllerFindsItAtOnce) {
    // Find does not see pending activities, so finding the id before any update shows that the
    // respawn was added as running.
    const int32_t id = rules_->StartLocalRespawn(Place());
    ASSERT_NE(list_.Find(id), nullptr);
    EXPECT_NE(dynamic_cast<RespawnLocalServerActivity*>(list_.Find(id)), nullptr);
    rules_->StartRespawnForPlayer(player_->GetObjectId(), Place());
    EXPECT_EQ(list_.GetRunningCount(), 1u);
    EXPECT_FALSE(rules_->HasPendingTransfers());
}

TEST_F(RespawnTest, AClientsRespawnOnTheHostLeavesThePendingTransfersAlone) {
    auto activity = std::make_unique<RespawnNonLocalServerActivity>();
    activity->Start(Place(), player_->GetObjectId());
    list_.AddActivity(std::move(activity));
    // The flags are checked after each update because a hold taken and given back midway would not
    // show at the end. Thirty updates cover 3000 ms.
    for (int i = 0; i < 30; ++i) {
        list_.Update(100);
        EXPECT_FALSE(rules_->HasPendingTransfers());
        EXPECT_TRUE(rules_->IsWorldReady());
    }
}

TEST_F(RespawnTest, ADestinationInNoRegionGetsNoLoaderAndTheRespawnEndsAtOnce) {
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "the local kind" : "a client's player on the host");
        // Made before Start, which writes the message, and anew for each kind, so that the second
        // pass cannot match the text of the first.
        Testing::LogCapture log;
        std::unique_ptr<RespawnActivityBase> activity;
        if (local) {
            activity = std::make_unique<RespawnLocalServerActivity>();
        } else {
            activity = std::make_unique<RespawnNonLocalServerActivity>();
        }
        RespawnActivityBase* respawn = activity.get();
        respawn->Start(WorldVec3(), player_->GetObjectId());
        EXPECT_EQ(respawn->GetRegionLoader(), nullptr);
        EXPECT_TRUE(log.Contains("its destination lies in no region"));
        // No loader of the player's id takes a state from the other side.
        rules_->DispatchRegionLoaderPacket(player_->GetObjectId(), NetworkRegionLoaderBase::kDone);
        // With no loader to wait for, the respawn is ready before its first update, and a single
        // update then removes it without leaving a hold on the rules.
        EXPECT_TRUE(respawn->IsReadyToRespawn());
        list_.AddActivityNow(std::move(activity));
        list_.Update(100);
        EXPECT_EQ(list_.GetRunningCount(), 0u);
        EXPECT_TRUE(rules_->IsWorldReady());
        EXPECT_FALSE(rules_->HasPendingTransfers());
        EXPECT_FALSE(rules_->IsTransferActive());
    }
}

/// Notes when both sides are loaded.
struct Listener : NRLoaderListener {
    void OnRegionsLoaded() override { ++calls; }
    int calls = 0;
};

// Follows the three kinds of loader to their end. The solo one finishes by itself, while the
// client and the server also need the other side's report. Packets are matched by id, so each
// loader has its own.
TEST_F(GameActivityTest, RegionLoadersAgreeWithTheOtherSide) {
    SoloNetworkRegionLoader solo;
    solo.Start(WorldVec3(), 11);
    solo.Update();
    EXPECT_EQ(solo.GetLocalState(), NetworkRegionLoaderBase::kLoading);
    solo.Update();
    EXPECT_TRUE(solo.IsFinished());

    ClientNetworkRegionLoader client;
    client.Start(WorldVec3(), 12);
    client.Update();
    client.Update();
    EXPECT_EQ(client.GetLocalState(), NetworkRegionLoaderBase::kDone);
    // Local loading alone does not finish a client; the remote kDone is what ends it.
    EXPECT_FALSE(client.IsFinished());
    rules_->DispatchRegionLoaderPacket(12, NetworkRegionLoaderBase::kDone);
    EXPECT_TRUE(client.IsFinished());

    ServerNetworkRegionLoader server;
    Listener listener;
    server.AddListener(&listener);
    // The hold keeps the server's own state at kLoading even when both sides have loaded. The
    // listener is told during the hold, and Release lets the next update finish.
    server.Hold();
    server.Start(WorldVec3(), 13);
    server.Update();
    rules_->DispatchRegionLoaderPacket(13, NetworkRegionLoaderBase::kDone);
    server.Update();
    server.Update();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(server.GetLocalState(), NetworkRegionLoaderBase::kLoading);
    server.Release();
    server.Update();
    EXPECT_TRUE(server.IsFinished());
    // The update that finishes the loader must not notify the listener a second time.
    EXPECT_EQ(listener.calls, 1);
}

// Two moves of one player at once (a teleport and a respawn) register two loaders under the
// player's id; the other side's reports for both arrive under that id.
TEST_F(GameActivityTest, AStatePacketReachesTheFirstLoaderOfItsIdThatHasNotHeardItYet) {
    ClientNetworkRegionLoader first;
    ClientNetworkRegionLoader second;
    // The order of the Start calls decides which loader counts as the first for this id.
    first.Start(WorldVec3(), 20);
    second.Start(WorldVec3(), 20);
    rules_->DispatchRegionLoaderPacket(20, NetworkRegionLoaderBase::kLoading);
    EXPECT_EQ(first.GetRemoteState(), NetworkRegionLoaderBase::kLoading);
    EXPECT_EQ(second.GetRemoteState(), NetworkRegionLoaderBase::kNotStarted);
    rules_->DispatchRegionLoaderPacket(20, NetworkRegionLoaderBase::kLoading);
    EXPECT_EQ(second.GetRemoteState(), NetworkRegionLoaderBase::kLoading) << "the second move's own report";
    rules_->DispatchRegionLoaderPacket(20, NetworkRegionLoaderBase::kDone);
    EXPECT_EQ(first.GetRemoteState(), NetworkRegionLoaderBase::kDone);
    EXPECT_EQ(second.GetRemoteState(), NetworkRegionLoaderBase::kLoading);
    rules_->DispatchRegionLoaderPacket(20, NetworkRegionLoaderBase::kDone);
    EXPECT_EQ(second.GetRemoteState(), NetworkRegionLoaderBase::kDone);

    // A report that every loader has heard already goes to the first, as does one for a lone
    // loader; an id that no loader registered is ignored.
    rules_->DispatchRegionLoaderPacket(20, NetworkRegionLoaderBase::kLoading);
    // A remote state can go backwards: the first loader had kDone and takes kLoading again.
    EXPECT_EQ(first.GetRemoteState(), NetworkRegionLoaderBase::kLoading);
    EXPECT_EQ(second.GetRemoteState(), NetworkRegionLoaderBase::kDone);
    // Nothing is registered under this id, so the call only has to return without touching a
    // loader.
    rules_->DispatchRegionLoaderPacket(99, NetworkRegionLoaderBase::kDone);
}

} // namespace
} // namespace GAME
