// Reading a record key must stay close to a plain hash-map look-up: every Object::Load reads
// dozens of keys, and levels load thousands of objects.
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTableBinary.h"
#include "Tests/Support/ArzFixture.h"
#include "Utility/Bytes/MemoryReader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kKeyCount = 300;
/// Texts of the rest of a game database: record names, keys and values of other records.
constexpr int kOtherStrings = 20'000;

const std::vector<std::string>& KeyTexts() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> texts;
        for (int i = 0; i < kKeyCount; ++i) {
            texts.push_back("recordKeyNumber" + std::to_string(i));
        }
        return texts;
    }();
    return keys;
}

// Keys as code names them: literals, packed one after another in read-only data.
std::vector<const char*> KeyLiterals() {
    static const std::string pool = [] {
        std::string texts;
        for (const std::string& key : KeyTexts()) {
            texts += key;
            texts.push_back('\0');
        }
        return texts;
    }();
    std::vector<const char*> keys;
    for (size_t at = 0; at < pool.size(); at += std::strlen(pool.c_str() + at) + 1) {
        keys.push_back(pool.c_str() + at);
    }
    return keys;
}

void RecordGet(benchmark::State& state) {
    GAME::Testing::ArzBuilder arz;
    for (int i = 0; i < kOtherStrings; ++i) {
        arz.strings.push_back("records\\other\\text" + std::to_string(i));
    }
    GAME::Testing::RecordBytes record;
    for (int i = 0; i < kKeyCount; ++i) {
        record.Entry(0, arz.Str(KeyTexts()[size_t(i)]), {static_cast<uint32_t>(i)});
    }
    arz.Add("records\\bench.dbr", record);
    GAME::DatabaseArchive archive;
    archive.Load(arz.Build(), false);
    GAME::LoadTableBinary table(&archive, "records\\bench.dbr");
    GAME::MemoryReader reader(*archive.FindRecord("records\\bench.dbr"));
    table.ParseBinary(reader);

    const std::vector<const char*> keys = KeyLiterals();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetInt(keys[next], -1));
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
}
BENCHMARK(RecordGet);

void RecordGet_Reference(benchmark::State& state) {
    std::unordered_map<std::string_view, int> map;
    for (int i = 0; i < kKeyCount; ++i) {
        map.emplace(KeyTexts()[size_t(i)], i);
    }
    const std::vector<const char*> keys = KeyLiterals();
    size_t next = 0;
    for (auto _ : state) {
        const auto found = map.find(keys[next]);
        benchmark::DoNotOptimize(found != map.end() ? found->second : -1);
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
}
BENCHMARK(RecordGet_Reference);

} // namespace
