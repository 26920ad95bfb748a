// The play menu's menu file, read from hand-assembled bytes: defaults, clamping, short files and
// refused strings, and the bytes written for a known state.
#include "Engine/Network/GameInfo.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/Crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME {
namespace {

class Bytes {
public:
    Bytes& Int(int32_t value) {
        for (int i = 0; i < 4; ++i) {
            text.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff));
        }
        return *this;
    }
    Bytes& Wide(const std::wstring& value) {
        Int(static_cast<int32_t>(value.size()));
        for (const wchar_t c : value) {
            Int(static_cast<int32_t>(c));
        }
        return *this;
    }
    Bytes& Narrow(const std::string& value) {
        Int(static_cast<int32_t>(value.size()));
        text += value;
        return *this;
    }
    std::string text;
};

struct Read {
    int32_t mode = -1;
    int32_t kind = -1;
    GameInfo info;
    bool complete = false;
};

Read Apply(const std::string& bytes) {
    Read read;
    read.info.SetPlayerName(L"kept");
    read.complete = PlayMenu::ApplyMenuFile(bytes, read.mode, read.kind, read.info);
    return read;
}

/// The state of a hosted game the menu writes in the tests of its written bytes.
GameInfo KnownState() {
    GameInfo info;
    info.SetPlayerName(L"Ylva");
    info.SetServerName(std::string_view("Vale"));
    info.SetLevelName(std::string_view("Levels/World/World01.map"));
    info.SetMaxPlayers(4);
    info.SetLevelRange(12);
    info.SetDifficulty(1);
    return info;
}

TEST(MenuFile, AWholeFileSetsEveryFieldWithinItsRange) {
    const std::string longName(50, 'g');
    const Read read = Apply(Bytes()
                                .Int(1)
                                .Int(0)
                                .Wide(L"Ylva")
                                .Narrow(longName)
                                .Narrow("Levels/World/World01.map")
                                .Int(9)
                                .Int(-3)
                                .Int(7)
                                .text);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.mode, GameMode::kJoin);
    EXPECT_EQ(read.kind, NetworkKind::kLocal);
    EXPECT_EQ(read.info.GetPlayerName(), L"Ylva");
    EXPECT_EQ(read.info.GetServerName(), longName.substr(0, 39));
    EXPECT_EQ(read.info.GetLevelName(), "Levels/World/World01.map");
    EXPECT_EQ(read.info.GetMaxPlayers(), 6u);
    EXPECT_EQ(read.info.GetLevelRange(), 0);
    EXPECT_EQ(read.info.GetDifficulty(), 2);

    const Read low = Apply(Bytes().Int(-4).Int(3).Wide(L"").Narrow("").Narrow("").Int(1).Int(100).Int(-1).text);
    EXPECT_EQ(low.mode, 0);
    EXPECT_EQ(low.kind, 1);
    EXPECT_EQ(low.info.GetMaxPlayers(), 2u);
    EXPECT_EQ(low.info.GetLevelRange(), 64);
    EXPECT_EQ(low.info.GetDifficulty(), 0);
}

TEST(MenuFile, AShortFileKeepsWhatItHeldAndSelectsNoOne) {
    const Read missing = Apply(std::string());
    EXPECT_TRUE(missing.complete) << "no file: the defaults, and the remembered name is looked for";
    EXPECT_EQ(missing.mode, 0);
    EXPECT_EQ(missing.kind, NetworkKind::kInternet);
    EXPECT_EQ(missing.info.GetLevelRange(), 64);

    const Read four = Apply(Bytes().Int(5).text);
    EXPECT_FALSE(four.complete);
    EXPECT_EQ(four.mode, 2);
    EXPECT_EQ(four.kind, 1);
    EXPECT_EQ(four.info.GetPlayerName(), L"kept");

    // A name longer than the bytes left is not read.
    const Read cut = Apply(Bytes().Int(0).Int(1).Int(100).Int('Y').text);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.info.GetPlayerName(), L"kept");
}

