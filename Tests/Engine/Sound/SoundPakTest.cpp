/*
 * Text records written by each test become SoundPak objects, which are then played through the
 * loopback sound manager. The results are read back from the manager's slots: a play that is
 * accepted takes the next free slot, so a slot's number tells which play it came from, and an
 * empty slot shows that a play was refused. Plays are placed relative to a listener at the
 * region's origin, which makes a position's length its distance. Sounds leave their slots when the
 * manager updates or renders, so the slot numbers hold only between those calls.
 */
#include "Engine/Sound/SoundPak.h"

#include "Engine/World/Region.h"
#include "Tests/Engine/Sound/SoundRecordsFixture.h"
#include "Utility/Random/CRandom.h"

#include <set>

namespace GAME {
namespace {

class SoundPakTest : public Testing::SoundRecordsTest {
protected:
    void SetUp() override {
        SoundRecordsTest::SetUp();
        Testing::WriteTone(folder(), "a.wav", 441.0, 2.0);
        Testing::WriteTone(folder(), "b.wav", 441.0, 2.0);
        sound().SetListenerPosition(WorldVec3(&region_, {0, 0, 0}));
    }
    Region region_{AABB{{0, 0, 0}, {500, 500, 500}}};
};

// With pitchUp 1 the flat plays step 2000 either side of the tone's 44100, giving 42100, 44100 and
// 46100. The fixed seed makes the forty picks repeatable, enough to meet both sounds and the three
// pitches.
TEST_F(SoundPakTest, PlaysPickAmongTheSoundsAndSpreadThePitch) {
    Record("pak.dbr", "Class,SoundPak,\nsoundName1,a.wav,\nsoundName2,b.wav,\npitchUp,1,\nvolume,0.5,\n");
    SoundPak* pak = Make<SoundPak>("pak.dbr");
    ASSERT_NE(pak, nullptr);
    EXPECT_EQ(pak->GetSoundCount(), 2);
    SeedPresentationRand(7);
    std::set<int32_t> frequencies;
    std::set<int32_t> ids;
    for (int i = 0; i < 40; ++i) {
        pak->Play(true, nullptr, 1.0f);
        const SoundVoice* voice = sound().GetSlot(i);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->descriptor.id, pak->GetLastSoundId());
        EXPECT_FLOAT_EQ(voice->descriptor.volume, 0.5f);
        frequencies.insert(voice->descriptor.frequency);
        ids.insert(voice->descriptor.id);
    }
    EXPECT_EQ(frequencies, (std::set<int32_t>{42100, 44100, 46100}));
    EXPECT_EQ(ids.size(), 2u);

