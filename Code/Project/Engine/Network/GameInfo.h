// The description of one game: the name it is offered under, the map and custom map, difficulty,
// player limits and the level window joining characters must fit, the password, the
// player-versus-player flag, the names of the players, and the local player's character choice.
// The engine owns the current game's; every server announcement carries a copy. Plain data;
// main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class GameInfo {
public:
    /// Longest server name kept, in bytes; longer names are cut, never inside a character.
    static constexpr size_t kMaxServerNameLength = 39;

    GameInfo() = default;
    virtual ~GameInfo() = default;
    GameInfo(const GameInfo&) = default;
    GameInfo& operator=(const GameInfo&) = default;

    void SetServerName(std::string_view name);
    void SetServerName(std::wstring_view name);
    const std::string& GetServerName() const { return serverName_; }
    void GetServerName(std::wstring& out) const;

    void SetLevelName(std::string_view name) { levelName_ = name; }
    void SetLevelName(std::wstring_view name);
    const std::string& GetLevelName() const { return levelName_; }
    void GetLevelName(std::wstring& out) const;
    void SetModName(std::string_view name) { modName_ = name; }
    void SetModName(std::wstring_view name);
    const std::string& GetModName() const { return modName_; }
    void GetModName(std::wstring& out) const;

    void SetPlayerName(std::wstring_view name) { playerName_ = name; }
    const std::wstring& GetPlayerName() const { return playerName_; }
    void GetPlayerName(std::wstring& out) const { out = playerName_; }
    void ClearPlayerNames() { playerNames_.clear(); }
    void AddPlayerName(std::wstring_view name) { playerNames_.emplace_back(name); }
    const std::vector<std::wstring>& GetPlayerNames() const { return playerNames_; }
    void SetPassword(std::wstring_view password) { password_ = password; }
    const std::wstring& GetPassword() const { return password_; }

    void SetSaveSlot(int32_t slot) { saveSlot_ = slot; }
    int32_t GetSaveSlot() const { return saveSlot_; }
    void SetCharacterIsMale(int32_t male) { characterIsMale_ = male; }
    int32_t GetCharacterIsMale() const { return characterIsMale_; }
    void SetCharacterColor(int32_t colour) { characterColor_ = colour; }
    int32_t GetCharacterColor() const { return characterColor_; }
    void SetNumPlayers(uint32_t count) { numPlayers_ = count; }
    uint32_t GetNumPlayers() const { return numPlayers_; }
    void SetMaxPlayers(uint32_t count) { maxPlayers_ = count; }
    uint32_t GetMaxPlayers() const { return maxPlayers_; }
    void SetSinglePlayer(bool single) { isSinglePlayer_ = single; }
    bool IsSinglePlayer() const { return isSinglePlayer_; }
    bool IsNetworkGame() const { return !isSinglePlayer_; }
    void SetHost(bool host) { isHost_ = host; }
    bool IsHost() const { return isHost_; }
    void SetHostLevel(int32_t level) { hostLevel_ = level; }
    int32_t GetHostLevel() const { return hostLevel_; }
    void SetLevelRange(int32_t range) { levelRange_ = range; }
    int32_t GetLevelRange() const { return levelRange_; }
    void SetDifficulty(int32_t difficulty) { difficulty_ = difficulty; }
    int32_t GetDifficulty() const { return difficulty_; }
    void SetPvp(int32_t pvp) { isPvp_ = pvp; }
    int32_t GetPvp() const { return isPvp_; }
    void SetStartTime(int32_t time) { startTime_ = time; }
    int32_t GetStartTime() const { return startTime_; }
    void SetPlayTime(uint32_t time) { playTime_ = time; }
    uint32_t GetPlayTime() const { return playTime_; }

    /// Host level minus range; 1 when that is below 2.
    int32_t GetMinLevel() const;
    /// Host level plus range when at most 64, else 65.
    int32_t GetMaxLevel() const;

private:
    std::string serverName_ = "Oskavarden Server";
    std::string levelName_;
    std::string modName_;
    int32_t saveSlot_ = 0;
    std::wstring playerName_;
    std::vector<std::wstring> playerNames_;
    int32_t characterIsMale_ = 0;
    int32_t characterColor_ = 0;
    uint32_t numPlayers_ = 0;
    uint32_t maxPlayers_ = 2;
    bool isSinglePlayer_ = true;
    bool isHost_ = false;
    int32_t hostLevel_ = 1;
    int32_t levelRange_ = 5;
    int32_t difficulty_ = 0;
    std::wstring password_;
    int32_t isPvp_ = 0;
    int32_t startTime_ = 0;
    uint32_t playTime_ = 0;
};

} // namespace GAME
