/*
 * Checks how a position on a sector map turns into fog, area titles, night level, boss state and
 * music. Two builders write a sector data chunk and a matching map as bytes, the fixture loads
 * them into an engine and a region, and the tests move the manager between cells and read back
 * what it, the engine, the graphics engine or the jukebox holds. The ids join the two chunks, so a
 * palette entry in the map has to name a record in the data.
 */
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Level/SectorMap.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/World/Region.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace GAME {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}
void PutF(std::vector<uint8_t>& out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutU32(out, bits);
}
void PutText(std::vector<uint8_t>& out, const std::string& text) {
    PutU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}
// The id goes out from word 3 down to word 0, the same order SectorMapChunk uses. Each id below
// repeats one word four times, so these tests don't depend on that order.
void PutHead(std::vector<uint8_t>& out, const UniqueId& id) {
    PutU32(out, 0);
    PutText(out, "sector");
    for (int w = 3; w >= 0; --w) {
        PutU32(out, id.GetWord(w));
    }
    for (int i = 0; i < 8; ++i) {
        PutF(out, 0.5f);
    }
}

const UniqueId kFog(1, 1, 1, 1);
const UniqueId kTown(2, 2, 2, 2);
const UniqueId kWoods(3, 3, 3, 3);
const UniqueId kBoss(4, 4, 4, 4);

/// Sector data with one fog record (depth density 0.8), two name records (the woods shown every
/// time) and a boss record.
std::vector<uint8_t> SectorChunk() {
    std::vector<uint8_t> out;
    PutU32(out, 0);
    PutU32(out, 4);
    PutU32(out, 1);
    PutU32(out, 1);
    PutHead(out, kFog);
    // The four colours are alike, so the checked values hold whichever of them, or whichever mix,
    // the manager takes.
    for (int i = 0; i < 4; ++i) {
        PutF(out, 0.5f);
        PutF(out, 0.6f);
        PutF(out, 0.7f);
        PutF(out, 1.0f);
    }
    PutF(out, 0.0f);
    PutF(out, 0.8f);
    PutU32(out, 10);
    PutU32(out, 30);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 2); // names, version 2
    PutU32(out, 2);
    PutHead(out, kTown);
    PutText(out, "tagTown");
    // The town's two ones against the woods' two zeros set the records apart: the town's title
    // shows once and raises the environment flag, the woods' title shows on each visit and leaves
    // the flag down.
    PutU32(out, 1);
    PutU32(out, 1);
    PutHead(out, kWoods);
    PutText(out, "tagWoods");
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 2); // ambient, version 2: the town has music, ambience and event music
    PutU32(out, 1);
    PutHead(out, kTown);
    PutText(out, "music.dbr");
    PutText(out, "ambient.dbr");
    PutText(out, "event.dbr");
    PutU32(out, 1);
    PutU32(out, 1);
    PutHead(out, kBoss);
    return out;
}

/// A sector map 3 × 1 cells: x 0 town, its ambience and fog, x 1 woods, x 2 town and the boss.
std::vector<uint8_t> SectorMapChunk() {
    std::vector<uint8_t> out;
    PutU32(out, 1);
    PutU32(out, 6);
    // One palette per layer maps a cell byte to an id, so the same byte differs by layer: 1 is the
    // fog in the first, the town in the second and third, and the boss in the fourth.
    const std::vector<std::vector<std::pair<uint8_t, UniqueId>>> palettes = {
        {{1, kFog}}, {{1, kTown}, {2, kWoods}}, {{1, kTown}}, {{1, kBoss}}, {}, {}};
    for (const auto& palette : palettes) {
        PutU32(out, static_cast<uint32_t>(palette.size()));
        for (const auto& [value, id] : palette) {
            out.push_back(value);
            for (int w = 3; w >= 0; --w) {
                PutU32(out, id.GetWord(w));
            }
        }
    }
    PutU32(out, 3);
    PutU32(out, 1);
    // Six bytes a cell, one for each palette in order. Zero is in no palette and means no record:
    // the middle cell, {0, 2, ...}, has the woods as its name and neither fog, ambience nor boss.
    const uint8_t cells[3][6] = {{1, 1, 1, 0, 0, 0}, {0, 2, 0, 0, 0, 0}, {0, 1, 0, 1, 0, 0}};
    for (const auto& cell : cells) {
        out.insert(out.end(), cell, cell + 6);
    }
    return out;
}

class SectorEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        files_.AddSource(0, dir_.path().string(), false, false);
        engine_ = std::make_unique<Engine>();
        gEngine = engine_.get();
        ASSERT_TRUE(engine_->Initialize(nullptr, RenderSettings{}, true, &files_));
        const std::vector<uint8_t> sectors = SectorChunk();
        MemoryReader sectorReader(sectors);
        ASSERT_TRUE(engine_->GetSectorData().Read(sectorReader));
        // Read as centre and half extents, the box covers x 0 to 3 and z 0 to 1, which lays one
        // map cell on each unit of x.
        region_ = std::make_unique<Region>(AABB{{1.5f, 0, 0.5f}, {1.5f, 5, 0.5f}});
        const std::vector<uint8_t> map = SectorMapChunk();
        MemoryReader mapReader(map);
        ASSERT_TRUE(region_->GetLevel(true)->GetSectorMap().Read(mapReader));
    }
    // The region goes before the engine. files_ is a member and dies after this call, so a file
    // system pointer left in the global would dangle.
    void TearDown() override {
        region_.reset();
        engine_.reset();
        gEngine = nullptr;
        SetFileSystem(nullptr);
    }
    WorldVec3 At(float x) { return WorldVec3(region_.get(), Vec3{x, 0, 0.5f}); }

    Testing::TempDir dir_;
    FileSystem files_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Region> region_;
    SectorEnvironmentManager manager_;
};

TEST_F(SectorEnvironmentTest, NightFactorFollowsTheSunTimes) {
    // The values fit a one-hour linear ramp that ends at 22.983: it starts at 21.983, so 22.5
    // gives 0.517.
    EXPECT_NEAR(SectorEnvironmentManager::NightFactor(22.5f, 2.0167f, 22.983f), 0.517f, 0.01f);
    EXPECT_EQ(SectorEnvironmentManager::NightFactor(1.0f, 2.0167f, 22.983f), 1.0f);
    EXPECT_EQ(SectorEnvironmentManager::NightFactor(12.0f, 2.0167f, 22.983f), 0.0f);
    // After 2.0167 the factor falls over an hour, so half an hour later it is 1 - 0.5 = 0.5.
    EXPECT_NEAR(SectorEnvironmentManager::NightFactor(2.5167f, 2.0167f, 22.983f), 0.5f, 0.01f);
    EXPECT_EQ(SectorEnvironmentManager::LightsFactor(1.0f, 2.0167f, 22.983f), 1.0f);
    EXPECT_EQ(SectorEnvironmentManager::LightsFactor(12.0f, 2.0167f, 22.983f), 0.0f);
}

// Entering fog after fog-free samples takes its colours and ranges at once; the density ramps up
// over twenty samples and falls away the same way. The graphics engine's fog follows.
TEST_F(SectorEnvironmentTest, FogRampsOverTwentySamples) {
    // The test never passes this object to the manager but reads the fog back from it, so it has
    // to exist before the first sample.
    GraphicsEngine graphics;
    manager_.SampleAt(At(1.5f));
    EXPECT_FALSE(manager_.GetFog().enabled);
    EXPECT_FALSE(graphics.IsFogEnabled());
    manager_.SampleAt(At(0.5f));
    const auto& first = manager_.GetFog();
    EXPECT_TRUE(first.enabled);
    EXPECT_NEAR(first.colour[0], 0.5f, 1e-6f);
    EXPECT_NEAR(first.depth[0], 10.0f, 1e-6f);
    // One sample moves the density by a twentieth, 0.04 here; the 19 samples below bring it to 20
    // × 0.04 = 0.8.
    EXPECT_NEAR(first.depth[2], 0.8f / 20.0f, 1e-6f);
    EXPECT_TRUE(graphics.IsFogEnabled());
    EXPECT_EQ(graphics.GetFogColor(), (std::array<float, 4>{first.colour[0], first.colour[1], first.colour[2], 1.0f}));
    EXPECT_EQ(graphics.GetFogParametersA(), first.depth);
    EXPECT_EQ(graphics.GetFogParametersB(), first.height);
    for (int i = 0; i < 19; ++i) {
        manager_.SampleAt(At(0.5f));
    }
    EXPECT_NEAR(manager_.GetFog().depth[2], 0.8f, 1e-5f);
    EXPECT_NEAR(manager_.GetLightTint(1)[1], 0.6f, 1e-5f);
    EXPECT_EQ(manager_.GetLightTint(0)[1], 0.0f) << "interiors keep their own state";

    // Nineteen steps down leave about 0.04, so the fog is still on; the next sample reaches zero
    // and switches it off.
    for (int i = 0; i < 19; ++i) {
        manager_.SampleAt(At(1.5f));
    }
    EXPECT_TRUE(manager_.GetFog().enabled);
    manager_.SampleAt(At(1.5f));
    EXPECT_FALSE(manager_.GetFog().enabled);
    EXPECT_FALSE(graphics.IsFogEnabled());
    EXPECT_NEAR(manager_.GetLightTint(1)[1], 1.0f, 1e-5f);
}

