/*
 * Tests the periodic and ambient sound components on their own, without the world object that
 * normally owns them. Each test loads a component from a text table, enables it and then
 * alternates updates with rendered audio, because a playing sound only comes to its end as audio
 * is rendered. Ambient sounds also depend on the listener's position, which the tests move between
 * updates.
 */
#include "Game/WorldObjects/SoundAmbient.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/TextTokenizer.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Sound/SoundRecordsFixture.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Utility/Random/RandomUniform.h"

namespace GAME {
namespace {

class SoundComponentsTest : public Testing::SoundRecordsTest {
protected:
    // The lengths matter to the tests: the chirp lasts 0.3 s, shorter than one period and longer
    // than the other, and the river lasts 1 s, so a longer render proves that it loops. A fall-off
    // of 4 puts the edge of hearing at 32 units.
    void SetUp() override {
        SoundRecordsTest::SetUp();
        Testing::WriteTone(folder(), "chirp.wav", 441.0, 0.3);
        Testing::WriteTone(folder(), "river.wav", 441.0, 1.0);
        Record("chirp.dbr", "Class,SoundPak,\nsoundName1,chirp.wav,\nvolume,1,\nfallOff,4,\n");
        Record("river.dbr", "Class,SoundPak,\nsoundName1,river.wav,\nvolume,1,\nfallOff,4,\n");
        sound().SetListenerPosition(WorldVec3(&region_, {0, 0, 0}));
    }
    static std::unique_ptr<LoadTable> Holder(std::string_view text) {
        auto table = std::make_unique<LoadTable>();
        TextTokenizer tokenizer(text);
        table->ParseText(tokenizer);
        return table;
    }
    /// Plays here go without touch, so the pack's sound is loaded ahead, as its owner's request would.
    static void Preload(SoundPak* pack) {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(pack, nullptr);
        pack->GetSound(0).resource->GetData(true);
    }
    // The components play in a game's world, beside the engine.
    Testing::ProcessEngine engine_;
    Region region_{AABB{{0, 0, 0}, {500, 500, 500}}};
    RandomUniform random_;
};

// The period is given in seconds and counted down in milliseconds. Enabling starts a full
// countdown, so the first chirp comes after one period and not at once: 1000 ms are used up in
// frame 63, at 1008 ms.
TEST_F(SoundComponentsTest, APeriodicSoundPlaysEachPeriodOnlyOnceItsLastOneEnded) {
    auto record = Holder("periodicSound,chirp.dbr,\nsoundPeriod,1,\n");
    SoundPeriodic periodic;
    periodic.Load(*record);
    Preload(periodic.GetPack());
    periodic.Enable(random_);
    EXPECT_EQ(periodic.GetCountdown(), 1000);
    const WorldCoords at(WorldVec3(&region_, {1, 0, 0}));
    int starts = 0;
    bool wasPlaying = false;
    for (int frame = 0; frame < 250; ++frame) { // 4 s at 16 ms
        periodic.Update(at, 16, random_);
        Render(16);
        const bool playing = periodic.GetPack()->IsPlaying();
        // Counts changes from silent to playing, since a chirp stays audible for many frames and
        // must count once.
        starts += playing && !wasPlaying ? 1 : 0;
        wasPlaying = playing;
    }
    EXPECT_EQ(starts, 3); // at 1, 2 and 3 seconds

    // A period shorter than the sound skips the periods that end while it still plays.
    auto quick = Holder("periodicSound,chirp.dbr,\nsoundPeriod,0.1,\n");
    // Periods of 100 ms end several times within a chirp of 300 ms. In about one second only two
    // or three starts fit, and the exact number depends on how frames and sound ends line up,
    // hence a range.
    SoundPeriodic fast;
    fast.Load(*quick);
    Preload(fast.GetPack());
    fast.Enable(random_);
    starts = 0;
    wasPlaying = false;
    for (int frame = 0; frame < 63; ++frame) { // 1 s
        fast.Update(at, 16, random_);
        Render(16);
        const bool playing = fast.GetPack()->IsPlaying();
        starts += playing && !wasPlaying ? 1 : 0;
        wasPlaying = playing;
    }
    EXPECT_LE(starts, 3);
    EXPECT_GE(starts, 2);
}

// Every enabling draws a new period, so a hundred rounds sample the range of 5 to 15 s, both
// bounds allowed. A table that names no sound stays disabled even when it is enabled.
TEST_F(SoundComponentsTest, ARandomPeriodFallsBetweenItsBounds) {
    auto record = Holder("periodicSound,chirp.dbr,\nrandomPeriod,1,\nrandomPeriodMin,5,\nrandomPeriodMax,15,\n");
    SoundPeriodic periodic;
    periodic.Load(*record);
    for (int i = 0; i < 100; ++i) {
        periodic.Enable(random_);
        EXPECT_GE(periodic.GetCountdown(), 5000);
        EXPECT_LE(periodic.GetCountdown(), 15000);
    }
    SoundPeriodic empty;
    auto none = Holder("soundPeriod,1,\n");
    empty.Load(*none);
    empty.Enable(random_);
    EXPECT_FALSE(empty.IsEnabled());
}

// The reach is eight fall-offs, 8 * 4 = 32 units, with the edge itself outside: silent at 32,
// playing at 31 and stopped again at 33.
TEST_F(SoundComponentsTest, AnAmbientLoopFollowsTheListenersReach) {
    auto record = Holder("ambientSound,river.dbr,\n");
    SoundAmbient ambient;
    ambient.Load(*record);
    Preload(ambient.GetPack());
    ambient.Enable(false);
    const WorldVec3 at(&region_, {0, 0, 0});
    sound().SetListenerPosition(WorldVec3(&region_, {0, 0, 32}));
    ambient.Update(at, 16);
    EXPECT_FALSE(ambient.GetPack()->IsPlaying());
    sound().SetListenerPosition(WorldVec3(&region_, {0, 0, 31}));
    ambient.Update(at, 16);
    ASSERT_TRUE(ambient.GetPack()->IsPlaying());
    Render(1500); // the loop goes on past the end of its file
    EXPECT_TRUE(ambient.GetPack()->IsPlaying());
    sound().SetListenerPosition(WorldVec3(&region_, {0, 0, 33}));
    ambient.Update(at, 16);
    // Gives the stop time to take effect in the rendered audio before silence is checked.
    Render(700);
    EXPECT_FALSE(ambient.GetPack()->IsPlaying());

    SoundAmbient everywhere;
    everywhere.Load(*record);
    Preload(everywhere.GetPack());
    // Enabled with true, the sound ignores distance: the listener is still at 33 units, where the
    // plain one fell silent.
    everywhere.Enable(true);
    everywhere.Update(at, 16);
    EXPECT_TRUE(everywhere.GetPack()->IsPlaying());
}

} // namespace
} // namespace GAME
