/*
 * Checks two kinds of bounding volume that act only when the local player arrives: one sets the
 * time of day by the player's distance, the other plays a sound once and removes itself. The
 * fixture makes a player, registers it as the local one and places each volume at (10, 10). The
 * tests call OnEnter, OnExit and Update by hand, so moving the hero alone triggers nothing.
 * Everything placed is remembered, because it must leave the region before the world is torn down.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/WorldObjects/BoundingVolume.h"
#include "Game/WorldObjects/BoundingVolumeMusicEvent.h"
#include "Tests/Game/WorldObjects/ProxyTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// Volumes that react to the local player's arrival, with a hero standing in region A.
class LocalPlayerVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_.StartGame();
        ASSERT_TRUE(world_.Build({}));
        ASSERT_TRUE(world_.LoadA());
        hero_ = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player", 0));
        ASSERT_NE(hero_, nullptr);
        hero_->SetLocallyControlled(true);
        gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero_->GetObjectId());
        StandAt(10, 10);
    }
    void TearDown() override {
        // None of them was placed in a level: they leave region A before the world deletes it.
        // Objects queued for destruction are deleted only after that, so every pointer still holds.
        for (Entity* entity : placed_) {
            entity->SetCoords(WorldCoords());
        }
        // The cycle is reached through a static accessor and outlives the fixture, so an hour or a
        // disabled state left by one test would otherwise carry over into the next.
        DayNightCycle::Destroy();
    }

    // Enters the hero in placed_ on the first call only, so later moves add no duplicates for
    // TearDown to work through.
    void StandAt(float x, float z) {
        if (std::find(placed_.begin(), placed_.end(), hero_) == placed_.end()) {
            placed_.push_back(hero_);
        }
        hero_->SetCoords(WorldCoords(world_.InA(x, z)));
    }
    // T must match className, as the cast is unchecked. Returns null, and remembers nothing, when
    // the object cannot be created.
    template <class T>
    T* Place(const std::string& name, const std::string& className, const std::string& lines) {
        world_.Record(name, className, lines);
        auto* volume = static_cast<T*>(ObjectManager::Instance().CreateObjectFromFile(name));
        if (volume != nullptr) {
            volume->SetCoords(WorldCoords(world_.InA(10, 10)));
            placed_.push_back(volume);
        }
        return volume;
    }
    static bool IsForced(uint32_t id) {
        const std::vector<uint32_t> forced = gEngine->GetForcedEntities();
        return std::find(forced.begin(), forced.end(), id) != forced.end();
    }

    ProxyTestWorld world_;
    Player* hero_ = nullptr;
    std::vector<Entity*> placed_;
};

TEST_F(LocalPlayerVolumeTest, ADaylightVolumeHoldsTheHourByTheFarthestDistanceOnce) {
    auto* volume = Place<BoundingVolumeLerpDaylight>("records/volumes/dusk.dbr", "BoundingVolumeLerpDaylight",
                                                     "radius,10,\nstartHour,6,\nendHour,18,\nradiusToEndHour,8,\n");
    ASSERT_NE(volume, nullptr);
    DayNightCycle& cycle = DayNightCycle::Get();
    cycle.Enable(true);

    volume->OnEnter(hero_->GetObjectId() + 1000);
    EXPECT_FALSE(volume->IsActive()) << "only the local player's arrival counts";
    StandAt(14, 10);
    volume->OnEnter(hero_->GetObjectId());
    ASSERT_TRUE(volume->IsActive());
    EXPECT_FALSE(cycle.IsEnabled());
    EXPECT_TRUE(IsForced(volume->GetObjectId()));

    volume->Update(16);
    EXPECT_FLOAT_EQ(cycle.GetTimeOfDay(), 12.0f) << "6 + 12 x 4 / 8, though the cycle stands still";
    // At distance 2 the formula would give 6 + 12 x 2 / 8 = 9, so an unchanged 12 shows that the
    // hour does not run back with the player.
    StandAt(12, 10);
    volume->Update(16);
    EXPECT_FLOAT_EQ(cycle.GetTimeOfDay(), 12.0f) << "the farthest distance holds";

    // Distance 9 is past radiusToEndHour, 8, but still inside the radius of 10: reaching the end
    // hour finishes the effect, not leaving the volume.
    StandAt(19, 10);
    volume->Update(16);
    EXPECT_FALSE(volume->IsActive());
    EXPECT_TRUE(cycle.IsEnabled()) << "the cycle's own state comes back";
    EXPECT_FALSE(IsForced(volume->GetObjectId()));

    StandAt(10, 10);
    // An exit starts the effect again just as an arrival does. The hero is back at distance 0, yet
    // the remembered 9 is already past 8, so the next update ends it.
    volume->OnExit(hero_->GetObjectId());
    EXPECT_TRUE(volume->IsActive());
    volume->Update(16);
    EXPECT_FALSE(volume->IsActive()) << "the farthest distance is never reset: the effect ran once";
}

TEST_F(LocalPlayerVolumeTest, AOneShotVolumeSoundsOnceForTheLocalPlayerAndLeaves) {
    world_.Record("records/sounds/chime.dbr", "SoundPak");
    auto* missing = Place<BoundingVolumeSoundFxOneShot>("records/volumes/silent.dbr", "BoundingVolumeSoundFxOneShot",
                                                        "radius,3,\nsoundPak,records/sounds/none.dbr,\n");
    auto* chime = Place<BoundingVolumeSoundFxOneShot>("records/volumes/chime.dbr", "BoundingVolumeSoundFxOneShot",
                                                      "radius,3,\nsoundPak,records/sounds/chime.dbr,\n");
    ASSERT_NE(missing, nullptr);
    ASSERT_NE(chime, nullptr);
    // The id is kept because the volume is about to be removed. Lookups by id then find nothing,
    // while the pointer stays readable until the queued deletion.
    const uint32_t chimeId = chime->GetObjectId();
    ObjectManager& objects = ObjectManager::Instance();

    chime->OnEnter(hero_->GetObjectId() + 1000);
    EXPECT_EQ(objects.GetObject(chimeId), chime) << "another entity only sends the event";
    chime->OnEnter(hero_->GetObjectId());
    EXPECT_TRUE(chime->HasPlayed());
    EXPECT_EQ(objects.GetObject(chimeId), nullptr) << "gone after its one sound";

    missing->OnEnter(hero_->GetObjectId());
    EXPECT_FALSE(missing->HasPlayed());
    EXPECT_EQ(objects.GetObject(missing->GetObjectId()), missing) << "a missing sound leaves it to try again";
}

} // namespace
} // namespace GAME::Testing
