// The markers the rules give the map for the players of a game: which icon each takes by party,
// and where each stands and faces, from its character when that is in the world here and from the
// player list otherwise.
#include "Engine/Core/Engine.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Network/PlayerNetInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace GAME::Testing {
namespace {

class PlayerMapMarkers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        rules_ = CreateGameEngine();
        auto* hero = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player"));
        ASSERT_NE(hero, nullptr);
        heroId_ = hero->GetObjectId();
        // Turned a quarter to the right: its forward axis runs along the region's x.
        const WorldCoords placed(world_.InA(10, 12), {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        ASSERT_TRUE(gEngine->GetWorld()->AddEntity(hero, placed, true));
    }
    void TearDown() override {
        if (auto* hero = ObjectManager::Instance().GetObject<Player>(heroId_)) {
            gEngine->GetWorld()->RemoveEntity(hero);
            ObjectManager::Instance().DestroyObject(hero);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
    }
    static PlayerNetBasicInfo Entry(uint32_t id, const wchar_t* name, int32_t party, const WorldVec3& at) {
        PlayerNetBasicInfo entry;
        entry.PlayerId = id;
        entry.Name = name;
        entry.PartyId = party;
        entry.Position = at;
        return entry;
    }

    NavigationWorld world_;
    GameEngine* rules_ = nullptr;
    uint32_t heroId_ = 0;
};

TEST_F(PlayerMapMarkers, APlacedPlayerFacesItsOwnWayAndAListedOneTakesTheListsPlaceAndIcon) {
    PlayerManagerClient* players = rules_->GetPlayerManagerClient();
    // Ids no object has: these two players are known only from the list.
    const uint32_t mateId = 0x10000001;
    const uint32_t strangerId = 0x20000001;
    players->SetPlayerList({Entry(heroId_, L"Hero", 7, world_.InA(1, 1)), Entry(mateId, L"Mate", 7, world_.InB(5, 6)),
                            Entry(strangerId, L"Stranger", 9, world_.InB(8, 9))});
    players->SetLocalPlayer(heroId_);

    std::vector<MapMarker> markers;
    rules_->CollectMapMarkers(markers, WorldFrustum());

    ASSERT_EQ(markers.size(), 3u);
    const MapMarker& hero = markers[0];
    EXPECT_EQ(hero.kind, MapMarkerKind::Player);
    EXPECT_EQ(hero.position.GetRegion(), world_.A());
    EXPECT_FLOAT_EQ(hero.position.GetRegionPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(hero.position.GetRegionPosition().z, 12.0f);
    EXPECT_NEAR(hero.facing.x, 1.0f, 1e-6f);
    EXPECT_NEAR(hero.facing.y, 0.0f, 1e-6f);
    EXPECT_NEAR(hero.facing.z, 0.0f, 1e-6f);

    const MapMarker& mate = markers[1];
    EXPECT_EQ(mate.kind, MapMarkerKind::PartyMember);
    EXPECT_EQ(mate.name, L"Mate");
    EXPECT_EQ(mate.position.GetRegion(), world_.B());
    EXPECT_FLOAT_EQ(mate.position.GetRegionPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(mate.facing.z, 1.0f);

    const MapMarker& stranger = markers[2];
    EXPECT_EQ(stranger.kind, MapMarkerKind::Player);
    EXPECT_EQ(stranger.name, L"Stranger");
    EXPECT_FLOAT_EQ(stranger.facing.x, 0.0f);
    EXPECT_FLOAT_EQ(stranger.facing.z, 1.0f);
}

} // namespace
} // namespace GAME::Testing
