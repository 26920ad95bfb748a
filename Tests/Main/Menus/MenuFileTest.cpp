// The play menu's menu file, read from hand-assembled bytes: defaults, clamping, short files and
// refused strings, and the bytes written for a known state.
#include "Engine/Network/GameInfo.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"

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
    GameInfo info;
    info.SetPlayerName(L"Ylva");
    info.SetServerName(std::string_view("Vale"));
    info.SetLevelName(std::string_view("Levels/World/World01.map"));
    info.SetMaxPlayers(4);
    info.SetLevelRange(12);
    info.SetDifficulty(1);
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
    EXPECT_EQ(PlayMenu::BuildMenuFile(GameMode::kHost, NetworkKind::kLocal, info), expected);
    // Eight 4-byte fields, four bytes a name character and the bytes of the two strings.
    EXPECT_EQ(expected.size(), 32u + 4u * 4u + 4u + 24u);
}

} // namespace
} // namespace GAME
