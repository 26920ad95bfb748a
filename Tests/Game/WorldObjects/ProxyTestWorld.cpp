/*
 * Gives the proxy tests a world of their own: a temporary directory of text records, an engine
 * running on it, a map of two regions and a baked navigation mesh. The constructor brings up the
 * engine; then records are written, StartGame creates the game rules, Build writes and loads the
 * map, and LoadA brings in region A, whose entities UpdateA moves forward. The object manager,
 * path finder, file system and engine pointer are shared by the whole process, so two of these
 * worlds must not be alive at once, and the destructor takes them down in a fixed order.
 */
#include "Tests/Game/WorldObjects/ProxyTestWorld.h"

#include "Engine/Entities/Entity.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Utility/Bytes/MemoryReader.h"

namespace GAME::Testing {

namespace {

/// Runs the game's rules rather than the level tools: unloaded levels keep their state in memory.
class GameMachineEngine : public Engine {
public:
    bool IsToolMode() const override { return false; }
};

/// The entity chunk of a level: the record names, then each entity with its frame and unique id.
std::vector<uint8_t> EntityChunk(const std::vector<PlacedRecord>& entities) {
    // Each record name is stored once and entities refer to it by index: a wolf, a camp and
    // another wolf give two names and the indices 0, 1, 0.
    std::vector<std::string> names;
    for (const PlacedRecord& e : entities) {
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
    for (const PlacedRecord& e : entities) {
        const auto index = std::find(names.begin(), names.end(), e.record) - names.begin();
        block.U32(static_cast<uint32_t>(index)).Coords(GAME::Coords::FromTranslation(e.position));
        block.U32(1);
        for (int w = 0; w < 4; ++w) {
            block.U32(e.id.GetWord(w));
        }
    }
    return block.data;
}

/// A version-5 map of the two regions of the baked ground, their levels appended after the chunk
/// area.
std::vector<uint8_t> MapBytes(const std::vector<uint8_t>& levelA) {
    const NavigationBakeInput ground = NavigationWorld::GroundInput();
    const std::vector<uint8_t> empty = {'L', 'V', 'L', 13};
    const std::vector<uint8_t>* levels[2] = {&levelA, &empty};
    auto area = [&](int32_t firstLevel) {
        Bytes regions;
        regions.I32(2);
        int32_t at = firstLevel;
        for (int i = 0; i < 2; ++i) {
            for (int32_t v : {20, 0, 20, 20, 10, 20}) {
                regions.I32(v);
            }
            const IntVec3& offset = ground.regions[static_cast<size_t>(i)].offset;
            regions.I32(offset.x).I32(offset.y).I32(offset.z);
            for (uint32_t w : ground.regions[static_cast<size_t>(i)].id.words) {
                regions.U32(w);
            }
            const std::string name = i == 0 ? "RegionA" : "RegionB";
            const auto size = static_cast<int32_t>(levels[i]->size());
            regions.Str("levels/" + name + ".lvl").Str(name).I32(at).I32(size);
            at += size;
        }
        Bytes starts;
        starts.I32(0);
        Bytes out;
        out.Chunk(1, regions.data).Chunk(16, starts.data);
        return out.data;
    };
    // The area holds the file offsets of the levels, which depend on its own length. Offsets have
    // a fixed width, so a trial run from 0 has the final length. Four bytes of tag and version and
    // four of size precede the area, so region A's level starts at 8 + areaSize and B's right
    // after it.
    const size_t areaSize = area(0).size();
    Bytes file;
    file.U8('M').U8('A').U8('P').U8(5).U32(static_cast<uint32_t>(areaSize));
    file.Raw(area(static_cast<int32_t>(8 + areaSize)));
    for (const std::vector<uint8_t>* level : levels) {
        file.Raw(*level);
    }
    return file.data;
}

} // namespace

ProxyTestWorld::ProxyTestWorld() {
    ObjectManager::DeleteInstance();
    files_.AddSource(0, dir_.path().string(), false, false);
    // Taken before Initialize receives files_, so that the destructor can put the earlier file
    // system back.
    previousFiles_ = GetFileSystem();
    engine_ = std::make_unique<GameMachineEngine>();
    engine_->Initialize(nullptr, RenderSettings{}, true, &files_);
    gEngine = engine_.get();
    // Records are read from the text files that Record writes, not from an archive.
    ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
    mesh_ = std::make_unique<PathMeshRecast>();
}

ProxyTestWorld::~ProxyTestWorld() {
    // The path finder was given a plain pointer to the mesh, so it must let go of it before the
    // mesh is freed. The flag stays false if Build failed, and then there is nothing to remove.
    if (meshRegistered_) {
        PathFinder::Get().RemoveRecastMesh(mesh_.get());
        mesh_->Clear();
    }
    mesh_.reset();
    ObjectManager& objects = ObjectManager::Instance();
    if (World* world = engine_->GetWorld()) {
        // Entities a test placed itself (players, heroes) are taken out before their regions go.
        for (uint32_t id = 1; id < 100000; ++id) {
            if (auto* entity = objects.GetObject<Entity>(id); entity != nullptr && entity->IsInWorld()) {
                world->RemoveEntity(entity);
            }
        }
        world->Clear();
    }
    DestroyGameEngine();
    // One at a time: an owner going first hands what it owns (a character's buffs) to the queue
    // itself, which a single sweep over every id would have queued without it.
    for (uint32_t id = 1; id < 100000 && objects.GetObjectCount() > 0; ++id) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object);
            objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        }
    }
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    ObjectManager::DeleteInstance();
    PathFinder::Destroy();
    // The global pointer is cleared before the engine it points to is destroyed, and the earlier
    // file system is put back before the member files_ goes away.
    gEngine = nullptr;
    engine_.reset();
    SetFileSystem(previousFiles_);
}

