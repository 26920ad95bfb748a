// The travel stones of the built sample valley: a new hero walks up to the stone on the village
// green and it wakes, its rune lit; set down on the street of the fields he walks up to the stone
// there too; then the teleport carries him from the fields back to the village's stone, which his
// teleport list names, through the black screen of the passage. Pictures go to the screenshot
// folder as travelstone_<step>.png.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUtility.h"
#include "Game/WorldObjects/StrategicMovementKinds.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kVillageStone = "Records/World/Waystones/Village.dbr";
constexpr const char* kFieldsStone = "Records/World/Waystones/Fields.dbr";
/// Where the two stones stand, and the spots on the ground a few steps from each that a walker
/// reaches first (valley x, z).
constexpr Vec2 kVillageStoneAt{5.5f, 34.5f};
constexpr Vec2 kBesideTheVillageStone{7.5f, 33.5f};
constexpr Vec2 kFieldsStoneAt{104.0f, 26.5f};
constexpr Vec2 kOnTheFieldsStreet{104.0f, 31.0f};
constexpr Vec2 kBesideTheFieldsStone{104.0f, 28.6f};

class TravelStonePlay : public HudPlayBase {
protected:
    unsigned Seed() const override { return 11; }

    bool SettleLoading() {
        return play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120),
                                  [this] { return Step(); });
    }
    StrategicMovementTeleportShrine* StoneAt(Vec2 at, const char* record) const {
        const WorldVec3 point = InValley(*world_, at.x, at.y);
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, point.GetRegion(), point.GetRegionPosition(), 2.0f, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<StrategicMovementTeleportShrine>() && NameIs(*entity, record)) {
                return static_cast<StrategicMovementTeleportShrine*>(entity);
            }
        }
        return nullptr;
    }
    float DistanceTo(Vec2 point) const {
        return world_->GetDistance(Hero()->GetPosition(), InValley(*world_, point.x, point.y));
    }
    /// The teleport to a stone the hero knows: where its group placed it, in whole world units.
    void TravelTo(const UniqueId& stone) {
        WorldVec3 at;
        ASSERT_TRUE(GetGroupMemberPosition(stone, at)) << "the group knows where the stone stands";
        ASSERT_NE(at.GetRegion(), nullptr);
        const IntVec3& offset = at.GetRegion()->GetOffset();
        const Vec3& local = at.GetRegionPosition();
        TheGameEngine().TeleportLocalPlayer(static_cast<float>(static_cast<int32_t>(offset.x + local.x)),
                                            static_cast<float>(static_cast<int32_t>(offset.y + local.y)),
                                            static_cast<float>(static_cast<int32_t>(offset.z + local.z)));
    }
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
    hero->Warp(WorldCoords(InValley(*world_, kOnTheFieldsStreet.x, kOnTheFieldsStreet.y)));
    ASSERT_TRUE(SettleLoading()) << "the fields load";
    hero->Warp(WorldCoords(InValley(*world_, kOnTheFieldsStreet.x, kOnTheFieldsStreet.y)));
    Steps(20);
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
    TravelTo(villageId);
    ASSERT_TRUE(Until([&] { return hero->IsTeleporting(); }, 60)) << "the teleport begins";
    ASSERT_TRUE(Until([&] { return TheGameEngine().IsTransferActive() && !TheGameEngine().IsWorldReady(); }, 400))
        << "the screen goes black";
    Picture("travelstone_passage");
    ASSERT_TRUE(play_.RunUntilDone([&] { return !hero->IsTeleporting() && !TheGameEngine().IsTransferActive(); },
                                   std::chrono::seconds(120), [this] { return Step(); }))
        << "the teleport ends";
    EXPECT_LT(DistanceTo(kVillageStoneAt), 1.5f) << "on the village stone's step";
    EXPECT_FALSE(hero->IsInvincible());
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
