// Reading a compressed archive entry through the file system against inflating the same zlib
// blocks straight from memory. The archive's own cost (lookup of the part, the read of its bytes
// from the file, the copy out of the cache) must stay within a fifth of the inflation itself.
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"

#include "Tests/Support/ArcFixture.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr size_t kEntrySize = 16 * 262144;

struct ArchiveData {
    ArchiveData() {
        folder = std::filesystem::temp_directory_path() / ("oska_bench_archive_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        fixture.AddCompressed("content/level.bin", GAME::Testing::ContentBytes(kEntrySize, 17));
        std::ofstream(folder / "Bench.arc", std::ios::binary) << fixture.Bytes();
        fileSystem.AddArchive(1, (folder / "Bench.arc").string(), false);
    }
    ~ArchiveData() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    GAME::Testing::ArcFixture fixture;
    GAME::FileSystem fileSystem;
};

ArchiveData& Data() {
    static ArchiveData data;
    return data;
}

void ArchiveRead(benchmark::State& state) {
    GAME::FileSystem& fs = Data().fileSystem;
    for (auto _ : state) {
        std::unique_ptr<GAME::File> file = fs.OpenFile("Bench/Content/Level.bin", 0);
        const uint8_t* bytes = file ? file->MapAll() : nullptr;
        if (bytes == nullptr) {
            state.SkipWithError("the entry did not read");
            break;
        }
        benchmark::DoNotOptimize(bytes[kEntrySize - 1]);
        fs.CloseFile(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(ArchiveRead)->Unit(benchmark::kMillisecond);

void ArchiveRead_Reference(benchmark::State& state) {
    const GAME::Testing::ArcFixture& fixture = Data().fixture;
    std::vector<uint8_t> out(kEntrySize);
    for (auto _ : state) {
        size_t at = 0;
        for (const auto& part : fixture.parts) {
            uLongf size = part.uncompressedSize;
            uncompress(out.data() + at, &size,
                       reinterpret_cast<const Bytef*>(fixture.data.data() + (part.offset - 2048)), part.compressedSize);
            at += size;
        }
        benchmark::DoNotOptimize(out[kEntrySize - 1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(ArchiveRead_Reference)->Unit(benchmark::kMillisecond);

} // namespace
