// Teleports across the small two-region world: the sequence of the local kind where the rules are
// decided, what it takes back however it ends, and the host's handling of a client's player.
#include "Game/Rules/Activities/TeleportActivity.h"

#include "Game/Rules/Activities/BoatActivity.h"
#include "Game/Rules/Activities/EndGameActivity.h"
#include "Game/Rules/MessageQueue.h"
#include "Tests/Support/Game/QuietGameUI.h"

#include "Engine/Core/Engine.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/PlayerManager.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace GAME::Testing {
namespace {

using State = TeleportActivity::State;

class TeleportActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        rules_ = CreateGameEngine();
        GameActivityList::Get().Clear();
        hero_ = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player"));
        ASSERT_NE(hero_, nullptr);
        heroId_ = hero_->GetObjectId();
        ASSERT_TRUE(gEngine->GetWorld()->AddEntity(hero_, WorldCoords(world_.InA(10, 10)), true));
        // Region A's empty level reports the default size of a level, which covers region B as
        // well; its box goes back to its 40 units of ground so that B's offsets lie in B.
        world_.A()->SetBoundingBox(AABB{{20.0f, 0.0f, 20.0f}, {20.0f, 10.0f, 20.0f}});
    }
    void TearDown() override {
        GameActivityList::Get().Clear();
        if (auto* hero = ObjectManager::Instance().GetObject<Player>(heroId_)) {
            gEngine->GetWorld()->RemoveEntity(hero);
            ObjectManager::Instance().DestroyObject(hero);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
    }
    Player* Hero() const { return ObjectManager::Instance().GetObject<Player>(heroId_); }
    /// One frame of 100 ms; the regions load on their own threads, which are given a moment of
    /// real time every frame so that a busy machine still gets them in.
    static void Frame() {
        GameActivityList::Get().Update(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    /// Runs frames until the activity is in the state (at most 3000 frames); not for the finished
    /// state, whose update deletes the activity.
    void RunUntil(const TeleportActivity& activity, State state) {
        for (int i = 0; i < 3000 && activity.GetState() != state; ++i) {
            Frame();
        }
        ASSERT_EQ(activity.GetState(), state);
    }
    /// Runs frames until no activity is left (at most 3000 frames).
    static void RunAll() {
        for (int i = 0;
             i < 3000 && GameActivityList::Get().GetRunningCount() + GameActivityList::Get().GetPendingCount() > 0;
             ++i) {
            Frame();
        }
        EXPECT_EQ(GameActivityList::Get().GetRunningCount() + GameActivityList::Get().GetPendingCount(), 0u);
    }
    /// Lists the hero under its machine's slot in the network entity list, as the host lists a
    /// client's player; sets list_ and slot_.
    void ListTheHeroUnderItsMachine() {
        list_ = gEngine->GetNetworkEntityList();
        ASSERT_NE(list_, nullptr);
        slot_ = static_cast<int32_t>(heroId_ >> 28);
        list_->EnsureHost(slot_);
        list_->AddEntity(slot_, hero_, -1);
    }
    /// Runs frames until the teleport has its player in transit, which the vanishing reaches within
    /// 27 frames.
    static void RunIntoTransit(const TeleportActivity& activity) {
        for (int i = 0; i < 27 && activity.GetState() != State::InTransit; ++i) {
            GameActivityList::Get().Update(100);
        }
        ASSERT_EQ(activity.GetState(), State::InTransit);
    }
    template <class Kind>
    Kind* Add(int32_t x, int32_t y, int32_t z) {
        auto activity = std::make_unique<Kind>();
        Kind* raw = activity.get();
        raw->Start(x, y, z, heroId_);
        GameActivityList::Get().AddActivityNow(std::move(activity));
        return raw;
    }

    NavigationWorld world_;
    GameEngine* rules_ = nullptr;
    Player* hero_ = nullptr;
    uint32_t heroId_ = 0;
    NetworkEntityList* list_ = nullptr;
    int32_t slot_ = 0;
};

TEST_F(TeleportActivityTest, TheLocalPlayerVanishesCrossesInTheDarkAndReappearsInTheOtherRegion) {
    rules_->GetPlayerManagerClient()->SetLocalPlayer(heroId_);
    // Region B begins 40 units east: the offset (52, 0, 7) is (12, 0, 7) inside it.
    auto* teleport = Add<TeleportLocalServerActivity>(NavigationWorld::kRegionBOffset + 12, 0, 7);
    EXPECT_EQ(teleport->GetDestination().GetRegion(), world_.B());
    EXPECT_TRUE(rules_->IsTransferActive());
    EXPECT_TRUE(rules_->HasPendingTransfers());

    GameActivityList::Get().Update(100);
    EXPECT_EQ(teleport->GetState(), State::Vanishing);
    EXPECT_TRUE(Hero()->IsInvincible());
    EXPECT_TRUE(Hero()->IsTeleporting());
    for (int i = 0; i < 25; ++i) {
        GameActivityList::Get().Update(100);
    }
    EXPECT_EQ(teleport->GetState(), State::Vanishing) << "the vanishing lasts more than 2.5 s";
    EXPECT_NEAR(teleport->GetFadeOpacity(), 1.0f, 1e-6f);
    GameActivityList::Get().Update(100);
    ASSERT_EQ(teleport->GetState(), State::InTransit);
    EXPECT_FALSE(rules_->IsWorldReady());
    EXPECT_EQ(Hero()->GetCoords().GetRegion(), world_.A()) << "nobody moves before the regions are in";

    RunUntil(*teleport, State::Appearing);
    EXPECT_TRUE(rules_->IsWorldReady());
    EXPECT_FALSE(gEngine->IsInTransition());
    const WorldVec3 at = Hero()->GetCoords().GetOrigin();
    EXPECT_EQ(at.GetRegion(), world_.B());
    EXPECT_NEAR(at.GetRegionPosition().x, 12.0f, 1e-3f);
    EXPECT_NEAR(at.GetRegionPosition().z, 7.0f, 1e-3f);
    EXPECT_TRUE(Hero()->IsInvincible()) << "still shielded while it reappears";

    // The list deletes the activity in the update that finishes it.
    for (int i = 0; i < 26; ++i) {
        Frame();
    }
    EXPECT_EQ(GameActivityList::Get().GetRunningCount(), 0u);
    EXPECT_FALSE(Hero()->IsInvincible());
    EXPECT_FALSE(Hero()->IsTeleporting());
    EXPECT_FALSE(rules_->IsTransferActive());
    EXPECT_FALSE(rules_->HasPendingTransfers());
}

// Every kind runs the same phases and differs in what it does at their ends: each state it
// enters is listed with what stands as it enters it (the character's shield and teleport flags,
// the engine's transition, the world's readiness and where the character is). Only the kind that
// loads its own regions gets past the transit here: the others wait for another machine's word.
TEST_F(TeleportActivityTest, EachKindRunsThePhasesInItsOwnSteps) {
    // A trace runs until the teleport ends, at most the frames; the kinds that wait are still in
    // transit after 120 (twelve seconds of the game's).
    const auto trace = [&](TeleportActivity& teleport, bool local, int frames = 120) {
        std::string text;
        State last = State::Finished;
        for (int i = 0; i < frames && GameActivityList::Get().GetRunningCount() > 0; ++i) {
            if (teleport.GetState() != last) {
                last = teleport.GetState();
                const Player* hero = Hero();
                text += std::to_string(static_cast<int>(last)) + (hero->IsInvincible() ? " shield" : "") +
                        (hero->IsTeleporting() ? " teleporting" : "") +
                        (gEngine->IsInTransition() ? " transition" : "") +
                        (rules_->IsWorldReady() ? "" : " not-ready") + (!hero->IsInWorld() ? " away" : "") +
                        (hero->IsInWorld() && hero->GetCoords().GetRegion() == world_.B() ? " in-B" : "") + "\n";
            }
            if (auto* server = dynamic_cast<TeleportNonLocalServerActivity*>(&teleport);
                server != nullptr && last == State::Vanishing && !server->IsArrivalPending()) {
                server->OnDestinationLoaded();
            }
            Frame();
        }
        text += GameActivityList::Get().GetRunningCount() == 0 ? "ended" : "running";
        GameActivityList::Get().Clear();
        if (local) {
            rules_->GetPlayerManagerClient()->SetLocalPlayer(0);
        }
        return text;
    };
    const auto place = [&] {
        Player* hero = Hero();
        if (!hero->IsInWorld()) {
            ASSERT_TRUE(gEngine->GetWorld()->AddEntity(hero, WorldCoords(world_.InA(10, 10)), true));
        }
        hero->Warp(WorldCoords(world_.InA(10, 10)));
    };
    const int32_t x = NavigationWorld::kRegionBOffset + 12;

    rules_->GetPlayerManagerClient()->SetLocalPlayer(heroId_);
    EXPECT_EQ(trace(*Add<TeleportLocalServerActivity>(x, 0, 7), true, 3000),
              "0\n1 shield teleporting\n2 shield teleporting transition not-ready\n3 shield teleporting in-B\nended");
    ASSERT_NO_FATAL_FAILURE(place());
    rules_->GetPlayerManagerClient()->SetLocalPlayer(heroId_);
    EXPECT_EQ(trace(*Add<TeleportLocalClientActivity>(x, 0, 7), true),
              "0 teleporting\n1 shield teleporting\n2 shield teleporting transition not-ready\nrunning");
    ASSERT_NO_FATAL_FAILURE(place());
    EXPECT_EQ(trace(*Add<TeleportNonLocalServerActivity>(x, 0, 7), false),
              "0\n1 shield teleporting\n2 shield teleporting transition away\nrunning");
    ASSERT_NO_FATAL_FAILURE(place());
    EXPECT_EQ(trace(*Add<TeleportNonLocalClientActivity>(x, 0, 7), false),
              "0\n1 shield teleporting\n2 shield teleporting\nrunning");
}

TEST_F(TeleportActivityTest, ACharacterLostInTransitLeavesNoFlagOrMarkBehind) {
    rules_->GetPlayerManagerClient()->SetLocalPlayer(heroId_);
    auto* teleport = Add<TeleportLocalServerActivity>(NavigationWorld::kRegionBOffset + 12, 0, 7);
    ASSERT_NO_FATAL_FAILURE(RunIntoTransit(*teleport));
    ASSERT_TRUE(gEngine->IsInTransition());
    ASSERT_FALSE(rules_->IsWorldReady());

    gEngine->GetWorld()->RemoveEntity(hero_);
    ObjectManager::Instance().DestroyObject(hero_);
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    GameActivityList::Get().Update(100);
    EXPECT_EQ(GameActivityList::Get().GetRunningCount(), 0u);
    EXPECT_FALSE(gEngine->IsInTransition());
    EXPECT_TRUE(rules_->IsWorldReady());
    EXPECT_FALSE(rules_->IsTransferActive());
    EXPECT_FALSE(rules_->HasPendingTransfers());
}

TEST_F(TeleportActivityTest, ADestinationInNoRegionEndsAtOnceAndTakesNoOneElsesPendingTransfer) {
    rules_->GetPlayerManagerClient()->SetLocalPlayer(heroId_);
    rules_->AddPendingTransfer(); // some other transfer still running
    auto* teleport = Add<TeleportLocalServerActivity>(5000, 0, 5000);
    EXPECT_EQ(teleport->GetRegionLoader(), nullptr);
    GameActivityList::Get().Update(100);
    EXPECT_EQ(GameActivityList::Get().GetRunningCount(), 0u);
    EXPECT_TRUE(rules_->HasPendingTransfers()) << "the other transfer is still counted";
    EXPECT_FALSE(Hero()->IsTeleporting());
    EXPECT_EQ(Hero()->GetCoords().GetRegion(), world_.A());
    rules_->RemovePendingTransfer();
    EXPECT_FALSE(rules_->HasPendingTransfers());
}

TEST_F(TeleportActivityTest, TheHostPutsAClientsPlayerDownAsSoonAsTheClientReportedItsRegionsLoaded) {
    // Nobody is the local player here: the hero belongs to another machine.
    auto* teleport = Add<TeleportNonLocalServerActivity>(NavigationWorld::kRegionBOffset + 12, 0, 7);
    GameActivityList::Get().Update(100);
    ASSERT_EQ(teleport->GetState(), State::Vanishing);
    teleport->OnDestinationLoaded();
    EXPECT_TRUE(teleport->IsArrivalPending()) << "the character has not left yet";
    for (int i = 0; i < 26 && teleport->GetState() == State::Vanishing; ++i) {
        GameActivityList::Get().Update(100);
    }
    ASSERT_EQ(teleport->GetState(), State::InTransit);
    EXPECT_TRUE(teleport->IsWaitingForArrival());
    EXPECT_FALSE(Hero()->IsInWorld());

    GameActivityList::Get().Update(100);
    EXPECT_FALSE(teleport->IsWaitingForArrival());
    EXPECT_FALSE(teleport->IsArrivalPending());
    ASSERT_TRUE(Hero()->IsInWorld());
    EXPECT_EQ(Hero()->GetCoords().GetRegion(), world_.B());
    // Nothing is drawn for another machine's player.
    EXPECT_FALSE(Hero()->IsLocallyControlled());
}

// While the player is away the host keeps the client's record outside the entity list, where a
// client leaving would not find it and would leave its player in the game.
TEST_F(TeleportActivityTest, AMachineLeavingEndsItsPlayersTeleportsAndTheHostGetsTheRecordAndPlayerBackFirst) {
    ASSERT_NO_FATAL_FAILURE(ListTheHeroUnderItsMachine());
    auto* teleport = Add<TeleportNonLocalServerActivity>(NavigationWorld::kRegionBOffset + 12, 0, 7);
    ASSERT_NO_FATAL_FAILURE(RunIntoTransit(*teleport));
    ASSERT_EQ(list_->FindHost(slot_), nullptr) << "the record is away with the player";
    ASSERT_FALSE(Hero()->IsInWorld());

    TeleportActivity::EndTeleportsOfSlot(slot_ + 1);
    EXPECT_EQ(list_->FindHost(slot_), nullptr) << "another machine's leave changes nothing";
    TeleportActivity::EndTeleportsOfSlot(slot_);
    const NetworkHostEntry* entry = list_->FindHost(slot_);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->entities.count(hero_), 1u);
    EXPECT_TRUE(Hero()->IsInWorld());
    EXPECT_EQ(Hero()->GetCoords().GetRegion(), world_.B());

    // The leave removes the record; the teleport then ends without putting it back and takes its
    // flags along.
    list_->RemoveHost(slot_);
    GameActivityList::Get().Update(100);
    EXPECT_EQ(GameActivityList::Get().GetRunningCount(), 0u);
    EXPECT_EQ(list_->FindHost(slot_), nullptr);
    EXPECT_FALSE(Hero()->IsTeleporting());
    EXPECT_FALSE(Hero()->IsInvincible());
    EXPECT_FALSE(gEngine->IsInTransition());

    // On a joined client the same player's teleport waits for the host's word, which will not
    // come now that its machine has gone: it ends as well.
    auto* seen = Add<TeleportNonLocalClientActivity>(NavigationWorld::kRegionBOffset + 12, 0, 7);
    ASSERT_NO_FATAL_FAILURE(RunIntoTransit(*seen));
    ASSERT_TRUE(Hero()->IsTeleporting());
    TeleportActivity::EndTeleportsOfSlot(slot_);
    GameActivityList::Get().Update(100);
    EXPECT_EQ(GameActivityList::Get().GetRunningCount(), 0u);
    EXPECT_FALSE(Hero()->IsTeleporting());
    EXPECT_FALSE(Hero()->IsInvincible());
}

// A teleport whose start arrives in the same frame as its machine's leave has not run yet; it
// must end as well instead of taking the hero out of the world for a record that is gone.
TEST_F(TeleportActivityTest, AMachineLeavingEndsItsPlayersTeleportThatHasNotRunYet) {
    ASSERT_NO_FATAL_FAILURE(ListTheHeroUnderItsMachine());
    auto activity = std::make_unique<TeleportNonLocalServerActivity>();
    activity->Start(NavigationWorld::kRegionBOffset + 12, 0, 7, heroId_);
    GameActivityList::Get().AddActivity(std::move(activity));
    ASSERT_EQ(GameActivityList::Get().GetPendingCount(), 1u);

    TeleportActivity::EndTeleportsOfSlot(slot_);
    list_->RemoveHost(slot_);
    GameActivityList::Get().Update(100);
    EXPECT_EQ(GameActivityList::Get().GetRunningCount() + GameActivityList::Get().GetPendingCount(), 0u);
    EXPECT_TRUE(Hero()->IsInWorld());
    EXPECT_FALSE(Hero()->IsTeleporting());
    EXPECT_FALSE(Hero()->IsInvincible());
}

// The game is cleared while a client's player is away: the record goes back to the entity list,
// but the player is not put into the world that is being torn down.
TEST_F(TeleportActivityTest, ClearingTheGameDuringAClientsTransitPutsBackTheRecordButNotThePlayer) {
    ASSERT_NO_FATAL_FAILURE(ListTheHeroUnderItsMachine());
    auto* teleport = Add<TeleportNonLocalServerActivity>(NavigationWorld::kRegionBOffset + 12, 0, 7);
    ASSERT_NO_FATAL_FAILURE(RunIntoTransit(*teleport));
    ASSERT_EQ(list_->FindHost(slot_), nullptr);
    ASSERT_FALSE(Hero()->IsInWorld());

    GameActivityList::Get().Clear();
    const NetworkHostEntry* entry = list_->FindHost(slot_);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->entities.count(hero_), 1u);
    EXPECT_FALSE(Hero()->IsInWorld());
}