    // The 3D spread goes upward only.
    sound().StopAll();
    // The stopped voices must give up their slots first, or slot i would still show a voice of the
    // first loop.
    sound().Update(16);
    frequencies.clear();
    for (int i = 0; i < 40; ++i) {
        pak->SetRangeCheck(false);
        pak->Play3D(WorldVec3(&region_, {1, 0, 0}), false, true);
        frequencies.insert(sound().GetSlot(i)->descriptor.frequency);
    }
    EXPECT_EQ(frequencies, (std::set<int32_t>{44100, 46100, 48100}));
    Destroy(pak);
}

TEST_F(SoundPakTest, NamesMustStartAtTheFirstKey) {
    Record("gap.dbr", "Class,SoundPak,\nsoundName3,a.wav,\nvolume,1,\n");
    SoundPak* pak = Make<SoundPak>("gap.dbr");
    ASSERT_NE(pak, nullptr);
    EXPECT_EQ(pak->GetSoundCount(), 1);
    pak->Play(true, nullptr, 1.0f);
    // The lone soundName3 counts as a sound, yet the pick finds none without soundName1: the last
    // id stays -1 and no slot is taken.
    EXPECT_EQ(pak->GetLastSoundId(), -1);
    EXPECT_EQ(sound().GetSlot(0), nullptr);
    Destroy(pak);
}

TEST_F(SoundPakTest, ThreeDimensionalPlaysReachEightFallOffs) {
    Record("near.dbr", "Class,SoundPak,\nsoundName1,a.wav,\nfallOff,4,\nvolume,1,\n");
    SoundPak* pak = Make<SoundPak>("near.dbr");
    ASSERT_NE(pak, nullptr);
    // The reach is 8 x 4 = 32 and the limit itself is outside: 32 is refused, 31.9 plays.
    pak->Play3D(WorldVec3(&region_, {0, 0, 32}), false, true);
    EXPECT_EQ(sound().GetSlot(0), nullptr);
    pak->Play3D(WorldVec3(&region_, {0, 0, 31.9f}), false, true);
    ASSERT_NE(sound().GetSlot(0), nullptr);
    EXPECT_TRUE(sound().GetSlot(0)->is3D);
    pak->SetRangeCheck(false);
    pak->Play3D(WorldVec3(&region_, {0, 0, 400}), false, true);
    EXPECT_NE(sound().GetSlot(1), nullptr);
    Destroy(pak);

    Record("flat.dbr", "Class,SoundPak,\nsoundName1,a.wav,\nforce2d,1,\nvolume,1,\n");
    SoundPak* flat = Make<SoundPak>("flat.dbr");
    flat->Play3D(WorldVec3(&region_, {0, 0, 400}), false, true);
    // Slots 0 and 1 still hold the near pack's two plays, so this one lands in slot 2.
    ASSERT_NE(sound().GetSlot(2), nullptr);
    EXPECT_FALSE(sound().GetSlot(2)->is3D);
    EXPECT_EQ(sound().GetSlot(2)->descriptor.frequency, 44100);
    Destroy(flat);
}

TEST_F(SoundPakTest, AFadeOutLetsTheLastSoundFadeAndStopsTheOthers) {
    Record("pair.dbr", "Class,SoundPak,\nsoundName1,a.wav,\nsoundName2,b.wav,\nvolume,1,\n");
    SoundPak* pak = Make<SoundPak>("pair.dbr");
    ASSERT_NE(pak, nullptr);
    const SoundDescriptor& first = pak->GetSound(0);
    const SoundDescriptor& second = pak->GetSound(1);
    // Play until both sounds of the pack are playing; the last play is the one to fade.
    for (int i = 0; i < 20 && !(sound().IsPlaying(first) && sound().IsPlaying(second)); ++i) {
        pak->Play(true, nullptr, 1.0f);
    }
    ASSERT_TRUE(sound().IsPlaying(first) && sound().IsPlaying(second));
    const int32_t last = pak->GetLastSoundId();
    const SoundDescriptor& other = first.id == last ? second : first;
    pak->FadeOut(1000);
    // 480 falls inside the fade of 1000, so the last sound is still heard; the further 600 makes
    // 1080, past its end.
    const Testing::Mix mix = Render(480);
    EXPECT_FALSE(sound().IsPlaying(other));
    EXPECT_TRUE(pak->IsPlaying());
    EXPECT_GT(mix.Level(), 0.05);
    Render(600);
    EXPECT_FALSE(pak->IsPlaying());
    Destroy(pak);
}

TEST_F(SoundPakTest, DestroyingALoopingPackStopsItsSounds) {
    Record("loop.dbr", "Class,SoundPak,\nsoundName1,a.wav,\nvolume,1,\nfallOff,10,\n");
    SoundPak* pak = Make<SoundPak>("loop.dbr");
    pak->Play3D(WorldVec3(&region_, {0, 0, 1}), true, true);
    ASSERT_TRUE(pak->IsPlaying());
    // Copied because the pack's own descriptor goes with the pack.
    const SoundDescriptor copy = pak->GetSound(0);
    Destroy(pak);
    sound().Update(16);
    EXPECT_FALSE(sound().IsPlaying(copy));
    EXPECT_EQ(sound().GetDeferredReleaseCount(), 0u);
}

} // namespace
} // namespace GAME
