// The three layers of a generated playlist, stepped tick by tick. A voice ends only while the
// loopback output renders, so a layer started here plays until the test ends it.
#include "Engine/Sound/MusicSession.h"

#include "Tests/Engine/Sound/SoundRecordsFixture.h"

namespace GAME {
namespace {

class MusicSessionTest : public Testing::SoundRecordsTest {
protected:
    void SetUp() override {
        SoundRecordsTest::SetUp();
        for (const char* name : {"drone.wav", "m1.wav", "m2.wav", "m3.wav", "beat.wav"}) {
            Testing::WriteTone(folder(), name, 441.0, 0.5);
        }
    }
    void TearDown() override {
        if (playlist_ != nullptr) {
            Destroy(playlist_);
        }
        SoundRecordsTest::TearDown();
    }
    /// A playlist of three melodies and a percussion with the given further keys, destroyed
    /// with the test.
    MusicSession* Playlist(const std::string& keys) {
        Record("music.dbr", "Class,MusicSession,\nrandomizeMelodies,0,\nMelody1,m1.wav,\nMelody2,m2.wav,\n"
                            "Melody3,m3.wav,\nPercussion1,beat.wav,\n" +
                                keys);
        playlist_ = Make<MusicSession>("music.dbr");
        return playlist_;
    }
    /// Steps the session by whole 200 ms ticks; the manager takes ended voices out after each.
    void Tick(MusicSession& session, int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            session.Tick(MusicSession::kTickMs);
            sound().Update(16);
        }
    }
    /// Ends a layer's sound as if it had played out.
    void End(const SoundDescriptor& d) {
        sound().Stop(d);
        sound().Update(16);
    }
    bool Playing(const SoundDescriptor& d) { return sound().IsPlaying(d); }

    MusicSession* playlist_ = nullptr;
};

TEST_F(MusicSessionTest, MelodiesInOrderStartAfterTheIndexIsAdvanced) {
    MusicSession* session = Playlist("Drone,drone.wav,\n");
    ASSERT_NE(session, nullptr);
    for (int32_t expected : {1, 2, 0, 1}) {
        Tick(*session);
        EXPECT_EQ(session->GetMelodyIndex(), expected);
        EXPECT_TRUE(Playing(session->GetCurrentMelody()));
        EXPECT_EQ(session->GetCurrentMelody().category, 1u);
        End(session->GetCurrentMelody());
    }
    EXPECT_TRUE(Playing(session->GetDrone()));
}

TEST_F(MusicSessionTest, PercussionJoinsOnlyAPlayingMelodyOverAPlayingDrone) {
    // The drone waits 1 s, the melody 2 s; percussion has no pause of its own.
    MusicSession* session = Playlist("Drone,drone.wav,\ndroneMinTime,1,\ndroneMaxTime,1,\nmelodyMinTime,2,\n"
                                     "melodyMaxTime,2,\n");
    ASSERT_NE(session, nullptr);
    Tick(*session, 5);
    EXPECT_FALSE(Playing(session->GetDrone()));
    EXPECT_FALSE(Playing(session->GetCurrentPercussion()));
    Tick(*session); // the drone's pause is over
    EXPECT_TRUE(Playing(session->GetDrone()));
    // The melody's pause runs only while the drone plays: 2 s counted from that tick on.
    Tick(*session, 9);
    EXPECT_FALSE(Playing(session->GetCurrentMelody()));
    EXPECT_FALSE(Playing(session->GetCurrentPercussion()));
    Tick(*session);
    EXPECT_TRUE(Playing(session->GetCurrentMelody()));
    EXPECT_TRUE(Playing(session->GetCurrentPercussion()));
}

TEST_F(MusicSessionTest, NoNewLayerStartsOnceTheDroneHasPlayedEightySeconds) {
    MusicSession* session = Playlist("Drone,drone.wav,\nmelodyMinTime,1,\nmelodyMaxTime,1,\n");
    ASSERT_NE(session, nullptr);
    Tick(*session, 6);
    ASSERT_TRUE(Playing(session->GetCurrentMelody()));
    Tick(*session, 400); // 80 s and more of drone
    End(session->GetCurrentMelody());
    End(session->GetCurrentPercussion());
    Tick(*session, 20);
    EXPECT_TRUE(Playing(session->GetDrone()));
    EXPECT_FALSE(Playing(session->GetCurrentMelody()));
    EXPECT_FALSE(Playing(session->GetCurrentPercussion()));

    // A restarted drone opens the window again.
    End(session->GetDrone());
    Tick(*session);
    ASSERT_TRUE(Playing(session->GetDrone()));
    Tick(*session, 5);
    EXPECT_TRUE(Playing(session->GetCurrentMelody()));
    EXPECT_TRUE(Playing(session->GetCurrentPercussion()));
}

TEST_F(MusicSessionTest, APlaylistWithoutADroneLaysItsLayersOverSilence) {
    MusicSession* session = Playlist("");
    ASSERT_NE(session, nullptr);
    Tick(*session);
    EXPECT_TRUE(Playing(session->GetCurrentMelody()));
    EXPECT_TRUE(Playing(session->GetCurrentPercussion()));
    End(session->GetCurrentMelody());
    Tick(*session);
    EXPECT_EQ(session->GetMelodyIndex(), 2);
    EXPECT_TRUE(Playing(session->GetCurrentMelody()));
}

TEST_F(MusicSessionTest, ASessionGivesBackEverySoundItRegistered) {
    // Names with a gap: the second melody fills slot 2 while only one melody is counted.
    Record("gaps.dbr", "Class,MusicSession,\nMelody2,m2.wav,\nPercussion3,beat.wav,\n");
    MusicSession* session = Make<MusicSession>("gaps.dbr");
    ASSERT_NE(session, nullptr);
    ResourceManager<SoundResource>& resources = sound().GetResourceManager();
    EXPECT_EQ(resources.GetReferenceCount("m2.wav"), 1);
    EXPECT_EQ(resources.GetReferenceCount("beat.wav"), 1);
    Destroy(session);
    EXPECT_EQ(resources.GetReferenceCount("m2.wav"), 0);
    EXPECT_EQ(resources.GetReferenceCount("beat.wav"), 0);
}

} // namespace
} // namespace GAME
