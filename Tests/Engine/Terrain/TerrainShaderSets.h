// The terrain's shader sets (.ssh) laid out field by field, over the Terrain and Grass programs of
// Content/Shaders: "depthStyle" draws the solid ground's depth, "ambientLightStyle" a layer (and,
// in the grass set, the blades). The ground draws its layers from the top one down, so a layer is
// laid under what is there: source factor one minus destination alpha, destination factor one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME::Testing {

// Collects the three tables of a set as raw bytes and joins them in Build. Parameter, Int and
// Program return the index of what they add, and later bindings and pass entries refer to it by
// that index, so a thing must be added before it is used. Indices are meaningful only within the
// builder that gave them out.
class ShaderSetBuilder {
public:
    // Gives a program one parameter as a constant: how many registers it fills, and the index that
    // Parameter returned.
    struct Binding {
        uint32_t registers;
        uint32_t parameter;
    };
    // One setting of a pass. The index points into the values when fromValue is set and into the
    // parameters otherwise, so a wrong flag silently picks an unrelated item. For textures and
    // address modes the argument is the stage number.
    struct Entry {
        uint32_t kind;
        uint32_t argument;
        bool fromValue;
        uint32_t index;
    };

    uint32_t Parameter(const std::string& name, uint32_t type) {
        PutStr(parameters_, name);
        for (uint32_t v : {type, 1u, 0u, 0u, 0u, 0u}) {
            PutU32(parameters_, v);
        }
        return parameterCount_++;
    }
    // Integers and programs share one table and one counter; the leading word tells them apart, 0
    // here and 5 or 6 for programs.
    uint32_t Int(int32_t value) {
        PutU32(values_, 0);
        PutU32(values_, static_cast<uint32_t>(value));
        return valueCount_++;
    }
    uint32_t Program(bool vertex, const std::string& family, const std::string& name,
                     const std::vector<Binding>& bindings) {
        PutU32(values_, vertex ? 5 : 6);
        PutU32(values_, static_cast<uint32_t>(bindings.size()));
        uint32_t constant = 0;
        for (const Binding& b : bindings) {
            // Constants are numbered by their place in the list, not by register: bindings of 4, 1
            // and 1 registers get the numbers 0, 1 and 2. Reordering a program's bindings
            // therefore changes which constant each parameter feeds.
            for (uint32_t v : {constant++, b.registers, 0u, b.parameter}) {
                PutU32(values_, v);
            }
        }
        PutU32(values_, 0); // no defines
        PutStr(values_, family);
        PutStr(values_, "");
        PutStr(values_, name);
        PutU32(values_, 0); // no compiled code
        return valueCount_++;
    }
    void Pass(const std::string& name, const std::vector<Entry>& entries) {
        PutStr(passes_, name);
        PutU32(passes_, 0);
        PutU32(passes_, 1);
        PutU32(passes_, static_cast<uint32_t>(entries.size()));
        for (const Entry& e : entries) {
            for (uint32_t v : {e.kind, e.argument, e.fromValue ? 1u : 0u, e.index}) {
                PutU32(passes_, v);
            }
        }
        ++passCount_;
    }
    // The sizes are known only once the tables are joined, so the block is built first and its
    // length written ahead of it. Nothing is changed, and Build may be called again after more has
    // been added.
    std::string Build() const {
        std::string block;
        Section(block, 0, parameterCount_, parameters_);
        Section(block, 1, valueCount_, values_);
        Section(block, 2, passCount_, passes_);
        std::string file = "SSH";
        file.push_back(4);
        PutStr(file, "GeForce4");
        PutU32(file, static_cast<uint32_t>(block.size()));
        return file + block;
    }

private:
    // Writes the lowest byte first whatever the host's byte order: 258 becomes 02 01 00 00.
    static void PutU32(std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    }
    // Text is stored as its length in bytes followed by the characters, with no terminator.
    static void PutStr(std::string& s, const std::string& text) {
        PutU32(s, static_cast<uint32_t>(text.size()));
        s += text;
    }
    static void Section(std::string& block, uint32_t kind, uint32_t count, const std::string& body) {
        PutU32(block, kind);
        // The size covers the count word as well as the body, hence the 4, but not the kind and
        // size words themselves. A body of 100 bytes is announced as 104 and takes up 112.
        PutU32(block, static_cast<uint32_t>(body.size() + 4));
        PutU32(block, count);
        block += body;
    }

    std::string parameters_;
    std::string values_;
    std::string passes_;
    // Each count is written to its section and is also the index that the next item will get.
    uint32_t parameterCount_ = 0;
    uint32_t valueCount_ = 0;
    uint32_t passCount_ = 0;
};