TEST(MenuFile, ARefusedStringTakesTheLastOneAccepted) {
    // The level name claims more bytes than follow: its length is read, the field gets the game
    // name read before it, and the numbers go on from there.
    Bytes bytes;
    bytes.Int(0).Int(1).Wide(L"A").Narrow("Camp").Int(0x200000);
    bytes.Int(4).Int(10).Int(1);
    const Read read = Apply(bytes.text);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.info.GetLevelName(), "Camp");
    EXPECT_EQ(read.info.GetMaxPlayers(), 4u);
    EXPECT_EQ(read.info.GetLevelRange(), 10);
    EXPECT_EQ(read.info.GetDifficulty(), 1);
}

TEST(MenuFile, TheBytesWrittenForAKnownState) {
    const GameInfo info = KnownState();
    const std::string expected = Bytes()
                                     .Int(2)
                                     .Int(0)
                                     .Wide(L"Ylva")
                                     .Narrow("Vale")
                                     .Narrow("Levels/World/World01.map")
                                     .Int(4)
                                     .Int(12)
                                     .Int(1)
                                     .text;
    const auto check = static_cast<int32_t>(Crc32(expected.data(), static_cast<int>(expected.size())));
    EXPECT_EQ(PlayMenu::BuildMenuFile(GameMode::kHost, NetworkKind::kLocal, info),
              Bytes().Int(check).text.insert(0, expected));
    // Eight 4-byte fields, four bytes a name character and the bytes of the two strings, then
    // the CRC of them all.
    EXPECT_EQ(expected.size(), 32u + 4u * 4u + 4u + 24u);
}

// A file the menu wrote is checked whole: a flipped bit anywhere, a byte too many or a cut in
// its check leaves the menu at its defaults (a changed game mode could otherwise host a game on
// the internet). Files of earlier builds carry no check and read as they always did.
TEST(MenuFile, ADamagedFileFallsBackToTheDefaults) {
    const GameInfo info = KnownState();
    const std::string written = PlayMenu::BuildMenuFile(GameMode::kSinglePlayer, NetworkKind::kLocal, info);
    const Read whole = Apply(written);
    EXPECT_TRUE(whole.complete);
    EXPECT_EQ(whole.kind, NetworkKind::kLocal);
    EXPECT_EQ(whole.info.GetPlayerName(), L"Ylva");
    EXPECT_EQ(whole.info.GetDifficulty(), 1);

    std::vector<std::string> damaged;
    for (size_t at = 0; at < written.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = written;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            damaged.push_back(flipped);
        }
    }
    damaged.push_back(written + "x");
    damaged.push_back(written.substr(0, written.size() - 2));
    // The game mode and the network kind never take a value the file did not hold, and nearly
    // every damage is told. (A flipped bit in a string's length can still let the numbers after
    // it be read from one another's place: files of earlier builds have no check and must read.)
    int wrongMode = 0;
    int told = 0;
    for (const std::string& bytes : damaged) {
        Testing::LogCapture log;
        const Read read = Apply(bytes);
        wrongMode += read.mode != GameMode::kSinglePlayer ||
                             (read.kind != NetworkKind::kInternet && read.kind != NetworkKind::kLocal)
                         ? 1
                         : 0;
        told += log.Contains("is damaged") ? 1 : 0;
    }
    EXPECT_EQ(wrongMode, 0) << "of " << damaged.size() << " damaged files";
    EXPECT_GT(told, static_cast<int>(damaged.size()) * 9 / 10) << "the damage is told";
    const std::string hosting = std::string(1, '\x02') + written.substr(1);
    EXPECT_FALSE(Apply(hosting).complete);
    EXPECT_EQ(Apply(hosting).mode, GameMode::kSinglePlayer) << "a flipped bit does not host a game";

    const std::string unchecked = written.substr(0, written.size() - 4);
    const Read old = Apply(unchecked);
    EXPECT_TRUE(old.complete);
    EXPECT_EQ(old.kind, NetworkKind::kLocal);
    EXPECT_EQ(old.info.GetLevelName(), "Levels/World/World01.map");
    EXPECT_EQ(old.info.GetLevelRange(), 12);
}

} // namespace
} // namespace GAME
