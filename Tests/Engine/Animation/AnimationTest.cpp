/*
 * Checks the animation core without graphics or files: GraphicsAnim reading bytes and sampling
 * keys, SkeletonPose storing bones in a fixed table, and AnimationChannel advancing time, firing
 * events, cross-fading and queueing. Key2 and RootFile build animation files in memory, Anim loads
 * one, and Playing ties a channel to the pose, velocity and listener it writes to. The test files
 * move a single bone "root" by a constant step along x, so a position or velocity can be worked
 * out from the frame number alone. Channel updates take whole milliseconds, and the expected
 * events follow from the frames each update passes.
 */
#include "Engine/Animation/AnimationChannel.h"
#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Entities/Entity.h"
#include "Tests/Support/ByteBuilder.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// A version 2 key: position, rotation as stored (inverted), unit scale, identity stretch.
void Key2(Bytes& b, Vec3 p, Quaternion storedRotation = {0, 0, 0, 1}) {
    // The order is the file's own: 14 floats, 56 bytes a key. A version 1 key holds only the first
    // seven.
    b.F32(p.x).F32(p.y).F32(p.z);
    b.F32(storedRotation.x).F32(storedRotation.y).F32(storedRotation.z).F32(storedRotation.w);
    b.F32(1).F32(1).F32(1);
    b.F32(0).F32(0).F32(0).F32(1);
}

/// A version 2 file with one bone "root" moving along x by `step` a frame, then a script.
std::vector<uint8_t> RootFile(uint32_t frames, uint32_t rate, float step, const std::string& script = "") {
    Bytes b;
    // The fourth byte is the version, which the damaged-file test overwrites; then come the bone
    // count, frame count and rate.
    b.U8('A').U8('N').U8('M').U8(2).U32(1).U32(frames).U32(rate);
    b.Str("root");
    for (uint32_t i = 0; i < frames; ++i) {
        Key2(b, {step * static_cast<float>(i), 0, 0});
    }
    // The script follows the last key with no length before it, so it runs to the end of the file
    // and its last characters matter to the parser.
    b.data.insert(b.data.end(), script.begin(), script.end());
    return b.data;
}

// Loads an animation straight from bytes, with no resource loader. The bytes are often a temporary
// that is gone after the declaration, so the animation must not keep pointers into them.
class Anim {
public:
    explicit Anim(const std::vector<uint8_t>& bytes) : anim_(nullptr, "Test.anm") {
        result_ = anim_.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // Load was called directly, so the state is set by hand. It is set even when Load failed,
        // and tests go on to ask a damaged animation what it kept.
        anim_.SetLoadState(ResourceLoadState::Loaded);
    }
    GraphicsAnim* operator->() { return &anim_; }
    GraphicsAnim* get() { return &anim_; }
    ResourceLoadResult result() const { return result_; }

private:
    GraphicsAnim anim_;
    ResourceLoadResult result_;
};

/// Counts the events it is sent; optionally stops the channel at the first of them.
class Listener : public Entity {
public:
    // Events arrive as digests and are counted by their low 32 bits, the same key Count makes from
    // a name. Stopping the channel here happens inside its own Update.
    void OnAnimationEvent(Entity* /*source*/, const Md5Digest& event) override {
        ++counts[event.Low32()];
        if (stopOnEvent != nullptr) {
            stopOnEvent->Stop();
        }
    }
    // Asking for an event that never came adds a zero entry to the map, so a check that counts is
    // empty has to come before any call of this.
    int Count(std::string_view name) { return counts[HashName(name).Low32()]; }
    std::map<uint32_t, int> counts;
    AnimationChannel* stopOnEvent = nullptr;
};

// Must match the bone name RootFile writes: it is the bone whose motion the channel turns into
// velocity.
const Md5Digest kRoot = HashName("root");

/// A channel that plays one animation from its start with no cross-fade, the pose and root velocity
/// it writes and, when listened to, the entity that counts its events.
struct Playing {
    // The owner is set before Play, so no event of the first frame can be missed. The channel
    // keeps plain pointers: the animation has to outlive the updates that play it.
    Playing(GraphicsAnim* animation, bool loop, bool listened = true) {
        if (listened) {
            channel.SetOwner(0, &owner);
        }
        channel.Play(animation, loop, 0, 1.0f);
    }
    bool Update(int stepMs) { return channel.Update(stepMs, kRoot, pose, velocity, false); }

