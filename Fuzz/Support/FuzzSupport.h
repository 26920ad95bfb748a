// What the fuzz entries share: a folder of this process for readers that only take a path, the
// game's file system over it, and one engine with its world for the readers that look regions up.
// Everything is made on first use and lives until the process ends; one thread only.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace GAME::Fuzz {

/// A fresh folder named after the process, so that several fuzzers may run side by side.
inline const std::string& Folder() {
    static const std::string folder = [] {
        std::string path = "/tmp/oska_fuzz_files_" + std::to_string(getpid());
        mkdir(path.c_str(), 0700);
        return path;
    }();
    return folder;
}

/// Writes the bytes to a file below the folder, making the folders on the way.
inline std::string WriteBytes(const std::string& relativePath, const uint8_t* data, size_t size) {
    std::string path = Folder();
    for (size_t slash = relativePath.find('/'); slash != std::string::npos; slash = relativePath.find('/', slash + 1)) {
        mkdir((Folder() + "/" + relativePath.substr(0, slash)).c_str(), 0700);
    }
    path += "/" + relativePath;
    if (FILE* file = fopen(path.c_str(), "wb")) {
        if (size > 0) {
            fwrite(data, 1, size, file);
        }
        fclose(file);
    }
    return path;
}

/// The game's file system serving the folder, installed as the one readers open paths through.
inline FileSystem& Files() {
    static FileSystem* files = [] {
        auto* made = new FileSystem;
        made->AddSource(0, Folder(), false, false);
        SetFileSystem(made);
        return made;
    }();
    return *files;
}

/// The engine started without a window, as the tools start it, over the folder's file system.
/// Its world holds whatever map the entry loaded last.
inline Engine& TheEngine() {
    static Engine* engine = [] {
        FileSystem& files = Files();
        auto* made = new Engine;
        if (!made->Initialize(nullptr, RenderSettings{}, true, &files)) {
            fprintf(stderr, "the engine did not start\n");
            abort();
        }
        gEngine = made;
        return made;
    }();
    return *engine;
}

} // namespace GAME::Fuzz

namespace GAME::Fuzz {

/// What the game does between frames for the objects an input made: destroys those whose end was
/// queued, and forgets the records looked up, so that the names of one input (each missing one
/// kept as an empty table) do not pile up over millions.
inline void ForgetObjectsAndRecords() {
    ObjectManager& objects = ObjectManager::Instance();
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    objects.ClearTables();
}

/// The record every entity of the level seeds names (see fuzz_seeds): a bare actor, so that the
/// entities a level lists are made, placed and kept in its space.
inline constexpr const char* kEntityRecord = "records/fuzz/actor.dbr";

/// The piece set every grid-region seed names (see fuzz_seeds): a bare grid record without
/// meshes, which the grid-region entry writes.
inline constexpr const char* kGridRecord = "records/fuzz/grid.dbr";

/// Writes the entity record beside the inputs and has the records read from loose files; the
/// file system looks names up in lower case.
inline void WriteEntityRecords() {
    static const bool written = [] {
        const std::string text = "Class,Actor,\n";
        WriteBytes(kEntityRecord, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        return true;
    }();
    (void)written;
    ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
}

/// The id of the one region of OneRegionWorld; the navigation seeds name it.
inline constexpr uint32_t kRegionIdWords[4] = {0x0f0f0001, 0x0f0f0002, 0x0f0f0003, 0x0f0f0004};

/// A world of one empty 40 x 20 x 40 region, loaded once from a map file laid out by hand, for the
/// readers of what a region holds (levels, terrain, path meshes).
inline Region& OneRegionWorld() {
    static Region* region = [] {
        std::string regions;
        auto put = [](std::string& out, uint32_t v) {
            for (int shift = 0; shift < 32; shift += 8) {
                out.push_back(static_cast<char>((v >> shift) & 0xff));
            }
        };
        put(regions, 1);
        for (uint32_t v : {20u, 0u, 20u, 20u, 10u, 20u, 0u, 0u, 0u}) {
            put(regions, v);
        }
        for (uint32_t w : kRegionIdWords) {
            put(regions, w);
        }
        const std::string name = "Fuzz";
        put(regions, static_cast<uint32_t>(name.size()));
        regions += name;
        put(regions, 0); // no level in the map: the entries read theirs into the region
        put(regions, 0);
        std::string area;
        put(area, 1);
        put(area, static_cast<uint32_t>(regions.size()));
        area += regions;
        std::string map = {'M', 'A', 'P', 6};
        put(map, static_cast<uint32_t>(area.size()));
        map += area;
        WriteBytes("fuzzregion.map", reinterpret_cast<const uint8_t*>(map.data()), map.size());
        World* world = TheEngine().GetWorld();
        if (world == nullptr || !world->LoadMap("fuzzregion.map", false) || world->GetRegion(0) == nullptr) {
            fprintf(stderr, "the one-region map did not load\n");
            abort();
        }
        return world->GetRegion(0);
    }();
    return *region;
}

} // namespace GAME::Fuzz
