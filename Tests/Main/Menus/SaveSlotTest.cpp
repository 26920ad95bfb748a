// Where the play menu puts a new hero: the first slot that holds no character file, where a
// character kept only in its backup copy still holds its slot.
#include "Main/App/Game.h"
#include "Main/Menus/PlayMenu.h"
#include "Tests/Main/Menus/GameWithOwnDocuments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace GAME {
namespace {

class FreeSlots : public ::testing::Test {
protected:
    void BackupOnly(int slot, bool main = true) {
        const std::filesystem::path folder = std::filesystem::path(game_.GetGame().GetSaveDataFolder()) /
                                             (main ? "Main" : "User") / ("_save" + std::to_string(slot)) / "backup";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / Game::kCharacterFile) << "a character";
    }

    Testing::GameWithOwnDocuments game_;
};

TEST_F(FreeSlots, TheSmallestNumberWithoutACharacterFileIsFree) {
    EXPECT_EQ(PlayMenu::FindFreeSaveSlot(true), 1);
    BackupOnly(1);
    BackupOnly(2);
    BackupOnly(4);
    // An empty folder holds no character.
    std::filesystem::create_directories(std::filesystem::path(game_.GetGame().GetSaveDataFolder()) / "Main" / "_save3");
    EXPECT_EQ(PlayMenu::FindFreeSaveSlot(true), 3);
    BackupOnly(3);
    EXPECT_EQ(PlayMenu::FindFreeSaveSlot(true), 5);
    // The other kind of characters has slots of its own.
    EXPECT_EQ(PlayMenu::FindFreeSaveSlot(false), 1);
}

TEST(TrimSpaces, TakesSpacesFromBothEndsOnly) {
    EXPECT_EQ(TrimSpaces(L"  Ylva of Tarn  "), L"Ylva of Tarn");
    EXPECT_EQ(TrimSpaces(L"   "), L"");
    EXPECT_EQ(TrimSpaces(L""), L"");
}

} // namespace
} // namespace GAME