    // Declared before the channel, so it is destroyed after the channel that points to it.
    Listener owner;
    AnimationChannel channel;
    SkeletonPose pose;
    Vec3 velocity;
};

TEST(GraphicsAnimTest, ReadsBothVersionsAndInvertsStoredRotations) {
    Bytes v1;
    // Version 1 has no "ANM" mark: the file starts with the bone count, then 2 frames at 30 a
    // second.
    v1.U32(1).U32(2).U32(30);
    std::string name = "Bip01";
    // Names fill a fixed field of 32 bytes. The bone is found below by the hash of "Bip01", so the
    // padding must be cut off before hashing.
    name.resize(32, '\0');
    v1.data.insert(v1.data.end(), name.begin(), name.end());
    for (int i = 0; i < 2; ++i) {
        v1.F32(1).F32(2).F32(3).F32(0.5f).F32(0.5f).F32(0.5f).F32(0.5f);
    }
    Anim one(v1.data);
    ASSERT_EQ(one.result(), ResourceLoadResult::Success);
    EXPECT_EQ(one->GetFrameCount(), 2u);
    EXPECT_FLOAT_EQ(one->GetLength(), 2.0f / 30.0f);
    SkeletonPose pose;
    one->SampleAtFrame(pose, false, 0.0f);
    const BoneTransform* t = pose.FindBoneTransform(HashName("Bip01"));
    ASSERT_NE(t, nullptr);
    // The inverse of a unit quaternion negates x, y and z and keeps w. Version 1 stores no scale
    // or stretch, so they come out as one and identity.
    EXPECT_EQ(t->rotation, (Quaternion{-0.5f, -0.5f, -0.5f, 0.5f}));
    EXPECT_EQ(t->scale, (Vec3{1, 1, 1}));
    EXPECT_EQ(t->stretch, (Quaternion{0, 0, 0, 1}));

    Anim two(RootFile(3, 10, 1.0f));
    EXPECT_EQ(two.result(), ResourceLoadResult::Success);
    EXPECT_EQ(two->GetTrackCount(), 1u);
}

TEST(GraphicsAnimTest, DamagedFilesFailWithInvalidData) {
    std::vector<uint8_t> wrongVersion = RootFile(2, 10, 1.0f);
    // Version 2 data marked as version 1 must be refused.
    wrongVersion[3] = 1;
    std::vector<uint8_t> shortKeys = RootFile(4, 10, 1.0f);
    // Cuts into the last float of the last key.
    shortKeys.resize(shortKeys.size() - 3);
    Bytes longName;
    // The name length is one more than a mebibyte, far past what the file holds; the next file
    // claims 64 name bytes and has one.
    longName.U8('A').U8('N').U8('M').U8(2).U32(1).U32(1).U32(10).U32(0x100001);
    Key2(longName, {0, 0, 0});
    Bytes pastEnd;
    pastEnd.U8('A').U8('N').U8('M').U8(2).U32(1).U32(0).U32(10).U32(64).U8('r');
    Bytes hugeCount;
    // 0x40000000 bones of one 28-byte key need 7 * 2^32 bytes, which is 0 in 32 bits: a size check
    // in 32-bit arithmetic would let this file through.
    hugeCount.U32(0x40000000).U32(1).U32(30);
    for (const auto& bytes : {wrongVersion, shortKeys, longName.data, pastEnd.data, hugeCount.data}) {
        Anim anim(bytes);
        EXPECT_EQ(anim.result(), ResourceLoadResult::InvalidData);
    }
    Anim badScript(RootFile(2, 10, 1.0f, "CallbackPoint { name = \"Hit\" frame = 1 } CallbackPoint name"));
    EXPECT_EQ(badScript.result(), ResourceLoadResult::InvalidData);
    EXPECT_EQ(badScript->GetCallbackPointCount(), 1u); // what was read before the error stays
}

TEST(GraphicsAnimTest, SamplesWithAndWithoutLoop) {
    // Key n has x = n, so a sampled x is the frame it came from: 3.25 lies between keys 3 and 4,
    // and 10.5 stays at the last key, 10.
    Anim anim(RootFile(11, 10, 1.0f));
    SkeletonPose pose;
    anim->SampleAtFrame(pose, false, 3.25f);
    EXPECT_FLOAT_EQ(pose.FindBoneTransform(kRoot)->position.x, 3.25f);
    anim->SampleAtFrame(pose, false, 10.5f);
    EXPECT_FLOAT_EQ(pose.FindBoneTransform(kRoot)->position.x, 10.0f);
    // Looping: key 10 closes the loop, so frame 23.5 is keys 3 and 4 moved on by two loops.
    anim->SampleAtFrame(pose, true, 23.5f);
    EXPECT_FLOAT_EQ(pose.FindBoneTransform(kRoot)->position.x, 3.5f + 2 * 10.0f);
    // A frame before the start is held at the first key even when looping; it does not wrap back
    // to the end.
    anim->SampleAtFrame(pose, true, -1.0f);
    EXPECT_FLOAT_EQ(pose.FindBoneTransform(kRoot)->position.x, 0.0f);
}