/// Keeps the characters whose places the rules tell the other machines.
class PlaceRecorder : public GameEngineInboundInterface {
public:
    void SendUpdatePosition(uint32_t characterId, const WorldCoords&) override { told.push_back(characterId); }
    std::vector<uint32_t> told;
};

// Back from a client's teleport the host tells that client where each character it drives stands,
// as the client saw none of it meanwhile; a body, or a character on a journey of its own, is told
// where it ends up by its death or its arrival, and a stale place would move its copy.
TEST_F(TeleportActivityTest, AClientsPlayerBackFromATeleportIsToldOnlyWhereTheLivingStand) {
    ASSERT_NO_FATAL_FAILURE(ListTheHeroUnderItsMachine());
    auto* recorder = new PlaceRecorder;
    rules_->SetOutboundInterface(std::unique_ptr<GameEngineNetworkInterface>(recorder));
    rules_->SetServerMode();
    std::vector<uint32_t> ids;
    for (int i = 0; i < 3; ++i) {
        auto* monster = static_cast<Monster*>(ObjectManager::Instance().CreateObjectByClassName("Monster"));
        ASSERT_NE(monster, nullptr);
        monster->SetLocallyControlled(true);
        ASSERT_TRUE(gEngine->GetWorld()->AddEntity(monster, WorldCoords(world_.InA(20.0f + 4.0f * i, 20)), true));
        list_->AddEntity(slot_, monster, -1);
        ids.push_back(monster->GetObjectId());
    }
    const uint32_t standing = ids[0], body = ids[1], journeying = ids[2];
    ObjectManager::Instance().GetObject<Monster>(body)->SetLifeState(LifeState::Dead);
    ObjectManager::Instance().GetObject<Monster>(journeying)->SetTeleporting(true);

    auto* teleport = Add<TeleportNonLocalServerActivity>(NavigationWorld::kRegionBOffset + 12, 0, 7);
    GameActivityList::Get().Update(100);
    teleport->OnDestinationLoaded();
    ASSERT_NO_FATAL_FAILURE(RunIntoTransit(*teleport));
    recorder->told.clear();
    GameActivityList::Get().Update(100);
    ASSERT_TRUE(Hero()->IsInWorld()) << "the player arrived";
    EXPECT_EQ(recorder->told, std::vector<uint32_t>{standing});

    rules_->SetSinglePlayerMode();
    rules_->SetOutboundInterface(nullptr);
    for (const uint32_t id : ids) {
        auto* monster = ObjectManager::Instance().GetObject<Monster>(id);
        list_->RemoveEntityFromAllHosts(monster);
        gEngine->GetWorld()->RemoveEntity(monster);
        ObjectManager::Instance().DestroyObject(monster);
    }
}

