/*
 * Lays effect files out byte by byte and checks what the curve, definition, data and resource
 * readers make of them. Small builders append a curve or a block in either layout to a byte
 * buffer, and the tests load the result and compare fields, defaults and failures. Curves come
 * first, since blocks contain them, then whole files, then cut or oversized ones. The expected
 * values follow from the bytes laid, so a builder and the checks on its block have to change
 * together.
 */
#include "Engine/Effects/EffectData.h"
#include "Engine/Effects/EffectResource.h"
#include "Engine/Effects/EmitterCurve.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Bytes;

// Appends a curve in file order: range, scale, point count, then x and y for each point. The count
// comes from the list, so it matches the data. Returning the buffer lets calls be chained.
Bytes& Curve(Bytes& b, float range, float scale, std::initializer_list<std::pair<float, float>> points) {
    b.F32(range).F32(scale).I32(static_cast<int32_t>(points.size()));
    for (auto [x, y] : points) {
        b.F32(x).F32(y);
    }
    return b;
}

EmitterCurve ReadCurve(float range, float scale, std::initializer_list<std::pair<float, float>> points) {
    Bytes b;
    Curve(b, range, scale, points);
    MemoryReader reader(b.data);
    EmitterCurve curve;
    curve.Read(reader);
    // Checked here so that a layout mismatch shows up as a read failure and not as a wrong value
    // in the calling test.
    EXPECT_TRUE(reader.Ok());
    return curve;
}

TEST(EmitterCurveTest, EvaluatesSegmentsAndReadsZeroPastTheLastPoint) {
    const EmitterCurve standard;
    // Between its points this curve is 2 + 2x, giving 3 at 0.5. Before the first point the same
    // line is carried on, giving 1 at -0.5, while past the last point the value drops to 0. The
    // scale of 4 is kept as read and does not multiply the points.
    const EmitterCurve rising = ReadCurve(1.0f, 4.0f, {{0.0f, 2.0f}, {1.0f, 4.0f}});
    struct Case {
        const EmitterCurve* curve;
        float x;
        float expected;
    };
    const Case cases[] = {
        {&standard, 5.0f, 0.5f}, {&standard, 10.0f, 1.0f}, {&standard, 10.5f, 0.0f}, {&rising, -0.5f, 1.0f},
        {&rising, 0.5f, 3.0f},   {&rising, 1.0f, 4.0f},    {&rising, 1.01f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.curve->Evaluate(c.x), c.expected) << "at " << c.x;
    }
    EXPECT_FLOAT_EQ(rising.GetRange(), 1.0f);
    EXPECT_FLOAT_EQ(rising.GetScale(), 4.0f);
    EXPECT_FLOAT_EQ(rising.GetMaxValue(), 4.0f);
}

TEST(EmitterCurveTest, ScaleAndEndValuesMakeAFlatCurve) {
    EmitterCurve curve;
    curve.SetScale(720.0f);
    // Setting the scale stretches the default curve, whose last value of 1 becomes 720. Setting
    // the end values replaces the points but leaves the scale at 720.
    EXPECT_FLOAT_EQ(curve.Evaluate(10.0f), 720.0f);
    curve.SetEndValues(360.0f, 360.0f);
    for (float x : {0.0f, 3.3f, 10.0f}) {
        EXPECT_FLOAT_EQ(curve.Evaluate(x), 360.0f);
    }
    EXPECT_FLOAT_EQ(curve.GetScale(), 720.0f);
}

TEST(EmitterCurveTest, OnePointOrNoneGivesZeroEverywhereAndASharedXGivesNoInfinity) {
    const EmitterCurve single = ReadCurve(1.0f, 1.0f, {{0.5f, 3.0f}});
    EXPECT_FLOAT_EQ(single.Evaluate(0.5f), 0.0f);
    const EmitterCurve none = ReadCurve(1.0f, 1.0f, {});
    EXPECT_FLOAT_EQ(none.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(none.GetMaxValue(), 0.0f);
    // Two points share x = 1, so a segment of zero width lies between them and dividing by its
    // width would give infinity. At 1.0 the segment that ends there answers with 0, and at 1.5 the
    // last one gives 1.
    const EmitterCurve step = ReadCurve(2.0f, 1.0f, {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 1.0f}});
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.5f), 1.0f);
}

