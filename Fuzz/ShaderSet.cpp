// Random bytes as a shader-set file: loading the resource must never crash, hang or allocate without bound;
// damaged data fails the load.
#include "Engine/Graphics/GraphicsShader2.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::GraphicsShader2 resource(nullptr, "Shaders/Fuzz.ssh");
    (void)resource.Load(data, static_cast<uint32_t>(size));
    return 0;
}
