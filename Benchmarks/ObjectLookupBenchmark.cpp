// Finding game objects by id, as the rules do many times a frame: through the object manager's
// id table, and as a plain vector index over the same objects. Both visit the objects in the same
// scattered order, so that neither walks memory in sequence.
#include "Engine/Objects/ObjectManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

using namespace GAME;

constexpr int kObjects = 5000;

struct LookupData {
    ObjectManager manager;
    std::vector<uint32_t> ids;     ///< the objects' ids in the order of the lookups
    std::vector<uint32_t> indices; ///< the same objects as indices into `objects`
    std::vector<Object*> objects;

    LookupData() {
        for (int i = 0; i < kObjects; ++i) {
            objects.push_back(manager.CreateObjectByClassName("Entity"));
        }
        indices.resize(objects.size());
        std::iota(indices.begin(), indices.end(), 0u);
        std::shuffle(indices.begin(), indices.end(), std::mt19937(42));
        for (uint32_t index : indices) {
            ids.push_back(objects[index]->GetObjectId());
        }
    }
    ~LookupData() {
        for (Object* object : objects) {
            manager.DestroyObject(object);
        }
        manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
    }
    LookupData(const LookupData&) = delete;
    LookupData& operator=(const LookupData&) = delete;
};

LookupData& Data() {
    static LookupData data;
    return data;
}

void ObjectLookup(benchmark::State& state) {
    LookupData& data = Data();
    size_t i = 0;
    for (auto _ : state) {
        Object* object = data.manager.GetObject(data.ids[i]);
        benchmark::DoNotOptimize(object);
        i = i + 1 == data.ids.size() ? 0 : i + 1;
    }
}
BENCHMARK(ObjectLookup);

void ObjectLookup_Reference(benchmark::State& state) {
    LookupData& data = Data();
    size_t i = 0;
    for (auto _ : state) {
        Object* object = data.objects[data.indices[i]];
        benchmark::DoNotOptimize(object);
        i = i + 1 == data.indices.size() ? 0 : i + 1;
    }
}
BENCHMARK(ObjectLookup_Reference);

} // namespace
