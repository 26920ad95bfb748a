// Random bytes as a region's level file: reading its chunks (sectors, terrain, path mesh, cells,
// entities and their level data) must never crash, hang or allocate without bound, and a level
// that was read must unload. The seeds' entities all name one bare actor record (see
// WriteEntityRecords), so that they are made, placed at the coordinates and ids the bytes give
// and handed their level data.
#include "Fuzz/Support/FuzzSupport.h"
#include "Fuzz/Support/NoLoadingPauses.h"

#include "Engine/Level/Level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::Region& region = GAME::Fuzz::OneRegionWorld();
    GAME::Fuzz::WriteEntityRecords();
    {
        GAME::Level level(&region);
        if (level.Read(data, static_cast<uint32_t>(size), false)) {
            level.Unload(false);
        }
    }
    GAME::Fuzz::ForgetObjectsAndRecords();
    return 0;
}
