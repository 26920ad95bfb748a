/*
 * Strikes lightning between two points and follows its bolts as they grow, hold, fade and expire.
 * A test loads a text record, calls Strike or AddBolt to create the strands, then feeds
 * milliseconds to Update, which moves the timing on and removes the lightning from the object
 * manager once it is over. Because it can remove itself, survival is checked by object id. The
 * last tests make tendril creation fail in two ways and check that the main bolt is unaffected.
 */
#include "Engine/Effects/Lightning.h"
#include "EffectTestSupport.h"
#include "Engine/Objects/ObjectManager.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

class LightningTest : public ::testing::Test {
protected:
    // Creates the lightning through the object manager, as its id and removal depend on it, and
    // then loads the record text. One call per test is expected: id_ remembers a single object for
    // Alive and TearDown. The returned reference must not be used once Alive gives false.
    Lightning& Make(std::string_view record) {
        Object* object = ObjectManager::Instance().CreateObjectByClassName("Lightning");
        EXPECT_NE(object, nullptr);
        auto* lightning = static_cast<Lightning*>(object);
        lightning->Load(*Testing::ParseRecord(record));
        id_ = lightning->GetObjectId();
        return *lightning;
    }
    bool Alive() const { return ObjectManager::Instance().GetObject(id_) != nullptr; }
    void TearDown() override { Testing::DestroyObjects({&id_, 1}); }

    Testing::GameClock clock_;
    uint32_t id_ = 0;
};

TEST_F(LightningTest, WithoutBoltsAStrikeAddsNothingAndTheLightningGoes) {
    Lightning& lightning = Make("numberOfBolts,0,\n");
    lightning.Strike(WorldVec3(nullptr, {0, 0, 0}), WorldVec3(nullptr, {10, 0, 0}));
    EXPECT_TRUE(lightning.GetStrands().empty());
    lightning.Update(16);
    EXPECT_FALSE(Alive());
}

TEST_F(LightningTest, BoltsGrowStayFadeAndExpireOnTheirClock) {
    Lightning& lightning = Make("numberOfBolts,3,\ntimeMin,1,\ntimeMax,1,\nRed256,255,\nAlpha256,255,\n");
    lightning.Strike(WorldVec3(nullptr, {0, 0, 0}), WorldVec3(nullptr, {20, 0, 0}));
    ASSERT_EQ(lightning.GetStrands().size(), 3u);
    for (const auto& bolt : lightning.GetBolts()) {
        EXPECT_EQ(bolt.durationMs, 1000);
    }
    // A long bolt splits four times: 16 segments, 17 points.
    EXPECT_EQ(lightning.GetStrands()[0].size(), 17u);
    // Point 8 is the middle of the 17, where each bolt strays by its own random amount. The last
    // point stays on the target, measured from the strike's start.
    EXPECT_NE(lightning.GetStrands()[0][8], lightning.GetStrands()[1][8]);
    EXPECT_NEAR((lightning.GetStrands()[0].back() - Vec3(20, 0, 0)).Length(), 0.0f, 1e-4f);

    // With a duration of 1000 ms, growth takes the first quarter and fading the last: 125 of 250
    // ms gives growth 0.5. At 500 ms the bolt is full and unfaded, and at 875 ms, 125 ms into the
    // fade, both fade and alpha are 0.5.
    lightning.Update(125);
    EXPECT_FLOAT_EQ(lightning.GetGrowth(), 0.5f);
    EXPECT_FLOAT_EQ(lightning.GetFade(), 0.0f);
    lightning.Update(375);
    EXPECT_FLOAT_EQ(lightning.GetGrowth(), 1.0f);
    EXPECT_FLOAT_EQ(lightning.GetBoltAlpha(1), 1.0f);
    lightning.Update(375);
    EXPECT_FLOAT_EQ(lightning.GetFade(), 0.5f);
    EXPECT_FLOAT_EQ(lightning.GetBoltAlpha(2), 0.5f);
    // Index 7 is beyond the three bolts and reads as full alpha.
    EXPECT_FLOAT_EQ(lightning.GetBoltAlpha(7), 1.0f);
    lightning.Update(125);
    // The total is now exactly 1000 ms and the lightning still lives; it goes when the time passes
    // the duration.
    EXPECT_TRUE(Alive());
    lightning.Update(16);
    EXPECT_FALSE(Alive());
}

TEST_F(LightningTest, AShortBoltIsOneStraightSegment) {
    Lightning& lightning = Make("numberOfBolts,1,\ntimeMin,1,\ntimeMax,1,\n");
    // A length of 1.5 is too short to be split, so just the two end points remain.
    lightning.Strike(WorldVec3(nullptr, {0, 0, 0}), WorldVec3(nullptr, {1.5f, 0, 0}));
    ASSERT_EQ(lightning.GetStrands().size(), 1u);
    EXPECT_EQ(lightning.GetStrands()[0].size(), 2u);
}

