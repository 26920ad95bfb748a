/*
 * Drives a SoundManager against a loopback output and checks what comes out. A test registers a
 * name to get a descriptor, plays it into a voice slot, then moves time on with Update or Render
 * and looks at the slot's state, the reference counts or the measured Mix. Update alone advances
 * fades and releases stopped voices, while Render also produces the audio that lets a sound reach
 * its end. Stopping and freeing are separate steps, so many checks need one more update after a
 * Stop or a finished fade. The end callback reports through two globals at file scope.
 */
#include "Engine/Sound/SoundManager.h"

#include "Engine/Sound/AudioSystem.h"
#include "Engine/World/Region.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SoundFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace GAME {
namespace {

using Testing::Mix;

// GoogleTest builds a new fixture object for each test, so a test starts with no listener placed
// and can expect its first voice in slot 0 and its second in slot 1.
class SoundManagerTest : public ::testing::Test, public Testing::SoundFixture {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without an
        // output.
        ASSERT_TRUE(ready()) << "the loopback output could not be opened";
        // Two seconds outlast the spans the tests render from this file, so its voices go on until
        // stopped or faded; the 0.1 s of short.wav is there to run out.
        Testing::WriteTone(folder(), "tone.wav", 441.0, 2.0);
        Testing::WriteTone(folder(), "short.wav", 441.0, 0.1);
    }

    // Registers a name only. Success does not mean that the file exists or can be decoded, since
    // that shows at the first play. The check is an EXPECT because ASSERT macros cannot be used in
    // a function that returns a value.
    SoundDescriptor Load(const char* name) {
        SoundDescriptor d;
        EXPECT_TRUE(sound().LoadSound(name, d));
        return d;
    }

    /// Places the listener in the region, looking along +z with y up.
    void PlaceListener(Vec3 at = {0, 0, 0}) {
        sound().SetListenerPosition(WorldVec3(&region_, at));
        // The up vector comes first, the viewing direction second.
        sound().SetListenerOrientation({0, 1, 0}, {0, 0, 1});
    }

    // Positions refer to this region by address, so it is a member that lasts for the whole test
    // body.
    Region region_{AABB{{0, 0, 0}, {500, 500, 500}}};
};

TEST_F(SoundManagerTest, VolumeScalesTheMixAndAnUnknownCategoryIsSilent) {
    SoundDescriptor d = Load("tone.wav");
    d.volume = 0.8f;
    ASSERT_TRUE(sound().Play(d, true));
    const Mix loud = Render(200);
    sound().Stop(d);
    // Stop leaves the voice in its slot until a release pass. This short render lets it go, so
    // that its tail does not count in the next measurement.
    Render(32);

    d.volume = 0.4f;
    ASSERT_TRUE(sound().Play(d, true));
    const Mix soft = Render(200);
    // Checked before the ratio is taken: two silent mixes would make the division meaningless.
    EXPECT_GT(loud.Level(), 0.05);
    EXPECT_NEAR(soft.Level() / loud.Level(), 0.5, 0.05);
    sound().Stop(d);
    Render(32);

    // The play is still accepted and takes a voice; only its contribution to the mix is nothing.
    d.category = 4;
    ASSERT_TRUE(sound().Play(d, true));
    EXPECT_LT(Render(100).Level(), 1e-4);
}

TEST_F(SoundManagerTest, SuppressedPlaysAreRefusedByTheirOwnKindOnly) {
    // Needed for the Play3D calls: without a listener in a region they would be refused for that
    // reason and prove nothing about suppression.
    PlaceListener();
    SoundDescriptor d = Load("tone.wav");
    sound().SetSuppress2DSounds(true);
    EXPECT_FALSE(sound().Play(d, true));
    EXPECT_LT(Render(100).Level(), 1e-4);
    EXPECT_TRUE(sound().Play3D(d, true)) << "only the flat plays are held back";
    sound().Stop(d);
    Render(32);

    sound().SetSuppress2DSounds(false);
    sound().SetSuppress3DSounds(true);
    EXPECT_FALSE(sound().Play3D(d, true));
    ASSERT_TRUE(sound().Play(d, true));
    // The 3D voice was stopped and rendered out above, so this level can only come from the flat
    // play.
    EXPECT_GT(Render(100).Level(), 0.05);
    sound().SetSuppress3DSounds(false);
}

