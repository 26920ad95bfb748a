#include "MapKind.h"

#include "RecordKind.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Tools/ContentBuilder/World/LevelWriter.h"
#include "Tools/ContentBuilder/World/MapWriter.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Hash/MD5.h"

#include <map>
#include <set>

namespace GAME {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return text;
}

/// The same region of the same map gets the same id on every build.
Guid RegionId(const std::string& mapFile, const std::string& region) {
    const Md5Digest digest = HashName(Lower(mapFile + "/" + region));
    Guid id;
    for (size_t i = 0; i < 4; ++i) {
        id.words[i] = uint32_t(digest.bytes[i * 4]) | uint32_t(digest.bytes[i * 4 + 1]) << 8 |
                      uint32_t(digest.bytes[i * 4 + 2]) << 16 | uint32_t(digest.bytes[i * 4 + 3]) << 24;
    }
    return id;
}

/// The records the levels name, read from the database this build made, for as long as the kind
/// runs; the object manager is left as it was found, with nothing cached.
class BuiltRecords {
public:
    explicit BuiltRecords(const std::string& database) {
        loaded_ = archive_.Load(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(database.data()), database.size()), false);
        TableDepot& depot = ObjectManager::Instance().GetTableDepot();
        depot.SetArchive(&archive_);
        depot.SetReadsFromArchive(true);
    }
    ~BuiltRecords() {
        ObjectManager& objects = ObjectManager::Instance();
        objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        objects.ClearTables();
        objects.GetTableDepot().SetArchive(nullptr);
    }
    BuiltRecords(const BuiltRecords&) = delete;
    BuiltRecords& operator=(const BuiltRecords&) = delete;

    bool IsLoaded() const { return loaded_; }

private:
    DatabaseArchive archive_;
    bool loaded_ = false;
};

class MapBuilder {
public:
    MapBuilder(ContentBuild& build, const SourceFile& layoutSource) : build_(build), layoutSource_(layoutSource) {}

    /// Every level description of the map's folder that the layout used.
    const std::set<std::string>& GetUsedLevels() const { return usedLevels_; }

