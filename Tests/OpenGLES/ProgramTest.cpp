// Shader stages, programs, the constant combiner, declarations and buffers over the real device.
#include "DeviceFixture.h"

#include "Engine/Graphics/ShaderNames.h"
#include "OpenGLES/OpenGLESBuffers.h"
#include "OpenGLES/OpenGLESShader.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace GAME::Testing {
namespace {

// Adds two shorthands for stages of the built-in "OpenGLDevice" family to the device fixture. The
// tests share one pattern: the setters take raw pointers to stages the test owns, ApplyState
// commits them, and GetAppliedState then tells which program the pair got. A stage therefore has
// to outlive the commits and draws that use it.
class ProgramTest : public DeviceTest {
protected:
    std::unique_ptr<RenderShader> Vertex(const char* name) {
        return device_->CreateVertexShader({}, "OpenGLDevice", name, {});
    }
    std::unique_ptr<RenderShader> PixelStage(const char* name) {
        return device_->CreatePixelShader({}, "OpenGLDevice", name, {});
    }
};

// The assembled text is a header comment with the file path, the platform define, the shared
// declarations and last the stage's own file. The order matters because GLSL needs a name declared
// before it is used.
TEST_F(ProgramTest, StandardSourceIsAssembledInOrder) {
    auto shader = device_->CreateVertexShader({}, "OpenGLDevice", "PositionColorVS", {"FOO", "BAR"});
    ASSERT_NE(shader, nullptr);
    const auto& stage = static_cast<OpenGLESShader&>(*shader);
    EXPECT_EQ(stage.GetFileName(), "OpenGLDevice_PositionColorVS.vs.glsl");
    const std::string& source = stage.GetSource();
    // Searching backwards from position 0 can match at the very start and nowhere else, so a
    // result of 0 means "begins with".
    EXPECT_EQ(
        source.rfind("/* shader file: Shaders/OpenGLDevice_PositionColorVS.vs.glsl */\n\n#define GeForce4\n\n", 0), 0u);
    // A text that is not found gives npos, the largest size_t. A missing define or global part
    // thus fails one of the two comparisons, but a missing own part would pass both, which is why
    // it gets a check of its own.
    const size_t define = source.find("precision highp float;");
    const size_t global = source.find("ProjectionToClip");
    const size_t own = source.find("attribute vec3 position;");
    EXPECT_LT(define, global);
    EXPECT_LT(global, own);
    EXPECT_NE(own, std::string::npos);
    EXPECT_FALSE(stage.IsCustom());
    EXPECT_EQ(stage.GetDefines(), (std::vector<std::string>{"FOO", "BAR"}));
}

// The program is shared by its two stages: either one alone keeps it alive, and it goes when the
// second is destroyed.
TEST_F(ProgramTest, AShaderPairHasOneProgramThatGoesWithItsSecondStage) {
    auto vs = Vertex("PositionColorVS");
    auto ps = PixelStage("PositionColorPS");
    device_->SetVertexDeclaration(device_->GetBuiltInDeclaration(0));
    device_->SetVertexShader(vs.get());
    device_->SetPixelShader(ps.get());
    device_->ApplyState();
    // This is a counted reference, so while the test holds it the program cannot be freed and its
    // address cannot be reused. That makes the later comparison with the program found again
    // meaningful.
    auto program = device_->GetAppliedState().program;
    ASSERT_NE(program, nullptr);
    // Another draw of the same pair, after a change of pair, finds the same program.
    device_->SetVertexShader(nullptr);
    // Committing without a vertex shader makes the next commit look the pair up again instead of
    // finding it already in place.
    device_->ApplyState();
    device_->SetVertexShader(vs.get());
    device_->ApplyState();
    EXPECT_EQ(device_->GetAppliedState().program, program);
    auto* vertex = static_cast<OpenGLESShader*>(vs.get());
    auto* pixel = static_cast<OpenGLESShader*>(ps.get());
    EXPECT_EQ(vertex->GetProgramCount(), 1u);
    EXPECT_EQ(vertex->FindProgram(*pixel), program);
    // The test swaps its own reference for a weak one before destroying the stages. Otherwise the
    // test itself would keep the program alive and the last check could not succeed.
    std::weak_ptr<OpenGLESProgram> weak = program;
    program.reset();
    device_->DestroyVertexShader(vs);
    ASSERT_FALSE(weak.expired());
    // The surviving program has let go of its destroyed stage, while the pixel stage still lists
    // it. No dangling pointer to the vertex stage stays behind.
    EXPECT_EQ(weak.lock()->GetVertexShader(), nullptr);
    EXPECT_EQ(pixel->GetProgramCount(), 1u);
    device_->DestroyPixelShader(ps);
    // Expiry also shows that the device's applied state does not keep the program once both stages
    // are gone.
    EXPECT_TRUE(weak.expired());
}

TEST_F(ProgramTest, MissingOrBrokenShaderDrawsNothingAndDoesNotCrash) {
    auto vs = Vertex("NoSuchVS");
    auto ps = PixelStage("PositionColorPS");
    // A stage with no source is still handed out as an object; the failure comes later, when the
    // pair is compiled and linked.
    ASSERT_NE(vs, nullptr);
    ClearTo({0, 0, 0, 1});
    // Three vertices of seven floats each, position xyz and then colour rgba, hence the stride of
    // 28 bytes. The colour is red, so a pixel that is still black shows that nothing was drawn.
    const std::array<float, 21> triangle{-1, -1, 0, 1, 0, 0, 1, 1, -1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1};
    device_->SetVertexDeclaration(device_->GetBuiltInDeclaration(0));
    device_->SetVertexShader(vs.get());
    device_->SetPixelShader(ps.get());
    ::testing::internal::CaptureStdout();
    // A draw with a failed program counts as handled: it returns true, leaves the picture alone
    // and raises no GL error.
    EXPECT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle.data(), 28));
    EXPECT_TRUE(Near(Pixel(64, 100), {0, 0, 0, 255}));
    EXPECT_EQ(GLContext::GLError(), 0u);
    // The stage without a source fails at the latest when linked. Its source cannot change, so
    // it is not tried again: the failure is printed once, not at every draw.
    ASSERT_NE(device_->GetAppliedState().program, nullptr);
    for (int draw = 0; draw < 5; ++draw) {
        EXPECT_EQ(device_->GetAppliedState().program->GetGLProgram(), 0u);
        EXPECT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle.data(), 28));
    }
    const std::string printed = ::testing::internal::GetCapturedStdout();
    size_t reports = 0;
    // The failure may be worded as a compile error or as a failed link, so both marks are counted
    // into one sum. Six draws in all must give one report; a retry at each draw would give more.
    for (const char* mark : {"LINK FAILED", "compile error"}) {
        for (size_t at = printed.find(mark); at != std::string::npos; at = printed.find(mark, at + 1)) {
            ++reports;
        }
    }
    EXPECT_EQ(reports, 1u) << printed;
}

