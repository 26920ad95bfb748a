// Random bytes as a WRL world file: the reader keeps its region records, blocks and quest names,
// and the world makes its regions from them; neither may crash, hang or allocate without bound.
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/World/WorldFileReader.h"
#include "Utility/Bytes/MemoryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        GAME::WorldFileReader reader;
        GAME::MemoryReader cursor(data, size);
        (void)reader.Read(cursor);
    }
    GAME::World* world = GAME::Fuzz::TheEngine().GetWorld();
    GAME::Fuzz::WriteBytes("fuzz.wrl", data, size);
    (void)world->LoadMap("fuzz.wrl", true);
    world->Clear();
    GAME::Fuzz::ForgetObjectsAndRecords();
    return 0;
}
