// Random bytes as a texture file, a TEX flip-book of frames or a plain DDS image, loaded as the
// resource loader loads it: the walk over the frames and each frame's upload to the real device,
// in a hidden window of the offscreen video driver. Loading must never crash, hang or allocate
// without bound; a damaged file fails the load.
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "OpenGLES/OpenGLESDevice.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

/// A hidden window with a GLES 3 context current on this thread and the graphics engine over the
/// device in it; both live until the process ends.
GAME::GraphicsEngine& TheGraphicsEngine() {
    static GAME::GraphicsEngine* engine = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "no video: %s\n", SDL_GetError());
            std::abort();
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_Window* window = SDL_CreateWindow("fuzz", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        if (context == nullptr) {
            std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
            std::abort();
        }
        SDL_GL_MakeCurrent(window, context);
        GAME::SetRenderDeviceFactory(&GAME::CreateOpenGLESDevice);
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
