/*
 * Checks how animation events become sounds. A pack is registered under the hash of an event's
 * name with a chance in percent, found again by that hash, and played at the entity or at a
 * position passed in. The fixture writes one tone, two sound packs that use it and a record of
 * another class, and puts the entity 2 units from the listener. The last test takes the same path
 * through a mesh effect, whose record keys name the events.
 */
#include "Engine/Sound/AnimationSound.h"

#include "Engine/Effects/Fx.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Sound/SoundRecordsFixture.h"
#include "Utility/Random/CRandom.h"

namespace GAME {
namespace {

class AnimationSoundTest : public Testing::SoundRecordsTest {
protected:
    void SetUp() override {
        SoundRecordsTest::SetUp();
        Testing::WriteTone(folder(), "step.wav", 441.0, 0.3);
        Record("step.dbr", "Class,SoundPak,\nsoundName1,step.wav,\nvolume,1,\nfallOff,4,\n");
        Record("thud.dbr", "Class,SoundPak,\nsoundName1,step.wav,\nvolume,1,\nfallOff,4,\n");
        Record("plain.dbr", "Class,Object,\n");
        sound().SetListenerPosition(WorldVec3(&region_, {0, 0, 0}));
        entity_.SetCoords(WorldCoords(WorldVec3(&region_, {2, 0, 0})));
    }
    // Declared before the entity, so it is destroyed after it; the entity's coordinates refer to
    // this region.
    Region region_{AABB{{0, 0, 0}, {500, 500, 500}}};
    Entity entity_;
};

// Five registrations leave one pack: the second for voxSound comes too late, and the others fail
// on the class, an empty name and a chance of 0. The object count confirms that refused packs do
// not linger.
TEST_F(AnimationSoundTest, RegistersPacksOncePerEventAndOnlySoundPacks) {
    const size_t before = ObjectManager::Instance().GetObjectCount();
    {
        AnimationSound sounds;
        sounds.AddSound(HashName("voxSound"), "step.dbr", 100);
        sounds.AddSound(HashName("voxSound"), "thud.dbr", 100); // the first registration stays
        sounds.AddSound(HashName("plain"), "plain.dbr", 100);   // not a sound pack
        sounds.AddSound(HashName("none"), "", 100);
        sounds.AddSound(HashName("never"), "thud.dbr", 0);
        EXPECT_EQ(sounds.GetCount(), 1u);
        ASSERT_NE(sounds.Find(HashName("voxSound")), nullptr);
        EXPECT_EQ(sounds.Find(HashName("voxSound"))->GetObjectName(), std::string("step.dbr"));
        // Objects given up are destroyed only by this call, so the count is taken after it, both
        // here and once the sounds are gone.
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        EXPECT_EQ(ObjectManager::Instance().GetObjectCount(), before + 1);
        EXPECT_FALSE(sounds.PlayForEvent(entity_, HashName("Hit"), nullptr));
    }
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(ObjectManager::Instance().GetObjectCount(), before);
}

TEST_F(AnimationSoundTest, PlaysWithItsChanceAtTheEntityOrTheGivenPosition) {
    AnimationSound sounds;
    sounds.AddSound(HashName("sound1"), "step.dbr", 100);
    sounds.AddSound(HashName("sound2"), "thud.dbr", 50);
    sounds.RequestLoad();
    SoundPak* always = sounds.Find(HashName("sound1"));
    ASSERT_NE(always, nullptr);
    always->GetSound(0).resource->GetData(true);
    EXPECT_TRUE(sounds.PlayForEvent(entity_, HashName("sound1"), nullptr));
    EXPECT_EQ(always->GetLastPosition().GetRegionPosition(), (Vec3{2, 0, 0}));
    const WorldVec3 there(&region_, {0, 0, 3});
    EXPECT_TRUE(sounds.PlayForEvent(entity_, HashName("sound1"), &there));
    EXPECT_EQ(always->GetLastPosition().GetRegionPosition(), (Vec3{0, 0, 3}));

    SeedPresentationRand(7);
    int played = 0;
    for (int i = 0; i < 400; ++i) {
        played += sounds.PlayForEvent(entity_, HashName("sound2"), &there) ? 1 : 0;
    }
    // At 50 percent, 400 tries give about 200 plays with a standard deviation of 10, so the bounds
    // lie five deviations out; the seed makes the draws repeatable.
    EXPECT_GT(played, 150);
    EXPECT_LT(played, 250);
}

TEST_F(AnimationSoundTest, AMeshEffectSoundsTheEventsNamedByItsSoundKeysWhileInTheWorld) {
    Record("fx.dbr", "Class,FxMesh,\nsound1,step.dbr,\nsound3,plain.dbr,\n");
    auto* mesh = Make<FxMesh>("fx.dbr");
    ASSERT_NE(mesh, nullptr);
    mesh->PreloadResources(false);
    const auto playing = [this] { return sound().GetSlot(0) != nullptr; };

    mesh->OnAnimationEvent(mesh, HashName("sound1"));
    EXPECT_FALSE(playing()); // not in the world yet
    mesh->SetCoords(WorldCoords(WorldVec3(&region_, {2, 0, 0})));
    // Three ways to stay silent: sound2 has no key in the record, sound3 names a record that is
    // not a sound pack, and End is no sound key at all.
    for (const char* other : {"sound2", "sound3", "End"}) {
        mesh->OnAnimationEvent(mesh, HashName(other));
        EXPECT_FALSE(playing()) << other;
    }
    mesh->OnAnimationEvent(mesh, HashName("sound1"));
    EXPECT_TRUE(playing());

    mesh->SetCoords(WorldCoords());
    Destroy(mesh);
}

} // namespace
} // namespace GAME
