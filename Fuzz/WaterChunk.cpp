// Random bytes as a level's water chunk, read by the water of a 64 × 64 level as the level reads
// it, then written back (which drops what holds no water). Reading must never crash, hang or
// allocate without bound; the water reads its layers, rivers and shore lines onto the real
// device, in a hidden window of the offscreen video driver.
#include "Fuzz/Support/FuzzSupport.h"
#include "Fuzz/Support/HiddenWindow.h"

#include "Engine/Water/WaterManager.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <cstdio>
#include <cstdlib>

namespace {

/// The engine over a device in a hidden window; it lives until the process ends.
GAME::Engine& TheEngineOnDevice() {
    static GAME::Engine* engine = [] {
        SDL_Window* window = GAME::Fuzz::HiddenGLWindow();
        GAME::RenderSettings settings;
        settings.width = 64;
        settings.height = 64;
        auto* made = new GAME::Engine;
        if (!made->Initialize(window, settings, true, &GAME::Fuzz::Files())) {
            std::fprintf(stderr, "the engine did not start\n");
            std::abort();
        }
        GAME::gEngine = made;
        return made;
    }();
    return *engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)TheEngineOnDevice();
    {
        GAME::WaterManager water(nullptr);
        water.Initialize(64, 64, nullptr, nullptr);
        GAME::MemoryReader reader(data, size);
        (void)water.Load(reader);
        water.Update(16);
        GAME::BinaryWriter writer(4096);
        water.Save(writer);
    }
    GAME::Fuzz::ForgetObjectsAndRecords();
    return 0;
}
