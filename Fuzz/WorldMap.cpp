// Random bytes as a world's map file: reading it, and loading the level of each region it lists
// from inside it, must never crash, hang or allocate without bound. Entities named by the bare
// actor record of the level entry are made as well.
#include "Fuzz/Support/FuzzSupport.h"
#include "Fuzz/Support/NoLoadingPauses.h"

#include "Engine/Level/Level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::World* world = GAME::Fuzz::TheEngine().GetWorld();
    GAME::Fuzz::WriteEntityRecords();
    GAME::Fuzz::WriteBytes("fuzz.map", data, size);
    if (world->LoadMap("fuzz.map", true)) {
        for (int index = 0; index < world->GetNumRegions() && index < 4; ++index) {
            (void)world->GetLoadedLevel(index);
        }
    }
    world->Clear();
    GAME::Fuzz::ForgetObjectsAndRecords();
    return 0;
}
