/*
 * Drives emitters, single particles and a whole effect through simulated frames and checks
 * emission counts, pool size, clocks, lifetimes and motion. Emitters take no time argument: the
 * fixture moves a manual clock, refreshes the game clocks from it, and Update reads the elapsed
 * time from there. Being drawn matters as much as time, since an undrawn emitter collects time
 * without emitting. The definition is passed again at each update, and the presentation random
 * stream is reseeded per test so that runs repeat.
 */
#include "Engine/Effects/Emitter.h"
#include "Engine/Effects/Effect.h"
#include "Engine/Effects/EffectData.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

// Builds a curve by writing its serialised form and reading it back: range, scale, point count,
// then the x and y of each point. The field order must match EmitterCurve::Read. The reader works
// on the bytes held in `b`, which therefore has to live until Read is done.
EmitterCurve MakeCurve(float range, float scale, std::initializer_list<std::pair<float, float>> points) {
    Testing::Bytes b;
    b.F32(range).F32(scale).I32(static_cast<int32_t>(points.size()));
    for (auto [x, y] : points) {
        b.F32(x).F32(y);
    }
    MemoryReader reader(b.data);
    EmitterCurve curve;
    curve.Read(reader);
    return curve;
}

class EmitterTest : public ::testing::Test {
protected:
    // The clocks, the time scale and the random stream are shared by the whole process, so each
    // test sets them afresh and does not inherit what an earlier one left. The manual clock is a
    // member and so already exists when the clocks are initialised.
    void SetUp() override {
        InitializeClocks();
        ResumeGameTime();
        SetTimeScale(1.0f);
        SeedPresentationRand(7);
    }
    void TearDown() override { PauseGameTime(); }

    /// One frame of `ms` in which the emitter was drawn.
    void Frame(Emitter& emitter, const EmitterDefinition& definition, int64_t ms, bool drawn = true) {
        // The order matters: the manual clock moves first, UpdateClocks passes that on to game
        // time, and then Update sees the step. The drawn mark is set after Update, so it takes
        // effect in the next frame's update, not in this one.
        clock_.Advance(ms);
        UpdateClocks();
        AABB bounds;
        emitter.Update(coords_, bounds, definition);
        if (drawn) {
            emitter.MarkDrawn();
        }
    }

    Testing::ManualClock clock_;
    WorldCoords coords_;
};

TEST_F(EmitterTest, DefaultDefinitionEmitsFortyASecondIntoAPoolOfElevenHundred) {
    const EmitterDefinition definition;
    Emitter emitter(definition);
    for (int i = 0; i < 100; ++i) {
        Frame(emitter, definition, 100);
    }
    // 40 a second for the ten seconds of the clock; none has lived its ten seconds yet except
    // those of the very first step.
    EXPECT_NEAR(static_cast<float>(emitter.GetCount()), 400.0f, 8.0f);
    EXPECT_EQ(emitter.GetCapacity(), 1100u);
    // The flag reports that the clock has run its ten seconds. It says nothing about particles, as
    // about 400 are still alive here.
    EXPECT_TRUE(emitter.IsFinishedFlag());
    EXPECT_FLOAT_EQ(emitter.GetClock(), 10.0f);
    const Particle& p = emitter.GetParticle(0);
    EXPECT_FLOAT_EQ(p.size, 0.25f);
    EXPECT_FLOAT_EQ(p.color[3], 1.0f);
    EXPECT_FLOAT_EQ(p.color[0], 0.5f);
}

TEST_F(EmitterTest, APoolRequestAboveTheLimitIsCappedWithAWarning) {
    EmitterDefinition definition;
    definition.lifetime = 100.0f;
    definition.curves[EmitterCurveIndex::kRate] = EmitterCurve::Flat(200.0f, 200.0f);
    Testing::LogCapture log;
    Emitter emitter(definition);
    Frame(emitter, definition, 100);
    EXPECT_TRUE(log.Contains("Emitter has requested 25000 particles which is more than the maximum of 10000."));
    // The capacity ends 100 above the limit named in the warning: 10000 + 100.
    EXPECT_EQ(emitter.GetCapacity(), 10100u);
}

