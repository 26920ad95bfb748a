// The play menu's menu file: the game mode, the network kind and the game description fields the
// play menu edits, remembered between runs. 32-bit little-endian fields, no header, and after the
// last field the CRC-32 of the fields, which files of earlier builds lack.
#include "Engine/Network/GameInfo.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/Crc32.h"
#include "Utility/Log.h"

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
    explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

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
        std::string text(bytes_.substr(position_, count));
        position_ += count;
        return text;
    }

    uint32_t Remaining() const { return static_cast<uint32_t>(bytes_.size() - position_); }

private:
    std::string_view bytes_;
    size_t position_ = 0;
};

/// The fields of a menu file, each present when it was read whole.
struct MenuFields {
    std::optional<int32_t> mode;
    std::optional<int32_t> kind;
    std::optional<std::wstring> name;
    std::optional<std::string> gameName;
    std::optional<std::string> levelName;
    std::optional<int32_t> maxPlayers;
    std::optional<int32_t> levelRange;
    std::optional<int32_t> difficulty;
    bool stringRefused = false;
    uint32_t bytesLeft = 0;
};

/// Reads the fields in file order up to the first that does not fit.
MenuFields ReadMenuFields(std::string_view bytes) {
    MenuFields fields;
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
            fields.stringRefused = true;
        }
        return out.has_value();
    };
    (fields.mode = reader.Int()) && (fields.kind = reader.Int()) && (fields.name = reader.Wide()) &&
        narrow(fields.gameName) && narrow(fields.levelName) && (fields.maxPlayers = reader.Int()) &&
        (fields.levelRange = reader.Int()) && (fields.difficulty = reader.Int());
    fields.bytesLeft = reader.Remaining();
    return fields;
}

uint32_t CheckOf(std::string_view bytes) {
    return Crc32(bytes.data(), static_cast<int>(bytes.size()));
}

/// True when the file ends with the CRC of the bytes before it.
bool EndsWithItsCheck(std::string_view bytes) {
    if (bytes.size() < 4) {
        return false;
    }
    FieldReader tail(bytes.substr(bytes.size() - 4));
    return static_cast<uint32_t>(*tail.Int()) == CheckOf(bytes.substr(0, bytes.size() - 4));
}

} // namespace

std::string PlayMenu::GetMenuFilePath(bool singlePlayer) {
    return GetKindFolder(singlePlayer) + kMenuFileName;
}

bool PlayMenu::ApplyMenuFile(const std::string& bytes, int32_t& gameMode, int32_t& networkKind, GameInfo& info) {
    gameMode = GameMode::kSinglePlayer;
    networkKind = NetworkKind::kInternet;
    info.SetDifficulty(0);
    info.SetLevelRange(64);
    if (bytes.empty()) {
        return true;
    }
    const std::string_view all(bytes);
    const bool checked = EndsWithItsCheck(all);
    const MenuFields fields = ReadMenuFields(checked ? all.substr(0, all.size() - 4) : all);
    const bool whole = fields.difficulty.has_value();
    // A file that ends with its check must be whole to the byte; a file of an earlier build has
    // no check, but it never held bytes beyond its fields. Anything else was changed on the disk,
    // and a changed game mode could even host a game on the internet: the defaults stand.
    if ((checked && (!whole || fields.bytesLeft != 0 || fields.stringRefused)) || (whole && fields.bytesLeft != 0)) {
        Log(LogLevel::Error, "The play menu's file is damaged; the menu starts with its defaults");
        return false;
    }
    if (!fields.mode) {
        return false;
    }
    gameMode = std::clamp(*fields.mode, 0, 2);
    if (!fields.kind) {
        return false;
    }
    networkKind = std::clamp(*fields.kind, 0, 1);
    if (!fields.name) {
        return false;
    }
    info.SetPlayerName(*fields.name);
    if (!fields.gameName) {
        return false;
    }
    info.SetServerName(std::string_view(*fields.gameName));
    if (!fields.levelName) {
        return false;
    }
    info.SetLevelName(std::string_view(*fields.levelName));
    if (!fields.maxPlayers) {
        return false;
    }
    info.SetMaxPlayers(static_cast<uint32_t>(std::clamp(*fields.maxPlayers, 2, 6)));
    if (!fields.levelRange) {
        return false;
    }
    info.SetLevelRange(std::clamp(*fields.levelRange, 0, 64));
    if (!fields.difficulty) {
        return false;
    }
    info.SetDifficulty(std::clamp(*fields.difficulty, 0, 2));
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
    writer.WriteUInt32(CheckOf({reinterpret_cast<const char*>(writer.GetData()), writer.GetSize()}));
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
    if (const int32_t found = FindCharacter(info.GetPlayerName()); found >= 0) {
        selected_ = found;
    }
}

void PlayMenu::SaveMenuSettings() const {
    const MenuManager& manager = *GetOwner();
    const std::string bytes = BuildMenuFile(manager.GetGameMode(), manager.GetNetworkKind(), GetOwner()->GetGameInfo());
    BinaryWriter writer(GetMenuFilePath(singlePlayer_));
    writer.WriteBytes(bytes.data(), bytes.size());
}

} // namespace GAME
