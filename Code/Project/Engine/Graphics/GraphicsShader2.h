// A shader set of the game, read from a ".ssh" file: for one hardware generation, a list of named
// passes (render-state assignments and program bindings), a table of named, typed parameters
// with defaults and a table of constant values, programs and textures. Drawing code selects a
// pass, sets parameters by name inside nested parameter levels and begins the pass; the shader
// then sets render states, programs, textures and program constants on the render device,
// sending only what changed since the last pass. The file holds a block for each generation: the
// OpenGL generations take its first block, any other the block named after it. Made by the
// graphics engine's shader manager, loaded by the resource loader; drawing and setting happen on
// the main thread.
#pragma once

#include "Engine/Graphics/ShaderValueType.h"
#include "Engine/Resources/Resource.h"
#include "Utility/Hash/MD5.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace GAME {

class BaseResourceManager;
class GraphicsEngine;
class GraphicsTexture;
class MemoryReader;
class RenderShader;
class RenderTexture;

/// The sections of a shader block, in the order the file holds them.
enum class ShaderSection : uint32_t { Parameters = 0, Values = 1, Passes = 2 };

/// What a pass entry sets; the sampler entries take the texture stage as their argument.
enum class ShaderPassEntry : uint32_t {
    Texture = 0,
    VertexProgram = 1,
    PixelProgram = 2,
    SrcBlend = 3,
    DestBlend = 4,
    DepthFunc = 5,
    AlphaFunc = 6,
    AlphaRef = 7,
    ColorWrite = 8,
    DepthWrite = 9,
    AddressU = 10,
    AddressV = 11,
    AddressW = 12,
    MinFilter = 15,
    MagFilter = 16,
    MipFilter = 17,
    Cull = 18,
    AlphaWrite = 19,
    DepthBias = 20,
    SlopeScaledDepthBias = 21,
    BlendColor = 22,
    BlendOp = 23,
};

/// 16-byte constant registers one element of the type takes when it is bound to a program; 0 for
/// the types that are not sent as constants.
constexpr int32_t ShaderConstantRegisters(ShaderValueType type) {
    switch (type) {
    case ShaderValueType::Matrix4x3:
        return 3;
    case ShaderValueType::Matrix4x4:
        return 4;
    case ShaderValueType::Float2:
    case ShaderValueType::Float3:
    case ShaderValueType::Float:
    case ShaderValueType::Float4:
        return 1;
    default:
        return 0;
    }
}

/// One render-state assignment of a pass, or one constant binding of a program.
struct PassStateEntry {
    uint32_t kind = 0;
    uint32_t argument = 0;
    bool fromValueTable = false;
    uint32_t index = 0;
};

class GraphicsShader2 : public Resource {
public:
    static constexpr std::string_view kMagic = "SSH";
    static constexpr uint8_t kVersion = 4;
    static constexpr uint32_t kMaxCount = 1000;
    static constexpr uint32_t kMaxStringLength = 0x100000;
    /// Larger arrays are refused as damaged data.
    static constexpr uint32_t kMaxArraySize = 4096;
    static constexpr uint32_t kStageCount = 8;
    static constexpr uint32_t kNoPass = 0xffffffffu;

    GraphicsShader2(BaseResourceManager* manager, std::string name);
    ~GraphicsShader2() override;

    /// Queues the loads of the texture resources the values name.
    void RequestDependencies() override;
    ResourceLoadResult Load(const uint8_t* bytes, uint32_t count) override;
    void ReleaseData() override;

    // Each query marks the shader used and loads it when it is not loaded.
    uint32_t FindPass(const Md5Digest& key);
    uint32_t GetPassLayer(uint32_t pass);
    bool HasParameter(const Md5Digest& key);
    size_t GetPassCount() const { return passes_.size(); }
    /// Makes the pass current and enters a new parameter level; false out of range.
    bool SelectPass(uint32_t pass);
    /// True when loaded (then marked used).
    bool IsReady();

