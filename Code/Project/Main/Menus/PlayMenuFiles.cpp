// The play menu's menu file: the game mode, the network kind and the game description fields the
// play menu edits, remembered between runs. 32-bit little-endian fields, no header.
#include "Engine/Network/GameInfo.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace GAME {

namespace {

constexpr uint32_t kLongestString = 0x100000;

/// Reads the fields in file order; each read fails once a field no longer fits.
class FieldReader {
public:
    explicit FieldReader(const std::string& bytes) : bytes_(bytes) {}

    std::optional<int32_t> Int() {
        if (Remaining() < 4) {
            return std::nullopt;
        }
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[position_ + i])) << (8 * i);
        }
        position_ += 4;
        return static_cast<int32_t>(value);
    }

    std::optional<std::wstring> Wide() {
        const std::optional<int32_t> length = Int();
        if (!length || static_cast<uint32_t>(*length) > Remaining() / 4) {
            return std::nullopt;
        }
        std::wstring text;
        for (uint32_t i = 0; i < static_cast<uint32_t>(*length); ++i) {
            text.push_back(static_cast<wchar_t>(*Int()));
        }
        return text;
    }

    /// A narrow string; `skipped` when its length field was read but the bytes were refused.
    std::optional<std::string> Narrow(bool& skipped) {
        skipped = false;
        const std::optional<int32_t> length = Int();
        if (!length) {
            return std::nullopt;
        }
        const auto count = static_cast<uint32_t>(*length);
        if (count > kLongestString || count > Remaining()) {
            skipped = true;
            return std::string();
        }
        std::string text = bytes_.substr(position_, count);
        position_ += count;
        return text;
    }

private:
    uint32_t Remaining() const { return static_cast<uint32_t>(bytes_.size() - position_); }

    const std::string& bytes_;
    size_t position_ = 0;
};

} // namespace

std::string PlayMenu::GetMenuFilePath(bool singlePlayer) {
    const std::string folder = gGame != nullptr ? gGame->GetSaveDataFolder() : std::string();
    return folder + (singlePlayer ? "Main/" : "User/") + kMenuFileName;
}

bool PlayMenu::ApplyMenuFile(const std::string& bytes, int32_t& gameMode, int32_t& networkKind, GameInfo& info) {
    gameMode = GameMode::kSinglePlayer;
    networkKind = NetworkKind::kInternet;
    info.SetDifficulty(0);
    info.SetLevelRange(64);
    if (bytes.empty()) {
        return true;
    }
    FieldReader reader(bytes);
    std::string lastNarrow;
    auto narrow = [&](std::optional<std::string>& out) {
        bool skipped = false;
        out = reader.Narrow(skipped);
        if (out && !skipped) {
            lastNarrow = *out;
        }
        // A refused string gives the field the last string taken from this file.
        if (out && skipped) {
            out = lastNarrow;
        }
        return out.has_value();
    };
    const std::optional<int32_t> mode = reader.Int();
    if (!mode) {
        return false;
    }
    gameMode = std::clamp(*mode, 0, 2);
    const std::optional<int32_t> kind = reader.Int();
    if (!kind) {
        return false;
    }
    networkKind = std::clamp(*kind, 0, 1);
    const std::optional<std::wstring> name = reader.Wide();
    if (!name) {
        return false;
    }
    info.SetPlayerName(*name);
    std::optional<std::string> gameName;
    if (!narrow(gameName)) {
        return false;
    }
    info.SetServerName(std::string_view(*gameName));
    std::optional<std::string> levelName;
    if (!narrow(levelName)) {
        return false;
    }
    info.SetLevelName(std::string_view(*levelName));
    const std::optional<int32_t> maxPlayers = reader.Int();
    if (!maxPlayers) {
        return false;
    }
    info.SetMaxPlayers(static_cast<uint32_t>(std::clamp(*maxPlayers, 2, 6)));
    const std::optional<int32_t> range = reader.Int();
    if (!range) {
        return false;
    }
    info.SetLevelRange(std::clamp(*range, 0, 64));
    const std::optional<int32_t> difficulty = reader.Int();
    if (!difficulty) {
        return false;
    }
    info.SetDifficulty(std::clamp(*difficulty, 0, 2));
    return true;
}

std::string PlayMenu::BuildMenuFile(int32_t gameMode, int32_t networkKind, const GameInfo& info) {
    BinaryWriter writer(64);
    writer.WriteInt32(gameMode);
    writer.WriteInt32(networkKind);
    writer.WriteWString(info.GetPlayerName());
    writer.WriteString(info.GetServerName());
    writer.WriteString(info.GetLevelName());
    writer.WriteInt32(static_cast<int32_t>(info.GetMaxPlayers()));
    writer.WriteInt32(info.GetLevelRange());
    writer.WriteInt32(info.GetDifficulty());
    return {reinterpret_cast<const char*>(writer.GetData()), writer.GetSize()};
}

void PlayMenu::LoadMenuSettings() {
    std::string bytes;
    if (std::ifstream file(GetMenuFilePath(singlePlayer_), std::ios::binary); file) {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    MenuManager& manager = *GetOwner();
    GameInfo& info = manager.GetGameInfo();
    int32_t gameMode = GameMode::kSinglePlayer;
    int32_t networkKind = NetworkKind::kInternet;
    const bool complete = ApplyMenuFile(bytes, gameMode, networkKind, info);
    manager.SetGameMode(gameMode);
    manager.SetNetworkKind(networkKind);
    if (!complete) {
        return;
    }
    const std::wstring& name = info.GetPlayerName();
    for (size_t i = 0; i < characters_.size(); ++i) {
        if (characters_[i].name == name) {
            selected_ = static_cast<int32_t>(i);
            return;
        }
    }
}

void PlayMenu::SaveMenuSettings() const {
    const MenuManager& manager = *GetOwner();
    const std::string bytes = BuildMenuFile(manager.GetGameMode(), manager.GetNetworkKind(), GetOwner()->GetGameInfo());
    BinaryWriter writer(GetMenuFilePath(singlePlayer_));
    writer.WriteBytes(bytes.data(), bytes.size());
}

} // namespace GAME
