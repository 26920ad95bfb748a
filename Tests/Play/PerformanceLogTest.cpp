// The performance log of the real program: started with /logPerformance and a positions file, it
// opens PerfLog.txt in the working folder when play begins, and every frame of play adds a line of
// where the hero stands and what the frame drew.
#include "Engine/World/Region.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Tests/Play/BuiltGamePlay.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// The log's lines split at their commas, the header left out.
std::vector<std::vector<std::string>> LogRows(const std::filesystem::path& path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, ',')) {
            fields.push_back(field.empty() || field[0] != ' ' ? field : field.substr(1));
        }
        rows.push_back(fields);
    }
    return rows;
}

class PerformanceLog : public ::testing::Test {
protected:
    PerformanceLog() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(work_.path()); }
    ~PerformanceLog() override { std::filesystem::current_path(previous_); }

    TempDir work_;
    std::filesystem::path previous_;
};

TEST_F(PerformanceLog, PlayWithTheSwitchLogsAFrameALineAtTheHero) {
    // One stored position (x, y, z and a region's identity): enough to switch the log on.
    WriteFile(work_.path() / "route.pos", std::string(28, '\0'));
    PlayHarness play(PlayHarness::Data::kBuilt);
    ASSERT_TRUE(play.HasDatabase()) << "build the content target first";
    ASSERT_EQ(play.Start({"/logPerformance", (work_.path() / "route.pos").string()}), 0);
    ASSERT_TRUE(gGame->IsPerformanceLogOn());
    play.RunFrames(3);
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "PerfLog.txt")) << "the menus are not logged";

    ASSERT_NO_FATAL_FAILURE(BeginNewHero());
    constexpr int kFrames = 20;
    play.RunFrames(kFrames);
    Player* hero = gGameEngine->GetLocalPlayer();
    ASSERT_NE(hero, nullptr);
    const std::string region = hero->GetPosition().GetRegion()->GetName();
    EXPECT_EQ(play.Stop(), 0);

    const auto rows = LogRows(work_.path() / "PerfLog.txt");
    ASSERT_EQ(rows.size(), static_cast<size_t>(kFrames));
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 10u);
        EXPECT_EQ(row[3], region);
        EXPECT_GT(std::stod(row[4]), 10.0) << "megabytes in use";
    }
    // The first frame has no frame before it; later ones have a rate and drew the valley.
    EXPECT_EQ(rows[0][6], "0.0");
    const auto& last = rows.back();
    EXPECT_GT(std::stod(last[6]), 0.0);
    EXPECT_GT(std::stoul(last[7]), 100u) << "triangles";
    EXPECT_GT(std::stoul(last[9]), 5u) << "draw calls";
}

} // namespace
} // namespace GAME::Testing