TEST_F(EmitterTest, AFullPoolCountsTheRestAsEmittedInOneStep) {
    EmitterDefinition definition;
    definition.lifetime = 0.01f; // a pool of the minimum size
    // At this rate one step of 0.1 s asks for more than 90 million particles, far beyond the pool.
    // Those that find no slot must be counted as emitted in one go, or the step would take far too
    // long.
    definition.curves[EmitterCurveIndex::kRate] = EmitterCurve::Flat(2.0e9f, 2.0e9f);
    Emitter emitter(definition);
    Frame(emitter, definition, 100);
    EXPECT_LE(emitter.GetCount(), emitter.GetCapacity());
    EXPECT_GT(emitter.GetEmitted(), 90000000);
    // The accumulator holds the running total with its fraction, and the emitted count is its
    // whole part. Equality means that no surplus is carried over for a later step to work off.
    EXPECT_EQ(emitter.GetEmitted(), static_cast<int32_t>(std::trunc(emitter.GetAccumulator())));
}

TEST_F(EmitterTest, ALoopingEmitterWithoutDurationKeepsItsClockAtZero) {
    EmitterDefinition definition;
    definition.SetLooping(true);
    // Both points lie at x = 0, so the loop has no length. Wrapping a clock by a zero duration
    // with a remainder would give NaN, which would fail the exact comparison with 0 below.
    definition.curves[EmitterCurveIndex::kShapeSize] = MakeCurve(0.0f, 1.0f, {{0.0f, 0.5f}, {0.0f, 0.5f}});
    Emitter emitter(definition);
    for (int i = 0; i < 3; ++i) {
        Frame(emitter, definition, 50);
        EXPECT_EQ(emitter.GetClock(), 0.0f);
    }
}

TEST_F(EmitterTest, ALoopingClockWrapsAtTheDuration) {
    EmitterDefinition definition;
    definition.SetLooping(true);
    definition.curves[EmitterCurveIndex::kShapeSize] = MakeCurve(0.25f, 1.0f, {{0.0f, 0.5f}, {0.25f, 0.5f}});
    Emitter emitter(definition);
    for (int i = 0; i < 3; ++i) {
        Frame(emitter, definition, 100);
    }
    // Three steps of 0.1 s make 0.3 s, and wrapping at 0.25 leaves 0.05. A looping emitter never
    // raises the finished flag on the way round.
    EXPECT_NEAR(emitter.GetClock(), 0.05f, 1e-5f);
    EXPECT_FALSE(emitter.IsFinishedFlag());
}

TEST_F(EmitterTest, AnUndrawnEmitterNeverEmitsWhileItsClockRunsOutFasterThanRealTime) {
    const EmitterDefinition definition;
    Emitter emitter(definition);
    // A new emitter counts as drawn, so its first update is a step (of no time here).
    Frame(emitter, definition, 0, false);
    // Each frame lasts 0.5 s, but the two counters treat it differently: the clock gains the
    // capped 0.1 s, giving 20 * 0.1 = 2, while the pending time gains all of it, giving 20 * 0.5 =
    // 10.
    for (int i = 0; i < 20; ++i) {
        Frame(emitter, definition, 500, false);
    }
    EXPECT_EQ(emitter.GetCount(), 0u);
    EXPECT_EQ(emitter.GetEmitted(), 0);
    // Each update moves the clock by the capped step of 0.1 s.
    EXPECT_NEAR(emitter.GetClock(), 2.0f, 1e-4f);
    EXPECT_NEAR(emitter.GetPendingTime(), 10.0f, 1e-3f);
    // Drawn again: the next step emits for the capped 0.1 s only, and ages its particles by all
    // the ten seconds collected, which is their whole life.
    emitter.MarkDrawn();
    // The frame itself adds no time, so whatever happens comes from the pending ten seconds. At 40
    // a second, the capped 0.1 s yields 4 particles. The explicit mark above is needed because
    // Frame sets its own mark after the update.
    Frame(emitter, definition, 0);
    EXPECT_EQ(emitter.GetEmitted(), 4);
    EXPECT_EQ(emitter.GetCount(), 0u);
}

