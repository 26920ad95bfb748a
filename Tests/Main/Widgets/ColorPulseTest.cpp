// Colour pulses read from hand-built records and advanced by hand.
#include "Main/Widgets/ColorPulse.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Tests/Support/ArzFixture.h"

#include <gtest/gtest.h>

#include <cctype>

namespace GAME {
namespace {

class ColorPulseRecords : public ::testing::Test {
protected:
    void Add(const std::string& name, int32_t pulseTime, int32_t cycles, bool resting) {
        Testing::RecordBytes record;
        record.Entry(0, arz_.Str("pulseTime"), {static_cast<uint32_t>(pulseTime)})
            .Entry(0, arz_.Str("numberOfCycles"), {static_cast<uint32_t>(cycles)})
            .Entry(1, arz_.Str("pulseColorARed"), {Testing::FloatBits(1.0f)})
            .Entry(1, arz_.Str("pulseColorAAlpha"), {Testing::FloatBits(1.0f)})
            .Entry(1, arz_.Str("pulseColorBBlue"), {Testing::FloatBits(1.0f)})
            .Entry(1, arz_.Str("pulseColorBAlpha"), {Testing::FloatBits(1.0f)});
        if (resting) {
            record.Entry(1, arz_.Str("defaultPulseColorRed"), {Testing::FloatBits(0.0f)})
                .Entry(1, arz_.Str("defaultPulseColorBlue"), {Testing::FloatBits(0.0f)})
                .Entry(1, arz_.Str("defaultPulseColorGreen"), {Testing::FloatBits(1.0f)})
                .Entry(1, arz_.Str("defaultPulseColorAlpha"), {Testing::FloatBits(0.5f)});
        }
        std::string stored = "records\\ui\\pulses\\" + name + ".dbr";
        for (char& c : stored) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        arz_.Add(stored, record);
    }
    void Open() {
        ASSERT_TRUE(archive_.Load(arz_.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }
    void TearDown() override {
        ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
        ObjectManager::DeleteInstance();
    }
    static std::string Path(const std::string& name) { return "Records/UI/Pulses/" + name + ".dbr"; }

    Testing::ArzBuilder arz_;
    DatabaseArchive archive_;
};

using Colour = ColorPulse::Colour;

TEST_F(ColorPulseRecords, RunsItsCyclesThenSettlesOnTheRestingColour) {
    Add("TwoCycles", 100, 2, true);
    Open();
    ColorPulse pulse(Path("TwoCycles"));
    EXPECT_TRUE(pulse.IsActive());
    EXPECT_TRUE(pulse.IsRising());
    // Colour A is red; B names "Blue", which is stored as the second (green) channel.
    // A new pulse rises first, from A towards B.
    EXPECT_EQ(pulse.Update(50), (Colour{0.5f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(pulse.Update(50), (Colour{0.0f, 1.0f, 0.0f, 1.0f})); // on B: first cycle counted
    EXPECT_EQ(pulse.GetCyclesDone(), 1);
    EXPECT_FALSE(pulse.IsRising());
    EXPECT_EQ(pulse.Update(25), (Colour{0.25f, 0.75f, 0.0f, 1.0f})); // falling a quarter of the way
    EXPECT_EQ(pulse.Update(75), (Colour{1.0f, 0.0f, 0.0f, 1.0f}));   // back on A
    pulse.Update(100);                                               // rising to B: second cycle
    EXPECT_EQ(pulse.GetCyclesDone(), 2);
    EXPECT_TRUE(pulse.IsActive());
    EXPECT_EQ(pulse.Update(100), (Colour{1.0f, 0.0f, 0.0f, 1.0f})); // falling to A
    // The half cycle after the last: from A towards the resting colour ("Green" is stored third).
    EXPECT_EQ(pulse.Update(50), (Colour{0.5f, 0.0f, 0.5f, 0.75f}));
    EXPECT_EQ(pulse.Update(50), (Colour{0.0f, 0.0f, 1.0f, 0.5f}));
    EXPECT_EQ(pulse.GetCyclesDone(), 3);
    EXPECT_FALSE(pulse.IsActive());
}

TEST_F(ColorPulseRecords, ZeroTimeFlipsEveryUpdateAndZeroCyclesIsNeverActive) {
    Add("Instant", 0, -1, false);
    Add("Never", 100, 0, false);
    Open();
    ColorPulse instant(Path("Instant"));
    // Rising first with f = 0 gives B, then A while falling, and so on.
    EXPECT_EQ(instant.Update(16), (Colour{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(instant.Update(16), (Colour{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(instant.Update(16), (Colour{0.0f, 1.0f, 0.0f, 1.0f}));
    for (int i = 0; i < 20; ++i) {
        instant.Update(16);
    }
    EXPECT_TRUE(instant.IsActive());
    EXPECT_FALSE(ColorPulse(Path("Never")).IsActive());
}

TEST_F(ColorPulseRecords, ALongFrameMovesOneHalfCycleAndSyncTakesTheShorterTime) {
    Add("Slow", 100, -1, false);
    Add("Long", 400, -1, false);
    Open();
    ColorPulse pulse(Path("Slow"));
    pulse.Update(1000); // the whole rising half, no more
    EXPECT_EQ(pulse.GetTimeLeft(), 100);
    EXPECT_FALSE(pulse.IsRising());
    EXPECT_EQ(pulse.GetCyclesDone(), 1);
    pulse.Update(50);
    ColorPulse longer(Path("Long"));
    longer.Update(10); // 390 left, rising
    pulse.SyncWith(longer);
    EXPECT_EQ(pulse.GetTimeLeft(), 100);
    EXPECT_TRUE(pulse.IsRising());
    EXPECT_EQ(pulse.GetCyclesDone(), 0);
    ColorPulse follower(Path("Long"));
    follower.SyncWith(pulse);
    EXPECT_EQ(follower.GetTimeLeft(), 100);
}

} // namespace
} // namespace GAME
