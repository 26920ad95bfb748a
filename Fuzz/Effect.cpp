// Random bytes as a particle-effect file: loading the resource must never crash, hang or allocate without bound;
// damaged data fails the load.
#include "Engine/Effects/EffectResource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::EffectResource resource(nullptr, "Effects/Fuzz.pfx");
    (void)resource.Load(data, static_cast<uint32_t>(size));
    return 0;
}
