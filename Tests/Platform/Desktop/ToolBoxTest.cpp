// The save-slot store: slots 1 to 6 kept in memory and written as property lists, the folders made
// before a write, an unreadable slot file set aside, and slots outside the range refused.
#include "Platform/Desktop/ToolBox.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

class ToolBoxTest : public ::testing::Test {
protected:
    TempDir documents_;
};

TEST_F(ToolBoxTest, EverySlotFromOneToSixIsWrittenAndReadBack) {
    {
        ToolBox store(documents_.path().string());
        for (int slot = 1; slot <= 6; ++slot) {
            const auto content = Bytes("character " + std::to_string(slot));
            ASSERT_TRUE(
                store.StoreSaveFile("/x/SaveData/Main/_save" + std::to_string(slot) + "/Player.chr", content, slot));
            ASSERT_TRUE(store.SaveDict(slot, "Name " + std::to_string(slot)));
            EXPECT_EQ(ReadFile(store.NamePath(slot)), "Name " + std::to_string(slot));
        }
    }
    ToolBox reopened(documents_.path().string());
    for (int slot = 1; slot <= 6; ++slot) {
        const auto read = reopened.LoadFile("_save" + std::to_string(slot) + "/Player.chr", slot);
        ASSERT_TRUE(read.has_value()) << slot;
        EXPECT_EQ(*read, Bytes("character " + std::to_string(slot)));
    }
}

TEST_F(ToolBoxTest, SlotsOutsideTheRangeReadEmptyAndRefuseWrites) {
    ToolBox store(documents_.path().string());
    for (int slot : {0, -1, 7, -100}) {
        EXPECT_FALSE(store.StoreSaveFile("Main/_save1/Player.chr", Bytes("x"), slot)) << slot;
        EXPECT_FALSE(store.LoadSaveFile("Main/_save1/Player.chr", slot).has_value()) << slot;
        EXPECT_FALSE(store.SaveDict(slot, "name")) << slot;
        EXPECT_FALSE(store.DeleteSave(slot)) << slot;
        EXPECT_FALSE(store.DeleteFile("_save1/Player.chr", slot)) << slot;
        EXPECT_FALSE(store.ExistSave(slot)) << slot;
    }
    EXPECT_FALSE(std::filesystem::exists(documents_.path() / "My Games"));
}

TEST_F(ToolBoxTest, KeysAndEmptySlots) {
    ToolBox store(documents_.path().string());
    // A slot without a dictionary reads as empty; once it has one, a missing key reads as nothing.
    const auto empty = store.LoadSaveFile("Main/_save3/Player.chr", 3);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    ASSERT_TRUE(store.StoreSaveFile("a/SaveData/Main/_save3/Player.chr", Bytes("p"), 3));
    EXPECT_EQ(*store.LoadFile("_save3/Player.chr", 3), Bytes("p"));
    EXPECT_FALSE(store.LoadFile("_save3/Quest.myw", 3).has_value());
    // Without "Main/" the whole path is the key.
    ASSERT_TRUE(store.StoreSaveFile("User/Player.chr", Bytes("u"), 3));
    EXPECT_EQ(*store.LoadFile("User/Player.chr", 3), Bytes("u"));
    // A key goes once; a slot without a dictionary has nothing to delete or clear.
    EXPECT_TRUE(store.DeleteFile("User/Player.chr", 3));
    EXPECT_FALSE(store.LoadFile("User/Player.chr", 3).has_value());
    EXPECT_FALSE(store.DeleteFile("User/Player.chr", 3));
    EXPECT_FALSE(store.DeleteFile("User/Player.chr", 4));
    EXPECT_FALSE(store.DeleteSave(4));
    // Clearing and writing leaves an empty dictionary under the new name.
    ASSERT_TRUE(store.DeleteSave(3));
    ASSERT_TRUE(store.SaveDict(3, "Fresh"));
    const auto decoded = ToolBox::DecodeSlot(Bytes(ReadFile(store.DictPath(3))));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(decoded->empty());
    EXPECT_EQ(ReadFile(store.NamePath(3)), "Fresh");
}

TEST_F(ToolBoxTest, ASlotHoldingOnlyAUserCharacterIsStored) {
    {
        ToolBox store(documents_.path().string());
        ASSERT_TRUE(store.StoreSaveFile("User/Hero/Player.chr", Bytes("hero"), 2));
        // The slot's folders do not exist yet: the write makes them.
        ASSERT_FALSE(std::filesystem::exists(documents_.path() / "My Games"));
        ASSERT_TRUE(store.SaveDict(2, "Hero 4"));
        EXPECT_FALSE(std::filesystem::exists(store.DictPath(2) + ".tmp"));
    }
    ToolBox reopened(documents_.path().string());
    EXPECT_EQ(*reopened.LoadFile("User/Hero/Player.chr", 2), Bytes("hero"));
}