TEST_F(SoundManagerTest, FrequencyChangesThePitch) {
    SoundDescriptor d = Load("tone.wav");
    ASSERT_TRUE(sound().Play(d, true));
    const Mix normal = Render(480);
    sound().Stop(d);
    Render(32);
    // Half of the tone's 44100 Hz, so it plays at half speed: 220.5 Hz instead of 441.
    d.frequency = 22050;
    ASSERT_TRUE(sound().Play(d, true));
    const Mix low = Render(480);
    // One crossing is counted per period: 441 Hz over 0.48 s gives about 212, and the lowered tone
    // about 106.
    EXPECT_NEAR(normal.crossings, 441 * 0.48, 6);
    EXPECT_NEAR(low.crossings, 220.5 * 0.48, 6);
}

TEST_F(SoundManagerTest, ThreeDimensionalVoicesPanAndFallOffWithDistance) {
    PlaceListener();
    SoundDescriptor d = Load("tone.wav");
    // Distance at which the level starts to drop. The two side positions lie exactly on it, so
    // they differ in panning alone; further down, distance 2 gives 2/2 = 1 and distance 8 gives
    // 2/8 = 0.25.
    d.fallOff = 2.0f;

    // Game x is negated on its way to the library, so with this listener +x lies to the left.
    d.position = WorldVec3(&region_, {2, 0, 0});
    ASSERT_TRUE(sound().Play3D(d, true));
    const Mix plusX = Render(160);
    sound().Stop(d);
    Render(32);
    d.position = WorldVec3(&region_, {-2, 0, 0});
    ASSERT_TRUE(sound().Play3D(d, true));
    const Mix minusX = Render(160);
    sound().Stop(d);
    Render(32);
    EXPECT_GT(plusX.left, 2.0 * plusX.right);
    EXPECT_GT(minusX.right, 2.0 * minusX.left);

    // Inverse distance beyond the fall-off: four times as far is a quarter of the amplitude.
    d.position = WorldVec3(&region_, {0, 0, 2});
    ASSERT_TRUE(sound().Play3D(d, true));
    const Mix near = Render(160);
    sound().Stop(d);
    Render(32);
    d.position = WorldVec3(&region_, {0, 0, 8});
    ASSERT_TRUE(sound().Play3D(d, true));
    const Mix far = Render(160);
    EXPECT_NEAR(far.Level() / near.Level(), 0.25, 0.03);
}

TEST_F(SoundManagerTest, ThreeDimensionalPlaysNeedAListenerInARegion) {
    SoundDescriptor d = Load("tone.wav");
    d.position = WorldVec3(&region_, {0, 0, 0});
    // The sound's own position has a region here, so the refusal comes from the listener's side.
    EXPECT_FALSE(sound().Play3D(d, true));
    PlaceListener();
    EXPECT_TRUE(sound().Play3D(d, true));
}

TEST_F(SoundManagerTest, AFadeTakesItsUpdatesAndEndsTheVoice) {
    SoundDescriptor d = Load("tone.wav");
    d.volume = 1.0f;
    ASSERT_TRUE(sound().Play(d, true));
    sound().FadeOut(d.id, 1000, 0, false);
    // Had this one replaced the first fade, the voice would be gone after a handful of updates
    // instead of 64.
    sound().FadeOut(d.id, 50, 0, false); // already fading: ignored
    int updates = 0;
    float halfway = 0.0f;
    // The upper bound keeps a fade that never ends from hanging the test.
    while (sound().IsPlaying(d) && updates < 200) {
        sound().Update(16);
        ++updates;
        if (updates == 31) {
            // The fade writes to the descriptor copy held by the voice, not to d. An empty slot
            // yields -1, which fails the comparison below instead of dereferencing null.
            halfway = sound().GetSlot(0) != nullptr ? sound().GetSlot(0)->descriptor.volume : -1.0f;
        }
    }
    // Remaining first drops below 0 in update 63; the voice leaves its slot in the next one.
    EXPECT_EQ(updates, 64);
    // The fade is linear in the time left: 31 updates of 16 ms take 496 ms, leaving 504 of 1000,
    // so 0.504.
    EXPECT_NEAR(halfway, (1000.0f - 31 * 16) / 1000.0f, 1e-4);
}

