/*
 * Drives an ambush proxy through a small map and checks that it holds its monsters in reserve,
 * lets them out one at a time near a player, and carries the reserve through a save. Every test
 * begins with Prepare, which starts the game, writes the records, builds the map and loads region
 * A, so the ambush exists only after it. Time passes for the region when UpdateA is called, and
 * its argument in milliseconds steps the release timer exactly. The player is a hero entity whose
 * id the fixture remembers, so PlacePlayer must come before MovePlayer.
 */
#include "Game/WorldObjects/ProxyAmbush.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Tests/Game/WorldObjects/ProxyTestWorld.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME::Testing {
namespace {

constexpr const char* kWolf = "records/creatures/wolf.dbr";
constexpr const char* kPack = "records/proxies/hunters.dbr";
constexpr const char* kAmbush = "records/proxies/ambush.dbr";

class ProxyAmbushTest : public ::testing::Test {
protected:
    // The pool has spawnMin and spawnMax of 3 and a single name, so an ambush makes exactly three
    // wolves. A failed ASSERT leaves this method but not the test that called it, which is why
    // some tests check Ambush() for null first.
    void Prepare(const std::string& ambushLines) {
        world_.StartGame();
        world_.Record(kWolf, "Monster");
        world_.Record("records/hero.dbr", "Character");
        world_.Record(kPack, "ProxyPool", "spawnMin,3,\nspawnMax,3,\nname1," + std::string(kWolf) + ",\nweight1,1,\n");
        world_.Record(kAmbush, "ProxyAmbush", "pool1," + std::string(kPack) + ",\nweight1,1,\n" + ambushLines);
        ASSERT_TRUE(world_.Build({{kAmbush, {10, 0, 10}, UniqueId(7, 7, 7, 7)}}));
        ASSERT_TRUE(world_.LoadA());
    }
    // Null unless exactly one ambush is loaded. Unloading the region destroys the object, so a
    // test must ask again after a reload.
    ProxyAmbush* Ambush() {
        const auto ambushes = world_.OfClass<ProxyAmbush>();
        return ambushes.size() == 1 ? ambushes.front() : nullptr;
    }
    size_t ReleasedMonsters() { return world_.OfClass<Monster>().size(); }
    void PlacePlayer(float x, float z) {
        auto* hero = ObjectManager::Instance().CreateObjectFromFile<Character>("records/hero.dbr");
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(gEngine->GetWorld()->AddEntity(hero, WorldCoords(world_.InA(x, z)), true));
        heroId_ = hero->GetObjectId();
        ASSERT_NE(gGameEngine->GetPlayerManagerClient(), nullptr);
        gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(heroId_);
    }
    void MovePlayer(float x, float z) {
        auto* hero = ObjectManager::Instance().GetObject<Character>(heroId_);
        ASSERT_NE(hero, nullptr);
        gEngine->GetWorld()->MoveEntity(hero, WorldCoords(world_.InA(x, z)));
    }

