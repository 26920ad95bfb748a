// A client that leaves while the host has its hero away in a teleport: the host's teleport holds
// the client's entity record outside the list then, and the leave must still find it, so that the
// hero and the player's entry go with the client.
#include "Engine/Core/Engine.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Rules/Activities/TeleportActivity.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Network/ServerNetworkController.h"
#include "Tests/Support/Game/CharacterWorld.h"

namespace GAME::Testing {
namespace {

constexpr uint32_t IdOfSlot(uint32_t slot, uint32_t counter) {
    return (slot << 28) | counter;
}

class LeaveDuringTeleportTest : public CharacterWorldTest {
protected:
    void TearDown() override {
        GameActivityList::Get().Clear();
        CharacterWorldTest::TearDown();
    }
};

TEST_F(LeaveDuringTeleportTest, AClientLeavingWhileItsHeroIsAwayTakesItsHeroAndItsPlayerAlong) {
    constexpr int32_t kSlot = 1;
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

    auto teleport = std::make_unique<TeleportNonLocalServerActivity>();
    TeleportNonLocalServerActivity* running = teleport.get();
    running->Start(NavigationWorld::kRegionBOffset + 12, 0, 7, heroId);
    GameActivityList::Get().AddActivityNow(std::move(teleport));
    for (int i = 0; i < 27 && running->GetState() != TeleportActivity::State::InTransit; ++i) {
        GameActivityList::Get().Update(100);
    }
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

} // namespace
} // namespace GAME::Testing
