// One saved character for one map and difficulty, as the play menu lists it. Plain data.
#pragma once

#include "Utility/Math/UniqueId.h"

#include <cstdint>
#include <string>

namespace GAME {

struct CharacterListEntry {
    int32_t saveId = 0;
    std::wstring playerName;
    std::string mapPath;
    /// The character's folder, without its trailing "/".
    std::string characterFolder;
    /// Empty for the main campaign.
    std::string customMapName;
    /// 0 Normal, 1 Epic, 2 Legendary.
    int32_t difficulty = 0;
    /// True unless the character is a Sorceress.
    bool classFlag = true;
    UniqueId uniqueId;
    /// Neither the character file nor its backup is whole: the hero can be named but not played.
    bool unreadable = false;
};

} // namespace GAME
