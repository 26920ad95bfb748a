// One parsed particle effect file: a version word (101) followed by named emitter blocks, each
// either in the "PFX1" layout or in the older fixed layout. An EmitterDefinition holds what one
// block describes: texture and shader names, twelve switches, the emission shape, the texture
// frame rate, the particle lifetime, the initial orientation and 26 value curves. Built by the
// effect resource on the resource loader thread and read-only afterwards.
#pragma once

#include "Engine/Effects/EmitterCurve.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class MemoryReader;

/// The indices of the 26 curves of a definition.
namespace EmitterCurveIndex {
inline constexpr int kAlpha = 0;
inline constexpr int kRed = 1;
inline constexpr int kGreen = 2;
inline constexpr int kBlue = 3;
inline constexpr int kSpin = 4;
inline constexpr int kSize = 5;
inline constexpr int kRate = 6;
inline constexpr int kSpeed = 7;
inline constexpr int kGravity = 8;
inline constexpr int kOffsetX = 9;
inline constexpr int kOffsetY = 10;
inline constexpr int kOffsetZ = 11;
inline constexpr int kSpread = 14;
inline constexpr int kShapeSize = 15;
inline constexpr int kStretch = 17;
inline constexpr int kEmitterSpinX = 18;
inline constexpr int kEmitterSpinY = 19;
inline constexpr int kEmitterSpinZ = 20;
inline constexpr int kDrag = 21;
inline constexpr int kLightRed = 22;
inline constexpr int kLightGreen = 23;
inline constexpr int kLightBlue = 24;
inline constexpr int kLightRadius = 25;
inline constexpr int kCount = 26;
} // namespace EmitterCurveIndex

/// The switches of a definition, by their index in the file.
enum class EmitterFlag : int {
    Looping = 0,
    MoveWithEmitter = 1,
    AlignToVelocity = 2,
    AttractToOrigin = 3,
    RandomRotation = 4,
    FlatSpread = 5,
    LightEnabled = 6,
    LightCastsShadows = 7,
    LightOnlyAtNight = 8,
};

/// Emission shapes; any other stored value emits from the offset point itself.
enum class EmitterShape : int32_t { SphereVolume = 0, Disc = 1, Ring = 2, VerticalLine = 3, SphereSurface = 4 };

class EmitterDefinition {
public:
    static constexpr int kFlagCount = 12;
    static constexpr uint32_t kMaxStringLength = 1048576;
    /// The emitter form that starts with this magic, then reserved bytes and counted lists of
    /// strings (texture, shader), flags, integers (shape, frame rate), reals (lifetime, initial
    /// rotation) and curves.
    static constexpr std::string_view kPfx1Magic = "PFX1";
    static constexpr uint32_t kPfx1ReservedBytes = 8;
    static constexpr int32_t kPfx1StringCount = 2;
    static constexpr int32_t kPfx1IntegerCount = 2;
    static constexpr int32_t kPfx1RealCount = 4;
    static constexpr const char* kDefaultTexture = "Effects/Default/particletest.tex";
    static constexpr const char* kAdditiveShader = "Shaders/Particle/ParticleAdditive.ssh";
    static constexpr const char* kAdditiveSmoothShader = "Shaders/Particle/ParticleAdditiveSmooth.ssh";
    static constexpr const char* kCombineShader = "Shaders/Particle/ParticleCombine.ssh";

    /// Every default of the format.
    EmitterDefinition();

    /// Reads one block on top of the current values: the PFX1 layout when the block starts with
    /// its magic, the older layout otherwise. False when the block runs past the end of the data.
    bool Read(MemoryReader& reader);

    bool GetFlag(int index) const { return index >= 0 && index < kFlagCount && flags[index]; }
    bool GetFlag(EmitterFlag flag) const { return GetFlag(static_cast<int>(flag)); }
    void SetLooping(bool looping) { flags[0] = looping; }
    bool IsLooping() const { return flags[0]; }
    const EmitterCurve& Curve(int index) const { return curves[index]; }
    /// The emitter duration: the range of the shape-size curve.
    float GetDuration() const { return curves[EmitterCurveIndex::kShapeSize].GetRange(); }

    std::string textureName = kDefaultTexture;
    std::string shaderName = kAdditiveShader;
    std::array<bool, kFlagCount> flags{};
    int32_t shape = 0;
    int32_t frameRate = 0;
    float lifetime = 10.0f;
    std::array<float, 3> initialRotation{0.0f, 0.0f, 0.0f};
    std::array<EmitterCurve, EmitterCurveIndex::kCount> curves;

private:
    bool ReadPfx1(MemoryReader& reader);
    bool ReadOlder(MemoryReader& reader);
};

/// Reads a string of the format: a length word and its bytes. An over-long string, or one whose
/// bytes lie outside the data, leaves the target as it was and the cursor after the length.
void ReadEffectString(MemoryReader& reader, std::string& target);

class EffectData {
public:
    static constexpr int32_t kVersion = 101;

    /// Parses a whole effect file. False for a wrong version (logged, no emitters) and for a
    /// block that runs past the end of the data (the blocks read before it are kept).
    bool Load(const uint8_t* data, size_t size);

    const std::vector<std::string>& GetNames() const { return names_; }
    const std::vector<std::unique_ptr<EmitterDefinition>>& GetDefinitions() const { return definitions_; }

private:
    std::vector<std::string> names_;
    std::vector<std::unique_ptr<EmitterDefinition>> definitions_;
};

} // namespace GAME
