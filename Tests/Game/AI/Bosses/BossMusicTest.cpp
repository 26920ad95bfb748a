// The boss music in the arena, with the real jukebox and sound manager mixing into a loopback
// buffer: the boss near the hero in a boss sector starts its theme, the fight's end plays the
// ending of whoever fell and ends the theme, and a hero who leaves the boss sector with nobody
// near lets it fade out. Each frame runs as the game's does: sound, sectors, the rules' watch of the
// fight, the jukebox, then the characters.
#include "Engine/Environment/SectorData.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Level/SectorMap.h"
#include "Engine/Sound/AudioSystem.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/MusicSession.h"
#include "Engine/Sound/SoundManager.h"
#include "Game/Characters/Player.h"
#include "Tests/Game/AI/Bosses/BossArena.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/SoundFixture.h"
#include "Utility/Bytes/MemoryReader.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

using BossState = BossMusicSession::State;

constexpr uint32_t kBossSector = 4;

/// The id words of a sector, all the same number.
void Id(Bytes& bytes, uint32_t n) {
    bytes.U32(n).U32(n).U32(n).U32(n);
}

class BossMusicTest : public BossArena {
protected:
    void SetUp() override {
        BossArena::SetUp();
        ASSERT_TRUE(sound_.Initialize(AudioOutput::Loopback));
        SetSoundManager(&sound_);
        ReadSectors();
        std::filesystem::create_directories(files_.path() / "music");
        WriteTone(files_.path(), "music/intro.wav", 330.0, 0.3);
        WriteTone(files_.path(), "music/loop.wav", 441.0, 0.4);
        WriteTone(files_.path(), "music/won.wav", 882.0, 0.3);
        WriteTone(files_.path(), "music/lost.wav", 220.0, 0.3);
        WriteRecord("records/music/bossfight.dbr",
                    "Class,BossMusicSession,\nIntroMusic,music/intro.wav,\nLoopMusic,music/loop.wav,\n"
                    "BossDeathMusic,music/won.wav,\nPlayerDeathMusic,music/lost.wav,\nLeaveFadeMS,1000,\n");
    }
    void TearDown() override {
        Jukebox::Destroy();
        BossArena::TearDown();
        SetSoundManager(nullptr);
    }

    /// The game's sector data with one boss sector; in region A's sector map the strip x < 1 lies in
    /// no sector, everything east of it in the boss sector.
    void ReadSectors() {
        Bytes data;
        data.U32(0).U32(4);
        data.U32(1).U32(0); // fog
        data.U32(2).U32(0); // names
        data.U32(2).U32(0); // ambience
        data.U32(1).U32(1); // bosses
        data.U32(0).Str("lair");
        Id(data, kBossSector);
        for (int i = 0; i < 8; ++i) {
            data.F32(0.5f);
        }
        MemoryReader dataReader(data.data);
        ASSERT_TRUE(gEngine->GetSectorData().Read(dataReader));
    }
    /// Region A's level, once something lives in it, gets its sector map.
    void PaintSectorMap() {
        Bytes map;
        map.U32(1).U32(SectorMap::kLayerCount);
        for (int layer = 0; layer < SectorMap::kLayerCount; ++layer) {
            if (layer == static_cast<int>(SectorKind::Boss)) {
                map.U32(1).U8(1);
                Id(map, kBossSector);
            } else {
                map.U32(0);
            }
        }
        map.U32(2).U32(1);
        for (uint8_t boss : {0, 1}) {
            for (int layer = 0; layer < SectorMap::kLayerCount; ++layer) {
                map.U8(layer == static_cast<int>(SectorKind::Boss) ? boss : 0);
            }
        }
        MemoryReader mapReader(map.data);
        ASSERT_NE(world_.A()->PeekLevel(), nullptr);
        ASSERT_TRUE(world_.A()->PeekLevel()->GetSectorMap().Read(mapReader));
    }

    /// The local hero, a player of the campaign's class.
    Player* LocalHero(const WorldVec3& at) {
        auto* hero = static_cast<Player*>(Hero(at, "records/creature/pc/hero.dbr", "Player"));
        if (hero != nullptr) {
            MakeLocalPlayer(*hero);
            PaintSectorMap();
        }
        return hero;
    }
    /// A monster whose theme plays within 20 of the hero.
    Monster* Boss(const WorldVec3& at) {
        return Summon("records/creature/boss.dbr", at,
                      "MonsterMusic,records/music/bossfight.dbr,\nMonsterMusicRadius,20,\n");
    }

