// Random bytes as an animation file: loading the resource must never crash, hang or allocate without bound;
// damaged data fails the load.
#include "Engine/Animation/GraphicsAnim.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::GraphicsAnim resource(nullptr, "Animations/Fuzz.anm");
    (void)resource.Load(data, static_cast<uint32_t>(size));
    return 0;
}
