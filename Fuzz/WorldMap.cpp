// Random bytes as a world's map file: reading it, and loading from inside it the level of one
// region it lists, must never crash, hang or allocate without bound. Entities named by the bare
// actor record of the level entry are made as well. Which region's level is loaded follows the
// input's length: each input reads one level through the map, as the levels entry reads one
// alone, and the inputs of a corpus reach every region's. Loading every region's level of the
// sample map spent most of an input on the path-mesh tiles of three regions over again.
#include "Fuzz/Support/FuzzSupport.h"
#include "Fuzz/Support/NoLoadingPauses.h"

#include "Engine/Level/Level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::World* world = GAME::Fuzz::TheEngine().GetWorld();
    GAME::Fuzz::WriteEntityRecords();
    GAME::Fuzz::WriteBytes("fuzz.map", data, size);
    if (world->LoadMap("fuzz.map", true) && world->GetNumRegions() > 0) {
        (void)world->GetLoadedLevel(static_cast<int>(size % static_cast<size_t>(world->GetNumRegions())));
    }
    world->Clear();
    GAME::Fuzz::ForgetObjectsAndRecords();
    return 0;
}
