#include "Tests/Engine/Navigation/NavigationFixture.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <cstring>

namespace GAME::Testing {

namespace {

const Guid kIdA(0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u);
const Guid kIdB(0x55555555u, 0x66666666u, 0x77777777u, 0x88888888u);

/// A version-5 MAP file of the two regions, each with an empty level (the LVL header alone)
/// appended after the chunk area, and no start point.
std::vector<uint8_t> MapBytes(const std::vector<uint8_t>& levelAChunks) {
    const std::vector<uint8_t> empty = {'L', 'V', 'L', 13};
    std::vector<uint8_t> levelA = empty;
    levelA.insert(levelA.end(), levelAChunks.begin(), levelAChunks.end());
    const std::vector<uint8_t>* levels[2] = {&levelA, &empty};
    auto area = [&levels](int32_t firstLevel) {
        Bytes regions;
        regions.I32(2);
        struct R {
            IntVec3 offset;
            Guid id;
            const char* name;
        };
        int32_t at = firstLevel;
        int index = 0;
        for (const R& r :
             {R{{0, 0, 0}, kIdA, "RegionA"}, R{{NavigationWorld::kRegionBOffset, 0, 0}, kIdB, "RegionB"}}) {
            for (int32_t v : {20, 0, 20, 20, 10, 20}) {
                regions.I32(v);
            }
            regions.I32(r.offset.x).I32(r.offset.y).I32(r.offset.z);
            for (uint32_t w : r.id.words) {
                regions.U32(w);
            }
            const int32_t size = static_cast<int32_t>(levels[index++]->size());
            regions.Str(std::string("levels/") + r.name + ".lvl").Str(r.name).I32(at).I32(size);
            at += size;
        }
        Bytes starts;
        starts.I32(0);
        Bytes out;
        out.Chunk(1, regions.data).Chunk(16, starts.data);
        return out.data;
    };
    const size_t areaSize = area(0).size();
    Bytes file;
    file.U8('M').U8('A').U8('P').U8(5).U32(static_cast<uint32_t>(areaSize));
    std::vector<uint8_t> body = area(static_cast<int32_t>(8 + areaSize));
    file.data.insert(file.data.end(), body.begin(), body.end());
    for (const std::vector<uint8_t>* level : levels) {
        file.data.insert(file.data.end(), level->begin(), level->end());
    }
    return file.data;
}

/// Two triangles of a quad; corners given so that the normal points along +y for ground.
void Quad(NavigationBakeInput& in, uint32_t region, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    in.triangles.push_back({{a, b, c}, region});
    in.triangles.push_back({{a, c, d}, region});
}

/// Flat ground, as a grid of 4-unit squares so that no triangle is long and thin.
void Ground(NavigationBakeInput& in, uint32_t region) {
    for (float x = 0; x < NavigationWorld::kRegionSize; x += 4.0f) {
        for (float z = 0; z < NavigationWorld::kRegionSize; z += 4.0f) {
            Quad(in, region, {x, 0, z}, {x, 0, z + 4}, {x + 4, 0, z + 4}, {x + 4, 0, z});
        }
    }
}

/// A solid block: its top and four sides.
void Block(NavigationBakeInput& in, uint32_t region, float x0, float x1, float z0, float z1, float h) {
    Quad(in, region, {x0, h, z0}, {x0, h, z1}, {x1, h, z1}, {x1, h, z0});
    Quad(in, region, {x0, 0, z0}, {x1, 0, z0}, {x1, h, z0}, {x0, h, z0});
    Quad(in, region, {x0, 0, z1}, {x0, h, z1}, {x1, h, z1}, {x1, 0, z1});
    Quad(in, region, {x0, 0, z0}, {x0, h, z0}, {x0, h, z1}, {x0, 0, z1});
    Quad(in, region, {x1, 0, z0}, {x1, 0, z1}, {x1, h, z1}, {x1, h, z0});
}

} // namespace

NavigationBakeInput NavigationWorld::GroundInput() {
    NavigationBakeInput in;
    in.regions = {{kIdA, {0, 0, 0}}, {kIdB, {kRegionBOffset, 0, 0}}};
    Ground(in, 0);
    Ground(in, 1);
    Block(in, 0, 15.0f, 17.0f, 0.0f, 18.0f, 3.0f);
    Block(in, 0, 15.0f, 17.0f, 22.0f, 34.0f, 3.0f);
    return in;
}

const std::vector<uint8_t>& NavigationWorld::RecBytes() {
    static const std::vector<uint8_t> bytes = [] {
        BinaryWriter writer(1024);
        std::string error;
        if (!BakeNavigation(GroundInput(), writer, error)) {
            return std::vector<uint8_t>();
        }
        return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize());
    }();
    return bytes;
}

std::vector<uint8_t> NavigationWorld::LevelChunk(int32_t id, const std::vector<uint8_t>& bytes) {
    Bytes chunk;
    chunk.Chunk(static_cast<uint32_t>(id), bytes);
    return chunk.data;
}

NavigationWorld::NavigationWorld(const std::vector<uint8_t>& levelAChunks) {
    files_.AddSource(0, dir_.path().string(), false, false);
    const std::vector<uint8_t> map = MapBytes(levelAChunks);
    WriteFile(dir_.path() / "nav.map", std::string_view(reinterpret_cast<const char*>(map.data()), map.size()));
    engine_ = std::make_unique<Engine>();
    previousFiles_ = GetFileSystem();
    ok_ = engine_->Initialize(nullptr, RenderSettings{}, true, &files_);
    gEngine = engine_.get();
    ok_ = ok_ && engine_->GetWorld() != nullptr && engine_->GetWorld()->LoadMap("nav.map", true) && !RecBytes().empty();
    mesh_ = std::make_unique<PathMeshRecast>();
}

NavigationWorld::~NavigationWorld() {
    UnloadMesh();
    mesh_.reset();
    if (engine_->GetWorld() != nullptr) {
        engine_->GetWorld()->Clear();
    }
    PathFinder::Destroy();
    gEngine = nullptr;
    engine_.reset();
    SetFileSystem(previousFiles_);
}

Region* NavigationWorld::A() const {
    return engine_->GetWorld()->GetRegion(0);
}
Region* NavigationWorld::B() const {
    return engine_->GetWorld()->GetRegion(1);
}

bool NavigationWorld::LoadMesh() {
    MemoryReader reader(RecBytes().data(), RecBytes().size());
    if (!mesh_->Read(reader)) {
        return false;
    }
    PathFinder::Get().AddRecastMesh(mesh_.get());
    registered_ = true;
    return true;
}

void NavigationWorld::UnloadMesh() {
    if (registered_) {
        PathFinder::Get().RemoveRecastMesh(mesh_.get());
        mesh_->Clear();
        registered_ = false;
    }
}

} // namespace GAME::Testing
