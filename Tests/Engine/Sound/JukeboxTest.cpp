/*
 * Drives the jukebox through music playlists, ambiences, boss themes and event themes, using small
 * records and tones written for each test. Time passes in two ways: Play renders sound and updates
 * the jukebox frame by frame, while a direct Update moves the jukebox alone and can skip seconds
 * at once. A requested playlist waits as the stored session until the current one falls silent; an
 * ambience goes from pending to stored, where it fades in, and then to current. Tones of 441 and
 * 882 Hz tell by their zero crossings which session is heard.
 */
#include "Engine/Sound/Jukebox.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Sound/AmbientSession.h"
#include "Engine/Sound/MusicSession.h"
#include "Tests/Engine/Sound/SoundRecordsFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Random/CRandom.h"

namespace GAME {
namespace {

class JukeboxTest : public Testing::SoundRecordsTest {
protected:
    void SetUp() override {
        SoundRecordsTest::SetUp();
        Testing::WriteTone(folder(), "low.wav", 441.0, 0.5);
        // Long enough to keep sounding while a fade is measured; the low tone lasts only half a
        // second, so that its drone ends soon and lets a waiting playlist in.
        Testing::WriteTone(folder(), "high.wav", 882.0, 3.0);
        Record("low.dbr", "Class,MusicSession,\nDrone,low.wav,\ndroneVolume,1,\n");
        Record("high.dbr", "Class,MusicSession,\nDrone,high.wav,\ndroneVolume,1,\n");
    }
    Jukebox& jukebox() { return Jukebox::Get(); }
    /// Renders while the jukebox runs after each sound update.
    Testing::Mix Play(int ms) {
        return Render(ms, 16, [this](int frame) { jukebox().Update(frame); });
    }
};

// Takes seconds and returns milliseconds in whole seconds, with the upper bound left out: 30 and
// 60 give 30000 to 59000. When the range is empty or reversed, as with 12 and 5, the lower bound
// is the answer.
TEST(MusicPause, DrawsWithinItsRangeAndTakesTheLowerBoundOfAnEmptyOne) {
    SeedPresentationRand(3);
    for (int i = 0; i < 200; ++i) {
        const int32_t pause = DrawPauseMs(30, 60);
        EXPECT_GE(pause, 30000);
        EXPECT_LT(pause, 60000);
        EXPECT_EQ(pause % 1000, 0);
    }
    EXPECT_EQ(DrawPauseMs(0, 0), 0);
    EXPECT_EQ(DrawPauseMs(12, 12), 12000);
    EXPECT_EQ(DrawPauseMs(12, 5), 12000);
}

TEST_F(JukeboxTest, TheAmbienceFrequencyOptionPicksTheDronePausesOfTheRecord) {
    // The short pair serves the high setting and the long pair the low one; medium gives -1, no
    // override. The pauses are whole seconds cut off, not rounded, so 3.7 is read as 3.
    Record("records/sounds/jukebox.dbr",
           "ShortOverrideMin,3.7,\nShortOverrideMax,4,\nLongOverrideMin,100,\nLongOverrideMax,200,\n");
    GameOptions& options = TheEngine().GetOptions();
    struct Case {
        OptionQuality quality;
        int32_t min;
        int32_t max;
    };
    for (const Case& c :
         {Case{OptionQuality::Low, 100, 200}, Case{OptionQuality::Medium, -1, -1}, Case{OptionQuality::High, 3, 4}}) {
        options.SetQuality(OptionQualityIndex::kAmbientFrequency, c.quality);
        // An update of no time is enough for the jukebox to take in a changed option.
        jukebox().Update(0);
        EXPECT_EQ(jukebox().GetDroneOverrideMin(), c.min) << static_cast<int>(c.quality);
        EXPECT_EQ(jukebox().GetDroneOverrideMax(), c.max) << static_cast<int>(c.quality);
    }
}

TEST_F(JukeboxTest, AStoredPlaylistTakesOverOnceTheCurrentOneFallsSilent) {
    jukebox().EnableMusic();
    jukebox().LoadMusicPlaylist("low.dbr");
    Play(224); // a session's layers step every 200 ms
    const Testing::Mix first = Play(160);
    ASSERT_NE(jukebox().GetMusicSession(), nullptr);
    EXPECT_EQ(jukebox().GetMusicSession()->GetName(), "low.dbr");
    EXPECT_GT(first.Level(), 0.05);
    EXPECT_NEAR(first.crossings, 441 * 0.16, 6);

    jukebox().LoadMusicPlaylist("high.dbr");
    jukebox().LoadMusicPlaylist("low.dbr"); // the current one: nothing happens
    EXPECT_EQ(jukebox().GetStoredMusicSession()->GetName(), "high.dbr");
    // The low drone lasts 500 ms and began within the first 224 ms. At 432 ms it still sounds and
    // keeps its place; by 832 ms it has ended and the stored playlist has taken over. Asking for
    // the current playlist in between did not push out the stored one.
    Play(48);
    EXPECT_EQ(jukebox().GetMusicSession()->GetName(), "low.dbr"); // still playing its drone
    Play(400);
    EXPECT_EQ(jukebox().GetMusicSession()->GetName(), "high.dbr");
    EXPECT_EQ(jukebox().GetStoredMusicSession(), nullptr);
    Play(224);
    const Testing::Mix second = Play(480);
    EXPECT_NEAR(second.crossings, 882 * 0.48, 12);
}

TEST_F(JukeboxTest, APlaylistOfAnotherClassIsRefused) {
    Record("pak.dbr", "Class,SoundPak,\n");
    Testing::LogCapture log;
    jukebox().LoadMusicPlaylist("pak.dbr");
    EXPECT_TRUE(log.Contains("Could Not Play DBR: pak.dbr"));
    EXPECT_EQ(jukebox().GetStoredMusicSession(), nullptr);
}

TEST_F(JukeboxTest, FadeOutSilencesTheMusicAndFadeInRestartsIt) {
    jukebox().EnableMusic();
    jukebox().LoadMusicPlaylist("high.dbr");
    Play(240);
    ASSERT_NE(jukebox().GetMusicSession(), nullptr);
    const double full = Play(160).Level();
    jukebox().FadeOut(1000);
    Play(480);
    // After 480 of the 1000 ms the scale is about 0.52, within the 0.05 allowed. The level is then
    // compared with the one measured before the fade, so the tone's own loudness does not matter.
    // Another 32 + 528 ms bring the total to 1040, past the end of the fade.
    const float halfway = jukebox().GetMusicSession()->GetVolumeScale();
    EXPECT_NEAR(halfway, 0.5f, 0.05f);
    EXPECT_NEAR(Play(32).Level() / full, 0.5, 0.1);
    Play(528);
    EXPECT_EQ(jukebox().GetMusicFadeLevel(), 0);
    Play(1600); // the parts fade out over 1.5 s once the level is 0
    EXPECT_LT(Play(200).Level(), 1e-3);
    jukebox().FadeIn();
    Play(1200);
    EXPECT_FLOAT_EQ(jukebox().GetMusicSession()->GetVolumeScale(), 1.0f);
    EXPECT_GT(Play(200).Level(), 0.05);
}

TEST_F(JukeboxTest, AFadeOfNoTimeSwitchesAtOnce) {
    jukebox().EnableMusic();
    jukebox().LoadMusicPlaylist("high.dbr");
    Play(64);
    jukebox().FadeOut(0);
    jukebox().Update(16);
    EXPECT_FLOAT_EQ(jukebox().GetMusicSession()->GetVolumeScale(), 0.0f);
    jukebox().FadeIn();
    jukebox().Update(16);
    EXPECT_FLOAT_EQ(jukebox().GetMusicSession()->GetVolumeScale(), 1.0f);

    // An event theme without fade time silences the music at once, and a fade-out of it without
    // time ends it at once; the music is back at full scale, not stuck at a division by zero.
    Testing::WriteTone(folder(), "event.wav", 441.0, 3.0);
    Record("event.dbr", "Class,EventMusicSession,\neventMusicName,event.wav,\nvolume,1,\nAmbientFadeTime,0,\n");
    jukebox().PlayEventMusic("event.dbr", false);
    ASSERT_NE(jukebox().GetEventSession(), nullptr);
    jukebox().Update(0);
    EXPECT_FLOAT_EQ(jukebox().GetMusicSession()->GetVolumeScale(), 0.0f);
    jukebox().FadeOutEventMusic(0);
    jukebox().Update(0);
    EXPECT_EQ(jukebox().GetEventSession(), nullptr);
    // Both requests arrive before the next update, and the later one decides: the scale ends at 1.
    jukebox().FadeOut(0);
    jukebox().FadeIn();
    jukebox().Update(0);
    EXPECT_FLOAT_EQ(jukebox().GetMusicSession()->GetVolumeScale(), 1.0f);
}

// A new ambience fades in over 10 s as the stored session, hence 0.5 after 5 s, and becomes
// current when the fade is done. A further change has to wait until 11 s have passed since the
// last switch: 5000 + 5000 + 16 ms is too early, another 1000 ms makes 11016, and the following
// update starts the cave. Until then its name waits as the pending ambience.
TEST_F(JukeboxTest, AmbienceChangesWaitOutTheHoldOffAndCrossFade) {
    Testing::WriteTone(folder(), "wind.wav", 441.0, 1.0);
    Record("forest.dbr", "Class,AmbientSession,\nambientLoop,wind.wav,\nambientLoopVolume,1,\n");
    Record("cave.dbr", "Class,AmbientSession,\nambientLoop,wind.wav,\nambientLoopVolume,1,\n");
    jukebox().EnableAmbient();
    jukebox().LoadAmbientPlaylist("forest.dbr", false);
    jukebox().Update(16);
    ASSERT_NE(jukebox().GetStoredAmbientSession(), nullptr);
    EXPECT_EQ(jukebox().GetCurrentAmbient(), "forest.dbr");
    jukebox().Update(5000);
    EXPECT_NEAR(jukebox().GetStoredAmbientSession()->GetVolumeScale(), 0.5f, 0.01f);
    jukebox().Update(5000);
    ASSERT_NE(jukebox().GetAmbientSession(), nullptr);
    EXPECT_EQ(jukebox().GetStoredAmbientSession(), nullptr);
    EXPECT_FLOAT_EQ(jukebox().GetAmbientSession()->GetVolumeScale(), 1.0f);

    jukebox().LoadAmbientPlaylist("forest.dbr", false); // the current one: ignored
    EXPECT_TRUE(jukebox().GetPendingAmbient().empty());
    jukebox().LoadAmbientPlaylist("cave.dbr", false);
    jukebox().Update(16);
    EXPECT_EQ(jukebox().GetStoredAmbientSession(), nullptr); // 11 s since the last switch not yet over
    jukebox().Update(1000);
    jukebox().Update(16);
    ASSERT_NE(jukebox().GetStoredAmbientSession(), nullptr);
    EXPECT_EQ(jukebox().GetStoredAmbientSession()->GetName(), "cave.dbr");
}

TEST_F(JukeboxTest, NightKeysServeAtNightAndSunriseReloadsTheAmbienceUnlessAChangeWaits) {
    DayNightCycle::Get().Enable(true);
    DayNightCycle::Get().SetTimeOfDay(12.0f); // after the default sunset at 11
    Testing::WriteTone(folder(), "day.wav", 441.0, 1.0);
    Testing::WriteTone(folder(), "night.wav", 441.0, 1.0);
    Record("meadow.dbr", "Class,AmbientSession,\nenableNightSounds,1,\nambientLoop,day.wav,\n"
                         "nightAmbientLoop,night.wav,\nfrequentSound2,day.wav,\nforce2dFrequent2,1,\n");
    Record("cave.dbr", "Class,AmbientSession,\nambientLoop,day.wav,\n");
    jukebox().EnableAmbient();
    jukebox().Update(0); // takes in the hour
    jukebox().LoadAmbientPlaylist("meadow.dbr", false);
    jukebox().Update(16);
    ASSERT_NE(jukebox().GetStoredAmbientSession(), nullptr);
    EXPECT_EQ(jukebox().GetStoredAmbientSession()->GetLoopName(), "night.wav");
    // The record has no frequent sound for the night, and the day's key does not stand in for it.
    EXPECT_EQ(jukebox().GetStoredAmbientSession()->GetFrequentCount(), 0);

    // A change waiting out the hold-off survives the sunrise.
    jukebox().LoadAmbientPlaylist("cave.dbr", false);
    DayNightCycle::Get().SetTimeOfDay(5.0f);
    jukebox().Update(16);
    EXPECT_EQ(jukebox().GetPendingAmbient(), "cave.dbr");

    jukebox().Update(11000);
    jukebox().Update(16);
    EXPECT_EQ(jukebox().GetCurrentAmbient(), "cave.dbr");
    EXPECT_TRUE(jukebox().GetPendingAmbient().empty());

    // With nothing waiting, the sunset reloads the current ambience.
    jukebox().Update(11000);
    // The cave is already current, and a request for it by name would be ignored. The change
    // between day and night reloads it all the same, as a new stored session that fades in.
    DayNightCycle::Get().SetTimeOfDay(12.0f);
    jukebox().Update(16);
    ASSERT_NE(jukebox().GetStoredAmbientSession(), nullptr);
    EXPECT_EQ(jukebox().GetStoredAmbientSession()->GetName(), "cave.dbr");

    // By day the day keys serve; "frequentSound2" fills the first slot with the flag of its own key.
    DayNightCycle::Get().SetTimeOfDay(5.0f);
    // Made directly, with no jukebox update since the hour changed: the session itself picks day
    // or night keys when it is loaded.
    AmbientSession* meadow = Make<AmbientSession>("meadow.dbr");
    ASSERT_NE(meadow, nullptr);
    EXPECT_EQ(meadow->GetLoopName(), "day.wav");
    EXPECT_EQ(meadow->GetFrequentCount(), 1);
    EXPECT_TRUE(meadow->GetForce2d(0, 0));
    Destroy(meadow);
    DayNightCycle::Destroy();
}

TEST_F(JukeboxTest, AOneShotPlaysAtOneOfItsRatesAsAFrequencyOrAsTheSpeedOfAStream) {
    Testing::WriteTone(folder(), "chirp.wav", 441.0, 2.0);
    Testing::WriteTone(folder(), "chirp.ogg", 441.0, 2.0, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    Record("birds.dbr", "Class,AmbientSession,\nfrequentSound1,chirp.wav,\nforce2dFrequent1,1,\nfrequentVolume,1,\n");
    Record("brook.dbr", "Class,AmbientSession,\nmoderateSound1,chirp.ogg,\nforce2dModerate1,1,\nmoderateVolume,1,\n");
    // Finds the listed rate within 1 Hz of the value, as the way through pitch and back is not
    // exact; 0 means that none matches, which the assertion below turns into a failure.
    const auto rateOf = [](float value) {
        for (float rate : AmbientSession::kOneShotRates) {
            if (std::abs(value - rate) < 1.0f) {
                return rate;
            }
        }
        return 0.0f;
    };
    SeedPresentationRand(3);
    for (const char* name : {"birds.dbr", "brook.dbr"}) {
        SCOPED_TRACE(name);
        AmbientSession* session = Make<AmbientSession>(name);
        ASSERT_NE(session, nullptr);
        const bool stream = std::string(name) == "brook.dbr";
        // Loads the wave by hand, so that the first tick finds its data. The brook has only a
        // moderate sound, so it is looked for in group 1 and not in this slot.
        if (SoundResource* resource = session->GetSlot(0, 0).resource; resource != nullptr) {
            resource->GetLoader()->LoadNow(resource);
        }
        session->Update(AmbientSession::kTickMs);
        const SoundDescriptor& shot = session->GetCurrent(stream ? 1 : 0);
        ASSERT_TRUE(sound().IsPlaying(shot));
        const float rate = stream ? rateOf(shot.pitch * 44100.0f) : rateOf(static_cast<float>(shot.frequency));
        ASSERT_GT(rate, 0.0f);
        // Each of these two checks bites for one kind only: a stream keeps a frequency of 44100
        // and carries the rate as its pitch, rate / 44100, while a wave carries the rate as its
        // frequency and leaves the pitch at 0.
        EXPECT_EQ(stream ? shot.frequency : 0, stream ? 44100 : 0);
        EXPECT_FLOAT_EQ(stream ? 0.0f : shot.pitch, 0.0f);
        EXPECT_NEAR(Render(1000).crossings, 441.0 * rate / 44100.0, 8);
        Destroy(session);
        sound().Update(16);
    }
}

TEST_F(JukeboxTest, ABossThemeLoopsUntilItsEndingAndFadesWhenLeft) {
    Testing::WriteTone(folder(), "intro.wav", 441.0, 0.2);
    Testing::WriteTone(folder(), "loop.wav", 441.0, 0.3);
    Testing::WriteTone(folder(), "won.wav", 882.0, 0.3);
    Record("boss.dbr", "Class,BossMusicSession,\nIntroMusic,intro.wav,\nLoopMusic,loop.wav,\n"
                       "BossDeathMusic,won.wav,\nPlayerDeathMusic,intro.wav,\nLeaveFadeMS,500,\n");
    jukebox().PlayBossMusic("boss.dbr");
    BossMusicSession* boss = jukebox().GetBossSession();
    ASSERT_NE(boss, nullptr);
    // The record says 500, but the session is expected to use 1000. The end of this test depends
    // on it: 62 updates of 16 ms make 992 and the theme is still there, the next makes 1008 and it
    // is gone.
    EXPECT_EQ(boss->GetLeaveFade(), 1000);
    Play(400);
    EXPECT_EQ(boss->GetState(), BossMusicSession::State::Loop);
    Play(800); // the loop starts again whenever it ends
    EXPECT_EQ(boss->GetState(), BossMusicSession::State::Loop);
    EXPECT_GT(Play(100).Level(), 0.05);

    // Both dead in one update: the boss's ending wins; the theme ends with it.
    jukebox().SetBossDead(true);
    jukebox().SetPlayerDead(true);
    Play(32);
    EXPECT_EQ(boss->GetState(), BossMusicSession::State::BossDeath);
    // The ending is the only 882 Hz tone here. Its 160 ms hold about 141 crossings and the bound
    // is near 113, while a 441 Hz tone would reach only about 71.
    EXPECT_GT(Play(160).crossings, 882 * 0.16 * 0.8);
    Play(400);
    EXPECT_FALSE(jukebox().HasBossMusic());

    // The flags are set on the jukebox, not on the theme, so they are cleared before the second
    // theme starts.
    jukebox().SetBossDead(false);
    jukebox().SetPlayerDead(false);
    jukebox().PlayBossMusic("boss.dbr");
    jukebox().LeaveBossMusic();
    for (int t = 0; t < 992; t += 16) {
        jukebox().Update(16);
    }
    EXPECT_TRUE(jukebox().HasBossMusic());
    jukebox().Update(16);
    EXPECT_FALSE(jukebox().HasBossMusic());
}

TEST_F(JukeboxTest, AnEventThemeNeedsMusicAndItsThemeName) {
    Testing::WriteTone(folder(), "event.wav", 441.0, 0.3);
    Record("event.dbr", "Class,EventMusicSession,\neventMusicName,event.wav,\nrandomMusicPak,high.dbr,\n"
                        "volume,1,\ndelayTime,1,\nAmbientFadeTime,0.5,\n");
    Record("silent.dbr", "Class,EventMusicSession,\n");
    jukebox().PlayEventMusic("event.dbr", false);
    EXPECT_EQ(jukebox().GetEventSession(), nullptr);
    jukebox().EnableMusic();
    jukebox().PlayEventMusic("silent.dbr", false);
    EXPECT_EQ(jukebox().GetEventSession(), nullptr);
    jukebox().PlayEventMusic("event.dbr", false);
    ASSERT_NE(jukebox().GetEventSession(), nullptr);
    EXPECT_EQ(jukebox().GetMusicFadeTime(), 500);
    EXPECT_TRUE(jukebox().IsMusicFading());
    // The theme ends, hands over its playlist and stays active for its delay.
    Play(480);
    // The theme's tone ends after 300 ms and the delay of 1 s keeps the session until about 1300
    // ms. It is therefore still there at 480 ms and gone at 1580, when the music fade it held is
    // released too.
    EXPECT_NE(jukebox().GetEventSession(), nullptr);
    // With no playlist before it, the handed-over one is current at once.
    ASSERT_NE(jukebox().GetMusicSession(), nullptr);
    EXPECT_EQ(jukebox().GetMusicSession()->GetName(), "high.dbr");
    Play(1100);
    EXPECT_EQ(jukebox().GetEventSession(), nullptr);
    EXPECT_FALSE(jukebox().IsMusicFading());
}

} // namespace
} // namespace GAME
