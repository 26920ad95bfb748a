// Particle effect descriptions built by the content builder and read back by the engine's
// effect reader.
#include "Tools/ContentBuilder/World/EffectWriter.h"
#include "Engine/Effects/EffectData.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// The first emitter sets many properties, with one flat curve and one made of points given as x y
// pairs. The second names only a shader and a shape, so the rest of it shows the defaults. The
// opening remark and the blank line test that both are skipped.
constexpr std::string_view kSparks = R"(# two emitters
emitter Sparks
texture Fx/Spark.tex
shader combine
flags looping flatSpread lightEnabled
shape ring
frameRate 12
lifetime 1.5
rotation 90 0 45
curve rate value 40 scale 100 range 4
curve size points 0 0.2 0.5 0.4 2 0.1

emitter Glow
shader Shaders/Particle/Custom.ssh
shape point
)";

EffectData Read(const std::string& bytes) {
    EffectData data;
    // The size is passed along because the data is binary and may hold zero bytes.
    EXPECT_TRUE(data.Load(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return data;
}

TEST(EffectWriterTest, ADescriptionIsPackedAsAnEffectTheEngineReads) {
    Testing::TempDir content;
    Testing::WriteFile(content.path() / "Resource/Fx/Sparks.effect", kSparks);
    Testing::TempDir data;
    ContentBuilder builder;
    AddStandardKinds(builder);
    const std::vector<BuildProblem> problems = builder.Run(content.path(), data.path());
    // The message is evaluated only when the assertion fails, and then there is at least one
    // problem to index.
    ASSERT_TRUE(problems.empty()) << problems[0].ToString();
    FileSystem files;
    ASSERT_TRUE(files.AddSource(0, (data.path() / "Resource").string(), true, false));
    // The description Sparks.effect comes out as Sparks.pfx, and its name is relative to the
    // Resource folder that was added as a source above.
    std::unique_ptr<File> file = files.OpenFile("Fx/Sparks.pfx", 0);
    ASSERT_NE(file, nullptr);
    // The bytes are copied into a string before Unmap, since the mapped view must not be read
    // afterwards.
    const std::string bytes(reinterpret_cast<const char*>(file->MapAll()), file->GetSize());
    file->Unmap();
    files.CloseFile(file);

    const EffectData effect = Read(bytes);
    ASSERT_EQ(effect.GetDefinitions().size(), 2u);
    EXPECT_EQ(effect.GetNames()[0], "Sparks");
    EXPECT_EQ(effect.GetNames()[1], "Glow");
    const EmitterDefinition& sparks = *effect.GetDefinitions()[0];
    EXPECT_EQ(sparks.textureName, "Fx/Spark.tex");
    // The short word in the description is turned into a full shader path, while the second
    // emitter's path is kept as written.
    EXPECT_EQ(sparks.shaderName, "Shaders/Particle/ParticleCombine.ssh");
    for (int flag = 0; flag < EmitterDefinition::kFlagCount; ++flag) {
        // Every flag is checked, not just the three that were named, so a flag stored at the wrong
        // position fails twice: once where it is missing and once where it turns up.
        EXPECT_EQ(sparks.GetFlag(flag), flag == 0 || flag == 5 || flag == 6) << flag;
    }
    EXPECT_EQ(sparks.shape, static_cast<int32_t>(EmitterShape::Ring));
    EXPECT_EQ(sparks.frameRate, 12);
    EXPECT_FLOAT_EQ(sparks.lifetime, 1.5f);
    EXPECT_FLOAT_EQ(sparks.initialRotation[0], 90.0f);
    EXPECT_FLOAT_EQ(sparks.initialRotation[2], 45.0f);
    const EmitterCurve& rate = sparks.Curve(EmitterCurveIndex::kRate);
    EXPECT_FLOAT_EQ(rate.GetRange(), 4.0f);
    EXPECT_FLOAT_EQ(rate.GetScale(), 100.0f);
    // Evaluate gives the value as described, without multiplying by the scale of 100. A flat curve
    // holds up to its range of 4 and reads 0 past it.
    EXPECT_FLOAT_EQ(rate.Evaluate(3.0f), 40.0f);
    EXPECT_FLOAT_EQ(rate.Evaluate(4.5f), 0.0f);
    const EmitterCurve& size = sparks.Curve(EmitterCurveIndex::kSize);
    // No range was written for this curve: it comes from the x of the last point.
    EXPECT_FLOAT_EQ(size.GetRange(), 2.0f);
    EXPECT_FLOAT_EQ(size.GetScale(), 0.5f); // the default curve's scale
    // Halfway from (0, 0.2) to (0.5, 0.4) gives 0.3. The next probe is halfway from (0.5, 0.4) to
    // (2, 0.1), which gives 0.25.
    EXPECT_FLOAT_EQ(size.Evaluate(0.25f), 0.3f);
    EXPECT_FLOAT_EQ(size.Evaluate(1.25f), 0.25f);

    // What the description leaves out reads as the format's defaults.
    const EmitterDefinition defaults;
    const EmitterDefinition& glow = *effect.GetDefinitions()[1];
    EXPECT_EQ(glow.textureName, defaults.textureName);
    EXPECT_EQ(glow.shaderName, "Shaders/Particle/Custom.ssh");
    EXPECT_FALSE(glow.IsLooping());
    EXPECT_EQ(glow.shape, 5);
    EXPECT_FLOAT_EQ(glow.lifetime, defaults.lifetime);
    EXPECT_FLOAT_EQ(glow.GetDuration(), 10.0f);
    for (int i = 0; i < EmitterCurveIndex::kCount; ++i) {
        EXPECT_FLOAT_EQ(glow.Curve(i).GetScale(), defaults.Curve(i).GetScale()) << i;
        // The probes cover the start, the inside, the end of the 10 second duration and a point
        // past it, so both the shape of a default curve and its range must match.
        for (float x : {0.0f, 2.5f, 10.0f, 11.0f}) {
            EXPECT_FLOAT_EQ(glow.Curve(i).Evaluate(x), defaults.Curve(i).Evaluate(x)) << i << " at " << x;
        }
    }
}

TEST(EffectWriterTest, TheSameDescriptionGivesTheSameBytes) {
    // The builder is left out here. Parsing into two separate sources means that anything taken
    // from memory addresses or unset fields could show up as a difference.
    EffectSource first;
    EffectSource second;
    SourceError error;
    ASSERT_TRUE(ParseEffectSource(kSparks, first, error)) << error.ToString();
    ASSERT_TRUE(ParseEffectSource(kSparks, second, error)) << error.ToString();
    BinaryWriter a(256);
    BinaryWriter b(256);
    WriteEffect(first, a);
    WriteEffect(second, b);
    // Fatal, so that the full comparison runs only on buffers of equal length.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.GetData()), a.GetSize()),
              std::string(reinterpret_cast<const char*>(b.GetData()), b.GetSize()));
}

TEST(EffectWriterTest, MistakesAreRefusedByLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"texture a.tex\n", 1, "'texture' comes before the first emitter"},
        {"emitter A\nshape cube\n", 2, "unknown shape 'cube'"},
        {"emitter A\nflags looping wobbly\n", 2, "unknown flag 'wobbly'"},
        {"emitter A\nshader glowing\n", 2, "unknown shader 'glowing'"},
        {"emitter A\ncurve colour value 1\n", 2, "unknown curve 'colour'"},
        {"emitter A\ncurve size\n", 2, "a curve needs either a value or points"},
        {"emitter A\ncurve size value 1 points 0 1 1 1\n", 2, "a curve needs either a value or points"},
        {"emitter A\n\ncurve size points 0 1\n", 3, "a curve needs at least two points"},
        {"emitter A\ncurve size points 0 1 2 1 1 0\n", 2, "the points of a curve must rise in x"},
        {"emitter A\ncurve size points 0 1 2 1 range 3\n", 2, "takes its range from the last point"},
        {"emitter A\ncurve size value 1 range 0\n", 2, "a flat curve needs a range above 0"},
        {"emitter A\ncurve size value 1 scale 0\n", 2, "a curve's scale must be above 0"},
        {"emitter A\nlifetime 0\n", 2, "the lifetime must be above 0"},
        {"emitter A\nlifetime soon\n", 2, "the lifetime is not a number"},
        {"emitter A\nframeRate 2 3\n", 2, "'frameRate' takes fewer words"},
        {"emitter A\nsparkle\n", 2, "unknown keyword 'sparkle'"},
        {"# nothing\n", 0, "the effect has no emitter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EffectSource source;
        SourceError error;
        EXPECT_FALSE(ParseEffectSource(c.text, source, error));
        // The line is held as a number apart from the text, so the message is searched for a
        // fragment only. These checks are not fatal, so one run reports every case that fails.
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

} // namespace
} // namespace GAME
