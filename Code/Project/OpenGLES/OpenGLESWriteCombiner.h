// Keeps the current value of every named shader constant, remembers which changed since the last
// draw, and at the draw uploads only those that differ from what the program in use last received.
// Owned by the device. Main thread only.
#pragma once

#include "Engine/Graphics/RenderTypes.h"
#include "Engine/Graphics/ShaderNames.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

struct GLStateCache;
class OpenGLESProgram;

class OpenGLESWriteCombiner {
public:
    explicit OpenGLESWriteCombiner(GLStateCache& cache);

    /// Files the values under the name's constant; register and kind hint play no part. A name
    /// the table lacks is kept as an own constant of a content shader (the radius of a ring, say),
    /// of the hinted kind, and goes to the program's uniform of that name. An empty name, a count
    /// below 1 or a constant that is not stored changes nothing.
    void SetConstants(int32_t reg, const float* values, std::string_view name, int32_t count, ConstantKind hint);
    /// Uploads the dirty constants that differ from what the program in use last received.
    void SetConstantsOnDevice(OpenGLESProgram& program);
    /// One upload of a constant of the kind at the location.
    void SetOneConstant(ConstantKind kind, int32_t location, int32_t count, const float* values);

    /// Empties the dirty set and its flag.
    void DiscardPending();
    bool IsAnyDirty() const { return anyDirty_; }
    /// The current value of a stored constant (null when it is not stored).
    const float* GetValue(int index) const;
    /// Elements the next upload of a constant sends: the count last set for a counted constant
    /// (0 before any), 1 for every other.
    int32_t GetCount(int index) const;
    /// The GL calls made by the uploads (for tests of the skipping).
    uint32_t GetUploadCount() const { return uploadCount_; }

    struct ConstantInfo {
        ConstantKind kind;
        int32_t capacity;  ///< elements stored; 0 when the constant is accepted and dropped
        int32_t countSlot; ///< -1, or the slot that keeps the element count
        bool custom;       ///< derived for custom shaders rather than uploaded as it stands
    };
    static const ConstantInfo& Info(int index);
    /// Floats of one element of the kind.
    static int32_t ElementFloats(ConstantKind kind);

private:
    /// Uploads what the custom shaders of the program in use make of the handed-over constants.
    void SetCustomConstants(OpenGLESProgram& program, const std::bitset<kUniform_public>& handedOver);
    /// Files a constant the name table lacks; only single floats and four-float vectors.
    void SetNamedConstant(std::string_view name, const float* values, ConstantKind hint);
    /// Uploads the named constants that changed, or that the program in use has not received.
    void SetNamedConstantsOnDevice(uint32_t glProgram);

    struct NamedConstant {
        std::string name;
        ConstantKind kind = ConstantKind::Float;
        std::vector<float> values;
        bool dirty = false;
        uint32_t lastProgram = 0;
    };
    std::vector<NamedConstant> named_;

    GLStateCache& cache_;
    std::vector<float> current_;
    std::vector<float> uploaded_;
    std::array<int32_t, kUniform_public> offsets_{};
    std::bitset<kUniform_public> dirty_;
    std::bitset<kUniform_public> uploadedOnce_;
    std::array<int32_t, 2> counts_{};
    std::array<int32_t, 2> uploadedCounts_{};
    std::array<uint32_t, kUniform_public> lastProgram_{};
    std::vector<float> scratch_;
    bool anyDirty_ = false;
    uint32_t uploadCount_ = 0;
};

} // namespace GAME
