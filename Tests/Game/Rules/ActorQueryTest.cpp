// The game rules' queries for the characters near a place, in a small world.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

// Checks which character ids the rules return for a spot, a side and a radius. Setup makes the
// rules only once the navigation world is ready; Place then creates characters, sets their team
// and adds them to the world, and the tests compare the returned ids with the expected lists.
// Teardown works backwards: characters leave the world before they are destroyed, pending objects
// are flushed, and the rules go last.
class ActorQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        rules_ = CreateGameEngine();
    }
    void TearDown() override {
        for (Character* character : made_) {
            gEngine->GetWorld()->RemoveEntity(character);
            ObjectManager::Instance().DestroyObject(character);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
    }
    /// A character of the team in the world, which gives it its first update.
    uint32_t Place(const WorldVec3& at, const Team& team, const char* className = "Character") {
        auto* character = static_cast<Character*>(ObjectManager::Instance().CreateObjectByClassName(className));
        EXPECT_NE(character, nullptr);
        made_.push_back(character);
        character->SetTeam(team);
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(character, WorldCoords(at), true));
        EXPECT_TRUE(character->IsInitialUpdateDone());
        return character->GetObjectId();
    }

    NavigationWorld world_;
    GameEngine* rules_ = nullptr;
    std::vector<Character*> made_;
};

TEST_F(ActorQueryTest, RadiusQueriesKeepReadyCharactersOfTheAskedSide) {
    const Team humans = TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Human), 1);
    const Team monsters = TeamRelation::MonsterTeam();
    const uint32_t hero = Place(world_.InA(10, 10), humans);
    const uint32_t friendId = Place(world_.InA(12, 10), humans);
    // The wolf is 3 away, inside the radius of 5, while the monster at (30, 30) is about 28.3
    // away.
    const uint32_t wolf = Place(world_.InA(10, 13), monsters);
    Place(world_.InA(30, 30), monsters); // out of reach
    // At about 1.4 this one is nearer than the wolf, so distance cannot be what keeps it out; its
    // life state must be.
    const uint32_t dying = Place(world_.InA(11, 11), monsters);
    Place(world_.InA(11, 10), humans, "Npc"); // townsfolk are never among the answers
    Place(world_.InA(9, 10), monsters, "Npc");
    ObjectManager::Instance().GetObject<Character>(dying)->SetLifeState(LifeState::Dying);

    std::vector<uint32_t> allies;
    rules_->GetActorsInRadius(humans, world_.InA(10, 10), allies, hero, true, 5.0f);
    EXPECT_EQ(allies, std::vector<uint32_t>{friendId});

    std::vector<uint32_t> enemies{99}; // the queries append
    rules_->GetActorsInRadius(humans, world_.InA(10, 10), enemies, hero, false, 5.0f);
    EXPECT_EQ(enemies, (std::vector<uint32_t>{99, wolf}));

    std::vector<uint32_t> both;
    // Id 0 excludes nobody, so the hero at the centre is counted too: hero, friend and wolf make
    // 3.
    rules_->GetActorsInRadiusAnySide(humans, world_.InA(10, 10), both, 0, 5.0f);
    ASSERT_EQ(both.size(), 3u);
    EXPECT_EQ(both.back(), wolf); // allies first, then enemies
    EXPECT_NE(std::find(both.begin(), both.end(), hero), both.end());
}

TEST_F(ActorQueryTest, TheDistanceFormPutsTheNearestFirst) {
    const Team humans = TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Human), 1);
    const Team monsters = TeamRelation::MonsterTeam();
    const uint32_t far = Place(world_.InA(14, 10), monsters);
    const uint32_t near = Place(world_.InA(11, 10), monsters);
    // At 2.5 it lies between 1 and 4. Creation order is far, near, middle, so an answer that was
    // not sorted would fail.
    const uint32_t middle = Place(world_.InA(10, 7.5f), monsters);
    // Only 0.5 away, this one would lead the list if the excluded id were ignored.
    const uint32_t excluded = Place(world_.InA(10.5f, 10), monsters);
    std::vector<uint32_t> out;
    rules_->GetActorsInRadiusByDistance(humans, world_.InA(10, 10), out, excluded, false, 6.0f);
    EXPECT_EQ(out, (std::vector<uint32_t>{near, middle, far}));
}

} // namespace
} // namespace GAME::Testing