// The game stops on a stage it cannot compile, as on a damaged data file, naming the stage's own
// file: a text too long to be handed to GL is one, and so is a custom family's missing file.
TEST_F(ProgramTest, AStageThatCannotBeCompiledIsReportedByItsOwnFile) {
    // One way for a pixel stage to fail: what it is made from, a part of the text that must be
    // printed, and the path the failure handler must receive.
    struct Case {
        const char* what;
        std::string family;
        std::string name;
        std::vector<std::string> defines;
        std::string printed;
        std::string reported;
    };
    // In the first case the define's name alone is ten characters longer than SHADER_STRING_MAX,
    // so the limit is passed whatever the length of the shader file. In the second the expected
    // path has a "custom" folder and the family's own folder in it, unlike that of a built-in
    // stage.
    const Case cases[] = {
        {"too long",
         "OpenGLDevice",
         "PositionColorPS",
         {"LONG_NAME_" + std::string(SHADER_STRING_MAX, 'X')},
         "more than the 32768 a shader may have",
         "Shaders/OpenGLDevice_PositionColorPS.ps.glsl"},
        {"a custom file that is missing",
         "NoiseTextureGen",
         "NoSuchPS",
         {},
         "missing custom shader",
         "Shaders/custom/NoiseTextureGen/NoiseTextureGen_NoSuchPS.ps.glsl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> failed;
        // The handler refers to a local of this loop pass, so it has to be taken off again before
        // the pass ends.
        SetShaderCompileFailureHandler([&failed](const std::string& path) { failed.push_back(path); });
        auto vs = Vertex("PositionColorVS");
        auto ps = device_->CreatePixelShader({}, c.family, c.name, c.defines);
        device_->SetVertexDeclaration(device_->GetBuiltInDeclaration(0));
        device_->SetVertexShader(vs.get());
        device_->SetPixelShader(ps.get());
        ::testing::internal::CaptureStdout();
        device_->ApplyState();
        // No early return: the output and the handler, which holds `failed`, are let go below.
        const auto program = device_->GetAppliedState().program;
        EXPECT_NE(program, nullptr);
        // EXPECT does not stop the test, so the null case is tested first here to avoid calling
        // through a null program; the line above has already recorded it as a failure.
        EXPECT_TRUE(program == nullptr || program->GetGLProgram() == 0u);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        SetShaderCompileFailureHandler({});
        EXPECT_THAT(printed, ::testing::HasSubstr(c.printed));
        // Comparing the whole list checks two things: the handler ran exactly once, and it named
        // the pixel stage's file and not that of the sound vertex stage.
        EXPECT_EQ(failed, std::vector<std::string>{c.reported});
        EXPECT_EQ(GLContext::GLError(), 0u);
        // Both stages are destroyed at the end of this pass. Clearing and committing them first
        // keeps the device from holding pointers to them when the next case starts.
        device_->SetVertexShader(nullptr);
        device_->SetPixelShader(nullptr);
        device_->ApplyState();
    }
}

// Each constant remembers its value and where it was last sent. The upload count reads 1 after the
// first commit, 1 after the same value again, 1 after a program without "color", and 2 on return
// to the first program.
TEST_F(ProgramTest, ConstantsUploadOnlyWhatChangedForTheProgramInUse) {
    auto vs = Vertex("FontVS");
    auto ps = PixelStage("FontPS");
    auto vs2 = Vertex("PositionColorTex1VS");
    auto ps2 = PixelStage("PositionColorTex1PS");
    OpenGLESWriteCombiner& combiner = device_->GetWriteCombiner();
    device_->SetVertexShader(vs.get());
    device_->SetPixelShader(ps.get());
    const std::array<float, 4> red{1, 0, 0, 1};
    device_->SetPixelShaderConstants(0, red.data(), "color", 1, ConstantKind::Float4Array);
    device_->ApplyState();
    const uint32_t first = combiner.GetUploadCount();
    // One constant was set and one call was made, so this number is the baseline for the steps
    // below.
    EXPECT_EQ(first, 1u);
    // The same value again: dirty, compared, not sent.
    device_->SetPixelShaderConstants(0, red.data(), "color", 1, ConstantKind::Float4Array);
    device_->SetFillMode(0);
    device_->ApplyState();
    EXPECT_EQ(combiner.GetUploadCount(), first);
    // Another program gets it even though the value is the same; it has no "color", so no call.
    device_->SetVertexShader(vs2.get());
    device_->SetPixelShader(ps2.get());
    device_->SetPixelShaderConstants(0, red.data(), "color", 1, ConstantKind::Float4Array);
    device_->ApplyState();
    EXPECT_EQ(combiner.GetUploadCount(), first);
    // Back to the first program: forced, since the value was last sent elsewhere.
    device_->SetVertexShader(vs.get());
    device_->SetPixelShader(ps.get());
    device_->SetPixelShaderConstants(0, red.data(), "color", 1, ConstantKind::Float4Array);
    device_->ApplyState();
    EXPECT_EQ(combiner.GetUploadCount(), first + 1);

    // Dropped names and counts.
    const std::array<float, 3> up{0, 1, 0};
    // These go straight to the combiner with no commit after them, so the dirty flag tells whether
    // a value was kept. The check relies on the commit above having left nothing dirty.
    combiner.SetConstants(0, up.data(), "upVector", 1, ConstantKind::Float3);
    combiner.SetConstants(0, up.data(), "noSuchName", 1, ConstantKind::Float3);
    combiner.SetConstants(0, up.data(), "fogColor", 0, ConstantKind::Float3);
    EXPECT_FALSE(combiner.IsAnyDirty());
    EXPECT_EQ(combiner.GetValue(shaders_constant2index("upVector")), nullptr);
    // Thirty matrices of 3x4 are 12 floats each, 360 in all. Unlike the three calls above, this
    // one is accepted and waits for a commit.
    std::vector<float> bones(12 * 30, 1.0f);
    combiner.SetConstants(0, bones.data(), "boneMatrix", 30, ConstantKind::Matrix3x4Array);
    EXPECT_TRUE(combiner.IsAnyDirty());
}

// The ring's shaders read "radius" and "strength", names the device's table lacks: they reach the
// program's uniforms of those names, follow each new value and are given again to the program
// after another one has drawn.
TEST_F(ProgramTest, AShadersOwnConstantsGoToItsUniformsOfTheSameName) {
    auto ringVs = device_->CreateVertexShader({}, "Effects", "RingVS", {});
    auto ringPs = device_->CreatePixelShader({}, "Effects", "RingPS", {});
    auto otherVs = Vertex("PositionColorVS");
    auto otherPs = PixelStage("PositionColorPS");
    device_->SetVertexDeclaration(device_->GetBuiltInDeclaration(0));
    // Reads the values back from GL itself, from whichever program is current, so it must run
    // after a commit. Element 0 is the radius and elements 1 to 4 are the strength. GL gives
    // location -1 for a name the program does not use, and the array then keeps its -1 fill.
    auto uniforms = [] {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        std::array<float, 5> read{-1, -1, -1, -1, -1};
        const GLint radius = glGetUniformLocation(static_cast<GLuint>(program), "radius");
        const GLint strength = glGetUniformLocation(static_cast<GLuint>(program), "strength");
        if (radius != -1 && strength != -1) {
            glGetUniformfv(static_cast<GLuint>(program), radius, &read[0]);
            glGetUniformfv(static_cast<GLuint>(program), strength, &read[1]);
        }
        return read;
    };
    // Sets both constants on every call and commits without drawing, which is enough for the
    // uniforms to be sent. For example, a radius of 2.5 must come back as element 0.
    auto drawRing = [&](float radius, const std::array<float, 4>& strength) {
        device_->SetVertexShader(ringVs.get());
        device_->SetPixelShader(ringPs.get());
        device_->SetPixelShaderConstants(0, &radius, "radius", 1, ConstantKind::Float);
        device_->SetPixelShaderConstants(0, strength.data(), "strength", 1, ConstantKind::Float4Array);
        device_->ApplyState();
        return uniforms();
    };

    EXPECT_EQ(drawRing(2.5f, {0.0225f, 0, 0, 0.0225f}), (std::array<float, 5>{2.5f, 0.0225f, 0, 0, 0.0225f}));
    EXPECT_EQ(drawRing(4.0f, {0.01f, 0, 0, 0.01f}), (std::array<float, 5>{4.0f, 0.01f, 0, 0, 0.01f}));

    // A program without such uniforms draws in between, and is left alone.
    device_->SetVertexShader(otherVs.get());
    device_->SetPixelShader(otherPs.get());
    const float stray = 9.0f;
    device_->SetPixelShaderConstants(0, &stray, "radius", 1, ConstantKind::Float);
    device_->ApplyState();
    // The fill value shows that the program now in use has no such uniforms; the stray 9 had
    // nowhere to go and must cause no GL error either.
    EXPECT_EQ(uniforms()[0], -1.0f);
    EXPECT_EQ(drawRing(6.0f, {0.005f, 0, 0, 0.005f}), (std::array<float, 5>{6.0f, 0.005f, 0, 0, 0.005f}));

    // Only single floats and four-float vectors are kept under an unknown name.
    const std::array<float, 3> three{1, 2, 3};
    // Clears what the steps above left behind, so that a dirty flag afterwards could come only
    // from the three-float constant.
    device_->ResetShaderConstants();
    device_->GetWriteCombiner().SetConstants(0, three.data(), "ringTint", 1, ConstantKind::Float3);
    EXPECT_FALSE(device_->GetWriteCombiner().IsAnyDirty());
    EXPECT_EQ(GLContext::GLError(), 0u);
}

// Pins fixed positions in the name tables, in both directions. Lookups by name give -1 for an
// unknown name, and lookups by index give an empty string, so callers can test for either without
// a separate query.
TEST_F(ProgramTest, NameTables) {
    EXPECT_EQ(shaders_constant2index("objectToRegionMatrix"), 0);
    EXPECT_EQ(shaders_constant2index("cameraOrigin"), 66);
    EXPECT_EQ(shaders_constant2index("_waterOpaqueColor"), 104);
    EXPECT_EQ(shaders_constant2index("nothing"), -1);
    EXPECT_EQ(shaders_index2constant(62), "ClipPlane");
    // Index 67 has a name that is withheld unless the second argument asks for it. Index 105 stays
    // empty even then.
    EXPECT_EQ(shaders_index2constant(67), "");
    EXPECT_EQ(shaders_index2constant(67, true), "_alphaFactor");
    EXPECT_EQ(shaders_index2constant(105, true), "");
    // Every built-in program name is known, whatever the case of its first letter.
    for (const char* name : {"PositionColorPS", "PositionColorTex1PS", "PositionColorTex2PS", "YCbCrPS", "FontPS"}) {
        EXPECT_GE(shaders_fragment2index(name), 0) << name;
    }
    EXPECT_EQ(shaders_fragment2index("alphaPS"), 0);
    EXPECT_EQ(shaders_fragment2index("unknownPS"), -1);
    EXPECT_EQ(shaders_index2fragment(14), "ps");
    EXPECT_GE(shaders_vertex2index("PositionColorVS"), 0);
    EXPECT_EQ(shaders_vertex2index("unknownVS"), -1);
    EXPECT_EQ(shaders_family2index("OpenGLDevice"), -1);
    // A program that has been given no stages has no locations, and asking it for one gives -1.
    OpenGLESProgram program(device_->GetStateCache());
    EXPECT_EQ(program.GetConstantLocation(1, 67), -1);
}

// Declarations with equal elements point at one shared layout, so comparing the pointers is enough
// to tell whether two are alike.
TEST_F(ProgramTest, DeclarationsShareLayoutsAndSurviveARestore) {
    const std::array<VertexElement, 4> mesh{{{0, VertexUsage::Position, VertexElementType::Float3},
                                             {0, VertexUsage::Normal, VertexElementType::Float3},
                                             {0, VertexUsage::TexCoord0, VertexElementType::Float2},
                                             {0, VertexUsage::VertexColor, VertexElementType::UByte4}}};
    auto a = device_->CreateVertexDeclaration(mesh);
    auto b = device_->CreateVertexDeclaration(mesh);
    // Two Float3 of 12 bytes, a Float2 of 8 and a UByte4 of 4 make 12 + 12 + 8 + 4 = 36.
    EXPECT_EQ(a->GetStride(), 36);
    auto* da = static_cast<OpenGLESVertexDeclaration*>(a.get());
    auto* db = static_cast<OpenGLESVertexDeclaration*>(b.get());
    EXPECT_EQ(da->GetLayout(), db->GetLayout());
    const std::array<VertexElement, 3> odd{{{0, VertexUsage::Position, VertexElementType::Float1},
                                            {1, VertexUsage::VertexColor, VertexElementType::UByte4},
                                            {0, VertexUsage::Normal, static_cast<VertexElementType>(7)}}};
    auto c = device_->CreateVertexDeclaration(odd);
    EXPECT_EQ(c->GetStride(), 8);
    // The layouts are fetched anew after the context is lost instead of being compared with
    // earlier pointers, as what must survive is the sharing between equal declarations, not the
    // address.
    EXPECT_TRUE(device_->LoseContext(DeviceParameters{}));
    EXPECT_NE(da->GetLayout(), nullptr);
    EXPECT_EQ(da->GetLayout(), db->GetLayout());
    EXPECT_NE(da->GetLayout(), static_cast<OpenGLESVertexDeclaration*>(c.get())->GetLayout());
    // The count is taken just before and compared as a difference, so it does not matter how many
    // other declarations the device keeps.
    const size_t live = device_->GetDeclarationCache().GetLiveCount();
    device_->DestroyVertexDeclaration(c);
    EXPECT_EQ(device_->GetDeclarationCache().GetLiveCount(), live - 1);
}

// Buffers filled on another thread stay in main memory, as a GL context is current on one thread
// at a time. The first draw on the main thread creates the GL objects and uploads the data.
TEST_F(ProgramTest, IndexedDrawFromBuffersMadeOnTheLoaderThread) {
    // A quad over the left half: positions and float colours on stream 0.
    const std::array<float, 28> vertices{-1, -1, 0, 0, 0, 1, 1, 0,  -1, 0, 0, 0, 1, 1,
                                         0,  1,  0, 0, 0, 1, 1, -1, 1,  0, 0, 0, 1, 1};
    const std::array<uint16_t, 6> indices{0, 1, 2, 0, 2, 3};
    std::unique_ptr<RenderVertexBuffer> vb;
    std::unique_ptr<RenderIndexBuffer> ib;
    std::thread loader([&] {
        vb = device_->CreateVertexBuffer(RenderVertexBuffer::Usage::Static, sizeof(vertices));
        std::memcpy(vb->Lock(), vertices.data(), sizeof(vertices));
        vb->Unlock();
        ib = device_->CreateIndexBuffer(6, 2);
        std::memcpy(ib->Lock(), indices.data(), sizeof(indices));
        ib->Unlock();
    });
    // The thread writes both pointers through references, so they may be read only after the join.
    loader.join();
    auto& glIndices = static_cast<OpenGLESIndexBuffer&>(*ib);
    // No GL object exists yet and the vertex data is still held in memory; the checks after the
    // draw expect the reverse of both.
    EXPECT_EQ(glIndices.GetName(), 0u);
    EXPECT_TRUE(static_cast<OpenGLESVertexBuffer&>(*vb).HasCpuCopy());
    auto vs = Vertex("PositionColorVS");
    auto ps = PixelStage("PositionColorPS");
    ClearTo({0, 0, 0, 1});
    device_->SetVertexDeclaration(device_->GetBuiltInDeclaration(0));
    device_->SetVertexShader(vs.get());
    device_->SetPixelShader(ps.get());
    device_->SetStreamSource(0, vb.get(), 0, 28);
    device_->SetIndices(ib.get());
    EXPECT_TRUE(device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 2, 0, {}));
    // The quad spans clip x from -1 to 0, so the left pixel is blue and the right one keeps the
    // clear colour.
    EXPECT_TRUE(Near(Pixel(32, 64), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(Pixel(96, 64), {0, 0, 0, 255}));
    EXPECT_NE(glIndices.GetName(), 0u);
    // Once its indices are in GL the buffer can no longer be locked, and the null result is how a
    // caller learns that.
    EXPECT_EQ(ib->Lock(), nullptr);
    EXPECT_FALSE(static_cast<OpenGLESVertexBuffer&>(*vb).HasCpuCopy());
    // No attribute above number 15 may be enabled, so the bits above the low 16 must be clear.
    EXPECT_EQ(device_->GetEnabledAttributeMask() & ~0xffffu, 0u);
    EXPECT_EQ(device_->GetStateCache().last_bindarraybuffer, 0u);

    // The trough of the scenery special case draws nothing but is counted.
    OpenGLESDevice::SetGeometryHacks(true);
    // 36 indices make 12 triangles, which is the amount the primitive counter must rise by. The
    // switch for the special case is static and so outlives this device; it is turned off again
    // below to leave other tests unaffected.
    const std::array<uint16_t, 36> trough{};
    auto troughIndices = device_->CreateIndexBuffer(36, 2);
    std::memcpy(troughIndices->Lock(), trough.data(), sizeof(trough));
    troughIndices->Unlock();
    device_->SetIndices(troughIndices.get());
    const uint32_t primitives = device_->GetPrimitiveCount();
    EXPECT_TRUE(device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 12, 0,
                                              "SceneryGreece\\Structure\\Building\\Town\\SetDress\\Trough01.msh"));
    EXPECT_EQ(device_->GetPrimitiveCount(), primitives + 12);
    OpenGLESDevice::SetGeometryHacks(false);
    // The device lets go of the index buffer before the buffer is destroyed.
    device_->SetIndices(nullptr);
    device_->DestroyIndexBuffer(troughIndices);
    device_->DestroyIndexBuffer(ib);
    device_->DestroyVertexBuffer(vb);
}