TEST_F(EmitterTest, ANonLoopingEmitterFinishesWhenItsLastParticleDies) {
    EmitterDefinition definition;
    definition.lifetime = 0.5f;
    // The curve gives a duration of 2 s. Twenty steps of 100 ms use it up, leaving alive the
    // particles born in about the last half second.
    definition.curves[EmitterCurveIndex::kShapeSize] = MakeCurve(2.0f, 1.0f, {{0.0f, 0.5f}, {2.0f, 0.5f}});
    Effect effect({});
    std::vector<std::unique_ptr<EmitterDefinition>> data;
    data.push_back(std::make_unique<EmitterDefinition>(definition));
    Effect playing(data);
    EXPECT_TRUE(effect.IsFinished()); // no emitters
    for (int i = 0; i < 20; ++i) {
        AABB bounds;
        clock_.Advance(100);
        UpdateClocks();
        playing.Update(coords_, data, bounds);
        // Nothing renders in this test, so the mark is set by hand; without it the emitter would
        // stop emitting after its first update.
        playing.GetEmitter(0).MarkDrawn();
    }
    Emitter& emitter = playing.GetEmitter(0);
    EXPECT_TRUE(emitter.IsFinishedFlag());
    EXPECT_GT(emitter.GetCount(), 0u);
    // An effect is finished when its emitters have run out and their particles are gone too. The
    // flag alone is not enough.
    EXPECT_FALSE(playing.IsFinished());
    const int32_t emitted = emitter.GetEmitted();
    // Six more steps make 0.6 s, just past the particle lifetime of 0.5 s, so the last one dies
    // without any new emission.
    for (int i = 0; i < 6; ++i) {
        AABB bounds;
        clock_.Advance(100);
        UpdateClocks();
        playing.Update(coords_, data, bounds);
        playing.GetEmitter(0).MarkDrawn();
    }
    EXPECT_EQ(emitter.GetEmitted(), emitted);
    EXPECT_EQ(emitter.GetCount(), 0u);
    EXPECT_TRUE(playing.IsFinished());
    EXPECT_FALSE(playing.HasParticles());
}

TEST_F(EmitterTest, StoppingHaltsEmissionAndTheClockAndStartingResumes) {
    const EmitterDefinition definition;
    Emitter emitter(definition);
    Frame(emitter, definition, 100);
    Frame(emitter, definition, 100);
    emitter.Stop();
    const float clock = emitter.GetClock();
    const int32_t emitted = emitter.GetEmitted();
    // The emitter is still updated and drawn while stopped, so the unchanged clock and count are
    // due to Stop alone.
    Frame(emitter, definition, 100);
    EXPECT_EQ(emitter.GetClock(), clock);
    EXPECT_EQ(emitter.GetEmitted(), emitted);
    emitter.Start();
    Frame(emitter, definition, 100);
    EXPECT_GT(emitter.GetEmitted(), emitted);
}

