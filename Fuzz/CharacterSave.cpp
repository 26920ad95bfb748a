// Random bytes as a character file, Player.chr: its header (save signature of the character's
// id) and summary, read as the play menu lists the saved characters, must never crash, hang or
// allocate without bound.
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Files/IOStreamRead.h"
#include "Main/App/Game.h"
#include "Utility/Math/UniqueId.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)GAME::Fuzz::TheEngine();
    const std::string path = GAME::Fuzz::WriteBytes("Player.chr", data, size);
    GAME::IOStreamRead stream(path, GAME::IOStreamRead::kPlatformFile, false, 0);
    if (!stream.IsOpen()) {
        return 0;
    }
    GAME::UniqueId id;
    std::string className;
    if (GAME::Game::ReadCharacterHeader(stream, id, className)) {
        std::wstring name;
        int32_t saveId = 0;
        GAME::Game::ReadCharacterSummary(stream, name, saveId);
    }
    return 0;
}