TEST(GraphicsAnimTest, ScriptBlocksAndTheirEdges) {
    struct Case {
        const char* script;
        bool ok;
        size_t callbacks;
        size_t creates;
    };
    // A callback point needs a name but no frame; a created entity needs a frame too. Blocks
    // lacking these are dropped without failing the file. Text that ends right after a token
    // closes the open block quietly, so "frame = 2" at the very end counts as a callback. With
    // white space after it, the parser looks for another token, finds none and fails. A missing
    // brace or an unknown key with a value fails as well.
    const Case cases[] = {
        {"   \n ", true, 0, 0},
        {"Unrelated words", true, 0, 0},
        {"CallbackPoint { frame = 4 }", true, 0, 0},
        {"CallbackPoint { name = \"Step\" }", true, 1, 0},
        {"CreateEntity { entity = \"Records/FX/A.dbr\" }", true, 0, 0},
        {"CreateEntity { frame = 0 entity = \"Records/FX/A.dbr\" attach = \"Hand\" }", true, 0, 1},
        {"CallbackPoint { name = \"Step\" frame = 2", true, 1, 0},
        {"CallbackPoint { name = \"Step\" frame = 2\n", false, 0, 0},
        {"CallbackPoint { name = \"Step\" colour =", true, 1, 0},
        {"CallbackPoint {", true, 0, 0},
        {"CallbackPoint { ", false, 0, 0},
        {"CallbackPoint name = \"Step\" }", false, 0, 0},
        {"CallbackPoint { colour = 3 }", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Anim anim(RootFile(2, 10, 1.0f, c.script));
        EXPECT_EQ(anim.result() == ResourceLoadResult::Success, c.ok);
        EXPECT_EQ(anim->GetCallbackPointCount(), c.callbacks);
        EXPECT_EQ(anim->GetCreateEntityCount(), c.creates);
    }
    // The second block names only push, so it changes push from "Left" to "Right" and leaves the
    // other three fields as the first block set them.
    Anim rag(
        RootFile(2, 10, 1.0f,
                 "RagDollData { effectType = \"TakeHit\" direction = \"Push\" elevation = \"Upward\" push = \"Left\" }"
                 "\nRagDollData { push = \"Right\" }\n"));
    EXPECT_EQ(rag.result(), ResourceLoadResult::Success);
    EXPECT_EQ(rag->GetRagDollEffectType(), "TakeHit");
    EXPECT_EQ(rag->GetRagDollDirection(), "Push");
    EXPECT_EQ(rag->GetRagDollElevation(), "Upward");
    EXPECT_EQ(rag->GetRagDollPush(), "Right");
}

TEST(SkeletonPoseTest, StoresFindsAndFillsUp) {
    SkeletonPose pose;
    EXPECT_TRUE(pose.IsEmpty());
    EXPECT_EQ(pose.GetBoneTransform(kRoot), Coords::Identity());
    // The table has 251 slots, so the last of these 252 bones finds no room. It is dropped without
    // an error, and asking for it gives identity, like any bone that is not there.
    for (int i = 0; i < 252; ++i) {
        BoneTransform t;
        t.position = {static_cast<float>(i), 0, 0};
        pose.SetBoneTransform(HashName("bone" + std::to_string(i)), t);
    }
    EXPECT_EQ(pose.GetBoneCount(), 251);
    EXPECT_FLOAT_EQ(pose.GetBoneTransform(HashName("bone250")).t.x, 250.0f);
    EXPECT_EQ(pose.GetBoneTransform(HashName("bone251")), Coords::Identity());
    BoneTransform again;
    again.position = {7, 7, 7};
    // A bone already stored can still be changed when the table is full, and the count does not
    // grow.
    pose.SetBoneTransform(HashName("bone3"), again);
    EXPECT_EQ(pose.GetBoneCount(), 251);
    EXPECT_EQ(pose.GetBoneTransform(HashName("bone3")).t, (Vec3{7, 7, 7}));
}

TEST(SkeletonPoseTest, MirroredFramesSurviveAndPosesRoundTrip) {
    SkeletonPose pose;
    Coords mirrored = Coords::FromAxisAngle({0, 1, 0}, 0.7f);
    // Negating one row makes the frame left-handed. No quaternion can express that, so the
    // reflection has to be carried outside the rotation for the rows to come back equal.
    mirrored.row1 = -mirrored.row1;
    mirrored.t = {1, 2, 3};
    pose.SetBoneCoords(kRoot, mirrored);
    const Coords back = pose.GetBoneTransform(kRoot);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(back.Row(r)[c], mirrored.Row(r)[c], 1e-5f);
        }
    }
    BinaryWriter writer(64);
    pose.Write(writer, 0);
    MemoryReader reader(writer.GetData(), writer.GetSize());
    SkeletonPose read;
    ASSERT_TRUE(read.Read(reader));
    EXPECT_EQ(read.FindBoneTransform(kRoot)->position, (Vec3{1, 2, 3}));
    // A stream cut inside its records stops there.
    MemoryReader cut(writer.GetData(), writer.GetSize() - 1);
    SkeletonPose partial;
    EXPECT_FALSE(partial.Read(cut));
}