// The device sets its own constants by name during the state commit; the shared shader header
// must declare each under that name and type, or the clip plane and alpha test silently do nothing.
TEST(DeviceShaderConstants, TheSharedShaderHeaderDeclaresWhatTheDeviceSets) {
    // The environment variable wins over the folder fixed at build time, so the test can run
    // against a source tree that has been moved.
    const char* fromEnvironment = std::getenv("OSKAVARDEN_SOURCE_DIR");
    const std::string path = std::string(fromEnvironment != nullptr ? fromEnvironment : OSKA_TEST_SOURCE_DIR) +
                             "/Content/Shaders/Global.glsl";
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path;
    const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const struct {
        DeviceShaderConstant constant;
        const char* glslType;
    } kCases[] = {{kClipPlaneConstant, "vec4"}, {kAlphaValueConstant, "float"}};
    for (const auto& [constant, glslType] : kCases) {
        const std::string name(constant.name);
        const int index = shaders_constant2index(name);
        EXPECT_GE(index, 0) << name;
        EXPECT_LT(index, kUniform_public) << name << " must be a constant the combiner takes by name";
        // This is an exact text search: one space between the words and the semicolon straight
        // after the name. A precision qualifier or extra spacing in the header would fail here
        // even though GLSL accepts it.
        EXPECT_NE(source.find("uniform " + std::string(glslType) + " " + name + ";"), std::string::npos) << name;
    }
}