    void PushParameters() { ++level_; }
    /// Clears what was set at the current level; leaving the outermost level (none is left open)
    /// resets the current pass's device states.
    void PopParameters();

    // Setters: true for a name the shader lacks (nothing stored); false for a wrong type, an
    // element out of range, or a value set at another level.
    bool SetInt(const Md5Digest& key, uint32_t element, int32_t value);
    bool SetFloat(const Md5Digest& key, uint32_t element, float value);
    bool SetFloat2(const Md5Digest& key, uint32_t element, float x, float y);
    bool SetFloat3(const Md5Digest& key, uint32_t element, float x, float y, float z);
    bool SetFloat4(const Md5Digest& key, uint32_t element, const std::array<float, 4>& value);
    bool SetTexture(const Md5Digest& key, uint32_t element, RenderTexture* texture);
    /// Four rows of three floats, stored transposed.
    bool SetMatrix4x3(const Md5Digest& key, uint32_t element, const std::array<float, 12>& rows);
    bool SetMatrix4x4(const Md5Digest& key, uint32_t element, const std::array<float, 16>& value);

    /// Applies the current pass on the device. The label is for debugging tools only.
    void BeginPass(std::string_view label);

    // For tests and diagnostics.
    int32_t GetParameterLevel() const { return level_; }
    /// Elements set of the named parameter at its level; 0 when unset or absent.
    uint32_t GetElementsSet(const Md5Digest& key) const;
    /// Raw storage of element `element` of the named parameter (null when absent, out of range or
    /// of a type narrower than a float).
    const float* GetParameterFloats(const Md5Digest& key, uint32_t element) const;

private:
    struct ProgramDef {
        std::unique_ptr<RenderShader> shader;
        std::vector<PassStateEntry> bindings;
    };
    struct Value {
        ShaderValueType type = ShaderValueType::None;
        std::vector<uint8_t> bytes;
        std::unique_ptr<ProgramDef> program;
        RenderTexture* texture = nullptr;
        GraphicsTexture* resource = nullptr;
    };
    struct Parameter {
        Md5Digest key;
        std::string name;
        uint32_t arraySize = 0;
        ShaderValueType type = ShaderValueType::None;
        std::vector<uint8_t> bytes;
        std::vector<RenderTexture*> textures;
        uint32_t elementsSet = 0;
        uint32_t level = 0;
        uint32_t stamp = 0;
        int32_t defaultIndex = -1;
    };
    struct Pass {
        Md5Digest key;
        uint32_t layer = 0;
        std::vector<PassStateEntry> entries;
    };
    struct Chosen;
    struct DigestHash {
        size_t operator()(const Md5Digest& d) const { return static_cast<size_t>(d.Half(0) ^ d.Half(1)); }
    };

    bool ReadParameters(MemoryReader& reader);
    bool ReadValues(MemoryReader& reader);
    bool ReadPasses(MemoryReader& reader);
    bool ReadProgram(MemoryReader& reader, Value& value);
    bool CheckIndices() const;
    Parameter* FindSettable(const Md5Digest& key);
    /// Which value an entry or binding uses now; `force` sends every value that exists.
    Chosen Choose(const PassStateEntry& entry, bool force) const;
    void Apply(uint32_t kind, uint32_t argument, const Chosen& chosen);
    void Reset(uint32_t kind, uint32_t argument);
    void UploadBindings(const ProgramDef& program, bool vertex, bool force);

    std::vector<Parameter> parameters_;
    std::vector<Value> values_;
    std::vector<Pass> passes_;
    std::unordered_map<Md5Digest, uint32_t, DigestHash> names_;
    GraphicsEngine* engine_;
    int32_t level_ = 0;
    bool applyAll_ = true;
    bool vertexProgramSet_ = true;
    bool pixelProgramSet_ = true;
    uint32_t currentPass_ = 0;
    uint32_t passCounter_ = 0;
};

/// Bytes of one element of a value type (0 for types without storage).
uint32_t ShaderElementSize(ShaderValueType type);

} // namespace GAME
