// A client that leaves while the host has its hero away in a teleport: the host's teleport holds
// the client's entity record outside the list then, and the leave must still find it, so that the
// hero and the player's entry go with the client.
#include "Engine/Core/Engine.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Game/Rules/Activities/TeleportActivity.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Network/ServerNetworkController.h"
#include "Tests/Support/Game/CharacterWorld.h"
#include "Tests/Support/LogCapture.h"

#include <optional>

namespace GAME::Testing {
namespace {

constexpr uint32_t IdOfSlot(uint32_t slot, uint32_t counter) {
    return (slot << 28) | counter;
}

class LeaveDuringTeleportTest : public CharacterWorldTest {
protected:
    void TearDown() override {
        host_.reset();
        GameActivityList::Get().Clear();
        CharacterWorldTest::TearDown();
    }

    static constexpr int32_t kSlot = 1;
    static constexpr int32_t kOtherSlot = 2;

    /// The host's game for one test: server mode with a network controller of its own, and both
    /// machines' records gone at the end.
    struct HostMode {
        HostMode() : previous(Enter()) { gEngine->SetNetworkController(&server); }
        ~HostMode() {
            for (const int32_t slot : {kSlot, kOtherSlot}) {
                gEngine->GetNetworkEntityList()->RemoveHost(slot);
            }
            gEngine->SetNetworkController(previous);
            gEngine->SetSinglePlayerMode();
        }
        static NetworkController* Enter() {
            gEngine->SetServerMode();
            return gEngine->GetNetworkController();
        }
        NetworkController* previous;
        ServerNetworkController server;
    };

    /// A client's hero on the host, in region A, known to the machines in the slots given.
    Character* HeroKnownTo(uint32_t id, std::initializer_list<int32_t> slots) {
        Character* hero = Place(world_.InA(10, 10), Heroes(), false, "Character", id);
        if (hero == nullptr) {
            return nullptr;
        }
        // Region A's empty level reports the default size of a level, which covers region B as
        // well; its box goes back to its 40 units of ground so that the destination lies in B.
        world_.A()->SetBoundingBox(AABB{{20.0f, 0.0f, 20.0f}, {20.0f, 10.0f, 20.0f}});
        hero->SetTransient(true);
        NetworkEntityList& list = *gEngine->GetNetworkEntityList();
        for (const int32_t slot : slots) {
            list.EnsureHost(slot);
            list.AddEntity(slot, hero, -1);
        }
        return hero;
    }

    /// Starts the host's teleport of the hero to region B and plays it until he is away.
    TeleportNonLocalServerActivity* CarryAway(uint32_t heroId) {
        auto teleport = std::make_unique<TeleportNonLocalServerActivity>();
        TeleportNonLocalServerActivity* running = teleport.get();
        running->Start(NavigationWorld::kRegionBOffset + 12, 0, 7, heroId);
        GameActivityList::Get().AddActivityNow(std::move(teleport));
        for (int i = 0; i < 27 && running->GetState() != TeleportActivity::State::InTransit; ++i) {
            GameActivityList::Get().Update(100);
        }
        return running;
    }

    /// The host's game, a client's hero known to both machines, and his teleport played until he
    /// is away: `hero_` and `journey_` name them.
    void SendHeroAway() {
        host_.emplace();
        hero_ = HeroKnownTo(IdOfSlot(kSlot, 0x100), {kSlot, kOtherSlot});
        ASSERT_NE(hero_, nullptr);
        journey_ = CarryAway(hero_->GetObjectId());
        ASSERT_EQ(journey_->GetState(), TeleportActivity::State::InTransit);
    }

