// The water type registry shared by two threads, as the level loader and the main thread share
// it: a loading thread reads level chunks while the main thread loads and deletes another level's
// water of the same type and registers and lets go of types of its own.
#include "Engine/Water/WaterLayer.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterType.h"
#include "Tests/Engine/Water/WaterFixture.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace GAME {
namespace {

using Testing::Bytes;

/// A chunk of the shared type "Mere" with two layers of it, then `ownTypes` types named after
/// `prefix` that no layer uses.
Bytes MereChunk(const std::string& prefix, int ownTypes) {
    Bytes b;
    Testing::WaterHeader(b, 1 + static_cast<uint32_t>(ownTypes), 2, 0, 0);
    Testing::WaterTypeRecord(b, "Mere");
    for (int i = 0; i < ownTypes; ++i) {
        Testing::WaterTypeRecord(b, prefix + std::to_string(i));
    }
    Testing::WaterLayerRecord(b, "Mere", 1.0f, {0});
    Testing::WaterLayerRecord(b, "Mere", 1.0f, {1});
    return b;
}

bool LoadLevelWater(WaterManager& manager, const Bytes& chunk) {
    manager.Initialize(20, 10, nullptr, nullptr);
    MemoryReader reader(chunk.data.data(), chunk.data.size());
    return manager.Load(reader);
}

using WaterTypeThreads = Testing::WaterOnDevice;

TEST_F(WaterTypeThreads, AChunkReadWhileAnotherLevelLetsGoOfTheSameTypeKeepsEveryLayerTyped) {
    constexpr int kReads = 10000;
    // The other level's water is loaded and deleted until the reads are done, at most this often.
    constexpr int kMostOtherLoads = 1000000;
    const Bytes readChunk = MereChunk("Ford", 2);
    const Bytes otherChunk = MereChunk("Pond", 6);
    WaterTypeRegistry& registry = WaterTypeRegistry::Get();

    std::atomic<bool> readsDone{false};
    int failedLoads = 0;
    int untypedLayers = 0;
    int unregisteredTypes = 0;
    std::thread loader([&] {
        for (int i = 0; i < kReads; ++i) {
            WaterManager manager(nullptr);
            if (!LoadLevelWater(manager, readChunk)) {
                ++failedLoads;
            }
            for (uint32_t l = 0; l < 2; ++l) {
                const WaterLayer* layer = manager.GetLayer(l);
                const WaterType* type = layer != nullptr ? layer->GetWaterType() : nullptr;
                if (type == nullptr) {
                    ++untypedLayers;
                } else if (registry.GetReferenceCount(type) == 0) {
                    ++unregisteredTypes;
                }
            }
        }
        readsDone.store(true);
    });

    int otherLoads = 0;
    int otherFailures = 0;
    for (; otherLoads < kMostOtherLoads && !readsDone.load(); ++otherLoads) {
        WaterManager manager(nullptr);
        if (!LoadLevelWater(manager, otherChunk)) {
            ++otherFailures;
        }
    }
    loader.join();

    EXPECT_GT(otherLoads, 0);
    EXPECT_EQ(otherFailures, 0);
    EXPECT_EQ(failedLoads, 0) << "of " << kReads << " reads beside " << otherLoads << " other loads";
    EXPECT_EQ(untypedLayers, 0);
    EXPECT_EQ(unregisteredTypes, 0);
    // Every reference either thread took was given back.
    EXPECT_EQ(registry.GetTypeCount(), 0u);
}

} // namespace
} // namespace GAME
