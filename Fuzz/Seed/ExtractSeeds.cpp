// Copies the built sample game's files into one seed folder per fuzz entry: every file of the
// data folder, loose or inside its archives, goes by its kind to the entry that reads it, and
// the levels inside each map, with their terrain and path-mesh chunks, are cut out for the
// entries that read those alone. Saves are not content: a save folder of a game played on the
// sample, when given, seeds the entries that read characters, explored maps and save streams.
//   fuzz_seeds <data folder> <corpus folder> [save folder]
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Fuzz/Support/FuzzSupport.h"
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

/// The levels a map holds (the region chunk lists each with its offset and size in the file) and
/// its sector data, which is the form of a sector-data file.
void CutMap(const std::string& name, const Bytes& map, Seeds& seeds) {
    seeds.Add("WorldMap", name, map);
    if (map.size() < 8) {
        return;
    }
    const int version = static_cast<int8_t>(map[3]);
    GAME::MemoryReader reader(map.data(), map.size());
    reader.Skip(4);
    const uint32_t areaSize = reader.ReadUInt32();
    while (reader.Ok() && reader.GetPosition() < 8 + areaSize && reader.GetRemaining() >= 8) {
        const uint32_t id = reader.ReadUInt32();
        const uint32_t size = reader.ReadUInt32();
        const size_t chunkStart = reader.GetPosition();
        if (id == 24 && size <= reader.GetRemaining()) {
            seeds.Add("SectorData", name + ".sd",
                      Bytes(map.begin() + static_cast<std::ptrdiff_t>(chunkStart),
                            map.begin() + static_cast<std::ptrdiff_t>(chunkStart + size)));
        }
        if (id != 1) {
            reader.Skip(size);
            continue;
        }
        const int32_t count = reader.ReadInt32();
        for (int32_t k = 0; k < count && reader.Ok(); ++k) {
            reader.Skip(9 * 4 + 16);
            auto text = [&reader] {
                const uint32_t length = reader.ReadUInt32();
                std::string s(std::min<size_t>(length, reader.GetRemaining()), '\0');
                reader.ReadBytes(s.data(), s.size());
                return s;
            };
            if (version == 5) {
                (void)text();
            }
            const std::string regionName = text();
            const int32_t offset = reader.ReadInt32();
            const int32_t length = reader.ReadInt32();
            if (reader.Ok() && offset > 0 && length > 0 && size_t(offset) + size_t(length) <= map.size()) {
                CutLevel(name + "." + regionName, Bytes(map.begin() + offset, map.begin() + offset + length), seeds);
            }
        }
        reader.Seek(chunkStart + size);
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
