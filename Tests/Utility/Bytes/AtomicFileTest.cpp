// Replacing files whole, and clearing what replacements that were killed part way left behind.
#include "Utility/Bytes/AtomicFile.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace GAME::Testing {
namespace {

TEST(AtomicFile, TemporaryFilesLeftByAKilledRunAreRemovedAndNothingElse) {
    TempDir dir;
    const std::filesystem::path saves = dir.path() / "SaveData/Main/_save1/World01.map";
    std::filesystem::create_directories(saves);
    WriteFile(saves / "dict", "kept");
    WriteFile(saves / "dict.tmp", "half");
    WriteFile(dir / "Settings.tmp", "half");
    WriteFile(dir / "notes.tmp.txt", "kept");
    // A folder of that name is no file a replacement left.
    std::filesystem::create_directories(dir.path() / "folder.tmp");
    EXPECT_EQ(RemoveLeftTemporaryFiles(dir.path().string()), 2);
    EXPECT_FALSE(std::filesystem::exists(saves / "dict.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Settings.tmp"));
    EXPECT_EQ(ReadFile(saves / "dict"), "kept");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "notes.tmp.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.tmp"));
    EXPECT_EQ(RemoveLeftTemporaryFiles((dir.path() / "missing").string()), 0);
}

} // namespace
} // namespace GAME::Testing
