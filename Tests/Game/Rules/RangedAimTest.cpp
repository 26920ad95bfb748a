// Where a ranged attacker aims: the projectile of its weapon gives the speed, the target's walk
// the velocity, in a small world.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUtility.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

class RangedAimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        // With archive reading off, the records written into folder_ below are the ones
        // CreateObjectFromFile loads.
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        folder_.Write("records/arrow.dbr", "Class,ProjectileArrowLike,\nprojectileVelocity,20.0,\n");
        // The speed is found in two steps: the bow names the arrow's record, and that record holds
        // the velocity of 20.
        folder_.Write("records/bow.dbr", "Class,WeaponHunting_Bow,\nbasicProjectileName,records/arrow.dbr,\n");
        // The same weapon class, but with no projectile named, so there is no speed to find.
        folder_.Write("records/stick.dbr", "Class,WeaponHunting_Bow,\n");
        folder_.Write("records/archer.dbr", "Class,Character,\ncharacterLife,100,\n");
        CreateGameEngine();
    }
    void TearDown() override {
        // A character leaves the world before it is destroyed, so the world is not left holding a
        // dead object. The engine goes last, after the pending objects.
        for (Character* character : placed_) {
            gEngine->GetWorld()->RemoveEntity(character);
            ObjectManager::Instance().DestroyObject(character);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
    }
    Character& Place(const WorldVec3& at) {
        auto* character = ObjectManager::Instance().CreateObjectFromFile<Character>("records/archer.dbr");
        EXPECT_NE(character, nullptr);
        // Recorded before it enters the world, so TearDown still destroys it when the check on
        // AddEntity fails.
        placed_.push_back(character);
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(character, WorldCoords(at), true));
        return *character;
    }
    void Arm(Character& character, const char* weaponRecord) {
        auto* weapon = ObjectManager::Instance().CreateObjectFromFile<Item>(weaponRecord);
        // A failed assertion leaves only this method; the test itself would go on with an unarmed
        // character.
        ASSERT_NE(weapon, nullptr);
        character.EquipItem(weapon->GetObjectId(), 1);
    }

    NavigationWorld world_;
    GameFolder folder_;
    std::vector<Character*> placed_;
};

TEST_F(RangedAimTest, AStandingTargetIsAimedAtWhereItStands) {
    Character& archer = Place(world_.InA(10, 10));
    Character& target = Place(world_.InA(20, 14));
    const AimRequest attack{archer.GetObjectId(), target.GetObjectId()};

    // Unarmed there is no projectile speed, and so no solution.
    EXPECT_EQ(ComputeProjectileAimPoint(attack, 1.0f).GetRegion(), nullptr);

    Arm(archer, "records/bow.dbr");
    // The target does not walk, so there is nothing to lead: whatever flight time a speed of 20
    // gives over the distance, the aim point is the target's own place.
    const WorldVec3 aim = ComputeProjectileAimPoint(attack, 1.0f);
    ASSERT_EQ(aim.GetRegion(), target.GetPosition().GetRegion());
    EXPECT_EQ(aim.GetRegionPosition(), target.GetPosition().GetRegionPosition());

    // Either character gone: no solution.
    EXPECT_EQ(ComputeProjectileAimPoint({archer.GetObjectId(), 0x0FFFFFF0u}, 1.0f).GetRegion(), nullptr);
    EXPECT_EQ(ComputeProjectileAimPoint({0x0FFFFFF0u, target.GetObjectId()}, 1.0f).GetRegion(), nullptr);
}

TEST_F(RangedAimTest, AWeaponWithoutAProjectileGivesNoSolution) {
    Character& archer = Place(world_.InA(10, 10));
    Character& target = Place(world_.InA(20, 14));
    // The archer is armed this time, so the missing solution comes from the weapon's record and
    // not from an empty hand.
    Arm(archer, "records/stick.dbr");
    EXPECT_EQ(ComputeProjectileAimPoint({archer.GetObjectId(), target.GetObjectId()}, 1.0f).GetRegion(), nullptr);
}

} // namespace
} // namespace GAME::Testing