TEST_F(SectorEnvironmentTest, TitlesFadeInAndOutAndShowOnceWhenTheyAskForIt) {
    manager_.Update(16);
    EXPECT_EQ(engine_->GetAreaTitle(), "") << "no update before the viewer is set";

    manager_.SetViewerPosition(At(0.5f));
    // A step of zero takes up the new cell's title without moving its clock, so the opacity is
    // still 0.
    manager_.Update(0);
    EXPECT_EQ(engine_->GetAreaTitle(), "tagTown");
    EXPECT_EQ(engine_->GetAreaTitleOpacity(), 0.0f);
    EXPECT_TRUE(engine_->GetEnvironmentFlag());
    // Nine seconds: fading in over the first three, full until three are left, then fading out.
    const std::pair<int, float> steps[] = {{1500, 0.5f}, {1500, 1.0f}, {3000, 1.0f}, {1500, 0.5f}, {1500, 0.0f}};
    // The steps add up: at 7,500 ms there are 1,500 of 9,000 left, and 1,500 / 3,000 gives 0.5.
    for (const auto& [ms, opacity] : steps) {
        manager_.Update(ms);
        EXPECT_NEAR(engine_->GetAreaTitleOpacity(), opacity, 1e-5f) << ms;
    }

    // The woods show every time; the town, once seen, shows at opacity 0.
    manager_.SetViewerPosition(At(1.5f));
    manager_.Update(1500);
    EXPECT_EQ(engine_->GetAreaTitle(), "tagWoods");
    EXPECT_FALSE(engine_->GetEnvironmentFlag());
    manager_.SetViewerPosition(At(0.5f));
    manager_.Update(0);
    // 4,500 ms is the middle of the nine seconds, where a title on show has full opacity, so the 0
    // below can't come from fading.
    manager_.Update(4500);
    EXPECT_EQ(engine_->GetAreaTitle(), "tagTown");
    EXPECT_EQ(engine_->GetAreaTitleOpacity(), 0.0f);
    manager_.SetViewerPosition(At(1.5f));
    manager_.Update(0);
    manager_.Update(4500);
    EXPECT_NEAR(engine_->GetAreaTitleOpacity(), 1.0f, 1e-5f);
}

TEST_F(SectorEnvironmentTest, BossAreaAndOutdoorNightLevel) {
    manager_.SetViewerPosition(At(2.5f));
    DayNightCycle::Get().SetTimeOfDay(12.0f);
    manager_.Update(16);
    EXPECT_TRUE(manager_.IsInBossArea());
    EXPECT_EQ(manager_.GetCurrentBlend(), 1.0f);
    EXPECT_EQ(manager_.GetNightLevel(), 0.0f);
    manager_.SetViewerPosition(At(0.5f));
    manager_.Update(16);
    EXPECT_FALSE(manager_.IsInBossArea());
    // Reset puts the night level at 1 although the clock still says noon, so this is a start value
    // and not one worked out from the time.
    manager_.Reset();
    EXPECT_EQ(manager_.GetNightLevel(), 1.0f);
    EXPECT_EQ(manager_.GetCurrentTitle(), "");
}

TEST_F(SectorEnvironmentTest, MusicGoesToTheJukeboxOnlyWhileItsMusicRunsAndAmbienceAlways) {
    Jukebox& jukebox = Jukebox::Get();
    jukebox.DisableMusic();
    manager_.SetViewerPosition(At(0.5f));
    manager_.Update(16);
    EXPECT_EQ(manager_.GetCurrentMusicPlaylist(), "");
    EXPECT_EQ(manager_.GetCurrentEventMusic(), "");
    EXPECT_EQ(manager_.GetCurrentAmbientPlaylist(), "ambient.dbr");
    EXPECT_EQ(jukebox.GetPendingAmbient(), "ambient.dbr");

    jukebox.EnableMusic();
    // The viewer hasn't moved, so the manager has to look at the jukebox's music state on each
    // Update, not just on entering a cell.
    manager_.Update(16);
    EXPECT_EQ(manager_.GetCurrentMusicPlaylist(), "music.dbr");
    EXPECT_EQ(manager_.GetCurrentEventMusic(), "event.dbr");

    jukebox.DisableMusic();
    Jukebox::Destroy();
}

} // namespace
} // namespace GAME