    ProxyTestWorld world_;
    uint32_t heroId_ = 0;
};

TEST_F(ProxyAmbushTest, ReleasesOneMonsterPerCheckWhilePlayersAreNear) {
    Prepare("alertArea,8,\nminSpawnTime,2,\nmaxSpawnTime,2,\n");
    world_.UpdateA(16);
    ProxyAmbush* ambush = Ambush();
    ASSERT_NE(ambush, nullptr);
    EXPECT_TRUE(ambush->HasSpawned());
    EXPECT_EQ(ambush->GetReserveIds().size(), 3u) << "held back, not placed";
    EXPECT_EQ(ReleasedMonsters(), 0u);

    auto* stranger = ObjectManager::Instance().CreateObjectFromFile<Character>("records/hero.dbr");
    ASSERT_NE(stranger, nullptr);
    // One unit from the ambush at (10, 10) and well inside the alert area of 8, so distance cannot
    // be why nothing is released.
    ASSERT_TRUE(gEngine->GetWorld()->AddEntity(stranger, WorldCoords(world_.InA(11, 10)), true));
    world_.UpdateA(16);
    EXPECT_EQ(ReleasedMonsters(), 0u) << "a character that is no player of the game springs nothing";

    PlacePlayer(40, 40); // far beyond the alert area
    world_.UpdateA(16);
    EXPECT_EQ(ReleasedMonsters(), 0u);
    EXPECT_LE(ambush->GetCountdown(), 0) << "the countdown stays expired while nobody is near";

    // Three units away, inside the 8. The timer had already run out, so the release needs no
    // further wait, and the fixed spawn time of 2 seconds restarts it at 2000 ms.
    MovePlayer(13, 10);
    world_.UpdateA(16);
    EXPECT_EQ(ReleasedMonsters(), 1u) << "released at once when a player comes";
    EXPECT_EQ(ambush->GetCountdown(), 2000);
    const auto released = world_.OfClass<Monster>();
    EXPECT_EQ(released[0]->GetCoords().GetOrigin().GetRegionPosition(), Vec3(10, 0, 10)) << "at the ambush itself";
    // 1999 of 2000 ms leaves 1, so nothing comes out; the next single millisecond brings the timer
    // to 0, which counts as expired.
    world_.UpdateA(1999);
    EXPECT_EQ(ReleasedMonsters(), 1u);
    world_.UpdateA(1);
    EXPECT_EQ(ReleasedMonsters(), 2u);
    EXPECT_EQ(ambush->GetActiveIds().size(), 2u);
}

TEST_F(ProxyAmbushTest, APopulationCapHoldsBackUntilAMonsterFalls) {
    Prepare("alertArea,8,\nminSpawnTime,1,\nmaxSpawnTime,1,\nminProxyPopulation,1,\nmaxProxyPopulation,1,\n");
    PlacePlayer(12, 10);
    world_.UpdateA(16);
    world_.UpdateA(16);
    ASSERT_EQ(ReleasedMonsters(), 1u);
    world_.UpdateA(1000);
    EXPECT_EQ(ReleasedMonsters(), 1u) << "the cap of one is reached";
    EXPECT_EQ(Ambush()->GetCountdown(), 1000) << "the next check comes after the minimum time";
    world_.OfClass<Monster>()[0]->SetLifeState(LifeState::Dead);
    world_.UpdateA(1000); // the dead one leaves the active list
    world_.UpdateA(1000);
    // The body still counts as a monster in the region: 2 is the dead wolf and one new one, while
    // the cap of one applies to the living.
    EXPECT_EQ(ReleasedMonsters(), 2u);
}

TEST_F(ProxyAmbushTest, TheReserveComesBackByRecordNameAndTheAmbushDoesNotRunAgain) {
    // Five seconds between releases keep the split at one wolf out and two in reserve when the
    // region unloads.
    Prepare("alertArea,8,\nminSpawnTime,5,\nmaxSpawnTime,5,\n");
    PlacePlayer(12, 10);
    world_.UpdateA(16);
    ASSERT_EQ(ReleasedMonsters(), 1u);
    ASSERT_EQ(Ambush()->GetReserveIds().size(), 2u);

    world_.UnloadA();
    ASSERT_TRUE(world_.LoadA());
    ProxyAmbush* ambush = Ambush();
    ASSERT_NE(ambush, nullptr);
    EXPECT_TRUE(ambush->HasSpawned());
    EXPECT_EQ(ambush->GetReserveIds().size(), 2u) << "made again from the saved record names";
    world_.UpdateA(16); // the restored ambush's initial update places nothing new
    EXPECT_EQ(ReleasedMonsters(), 1u) << "the released wolf came back with the level";
    EXPECT_EQ(ambush->GetReserveIds().size(), 2u);
}

TEST_F(ProxyAmbushTest, ASavedEntryWhoseObjectIsGoneIsLoggedAndSkipped) {
    Prepare("alertArea,8,\n");
    world_.UpdateA(16);
    ProxyAmbush* ambush = Ambush();
    ASSERT_NE(ambush, nullptr);
    ASSERT_EQ(ambush->GetReserveIds().size(), 3u);
    // Destroys the object but leaves its id in the reserve list, so the save meets an id that
    // leads nowhere.
    ObjectManager::Instance().DestroyObject(ObjectManager::Instance().GetObject(ambush->GetReserveIds()[1]));
    BinaryWriter writer(256);
    ambush->SaveState(writer);

    auto* copy = ObjectManager::Instance().CreateObjectFromFile<ProxyAmbush>(kAmbush);
    ASSERT_NE(copy, nullptr);
    // Capturing has to begin before LoadState, which logs the entry it cannot restore; of three
    // saved entries two are made.
    LogCapture log;
    MemoryReader reader(writer.GetData(), writer.GetSize());
    copy->LoadState(reader);
    EXPECT_TRUE(log.Contains("ProxyAmbush: Unable to create and restore file (InvalidProxyObjectSaved)"));
    EXPECT_EQ(copy->GetReserveIds().size(), 2u);
    EXPECT_TRUE(copy->HasSpawned());
    ObjectManager::Instance().DestroyObject(copy);
}

} // namespace
} // namespace GAME::Testing