TEST_F(TeleportActivityTest, TheRulesPickTheKindByWhoseCharacterItIsAndWhereTheRulesAreDecided) {
    rules_->StartTeleport(heroId_, 12.0f, 0.0f, 7.0f);
    EXPECT_EQ(GameActivityList::Get().GetPendingCount(), 1u);
    EXPECT_FALSE(rules_->IsTransferActive()) << "another machine's player: no transfer of ours";
    GameActivityList::Get().Clear();

    rules_->GetPlayerManagerClient()->SetLocalPlayer(heroId_);
    rules_->TeleportLocalPlayer(12.0f, 0.0f, 7.0f);
    EXPECT_TRUE(rules_->IsTransferActive());
    EXPECT_TRUE(rules_->HasPendingTransfers());
    GameActivityList::Get().Clear();
    EXPECT_FALSE(rules_->IsTransferActive());
    EXPECT_FALSE(rules_->HasPendingTransfers());
}

TEST_F(TeleportActivityTest, ABoatPassageTeleportsOnAYesToTheWholeUnitsOfItsDestination) {
    rules_->GetPlayerManagerClient()->SetLocalPlayer(heroId_);
    MessageQueue& messages = rules_->GetMessageQueue();
    auto decline = std::make_unique<BoatActivity>();
    decline->Setup("tagSBoatQuestion", world_.InB(5, 5));
    GameActivityList::Get().AddActivityNow(std::move(decline));
    GameActivityList::Get().Update(16);
    ASSERT_EQ(messages.GetCount(), 1u);
    EXPECT_EQ(messages.GetFirst().buttons, MessageButtons::YesOrNo);
    messages.RemoveFirst();
    messages.AddReply(6, true); // a party invitation's answer is not the boat's
    GameActivityList::Get().Update(16);
    EXPECT_EQ(GameActivityList::Get().GetRunningCount(), 1u);
    messages.AddReply(BoatActivity::kQuestionType, false);
    GameActivityList::Get().Update(16);
    EXPECT_EQ(GameActivityList::Get().GetRunningCount() + GameActivityList::Get().GetPendingCount(), 0u)
        << "declined: no teleport";

    // 40 − 0.5 is 39.5 in whole world units: truncated to 39, which lies in region A, not B.
    auto accept = std::make_unique<BoatActivity>();
    accept->Setup("tagSBoatQuestion", WorldVec3(world_.B(), {-0.5f, 0.0f, 2.0f}));
    GameActivityList::Get().AddActivityNow(std::move(accept));
    GameActivityList::Get().Update(16);
    messages.AddReply(BoatActivity::kQuestionType, true);
    RunAll();
    const WorldVec3 at = Hero()->GetCoords().GetOrigin();
    EXPECT_EQ(at.GetRegion(), world_.A());
    EXPECT_NEAR(at.GetRegionPosition().x, 39.0f, 1e-3f);
    EXPECT_NEAR(at.GetRegionPosition().z, 2.0f, 1e-3f);
}