TEST_F(SoundManagerTest, FadeCountsAtMostATenthOfASecondAnUpdateAndWaitsForItsDelay) {
    SoundDescriptor d = Load("tone.wav");
    d.volume = 1.0f;
    ASSERT_TRUE(sound().Play(d, true));
    // The third argument counts updates, not milliseconds: five updates of 250 ms pass before the
    // volume moves at all.
    sound().FadeOut(d.id, 1000, 5, false);
    for (int i = 0; i < 5; ++i) {
        sound().Update(250);
    }
    EXPECT_FLOAT_EQ(sound().GetSlot(0)->descriptor.volume, 1.0f);
    sound().Update(250);
    // 250 ms are cut to 100, so the first counting update takes a tenth off, not a quarter.
    EXPECT_FLOAT_EQ(sound().GetSlot(0)->descriptor.volume, 0.9f);
    // Starts at 1 for the counting update just made. After ten, the time left is exactly 0, which
    // does not end the fade yet; the eleventh takes it to -100 and stops the voice, and the
    // twelfth frees the slot.
    int updates = 1;
    while (sound().IsPlaying(d) && updates < 50) {
        sound().Update(250);
        ++updates;
    }
    EXPECT_EQ(updates, 12); // 11 counting updates, then the release
}

TEST_F(SoundManagerTest, AFadeOfNoLengthEndsTheVoiceAtOnce) {
    SoundDescriptor d = Load("tone.wav");
    ASSERT_TRUE(sound().Play(d, true));
    sound().FadeOut(d.id, 0, 0, false);
    // No time passes in either update, so it is the zero length that ends the voice. The second
    // update is there for the release of the slot.
    sound().Update(0);
    sound().Update(0);
    EXPECT_FALSE(sound().IsPlaying(d));
}

TEST_F(SoundManagerTest, AFadeThatReleasesGivesTheResourceBackOnceItsVoiceHasGone) {
    SoundDescriptor d = Load("short.wav");
    // Copied, so that the count can still be looked up after the last reference is gone without
    // going through d.resource.
    const std::string name(d.resource->GetFileName());
    ResourceManager<SoundResource>& resources = sound().GetResourceManager();
    ASSERT_TRUE(sound().Play(d, true));
    // The last argument asks the fade to release the sound as well, so the test makes no
    // ReleaseSound call of its own.
    sound().FadeOut(d.id, 0, 0, true);
    sound().Update(16); // the fade stops the voice, which still holds its slot
    EXPECT_EQ(sound().GetDeferredReleaseCount(), 1u);
    EXPECT_EQ(resources.GetReferenceCount(name), 1);
    sound().Update(16);
    EXPECT_FALSE(sound().IsPlaying(d));
    EXPECT_EQ(sound().GetDeferredReleaseCount(), 0u);
    EXPECT_EQ(resources.GetReferenceCount(name), 0);
}

// Atomic so that a callback arriving on a wrong thread is recorded as a failure rather than being
// a data race. Tests that read the count set it to 0 first.
std::atomic<int> gEnds{0};
// Only ever cleared, so one call off the main thread is enough to fail the check.
std::atomic<bool> gEndOnMainThread{true};
void CountEnd() {
    ++gEnds;
    if (!Thread::IsMainThread()) {
        gEndOnMainThread = false;
    }
}

TEST_F(SoundManagerTest, ASoundEndsWithItsCallbackOnTheMainThreadAndALoopGoesOn) {
    gEnds = 0;
    SoundDescriptor once = Load("short.wav");
    once.onEnd = CountEnd;
    SoundDescriptor looped = Load("short.wav");
    looped.loop = true;
    ASSERT_TRUE(sound().Play(once, true));
    ASSERT_TRUE(sound().Play(looped, true));
    // Four times the length of short.wav: the single play must end and report exactly once, while
    // the loop has to wrap around several times.
    Render(400);
    EXPECT_EQ(gEnds.load(), 1);
    EXPECT_TRUE(gEndOnMainThread.load());
    EXPECT_FALSE(sound().IsPlaying(once));
    EXPECT_TRUE(sound().IsPlaying(looped));
    EXPECT_GT(Render(100).Level(), 0.05);

    sound().Stop(looped);
    EXPECT_TRUE(sound().IsPlaying(looped)); // until the next release pass
    sound().Update(16);
    EXPECT_FALSE(sound().IsPlaying(looped));
    EXPECT_LT(Render(50).Level(), 1e-4);
}