void ProxyTestWorld::Record(const std::string& name, const std::string& className, const std::string& lines) {
    WriteFile(dir_.path() / name, "Class," + className + ",\n" + lines);
}

void ProxyTestWorld::File(const std::string& name, const std::string& bytes) {
    WriteFile(dir_.path() / name, bytes);
}

void ProxyTestWorld::StartGame(const std::string& constants) {
    // Written first, so the constants are on disk when the game engine is created.
    Record("records/game/gameengine.dbr", "GameEngine", constants);
    CreateGameEngine();
}

bool ProxyTestWorld::Build(const std::vector<PlacedRecord>& levelA) {
    std::vector<uint8_t> level = {'L', 'V', 'L', 13};
    if (!levelA.empty()) {
        const std::vector<uint8_t> chunk = NavigationWorld::LevelChunk(5, EntityChunk(levelA));
        level.insert(level.end(), chunk.begin(), chunk.end());
    }
    const std::vector<uint8_t> map = MapBytes(level);
    // The size is passed because the map bytes contain zeros, at which a plain C string would end.
    WriteFile(dir_.path() / "proxies.map", std::string_view(reinterpret_cast<const char*>(map.data()), map.size()));
    if (engine_->GetWorld() == nullptr || !engine_->GetWorld()->LoadMap("proxies.map", true)) {
        return false;
    }
    const std::vector<uint8_t>& rec = NavigationWorld::RecBytes();
    MemoryReader reader(rec.data(), rec.size());
    if (rec.empty() || !mesh_->Read(reader)) {
        return false;
    }
    PathFinder::Get().AddRecastMesh(mesh_.get());
    meshRegistered_ = true;
    return true;
}

Region* ProxyTestWorld::A() const {
    return engine_->GetWorld()->GetRegion(0);
}

std::vector<Entity*> ProxyTestWorld::EntitiesOfA() const {
    std::vector<Entity*> all;
    if (Level* level = A()->PeekLevel()) {
        level->CollectAll(all, 0);
    }
    return all;
}

bool ProxyTestWorld::LoadA() {
    return A()->GetLoadedLevel(false) != nullptr;
}

void ProxyTestWorld::UnloadA() {
    A()->Unload(true);
    // Unloading leaves objects queued; emptying the queue here means an id lookup right after the
    // call finds nothing.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
}

void ProxyTestWorld::UpdateA(int elapsedMs) {
    // The list is a snapshot, so monsters that a proxy places during the loop get their first
    // update in the next call. Entities with a parent are left to the parent's UpdateHierarchy;
    // updating them here too would count their time twice.
    for (Entity* entity : EntitiesOfA()) {
        if (entity->GetParent() == nullptr) {
            entity->UpdateHierarchy(elapsedMs);
        }
    }
}

} // namespace GAME::Testing
