// What programs built from custom shaders receive: which constants a change brings up for a
// family and its shaders, and the values worked out from the combiner's current ones.
#include "OpenGLES/CustomShaderConstants.h"
#include "Engine/Graphics/ShaderNames.h"
#include "OpenGLES/GLStateCache.h"
#include "OpenGLES/OpenGLESWriteCombiner.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace GAME {
namespace {

using CustomShaderConstants::BuildUploadSet;
using CustomShaderConstants::Derive;

// Returns a sorted set, so the comparisons don't depend on the order of the constants' indices.
std::set<std::string> Names(const CustomShaderConstants::UploadSet& set) {
    std::set<std::string> names;
    for (int i = 0; i < kUniform_max; ++i) {
        if (set.test(static_cast<size_t>(i))) {
            names.emplace(shaders_index2constant(i, true));
        }
    }
    return names;
}

// The trigger set has room for kUniform_public constants only, and bitset::set throws for an index
// beyond that. A changed name must therefore be a public constant, while the resulting uploads
// range over all of kUniform_max.
std::set<std::string> UploadsFor(const CustomShaderProgram& program, const std::vector<std::string>& changed) {
    std::bitset<kUniform_public> triggers;
    for (const std::string& name : changed) {
        triggers.set(static_cast<size_t>(shaders_constant2index(name)));
    }
    return Names(BuildUploadSet(triggers, program));
}

TEST(CustomShaderConstants, EachChangedConstantBringsUpWhatTheFamilyAndItsShadersUse) {
    struct Case {
        CustomShaderProgram program;
        std::vector<std::string> changed;
        std::set<std::string> uploads;
    };
    // Each row gives the program as family, vertex shader and pixel shader, then the changed
    // constants and the exact uploads expected. An empty last set means that the change must bring
    // up nothing.
    const std::vector<Case> cases = {
        // The ripple takes its scale and alpha from one wrapped phase.
        {{17, 0, 0}, {"time"}, {"_alphaFactor", "_scaleFactor"}},
        {{17, 0, 0}, {"maxScale", "rate"}, {"_alphaFactor", "_scaleFactor"}},
        // Low-quality terrain with the shadow vertex shader: the combined matrix, not the plain one.
        {{24, 9, 0}, {"worldToShadowMatrix"}, {"_objectToSceneToShadowMatrix"}},
        {{24, 15, 0},
         {"objectToRegionMatrix", "regionToSceneOffset"},
         {"_objectToRegionMatrix_3x4", "regionToSceneOffset"}},
        {{24, 17, 0}, {"groundAmbientColor", "skyAmbientColor"}, {}},
        {{24, 9, 0}, {"groundAmbientColor", "skyAmbientColor"}, {"_groundShadowColor", "_skyShadowColor"}},
        {{3, 0, 0}, {"ClipPlane", "lightShadowIntensity", "shadowBluriness"}, {}},
        {{3, 0, 0}, {"ClipPlane", "time", "diffuseColor"}, {"time", "diffuseColor"}},
        // Family 7 leaves the transparency to its lit pixel shaders.
        {{7, 0, 1}, {"transparencyValue", "alphaMaskFactor"}, {}},
        {{7, 0, 12}, {"transparencyValue"}, {}},
        {{7, 0, 2}, {"transparencyValue"}, {"_alphaPass2"}},
        {{3, 0, 2}, {"transparencyValue"}, {"_transparencyValue"}},
        {{7, 8, 2},
         {"objectToWorldMatrix"},
         {"_objectToWorldMatrix_3x3", "_foliageDisplacement", "_objectToWorldToShadowMatrix"}},
        {{8, 0, 0}, {"objectToWorldMatrix", "worldToShadowMatrix"}, {}},
        {{8, 5, 0}, {"objectToWorldMatrix"}, {"objectToWorldMatrix"}},
        {{28, 0, 0}, {"lightColor", "groundAmbientColor", "alphaValue"}, {"_waterOpaqueColor", "_waterSkyColor"}},
        {{29, 0, 0}, {"lightDirection", "lightColor"}, {"_waterRippleColor", "lightColor"}},
        {{27, 0, 0}, {"scrollRate1", "scrollRate2", "time"}, {"_waterScrollRates"}},
        {{18, 10, 0}, {"scrollRate", "time"}, {"time"}},
        {{0, 0, 0}, {"boneMatrix", "depthParams", "level"}, {"_boneMatrix", "_depthParams", "_level"}},
    };
    for (const Case& c : cases) {
        // The trace names the row by its first changed constant, so a row needs at least one.
        SCOPED_TRACE(testing::Message() << "family " << c.program.family << ", vertex " << c.program.vertex
                                        << ", pixel " << c.program.pixel << ", " << c.changed.front());
        // Whole sets are compared, so a superfluous upload fails a row just as a missing one does.
        EXPECT_EQ(UploadsFor(c.program, c.changed), c.uploads);
    }
}

// The capture is created before the first call so that it sees the report. Both calls must yield
// an empty set, but only one captured line may mention the constant.
TEST(CustomShaderConstants, ACombinationNoRuleCoversUploadsNothingAndIsReportedOnce) {
    Testing::LogCapture log;
    EXPECT_TRUE(UploadsFor({3, 0, 0}, {"waveColor"}).empty());
    EXPECT_TRUE(UploadsFor({3, 0, 0}, {"waveColor"}).empty());
    size_t reports = 0;
    for (const Testing::LogCapture::Line& line : log.Lines()) {
        reports += line.text.find("has no use for \"waveColor\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1u);
}

// Set stores named constants in a combiner and Of derives a value from whatever the combiner holds
// at that moment, so a test can overwrite an input and derive again.
class DerivedValues : public ::testing::Test {
protected:
    // The count is the number of elements, not of floats: two bones of 12 floats each are set with
    // a count of 2. Matrices and vectors go in with the same kind as single floats.
    void Set(const std::string& name, std::vector<float> values, int32_t count = 1) {
        combiner_.SetConstants(0, values.data(), name, count, ConstantKind::Float);
    }
    DerivedConstant Of(const std::string& derived, CustomShaderProgram program = {}) {
        return Derive(shaders_constant2index(derived), program, combiner_);
    }
    static int Index(const char* name) { return shaders_constant2index(name); }

    // Must stay declared before combiner_, which is constructed from it; members are built in
    // declaration order and destroyed in reverse.
    GLStateCache cache_;
    OpenGLESWriteCombiner combiner_{cache_};
};

// The phase is rate times time plus offset: 0.25 * 3 + 0 = 0.75. It weights maxScale against
// minScale, giving 1.75 for the scale. The two results travel in the slots of public constants,
// alpha in that of maxScale and scale in that of minScale.
TEST_F(DerivedValues, TheRipplePhaseWrapsAndDrivesScaleAndAlpha) {
    Set("rate", {0.25f});
    Set("offset", {0.0f});
    Set("time", {3.0f});
    Set("maxScale", {2.0f});
    Set("minScale", {1.0f});
    const DerivedConstant alpha = Of("_alphaFactor");
    EXPECT_EQ(alpha.target, Index("maxScale"));
    EXPECT_EQ(alpha.kind, ConstantKind::Float);
    ASSERT_EQ(alpha.values.size(), 1u);
    EXPECT_FLOAT_EQ(alpha.values[0], 0.21875f); // E = 0.75
    const DerivedConstant scale = Of("_scaleFactor");
    EXPECT_EQ(scale.target, Index("minScale"));
    EXPECT_FLOAT_EQ(scale.values.at(0), 0.75f * 2.0f + 0.25f * 1.0f);
}

// A step is 1/1024, so time 1.5 and speed 0.5 make 1.5 * 0.5 * 1024 = 768 steps, which come back
// as 0.75. The four results are packed as x colour, y colour, x alpha and y alpha into the slot of
// xAlphaScrollSpeed. All the numbers are exact in binary, which allows a plain equality check.
TEST_F(DerivedValues, ScrollSpeedsKeepTheLowTenBitsOfTheirSteps) {
    Set("time", {1.5f});
    Set("xColorScrollSpeed", {0.5f});  // 768 steps
    Set("yColorScrollSpeed", {1.0f});  // 1536 steps: 512 after wrapping
    Set("xAlphaScrollSpeed", {-0.5f}); // -768 steps: 256 in two's complement
    Set("yAlphaScrollSpeed", {0.0f});
    const DerivedConstant speeds = Of("_scrollSpeed");
    EXPECT_EQ(speeds.target, Index("xAlphaScrollSpeed"));
    EXPECT_EQ(speeds.kind, ConstantKind::Float4Array);
    EXPECT_EQ(speeds.values, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f}));
}

// The second component becomes one over the distance between the first two. From 10 to 10.5 the
// distance 0.5 is raised to 1, giving 1; from 10 to 14 it is 4, giving 0.25. The other components
// pass through unchanged.
TEST_F(DerivedValues, DepthRangeIsAtLeastOne) {
    Set("depthParams", {10.0f, 10.5f, 0.0f, 0.0f});
    EXPECT_EQ(Of("_depthParams").values, (std::vector<float>{10.0f, 1.0f, 0.0f, 0.0f}));
    Set("depthParams", {10.0f, 14.0f, 3.0f, 4.0f});
    EXPECT_EQ(Of("_depthParams").values, (std::vector<float>{10.0f, 0.25f, 3.0f, 4.0f}));
}

// Matrices are given row by row with the translation in the fourth column. The two moves add up to
// (11, 22, 33), which the scales turn into 22, 66 and 132. Halving the third row makes its scale 2
// instead of 4 and its translation 66 instead of 132.
TEST_F(DerivedValues, ShadowMatrixOfTheSceneIsHalvedInItsThirdRow) {
    // S scales the axes by 2, 3 and 4; R moves by (1, 2, 3) and the scene offset by (10, 20, 30).
    Set("worldToShadowMatrix", {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1});
    Set("objectToRegionMatrix", {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1});
    Set("regionToSceneOffset", {10, 20, 30});
    const DerivedConstant shadow = Of("_objectToSceneToShadowMatrix", {24, 9, 0});
    EXPECT_EQ(shadow.target, Index("worldToShadowMatrix"));
    EXPECT_EQ(shadow.kind, ConstantKind::Matrix4x4);
    EXPECT_EQ(shadow.values, (std::vector<float>{2, 0, 0, 22, 0, 3, 0, 66, 0, 0, 2, 66, 0, 0, 0, 1}));
}

// Each bone comes in as three rows of four and leaves as four triples: the 3x3 part row by row,
// then the fourth column. For the first bone that column is 3, 7, 11. Two bones thus make a count
// of 8.
TEST_F(DerivedValues, BonesAndTheWaterFrameAreCutToTheRowsTheShadersRead) {
    std::vector<float> bones(24);
    std::iota(bones.begin(), bones.end(), 0.0f);
    Set("boneMatrix", bones, 2);
    const DerivedConstant cut = Of("_boneMatrix", {0, 0, 0});
    EXPECT_EQ(cut.target, Index("boneMatrix"));
    EXPECT_EQ(cut.kind, ConstantKind::Float3);
    EXPECT_EQ(cut.count, 8);
    EXPECT_EQ(cut.values, (std::vector<float>{0,  1,  2,  4,  5,  6,  8,  9,  10, 3,  7,  11,
                                              12, 13, 14, 16, 17, 18, 20, 21, 22, 15, 19, 23}));

    // The translation is taken relative to the camera: (5, 6, 7) minus (2, 3, 4) is (3, 3, 3). The
    // second and third components are then negated along with their axes, leaving (3, -3, -3). The
    // negative zeros compare equal to positive ones.
    Set("objectToWorldMatrix", {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1});
    Set("cameraOrigin", {2, 3, 4});
    const DerivedConstant water = Of("_waterToWorldMatrix", {26, 0, 0});
    EXPECT_EQ(water.target, Index("objectToWorldMatrix"));
    EXPECT_EQ(water.count, 4);
    EXPECT_EQ(water.values, (std::vector<float>{1, 0, 0, -0.0f, -1, -0.0f, -0.0f, -0.0f, -1, 3, -3, -3}));
}

// The ground colour is the water colour times one minus the surface value: 0.5 * 0.75 = 0.375. The
// sky light is ambient 0.2 plus light 1 * 0.5 = 0.7. Of surfaceParams, the derived _surfaceParams
// keeps the first component only.
TEST_F(DerivedValues, WaterColoursFollowTheSurfaceAndTheSkyLight) {
    Set("waterColor", {0.5f, 0.5f, 1.0f});
    Set("surfaceParams", {7.0f, 0.0f, 0.25f});
    Set("skyAmbientColor", {0.2f, 0.2f, 0.2f});
    Set("lightColor", {1.0f, 1.0f, 1.0f});
    Set("lightDirection", {0.0f, 0.5f, 0.0f});
    const std::vector<float> ground = Of("_waterGroundColor", {26, 0, 0}).values;
    EXPECT_EQ(ground, (std::vector<float>{0.375f, 0.375f, 0.75f}));
    // Sky-lit 0.7, times the clamped surface 0.25 (1 for the waterfall).
    const std::vector<float> sky = Of("_waterSkyColor", {26, 0, 0}).values;
    ASSERT_EQ(sky.size(), 3u);
    EXPECT_FLOAT_EQ(sky[0], 0.5f * 0.25f * 0.7f);
    EXPECT_FLOAT_EQ(sky[2], 1.0f * 0.25f * 0.7f);
    EXPECT_FLOAT_EQ(Of("_waterSkyColor", {28, 0, 0}).values.at(2), 0.7f);
    EXPECT_EQ(Of("_surfaceParams").values, std::vector<float>{7.0f});
    const std::vector<float> blended = Of("_blendedLight").values;
    EXPECT_FLOAT_EQ(blended.at(0), 0.7f);
    // Unclamped, red would be 0.2 + 4 * 0.5 = 2.2 and green 0.2 - 4 * 0.5 = -1.8, so both ends of
    // the 0 to 1 range are reached.
    Set("lightColor", {4.0f, -4.0f, 1.0f});
    const std::vector<float> clamped = Of("_blendedLight").values;
    EXPECT_EQ(clamped.at(0), 1.0f);
    EXPECT_EQ(clamped.at(1), 0.0f);
}

// A target of -1 with no values is the answer for a constant that cannot be derived, so the target
// has to be checked before it is used as an index.
TEST_F(DerivedValues, TheAlphaMaskFactorHasNoValueOfItsOwn) {
    EXPECT_EQ(Of("_alphaMaskFactor").target, -1);
    EXPECT_TRUE(Of("_alphaMaskFactor").values.empty());
}

} // namespace
} // namespace GAME