TEST_F(SoundManagerTest, AnOggFileStreamsFromTheFileSystem) {
    Testing::WriteTone(folder(), "music.ogg", 441.0, 1.0, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2);
    gEnds = 0;
    // The upper-case extension still marks a stream, and the play still finds the file written as
    // music.ogg. A stream gets no shared resource.
    SoundDescriptor d = Load("Music.OGG");
    EXPECT_TRUE(d.stream);
    EXPECT_EQ(d.resource, nullptr);
    d.onEnd = CountEnd;
    ASSERT_TRUE(sound().Play(d, false));
    EXPECT_NEAR(sound().PlayLength(d.id), 1000, 2);
    const Mix playing = Render(800);
    EXPECT_GT(playing.Level(), 0.1);
    EXPECT_NEAR(playing.crossings, 441 * 0.8, 10);
    // Together with the 800 ms above this passes the end of the one-second file.
    Render(400);
    EXPECT_EQ(gEnds.load(), 1);
    EXPECT_FALSE(sound().IsPlaying(d));

    // Registering a stream does not open its file, so the missing one is noticed by Play, which
    // must leave no half-started voice in the slot.
    SoundDescriptor missing = Load("nowhere.ogg");
    EXPECT_FALSE(sound().Play(missing, false));
    EXPECT_EQ(sound().GetSlot(0), nullptr);
}