// Two separate ranges are written before any upload, the second below the first. The pending range
// has to grow to cover both, from byte 16 to byte 320; keeping just the latest would lose the
// sevens.
TEST_F(ProgramTest, DynamicBuffersKeepEveryRangeWrittenOffTheMainThread) {
    auto buffer = device_->CreateVertexBuffer(RenderVertexBuffer::Usage::Dynamic, 512);
    auto& gl = static_cast<OpenGLESVertexBuffer&>(*buffer);
    std::thread loader([&] {
        std::memset(gl.LockRange(256, 64), 7, 64);
        gl.Unlock();
        std::memset(gl.LockRange(16, 16), 9, 16);
        gl.Unlock();
    });
    loader.join();
    EXPECT_TRUE(gl.IsDirty());
    // Asking for the name on the main thread is what uploads the pending bytes, which is why the
    // buffer is dirty before this call and not after it.
    const GLuint name = gl.GetBufferName();
    ASSERT_NE(name, 0u);
    EXPECT_FALSE(gl.IsDirty());
    glBindBuffer(GL_ARRAY_BUFFER, name);
    const auto* mapped = static_cast<const uint8_t*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, 512, GL_MAP_READ_BIT));
    ASSERT_NE(mapped, nullptr);
    // Byte 16 lies in the second write (16 to 31), byte 300 in the first (256 to 319), and byte
    // 100 in the gap, which must read as zero and not as leftover memory.
    EXPECT_EQ(mapped[16], 9);
    EXPECT_EQ(mapped[300], 7);
    EXPECT_EQ(mapped[100], 0);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    // The buffer was bound by a direct GL call that the state cache did not see. Recording it
    // keeps the cache in step, or a later bind could be skipped wrongly.
    device_->GetStateCache().last_bindarraybuffer = name;
}

