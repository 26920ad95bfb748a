// Copies the built sample game's files into one seed folder per fuzz entry: every file of the
// data folder, loose or inside its archives, goes by its kind to the entry that reads it, and
// the levels inside each map, with their terrain, grid and path-mesh chunks, are cut out for the
// entries that read those alone. Each map is also written again as a world file by the content
// builder's own writer, from the regions, groups and quests it lists. Saves are not content: a
// save folder of a game played on the sample, when given, seeds the entries that read
// characters, explored maps, save slots, the play menu's file and save streams.
//   fuzz_seeds <data folder> <corpus folder> [save folder]
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Level/GridRegion.h"
#include "Engine/World/MapFileFormat.h"
#include "Fuzz/Support/FuzzSupport.h"
#include "Tools/ContentBuilder/World/MapWriter.h"
#include "Tools/ContentBuilder/World/WorldFileWriter.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr size_t kLargestSeed = 256 * 1024;
/// Maps and levels come no smaller: each region's terrain fills a quarter of a megabyte, and the
/// sample world's map, which holds four regions' levels, is larger than one megabyte.
constexpr size_t kLargestWorldSeed = 2 * 1024 * 1024;

class Seeds {
public:
    explicit Seeds(fs::path corpus) : corpus_(std::move(corpus)) {}