TEST(SkeletonPoseTest, BlendFromWeightsAndInsertsIdentity) {
    SkeletonPose mine;
    BoneTransform a;
    a.position = {2, 0, 0};
    mine.SetBoneTransform(kRoot, a);
    SkeletonPose other;
    BoneTransform b;
    b.position = {4, 0, 0};
    other.SetBoneTransform(kRoot, b);
    other.SetBoneTransform(HashName("hand"), b);
    // Weight 0 leaves the root at 2 but still adds "hand", which this pose lacks: it is blended
    // from identity, so it starts at 0 and not at the other pose's 4.
    mine.BlendFrom(other, 0.0f);
    EXPECT_EQ(mine.FindBoneTransform(kRoot)->position.x, 2.0f);
    EXPECT_EQ(mine.FindBoneTransform(HashName("hand"))->position.x, 0.0f);
    // 2 + 0.25 * (4 - 2) = 2.5.
    mine.BlendFrom(other, 0.25f);
    EXPECT_FLOAT_EQ(mine.FindBoneTransform(kRoot)->position.x, 2.5f);
}

/// Bones are saved in the order of their slots, whatever the order they came in: a key's first
/// probe is its low 32 bits modulo 251, the next one step of (bits modulo 250) + 1 further on.
TEST(SkeletonPoseTest, SavesAndBlendsInSlotOrder) {
    // Builds a key with chosen low 32 bits, lowest byte first, to steer where it probes. The tag
    // in the last byte keeps keys with equal low bits apart and tells which bone a saved record
    // belongs to.
    auto key = [](uint32_t low, uint8_t tag) {
        Md5Digest k;
        for (int i = 0; i < 4; ++i) {
            k.bytes[size_t(i)] = static_cast<uint8_t>(low >> (8 * i));
        }
        k.bytes[15] = tag;
        return k;
    };
    // 21 takes its own slot, then two keys of 10: the second probes 10, then 21, then 32.
    const Md5Digest c = key(21, 1);
    const Md5Digest a = key(10, 2);
    const Md5Digest b = key(10, 3);
    SkeletonPose pose;
    for (const Md5Digest& k : {c, a, b}) {
        BoneTransform t;
        t.position = {static_cast<float>(k.bytes[15]), 0, 0};
        pose.SetBoneTransform(k, t);
    }
    pose.SetBoneTransform(Md5Digest{}, BoneTransform{});
    EXPECT_EQ(pose.GetBoneCount(), 3);
    // Reads the saved records back by hand: the bone count and one more word, then for each bone
    // 16 key bytes, a vector and a word. The parts not needed are still read, to stay in step with
    // the records.
    auto saved = [](const SkeletonPose& p) {
        BinaryWriter writer(256);
        p.Write(writer, 0);
        MemoryReader reader(writer.GetData(), writer.GetSize());
        EXPECT_EQ(reader.ReadUInt32(), 3u);
        reader.ReadUInt32();
        std::vector<int> tags;
        for (int i = 0; i < 3; ++i) {
            Md5Digest k;
            reader.ReadBytes(k.bytes.data(), k.bytes.size());
            tags.push_back(k.bytes[15]);
            reader.ReadVec3();
            reader.ReadUInt32();
        }
        return tags;
    };
    // Slots 10, 21 and 32 hold a, c and b, so the tags come out as 2, 1, 3 although c was stored
    // first.
    EXPECT_EQ(saved(pose), (std::vector<int>{2, 1, 3}));
    SkeletonPose copy = pose;
    // b sits at its third probe, so finding it in the copy shows that the copy kept the slots
    // before it as well.
    EXPECT_EQ(copy.FindBoneTransform(b)->position.x, 3.0f);
    // Blended into an empty pose in slot order, the two keys of 10 keep their slots and c its own.
    SkeletonPose blended;
    blended.BlendFrom(pose, 1.0f);
    EXPECT_EQ(saved(blended), (std::vector<int>{2, 1, 3}));
    EXPECT_FLOAT_EQ(blended.FindBoneTransform(a)->position.x, 2.0f);
}