TEST_F(EmitterTest, AttractedParticlesFlyAtTheirSpeedToTheTargetAndDieThere) {
    Particle p;
    p.lifetime = 10.0f;
    // The arguments are position, velocity, target and whether the particle is attracted. Just the
    // length of the velocity counts, as the direction is turned towards the target: speed 2 over a
    // distance of 3 gives a lifetime of 3 / 2 = 1.5 in place of 10, and a velocity of -2 along x.
    p.Launch({3.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, true);
    EXPECT_FLOAT_EQ(p.lifetime, 1.5f);
    EXPECT_FLOAT_EQ(p.velocity.x, -2.0f);
    EXPECT_FLOAT_EQ(p.rotation, 1.0f);

    Particle still;
    still.lifetime = 10.0f;
    // With no speed there is no travel time to divide out, and the particle must stay at rest.
    still.Launch({3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, true);
    EXPECT_FLOAT_EQ(still.velocity.Length(), 0.0f);

    Particle there;
    there.lifetime = 10.0f;
    // Launched on its target the distance is 0, so the lifetime is 0 / 2 = 0. The direction cannot
    // be found by normalising a zero vector here.
    there.Launch({1.0f, 1.0f, 1.0f}, {0.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true);
    EXPECT_FLOAT_EQ(there.lifetime, 0.0f);
}

TEST_F(EmitterTest, AnchoredAtOnePointEveryParticleLiesOnAHundredthOfAUnitAlongX) {
    EmitterDefinition definition;
    definition.curves[EmitterCurveIndex::kSpeed] = EmitterCurve::Flat(0.0f, 10.0f);
    Emitter emitter(definition);
    emitter.SetAnchored(true);
    const WorldVec3 point(nullptr, {4.0f, 1.0f, -2.0f});
    // Both anchors are supplied again before each update. As they coincide, the line between them
    // has no length, and the particles are spread over x from 4 to 4.01 instead.
    for (int i = 0; i < 5; ++i) {
        emitter.AddAnchorPosition(point);
        emitter.AddSecondAnchorPosition(point);
        Frame(emitter, definition, 100);
    }
    ASSERT_GT(emitter.GetCount(), 0u);
    for (uint32_t i = 0; i < emitter.GetCount(); ++i) {
        const Particle& p = emitter.GetParticle(i);
        // With a launch speed of 0 the velocity is the tiny upward default.
        const float rise = p.age * 0.001f;
        EXPECT_GE(p.position.x, 4.0f - 1e-5f);
        EXPECT_LE(p.position.x, 4.01f + 1e-5f);
        EXPECT_NEAR(p.position.z, -2.0f, 1e-5f);
        EXPECT_NEAR(p.position.y, 1.0f + rise, 1e-3f);
    }
}

TEST_F(EmitterTest, RotationSpinsAndGravityPullAsTheCurvesSay) {
    EmitterDefinition definition;
    definition.shape = 99; // emit from the offset point
    definition.curves[EmitterCurveIndex::kOffsetX] = EmitterCurve::Flat(5.0f, 10.0f);
    definition.curves[EmitterCurveIndex::kOffsetY] = EmitterCurve::Flat(5.0f, 10.0f);
    definition.curves[EmitterCurveIndex::kOffsetZ] = EmitterCurve::Flat(5.0f, 10.0f);
    definition.curves[EmitterCurveIndex::kEmitterSpinX] = EmitterCurve::Flat(3.0f, 6.0f);
    definition.curves[EmitterCurveIndex::kEmitterSpinY] = EmitterCurve::Flat(3.0f, 6.0f);
    definition.curves[EmitterCurveIndex::kEmitterSpinZ] = EmitterCurve::Flat(3.0f, 6.0f);
    definition.curves[EmitterCurveIndex::kRate] = EmitterCurve::Flat(20.0f, 200.0f); // 10 a second
    Emitter emitter(definition);
    Frame(emitter, definition, 100);
    Frame(emitter, definition, 100);
    // Two steps of 0.1 s at 10 a second give one particle each.
    ASSERT_EQ(emitter.GetCount(), 2u);
    const Particle& p = emitter.GetParticle(0);
    // Spin 360 - 360 = 0 degrees a second; gravity (5 - 5) = 0: launched upwards at speed 0,
    // so only the tiny default velocity remains.
    EXPECT_FLOAT_EQ(p.rotation, 1.0f);
    EXPECT_NEAR(p.position.Length(), 0.0f, 1e-3f);
    EXPECT_EQ(emitter.GetOrientation(), Coords::Identity());
}

} // namespace
} // namespace GAME