TEST_F(ToolBoxTest, AnUnreadableSlotFileIsSetAsideAndNeverOverwritten) {
    const std::string dict = (documents_.path() / "My Games/Oskavarden/SaveData/Main/_save4/World01.map/dict").string();
    WriteFile(dict, "this is no property list");
    LogCapture log;
    ToolBox store(documents_.path().string());
    EXPECT_FALSE(store.ExistSave(4));
    EXPECT_FALSE(std::filesystem::exists(dict));
    EXPECT_EQ(ReadFile(dict + ".unreadable"), "this is no property list");
    EXPECT_TRUE(log.Contains("Save slot 4 cannot be read"));
    // A new save goes to the slot's file; the one set aside stays as it was, also a second time.
    ASSERT_TRUE(store.StoreSaveFile("Main/_save4/Player.chr", Bytes("new"), 4));
    ASSERT_TRUE(store.SaveDict(4, "New"));
    EXPECT_EQ(ReadFile(dict + ".unreadable"), "this is no property list");
    WriteFile(dict, "broken again");
    ToolBox again(documents_.path().string());
    EXPECT_EQ(ReadFile(dict + ".unreadable"), "this is no property list");
    EXPECT_EQ(ReadFile(dict + ".unreadable2"), "broken again");
}

// Damage that leaves the property list decodable is caught by the slot's digest: a zeroed 4 KB
// block or a flipped bit anywhere either leaves the slot as it was saved or sets its file aside,
// never a slot with other contents. A slot file written before the digest still loads.
TEST_F(ToolBoxTest, DamageInsideADecodableSlotFileIsSetAside) {
    std::vector<uint8_t> big(24000);
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<uint8_t>((i * 7919u) >> 3);
    }
    ToolBox::Slot saved;
    {
        ToolBox store(documents_.path().string());
        ASSERT_TRUE(store.StoreSaveFile("Main/_save2/Player.chr", big, 2));
        ASSERT_TRUE(store.StoreSaveFile("Main/_save2/World01.map/Normal/Quest.myw", Bytes("quests"), 2));
        ASSERT_TRUE(store.StoreSaveFile("Main/_save2/World01.map/Normal/map.dat", Bytes("map"), 2));
        ASSERT_TRUE(store.SaveDict(2, "Hero"));
        saved["_save2/Player.chr"] = big;
        saved["_save2/World01.map/Normal/Quest.myw"] = Bytes("quests");
        saved["_save2/World01.map/Normal/map.dat"] = Bytes("map");
    }
    const std::string dict = ToolBox(documents_.path().string()).DictPath(2);
    const std::string whole = ReadFile(dict);
    std::vector<std::string> damages;
    for (size_t at = 0; at + 4096 <= whole.size(); at += whole.size() / 12) {
        std::string zeroed = whole;
        std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(at),
                  zeroed.begin() + static_cast<std::ptrdiff_t>(at + 4096), '\0');
        damages.push_back(zeroed);
    }
    for (size_t at = 0; at < whole.size(); at += whole.size() / 60) {
        std::string flipped = whole;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        damages.push_back(flipped);
    }
    int wrong = 0;
    int setAside = 0;
    for (const std::string& damage : damages) {
        std::filesystem::remove_all(documents_.path() / "My Games");
        WriteFile(dict, damage);
        LogCapture quiet;
        ToolBox store(documents_.path().string());
        if (!store.ExistSave(2)) {
            setAside += std::filesystem::exists(dict + ".unreadable") ? 1 : 0;
            continue;
        }
        const ToolBox::Slot held{
            {"_save2/Player.chr", store.LoadFile("_save2/Player.chr", 2).value_or(std::vector<uint8_t>{})},
            {"_save2/World01.map/Normal/Quest.myw",
             store.LoadFile("_save2/World01.map/Normal/Quest.myw", 2).value_or(std::vector<uint8_t>{})},
            {"_save2/World01.map/Normal/map.dat",
             store.LoadFile("_save2/World01.map/Normal/map.dat", 2).value_or(std::vector<uint8_t>{})}};
        wrong += held != saved ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0) << "of " << damages.size() << " damaged slot files";
    EXPECT_GT(setAside, 0);

    // As the store wrote a slot before its files carried a digest.
    std::filesystem::remove_all(documents_.path() / "My Games");
    WriteFile(dict, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                    "<plist version=\"1.0\">\n<dict>\n\t<key>_save2/Player.chr</key>\n\t<data>\n\taGVybw==\n"
                    "\t</data>\n</dict>\n</plist>\n");
    ToolBox old(documents_.path().string());
    ASSERT_TRUE(old.ExistSave(2));
    EXPECT_EQ(old.LoadFile("_save2/Player.chr", 2), Bytes("hero"));
}

