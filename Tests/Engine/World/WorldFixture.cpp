/*
 * Supplies what the world tests share: small entity classes with visible state, builders for level
 * and map bytes, and a fixture that sets up an engine over a folder of its own. SetUp loads
 * records whose Class entries name the entity classes, so level data that refers to such a record
 * creates these props. A test usually builds bytes with LevelBytes and MapBuilder, stores them
 * with Put, and loads them by name through the file system. TearDown undoes the global state that
 * SetUp installed.
 */
#include "Tests/Engine/World/WorldFixture.h"

#include "Engine/Level/BoxTests.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Tests/Support/ArzFixture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

namespace GAME::Testing {

// The registered names are the strings that the records in SetUp give as Class, so renaming a
// class means changing its record too.
GAME_REGISTER_CLASS(TestProp, Entity);
GAME_REGISTER_CLASS(TestKeeper, TestProp);
GAME_REGISTER_CLASS(TestDiscardable, TestProp);

void TestProp::UpdateBounds() {
    // The box is centred on the region position and ignores rotation.
    SetBounds(AABB{GetCoords().GetOrigin().GetRegionPosition(), half}, false);
}

void TestProp::IntersectRay(const Ray& ray, RayHit& hit, uint32_t) const {
    hit.distance = RayIntersectsBox(GetBounds(false), ray);
    // On a miss the distance is not below kNoHit, so the point stays at the ray's origin instead
    // of being thrown far along the ray.
    hit.point = ray.origin + ray.direction * (hit.distance < kNoHit ? hit.distance : 0.0f);
}

void TestProp::Update(int) {
    ++updates;
    // Growth happens once: with half 1 and growBy 2, the next update makes half 3, and later ones
    // leave it there until growBy is set again.
    if (growBy != 0.0f) {
        half += Vec3{growBy, growBy, growBy};
        growBy = 0.0f;
        UpdateBounds();
    }
}

void TestProp::ReadLevelData(MemoryReader& reader) {
    levelData = reader.ReadUInt32();
}

void TestProp::WriteLevelData(BinaryWriter& writer) const {
    // Zero stands for no data: no bytes are written, not a zero word.
    if (levelData != 0) {
        writer.WriteUInt32(levelData);
    }
}

// Must write exactly what LoadState reads, one 32-bit word.
void TestKeeper::SaveState(BinaryWriter& writer) const {
    writer.WriteUInt32(hitPoints);
}

void TestKeeper::LoadState(MemoryReader& reader) {
    hitPoints = reader.ReadUInt32();
}

std::vector<uint8_t> LevelBytes(int version, const std::vector<LevelEntity>& entities,
                                const std::vector<uint8_t>& extraChunks) {
    Bytes file;
    file.U8('L').U8('V').U8('L').U8(static_cast<uint8_t>(version));
    // Without entities chunk 5 is left out entirely, rather than written with zero counts.
    if (!entities.empty()) {
        std::vector<std::string> names;
        for (const LevelEntity& e : entities) {
            // Each record name is stored once, in order of first use. Entities with records a, b,
            // a give the names a, b and the indices 0, 1, 0.
            if (std::find(names.begin(), names.end(), e.record) == names.end()) {
                names.push_back(e.record);
            }
        }
        Bytes block;
        block.I32(static_cast<int32_t>(names.size()));
        for (const std::string& n : names) {
            block.Str(n);
        }
        block.I32(static_cast<int32_t>(entities.size()));
        for (const LevelEntity& e : entities) {
            const auto index = std::find(names.begin(), names.end(), e.record) - names.begin();
            block.U32(static_cast<uint32_t>(index)).Coords(e.coords);
            // From version 12 a flag word follows the coordinates, and the four id words only if
            // it is 1. Earlier versions have neither.
            if (version >= 12) {
                block.U32(e.hasId ? 1 : 0);
                if (e.hasId) {
                    for (int w = 0; w < 4; ++w) {
                        block.U32(e.id.GetWord(w));
                    }
                }
            }
        }
        file.Chunk(5, block.data);
    }
    // Added as it stands, so the caller must supply complete chunks with their headers.
    file.Raw(extraChunks);
    return file.data;
}

std::vector<uint8_t> MapBuilder::Build() const {
    // Runs twice: first with zero offsets to learn the size, then with the real ones. This works
    // because an offset takes four bytes whatever its value.
    auto area = [this](const std::vector<int32_t>& offsets) {
        Bytes regionChunk;
        regionChunk.I32(static_cast<int32_t>(regions.size()));
        for (size_t i = 0; i < regions.size(); ++i) {
            const MapRegion& r = regions[i];
            for (float v : {r.centre.x, r.centre.y, r.centre.z, r.half.x, r.half.y, r.half.z}) {
                // This form stores the box as whole numbers, so fractions are lost: 2.5 becomes 2.
                regionChunk.I32(static_cast<int32_t>(v));
            }
            regionChunk.I32(r.offset.x).I32(r.offset.y).I32(r.offset.z);
            for (uint32_t w : r.id.words) {
                regionChunk.U32(w);
            }
            if (version == 5) {
                regionChunk.Str(r.mapName);
            }
            regionChunk.Str(r.name);
            // A region with level bytes gets the computed place and size; any other keeps the
            // values the test set, which need not point at real data.
            const bool inside = i < levels.size() && !levels[i].empty();
            regionChunk.I32(inside ? offsets[i] : r.levelOffset);
            regionChunk.I32(inside ? static_cast<int32_t>(levels[i].size()) : r.levelSize);
        }
        Bytes starts;
        starts.I32(static_cast<int32_t>(startPoints.size()));
        for (const auto& [region, p] : startPoints) {
            starts.I32(region).F32(p.x).F32(p.y).F32(p.z);
        }
        Bytes out;
        if (startPointsFirst) {
            out.Chunk(16, starts.data).Chunk(1, regionChunk.data);
        } else {
            out.Chunk(1, regionChunk.data).Chunk(16, starts.data);
        }
        out.Raw(extraChunks);
        return out.data;
    };
    std::vector<int32_t> offsets(regions.size(), 0);
    const size_t areaSize = area(offsets).size();
    // The area follows 8 bytes: three letters, the version and the area size. With an area of 200
    // bytes and a first level of 100, the levels start at 208 and 308.
    size_t at = 8 + areaSize;
    for (size_t i = 0; i < regions.size(); ++i) {
        if (i < levels.size() && !levels[i].empty()) {
            offsets[i] = static_cast<int32_t>(at);
            at += levels[i].size();
        }
    }
    Bytes file;
    file.U8('M').U8('A').U8('P').U8(static_cast<uint8_t>(version)).U32(static_cast<uint32_t>(areaSize));
    file.Raw(area(offsets));
    // Same order as the offsets above were counted in; an empty level adds no bytes to either.
    for (const auto& level : levels) {
        file.Raw(level);
    }
    return file.data;
}

void WorldFixture::SetUp() {
    ArzBuilder arz;
    arz.Add("records\\test\\prop.dbr", RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("TestProp")}));
    arz.Add("records\\test\\keeper.dbr", RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("TestKeeper")}));
    arz.Add("records\\test\\discard.dbr", RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("TestDiscardable")}));
    arz.Add("records\\test\\plain.dbr", RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("Object")}));
    arz.Add("records\\test\\held.dbr", RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("TestHeldProp")}));
    ASSERT_TRUE(archive_.Load(arz.Build(), false));
    ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);

    engine_ = std::make_unique<Engine>();
    fileSystem_ = std::make_unique<FileSystem>();
    fileSystem_->AddSource(0, dir_.path().string(), false, false);
    engine_->SetFileSystem(fileSystem_.get());
    engine_->SetSaveFolder(dir_ / "save/");
    // Kept so that TearDown can put back the file system that was in place before the test.
    previousFileSystem_ = GetFileSystem();
    SetFileSystem(fileSystem_.get());
    gEngine = engine_.get();
}

void WorldFixture::TearDown() {
    // The manager leaves objects still registered at shutdown alone, so the test ends them. Ids
    // are handed out from 1 in a fresh manager.
    ObjectManager& objects = ObjectManager::Instance();
    // Ids can have gaps, so each is looked up. The loop ends once no object is left, and the upper
    // bound keeps it finite if one cannot be reached.
    for (uint32_t id = 1; id < 100000 && objects.GetObjectCount() > 0; ++id) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object);
        }
    }
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    ObjectManager::DeleteInstance();
    // The globals are reset before the objects behind them are freed, and the engine goes before
    // the file system it was given.
    gEngine = nullptr;
    SetFileSystem(previousFileSystem_);
    engine_.reset();
    fileSystem_.reset();
}

void WorldFixture::Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFile(dir_.path() / name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace GAME::Testing