/// Shows a dialog window until the test closes it.
class DialogUI : public QuietGameUI {
public:
    void OpenEndGameDialogWindow(Speakable* conversation) override {
        shown = true;
        source = conversation;
        ++opened;
    }
    void CloseDialogWindow(Speakable*) override { shown = false; }
    bool IsDialogWindowShown() const override { return shown; }
    bool IsDialogWindowFrom(const Speakable* conversation) const override { return shown && conversation == source; }
    void DetachDialogSource() override { source = nullptr; }

    bool shown = false;
    int opened = 0;
    const Speakable* source = nullptr;
};

TEST_F(TeleportActivityTest, TheEndOfTheGamePlaysItsMusicAtOnceAndItsDialogAfterTheRecordsDelay) {
    GameFolder folder;
    folder.Write("records/ingameui/ingameui/endgamedialogwindow/endgameinitialdelaytimer.dbr", "time,2500,\n");
    ObjectManager::Instance().ClearTables();
    DialogUI ui;
    rules_->SetGameUIInterface(&ui);
    auto ending = std::make_unique<EndGameActivity>();
    EndGameActivity* raw = ending.get();
    EXPECT_EQ(raw->GetDialogDelay(), 2500);
    GameActivityList::Get().AddActivityNow(std::move(ending));
    GameActivityList::Get().Update(100);
    EXPECT_TRUE(raw->IsMusicStarted());
    for (int i = 0; i < 24; ++i) {
        GameActivityList::Get().Update(100);
    }
    EXPECT_FALSE(raw->IsDialogStarted()) << "2.5 s have not yet passed";
    GameActivityList::Get().Update(100);
    EXPECT_TRUE(raw->IsDialogStarted());
    EXPECT_EQ(ui.opened, 1);
    GameActivityList::Get().Update(100);
    EXPECT_EQ(GameActivityList::Get().GetRunningCount(), 1u) << "waits for the player to close the dialog";
    ui.shown = false;
    GameActivityList::Get().Update(100);
    EXPECT_EQ(GameActivityList::Get().GetRunningCount(), 0u);
    rules_->SetGameUIInterface(nullptr);
}

} // namespace
} // namespace GAME::Testing