TEST_F(SoundManagerTest, ThePitchScaleMovesStreamsWithoutAPitchOfTheirOwn) {
    Testing::WriteTone(folder(), "music.ogg", 441.0, 2.0, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    SoundDescriptor d = Load("music.ogg");
    // Set before the play and with d.frequency left alone: 441 Hz times 0.5 is 220.5 Hz, about 106
    // crossings in 0.48 s.
    sound().SetPitchScale(0.5f);
    ASSERT_TRUE(sound().Play(d, false));
    EXPECT_NEAR(Render(480).crossings, 220.5 * 0.48, 8);
}

TEST_F(SoundManagerTest, The129thSoundFailsAndAFreedSlotIsTakenAgain) {
    SoundDescriptor d = Load("tone.wav");
    // One descriptor can be played many times over; each play takes a slot of its own, although
    // all of them share one id.
    for (int i = 0; i < SoundManager::kSlotCount; ++i) {
        ASSERT_TRUE(sound().Play(d, true)) << i;
    }
    Testing::LogCapture log;
    EXPECT_FALSE(sound().Play(d, true));
    EXPECT_TRUE(log.Contains("Too Many Sounds Playing at once! 128\n"));
    for (int i = 0; i < SoundManager::kSlotCount; ++i) {
        EXPECT_NE(sound().GetSlot(i), nullptr);
    }
    SoundDescriptor other = Load("short.wav");
    sound().Stop(d);
    sound().Update(16);
    EXPECT_TRUE(sound().Play(other, true));
    // The new voice goes into the freed slot 0, so slot numbers are reused and do not identify a
    // sound.
    EXPECT_EQ(sound().GetSlot(0)->descriptor.id, other.id);
}

TEST_F(SoundManagerTest, PlaysFromAnotherThreadStartInTheNextUpdateEachAsItsKind) {
    PlaceListener();
    SoundDescriptor flat = Load("tone.wav");
    SoundDescriptor placed = Load("short.wav");
    placed.position = WorldVec3(&region_, {0, 0, 2});
    bool flatAnswered = false;
    bool placedAnswered = false;
    // Off the main thread a play is only queued, and true means accepted, not started. The join
    // makes sure both requests are in before the checks, and that the captured locals are no
    // longer written.
    std::thread([&] {
        flatAnswered = sound().Play(flat, true);
        placedAnswered = sound().Play3D(placed, true);
    }).join();
    EXPECT_TRUE(flatAnswered);
    EXPECT_TRUE(placedAnswered);
    EXPECT_FALSE(sound().IsPlaying(flat));
    EXPECT_FALSE(sound().IsPlaying(placed));
    sound().Update(16);
    EXPECT_TRUE(sound().IsPlaying(flat));
    EXPECT_TRUE(sound().IsPlaying(placed));
    for (int slot = 0; slot < 2; ++slot) {
        const SoundVoice* voice = sound().GetSlot(slot);
        ASSERT_NE(voice, nullptr) << slot;
        // Compares by id, so the test does not depend on which request gets which slot. It fails
        // if a queued 3D play is started flat or the other way round.
        EXPECT_EQ(voice->is3D, voice->descriptor.id == placed.id) << slot;
    }
}

TEST_F(SoundManagerTest, PauseSilencesAllButUnstoppableVoices) {
    SoundDescriptor click = Load("tone.wav");
    click.unstoppable = true;
    SoundDescriptor effect = Load("tone.wav");
    // Paused before the plays, so this also covers voices that start during a pause.
    sound().PauseAll();
    ASSERT_TRUE(sound().Play(click, true));
    ASSERT_TRUE(sound().Play(effect, true));
    // The voice's volume is what is sent out after pause and fades; descriptor.volume keeps the
    // sound's own value, which brings back 0.8 on resume.
    EXPECT_FLOAT_EQ(sound().GetSlot(1)->volume, 0.0f);
    const Mix paused = Render(100);
    EXPECT_GT(paused.Level(), 0.05);
    sound().Stop(click);
    Render(32);
    EXPECT_TRUE(sound().IsPlaying(click)); // unstoppable
    sound().ResumeAll();
    EXPECT_FLOAT_EQ(sound().GetSlot(1)->volume, 0.8f);
}

TEST_F(SoundManagerTest, AMasterFadeReachesEveryVoiceOfASoundWithItsOwnVolume) {
    SoundDescriptor d = Load("tone.wav");
    // Copies keep the id, so the two voices differ in volume only and an id lookup cannot tell
    // them apart.
    SoundDescriptor first = d;
    first.volume = 1.0f;
    SoundDescriptor second = d;
    second.volume = 0.5f;
    ASSERT_TRUE(sound().Play(first, true));
    ASSERT_TRUE(sound().Play(second, true));
    sound().FadeOutAll(1000);
    sound().Update(500);
    // Halfway through, the master factor is 0.5: 1.0 becomes 0.5 and 0.5 becomes 0.25. All 500 ms
    // count here, unlike in FadeOut, which takes at most 100 ms an update.
    EXPECT_FLOAT_EQ(sound().GetSlot(0)->volume, 0.5f);
    EXPECT_FLOAT_EQ(sound().GetSlot(1)->volume, 0.25f);
    sound().Update(500);
    EXPECT_FLOAT_EQ(sound().GetSlot(1)->volume, 0.0f);
    sound().FadeInAll(1000);
    sound().Update(1000);
    // A master fade down to 0 does not stop the voices, so fading in brings them back at their own
    // volumes.
    EXPECT_FLOAT_EQ(sound().GetSlot(0)->volume, 1.0f);
    EXPECT_FLOAT_EQ(sound().GetSlot(1)->volume, 0.5f);

    // The public SetVolume still acts on the first voice only.
    sound().SetVolume(d, 0.25f);
    EXPECT_FLOAT_EQ(sound().GetSlot(0)->volume, 0.25f);
    EXPECT_FLOAT_EQ(sound().GetSlot(1)->volume, 0.5f);
}

TEST_F(SoundManagerTest, DialogDucksMusic) {
    SoundDescriptor music = Load("tone.wav");
    music.category = 1;
    music.volume = 1.0f;
    SoundDescriptor dialog = Load("short.wav");
    dialog.category = 2;
    ASSERT_TRUE(sound().Play(music, true));
    ASSERT_TRUE(sound().Play(dialog, true));
    sound().Update(500);
    // Music loses 0.0005 per millisecond while dialog plays: 500 ms take off 0.25, and the next
    // 1000 ms another 0.5.
    EXPECT_FLOAT_EQ(sound().GetSlot(0)->volume, 0.75f);
    sound().Update(1000);
    EXPECT_FLOAT_EQ(sound().GetSlot(0)->volume, 0.25f);
    sound().Stop(dialog);
    // Frees the dialog's voice without letting time pass, so that all of the next 1500 ms count
    // towards the recovery, 0.25 + 1500 * 0.0005 = 1.0.
    sound().Update(0);
    sound().Update(1500);
    EXPECT_FLOAT_EQ(sound().GetSlot(0)->volume, 1.0f);
}

TEST_F(SoundManagerTest, DistanceFadeSoftensPersistentLoopsAndStopsOthers) {
    PlaceListener();
    sound().EnableDistanceFade();
    SoundDescriptor d = Load("tone.wav");
    d.loop = true;
    d.volume = 1.0f;
    d.persistent = true;
    // Distances are given as roots because the fade works on their squares: at 6250, about 79
    // units away, a persistent loop is at half volume.
    d.position = WorldVec3(&region_, {0, 0, std::sqrt(6250.0f)});
    ASSERT_TRUE(sound().Play3D(d, true));
    sound().Update(16);
    EXPECT_NEAR(sound().GetSlot(0)->volume, 0.5f, 1e-3);

    SoundDescriptor near = Load("tone.wav");
    near.loop = true;
    // About 70.7 units, nearer than the persistent loop, yet this one is stopped because it is not
    // persistent.
    near.position = WorldVec3(&region_, {0, 0, std::sqrt(5001.0f)});
    ASSERT_TRUE(sound().Play3D(near, true));
    sound().Update(16);
    // The first update stops the voice, the second takes it out of its slot.
    sound().Update(16);
    EXPECT_FALSE(sound().IsPlaying(near));
    EXPECT_TRUE(sound().IsPlaying(d));
}

TEST_F(SoundManagerTest, MovingTheListenerIntoAnotherRegionKeepsVoicesInPlace) {
    // Its offset of 100 along x makes the point -100 in this region the same place as the origin
    // of region_.
    Region east(nullptr, 1, "east", AABB{{0, 0, 0}, {500, 500, 500}}, IntVec3(100, 0, 0), Guid(), 0, 0);
    PlaceListener({0, 0, 0});
    SoundDescriptor d = Load("tone.wav");
    d.fallOff = 2.0f;
    d.position = WorldVec3(&region_, {0, 0, 2});
    ASSERT_TRUE(sound().Play3D(d, true));
    const Mix before = Render(160);
    // The same world point as the listener, now expressed in the east region.
    sound().SetListenerPosition(WorldVec3(&east, {-100, 0, 0}));
    const Mix after = Render(160);
    // The voice is still 2 units away. If the offset were missed, it would seem about 100 away and
    // drop to roughly 2/100 of its level.
    EXPECT_NEAR(after.Level() / before.Level(), 1.0, 0.05);
}

TEST_F(SoundManagerTest, ReleasingAPlayingSoundWaitsForItsLastVoice) {
    SoundDescriptor a = Load("short.wav");
    SoundDescriptor b = Load("short.wav");
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.resource, b.resource);
    // Kept apart because ReleaseSound clears the descriptor's pointer once the release goes
    // through.
    SoundResource* resource = a.resource;
    ASSERT_TRUE(sound().Play(a, true));
    const uint32_t used = sound().GetResourceManager().GetMemoryUsed();
    EXPECT_GT(used, 0u);
    sound().ReleaseSound(a);
    EXPECT_EQ(a.resource, resource); // deferred
    EXPECT_EQ(sound().GetDeferredReleaseCount(), 1u);
    // Still 2, one for each descriptor: the deferred release has not given its reference back
    // while the voice plays.
    EXPECT_EQ(sound().GetResourceManager().GetReferenceCount(resource->GetFileName()), 2);
    Render(300);
    EXPECT_EQ(sound().GetDeferredReleaseCount(), 0u);
    EXPECT_EQ(sound().GetResourceManager().GetReferenceCount(resource->GetFileName()), 1);
    sound().ReleaseSound(b);
    EXPECT_EQ(b.resource, nullptr);
    EXPECT_EQ(sound().GetResourceManager().GetReferenceCount(resource->GetFileName()), 0);
    // The resource object outlives its last reference, and its memory is given back here by an
    // explicit unload.
    resource->Unload();
    EXPECT_EQ(sound().GetResourceManager().GetMemoryUsed(), 0u);
}

