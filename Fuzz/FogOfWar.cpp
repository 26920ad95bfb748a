// Random bytes as a region's explored map (.fow) from a character's save: loading it over a
// region's grid must never crash, hang or allocate without bound; a damaged file leaves the grid.
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/World/FogOfWar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = GAME::Fuzz::WriteBytes("fuzz.fow", data, size);
    GAME::FogOfWar fog;
    (void)fog.Init(40, 40);
    fog.Load(path);
    (void)fog.IsFogged({10.0f, 0.0f, 10.0f});
    return 0;
}
