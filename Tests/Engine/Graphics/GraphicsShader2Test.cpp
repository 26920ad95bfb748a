/*
 * Feeds GraphicsShader2 hand-assembled bytes and checks what it makes of them: which block it
 * picks, how parameters are set and undone by level, how matrices are stored and how damaged input
 * is refused. SshWriter produces the bytes, WriteStandardBlock fills in one complete block, and
 * the fixture passes the result straight to Load. Since no resource loader is involved, the tests
 * that go on to query the shader mark it as Loaded themselves.
 */
#include "Engine/Graphics/GraphicsShader2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace GAME {
namespace {

/// Assembles .ssh bytes by hand, field by field as the format lays them out.
class SshWriter {
public:
    // The file starts with the letters SSH and the version byte 4.
    SshWriter() { bytes_ = {'S', 'S', 'H', 4}; }
    // Writes the lowest byte first: 0x200000 becomes 00 00 20 00.
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    void F32(float f) {
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    // The length comes first and no terminator follows, so "normal" takes 4 + 6 = 10 bytes.
    void Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    /// Starts a block; the size is patched by EndBlock.
    void BeginBlock(const std::string& name) {
        Str(name);
        // One position is remembered, so blocks cannot nest: each must be closed by EndBlock
        // before the next begins.
        sizeAt_ = bytes_.size();
        U32(0);
    }
    void EndBlock() {
        // The size leaves out its own four bytes. A block with one section header and one count
        // has the size 8 + 4 = 12.
        const auto size = static_cast<uint32_t>(bytes_.size() - sizeAt_ - 4);
        for (int i = 0; i < 4; ++i) {
            bytes_[sizeAt_ + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
        }
    }
    // Kind 0 holds the parameters, 1 the values and 2 the passes.
    void Section(uint32_t kind) {
        U32(kind);
        U32(0); // the sizes of known sections are not used
    }
    // A negative defaultIndex means no default and writes 0 for both the flag and the index.
    // Otherwise the index points into the table of values.
    void Parameter(const std::string& name, uint32_t type, uint32_t arraySize, int32_t defaultIndex) {
        Str(name);
        U32(type);
        U32(arraySize);
        U32(0);
        U32(0);
        U32(defaultIndex >= 0 ? 1 : 0);
        U32(defaultIndex >= 0 ? static_cast<uint32_t>(defaultIndex) : 0);
    }
    // fromValues chooses the table that index refers to: the values if true, the parameters if
    // false.
    void Entry(uint32_t kind, uint32_t argument, bool fromValues, uint32_t index) {
        U32(kind);
        U32(argument);
        U32(fromValues ? 1 : 0);
        U32(index);
    }
    std::vector<uint8_t> bytes_;

private:
    size_t sizeAt_ = 0;
};

/// A block with three parameters (a float4 array, a 4x3 matrix, an int with a default), two
/// values and one pass "normal" on layer 7 that uses them.
void WriteStandardBlock(SshWriter& w, const std::string& blockName, float marker) {
    w.BeginBlock(blockName);
    w.Section(0);
    w.U32(3);
    w.Parameter("colors", 11, 4, -1);
    w.Parameter("objectToWorld", 3, 1, -1);
    // The default is value 0, the int 5, which is not written until the next section, so the index
    // cannot be resolved while the parameters are being read.
    w.Parameter("blendDstFactor", 0, 1, 0);
    w.Section(1);
    w.U32(2);
    w.U32(0); // int
    w.U32(5);
    w.U32(10); // float
    w.F32(marker);
    w.Section(2);
    w.U32(1);
    w.Str("normal");
    w.U32(7);
    w.U32(1);
    w.U32(2);
    // The first entry takes parameter 2, blendDstFactor; the second takes value 1, the marker.
    w.Entry(4, 0, false, 2);
    w.Entry(7, 0, true, 1);
    w.EndBlock();
}

// The shader has no engine. GoogleTest builds a new fixture for each test, so no parameters or
// levels carry over. Parameters are looked up by the hash of their name, computed once here.
class ShaderTest : public ::testing::Test {
protected:
    ResourceLoadResult LoadBytes(const std::vector<uint8_t>& bytes) {
        return shader_.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    GraphicsShader2 shader_{nullptr, "Shaders/Test.ssh"};
    const Md5Digest colors_ = HashName("colors");
    const Md5Digest matrix_ = HashName("objectToWorld");
    const Md5Digest blend_ = HashName("blendDstFactor");
};

TEST_F(ShaderTest, TakesTheBlockOfTheGenerationName) {
    SshWriter w;
    // The block of the other generation comes first, so simply taking the first block would fail
    // the test.
    WriteStandardBlock(w, "GeForce3", 1.0f);
    w.BeginBlock("GeForce4");
    w.Section(2);
    w.U32(2);
    for (const char* name : {"first", "second"}) {
        w.Str(name);
        w.U32(3);
        w.U32(1);
        w.U32(0);
    }
    w.EndBlock();
    // Without an engine the generation is that of this device, class 2.
    ASSERT_EQ(LoadBytes(w.bytes_), ResourceLoadResult::Success);
    shader_.SetLoadState(ResourceLoadState::Loaded);
    EXPECT_EQ(shader_.GetPassCount(), 2u);
    EXPECT_EQ(shader_.FindPass(HashName("second")), 1u);
    EXPECT_EQ(shader_.FindPass(HashName("normal")), GraphicsShader2::kNoPass);
    // "colors" exists just in the skipped block, so nothing of that block may have been kept.
    EXPECT_FALSE(shader_.HasParameter(colors_));
}

TEST_F(ShaderTest, ParametersFollowTheirLevels) {
    SshWriter w;
    WriteStandardBlock(w, "GeForce4", 1.0f);
    ASSERT_EQ(LoadBytes(w.bytes_), ResourceLoadResult::Success);
    shader_.SetLoadState(ResourceLoadState::Loaded);
    ASSERT_EQ(shader_.FindPass(HashName("normal")), 0u);
    EXPECT_EQ(shader_.GetPassLayer(0), 7u);
    EXPECT_FALSE(shader_.SelectPass(1));
    ASSERT_TRUE(shader_.SelectPass(0));
    // Selecting a pass opens level 1, and values set from here on belong to it.
    EXPECT_EQ(shader_.GetParameterLevel(), 1);

    EXPECT_TRUE(shader_.SetFloat4(colors_, 3, {1, 2, 3, 4}));
    // The array has four elements, so 3 is the last valid index.
    EXPECT_FALSE(shader_.SetFloat4(colors_, 4, {1, 2, 3, 4}));
    // Only element 3 was set, yet the count is 4: it reaches up to the highest index set.
    EXPECT_EQ(shader_.GetElementsSet(colors_), 4u);
    EXPECT_FALSE(shader_.SetInt(colors_, 0, 1)); // wrong type
    // A name the shader does not have counts as success, so callers can set a parameter without
    // first asking whether it exists.
    EXPECT_TRUE(shader_.SetInt(HashName("notInThisShader"), 0, 1));

    shader_.PushParameters();
    // A value set at an outer level cannot be overridden from an inner one.
    EXPECT_FALSE(shader_.SetFloat4(colors_, 0, {0, 0, 0, 0})); // set at level 1
    EXPECT_TRUE(shader_.SetInt(blend_, 0, 1));
    shader_.PopParameters();
    // Popping takes back what was set at that level, and the parameter's default does not count as
    // set.
    EXPECT_EQ(shader_.GetElementsSet(blend_), 0u);
    EXPECT_TRUE(shader_.SetFloat4(colors_, 0, {0, 0, 0, 0})); // still level 1
    shader_.PopParameters();
    EXPECT_EQ(shader_.GetParameterLevel(), 0);
    EXPECT_EQ(shader_.GetElementsSet(colors_), 0u);
    // No pass is selected and there is no engine; the call just has to return.
    shader_.BeginPass("test");
}

TEST_F(ShaderTest, FourByThreeMatricesAreStoredTransposed) {
    SshWriter w;
    WriteStandardBlock(w, "GeForce4", 1.0f);
    ASSERT_EQ(LoadBytes(w.bytes_), ResourceLoadResult::Success);
    shader_.SetLoadState(ResourceLoadState::Loaded);
    ASSERT_TRUE(shader_.SelectPass(0));
    // The input is four rows of three. It is stored as three rows of four, so the first stored row
    // is the first column: 1, 4, 7, 10.
    ASSERT_TRUE(shader_.SetMatrix4x3(matrix_, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    const float* stored = shader_.GetParameterFloats(matrix_, 0);
    ASSERT_NE(stored, nullptr);
    const std::vector<float> expected{1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12};
    EXPECT_EQ(std::vector<float>(stored, stored + 12), expected);
}

TEST_F(ShaderTest, DamagedFilesFailWithInvalidData) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"wrong version", {'S', 'S', 'H', 3}});
    {
        SshWriter w;
        // The block itself is well formed; it is refused because it belongs to another generation
        // than class 2.
        WriteStandardBlock(w, "Radeon9000", 1.0f);
        cases.push_back({"no block of this generation", w.bytes_});
    }
    {
        SshWriter w;
        w.BeginBlock("GeForce4");
        w.Section(1);
        // The count is followed by no values, so the block ends right after it.
        w.U32(1001);
        w.EndBlock();
        cases.push_back({"1001 values", w.bytes_});
    }
    {
        SshWriter w;
        w.U32(0x200000); // a block name longer than allowed
        cases.push_back({"long block name", w.bytes_});
    }
    {
        SshWriter w;
        w.BeginBlock("GeForce4");
        w.Section(2);
        w.U32(1);
        w.Str("normal");
        w.U32(0);
        w.U32(2); // the marker must be 1
        w.U32(0);
        w.EndBlock();
        cases.push_back({"pass without marker", w.bytes_});
    }
    {
        SshWriter w;
        w.BeginBlock("GeForce4");
        w.Section(2);
        w.U32(1);
        w.Str("normal");
        w.U32(0);
        w.U32(1);
        w.U32(1);
        w.Entry(4, 0, true, 3); // no value 3
        w.EndBlock();
        cases.push_back({"entry index outside the table", w.bytes_});
    }
    {
        SshWriter w;
        w.BeginBlock("GeForce4");
        // Value 0 is present and the index is valid, which leaves the stage as the one thing
        // wrong.
        w.Section(1);
        w.U32(1);
        w.U32(0);
        w.U32(0);
        w.Section(2);
        w.U32(1);
        w.Str("normal");
        w.U32(0);
        w.U32(1);
        w.U32(1);
        w.Entry(0, 8, true, 0); // stage 8
        w.EndBlock();
        cases.push_back({"stage above 7", w.bytes_});
    }
    {
        SshWriter w;
        w.BeginBlock("GeForce4");
        w.Section(0);
        w.U32(1);
        // At 16 bytes for a float4 this makes 2^34 bytes, which wraps to 0 in 32 bits. A size
        // check done in 32 bits would let it pass.
        w.Parameter("huge", 11, 0x40000000, -1);
        w.EndBlock();
        cases.push_back({"absurd array size", w.bytes_});
    }
    {
        SshWriter w;
        w.BeginBlock("GeForce4");
        w.Section(0);
        w.U32(1);
        w.Parameter("withDefault", 0, 1, 5); // no value 5
        w.EndBlock();
        cases.push_back({"default index outside the table", w.bytes_});
    }
    for (const Case& c : cases) {
        // Each case gets its own shader, so a pass count of 0 cannot be affected by the case
        // before.
        GraphicsShader2 shader(nullptr, "Shaders/Bad.ssh");
        EXPECT_EQ(shader.Load(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), ResourceLoadResult::InvalidData)
            << c.what;
        EXPECT_EQ(shader.GetPassCount(), 0u) << c.what;
    }
}

// The parameter section is valid and is read before the value section fails, so the parameter must
// be dropped again.
TEST_F(ShaderTest, AFailedSectionLeavesTheShaderEmpty) {
    SshWriter w;
    w.BeginBlock("GeForce4");
    w.Section(0);
    w.U32(1);
    w.Parameter("colors", 11, 1, -1);
    w.Section(1);
    w.U32(1001);
    w.EndBlock();
    EXPECT_EQ(LoadBytes(w.bytes_), ResourceLoadResult::InvalidData);
    // Marked as loaded despite the failure, so that the answer below cannot come from the load
    // state alone.
    shader_.SetLoadState(ResourceLoadState::Loaded);
    EXPECT_FALSE(shader_.HasParameter(colors_));
}

} // namespace
} // namespace GAME