TEST_F(SoundManagerTest, RegisteringNamesDecidesBetweenStreamsAndResources) {
    SoundDescriptor d;
    EXPECT_FALSE(sound().LoadSound("", d));
    // A refused name leaves the descriptor without an id.
    EXPECT_EQ(d.id, -1);
    EXPECT_TRUE(sound().LoadSound("a.ogg.wav", d));
    // The last extension decides, not an .ogg somewhere inside the name. None of these names needs
    // a file, as registering does not look for one.
    EXPECT_FALSE(d.stream);
    EXPECT_TRUE(sound().LoadSound("noextension", d));
    EXPECT_FALSE(d.stream);
    sound().ReleaseSound(d);
    // A used descriptor takes everything from its new name.
    EXPECT_TRUE(sound().LoadSound("music.ogg", d));
    EXPECT_TRUE(d.stream);
    EXPECT_EQ(d.resource, nullptr);
    EXPECT_TRUE(sound().LoadSound("tone.wav", d));
    EXPECT_FALSE(d.stream);
    // The stream's name must be gone as well; GetFileName now answers from the resource.
    EXPECT_TRUE(d.fileName.empty());
    EXPECT_EQ(d.GetFileName(), "tone.wav");
    EXPECT_TRUE(sound().Play(d, true));
}