/// Plays a looping 30-frame, 30 fps animation with events at frames 0 and 15 for 2.1 seconds
/// (frames 0 to 63: three starts, two hits, two ends) in whole-millisecond steps of each rate.
TEST(AnimationChannelTest, EventsFireOncePerLoopAtEveryFrameRate) {
    Anim anim(RootFile(30, 30, 0.1f,
                       "CallbackPoint { name = \"Start\" frame = 0 }\nCallbackPoint { name = \"Hit\" frame = 15 }\n"));
    ASSERT_EQ(anim.result(), ResourceLoadResult::Success);
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        Playing play(anim.get(), true);
        int elapsed = 0;
        int frame = 0;
        while (elapsed < 2100) {
            ++frame;
            // Each time is worked out from the start, not added up, so rounding does not pile up:
            // at 144 fps the first times are 6, 13 and 20 ms, which makes steps of 6, 7 and 7. The
            // last step is cut to end at exactly 2100.
            const int next = frame * 1000 / fps;
            const int step = std::min(next, 2100) - elapsed;
            play.Update(step);
            elapsed += step;
        }
        EXPECT_EQ(play.owner.Count("Hit"), 2);
        EXPECT_EQ(play.owner.Count("Start"), 3);
        EXPECT_EQ(play.owner.Count("End"), 2);
    }
}

TEST(AnimationChannelTest, LongFrameShorterThanALoopFiresEachEventOnce) {
    Anim anim(RootFile(30, 30, 0.1f, "CallbackPoint { name = \"Hit\" frame = 15 }"));
    Playing play(anim.get(), true);
    // Starts the long step at frame 3. The 800 ms after it are 24 frames, less than the loop of
    // 30, so no event can be due twice in one step.
    play.Update(100);
    play.Update(800); // frames 3 to 27 in one step
    EXPECT_EQ(play.owner.Count("Hit"), 1);
    EXPECT_EQ(play.owner.Count("End"), 0);
    play.Update(800); // frames 27 to 51, wrapped to 27 to 21
    EXPECT_EQ(play.owner.Count("Hit"), 2);
    EXPECT_EQ(play.owner.Count("End"), 1);
}

TEST(AnimationChannelTest, NonLoopingEndFiresOnceAtTheLastFrame) {
    // Each update advances one frame. The ninth, i = 8, reaches frame 9, the last key, and the end
    // fires there, 100 ms before the nominal length of 1 s. The later updates stay on that key and
    // must not fire it again.
    Anim anim(RootFile(10, 10, 0.0f));
    Playing play(anim.get(), false);
    for (int i = 0; i < 20; ++i) {
        play.Update(100);
        EXPECT_EQ(play.owner.Count("End"), i >= 8 ? 1 : 0) << i;
    }
}

TEST(AnimationChannelTest, RootMotionLeavesThroughTheVelocity) {
    // 0.1 units a frame at 30 frames a second: 3 units a second, also across the loop's seam.
    Anim anim(RootFile(31, 30, 0.1f));
    // No listener is needed here. The 25 updates cover 75 frames, two and a half loops of 30, so
    // the seam is crossed twice. The pose's root stays at 0 because the motion is handed out as
    // velocity; leaving it in both would move the entity twice.
    Playing play(anim.get(), true, false);
    for (int i = 0; i < 25; ++i) {
        play.Update(100);
        EXPECT_NEAR(play.velocity.x, 3.0f, 1e-3f) << i;
        EXPECT_NEAR(play.pose.GetBoneTransform(kRoot).t.x, 0.0f, 1e-6f);
    }
    // A step of no time gives zero velocity instead of a division by zero.
    play.Update(0);
    EXPECT_EQ(play.velocity, (Vec3{0, 0, 0}));
}

