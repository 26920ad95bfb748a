/*
 * Checks the explored map of a region: how its cells are sized and cleared, how it goes to a file
 * with a checksum, and which files are refused on loading. The first tests drive a FogOfWar
 * directly through Init, Reveal, Save and Load; the last two go through Region, which derives the
 * file path from the level's name and saves on a thread. Cells start at 255, and the tests use
 * that to tell an ignored file from a loaded one.
 */
#include "Engine/World/FogOfWar.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Bytes/Crc32.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

TEST(FogOfWarTest, SizesArePowersOfTwoFromSixteenToFiveHundredTwelve) {
    FogOfWar fog;
    fog.Init(40, 300);
    // Each extent is rounded up on its own: 40 to 64 and 300 to 512. The scale is cells per unit,
    // so 64 / 40 = 1.6.
    EXPECT_EQ(fog.GetWidth(), 64);
    EXPECT_EQ(fog.GetHeight(), 512);
    EXPECT_FLOAT_EQ(fog.GetScaleX(), 1.6f);
    EXPECT_NEAR(fog.GetScaleZ(), 1.7067f, 1e-4);
    // Beyond the limits the size is clamped: 1000 gives 512 cells at 0.512 a unit, and 5 gives 16.
    fog.Init(1000, 5);
    EXPECT_EQ(fog.GetWidth(), 512);
    EXPECT_FLOAT_EQ(fog.GetScaleX(), 0.512f);
    EXPECT_EQ(fog.GetHeight(), 16);
    EXPECT_EQ(fog.GetCells().size(), 512u * 16u);
    EXPECT_EQ(fog.GetCell(3, 3), 255);
}

TEST(FogOfWarTest, RevealClearsTheCentreAndShadesTheEdge) {
    FogOfWar fog;
    fog.Init(128, 128); // one cell per unit
    fog.Reveal({64, 0, 64});
    // Column 64, band 64 is row 128 − 1 − 64 = 63.
    EXPECT_EQ(fog.GetCell(64, 63), 0);
    EXPECT_EQ(fog.GetCell(84, 63), 86) << "20 units away: 2 × 170 − 254";
    EXPECT_EQ(fog.GetCell(64 + 30, 63), 255) << "30 units away stays dark";
    EXPECT_FALSE(fog.IsFogged({64.5f, 0, 64.5f}));
    EXPECT_TRUE(fog.IsFogged({10, 0, 10}));
    EXPECT_TRUE(fog.IsFogged({64, 0, -1})) << "below z 0 runs past the end of the cells";
    // Revealing never darkens.
    fog.Reveal({90, 0, 64});
    // The second centre is 26 units from column 64, so the cleared cell has to keep its lower
    // value.
    EXPECT_EQ(fog.GetCell(64, 63), 0);
}

TEST(FogOfWarTest, FileStartsWithTheCrcOfTheRestAndReadsBack) {
    TempDir dir;
    FogOfWar fog;
    fog.Init(16, 32);
    fog.Reveal({8, 0, 16});
    const std::string path = dir / "fow/sub/level.fow";
    fog.Save(path);
    const std::string bytes = ReadFile(path);
    // A header of 20 bytes, then one byte a cell: 20 + 512 = 532.
    ASSERT_EQ(bytes.size(), 20u + 16u * 32u);
    const uint32_t crc = Crc32(bytes.data() + 4, static_cast<int>(bytes.size() - 4));
    // The CRC is stored low byte first, whatever the byte order of the machine.
    EXPECT_EQ(bytes.substr(0, 4), std::string({static_cast<char>(crc), static_cast<char>(crc >> 8),
                                               static_cast<char>(crc >> 16), static_cast<char>(crc >> 24)}));
    // Column-major cells: column c, row r at 20 + c × height + r.
    EXPECT_EQ(static_cast<uint8_t>(bytes[20 + 8 * 32 + (32 - 1 - 16)]), fog.GetCell(8, 32 - 1 - 16));

    // A new map is dark throughout, so equal cells can only have come from the file.
    FogOfWar copy;
    copy.Init(16, 32);
    copy.Load(path);
    EXPECT_EQ(copy.GetCells(), fog.GetCells());
}

/// Whether the file holds one of the maps, whole.
bool HoldsOneOf(const std::string& path, const std::vector<const FogOfWar*>& maps) {
    // If the load is refused, the cells stay at 255. Both maps passed in have a revealed spot, so
    // a torn or missing file matches neither and the answer is false.
    FogOfWar read;
    read.Init(64, 64);
    read.Load(path);
    for (const FogOfWar* map : maps) {
        if (read.GetCells() == map->GetCells()) {
            return true;
        }
    }
    return false;
}

TEST(FogOfWarTest, AKillOrASecondWriterDuringASaveKeepsAWholeMap) {
    TempDir dir;
    const std::string path = dir / "fow/Meadow.fow";
    FogOfWar old;
    old.Init(64, 64);
    old.Reveal({10, 0, 10});
    // A whole map has to be on disk before the first round, since that child may be killed before
    // it finishes any save.
    old.Save(path);
    FogOfWar newer;
    newer.Init(64, 64);
    newer.Reveal({40, 0, 40});

    // A child saves the newer map over and over and is killed at a moment that moves on each round.
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = ::fork();
        // This has to come before the kill: a failed fork gives -1, and kill with -1 signals every
        // process it may.
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must not leave this loop, or it would run the rest of the test and remove
            // the shared folder.
            for (;;) {
                newer.Save(path);
            }
        }
        // The delay grows from 200 to 6850 microseconds, so the kills land at different points of
        // a save.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + round * 350));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it is gone before the file is read.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(HoldsOneOf(path, {&old, &newer})) << "round " << round;
    }

    // Two regions of one level save the same file from their own threads at once.
    std::thread first([&] {
        for (int i = 0; i < 50; ++i) {
            old.Save(path);
        }
    });
    std::thread second([&] {
        for (int i = 0; i < 50; ++i) {
            newer.Save(path);
        }
    });
    first.join();
    second.join();
    EXPECT_TRUE(HoldsOneOf(path, {&old, &newer}));
}