TEST(EmitterCurveTest, APointCountBeyondTheDataFailsTheReader) {
    Bytes b;
    // Claims a million points, eight million bytes, with one point behind the count. The read must
    // fail and keep no points, not even the one that is there.
    b.F32(1.0f).F32(1.0f).I32(1000000).F32(0.0f).F32(1.0f);
    MemoryReader reader(b.data);
    EmitterCurve curve;
    curve.Read(reader);
    EXPECT_TRUE(reader.Failed());
    EXPECT_TRUE(curve.GetPoints().empty());
}

TEST(EmitterDefinitionTest, DefaultsMatchTheFormat) {
    const EmitterDefinition d;
    EXPECT_EQ(d.textureName, "Effects/Default/particletest.tex");
    EXPECT_EQ(d.shaderName, "Shaders/Particle/ParticleAdditive.ssh");
    EXPECT_FLOAT_EQ(d.lifetime, 10.0f);
    EXPECT_FLOAT_EQ(d.GetDuration(), 10.0f);
    // The default rate climbs to 200 over a range of 10, so at 4 it is 200 * 4 / 10 = 80.
    EXPECT_FLOAT_EQ(d.Curve(EmitterCurveIndex::kRate).Evaluate(4.0f), 80.0f);
    EXPECT_FLOAT_EQ(d.Curve(EmitterCurveIndex::kRate).GetScale(), 200.0f);
    EXPECT_FLOAT_EQ(d.Curve(EmitterCurveIndex::kSpin).Evaluate(1.0f), 360.0f);
    EXPECT_FLOAT_EQ(d.Curve(EmitterCurveIndex::kLightRadius).GetScale(), 15.0f);
    EXPECT_FLOAT_EQ(d.Curve(12).Evaluate(5.0f), 0.5f);
    for (int i = 0; i < EmitterDefinition::kFlagCount; ++i) {
        EXPECT_FALSE(d.GetFlag(i));
    }
}

/// A PFX1 block: five flag words, three curves and an extra string, integer and real.
Bytes& Pfx1Block(Bytes& b) {
    // The two words after the tag hold arbitrary values, and the block must load whatever they
    // are.
    b.Raw({'P', 'F', 'X', '1'}).U32(0xDEADBEEF).U32(0x01020304);
    b.I32(3).Str("fx/spark.tex").Str("Shaders/Particle/ParticleCombine.ssh").Str("ignored");
    // Each group starts with its own count. A flag is true for any non-zero word, so the 7 reads
    // as true, and flags past the fifth stay false.
    b.I32(5).I32(1).I32(0).I32(7).I32(0).I32(1);
    // Shape 2 and frame rate 4, then a 99 beyond the known fields. The reader has to step over it,
    // as over the 123 in the next group, or what follows would be read from the wrong place.
    b.I32(3).I32(2).I32(4).I32(99);
    b.I32(5).F32(2.5f).F32(90.0f).F32(0.0f).F32(45.0f).F32(123.0f);
    b.I32(3);
    Curve(b, 2.0f, 1.0f, {{0.0f, 1.0f}, {2.0f, 0.0f}});
    Curve(b, 1.0f, 1.0f, {{0.0f, 0.25f}});
    Curve(b, 3.0f, 2.0f, {});
    return b;
}

/// An older block with a blend pair and a curve count.
Bytes& OlderBlock(Bytes& b, int32_t source, int32_t destination, int32_t curveCount) {
    // This layout has no group counts and no shader name: the fields come in a fixed order, and
    // the shader follows from the blend pair.
    b.Str("old.tex").I32(source).I32(destination);
    b.I32(1).I32(1).I32(0).I32(1); // looping, flags 1-3
    b.I32(4).I32(1).I32(8).I32(1); // shape, flag 4, frame rate, flag 5
    b.F32(3.0f).F32(10.0f).F32(20.0f).F32(30.0f);
    b.I32(curveCount);
    return b;
}

