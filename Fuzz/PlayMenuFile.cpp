// Random bytes as the play menu's file (PlayMenu.mnu in the save folder): the mode, network,
// player and game names, level and limits it restores must read without a crash, a hang or
// unbounded memory.
#include "Engine/Network/GameInfo.h"
#include "Main/Menus/PlayMenu.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    int32_t gameMode = 0;
    int32_t networkKind = 0;
    GAME::GameInfo info;
    (void)GAME::PlayMenu::ApplyMenuFile(bytes, gameMode, networkKind, info);
    return 0;
}
