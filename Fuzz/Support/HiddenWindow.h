// A hidden window of the offscreen video driver with a GLES 3 context current on this thread, and
// the render device factory set to the OpenGL ES device, for the entries that read onto the real
// device. Made on first use; it lives until the process ends. One thread only.
#pragma once

#include "Engine/Graphics/GraphicsEngine.h"
#include "OpenGLES/OpenGLESDevice.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace GAME::Fuzz {

/// The window, 64 × 64 pixels; the process ends when no GL context can be had.
inline SDL_Window* HiddenGLWindow() {
    static SDL_Window* window = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "no video: %s\n", SDL_GetError());
            std::abort();
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_Window* made = SDL_CreateWindow("fuzz", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext context = made != nullptr ? SDL_GL_CreateContext(made) : nullptr;
        if (context == nullptr) {
            std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
            std::abort();
        }
        SDL_GL_MakeCurrent(made, context);
        SetRenderDeviceFactory(&CreateOpenGLESDevice);
        return made;
    }();
    return window;
}

} // namespace GAME::Fuzz
