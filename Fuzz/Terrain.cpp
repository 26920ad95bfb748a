// Random bytes as a level's terrain chunk: an int32 kind (0 the editable terrain, 2 the run-time
// one), then the terrain's own data, read as a level of the newest version reads it.
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Utility/Bytes/MemoryReader.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kLevelVersion = 13;
    GAME::Region& region = GAME::Fuzz::OneRegionWorld();
    GAME::MemoryReader reader(data, size);
    const int32_t kind = reader.ReadInt32();
    std::unique_ptr<GAME::TerrainBase> terrain;
    if (kind == 2) {
        terrain = std::make_unique<GAME::TerrainRT>(&region);
    } else {
        terrain = std::make_unique<GAME::Terrain>(&region);
    }
    (void)terrain->Load(reader, kLevelVersion);
    terrain.reset();
    GAME::Fuzz::ForgetObjectsAndRecords();
    return 0;
}