TEST(FogOfWarTest, DamagedFilesAreIgnored) {
    TempDir dir;
    FogOfWar fog;
    fog.Init(16, 16);
    fog.Reveal({8, 0, 8});
    const std::string good = dir / "good.fow";
    fog.Save(good);
    std::string bytes = ReadFile(good);
    auto expectIgnored = [&](const std::string& content, const char* what) {
        const std::string path = dir / "bad.fow";
        WriteFile(path, content);
        FogOfWar target;
        target.Init(16, 16);
        target.Load(path);
        // The good file has this cell cleared: z 8 is row 16 − 1 − 8 = 7. Reading 255 shows that
        // nothing was taken over.
        EXPECT_EQ(target.GetCell(8, 7), 255) << what;
    };
    std::string wrongCheck = bytes;
    wrongCheck[0] = 7;
    expectIgnored(wrongCheck, "check word neither 1 nor the CRC");
    // Every flipped bit is told, and the player's log says why the region looks unexplored.
    for (size_t at = 0; at < bytes.size(); at += 5) {
        std::string flipped = bytes;
        // Steps of 5 bytes with bit at % 8 go through all eight bit positions: 0, 5, 2, 7, 4 and
        // so on.
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        LogCapture log;
        expectIgnored(flipped, "a flipped bit");
        EXPECT_TRUE(log.Contains("is damaged")) << "bit flipped at byte " << at;
    }
    for (const size_t cut : {size_t{0}, size_t{19}, size_t{20}, bytes.size() / 2, bytes.size() - 1}) {
        LogCapture log;
        expectIgnored(bytes.substr(0, cut), "a cut file");
        EXPECT_TRUE(log.Contains("is damaged")) << "cut at " << cut;
    }
    // Files of earlier builds carry the check word 1: they are read unchecked as before.
    std::string unchecked = bytes;
    // The explicit length keeps the three zero bytes, at which a plain C string would end.
    unchecked.replace(0, 4, std::string("\x01\x00\x00\x00", 4));
    WriteFile(dir / "old.fow", unchecked);
    FogOfWar old;
    old.Init(16, 16);
    old.Load(dir / "old.fow");
    EXPECT_EQ(old.GetCells(), fog.GetCells());
    // These two start from the unchecked copy, because with a CRC in place the check word would
    // already refuse them.
    std::string wrongWidth = unchecked;
    wrongWidth[4] = 17;
    expectIgnored(wrongWidth, "width not a power of two");
    expectIgnored(unchecked.substr(0, unchecked.size() - 1), "size does not match");
    expectIgnored(bytes.substr(0, 12), "shorter than the header");
}

class FogPathTest : public WorldFixture {};

TEST_F(FogPathTest, FilesStayBelowTheSaveFolder) {
    const AABB box{{50, 0, 50}, {50, 10, 50}};
    EXPECT_EQ(Region(nullptr, 0, "Levels/Town/Market.lvl", box, {0, 0, 0}, Guid(1, 1, 1, 1), 0, 0).GetFogOfWarPath(),
              dir_ / "save/fow/Levels/Town/Market.fow");
    // Each of these names gives an empty path, not a shortened or corrected one.
    for (const char* name : {"../../escape.lvl", "Levels/../../x.lvl", "/etc/passwd.lvl", "a.l", "C:\\x.lvl", ""}) {
        EXPECT_EQ(Region(nullptr, 0, name, box, {0, 0, 0}, Guid(1, 1, 1, 1), 0, 0).GetFogOfWarPath(), "") << name;
    }
    EXPECT_EQ(
        Region(nullptr, 0, std::string(600, 'a') + ".lvl", box, {0, 0, 0}, Guid(1, 1, 1, 1), 0, 0).GetFogOfWarPath(),
        "");
}

TEST_F(FogPathTest, RegionSavesItsExploredMapInTheBackgroundAndLoadsItAgain) {
    const AABB box{{50, 0, 50}, {50, 10, 50}};
    {
        Region region(nullptr, 0, "Levels/F.lvl", box, {0, 0, 0}, Guid(1, 1, 1, 2), 0, 0);
        region.RevealFogOfWar({20, 0, 20});
        EXPECT_FALSE(region.IsFogged(WorldVec3(&region, {20, 0, 20})));
        region.StartFogOfWarSave();
        // Destroying the region joins its saving thread.
    }
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "save/fow/Levels/F.fow"));
    Region again(nullptr, 0, "Levels/F.lvl", box, {0, 0, 0}, Guid(1, 1, 1, 2), 0, 0);
    // Nothing here loads the map explicitly; the region fetches it from the file by itself.
    EXPECT_FALSE(again.IsFogged(WorldVec3(&again, {20, 0, 20})));
    EXPECT_TRUE(again.IsFogged(WorldVec3(&again, {80, 0, 80})));
    EXPECT_TRUE(again.GetFogOfWar(true)->IsFogged({20, 0, 20})) << "the overlay map is never loaded";
}

} // namespace
} // namespace GAME::Testing
