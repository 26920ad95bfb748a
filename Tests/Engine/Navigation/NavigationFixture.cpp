/*
 * Builds the navigation tests' world from nothing: a map file written byte by byte, an engine that
 * loads it, and a Recast mesh baked from generated ground. MapBytes and GroundInput lay out the
 * same row of regions, one for the engine and one for the baker, and share RegionId and
 * RegionOffset so that the two agree. Baked bytes are cached for the process, while engine, files
 * and mesh belong to one NavigationWorld and are taken down in a fixed order by its destructor.
 */
#include "Tests/Engine/Navigation/NavigationFixture.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace GAME::Testing {

namespace {

// The map file and the baked mesh must use the same identities: reading a mesh that names a region
// the world does not hold fails.
const Guid kIdA(0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u);
const Guid kIdB(0x55555555u, 0x66666666u, 0x77777777u, 0x88888888u);

/// The identity of the region at that place in the row.
Guid RegionId(int index) {
    if (index < 2) {
        return index == 0 ? kIdA : kIdB;
    }
    // The index goes into each word, so region 2 gets 0x99990002, 0xAAAA0002 and so on, distinct
    // from its neighbours.
    const auto i = static_cast<uint32_t>(index);
    return Guid(0x99990000u + i, 0xAAAA0000u + i, 0xBBBB0000u + i, 0xCCCC0000u + i);
}

/// "RegionA", "RegionB", then "RegionC" and on.
std::string RegionName(int index) {
    return std::string("Region") + static_cast<char>('A' + index);
}

// Offset along x in whole units: with a side of 40, region 2 starts at 80.
int32_t RegionOffset(int index, int side) {
    return index * side;
}

/// A version-5 MAP file of the regions, each with a level (the LVL header and every level's
/// chunks; region A's own after them) appended after the chunk area, and no start point.
std::vector<uint8_t> MapBytes(const std::vector<uint8_t>& levelAChunks, int regionCount, int side,
                              const std::vector<uint8_t>& everyLevelChunks) {
    std::vector<uint8_t> every = {'L', 'V', 'L', 13};
    every.insert(every.end(), everyLevelChunks.begin(), everyLevelChunks.end());
    std::vector<uint8_t> levelA = every;
    levelA.insert(levelA.end(), levelAChunks.begin(), levelAChunks.end());
    // The entries all point at the same shared bytes; just the first is then redirected to region
    // A's longer version.
    std::vector<const std::vector<uint8_t>*> levels(static_cast<size_t>(regionCount), &every);
    levels[0] = &levelA;
    // Builds the chunk area for a given file position of the first level. The region records hold
    // absolute positions of level data that lies behind them, so the area's size must be known
    // before its contents can be final.
    auto area = [&levels, regionCount, side](int32_t firstLevel) {
        Bytes regions;
        regions.I32(regionCount);
        int32_t at = firstLevel;
        // Integer division: a side of 40 gives 20, and so would 41.
        const int32_t half = side / 2;
        for (int index = 0; index < regionCount; ++index) {
            for (int32_t v : {half, 0, half, half, 10, half}) {
                regions.I32(v);
            }
            regions.I32(RegionOffset(index, side)).I32(0).I32(0);
            for (uint32_t w : RegionId(index).words) {
                regions.U32(w);
            }
            const int32_t size = static_cast<int32_t>(levels[static_cast<size_t>(index)]->size());
            const std::string name = RegionName(index);
            regions.Str("levels/" + name + ".lvl").Str(name).I32(at).I32(size);
            // Levels are stored back to back in region order, so the next one starts where this
            // one ends. The loop that appends them to the file must keep that order.
            at += size;
        }
        Bytes starts;
        starts.I32(0);
        Bytes out;
        out.Chunk(1, regions.data).Chunk(16, starts.data);
        return out.data;
    };
    // A first pass with position 0 just measures. Positions take four bytes whatever their value,
    // so the second pass has the same size.
    const size_t areaSize = area(0).size();
    Bytes file;
    file.U8('M').U8('A').U8('P').U8(5).U32(static_cast<uint32_t>(areaSize));
    // The 8 counts the four tag and version bytes and the four-byte area size in front of the
    // area.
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
void Ground(NavigationBakeInput& in, uint32_t region, int side) {
    const auto size = static_cast<float>(side);
    // A side of 40 gives 10 by 10 squares, or 200 triangles. Sides should be multiples of 4: with
    // 42 the last square would reach 44, past the region's border.
    for (float x = 0; x < size; x += 4.0f) {
        for (float z = 0; z < size; z += 4.0f) {
            Quad(in, region, {x, 0, z}, {x, 0, z + 4}, {x + 4, 0, z + 4}, {x + 4, 0, z});
        }
    }
}

/// A solid block: its top and four sides.
void Block(NavigationBakeInput& in, uint32_t region, float x0, float x1, float z0, float z1, float h) {
    // There is no underside. The top is baked as ground too, which the unreachable-goal test
    // relies on.
    Quad(in, region, {x0, h, z0}, {x0, h, z1}, {x1, h, z1}, {x1, h, z0});
    Quad(in, region, {x0, 0, z0}, {x1, 0, z0}, {x1, h, z0}, {x0, h, z0});
    Quad(in, region, {x0, 0, z1}, {x0, h, z1}, {x1, h, z1}, {x1, 0, z1});
    Quad(in, region, {x0, 0, z0}, {x0, h, z0}, {x0, h, z1}, {x0, 0, z1});
    Quad(in, region, {x1, 0, z0}, {x1, 0, z1}, {x1, h, z1}, {x1, h, z0});
}

} // namespace

NavigationBakeInput NavigationWorld::GroundInput(int regionCount, int regionSide, bool wallInA) {
    NavigationBakeInput in;
    for (int index = 0; index < regionCount; ++index) {
        // Triangles stay in region coordinates starting at 0; the offset stored with the region
        // moves them to their place in the row. The triangles' region number is the index in this
        // list.
        in.regions.push_back({RegionId(index), {RegionOffset(index, regionSide), 0, 0}});
        Ground(in, static_cast<uint32_t>(index), regionSide);
    }
    if (wallInA) {
        // The tests repeat these bounds as plain numbers (15, 17, 18, 22, 34), so a change here
        // must be made there as well.
        Block(in, 0, 15.0f, 17.0f, 0.0f, 18.0f, 3.0f);
        Block(in, 0, 15.0f, 17.0f, 22.0f, 34.0f, 3.0f);
    }
    return in;
}

const std::vector<uint8_t>& NavigationWorld::RecBytes(int regionCount, int regionSide, bool wallInA) {
    static std::mutex lock;
    static std::map<std::tuple<int, int, bool>, std::vector<uint8_t>> baked;
    // Held during the bake too, so that two threads asking for the same ground do not bake it
    // twice.
    const std::lock_guard<std::mutex> hold(lock);
    const auto found = baked.find({regionCount, regionSide, wallInA});
    if (found != baked.end()) {
        return found->second;
    }
    BinaryWriter writer(1024);
    std::string error;
    // Creates the entry before baking, so a failed bake leaves empty bytes that later calls return
    // without trying again. Map entries do not move when others are added, which keeps the
    // returned references valid.
    std::vector<uint8_t>& bytes = baked[{regionCount, regionSide, wallInA}];
    if (BakeNavigation(GroundInput(regionCount, regionSide, wallInA), writer, error)) {
        bytes.assign(writer.GetData(), writer.GetData() + writer.GetSize());
    }
    return bytes;
}

std::vector<uint8_t> NavigationWorld::LevelChunk(int32_t id, const std::vector<uint8_t>& bytes) {
    Bytes chunk;
    chunk.Chunk(static_cast<uint32_t>(id), bytes);
    return chunk.data;
}

// At least two regions are made whatever was asked for, because B() needs the second one.
NavigationWorld::NavigationWorld(const std::vector<uint8_t>& levelAChunks, int regionCount, int regionSide,
                                 const std::vector<uint8_t>& everyLevelChunks, bool wallInA)
    : regionCount_(std::max(regionCount, kDefaultRegionCount)), regionSide_(regionSide), wallInA_(wallInA) {
    files_.AddSource(0, dir_.path().string(), false, false);
    const std::vector<uint8_t> map = MapBytes(levelAChunks, regionCount_, regionSide_, everyLevelChunks);
    WriteFile(dir_.path() / "nav.map", std::string_view(reinterpret_cast<const char*>(map.data()), map.size()));
    engine_ = std::make_unique<Engine>();
    // Remembered before Initialize is given this world's files, so that the destructor can put it
    // back.
    previousFiles_ = GetFileSystem();
    ok_ = engine_->Initialize(nullptr, RenderSettings{}, true, &files_);
    gEngine = engine_.get();
    // Each step runs only if those before it succeeded, so a failed engine start skips the map,
    // and a failed bake also makes Ok() false.
    ok_ = ok_ && engine_->GetWorld() != nullptr && engine_->GetWorld()->LoadMap("nav.map", true) &&
          !RecBytes(regionCount_, regionSide_, wallInA_).empty();
    mesh_ = std::make_unique<PathMeshRecast>();
}

// The order matters: the mesh leaves the path finder before it is freed, the world is cleared
// while the path finder still exists, and gEngine is reset before its engine goes. The earlier
// file system returns last, before the members, files_ among them, are destroyed.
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

// Uses the world without checking it, so call this, B() and the helpers built on them only once
// Ok() has returned true.
Region* NavigationWorld::A() const {
    return engine_->GetWorld()->GetRegion(0);
}
Region* NavigationWorld::B() const {
    return engine_->GetWorld()->GetRegion(1);
}
Region* NavigationWorld::At(int index) const {
    return index >= 0 && index < regionCount_ ? engine_->GetWorld()->GetRegion(index) : nullptr;
}

WorldVec3 NavigationWorld::InRow(float x, float z) const {
    // With a side of 40, x = 40 is region 1 at local 0. Points off the row stay relative to the
    // nearest end: in a row of two, x = 85 gives region 1 at local 45.
    const int index = std::clamp(static_cast<int>(x / static_cast<float>(regionSide_)), 0, regionCount_ - 1);
    return WorldVec3(At(index), {x - static_cast<float>(RegionOffset(index, regionSide_)), 0.0f, z});
}

bool NavigationWorld::LoadMesh() {
    const std::vector<uint8_t>& bytes = RecBytes(regionCount_, regionSide_, wallInA_);
    MemoryReader reader(bytes.data(), bytes.size());
    if (!mesh_->Read(reader)) {
        return false;
    }
    // The path finder gets a plain pointer; ownership stays here, so the mesh must be unregistered
    // before it is freed.
    PathFinder::Get().AddRecastMesh(mesh_.get());
    registered_ = true;
    return true;
}

void NavigationWorld::UnloadMesh() {
    // Does nothing unless LoadMesh succeeded, so a test may unload early and the destructor can
    // still call it.
    if (registered_) {
        PathFinder::Get().RemoveRecastMesh(mesh_.get());
        mesh_->Clear();
        registered_ = false;
    }
}

} // namespace GAME::Testing
