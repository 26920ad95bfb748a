// Random bytes as a level's older path-mesh chunk (tag "PTH"): walking its records, looking up
// the regions it names and handing the rest to the path-mesh library must never crash, hang or
// allocate without bound. No such library is linked, so a stand-in takes any bytes as a mesh that
// holds nothing.
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Navigation/PathMesh.h"
#include "Utility/Bytes/MemoryReader.h"

namespace {

class EmptyMesh final : public GAME::PathMeshLibraryMesh {
public:
    void SetHeightSource(int32_t, GAME::PathMeshHeightSource* source) override {
        if (source != nullptr) {
            (void)source->HeightAt(1, 1);
        }
    }
    GAME::PathMeshPosition PositionFor(int32_t, int32_t, int32_t) const override { return {}; }
    GAME::PathMeshPosition PositionNear(int32_t, int32_t, int32_t, int32_t, int32_t) const override { return {}; }
    std::unique_ptr<GAME::PathMeshLibraryContext> CreateContext() override { return nullptr; }
};

class AnyBytes final : public GAME::PathMeshLibrary {
public:
    std::unique_ptr<GAME::PathMeshLibraryMesh> LoadMesh(std::string_view, std::span<const uint8_t>) override {
        return std::make_unique<EmptyMesh>();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::Region& region = GAME::Fuzz::OneRegionWorld();
    AnyBytes library;
    GAME::PathMesh mesh(&library, 0.5f);
    GAME::MemoryReader reader(data, size);
    if (mesh.Read(reader)) {
        (void)mesh.ContainsPoint(GAME::WorldVec3(&region, {10.0f, 0.0f, 10.0f}));
    }
    return 0;
}
