#include "Engine/Network/GameInfo.h"

#include "Utility/Unicode.h"

#include <algorithm>

namespace GAME {

void GameInfo::SetServerName(std::string_view name) {
    size_t length = std::min(name.size(), kMaxServerNameLength);
    // A cut inside a multi-byte character drops that character whole rather than leave half of it.
    if (length < name.size()) {
        while (length > 0 && (static_cast<uint8_t>(name[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    serverName_ = std::string(name.substr(0, length));
}

void GameInfo::SetServerName(std::wstring_view name) {
    SetServerName(WideToUtf8(name));
}

void GameInfo::GetServerName(std::wstring& out) const {
    out = Utf8ToWide(serverName_);
}

void GameInfo::SetLevelName(std::wstring_view name) {
    levelName_ = WideToUtf8(name);
}

void GameInfo::GetLevelName(std::wstring& out) const {
    out = Utf8ToWide(levelName_);
}

void GameInfo::SetModName(std::wstring_view name) {
    modName_ = WideToUtf8(name);
}

void GameInfo::GetModName(std::wstring& out) const {
    out = Utf8ToWide(modName_);
}

int32_t GameInfo::GetMinLevel() const {
    // Computed in 64 bits and then taken as the 32-bit value the rule names, so that extreme
    // settings cannot overflow.
    const auto difference = static_cast<int32_t>(static_cast<int64_t>(hostLevel_) - levelRange_);
    return difference < 2 ? 1 : difference;
}

int32_t GameInfo::GetMaxLevel() const {
    const int64_t sum = static_cast<int64_t>(hostLevel_) + levelRange_;
    return sum <= 64 ? static_cast<int32_t>(sum) : 65;
}

} // namespace GAME