TEST(EffectDataTest, ReadsHandLaidBlocksOfBothLayouts) {
    Bytes b;
    b.I32(101);
    Pfx1Block(b.Str("Sparks"));
    // The count of 27 is followed directly by the next block's name. If the reader took it as a
    // number of curves, it would swallow that block.
    OlderBlock(b.Str("Old"), 6, 8, 27);
    OlderBlock(b.Str("Older"), 9, 8, 1);
    Curve(b, 4.0f, 1.0f, {{0.0f, 0.0f}, {4.0f, 1.0f}});

    EffectData data;
    ASSERT_TRUE(data.Load(b.data.data(), b.data.size()));
    ASSERT_EQ(data.GetDefinitions().size(), 3u);
    EXPECT_EQ(data.GetNames(), (std::vector<std::string>{"Sparks", "Old", "Older"}));

    const EmitterDefinition& sparks = *data.GetDefinitions()[0];
    EXPECT_EQ(sparks.textureName, "fx/spark.tex");
    EXPECT_EQ(sparks.shaderName, "Shaders/Particle/ParticleCombine.ssh");
    const bool expectedFlags[12] = {true, false, true, false, true, false, false, false, false, false, false, false};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(sparks.GetFlag(i), expectedFlags[i]) << "flag " << i;
    }
    EXPECT_TRUE(sparks.IsLooping());
    EXPECT_EQ(sparks.shape, 2);
    EXPECT_EQ(sparks.frameRate, 4);
    EXPECT_FLOAT_EQ(sparks.lifetime, 2.5f);
    EXPECT_FLOAT_EQ(sparks.initialRotation[0], 90.0f);
    EXPECT_FLOAT_EQ(sparks.initialRotation[2], 45.0f);
    EXPECT_FLOAT_EQ(sparks.Curve(0).Evaluate(1.0f), 0.5f);
    EXPECT_FLOAT_EQ(sparks.Curve(1).Evaluate(0.0f), 0.0f); // one point: no segment
    EXPECT_FLOAT_EQ(sparks.Curve(2).GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(sparks.Curve(3).Evaluate(2.0f), 0.5f); // beyond the count: default
    // The lifetime is 2.5 and the curves read have ranges 2, 1 and 3, so the 10 matches the range
    // of the curves left at their defaults.
    EXPECT_FLOAT_EQ(sparks.GetDuration(), 10.0f);

    const EmitterDefinition& old = *data.GetDefinitions()[1];
    EXPECT_EQ(old.textureName, "old.tex");
    // The blend pair (6, 8) selects the combining shader.
    EXPECT_EQ(old.shaderName, "Shaders/Particle/ParticleCombine.ssh");
    EXPECT_TRUE(old.IsLooping());
    EXPECT_TRUE(old.GetFlag(1));
    EXPECT_FALSE(old.GetFlag(2));
    EXPECT_TRUE(old.GetFlag(3));
    EXPECT_EQ(old.shape, 4);
    EXPECT_TRUE(old.GetFlag(4));
    EXPECT_EQ(old.frameRate, 8);
    EXPECT_TRUE(old.GetFlag(5));
    EXPECT_FLOAT_EQ(old.lifetime, 3.0f);
    EXPECT_FLOAT_EQ(old.initialRotation[1], 20.0f);
    EXPECT_FLOAT_EQ(old.Curve(0).Evaluate(5.0f), 1.0f); // count 27: no curve read

    const EmitterDefinition& older = *data.GetDefinitions()[2];
    EXPECT_EQ(older.shaderName, "Shaders/Particle/ParticleAdditive.ssh"); // pair (9, 8) keeps the default
    EXPECT_FLOAT_EQ(older.Curve(0).Evaluate(2.0f), 0.5f);
    EXPECT_FLOAT_EQ(older.Curve(0).GetRange(), 4.0f);
}

