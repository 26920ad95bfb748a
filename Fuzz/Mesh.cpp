// Random bytes as a mesh file: loading the resource must never crash, hang or allocate without bound;
// damaged data fails the load.
#include "Engine/Meshes/GraphicsMesh.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::GraphicsMesh resource(nullptr, "Meshes/Fuzz.msh");
    (void)resource.Load(data, static_cast<uint32_t>(size));
    return 0;
}