    std::optional<HostMode> host_;
    Character* hero_ = nullptr;
    TeleportNonLocalServerActivity* journey_ = nullptr;
};

TEST_F(LeaveDuringTeleportTest, AClientLeavingWhileItsHeroIsAwayTakesItsHeroAndItsPlayerAlong) {
    Character* hero = Place(world_.InA(10, 10), Heroes(), false, "Character", IdOfSlot(kSlot, 0x100));
    ASSERT_NE(hero, nullptr);
    const uint32_t heroId = hero->GetObjectId();
    // What the host knows of the client's hero: it made it from the client's word.
    hero->SetTransient(true);
    PlayerNetBasicInfo info;
    info.PlayerId = heroId;
    rules_->GetPlayerManagerClient()->SetPlayerList({info});
    NetworkEntityList& list = *gEngine->GetNetworkEntityList();
    list.EnsureHost(kSlot);
    list.AddEntity(kSlot, hero, -1);

    TeleportNonLocalServerActivity* running = CarryAway(heroId);
    ASSERT_EQ(running->GetState(), TeleportActivity::State::InTransit);
    ASSERT_EQ(list.FindHost(kSlot), nullptr) << "the record is away with the hero";

    ServerNetworkController server;
    server.RemoveHost(kSlot);
    EXPECT_EQ(ObjectManager::Instance().GetObject<Character>(heroId), nullptr) << "the hero went with its client";
    EXPECT_FALSE(rules_->GetPlayerManagerClient()->IsPlayer(heroId)) << "the player went with its client";
    EXPECT_EQ(list.FindHost(kSlot), nullptr);
    GameActivityList::Get().Update(100);
    EXPECT_EQ(GameActivityList::Get().GetRunningCount(), 0u);
    EXPECT_EQ(list.FindHost(kSlot), nullptr) << "the ended teleport puts no record back";
    EXPECT_FALSE(gEngine->IsInTransition());
}

// Back from a teleport on the host, a client's hero comes into the world again while his
// machine's record, which still names him as known there, is back in the entity list: the hero is
// recorded for the other machines and stays known to his own, and no duplicate is reported.
TEST_F(LeaveDuringTeleportTest, AClientsHeroBackFromATeleportStaysKnownToHisMachineWithoutADuplicate) {
    ASSERT_NO_FATAL_FAILURE(SendHeroAway());
    NetworkEntityList& list = *gEngine->GetNetworkEntityList();
    LogCapture log;
    journey_->OnDestinationLoaded();
    ASSERT_TRUE(hero_->IsInWorld());
    EXPECT_EQ(hero_->GetCoords().GetRegion(), world_.B());
    const NetworkHostEntry* own = list.FindHost(kSlot);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->entities.count(hero_), 1u);
    EXPECT_EQ(own->entities.at(hero_), -1) << "his own machine knows him";
    const NetworkHostEntry* other = list.FindHost(kOtherSlot);
    ASSERT_NE(other, nullptr);
    // The other machine kept its copy through the journey and moved it there itself: it knows
    // him as before, and is neither offered him again nor left holding him unknown to the host.
    ASSERT_EQ(other->entities.count(hero_), 1u);
    EXPECT_EQ(other->entities.at(hero_), -1) << "the other machine knows him as it did";
    list.Update(5000);
    EXPECT_EQ(list.FindHost(kOtherSlot)->entities.count(hero_), 1u) << "no offer of him waits to time out";
    EXPECT_FALSE(log.Contains("attempt to add duplicate entity")) << log.ErrorLines();
}

// A machine that watched the hero go leaves during his journey and another joins in its slot: the
// newcomer never saw the hero, so it is offered him as new when he arrives.
TEST_F(LeaveDuringTeleportTest, AMachineThatTookTheSlotOfOneThatSawTheHeroGoIsOfferedHimOnArrival) {
    ASSERT_NO_FATAL_FAILURE(SendHeroAway());
    NetworkEntityList& list = *gEngine->GetNetworkEntityList();
    host_->server.RemoveHost(kOtherSlot);
    list.EnsureHost(kOtherSlot);
    journey_->OnDestinationLoaded();
    ASSERT_TRUE(hero_->IsInWorld());
    const NetworkHostEntry* newcomer = list.FindHost(kOtherSlot);
    ASSERT_NE(newcomer, nullptr);
    ASSERT_EQ(newcomer->entities.count(hero_), 1u) << "the newcomer is offered the hero";
    EXPECT_NE(newcomer->entities.at(hero_), -1) << "the newcomer has not acknowledged a hero it never saw";
}

} // namespace
} // namespace GAME::Testing