    void Add(const std::string& entry, const std::string& name, const Bytes& bytes) {
        const bool world = entry == "WorldMap" || entry == "Level";
        if (bytes.empty() || bytes.size() > (world ? kLargestWorldSeed : kLargestSeed)) {
            std::printf("skipped %s for %s: %zu bytes\n", name.c_str(), entry.c_str(), bytes.size());
            return;
        }
        const fs::path folder = corpus_ / entry;
        fs::create_directories(folder);
        std::string file = name;
        std::replace(file.begin(), file.end(), '/', '_');
        std::replace(file.begin(), file.end(), '\\', '_');
        std::ofstream(folder / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ++counts_[entry];
    }
    void Report() const {
        for (const auto& [entry, count] : counts_) {
            std::printf("%-16s %zu seeds\n", entry.c_str(), count);
        }
    }

private:
    fs::path corpus_;
    std::map<std::string, size_t> counts_;
};

std::string Extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

void PutUInt32(Bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

/// An entity chunk (its names, then the entities) whose names all become the fuzz world's one
/// entity record, which the level entry can make; the entities themselves stay as they were.
Bytes WithFuzzEntityNames(const Bytes& chunk) {
    GAME::MemoryReader reader(chunk.data(), chunk.size());
    const int32_t count = reader.ReadInt32();
    for (int32_t i = 0; i < count && reader.Ok(); ++i) {
        reader.Skip(reader.ReadUInt32());
    }
    if (count < 0 || !reader.Ok()) {
        return chunk;
    }
    Bytes out;
    PutUInt32(out, static_cast<uint32_t>(count));
    const std::string name = GAME::Fuzz::kEntityRecord;
    for (int32_t i = 0; i < count; ++i) {
        PutUInt32(out, static_cast<uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    out.insert(out.end(), chunk.begin() + static_cast<std::ptrdiff_t>(reader.GetPosition()), chunk.end());
    return out;
}

/// A grid region's payload (a kind-1 terrain chunk less its kind) with the piece set it names
/// changed to the bare grid record of the grid-region entry; the cells stay as they were.
Bytes WithFuzzGridSystem(const Bytes& payload) {
    const std::string name = GAME::Fuzz::kGridRecord;
    // The grid's fields from its name on, the bytes from the start up to the end given.
    auto renamed = [&](size_t start, size_t end, Bytes& out) {
        GAME::MemoryReader grid(payload.data(), end);
        grid.Seek(start);
        grid.Skip(grid.ReadUInt32());
        PutUInt32(out, static_cast<uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(grid.GetPosition()),
                   payload.begin() + static_cast<std::ptrdiff_t>(end));
        return grid.Ok();
    };
    GAME::MemoryReader reader(payload.data(), payload.size());
    const int32_t format = reader.ReadInt32();
    Bytes out;
    PutUInt32(out, static_cast<uint32_t>(format));
    if (format == GAME::GridRegion::kFormatPlain) {
        return reader.Ok() && renamed(4, payload.size(), out) ? out : payload;
    }
    while (reader.Ok() && reader.GetRemaining() >= 8) {
        const int32_t id = reader.ReadInt32();
        const uint32_t size = reader.ReadUInt32();
        if (size > reader.GetRemaining()) {
            return payload;
        }
        const size_t start = reader.GetPosition();
        Bytes chunk;
        if (id != GAME::GridRegion::kChunkGrid) {
            chunk.assign(payload.begin() + static_cast<std::ptrdiff_t>(start),
                         payload.begin() + static_cast<std::ptrdiff_t>(start + size));
        } else if (!renamed(start, start + size, chunk)) {
            return payload;
        }
        PutUInt32(out, static_cast<uint32_t>(id));
        PutUInt32(out, static_cast<uint32_t>(chunk.size()));
        out.insert(out.end(), chunk.begin(), chunk.end());
        reader.Skip(size);
    }
    return reader.Ok() ? out : payload;
}

/// The chunks of a level file after its four-byte tag: id, size, bytes. The level goes to its
/// entry with the names of its entities changed (see WithFuzzEntityNames).
void CutLevel(const std::string& name, const Bytes& level, Seeds& seeds) {
    if (level.size() < 4) {
        return;
    }
    Bytes fuzzLevel(level.begin(), level.begin() + 4);
    GAME::MemoryReader reader(level.data(), level.size());
    reader.Skip(4);
    while (reader.Ok() && reader.GetRemaining() >= 8) {
        const int32_t id = reader.ReadInt32();
        const uint32_t size = reader.ReadUInt32();
        if (size > reader.GetRemaining()) {
            break;
        }
        const size_t start = reader.GetPosition();
        Bytes chunk(level.begin() + static_cast<std::ptrdiff_t>(start),
                    level.begin() + static_cast<std::ptrdiff_t>(start + size));
        const Bytes kept = id == 5 ? WithFuzzEntityNames(chunk) : chunk;
        PutUInt32(fuzzLevel, static_cast<uint32_t>(id));
        PutUInt32(fuzzLevel, static_cast<uint32_t>(kept.size()));
        fuzzLevel.insert(fuzzLevel.end(), kept.begin(), kept.end());
        if (id == 6) {
            seeds.Add("Terrain", name + ".terrain", chunk);
            // From version 11 the chunk opens with its kind; kind 1 is a grid region.
            if (static_cast<int8_t>(level[3]) > 10 && chunk.size() > 4 && chunk[0] == 1 && chunk[1] == 0 &&
                chunk[2] == 0 && chunk[3] == 0) {
                seeds.Add("GridRegion", name + ".grid", WithFuzzGridSystem(Bytes(chunk.begin() + 4, chunk.end())));
            }
        } else if (id == 11 && chunk.size() >= 8) {
            // The fuzz world has one region: the mesh records name it in place of the sample's.
            GAME::MemoryReader records(chunk.data(), chunk.size());
            records.Skip(4);
            while (records.Ok() && records.GetRemaining() >= 8) {
                const int32_t type = records.ReadInt32();
                const uint32_t recordSize = records.ReadUInt32();
                const size_t at = records.GetPosition();
                if (recordSize > records.GetRemaining()) {
                    break;
                }
                if (type == 1 && recordSize >= 4) {
                    uint32_t count = 0;
                    std::memcpy(&count, chunk.data() + at, 4);
                    for (uint32_t r = 0; r < count && at + 4 + 16 * (r + 1) <= at + recordSize; ++r) {
                        std::memcpy(chunk.data() + at + 4 + 16 * r, GAME::Fuzz::kRegionIdWords, 16);
                    }
                }
                records.Skip(recordSize);
            }
            seeds.Add("Navigation", name + ".rec", chunk);
        }
        reader.Skip(size);
    }
    seeds.Add("Level", name, fuzzLevel);
}

std::string ReadText(GAME::MemoryReader& reader) {
    const uint32_t length = reader.ReadUInt32();
    std::string text(std::min<size_t>(length, reader.GetRemaining()), '\0');
    reader.ReadBytes(text.data(), text.size());
    return text;
}

/// The entity groups of a map's chunk, in the form WriteMapGroups writes them.
std::vector<GAME::MapSourceGroup> ReadGroups(GAME::MemoryReader reader) {
    std::vector<GAME::MapSourceGroup> groups;
    const int32_t count = reader.ReadInt32();
    for (int32_t g = 0; g < count && reader.Ok(); ++g) {
        GAME::MapSourceGroup group;
        (void)reader.ReadInt32();
        group.name = ReadText(reader);
        (void)ReadText(reader);
        const int32_t members = reader.ReadInt32();
        for (int32_t m = 0; m < members && reader.Ok(); ++m) {
            GAME::MapSourceGroupMember member;
            for (int w = 0; w < 4; ++w) {
                member.id.SetWord(w, reader.ReadUInt32());
            }
            for (uint32_t& word : member.region.words) {
                word = reader.ReadUInt32();
            }
            member.position = reader.ReadVec3();
            group.members.push_back(member);
        }
        groups.push_back(std::move(group));
    }
    return reader.Ok() ? groups : std::vector<GAME::MapSourceGroup>();
}

/// The levels a map holds (the region chunk lists each with its offset and size in the file) and
/// its sector data, which is the form of a sector-data file. The world file made of the same map
/// names each region's level as a file of the levels folder beside it.
void CutMap(const std::string& name, const Bytes& map, Seeds& seeds) {
    seeds.Add("WorldMap", name, map);
    if (map.size() < 8) {
        return;
    }
    const int version = static_cast<int8_t>(map[3]);
    std::vector<GAME::MapSourceRegion> regions;
    std::vector<GAME::MapSourceGroup> groups;
    std::vector<std::string> quests;
    GAME::MemoryReader reader(map.data(), map.size());
    reader.Skip(4);
    const uint32_t areaSize = reader.ReadUInt32();
    while (reader.Ok() && reader.GetPosition() < 8 + areaSize && reader.GetRemaining() >= 8) {
        const uint32_t id = reader.ReadUInt32();
        const uint32_t size = reader.ReadUInt32();
        const size_t chunkStart = reader.GetPosition();
        if (size > reader.GetRemaining()) {
            break;
        }
        const auto chunk = static_cast<GAME::MapChunk>(id);
        if (chunk == GAME::MapChunk::SectorData) {
            seeds.Add("SectorData", name + ".sd",
                      Bytes(map.begin() + static_cast<std::ptrdiff_t>(chunkStart),
                            map.begin() + static_cast<std::ptrdiff_t>(chunkStart + size)));
        } else if (chunk == GAME::MapChunk::EntityGroups) {
            groups = ReadGroups(GAME::MemoryReader(map.data() + chunkStart, size));
        } else if (chunk == GAME::MapChunk::QuestFiles) {
            GAME::MemoryReader list(map.data() + chunkStart, size);
            const uint32_t count = list.ReadUInt32();
            for (uint32_t q = 0; q < count && list.Ok(); ++q) {
                quests.push_back(ReadText(list));
            }
        }
        if (chunk != GAME::MapChunk::Regions) {
            reader.Skip(size);
            continue;
        }
        const int32_t count = reader.ReadInt32();
        for (int32_t k = 0; k < count && reader.Ok(); ++k) {
            GAME::MapSourceRegion region;
            for (int i = 0; i < 3; ++i) {
                region.box.center[i] = static_cast<float>(reader.ReadInt32());
            }
            for (int i = 0; i < 3; ++i) {
                region.box.half[i] = static_cast<float>(reader.ReadInt32());
            }
            region.offset.x = reader.ReadInt32();
            region.offset.y = reader.ReadInt32();
            region.offset.z = reader.ReadInt32();
            region.id.Read(reader);
            if (version == 5) {
                region.mapName = ReadText(reader);
            }
            const std::string regionName = ReadText(reader);
            const int32_t offset = reader.ReadInt32();
            const int32_t length = reader.ReadInt32();
            if (reader.Ok() && offset > 0 && length > 0 && size_t(offset) + size_t(length) <= map.size()) {
                CutLevel(name + "." + regionName, Bytes(map.begin() + offset, map.begin() + offset + length), seeds);
            }
            region.name = "levels/" + regionName;
            regions.push_back(std::move(region));
        }
        reader.Seek(chunkStart + size);
    }
    GAME::BinaryWriter world(4096);
    std::string error;
    if (!regions.empty() && GAME::WriteWorldFile(regions, world, error, quests, groups)) {
        seeds.Add("WorldFile", name + ".wrl", Bytes(world.GetData(), world.GetData() + world.GetSize()));
    } else if (!regions.empty()) {
        std::printf("no world file from %s: %s\n", name.c_str(), error.c_str());
    }
}

void AddFile(const std::string& name, const Bytes& bytes, Seeds& seeds) {
    const std::string ext = Extension(name);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "map") {
        CutMap(name, bytes, seeds);
    } else if (ext == "lvl") {
        CutLevel(name, bytes, seeds);
    } else if (ext == "msh") {
        seeds.Add("Mesh", name, bytes);
    } else if (ext == "anm") {
        seeds.Add("Animation", name, bytes);
    } else if (ext == "pfx") {
        seeds.Add("Effect", name, bytes);
    } else if (ext == "ssh") {
        seeds.Add("ShaderSet", name, bytes);
    } else if (ext == "qst") {
        seeds.Add("Quest", name, bytes);
        seeds.Add("SaveFiles", name, bytes);
    } else if (ext == "arz") {
        seeds.Add("DatabaseArchive", name, bytes);
    } else if (ext == "arc") {
        seeds.Add("SaveFiles", name, bytes);
    } else if (ext == "dds") {
        seeds.Add("Texture", name, bytes);
        seeds.Add("TextureFile", name, bytes);
    } else if (ext == "tex" && bytes.size() > 12) {
        // A TEX file: tag, frames a second, then each frame's length and image.
        seeds.Add("Texture", name, Bytes(bytes.begin() + 12, bytes.end()));
        seeds.Add("TextureFile", name, bytes);
    } else if (ext == "uis") {
        seeds.Add("Skin", name, bytes);
    } else if (ext == "wav" || ext == "ogg") {
        seeds.Add("Sound", name, bytes);
    } else if (ext == "ogv") {
        seeds.Add("Video", name, bytes);
    } else if (ext == "txt" && lower.find("text_") != std::string::npos) {
        seeds.Add("Texts", name, bytes);
    } else if (ext == "txt") {
        seeds.Add("Options", name, bytes);
    }
}

/// A file of a save folder, by its kind.
void AddSaveFile(const std::string& name, const Bytes& bytes, Seeds& seeds) {
    const std::string ext = Extension(name);
    if (fs::path(name).filename() == "Player.chr") {
        seeds.Add("CharacterSave", name, bytes);
        seeds.Add("CharacterFile", name, bytes);
    } else if (ext == "fow") {
        seeds.Add("FogOfWar", name, bytes);
    } else if (ext == "que") {
        seeds.Add("Quest", name, bytes);
    } else if (ext == "myw" || ext == "dat") {
        seeds.Add("SaveFiles", name, bytes);
        if (ext == "myw") {
            seeds.Add("QuestSaves", name, bytes);
        }
    } else if (ext == "mnu") {
        seeds.Add("PlayMenuFile", name, bytes);
    } else if (fs::path(name).filename() == "dict") {
        seeds.Add("SaveSlot", name, bytes);
    }
}

Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <data folder> <corpus folder> [save folder]\n", argv[0]);
        return 2;
    }
    const fs::path data = argv[1];
    Seeds seeds(argv[2]);
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), data).string();
        AddFile(relative, ReadAll(entry.path()), seeds);
        if (Extension(relative) != "arc") {
            continue;
        }
        GAME::FileSystem files;
        if (!files.AddArchive(1, entry.path().string(), false)) {
            std::fprintf(stderr, "cannot open %s\n", relative.c_str());
            continue;
        }
        std::vector<std::string> names;
        files.ListFiles(names, "*.*");
        for (const std::string& name : names) {
            std::unique_ptr<GAME::File> file = files.OpenFile(name, 0);
            if (file == nullptr) {
                continue;
            }
            const uint32_t size = file->GetSize();
            const uint8_t* bytes = size > 0 ? file->MapAll() : nullptr;
            if (bytes != nullptr) {
                AddFile(name, Bytes(bytes, bytes + size), seeds);
            }
            file->Unmap();
            files.CloseFile(file);
        }
    }
    if (argc == 4) {
        const fs::path saves = argv[3];
        for (const auto& entry : fs::recursive_directory_iterator(saves)) {
            if (entry.is_regular_file()) {
                AddSaveFile(fs::relative(entry.path(), saves).string(), ReadAll(entry.path()), seeds);
            }
        }
    }
    seeds.Report();
    return 0;
}