TEST_F(LightningTest, ABoltOfNoDurationExpiresAtOnce) {
    // The record gives no times, so the bolts have a duration of 0 and the first update ends them.
    Lightning& lightning = Make("numberOfBolts,2,\n");
    lightning.Strike(WorldVec3(nullptr, {0, 0, 0}), WorldVec3(nullptr, {10, 0, 0}));
    lightning.Update(16);
    EXPECT_FALSE(Alive());
}

TEST_F(LightningTest, TheStrikeIsTimedByTheFirstBoltsDurationAfterItExpires) {
    Lightning& lightning = Make("numberOfBolts,0,\n");
    const std::array<float, 4> white{1, 1, 1, 1};
    lightning.AddBolt(WorldVec3(nullptr, {0, 0, 0}), WorldVec3(nullptr, {10, 0, 0}), false, 0, white, 400);
    lightning.AddBolt(WorldVec3(nullptr, {0, 0, 0}), WorldVec3(nullptr, {10, 0, 0}), false, 0, white, 1000);
    lightning.Update(500);
    // An expired bolt keeps its slot, with duration 0 and an empty strand, so the index of the
    // second bolt does not shift.
    EXPECT_EQ(lightning.GetBolts()[0].durationMs, 0);
    EXPECT_TRUE(lightning.GetStrands()[0].empty());
    lightning.Update(100);
    // The strike's timing rests on the first bolt's duration, which is now 0. Dividing by it would
    // give infinity or NaN, which is why both values are checked at 600 ms, while the second bolt
    // still has 400 ms left.
    EXPECT_TRUE(std::isfinite(lightning.GetGrowth()));
    EXPECT_TRUE(std::isfinite(lightning.GetFade()));
    EXPECT_TRUE(Alive());
    lightning.Update(500);
    EXPECT_FALSE(Alive());
}

TEST_F(LightningTest, StrikingLeavesEveryoneElsesRandomNumbersAlone) {
    Lightning& lightning = Make("numberOfBolts,4,\ntimeMin,1,\ntimeMax,2,\n");
    SeedCRand(1234);
    const int32_t expected = CRand();
    SeedCRand(1234);
    lightning.Strike(WorldVec3(nullptr, {0, 0, 0}), WorldVec3(nullptr, {30, 5, 0}));
    // The same seed must give the same next number. A single draw from the shared generator inside
    // Strike would shift the sequence.
    EXPECT_EQ(CRand(), expected);
}

TEST_F(LightningTest, ATendrilThatCannotBeMadeIsLeftOut) {
    // The lightning seeds its own generator from the presentation stream: a fixed seed makes the tendril
    // draws of this test the same on every run.
    SeedPresentationRand(42);
    Lightning& lightning = Make("numberOfBolts,1,\ntimeMin,2,\ntimeMax,2,\ngenerateTendrils,1,\n");
    lightning.Strike(WorldVec3(nullptr, {0, 0, 0}), WorldVec3(nullptr, {30, 0, 0}));
    // No object ids to hand out: every tendril asked for comes back empty.
    Testing::LogCapture log;
    ObjectManager::Instance().SetSlotSource([] { return -1; });
    for (int i = 0; i < 50; ++i) {
        lightning.Update(10);
    }
    // The manager outlives this test, so its normal slot source is put back before anything else
    // creates objects.
    ObjectManager::Instance().SetSlotSource(nullptr);
    EXPECT_TRUE(log.Contains("Unable to create object \"Lightning\", ObjectID could not be created."));
    EXPECT_TRUE(Alive());
    EXPECT_EQ(lightning.GetStrands().size(), 1u);
}

TEST_F(LightningTest, ATendrilWithNoWorldToGoIntoLeavesNoObjectBehind) {
    SeedPresentationRand(42);
    Lightning& lightning = Make("numberOfBolts,1,\ntimeMin,2,\ntimeMax,2,\ngenerateTendrils,1,\n");
    lightning.Strike(WorldVec3(nullptr, {0, 0, 0}), WorldVec3(nullptr, {30, 0, 0}));
    ObjectManager& objects = ObjectManager::Instance();
    const size_t before = objects.GetObjectCount();
    // The bolt grows over its first 500 ms: every one of its 17 tip steps may try a tendril.
    for (int i = 0; i < 50; ++i) {
        lightning.Update(10);
    }
    // Without this check the test would also pass if no tendril had been tried, since the object
    // count would not have changed either.
    EXPECT_GT(objects.GetPendingDestroyCount(), 0u) << "no tendril was tried";
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(objects.GetObjectCount(), before);
    EXPECT_TRUE(Alive());
}

} // namespace
} // namespace GAME