TEST(EffectDataTest, VersionOnlyFileHasNoEmittersAndAWrongVersionIsRefused) {
    Bytes empty;
    empty.I32(101);
    EffectData data;
    EXPECT_TRUE(data.Load(empty.data.data(), empty.data.size()));
    EXPECT_TRUE(data.GetDefinitions().empty());

    Testing::LogCapture log;
    Bytes wrong;
    wrong.I32(100);
    // The block itself is complete, so the version word alone decides the refusal.
    Pfx1Block(wrong.Str("Sparks"));
    EXPECT_FALSE(data.Load(wrong.data.data(), wrong.data.size()));
    EXPECT_TRUE(data.GetDefinitions().empty());
    EXPECT_TRUE(log.Contains("LOAD_EFFECT:Wrong Version or Incompatible File."));
}

TEST(EffectDataTest, AnOverlongStringIsSkippedByTheStringRule) {
    // A name whose length word claims more than the data holds: the name stays empty and the
    // block is read from where its bytes would have begun.
    Bytes b;
    // No name bytes are laid after the length word, so the block begins right behind it.
    b.I32(101).U32(0x7FFFFFFF);
    OlderBlock(b, 6, 0, 0);
    EffectData data;
    ASSERT_TRUE(data.Load(b.data.data(), b.data.size()));
    ASSERT_EQ(data.GetDefinitions().size(), 1u);
    EXPECT_EQ(data.GetNames()[0], "");
    EXPECT_EQ(data.GetDefinitions()[0]->textureName, "old.tex");
}

TEST(EffectDataTest, DamagedFilesFailTheirLoad) {
    Bytes whole;
    whole.I32(101);
    Pfx1Block(whole.Str("Sparks"));
    const std::vector<uint8_t> good = whole.data;

    Testing::LogCapture log;
    // A cut at 10 keeps the version, the name's length and two of its six letters. The last cut
    // leaves one byte of the final curve's point count.
    for (size_t cut : {size_t{10}, good.size() / 2, good.size() - 3}) {
        EffectData data;
        EXPECT_FALSE(data.Load(good.data(), cut)) << "cut at " << cut;
    }
    Bytes hugeCount;
    // After a string count of zero comes a flag count of 0x40000000. At four bytes each that is 4
    // GiB, a size that wraps to zero in 32-bit arithmetic, so a check on a wrapped product would
    // let it through.
    hugeCount.I32(101).Str("Huge").Raw({'P', 'F', 'X', '1'}).U32(0).U32(0).I32(0).I32(0x40000000);
    EffectData data;
    EXPECT_FALSE(data.Load(hugeCount.data.data(), hugeCount.data.size()));

    EffectResource resource(nullptr, "Effects/Broken.pfx");
    EXPECT_EQ(resource.Load(good.data(), static_cast<uint32_t>(good.size() - 3)), ResourceLoadResult::InvalidData);
    EXPECT_EQ(resource.GetData(), nullptr);
    // The same resource is loaded three times: a refused load does not block a later good one, and
    // a refused load after a good one drops the data it held.
    EXPECT_EQ(resource.Load(good.data(), static_cast<uint32_t>(good.size())), ResourceLoadResult::Success);
    ASSERT_NE(resource.GetData(), nullptr);
    EXPECT_EQ(resource.GetData()->GetDefinitions().size(), 1u);
    Bytes wrongVersion;
    wrongVersion.I32(7);
    EXPECT_EQ(resource.Load(wrongVersion.data.data(), 4), ResourceLoadResult::InvalidData);
    // A refused file leaves no data: its emitter list is empty rather than read through a null.
    EXPECT_EQ(resource.GetData(), nullptr);
    EXPECT_TRUE(resource.GetEffectData().empty());
}

} // namespace
} // namespace GAME
