/*
 * Checks a game's settings through their setters and getters: the defaults of a fresh object, the
 * byte limit on server names, the level window worked out from host level and range, and the order
 * of player names. Each test builds its own GameInfo, so no state passes from one to the next.
 */
#include "Engine/Network/GameInfo.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(GameInfo, StartsAsASinglePlayerGameWithTheDefaults) {
    const GameInfo info;
    EXPECT_EQ(info.GetServerName(), "Oskavarden Server");
    EXPECT_EQ(info.GetMaxPlayers(), 2u);
    EXPECT_EQ(info.GetHostLevel(), 1);
    EXPECT_EQ(info.GetLevelRange(), 5);
    EXPECT_EQ(info.GetDifficulty(), 0);
    EXPECT_TRUE(info.IsSinglePlayer());
    EXPECT_FALSE(info.IsNetworkGame());
    EXPECT_FALSE(info.IsHost());
}

TEST(GameInfo, CutsLongServerNamesTo39Characters) {
    GameInfo info;
    info.SetServerName(std::string(45, 'x'));
    EXPECT_EQ(info.GetServerName(), std::string(39, 'x'));
    info.SetServerName(std::wstring(L"Wide name"));
    EXPECT_EQ(info.GetServerName(), "Wide name");
    std::wstring wide;
    info.GetServerName(wide);
    EXPECT_EQ(wide, L"Wide name");
    // 38 letters and a two-byte character: the cut at 39 bytes would split it, so it goes whole.
    info.SetServerName(std::wstring(38, L'a') + L"\u00e9b");
    EXPECT_EQ(info.GetServerName(), std::string(38, 'a'));
    // 37 letters and the two-byte character make exactly 39 bytes, so the character stays whole
    // and only the b is dropped.
    info.SetServerName(std::wstring(37, L'a') + L"\u00e9b");
    EXPECT_EQ(info.GetServerName(), std::string(37, 'a') + "\xc3\xa9");
}

TEST(GameInfo, LevelWindow) {
    struct Case {
        int32_t host, range, min, max;
    };
    // The window is host level minus and plus the range, held within 1 to 65: 62 with 5 gives 57
    // and 67, cut to 65.
    const Case cases[] = {{10, 5, 5, 15},  {6, 5, 1, 11},   {7, 5, 2, 12},  {59, 5, 54, 64},
                          {60, 5, 55, 65}, {62, 5, 57, 65}, {65, 64, 1, 65}};
    for (const Case& c : cases) {
        GameInfo info;
        info.SetHostLevel(c.host);
        info.SetLevelRange(c.range);
        EXPECT_EQ(info.GetMinLevel(), c.min) << c.host << " " << c.range;
        EXPECT_EQ(info.GetMaxLevel(), c.max) << c.host << " " << c.range;
    }
}

TEST(GameInfo, PlayerNamesKeepCallOrder) {
    GameInfo info;
    // This name must be gone after the clear, or the list compared below would start with it.
    info.AddPlayerName(L"old");
    info.ClearPlayerNames();
    for (const wchar_t* name : {L"Ana", L"Bo", L"Cyd"}) {
        info.AddPlayerName(name);
    }
    EXPECT_EQ(info.GetPlayerNames(), (std::vector<std::wstring>{L"Ana", L"Bo", L"Cyd"}));
}

} // namespace
} // namespace GAME