    /// Frames of the game for the time; the loudness of what was mixed meanwhile.
    double Frames(int totalMs, int stepMs = 20) {
        double sum = 0.0;
        size_t count = 0;
        for (int done = 0; done < totalMs; done += stepMs) {
            const int frames = AudioSystem::kLoopbackRate * stepMs / 1000;
            std::vector<float> buffer(static_cast<size_t>(frames) * 2);
            sound_.GetAudioSystem()->RenderLoopback(buffer.data(), frames);
            for (float sample : buffer) {
                sum += static_cast<double>(sample) * sample;
            }
            count += buffer.size();
            sound_.Update(stepMs);
            gEngine->GetEnvironmentManager()->Update(stepMs);
            rules_->Update(stepMs);
            Jukebox::Get().Update(stepMs);
            Run(stepMs, stepMs);
        }
        return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
    }
    static bool Playing() { return Jukebox::Exists() && Jukebox::Get().HasBossMusic(); }
    static BossState State() { return Jukebox::Get().GetBossSession()->GetState(); }

    SoundManager sound_{&loader_};
};

// The theme waits until the boss comes within its reach of the hero; then the intro plays and the
// loop follows, and the fight's end plays the ending of whoever fell, after which the theme ends.
TEST_F(BossMusicTest, ABossFightStartsTheThemeAndItsEndEndsIt) {
    struct Case {
        const char* what;
        bool heroFalls;
        BossState ending;
    };
    for (const Case& c :
         {Case{"the boss falls", false, BossState::BossDeath}, Case{"the hero falls", true, BossState::PlayerDeath}}) {
        SCOPED_TRACE(c.what);
        Player* hero = LocalHero(world_.InA(10, 10));
        Monster* boss = Boss(world_.InA(10, 40));
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(boss, nullptr);
        EXPECT_LT(Frames(500), 0.01) << "30 away: silence";
        EXPECT_FALSE(Playing());

        boss->SetPosition(world_.InA(10, 25));
        Frames(40);
        ASSERT_TRUE(Playing());
        EXPECT_EQ(Jukebox::Get().GetBossId(), boss->GetObjectId());
        EXPECT_EQ(Jukebox::Get().GetPlayerId(), hero->GetObjectId());
        EXPECT_EQ(State(), BossState::Intro);
        EXPECT_GT(Frames(200), 0.05) << "the intro is heard";
        Frames(400);
        ASSERT_TRUE(Playing());
        EXPECT_EQ(State(), BossState::Loop);
        EXPECT_GT(Frames(1000), 0.05) << "the loop goes on while they fight";
        EXPECT_EQ(State(), BossState::Loop);

        (c.heroFalls ? static_cast<Character*>(hero) : boss)->SetLifeState(LifeState::Dead);
        Frames(40);
        ASSERT_TRUE(Playing());
        EXPECT_EQ(State(), c.ending);
        EXPECT_EQ(Jukebox::Get().GetBossSession()->GetStartedParts(),
                  (std::vector<BossState>{BossState::Intro, BossState::Loop, c.ending}));
        Frames(600);
        EXPECT_FALSE(Playing()) << "the ending has played";
        Frames(1500);
        EXPECT_FALSE(Playing()) << "nothing starts it again over the fallen";
        if (c.heroFalls) {
            // Back on its feet by the boss, the hero hears the fight's theme again.
            hero->SetLifeState(LifeState::Alive);
            Frames(40);
            ASSERT_TRUE(Playing());
            EXPECT_EQ(State(), BossState::Intro);
        }
        Unmake(boss);
        Unmake(hero);
        Frames(40);
    }
}

// Outside the boss sector the theme does not start, however near the boss; and a hero who leaves
// the sector with nobody near lets it fade out over its leave time.
TEST_F(BossMusicTest, OnlyABossSectorStartsTheThemeAndLeavingItFadesIt) {
    Player* hero = LocalHero(world_.InA(0.5f, 10));
    Monster* boss = Boss(world_.InA(0.5f, 20));
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(boss, nullptr);
    Frames(500);
    EXPECT_FALSE(Playing()) << "the hero stands in no boss sector";

    hero->SetPosition(world_.InA(5, 10));
    Frames(100);
    ASSERT_TRUE(Playing());

    // Out of the sector, the boss still near: the theme stays.
    hero->SetPosition(world_.InA(0.5f, 15));
    Frames(1500);
    EXPECT_TRUE(Playing());
    // Out of the sector and of the boss's reach: it fades out and ends.
    hero->SetPosition(world_.InA(0.5f, 50));
    Frames(600);
    EXPECT_TRUE(Playing()) << "fading";
    Frames(600);
    EXPECT_FALSE(Playing());
}

} // namespace
} // namespace GAME::Testing
