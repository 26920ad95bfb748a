// Random bytes as the grid region payload of a level's terrain chunk: reading it (the piece-set
// record it names, the sizes, the wall lattice, the feature cells and the entrance list), building
// its cells, applying its entrances and writing it again must never crash, hang or allocate
// without bound. The piece set the seeds name is a bare record without meshes.
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Level/GridRegion.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::Region& region = GAME::Fuzz::OneRegionWorld();
    static const bool written = [] {
        const std::string text = "Class,GridSystem,\ncellSpacingX,4,\ncellSpacingZ,4,\n";
        GAME::Fuzz::WriteBytes(GAME::Fuzz::kGridRecord, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        return true;
    }();
    (void)written;
    GAME::Fuzz::WriteEntityRecords();
    {
        GAME::GridRegion grid(&region);
        GAME::MemoryReader reader(data, size);
        if (grid.Read(reader)) {
            grid.ApplyEntrances();
            (void)grid.GetBoundingBox();
            GAME::BinaryWriter writer(1024);
            grid.Write(writer);
        }
    }
    GAME::Fuzz::ForgetObjectsAndRecords();
    return 0;
}