TEST_F(SoundManagerTest, ADamagedOrMissingSoundFailsItsLoadAndItsPlays) {
    // The length is given because the text contains zero bytes, at the first of which a plain
    // literal would be cut off.
    folder().Write("broken.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
    Testing::LogCapture log;
    SoundDescriptor broken = Load("broken.wav");
    EXPECT_FALSE(sound().Play(broken, true));
    // The load result is known only after a play, since the play is what loads the file.
    EXPECT_EQ(broken.resource->GetLoadResult(), ResourceLoadResult::InvalidData);
    EXPECT_TRUE(log.Contains("Couldn't initialize resource 'broken.wav'  (invalid data)"));
    SoundDescriptor missing = Load("missing.wav");
    EXPECT_FALSE(sound().Play(missing, true));

    // A lone FLAC stream header claiming 2^35 stereo frames of 44100 Hz, with no frame after it:
    // neither the load nor a play may take the claim at its word.
    std::string header("fLaC\x80\0\0\x22\x10\0\x10\0\0\0\0\0\0\0\x0a\xc4\x42\xf8", 22);
    header.resize(42, '\0');
    folder().Write("huge.flac", header);
    SoundDescriptor huge = Load("huge.flac");
    EXPECT_FALSE(sound().Play(huge, true));
    EXPECT_EQ(huge.resource->GetLoadResult(), ResourceLoadResult::InvalidData);
    // Failed loads must leave nothing behind in the memory count.
    EXPECT_EQ(sound().GetResourceManager().GetMemoryUsed(), 0u);

    // The same claim in front of a real second of sound: it plays what is there.
    Testing::WriteTone(folder(), "long.flac", 441.0, 1.0, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    std::string bytes = Testing::ReadFile(folder().path() / "long.flac");
    // Guards the fixed byte positions written below.
    ASSERT_GT(bytes.size(), 26u);
    // FLAC keeps its total sample count in 36 bits: the low half of byte 21 and bytes 22 to 25. An
    // 8 followed by four zero bytes is 2^35. The upper half of byte 21 belongs to other fields and
    // is kept.
    bytes[21] = static_cast<char>((bytes[21] & 0xF0) | 0x08);
    std::fill(bytes.begin() + 22, bytes.begin() + 26, '\0');
    folder().Write("long.flac", bytes);
    SoundDescriptor claimed = Load("long.flac");
    ASSERT_TRUE(sound().Play(claimed, true));
    EXPECT_NEAR(Render(500).crossings, 441 * 0.5, 8);
}

TEST_F(SoundManagerTest, FloatSamplesKeepTheirFileAndPlay) {
    Testing::WriteTone(folder(), "float.wav", 441.0, 1.0, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    SoundDescriptor d = Load("float.wav");
    ASSERT_TRUE(sound().Play(d, true));
    // Equal sizes show that the file's bytes are held as they are, without conversion to another
    // sample format. The size is read after the play, which loads the file.
    EXPECT_EQ(d.resource->GetSize(), static_cast<uint32_t>(std::filesystem::file_size(folder().path() / "float.wav")));
    EXPECT_GT(Render(200).Level(), 0.05);
}

// Uses no fixture, so no output is ever opened for this manager.
TEST(SoundManagerOff, AManagerWithoutOutputDoesNothing) {
    ResourceLoader loader;
    SoundManager manager(&loader);
    SoundDescriptor d;
    EXPECT_FALSE(manager.LoadSound("tone.wav", d));
    // An id set by hand, so that the plays are not turned down merely for a descriptor that was
    // never registered.
    d.id = 3;
    EXPECT_FALSE(manager.Play(d, true));
    // Starts as true so that only the call itself can turn it false. With an output, a play from
    // another thread is queued and answered with true; without one it must be refused at once.
    bool answered = true;
    std::thread([&] { answered = manager.Play(d, true); }).join();
    EXPECT_FALSE(answered);
    answered = true;
    std::thread([&] { answered = manager.Play3D(d, true); }).join();
    EXPECT_FALSE(answered);
    manager.Update(16);
    EXPECT_FALSE(manager.IsPlaying(d));
    EXPECT_EQ(manager.PlayLength(3), -1);
}

} // namespace
} // namespace GAME
