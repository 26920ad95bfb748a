// Random bytes as a level's path-mesh chunk: reading its layers and compressed tiles must never
// crash, hang or allocate without bound. The mesh's regions are looked up in a world of one
// region (see OneRegionWorld).
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Navigation/PathMeshRecast.h"
#include "Utility/Bytes/MemoryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::Region& region = GAME::Fuzz::OneRegionWorld();
    GAME::PathMeshRecast mesh;
    GAME::MemoryReader reader(data, size);
    if (mesh.Read(reader)) {
        // A mesh that was read is searched: its tiles must hold what Detour expects.
        (void)mesh.ContainsPoint(GAME::WorldVec3(&region, {10.0f, 0.0f, 10.0f}));
    }
    return 0;
}