    void Build(const std::map<std::string, const SourceFile*>& levels) {
        const std::optional<std::string> text = layoutSource_.Read();
        if (!text) {
            build_.AddProblem(layoutSource_.path, 0, "cannot be read");
            return;
        }
        MapLayout layout;
        SourceError parseError;
        const std::string folder = FolderOf(layoutSource_.path);
        if (!ParseMapLayout(*text, layout, parseError)) {
            build_.AddProblem(layoutSource_.path, parseError.line, parseError.message);
            // The levels beside a layout that does not read are not reported as strays.
            for (const auto& [path, source] : levels) {
                if (FolderOf(path) == folder) {
                    usedLevels_.insert(path);
                }
            }
            return;
        }
        std::vector<LevelSource> sources(layout.regions.size());
        std::vector<MapSourceRegion> regions(layout.regions.size());
        NavigationBakeInput navigation;
        bool failed = false;
        for (size_t i = 0; i < layout.regions.size(); ++i) {
            const MapLayoutRegion& entry = layout.regions[i];
            const std::string levelPath = folder + "/" + entry.name + std::string(MapKind::kLevelExtension);
            const auto found = levels.find(levelPath);
            if (found == levels.end()) {
                build_.AddProblem(layoutSource_.path, entry.line,
                                  "the region's level " + levelPath + " does not exist");
                failed = true;
                continue;
            }
            usedLevels_.insert(levelPath);
            const std::optional<std::string> levelText = found->second->Read();
            SourceError levelError;
            if (!levelText) {
                build_.AddProblem(levelPath, 0, "cannot be read");
                failed = true;
                continue;
            }
            if (!ParseLevelSource(*levelText, sources[i], levelError)) {
                build_.AddProblem(levelPath, levelError.line, levelError.message);
                failed = true;
                continue;
            }
            MapSourceRegion& region = regions[i];
            region.id = RegionId(layout.file, entry.name);
            region.box = sources[i].Bounds();
            region.offset = entry.offset;
            region.mapName = FolderOf(layout.file) + "/" + entry.name;
            region.name = entry.name + ".lvl";
            navigation.regions.push_back({region.id, region.offset});
            AddGroundTriangles(sources[i], static_cast<uint32_t>(i), navigation);
        }
        if (failed || !CheckSectors(layout, sources)) {
            return;
        }
        for (size_t i = 0; i < regions.size(); ++i) {
            const std::string levelPath = folder + "/" + layout.regions[i].name + std::string(MapKind::kLevelExtension);
            BinaryWriter level(1 << 16);
            std::string error;
            if (!WriteLevel(sources[i], navigation, level, error)) {
                // A reason about one statement names its line; the writer puts it first.
                int line = 0;
                if (error.starts_with("line ")) {
                    line = std::stoi(error.substr(5));
                    error = error.substr(error.find(": ") + 2);
                }
                build_.AddProblem(levelPath, line, error);
                failed = true;
                continue;
            }
            regions[i].level.assign(level.GetData(), level.GetData() + level.GetSize());
        }
        if (failed) {
            return;
        }
        BinaryWriter map(1 << 20);
        std::string error;
        for (size_t i = 0; i < layout.quests.size(); ++i) {
            // A listed quest is built from Content/Quests/<path below the first folder>.toml.
            const std::string& quest = layout.quests[i];
            const std::string source = quest.ends_with(".qst") ? quest.substr(0, quest.size() - 4) + ".toml" : quest;
            const auto found = std::find_if(build_.GetSources().begin(), build_.GetSources().end(),
                                            [&](const SourceFile& file) { return Lower(file.path) == Lower(source); });
            if (found == build_.GetSources().end() || !quest.ends_with(".qst")) {
                build_.AddProblem(layoutSource_.path, layout.questLines[i],
                                  "the quest " + quest + " has no source " + source);
                failed = true;
            }
        }
        if (failed) {
            return;
        }
        // The groups' members, in the order of the regions and their statements.
        std::vector<MapSourceGroup> groups;
        for (size_t i = 0; i < regions.size(); ++i) {
            for (const LevelSourceEntity& entity : sources[i].entities) {
                if (entity.group.empty()) {
                    continue;
                }
                auto group = std::find_if(groups.begin(), groups.end(),
                                          [&](const MapSourceGroup& g) { return g.name == entity.group; });
                if (group == groups.end()) {
                    groups.push_back({entity.group, {}});
                    group = groups.end() - 1;
                }
                const float ground = sources[i].Height(static_cast<int32_t>(std::lround(entity.x)),
                                                       static_cast<int32_t>(std::lround(entity.z)));
                group->members.push_back({entity.uniqueId, regions[i].id, {entity.x, ground + entity.lift, entity.z}});
            }
        }
        if (!WriteMap(regions, layout.starts, map, error, layout.quests, groups, layout.sectors)) {
            build_.AddProblem(layoutSource_.path, 0, error);
            return;
        }
        const size_t slash = layout.file.find('/');
        build_.AddArchivedFile(std::string(MapKind::kMount), layout.file.substr(0, slash),
                               layout.file.substr(slash + 1),
                               std::string(reinterpret_cast<const char*>(map.GetData()), map.GetSize()));
    }

private:
    /// False, naming the lines, when a title's tag is no text or a level paints with a sector the
    /// layout does not define.
    bool CheckSectors(const MapLayout& layout, const std::vector<LevelSource>& sources) {
        bool sound = true;
        for (const MapSourceTitleSector& title : layout.sectors.titles) {
            if (!build_.HasTextTag(title.tag)) {
                build_.AddProblem(layoutSource_.path, title.line, "the text tag " + title.tag + " is not defined");
                sound = false;
            }
        }
        const std::string folder = FolderOf(layoutSource_.path);
        for (size_t i = 0; i < sources.size(); ++i) {
            for (const LevelSourceSector& sector : sources[i].sectors) {
                if (!layout.sectors.Has(sector.kind, sector.name)) {
                    build_.AddProblem(folder + "/" + layout.regions[i].name + std::string(MapKind::kLevelExtension),
                                      sector.line,
                                      std::string(sector.kind == SectorKind::Name ? "the title " : "the fog ") +
                                          sector.name + " is not defined by the layout");
                    sound = false;
                }
            }
        }
        return sound;
    }

    ContentBuild& build_;
    const SourceFile& layoutSource_;
    std::set<std::string> usedLevels_;
};

} // namespace

void MapKind::Build(ContentBuild& build) {
    std::vector<const SourceFile*> layouts;
    std::map<std::string, const SourceFile*> levels;
    for (const SourceFile* source : build.SourcesBelow(kSourceFolder)) {
        if (source->Extension() == kLayoutExtension) {
            layouts.push_back(source);
        } else if (source->Extension() == kLevelExtension) {
            levels.emplace(source->path, source);
        } else {
            build.AddProblem(source->path, 0, "is neither a map layout nor a level description");
        }
    }
    if (layouts.empty() && levels.empty()) {
        return;
    }
    const std::string* database = build.FindLooseFile(std::string(RecordKind::kDatabasePath));
    if (database == nullptr) {
        build.AddProblem(std::string(kSourceFolder), 0, "the maps need the record database, which was not built");
        return;
    }
    BuiltRecords records(*database);
    if (!records.IsLoaded()) {
        build.AddProblem(std::string(RecordKind::kDatabasePath), 0, "the built record database does not load");
        return;
    }
    std::set<std::string> used;
    for (const SourceFile* layout : layouts) {
        MapBuilder map(build, *layout);
        map.Build(levels);
        used.insert(map.GetUsedLevels().begin(), map.GetUsedLevels().end());
    }
    for (const auto& [path, source] : levels) {
        if (!used.contains(path)) {
            build.AddProblem(path, 0, "is the level of no region: no layout beside it names it");
        }
    }
}

} // namespace GAME
