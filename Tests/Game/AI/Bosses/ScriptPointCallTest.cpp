// Script points in a game: each announces itself to the character it names when it enters the
// world, and the first living player to reach one sends that character on its way there.
#include "Game/AI/Bosses/ControllerCyclops.h"
#include "Game/Characters/Player.h"
#include "Game/WorldObjects/Markers.h"
#include "Tests/Game/AI/Bosses/BossArena.h"

#include <string>

namespace GAME::Testing {
namespace {

constexpr const char* kCyclopsRecord = "records/creature/boss/cyclops.dbr";

class ScriptPointCallTest : public BossArena {
protected:
    ScriptPointCallTest() : BossArena(FlatGround()) {}

    Monster* MakeCyclops() {
        WriteRecord("records/controllers/cyclops.dbr", "Class,ControllerCyclops,\n");
        Monster* boss = Summon(kCyclopsRecord, world_.InA(20, 10), "controller,records/controllers/cyclops.dbr,\n");
        EXPECT_NE(boss, nullptr);
        return boss;
    }

    /// A point of radius 4 for the character, made from a record and placed in the world.
    ScriptPoint* PlacePoint(const std::string& path, const WorldVec3& at, const std::string& character, int sequence) {
        WriteRecord(path, "Class,ScriptPoint,\nscriptCharacter," + character + ",\nsequenceNum," +
                              std::to_string(sequence) + ",\nactorRadius,4,\n");
        auto* point = ObjectManager::Instance().CreateObjectFromFile<ScriptPoint>(path);
        EXPECT_NE(point, nullptr) << path;
        if (point == nullptr) {
            return nullptr;
        }
        points_.push_back(point);
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(point, WorldCoords(at), true));
        point->InitialUpdate();
        return point;
    }

    /// A player's hero, alive, at the place.
    Player* PlaceHero(const WorldVec3& at) {
        WriteRecord("records/creature/pc/hero.dbr", "Class,Player,\ncharacterLife,1000,\ncombatManagerRecord,"
                                                    "records/combat/hit.dbr,\nunloadedBoundingBoxExtents,0.3,\n"
                                                    "defaultTeamMajor,TeamMajor_Human,\n");
        auto* hero = ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/hero.dbr");
        EXPECT_NE(hero, nullptr);
        if (hero == nullptr) {
            return nullptr;
        }
        made_.push_back(hero);
        hero->SetTeam(Heroes());
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(hero, WorldCoords(at), true));
        hero->SetLifeState(LifeState::Alive);
        hero->GetBio().Initialize(hero);
        hero->GetBio().Update(hero, 0);
        MakeLocalPlayer(*hero);
        return hero;
    }

    void Watch() {
        for (ScriptPoint* point : points_) {
            point->Update(50);
        }
    }

    void TearDown() override {
        for (ScriptPoint* point : points_) {
            gEngine->GetWorld()->RemoveEntity(point);
            ObjectManager::Instance().DestroyObject(point);
        }
        BossArena::TearDown();
    }

    std::vector<ScriptPoint*> points_;
};

TEST_F(ScriptPointCallTest, APointTellsItsCharacterWhereItIsAndOnlyThatCharacter) {
    Monster* boss = MakeCyclops();
    ASSERT_NE(boss, nullptr);
    auto* brain = BrainOf<ControllerCyclops>(*boss);
    ASSERT_NE(brain, nullptr);
    PlacePoint("records/points/mine.dbr", world_.InA(3, 3), "records\\creature\\boss\\cyclops.dbr", 0);
    PlacePoint("records/points/other.dbr", world_.InA(30, 30), "records/creature/boss/other.dbr", 1);
    WorldCoords point;
    ASSERT_TRUE(brain->GetScriptPoint(0, point));
    EXPECT_EQ(point.GetOrigin(), world_.InA(3, 3));
    EXPECT_FALSE(brain->GetScriptPoint(1, point));
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle");
}

TEST_F(ScriptPointCallTest, TheFirstLivingPlayerToReachThePointSendsTheCharacterThere) {
    // A point is announced before the boss enters the world (the other point makes room for it
    // in the world); the call announces it once more.
    Monster* other = Summon("records/creature/other.dbr", world_.InA(40, 40), "");
    ASSERT_NE(other, nullptr);
    ScriptPoint* point = PlacePoint("records/points/lair.dbr", world_.InA(5, 30), kCyclopsRecord, 0);
    ASSERT_NE(point, nullptr);
    Monster* boss = MakeCyclops();
    ASSERT_NE(boss, nullptr);
    WorldCoords unheard;
    ASSERT_FALSE(BrainOf<ControllerCyclops>(*boss)->GetScriptPoint(0, unheard));
    auto* brain = BrainOf<ControllerCyclops>(*boss);
    ASSERT_NE(brain, nullptr);
    Player* hero = PlaceHero(world_.InA(5, 40));
    ASSERT_NE(hero, nullptr);
    Run(50);
    Watch();
    EXPECT_FALSE(point->HasCalled()) << "the hero is 10 away, outside the radius of 4";
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle");

    hero->SetLifeState(LifeState::Dead);
    hero->SetPosition(world_.InA(5, 32));
    Watch();
    EXPECT_FALSE(point->HasCalled()) << "a dead hero calls nobody";

    hero->SetLifeState(LifeState::Alive);
    Watch();
    EXPECT_TRUE(point->HasCalled());
    ASSERT_EQ(brain->GetCurrentStateName(), "ScriptedMove");
    EXPECT_EQ(Destination(*boss), world_.InA(5, 30));

    // A point calls once: the boss sent back to idle is not called again.
    brain->SetState("Idle");
    Watch();
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle");
}

} // namespace
} // namespace GAME::Testing
