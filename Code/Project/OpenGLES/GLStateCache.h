// The device's record of what GL was last told: bindings and the fixed-function states that the
// device and its objects set. Every user compares the wanted value with the record, calls GL only
// on a difference and stores the new value. Main thread only; owned by the device and handed by
// reference to every buffer, texture and surface it creates.
#pragma once

#include "OpenGLES/GL.h"

#include <array>
#include <cstdint>

namespace GAME {

struct GLStateCache {
    static constexpr uint32_t kUnknown = 0xffffffffu;
    static constexpr int kUnits = 8;

    uint8_t depthWriteApplied = 1;
    uint8_t depthWritePending = 1;
    uint8_t colorWriteApplied = 1;
    uint8_t alphaWriteApplied = 1;
    uint8_t colorWritePending = 1;
    uint8_t alphaWritePending = 1;
    std::array<float, 4> clearColorApplied{0.0f, 0.0f, 0.0f, 0.0f};
    float clearDepthApplied = -1.0f;
    int32_t clearStencilApplied = -1;
    uint32_t currentProgram = 0;
    uint8_t cullEnabledApplied = 0;
    uint8_t cullEnabledPending = 0;
    uint32_t frontFaceApplied = GL_CCW;
    uint32_t frontFacePending = GL_CCW;
    uint32_t last_activetexture = 0;
    std::array<uint32_t, kUnits> last_bindtexture2D{};
    std::array<uint32_t, kUnits> last_bindtexturecubemap{};
    uint32_t last_bindarraybuffer = kUnknown;
    uint32_t last_bindelementarraybuffer = kUnknown;
    uint8_t scissorEnabled = 0;
    std::array<int32_t, 4> scissorApplied{-1, -1, -1, -1};
    std::array<int32_t, 4> viewportApplied{-1, -1, -1, -1};
    uint32_t last_bindrenderbuffer = kUnknown;

    void BindArrayBuffer(uint32_t name) {
        if (last_bindarraybuffer != name) {
            glBindBuffer(GL_ARRAY_BUFFER, name);
            last_bindarraybuffer = name;
        }
    }
    void BindElementBuffer(uint32_t name) {
        if (last_bindelementarraybuffer != name) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
            last_bindelementarraybuffer = name;
        }
    }
    void ActiveTexture(uint32_t unit) {
        if (last_activetexture != unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            last_activetexture = unit;
        }
    }
    /// Binds to the active unit's 2D or cube target through the per-unit record.
    void BindTexture(bool cube, uint32_t name) {
        auto& slot = cube ? last_bindtexturecubemap[last_activetexture] : last_bindtexture2D[last_activetexture];
        if (slot != name) {
            glBindTexture(cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, name);
            slot = name;
        }
    }
    void UseProgram(uint32_t program) {
        if (currentProgram != program) {
            glUseProgram(program);
            currentProgram = program;
        }
    }
};

} // namespace GAME
