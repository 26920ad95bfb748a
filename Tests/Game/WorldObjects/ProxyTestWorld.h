// A small game world for spawn proxies and the monsters they place: an engine that keeps the state
// of unloaded levels, two flat regions side by side with the navigation tests' baked ground (A at
// offset 0, B 40 units east), the game rules, and text records that a test writes into the game
// folder. Region A's level holds the entities the test names; unloading and loading it again goes
// through the real level state.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/World/WorldCoords.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Math/UniqueId.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {

/// An entity of region A's level file.
struct PlacedRecord {
    std::string record;
    Vec3 position;
    UniqueId id;
};

class ProxyTestWorld {
public:
    ProxyTestWorld();
    ~ProxyTestWorld();
    ProxyTestWorld(const ProxyTestWorld&) = delete;
    ProxyTestWorld& operator=(const ProxyTestWorld&) = delete;

    /// Writes a text record ("key,value," lines after its class line) into the game folder.
    void Record(const std::string& name, const std::string& className, const std::string& lines = "");
    /// Writes any file (a mesh, say) into the game folder.
    void File(const std::string& name, const std::string& bytes);
    /// Makes the game rules from "records/game/gameengine.dbr" (written empty when absent).
    void StartGame(const std::string& constants = "");
    /// Writes the map with the level of region A and loads it, then the navigation mesh.
    bool Build(const std::vector<PlacedRecord>& levelA);

    Region* A() const;
    WorldVec3 InA(float x, float z) const { return WorldVec3(A(), {x, 0.0f, z}); }
    /// Every entity of region A's loaded level (none when it is not loaded).
    std::vector<Entity*> EntitiesOfA() const;
    /// Loads region A's level when it is not loaded.
    bool LoadA();
    /// Unloads region A, keeping its level state.
    void UnloadA();
    /// Runs the hierarchy update of every entity of region A once.
    void UpdateA(int elapsedMs);

    /// The baked ground's mesh; its tile cache takes obstacle changes at Update.
    PathMeshRecast& Mesh() { return *mesh_; }

    template <class T>
    std::vector<T*> OfClass() const {
        std::vector<T*> out;
        for (Entity* entity : EntitiesOfA()) {
            if (entity->IsA<T>()) {
                out.push_back(static_cast<T*>(entity));
            }
        }
        return out;
    }

private:
    TempDir dir_;
    FileSystem files_;
    FileSystem* previousFiles_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<PathMeshRecast> mesh_;
    bool meshRegistered_ = false;
};

} // namespace GAME::Testing
