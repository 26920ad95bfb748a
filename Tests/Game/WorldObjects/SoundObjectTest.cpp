/*
 * Tests the placed sound object that owns an ambient sound, from its record to audible playback.
 * Objects are created from records, given coordinates in a region and then run frame by frame
 * through the hierarchy update. The two records differ only in startOnLoad, which decides whether
 * the listener's distance matters.
 */
#include "Game/WorldObjects/SoundObject.h"

#include "Engine/Sound/SoundPak.h"
#include "Engine/World/Region.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Engine/Sound/SoundRecordsFixture.h"
#include "Tests/Support/Engine/ProcessEngine.h"

namespace GAME {
namespace {

// Adds the game rules, the sound records and a region to the sound fixture, and keeps track of the
// created objects so that they can be destroyed in time.
class SoundObjectTest : public Testing::SoundRecordsTest {
protected:
    void SetUp() override {
        SoundRecordsTest::SetUp();
        CreateGameEngine();
        Testing::WriteTone(folder(), "river.wav", 441.0, 0.2);
        Record("river.dbr", "Class,SoundPak,\nsoundName1,river.wav,\nvolume,1,\nfallOff,4,\n");
        Record("persistent.dbr", "Class,SoundObject,\nambientSound,river.dbr,\nstartOnLoad,1,\n");
        Record("nearby.dbr", "Class,SoundObject,\nambientSound,river.dbr,\n");
        // Starts far beyond the reach of 32 units, so that only a persistent sound can be heard
        // from the origin.
        sound().SetListenerPosition(WorldVec3(&region_, {100, 0, 0}));
    }
    // Undoes the setup in reverse: the sound objects go first, while the game engine and the sound
    // system they were made under still exist.
    void TearDown() override {
        for (SoundObject* object : made_) {
            ObjectManager::Instance().DestroyObject(object);
        }
        DestroyGameEngine();
        SoundRecordsTest::TearDown();
    }
    SoundObject* Place(const std::string& record) {
        auto* object = Make<SoundObject>(record);
        // An expectation instead of an assertion, because a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_NE(object, nullptr);
        made_.push_back(object);
        return object;
    }
    // Updates before rendering in each 16 ms frame, so that a sound started by the update is part
    // of the same frame's audio.
    void Frames(SoundObject* object, int count) {
        for (int i = 0; i < count; ++i) {
            object->UpdateHierarchy(16);
            Render(16);
        }
    }
    // Sound objects are placed and updated in a game's world, beside the engine.
    Testing::ProcessEngine engine_;
    Region region_{AABB{{0, 0, 0}, {500, 500, 500}}};
    std::vector<SoundObject*> made_;
};

// Loading alone plays nothing; the sound needs a region and one update. It then plays with the
// listener 100 units away.
TEST_F(SoundObjectTest, StartOnLoadWaitsForARegionThenPlaysAtAnyDistanceAndRestarts) {
    SoundObject* object = Place("persistent.dbr");
    ASSERT_TRUE(object->StartsOnLoad());
    SoundPak* pack = object->GetAmbient().GetPack();
    ASSERT_NE(pack, nullptr);
    pack->GetSound(0).resource->GetData(true);
    EXPECT_TRUE(object->GetAmbient().IsPersistent());
    EXPECT_FALSE(pack->IsPlaying()); // loaded before it was placed anywhere
    object->SetCoords(WorldCoords(WorldVec3(&region_, {0, 0, 0})));
    Frames(object, 1);
    EXPECT_TRUE(pack->IsPlaying());
    EXPECT_FALSE(object->IsVisible());
    EXPECT_FALSE(object->CanCollideWith(*object));
    // Stopping the pack from outside does not disable the object, so its updates start the sound
    // again within two frames.
    pack->StopAll();
    Frames(object, 2);
    EXPECT_TRUE(pack->IsPlaying());
}

TEST_F(SoundObjectTest, APlainAmbientSoundNeedsTheListenerNear) {
    SoundObject* object = Place("nearby.dbr");
    SoundPak* pack = object->GetAmbient().GetPack();
    ASSERT_NE(pack, nullptr);
    pack->GetSound(0).resource->GetData(true);
    object->SetCoords(WorldCoords(WorldVec3(&region_, {0, 0, 0})));
    Frames(object, 2);
    EXPECT_TRUE(object->GetAmbient().IsEnabled());
    EXPECT_FALSE(object->GetAmbient().IsPersistent());
    EXPECT_FALSE(pack->IsPlaying()); // 100 units away, beyond eight fall-offs
    // At 3 units the listener is well inside the reach, and the same object starts without being
    // enabled again.
    sound().SetListenerPosition(WorldVec3(&region_, {3, 0, 0}));
    Frames(object, 2);
    EXPECT_TRUE(pack->IsPlaying());
}

} // namespace
} // namespace GAME