/// Reads as the store does, but the first reads of every slot file fail as a busy disk's may.
int gFailingReads = 0;
std::optional<std::vector<uint8_t>> FlakyRead(const std::string& path) {
    if (gFailingReads > 0) {
        --gFailingReads;
        return std::nullopt;
    }
    const std::string text = ReadFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST_F(ToolBoxTest, AReadErrorAtStartIsNotDamageAndLosesNothing) {
    {
        ToolBox store(documents_.path().string());
        ASSERT_TRUE(store.StoreSaveFile("Main/_save2/Player.chr", Bytes("sound hero"), 2));
        ASSERT_TRUE(store.SaveDict(2, "Sound"));
    }
    const std::string dict = (documents_.path() / "My Games/Oskavarden/SaveData/Main/_save2/World01.map/dict").string();
    const std::string kept = ReadFile(dict);

    // One failed read: the store reads again and has the slot.
    gFailingReads = 1;
    {
        LogCapture log;
        ToolBox store(documents_.path().string(), &FlakyRead);
        EXPECT_EQ(*store.LoadFile("_save2/Player.chr", 2), Bytes("sound hero"));
        EXPECT_TRUE(store.TakeSetAsideFiles().empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
    // A file that never reads in this run is neither set aside nor written over: a save into the
    // slot fails and says so, and the next start that can read it finds the hero as he was.
    gFailingReads = 1000;
    {
        LogCapture log;
        ToolBox store(documents_.path().string(), &FlakyRead);
        gFailingReads = 0;
        EXPECT_FALSE(store.ExistSave(2));
        EXPECT_TRUE(store.TakeSetAsideFiles().empty());
        EXPECT_TRUE(log.Contains("could not be read"));
        ASSERT_TRUE(store.StoreSaveFile("Main/_save2/Player.chr", Bytes("older hero"), 2));
        EXPECT_FALSE(store.SaveDict(2, "Older"));
        EXPECT_TRUE(log.Contains("not written over"));
    }
    EXPECT_FALSE(std::filesystem::exists(dict + ".unreadable"));
    EXPECT_EQ(ReadFile(dict), kept);
    ToolBox later(documents_.path().string());
    EXPECT_EQ(*later.LoadFile("_save2/Player.chr", 2), Bytes("sound hero"));

    // Only a file that reads and does not decode is set aside, and the player can be told.
    WriteFile(dict, "this is no property list");
    ToolBox damaged(documents_.path().string());
    const std::vector<std::string> aside = damaged.TakeSetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0], dict + ".unreadable");
    EXPECT_TRUE(damaged.TakeSetAsideFiles().empty()) << "told once";
}

TEST_F(ToolBoxTest, AFailedWriteIsReported) {
    ToolBox store(documents_.path().string());
    ASSERT_TRUE(store.StoreSaveFile("Main/_save1/Player.chr", Bytes("p"), 1));
    // A plain file where the slot's folder should be.
    WriteFile(documents_.path() / "My Games/Oskavarden/SaveData/Main/_save1", "in the way");
    LogCapture log;
    EXPECT_FALSE(store.SaveDict(1, "Blocked"));
    EXPECT_TRUE(log.Contains("Failed to save"));
}

TEST_F(ToolBoxTest, ACommitOfWhatTheFilesHoldLeavesThemAlone) {
    ToolBox store(documents_.path().string());
    // A replaced file is a new file: the write goes to a new one, renamed over the old.
    const auto inode = [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    ASSERT_TRUE(store.StoreSaveFile("Main/_save2/Player.chr", Bytes("level 1"), 2));
    ASSERT_TRUE(store.SaveDict(2, "Hero"));
    const auto dict = inode(store.DictPath(2));
    const auto name = inode(store.NamePath(2));
    ASSERT_TRUE(store.SaveDict(2, "Hero"));
    EXPECT_EQ(inode(store.DictPath(2)), dict);
    EXPECT_EQ(inode(store.NamePath(2)), name);
    // A changed file or name is written; what did not change stays.
    ASSERT_TRUE(store.StoreSaveFile("Main/_save2/Player.chr", Bytes("level 2"), 2));
    ASSERT_TRUE(store.SaveDict(2, "Hero"));
    EXPECT_NE(inode(store.DictPath(2)), dict);
    EXPECT_EQ(inode(store.NamePath(2)), name);
    ASSERT_TRUE(store.SaveDict(2, "Hero, level 2"));
    EXPECT_EQ(ReadFile(store.NamePath(2)), "Hero, level 2");
    ToolBox reopened(documents_.path().string());
    EXPECT_EQ(*reopened.LoadFile("_save2/Player.chr", 2), Bytes("level 2"));
}

TEST_F(ToolBoxTest, PropertyListsKeepEveryByte) {
    ToolBox::Slot slot;
    slot["_save1/Player.chr"] = {0, 1, 2, 255, 0};
    slot["_save1/empty"] = {};
    const auto decoded = ToolBox::DecodeSlot(ToolBox::EncodeSlot(slot));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, slot) << "the digest is no file of the slot";
    EXPECT_FALSE(ToolBox::DecodeSlot(Bytes("<plist><string>x</string></plist>")).has_value());
}

TEST_F(ToolBoxTest, FrameLoopCallsTheCallbackAtMostSixtyTimesASecond) {
    ToolBox store(documents_.path().string());
    static int calls = 0;
    calls = 0;
    store.StartGame([] { ++calls; });
    const auto start = std::chrono::steady_clock::now();
    store.RunFrameLoop([] { return calls < 12; });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(calls, 12);
    // Twelve frames take at least eleven periods of 1/60 s.
    EXPECT_GE(elapsed, std::chrono::milliseconds(11 * 1000 / 60));
}

} // namespace
} // namespace GAME::Testing