TEST_F(ProgramTest, RingsWrapWhenTheRestDoesNotFit) {
    auto vertices = device_->CreateDynamicVertexBuffer(1000);
    std::vector<int32_t> offsets;
    for (int32_t size : {600, 600, 400, 400, 400}) {
        ASSERT_NE(vertices->Lock(size), nullptr);
        offsets.push_back(vertices->GetLockOffset());
        vertices->Unlock();
    }
    // With 1000 bytes, the second 600 does not fit after the first and wraps to 0. The next 400
    // ends exactly at 1000 and still fits at 600, the one after wraps to 0, and the last follows
    // at 400.
    EXPECT_EQ(offsets, (std::vector<int32_t>{0, 0, 600, 0, 400}));
    // An Unlock with no lock open must do no harm: the ring stands at 800, so 600 wraps to 0 and
    // 400 follows at 600.
    vertices->Unlock();
    ASSERT_NE(vertices->Lock(600), nullptr);
    vertices->Unlock();
    ASSERT_NE(vertices->Lock(400), nullptr);
    EXPECT_EQ(vertices->GetLockOffset(), 600);
    vertices->Unlock();

    auto indices = device_->CreateDynamicIndexBuffer(400);
    ASSERT_NE(indices->Lock(12), nullptr);
    indices->Unlock();
    ASSERT_NE(indices->Lock(12), nullptr);
    // The start is counted in indices, not bytes. An index takes four bytes, so 400 bytes hold 100
    // of them and a lock of 101 is refused with null.
    EXPECT_EQ(indices->GetLockStartIndex(), 12u);
    indices->Unlock();
    EXPECT_EQ(indices->Lock(101), nullptr);
}

