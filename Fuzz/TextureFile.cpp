// Random bytes as a texture file, a TEX flip-book of frames or a plain DDS image, loaded as the
// resource loader loads it: the walk over the frames and each frame's upload to the real device,
// in a hidden window of the offscreen video driver. Loading must never crash, hang or allocate
// without bound; a damaged file fails the load.
#include "Fuzz/Support/HiddenWindow.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

/// The graphics engine over the device in a hidden window; it lives until the process ends.
GAME::GraphicsEngine& TheGraphicsEngine() {
    static GAME::GraphicsEngine* engine = [] {
        SDL_Window* window = GAME::Fuzz::HiddenGLWindow();
        GAME::RenderSettings settings;
        settings.rendererName = "OpenGLES";
        settings.width = 64;
        settings.height = 64;
        auto* made = new GAME::GraphicsEngine;
        if (!made->CreateDevice(nullptr, settings, window)) {
            std::fprintf(stderr, "the render device did not start\n");
            std::abort();
        }
        return made;
    }();
    return *engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)TheGraphicsEngine();
    GAME::GraphicsTexture texture(nullptr, "Textures/Fuzz.tex");
    (void)texture.Load(data, static_cast<uint32_t>(size));
    return 0;
}