TEST(AnimationChannelTest, CrossFadeBlendsPoseAndVelocityAndQueues) {
    Anim still(RootFile(30, 30, 0.0f));
    Anim moving(RootFile(30, 30, 0.1f));
    Playing play(still.get(), true, false);
    AnimationChannel& channel = play.channel;
    play.Update(100);
    // This starts the fade at once. The two requests after it come while it runs, so they wait in
    // the queue.
    channel.Play(moving.get(), true, 200, 1.0f);
    channel.Play(still.get(), true, 100, 1.0f);
    channel.Play(moving.get(), true, 100, 1.0f);
    EXPECT_EQ(channel.GetQueuedCount(), 2u);
    play.Update(100); // halfway through the 200 ms fade
    EXPECT_NEAR(play.velocity.x, 1.5f, 1e-3f);
    // The fade has run its full 200 ms and the new animation has all the weight, yet the previous
    // one is kept until the next update passes the end.
    play.Update(100);
    EXPECT_NEAR(play.velocity.x, 3.0f, 1e-3f);
    EXPECT_EQ(channel.GetPrevious().animation, still.get());
    play.Update(1); // the fade ends; the first queued one starts
    EXPECT_EQ(channel.GetCurrent().animation, still.get());
    EXPECT_EQ(channel.GetQueuedCount(), 1u);
    channel.Stop();
    EXPECT_FALSE(channel.IsActive());
}

// Requests made faster than cross-fades end: at most four wait; a later one takes the place of the
// newest waiting one, so the first three start in their order and the last request made is the
// last to start.
TEST(AnimationChannelTest, RequestsBeyondTheQueuesRoomReplaceTheNewestWaitingOne) {
    Anim a(RootFile(30, 30, 0.0f));
    Anim b(RootFile(30, 30, 0.1f));
    Anim c(RootFile(30, 30, 0.2f));
    Anim d(RootFile(30, 30, 0.3f));
    Anim last(RootFile(30, 30, 0.4f));
    Playing play(a.get(), true, false);
    AnimationChannel& channel = play.channel;
    play.Update(100);
    channel.Play(b.get(), true, 50, 1.0f); // starts its cross-fade
    // The first four, c, d, a and b, fill the queue. Each of the last three then replaces the
    // newest: b gives way to c, c to d and d to last, which leaves c, d, a, last.
    for (GraphicsAnim* next : {c.get(), d.get(), a.get(), b.get(), c.get(), d.get(), last.get()}) {
        channel.Play(next, true, 50, 1.0f);
        EXPECT_LE(channel.GetQueuedCount(), AnimationChannel::kQueueRoom);
    }
    EXPECT_EQ(channel.GetQueuedCount(), 4u);
    std::vector<GraphicsAnim*> started;
    for (int i = 0; i < 5; ++i) {
        // One millisecond more than the 50 ms fade, so each update ends one fade and starts the
        // next request. The fifth finds the queue empty, and last stays current.
        play.Update(51);
        started.push_back(channel.GetCurrent().animation);
    }
    EXPECT_EQ(started, (std::vector<GraphicsAnim*>{c.get(), d.get(), a.get(), last.get(), last.get()}));
    EXPECT_EQ(channel.GetQueuedCount(), 0u);
}

TEST(AnimationChannelTest, NoFramesFireNothingAndAStoppingHandlerEndsTheStep) {
    // Loading no bytes gives an animation without frames. The channel stays active with it, but
    // the loop must not report an end over and over.
    Anim empty(std::vector<uint8_t>{});
    Playing play(empty.get(), true);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(play.Update(100));
    }
    EXPECT_TRUE(play.owner.counts.empty());

    Anim hit(RootFile(30, 30, 0.0f, "CallbackPoint { name = \"Hit\" frame = 1 }"));
    // Frame 1 lies inside the 100 ms step, which covers three frames, so the handler stops the
    // channel while Update is still at work. Update must not go on with the animation, or start it
    // again, after the event returns.
    play.owner.stopOnEvent = &play.channel;
    play.channel.Play(hit.get(), false, 0, 1.0f);
    play.Update(100);
    EXPECT_EQ(play.owner.Count("Hit"), 1);
    EXPECT_FALSE(play.channel.IsActive());
}

} // namespace
} // namespace GAME::Testing