// Type codes of the format and the pass entry kinds used here.
inline constexpr uint32_t kMatrix4x4 = 4;
inline constexpr uint32_t kDeviceTexture = 7;
inline constexpr uint32_t kFloat2 = 8;
inline constexpr uint32_t kFloat = 10;
// From here on the numbers are values for Entry::kind, a separate range from the type codes above:
// 4 is both kMatrix4x4 and kDestinationBlend, 10 both kFloat and kAddressU.
inline constexpr uint32_t kTextureStage = 0;
inline constexpr uint32_t kVertexProgram = 1;
inline constexpr uint32_t kPixelProgram = 2;
inline constexpr uint32_t kSourceBlend = 3;
inline constexpr uint32_t kDestinationBlend = 4;
inline constexpr uint32_t kDepthFunction = 5;
inline constexpr uint32_t kDepthWrite = 9;
inline constexpr uint32_t kAddressU = 10;
inline constexpr uint32_t kAddressV = 11;
inline constexpr uint32_t kCullMode = 18;

/// The ground set: solid pass and layer pass.
inline std::string GroundShaderSet() {
    ShaderSetBuilder b;
    const uint32_t screen = b.Parameter("objectToScreenMatrix", kMatrix4x4);
    const uint32_t offset = b.Parameter("textureOffset", kFloat2);
    const uint32_t scale = b.Parameter("textureScale", kFloat2);
    const uint32_t base = b.Parameter("baseTexture", kDeviceTexture);
    const uint32_t opacity = b.Parameter("opacityTexture", kDeviceTexture);
    b.Parameter("objectToRegionMatrix", kMatrix4x4);
    const uint32_t solidVS = b.Program(true, "Terrain", "SolidVS", {{4, screen}});
    const uint32_t solidPS = b.Program(false, "Terrain", "SolidPS", {});
    const uint32_t layerVS = b.Program(true, "Terrain", "LayerVS", {{4, screen}, {1, offset}, {1, scale}});
    const uint32_t layerPS = b.Program(false, "Terrain", "LayerPS", {});
    // These integers are codes, not quantities: the blend factor one is code 0 and the factor zero
    // is code 1. The variables hold table indices in turn; the four programs took 0..3, so one is
    // index 4 and zero index 5.
    const uint32_t one = b.Int(0);
    const uint32_t zero = b.Int(1);
    const uint32_t invDestAlpha = b.Int(7);
    const uint32_t lessEqual = b.Int(3);
    const uint32_t on = b.Int(1);
    const uint32_t off = b.Int(0);
    const uint32_t clamp = b.Int(1);
    const uint32_t noCull = b.Int(0);
    // The solid pass replaces what is in the target and writes depth, which the layer pass then
    // tests against.
    b.Pass("depthStyle", {{kVertexProgram, 0, true, solidVS},
                          {kPixelProgram, 0, true, solidPS},
                          {kSourceBlend, 0, true, one},
                          {kDestinationBlend, 0, true, zero},
                          {kDepthFunction, 0, true, lessEqual},
                          {kDepthWrite, 0, true, on},
                          {kCullMode, 0, true, noCull}});
    // Where the destination alpha is already 0.25, a layer adds 0.75 of its colour; where it is 1,
    // nothing. The depth test accepts equal depth because the layers lie on the very surface the
    // solid pass drew, and depth is left unwritten. Only stage 1, the opacity, is clamped, so
    // filtering at its edge does not blend in the opposite side.
    b.Pass("ambientLightStyle", {{kVertexProgram, 0, true, layerVS},
                                 {kPixelProgram, 0, true, layerPS},
                                 {kTextureStage, 0, false, base},
                                 {kTextureStage, 1, false, opacity},
                                 {kAddressU, 1, true, clamp},
                                 {kAddressV, 1, true, clamp},
                                 {kSourceBlend, 0, true, invDestAlpha},
                                 {kDestinationBlend, 0, true, one},
                                 {kDepthFunction, 0, true, lessEqual},
                                 {kDepthWrite, 0, true, off},
                                 {kCullMode, 0, true, noCull}});
    return b.Build();
}

/// The grass set: the blades in the lit pass.
inline std::string GrassShaderSet() {
    ShaderSetBuilder b;
    const uint32_t screen = b.Parameter("objectToScreenMatrix", kMatrix4x4);
    const uint32_t base = b.Parameter("baseTexture", kDeviceTexture);
    b.Parameter("bladeHeight", kFloat);
    b.Parameter("objectToWorldMatrix", kMatrix4x4);
    const uint32_t vs = b.Program(true, "Grass", "BladeVS", {{4, screen}});
    const uint32_t ps = b.Program(false, "Grass", "BladePS", {});
    const uint32_t one = b.Int(0);
    const uint32_t zero = b.Int(1);
    const uint32_t lessEqual = b.Int(3);
    const uint32_t on = b.Int(1);
    const uint32_t noCull = b.Int(0);
    // Unlike the ground's layers, the blades overwrite the target and write their own depth, as
    // this set has no separate depth pass. Culling is off so that a blade shows from both sides.
    b.Pass("ambientLightStyle", {{kVertexProgram, 0, true, vs},
                                 {kPixelProgram, 0, true, ps},
                                 {kTextureStage, 0, false, base},
                                 {kSourceBlend, 0, true, one},
                                 {kDestinationBlend, 0, true, zero},
                                 {kDepthFunction, 0, true, lessEqual},
                                 {kDepthWrite, 0, true, on},
                                 {kCullMode, 0, true, noCull}});
    return b.Build();
}

} // namespace GAME::Testing
