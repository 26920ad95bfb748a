// Random bytes as a quest file and as a quest's save: reading the definition (title, rewards,
// steps with their triggers) and then a state over it must never crash, hang or allocate
// without bound.
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Files/IOStreamRead.h"
#include "Game/Quests/Quest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)GAME::Fuzz::Files();
    const std::string path = GAME::Fuzz::WriteBytes("fuzz.que", data, size);
    GAME::Quest quest(0);
    {
        GAME::IOStreamRead stream(path, GAME::IOStreamRead::kPlatformFile, false, 0);
        quest.StreamDefinition(stream);
    }
    {
        GAME::IOStreamRead stream(path, GAME::IOStreamRead::kPlatformFile, false, 0);
        quest.StreamState(stream);
    }
    return 0;
}
