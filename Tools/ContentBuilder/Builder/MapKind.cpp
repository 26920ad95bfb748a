/*
 * Builds each map layout and the levels beside it into one archived map file. MapKind::Build sorts
 * the sources, lends the record database made earlier in the same build to the object manager,
 * runs one MapBuilder per layout and last reports levels that no layout used. MapBuilder reads all
 * regions before it writes any, because paths and gates reach from one region into another; then
 * it checks sectors, links gates, writes levels and pictures, checks quests, collects groups and
 * writes the map. Each stage gathers its problems before it stops, and a map with a problem is not
 * archived.
 */
#include "MapKind.h"

#include "RecordKind.h"

#include "Engine/Level/GridRegion.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/Region.h"
#include "Tools/ContentBuilder/World/GridWriter.h"
#include "Tools/ContentBuilder/World/LevelWriter.h"
#include "Tools/ContentBuilder/World/MapPicture.h"
#include "Tools/ContentBuilder/World/MapWriter.h"
#include "Tools/ContentBuilder/World/MeshWriter.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Hash/MD5.h"

#include <map>
#include <memory>
#include <set>

namespace GAME {

namespace {

std::string FolderOf(const std::string& path) {
    // "Maps/Town/town.toml" gives "Maps/Town"; a path without a slash gives an empty folder.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string Lower(std::string text) {
    for (char& c : text) {
        // Changes the letters A to Z only, whatever the locale, so ids and lookups made from the
        // result are the same on every machine.
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return text;
}

/// The same region of the same map gets the same id on every build.
Guid RegionId(const std::string& mapFile, const std::string& region) {
    // The name is hashed in lower case, so a change of case alone keeps the id. Renaming the map
    // file or the region gives a new one.
    const Md5Digest digest = HashName(Lower(mapFile + "/" + region));
    Guid id;
    for (size_t i = 0; i < 4; ++i) {
        // Puts the bytes together with the lowest first, independent of the machine's byte order:
        // bytes 1, 2, 0, 0 make 1 + 2 * 256 = 513.
        id.words[i] = uint32_t(digest.bytes[i * 4]) | uint32_t(digest.bytes[i * 4 + 1]) << 8 |
                      uint32_t(digest.bytes[i * 4 + 2]) << 16 | uint32_t(digest.bytes[i * 4 + 3]) << 24;
    }
    return id;
}

/// The id of the portal a region's gate makes, the same on every build.
UniqueId GatePortalId(const std::string& mapFile, const std::string& region, const std::string& gate) {
    // The region is part of the name, so the two sides of one gate get different ids, and either
    // side can work out the other's from its region's name.
    const Md5Digest digest = HashName(Lower(mapFile + "/" + region + "/gate/" + gate));
    UniqueId id;
    for (int i = 0; i < 4; ++i) {
        const size_t b = size_t(i) * 4;
        id.SetWord(i, uint32_t(digest.bytes[b]) | uint32_t(digest.bytes[b + 1]) << 8 |
                          uint32_t(digest.bytes[b + 2]) << 16 | uint32_t(digest.bytes[b + 3]) << 24);
    }
    return id;
}

/// A region's level description as read: outdoor ground, or a grid laid out in a grid region of
/// its own.
struct RegionSource {
    std::string path;
    // Tells which members are filled: `level` for outdoor ground; the grid members and
    // `navigation` for a grid.
    bool isGrid = false;
    LevelSource level;
    std::string gridText;
    // Must stay declared before `grid`, which is made with a pointer to it: members go in reverse
    // order, so the grid goes first.
    std::unique_ptr<Region> gridOwner;
    std::unique_ptr<GridRegion> grid;
    GridSource gridSource;
    /// A grid's own paths, over its pieces alone.
    NavigationBakeInput navigation;
};

/// A gate named by a region: an entity of an outdoor level or a doorway cell of a grid.
struct GateUse {
    // Index of the region, the same in the layout, the sources and the map's regions.
    size_t region = 0;
    /// The entity of an outdoor level; unused for a grid's gate.
    size_t entity = 0;
    // Line in the level description, for the problem if the gate cannot be paired.
    int line = 0;
};

/// The records the levels name, read from the database this build made, for as long as the kind
/// runs; the object manager is left as it was found, with nothing cached.
class BuiltRecords {
public:
    explicit BuiltRecords(const std::string& database) {
        // The depot is given the archive even if loading fails, so the caller has to ask IsLoaded
        // before it looks up records.
        loaded_ = archive_.Load(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(database.data()), database.size()), false);
        TableDepot& depot = ObjectManager::Instance().GetTableDepot();
        depot.SetArchive(&archive_);
        depot.SetReadsFromArchive(true);
    }
    // The order matters: objects and tables made from the records go first, then the depot lets go
    // of the archive, and only after this body is the archive itself destroyed.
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

// Builds the map of one layout. It keeps references to the build and the layout's source, so both
// must outlive it, and is meant for a single Build, as its links are stored by region index.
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
        // Both lists run parallel to layout.regions: index i means the same region in all three,
        // also for a region that failed and was left empty.
        std::vector<RegionSource> sources(layout.regions.size());
        std::vector<MapSourceRegion> regions(layout.regions.size());
        // Paths over all outdoor regions together, so that they can cross from one region into the
        // next. Grids are not in it.
        NavigationBakeInput navigation;
        bool failed = false;
        for (size_t i = 0; i < layout.regions.size(); ++i) {
            const MapLayoutRegion& entry = layout.regions[i];
            const std::string base = folder + "/" + entry.name;
            // The outdoor description is looked for first. If a grid of the same name lies beside
            // it, the grid is not used and ends up among the strays.
            auto found = levels.find(base + std::string(MapKind::kLevelExtension));
            if (found == levels.end()) {
                found = levels.find(base + std::string(MapKind::kGridExtension));
            }
            if (found == levels.end()) {
                build_.AddProblem(layoutSource_.path, entry.line,
                                  "the region's level " + base + std::string(MapKind::kLevelExtension) +
                                      " does not exist");
                // Goes on with the next region after a failure, so that one build shows the
                // problems of every region.
                failed = true;
                continue;
            }
            RegionSource& source = sources[i];
            source.path = found->first;
            source.isGrid = found->first.ends_with(MapKind::kGridExtension);
            // Marked before it is read: a level with errors is still named by the layout and must
            // not be called a stray as well.
            usedLevels_.insert(source.path);
            const std::optional<std::string> levelText = found->second->Read();
            SourceError levelError;
            if (!levelText) {
                build_.AddProblem(source.path, 0, "cannot be read");
                failed = true;
                continue;
            }
            MapSourceRegion& region = regions[i];
            region.id = RegionId(layout.file, entry.name);
            region.offset = entry.offset;
            // The world map finds the zone of a region by its map name.
            region.mapName = entry.zone.empty() ? FolderOf(layout.file) + "/" + entry.name : entry.zone;
            region.name = entry.name + ".lvl";
            if (source.isGrid) {
                source.gridText = *levelText;
                // The unit box only serves to make the owner; the region's real box is taken from
                // the grid once it has been read.
                source.gridOwner = std::make_unique<Region>(AABB{{0, 0, 0}, {1, 1, 1}});
                source.grid = std::make_unique<GridRegion>(source.gridOwner.get());
                if (!ReadGridSource(*levelText, *source.grid, source.gridSource, levelError)) {
                    build_.AddProblem(source.path, levelError.line, levelError.message);
                    failed = true;
                    continue;
                }
                region.box = source.grid->GetBoundingBox();
                std::string error;
                // Needs the built records in the object manager, so a MapBuilder may run only
                // while BuiltRecords lives.
                const LoadTable& record = ObjectManager::Instance().LoadTable(source.grid->GetGridSystemName());
                // A grid level's paths are its own: it is entered through its gates, not over a border.
                source.navigation.regions.push_back({region.id, region.offset});
                // The 0 is the grid's index in its own navigation, which holds just this one
                // region. Pieces are fetched through PieceMesh, which gives null for one without a
                // readable mesh.
                if (!AddGridTriangles(
                        *source.grid, record, [this](const std::string& name) { return PieceMesh(name); }, 0,
                        source.navigation, error)) {
                    build_.AddProblem(source.path, 1, error);
                    failed = true;
                }
                continue;
            }
            if (!ParseLevelSource(*levelText, source.level, levelError)) {
                build_.AddProblem(source.path, levelError.line, levelError.message);
                failed = true;
                continue;
            }
            region.box = source.level.Bounds();
            // Only outdoor regions are added, so the index in `navigation` can differ from i. With
            // ground, grid, ground the third region has i = 2 but index 1, hence size() - 1 below.
            navigation.regions.push_back({region.id, region.offset});
            AddGroundTriangles(source.level, static_cast<uint32_t>(navigation.regions.size() - 1), navigation);
        }
        // Stops before the gates are paired if a region failed: its gates would be missing, and
        // their partners would wrongly be said to lead nowhere. Linking has to come before the
        // writing, which needs the links.
        if (failed || !CheckSectors(layout, sources) || !LinkGates(layout, sources, regions)) {
            return;
        }
        for (size_t i = 0; i < regions.size(); ++i) {
            RegionSource& source = sources[i];
            if (source.isGrid) {
                std::map<std::string, PortalLink> links;
                for (const GridSourceGate& gate : source.gridSource.gates) {
                    // Gets back the links LinkGates kept for this region. They are handed over by
                    // gate name because the grid is written from its text.
                    if (const auto link = gridLinks_.find({i, gate.name}); link != gridLinks_.end()) {
                        links.emplace(gate.name, link->second);
                    }
                }
                SourceError gridError;
                // The level is written straight into the map's region; a failure names a line of
                // the grid's own description.
                if (!WriteGridLevel(source.gridText, links, &source.navigation, regions[i].level, gridError)) {
                    build_.AddProblem(source.path, gridError.line, gridError.message);
                    failed = true;
                }
                regions[i].picture = EncodePng(DrawFloorPlan(source.navigation, 0, regions[i].box));
                continue;
            }
            BinaryWriter level(1 << 16);
            std::string error;
            // Takes the paths of all outdoor regions, not just this one's, which is why no level
            // is written before the first loop has ended.
            if (!WriteLevel(source.level, navigation, level, error)) {
                // A reason about one statement names its line; the writer puts it first.
                int line = 0;
                if (error.starts_with("line ")) {
                    line = std::stoi(error.substr(5));
                    error = error.substr(error.find(": ") + 2);
                }
                build_.AddProblem(source.path, line, error);
                failed = true;
                continue;
            }
            // Copies the bytes, as the writer goes at the end of this round.
            regions[i].level.assign(level.GetData(), level.GetData() + level.GetSize());
            regions[i].picture = EncodePng(DrawGroundPicture(source.level, LayerMapColours(source.level)));
        }
        // The grids' piece sets go before the records are put away.
        for (RegionSource& source : sources) {
            // Only the laid-out grid goes. Its gridSource stays, as the groups below still read
            // its entities.
            source.grid.reset();
        }
        if (failed) {
            return;
        }
        BinaryWriter map(1 << 20);
        std::string error;
        for (size_t i = 0; i < layout.quests.size(); ++i) {
            // A listed quest is built from Content/Quests/<path below the first folder>.toml.
            const std::string& quest = layout.quests[i];
            // "Quests/Town/first.qst" is looked for as "Quests/Town/first.toml". A name without
            // the ending .qst is left as it is, and the second condition below refuses it even if
            // such a file exists.
            const std::string source = quest.ends_with(".qst") ? quest.substr(0, quest.size() - 4) + ".toml" : quest;
            // Compared in lower case on both sides, so the spelling of the layout and of the
            // folder may differ in case.
            const auto found = std::find_if(build_.GetSources().begin(), build_.GetSources().end(),
                                            [&](const SourceFile& file) { return Lower(file.path) == Lower(source); });
            if (found == build_.GetSources().end() || !quest.ends_with(".qst")) {
                // questLines runs parallel to quests and gives the line that lists this one.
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
            const RegionSource& source = sources[i];
            // Entities of grids and of outdoor levels have the same type, so both kinds can be
            // members of one group.
            for (const LevelSourceEntity& entity : source.isGrid ? source.gridSource.entities : source.level.entities) {
                if (entity.group.empty()) {
                    continue;
                }
                // Searched from the front rather than kept in a map, so the groups stay in the
                // order in which they are first named.
                auto group = std::find_if(groups.begin(), groups.end(),
                                          [&](const MapSourceGroup& g) { return g.name == entity.group; });
                if (group == groups.end()) {
                    groups.push_back({entity.group, {}});
                    // Adding a group may move the list and make the old iterator useless, so it is
                    // taken anew from the end.
                    group = groups.end() - 1;
                }
                // A grid's floors stand at height 0 of their region; an entity's lift raises it.
                const float ground = source.isGrid ? 0.0f
                                                   : source.level.Height(static_cast<int32_t>(std::lround(entity.x)),
                                                                         static_cast<int32_t>(std::lround(entity.z)));
                // The position is relative to its region: the region's offset is not added, and
                // the region's id goes with it.
                group->members.push_back({entity.uniqueId, regions[i].id, {entity.x, ground + entity.lift, entity.z}});
            }
        }
        if (!WriteMap(regions, layout.starts, map, error, layout.quests, groups, layout.sectors)) {
            build_.AddProblem(layoutSource_.path, 0, error);
            return;
        }
        // The first folder of the map's file names the archive and the rest is the path inside it:
        // "World/town.map" goes into the archive "World" as "town.map".
        const size_t slash = layout.file.find('/');
        build_.AddArchivedFile(std::string(MapKind::kMount), layout.file.substr(0, slash),
                               layout.file.substr(slash + 1),
                               std::string(reinterpret_cast<const char*>(map.GetData()), map.GetSize()));
    }

private:
    /// The map colour of each of the level's layers, from its terrain record.
    static std::vector<MapColour> LayerMapColours(const LevelSource& level) {
        // One colour for each layer in the order of the layers, which is how the picture matches
        // them up.
        std::vector<MapColour> colours;
        for (const LevelSourceLayer& layer : level.layers) {
            const LoadTable& record = ObjectManager::Instance().LoadTable(layer.record);
            // Records give 0 to 255, the picture takes 0 to 1: 51 becomes 0.2. A value the record
            // lacks counts as 0.
            colours.push_back({static_cast<float>(record.GetInt("minimapRed", 0)) / 255.0f,
                               static_cast<float>(record.GetInt("minimapGreen", 0)) / 255.0f,
                               static_cast<float>(record.GetInt("minimapBlue", 0)) / 255.0f});
        }
        return colours;
    }

    /// False, naming the lines, when a title's tag is no text, an area of sound names a record
    /// that does not exist or a level paints with a sector the layout does not define.
    bool CheckSectors(const MapLayout& layout, const std::vector<RegionSource>& sources) {
        // Cleared by any problem but never a reason to stop, so all wrong lines are shown in one
        // build.
        bool sound = true;
        for (const MapSourceTitleSector& title : layout.sectors.titles) {
            if (!build_.HasTextTag(title.tag)) {
                build_.AddProblem(layoutSource_.path, title.line, "the text tag " + title.tag + " is not defined");
                sound = false;
            }
        }
        for (const MapSourceAmbientSector& ambient : layout.sectors.ambient) {
            for (const std::string* record : {&ambient.music, &ambient.ambience, &ambient.event}) {
                // Music, ambience and event may each be left empty. A record without a Class
                // counts as missing, unless it stands in a record file that is itself broken: that
                // file has its own problem, and this would only repeat it.
                if (!record->empty() && *ObjectManager::Instance().LoadTable(*record).GetString("Class", "") == '\0' &&
                    !build_.IsInBrokenRecordFile(RecordKind::StoredName(*record))) {
                    build_.AddProblem(layoutSource_.path, ambient.line, "the record " + *record + " does not exist");
                    sound = false;
                }
            }
        }
        const std::string folder = FolderOf(layoutSource_.path);
        for (size_t i = 0; i < sources.size(); ++i) {
            const bool grid = sources[i].isGrid;
            for (const LevelSourceSector& sector : grid ? sources[i].gridSource.sectors : sources[i].level.sectors) {
                // The kind is compared with the name, so a sector of the same name but another
                // kind does not satisfy it.
                if (!layout.sectors.Has(sector.kind, sector.name)) {
                    build_.AddProblem(folder + "/" + layout.regions[i].name +
                                          std::string(grid ? MapKind::kGridExtension : MapKind::kLevelExtension),
                                      sector.line,
                                      "the " + std::string(SectorKindWord(sector.kind)) + " " + sector.name +
                                          " is not defined by the layout");
                    sound = false;
                }
            }
        }
        return sound;
    }

    /// Pairs the gates of the regions by name: each must be named by exactly two regions, which it
    /// then leads between. The outdoor entities take their links at once, the grids' are kept for
    /// their writing. False, naming the line, for a gate that leads nowhere or is named too often.
    bool LinkGates(const MapLayout& layout, std::vector<RegionSource>& sources,
                   const std::vector<MapSourceRegion>& regions) {
        // Ordered by gate name, so the problems come in the same order on every build. Within a
        // name the uses follow the regions' order in the layout.
        std::map<std::string, std::vector<GateUse>> uses;
        for (size_t i = 0; i < sources.size(); ++i) {
            if (sources[i].isGrid) {
                for (const GridSourceGate& gate : sources[i].gridSource.gates) {
                    // The entity index is 0 only to fill the place; a grid's link is stored by
                    // name instead.
                    uses[gate.name].push_back({i, 0, gate.line});
                }
                continue;
            }
            const std::vector<LevelSourceEntity>& entities = sources[i].level.entities;
            for (size_t e = 0; e < entities.size(); ++e) {
                if (!entities[e].gate.empty()) {
                    uses[entities[e].gate].push_back({i, e, entities[e].line});
                }
            }
        }
        bool sound = true;
        for (const auto& [name, gates] : uses) {
            // Two uses in the same region do not make a pair either, as a gate has to lead from
            // one region into another.
            if (gates.size() != 2 || gates[0].region == gates[1].region) {
                // The use to name: the lone one, else the first on a side already named, else the third.
                const GateUse* wrong = gates.size() == 1 ? &gates[0] : (gates.size() > 2 ? &gates[2] : &gates[1]);
                // Looks for the first use whose region has already named the gate. For regions 0,
                // 0, 1 that is the second use; for 0, 1, 2 no region repeats and the third use
                // stays chosen.
                for (size_t k = 1; k < gates.size() && gates.size() > 1; ++k) {
                    if (std::any_of(gates.begin(), gates.begin() + static_cast<std::ptrdiff_t>(k),
                                    [&](const GateUse& g) { return g.region == gates[k].region; })) {
                        wrong = &gates[k];
                        break;
                    }
                }
                build_.AddProblem(sources[wrong->region].path, wrong->line,
                                  gates.size() == 1 ? "the gate " + name + " leads nowhere: no other region names it"
                                                    : "the gate " + name + " is named more than once on a side");
                sound = false;
                continue;
            }
            for (size_t side = 0; side < 2; ++side) {
                const GateUse& here = gates[side];
                const GateUse& there = gates[1 - side];
                // Holds this side's own portal, the portal it leads to and the region that one is
                // in. The second round swaps the sides, so each portal points at the other.
                const PortalLink link{GatePortalId(layout.file, layout.regions[here.region].name, name),
                                      GatePortalId(layout.file, layout.regions[there.region].name, name),
                                      regions[there.region].id};
                if (sources[here.region].isGrid) {
                    gridLinks_[{here.region, name}] = link;
                } else {
                    // Written into the parsed level itself, where WriteLevel finds it later.
                    sources[here.region].level.entities[here.entity].link = link;
                }
            }
        }
        return sound;
    }

    /// The parsed mesh description of a piece by its game name ("World/Crypt/Pillar.msh" is read
    /// from Resource/World/Crypt/Pillar.mesh); null when there is none or it does not read.
    const MeshSource* PieceMesh(const std::string& name) {
        // The lower-case name is the key, so different spellings of a piece share one mesh.
        const std::string key = Lower(name);
        if (const auto known = pieceMeshes_.find(key); known != pieceMeshes_.end()) {
            return known->second.get();
        }
        // Makes the entry, still null, before anything can fail. A piece without a readable mesh
        // is thus remembered too, and not searched for again at each place it is used.
        std::unique_ptr<MeshSource>& parsed = pieceMeshes_[key];
        if (!key.ends_with(".msh")) {
            return nullptr;
        }
        // Lower case throughout, to match the lower-cased source paths it is compared with.
        const std::string path = "resource/" + key.substr(0, key.size() - 4) + ".mesh";
        const auto source = std::find_if(build_.GetSources().begin(), build_.GetSources().end(),
                                         [&](const SourceFile& file) { return Lower(file.path) == path; });
        if (source == build_.GetSources().end()) {
            return nullptr;
        }
        const std::optional<std::string> text = source->Read();
        auto mesh = std::make_unique<MeshSource>();
        SourceError error;
        // The parse error is not reported here; the caller only learns that there is no mesh.
        if (text && ParseMeshSource(*text, *mesh, error)) {
            parsed = std::move(mesh);
        }
        // The mesh stays owned by the table, so the pointer holds as long as this builder.
        return parsed.get();
    }

    ContentBuild& build_;
    const SourceFile& layoutSource_;
    std::set<std::string> usedLevels_;
    // Keyed by region index and gate name, since both sides of a gate share the name.
    std::map<std::pair<size_t, std::string>, PortalLink> gridLinks_;
    std::map<std::string, std::unique_ptr<MeshSource>> pieceMeshes_;
};

} // namespace

void MapKind::Build(ContentBuild& build) {
    std::vector<const SourceFile*> layouts;
    std::map<std::string, const SourceFile*> levels;
    for (const SourceFile* source : build.SourcesBelow(kSourceFolder)) {
        if (source->Extension() == kLayoutExtension) {
            layouts.push_back(source);
        } else if (source->Extension() == kLevelExtension || source->Extension() == kGridExtension) {
            // Kept by exact path, which is how MapBuilder looks up a region's level: folder,
            // region name and extension must match in case as well.
            levels.emplace(source->path, source);
        } else {
            build.AddProblem(source->path, 0, "is neither a map layout nor a level description");
        }
    }
    // Comes before the database is asked for, so a content tree without maps can be built without
    // records.
    if (layouts.empty() && levels.empty()) {
        return;
    }
    // Taken from this build's own output, so the records must have been built before this kind
    // runs.
    const std::string* database = build.FindLooseFile(std::string(RecordKind::kDatabasePath));
    if (database == nullptr) {
        build.AddProblem(std::string(kSourceFolder), 0, "the maps need the record database, which was not built");
        return;
    }
    // Has to stay until the last map is built, as every record lookup of the MapBuilders goes
    // through it.
    BuiltRecords records(*database);
    if (!records.IsLoaded()) {
        build.AddProblem(std::string(RecordKind::kDatabasePath), 0, "the built record database does not load");
        return;
    }
    std::set<std::string> used;
    for (const SourceFile* layout : layouts) {
        MapBuilder map(build, *layout);
        map.Build(levels);
        // Collected over all layouts before any stray is reported, because several layouts may lie
        // in one folder and each uses only some of the levels there.
        used.insert(map.GetUsedLevels().begin(), map.GetUsedLevels().end());
    }
    for (const auto& [path, source] : levels) {
        if (!used.contains(path)) {
            build.AddProblem(path, 0, "is the level of no region: no layout beside it names it");
        }
    }
}

} // namespace GAME