TEST_F(ProgramTest, AnIndexRingHoldsItsCapacityOnStorageThatGrowsWithTheLargestLock) {
    constexpr uint32_t kCapacity = 0xc00000;
    auto ring = device_->CreateDynamicIndexBuffer(kCapacity);
    auto& indices = static_cast<OpenGLESDynamicIndexBuffer&>(*ring);
    // Asks GL for the real size of the bound buffer, so that the size the ring reports is checked
    // against the storage that exists.
    const auto glStorage = [&] {
        indices.Bind();
        GLint size = 0;
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        return static_cast<uint32_t>(size);
    };
    EXPECT_EQ(indices.GetCapacity(), kCapacity);
    EXPECT_EQ(glStorage(), OpenGLESDynamicIndexBuffer::kFirstStorageBytes);

    constexpr uint32_t kFirstIndices = OpenGLESDynamicIndexBuffer::kFirstStorageBytes / 4;
    struct Step {
        uint32_t count;
        uint32_t startIndex;
        uint32_t storage;
    };
    // The first storage holds 262144 indices. One and a half times that needs 0x180000 bytes, so
    // it doubles to 0x200000. For the last step, further doubling would reach 0x1000000, past the
    // capacity of 0xc00000, so growth stops at the capacity.
    const Step steps[] = {
        {kFirstIndices / 2, 0, 0x100000},                 // fits
        {kFirstIndices / 2, kFirstIndices / 2, 0x100000}, // fills the rest exactly
        {10, 0, 0x100000},                                // wraps on fresh storage of the same size
        {kFirstIndices * 3 / 2, 0, 0x200000},             // one lock larger than the storage doubles it
        {kCapacity / 4, 0, kCapacity},                    // the whole capacity, never more
    };
    for (const Step& step : steps) {
        auto* out = static_cast<uint32_t*>(indices.Lock(step.count));
        ASSERT_NE(out, nullptr) << step.count;
        // Writing the last index checks that the memory handed out reaches to the end of the lock,
        // also just after the storage has grown.
        out[step.count - 1] = step.count;
        indices.Unlock();
        EXPECT_EQ(indices.GetLockStartIndex(), step.startIndex) << step.count;
        EXPECT_EQ(indices.GetStorageBytes(), step.storage) << step.count;
        EXPECT_EQ(glStorage(), step.storage) << step.count;
    }
    EXPECT_EQ(indices.Lock(kCapacity / 4 + 1), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Growth does not outlast the device objects: a restored ring starts again at the first size.
    indices.ReleaseDeviceObjects();
    indices.Restore();
    EXPECT_EQ(glStorage(), OpenGLESDynamicIndexBuffer::kFirstStorageBytes);
}

TEST_F(ProgramTest, AVertexRingHoldsItsCapacityOnStorageThatGrowsWithTheLargestLock) {
    constexpr int32_t kCapacity = 0x200000;
    constexpr int32_t kFirst = OpenGLESDynamicVertexBuffer::kFirstStorageBytes;
    auto ring = device_->CreateDynamicVertexBuffer(kCapacity);
    auto& vertices = static_cast<OpenGLESDynamicVertexBuffer&>(*ring);
    // The buffer name is asked for on each call instead of being kept, and the direct bind is
    // recorded in the state cache so that the ring's own binds stay correct.
    const auto glStorage = [&] {
        glBindBuffer(GL_ARRAY_BUFFER, vertices.GetBufferName());
        device_->GetStateCache().last_bindarraybuffer = vertices.GetBufferName();
        GLint size = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        return size;
    };
    EXPECT_EQ(vertices.GetCapacity(), kCapacity);
    EXPECT_EQ(glStorage(), kFirst);

    struct Step {
        int32_t size;
        int32_t offset;
        int32_t storage;
    };
    const Step steps[] = {
        {kFirst / 2, 0, kFirst},                  // fits
        {kFirst / 2, kFirst / 2, kFirst},         // fills the rest exactly
        {36, 0, kFirst},                          // wraps on fresh storage of the same size
        {kFirst * 3 / 2, 0, 2 * kFirst},          // one lock larger than the storage doubles it
        {kFirst / 4, kFirst * 3 / 2, 2 * kFirst}, // the next goes on after it
        {kCapacity, 0, kCapacity},                // the whole capacity, never more
    };
    // Each step fills its range with a different value, so bytes left by an earlier step cannot
    // pass for the new ones.
    uint8_t mark = 1;
    for (const Step& step : steps) {
        auto* out = static_cast<uint8_t*>(vertices.Lock(step.size));
        ASSERT_NE(out, nullptr) << step.size;
        std::memset(out, mark, static_cast<size_t>(step.size));
        vertices.Unlock();
        EXPECT_EQ(vertices.GetLockOffset(), step.offset) << step.size;
        EXPECT_EQ(vertices.GetStorageBytes(), step.storage) << step.size;
        // Besides checking the size, this call binds the ring's buffer, and the mapping below
        // reads from that binding.
        EXPECT_EQ(glStorage(), step.storage) << step.size;
        // What the lock wrote is in the storage a draw now reads, at the offset it was given.
        const auto* stored =
            static_cast<const uint8_t*>(glMapBufferRange(GL_ARRAY_BUFFER, step.offset, step.size, GL_MAP_READ_BIT));
        ASSERT_NE(stored, nullptr) << step.size;
        EXPECT_EQ(stored[0], mark) << step.size;
        EXPECT_EQ(stored[step.size - 1], mark) << step.size;
        // The mapping has to end before the next step locks the ring, since GL does not allow a
        // buffer to be mapped twice.
        glUnmapBuffer(GL_ARRAY_BUFFER);
        ++mark;
    }
    // One byte over the capacity is refused with null before GL is asked for anything it would
    // reject, so no error is left behind.
    EXPECT_EQ(vertices.Lock(kCapacity + 1), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    vertices.ReleaseDeviceObjects();
    vertices.RestoreDeviceObjects();
    EXPECT_EQ(glStorage(), kFirst);
}

} // namespace
} // namespace GAME::Testing
