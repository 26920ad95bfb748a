// Animations written from key-frame descriptions and read back through the engine's resource.
#include "Tools/ContentBuilder/World/AnimationWriter.h"
#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Animation/SkeletonPose.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace GAME {
namespace {

// 25 frames are numbered 0 to 24, so the leg's last key is on the last frame. The hips have no key
// after frame 6, which shows that the last value is held, and no scale at frame 0, which shows
// that it starts from 1.
constexpr const char* kWalk = R"(frames 25
rate 24
bone LeftLeg
key 0 rotate 1 0 0 30
key 12 rotate 1 0 0 -30
key 24 rotate 1 0 0 30
bone Hips
key 0 position 0 1 0
key 6 position 0 1.1 0 scale 2
event Step 6
event Step 18
entity 3 Records/FX/Dust.dbr LeftFoot
)";

std::vector<uint8_t> Write(const char* text) {
    AnimationSource source;
    SourceError parseError;
    // EXPECT is used because a fatal assertion cannot leave a function that returns a value.
    EXPECT_TRUE(ParseAnimationSource(text, source, parseError)) << parseError.ToString();
    std::string error;
    BinaryWriter writer(1024);
    EXPECT_TRUE(WriteAnimation(source, writer, error)) << error;
    // The bytes are copied out because the writer is destroyed when this function returns.
    return {writer.GetData(), writer.GetData() + writer.GetSize()};
}

TEST(AnimationWriterTest, KeysAndEventsReadBack) {
    const std::vector<uint8_t> bytes = Write(kWalk);
    EXPECT_EQ(bytes, Write(kWalk));
    GraphicsAnim anim(nullptr, "walk.anm");
    ASSERT_EQ(anim.Load(bytes.data(), static_cast<uint32_t>(bytes.size())), ResourceLoadResult::Success);
    // Load is called directly here, so the test marks the resource as loaded itself before
    // sampling it.
    anim.SetLoadState(ResourceLoadState::Loaded);
    EXPECT_EQ(anim.GetFrameCount(), 25u);
    EXPECT_EQ(anim.GetFramesPerSecond(), 24u);
    EXPECT_EQ(anim.GetTrackCount(), 2u);

    struct Sample {
        float frame;
        float angleX; ///< degrees about x
        float hipsY;
        float hipsScale;
    };
    // The leg turns 60 degrees over 12 frames, so frame 3 is at 30 - 60 * 3 / 12 = 15. The hips go
    // from 1.0 to 1.1 and from scale 1 to 2 over 6 frames, giving 1.05 and 1.5 there, and stay at
    // 1.1 and 2 from frame 6 on.
    for (const Sample& s : {Sample{0, 30, 1.0f, 1}, Sample{6, 0, 1.1f, 2}, Sample{12, -30, 1.1f, 2},
                            Sample{3, 15, 1.05f, 1.5f}, Sample{24, 30, 1.1f, 2}}) {
        SkeletonPose pose;
        anim.SampleAtFrame(pose, false, s.frame);
        const BoneTransform* leg = pose.FindBoneTransform(HashName("LeftLeg"));
        const BoneTransform* hips = pose.FindBoneTransform(HashName("Hips"));
        ASSERT_NE(leg, nullptr);
        ASSERT_NE(hips, nullptr);
        // A quaternion holds the half angle, hence 360 and not 180: 30 degrees gives sin(15
        // degrees), about 0.259, in x and about 0.966 in w.
        const float a = s.angleX * std::numbers::pi_v<float> / 360.0f;
        // Frame 3 tells spherical interpolation from a normalised linear blend: the first gives x
        // = 0.1305, the second about 0.1328, far outside the tolerance.
        EXPECT_NEAR(leg->rotation.x, std::sin(a), 1e-4f) << s.frame;
        EXPECT_NEAR(leg->rotation.w, std::cos(a), 1e-4f) << s.frame;
        EXPECT_NEAR(hips->position.y, s.hipsY, 1e-5f) << s.frame;
        EXPECT_NEAR(hips->scale.z, s.hipsScale, 1e-5f) << s.frame;
    }

    ASSERT_EQ(anim.GetCallbackPointCount(), 2u);
    EXPECT_EQ(anim.GetCallbackPoint(0).key, HashName("Step"));
    EXPECT_EQ(anim.GetCallbackPoint(1).frame, 18);
    ASSERT_EQ(anim.GetCreateEntityCount(), 1u);
    EXPECT_EQ(anim.GetCreateEntityEvent(0).frame, 3);
    EXPECT_EQ(anim.GetCreateEntityEvent(0).entity, "Records/FX/Dust.dbr");
    EXPECT_EQ(anim.GetCreateEntityEvent(0).attach, "LeftFoot");
}

TEST(AnimationSourceTest, FaultsAreRefused) {
    struct Case {
        const char* text;
        const char* error;
    };
    // With 10 frames the last valid one is 9, so a key at frame 10 is already outside. Blank lines
    // count towards the line number, and the missing frame count belongs to no line, so its
    // message has no line prefix.
    const Case cases[] = {
        {"frames 10\nkey 0 rotate 1 0 0 5", "line 2: a key before any bone"},
        {"frames 10\nbone A\nkey 4\nkey 2", "line 4: keys must come in rising frame order"},
        {"frames 10\nbone A\nkey 10", "line 3: bone 'A' has a key at frame 10, outside the animation"},
        {"frames 10\nbone A\nkey 1 rotate 0 0 0 5", "line 3: the axis has no length"},
        {"frames 0", "line 1: the frame count must lie between 1 and 100000"},
        {"frames 10\nevent Hit 11", "line 2: event 'Hit' lies outside the animation"},
        {"frames 10\n\nentity 12 Records/FX/Dust.dbr Hand",
         "line 3: entity 'Records/FX/Dust.dbr' lies outside the animation"},
        {"frames 10\nevent Hit 1 2", "line 2: unexpected words after the statement"},
        {"frames 10\nentity 1 Records/\"x\" Hand", "line 2: a record or attach point cannot hold a double quote"},
        {"bone A", "the animation gives no frame count"},
        {"frames 4\nspin A", "line 2: unknown keyword 'spin'"},
    };
    for (const Case& c : cases) {
        AnimationSource source;
        SourceError error;
        EXPECT_FALSE(ParseAnimationSource(c.text, source, error)) << c.text;
        // The whole message is compared, so a change of wording in the parser has to be made here
        // too.
        EXPECT_EQ(error.ToString(), c.error) << c.text;
    }
    AnimationSource noTracks;
    SourceError parseError;
    // A description without bones passes the parser; it is the writer that refuses an animation
    // without tracks.
    ASSERT_TRUE(ParseAnimationSource("frames 3", noTracks, parseError));
    std::string error;
    BinaryWriter writer(64);
    EXPECT_FALSE(WriteAnimation(noTracks, writer, error));
}

} // namespace
} // namespace GAME
