// The travel stones of the built sample valley: a new hero walks up to the stone on the village
// green and it wakes, its rune lit; set down on the street of the fields he walks up to the stone
// there too; then the teleport carries him from the fields back to the village's stone, which his
// teleport list names, through the black screen of the passage. Pictures go to the screenshot
// folder as travelstone_<step>.png.
#include "Engine/Objects/ObjectManager.h"
#include "Tests/Play/Travel/TravelPlay.h"

#include <gtest/gtest.h>

#include <vector>

namespace GAME::Testing {
namespace {

class TravelStonePlay : public TravelPlayBase {
protected:
    unsigned Seed() const override { return 11; }
};

TEST_F(TravelStonePlay, TheHeroFindsTwoStonesAndIsCarriedFromTheFieldsBackToTheVillage) {
    Player* hero = Hero();
    ASSERT_TRUE(SettleLoading());
    StrategicMovementTeleportShrine* village = StoneAt(kVillageStoneAt, kVillageStone);
    ASSERT_NE(village, nullptr) << "the stone on the village green";
    const UniqueId villageId = village->GetUniqueId();
    const uint32_t villageObject = village->GetObjectId();
    Steps(10);
    EXPECT_EQ(village->GetState(), StrategicMovementState::Dormant) << "a new hero a few steps off wakes nothing";
    EXPECT_TRUE(hero->GetTeleportPoints().empty());
    Picture("travelstone_village_dormant");

    // He walks up to it: it wakes, learned, and its rune's light fades in.
    ASSERT_TRUE(steps_.WalkThrough({kBesideTheVillageStone}, 400, 1.0f)) << steps_.WhyNotWalked();
    ASSERT_TRUE(Until([&] { return hero->HasTeleportPoint(villageId); }, 120)) << DistanceTo(kVillageStoneAt);
    EXPECT_EQ(village->GetState(), StrategicMovementState::Active);
    Steps(60);
    EXPECT_EQ(village->GetState(), StrategicMovementState::Active) << "a learned stone stays awake";
    Picture("travelstone_village_awake");

    // Set down on the street of the fields, the second stone is dormant until he comes near.
    ASSERT_NO_FATAL_FAILURE(SetDownAt(kOnTheFieldsStreet));
    StrategicMovementTeleportShrine* fields = StoneAt(kFieldsStoneAt, kFieldsStone);
    ASSERT_NE(fields, nullptr) << "the stone in the fields";
    const UniqueId fieldsId = fields->GetUniqueId();
    EXPECT_FALSE(fieldsId == villageId);
    EXPECT_EQ(fields->GetState(), StrategicMovementState::Dormant);
    ASSERT_TRUE(steps_.WalkThrough({kBesideTheFieldsStone}, 400, 1.0f)) << steps_.WhyNotWalked();
    ASSERT_TRUE(Until([&] { return hero->HasTeleportPoint(fieldsId); }, 120)) << DistanceTo(kFieldsStoneAt);
    EXPECT_EQ(hero->GetTeleportPoints(), (std::vector<UniqueId>{villageId, fieldsId})) << "in the order found";
    Steps(60);
    Picture("travelstone_fields_awake");

    // Carried to the village's stone: he dissolves, the screen goes black while the village
    // loads, and he stands on the stone's step.
    ASSERT_NO_FATAL_FAILURE(TravelTo(villageId));
    ASSERT_NO_FATAL_FAILURE(UntilInPassage("travelstone_passage"));
    ASSERT_NO_FATAL_FAILURE(UntilArrived());
    EXPECT_LT(DistanceTo(kVillageStoneAt), 1.5f) << "on the village stone's step";
    Steps(30);
    auto* again = ObjectManager::Instance().GetObject<StrategicMovementTeleportShrine>(villageObject);
    if (again == nullptr) {
        again = StoneAt(kVillageStoneAt, kVillageStone);
    }
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetState(), StrategicMovementState::Active) << "the stone he knows shows it";
    Picture("travelstone_village_arrival");
}

} // namespace
} // namespace GAME::Testing
