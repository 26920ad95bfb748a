// Random bytes as a map's sector-data file (.sd): fog, names, ambience, boss areas, day and night,
// bloom. Reading it must never crash, hang or allocate without bound.
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Environment/SectorData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The set reads through the engine's file system.
    (void)GAME::Fuzz::TheEngine();
    GAME::Fuzz::WriteBytes("fuzz.sd", data, size);
    GAME::SectorDataSet set;
    (void)set.LoadFile("fuzz.sd");
    return 0;
}
