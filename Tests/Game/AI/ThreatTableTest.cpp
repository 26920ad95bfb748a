// The threat table of a monster, over real characters in the small world.
#include "Game/AI/ThreatTable.h"

#include "Tests/Game/AI/AIWorld.h"

namespace GAME::Testing {
namespace {

class ThreatTableTest : public AIWorldTest {
protected:
    void SetUp() override {
        AIWorldTest::SetUp();
        // The base set-up runs first because the placements here use world_. The owner stands at x
        // 10, with a 2 units and b 4 units away.
        owner_ = Place(world_.InA(10, 10), Monsters());
        a_ = Place(world_.InA(12, 10), Heroes())->GetObjectId();
        b_ = Place(world_.InA(14, 10), Heroes())->GetObjectId();
    }
    // The id must belong to a Character that still exists, because the lookup result is
    // dereferenced at once.
    Character& Get(uint32_t id) { return *ObjectManager::Instance().GetObject<Character>(id); }

    Character* owner_ = nullptr;
    uint32_t a_ = 0;
    uint32_t b_ = 0;
};

TEST_F(ThreatTableTest, AddingCapsAtAHundredAndTakesAShareFromTheOthers) {
    ThreatTable table;
    table.Add(a_, 0.0f);
    table.Add(b_, 0.0f);
    // The other entry pays 10 / 2 × 0.7 = 3.5, which takes it from 0 to below zero.
    table.Add(a_, 10.0f);
    EXPECT_EQ(table.GetThreat(a_), 10.0f);
    EXPECT_FLOAT_EQ(table.GetThreat(b_), -3.5f);
    // With no time and no rate nothing fades, but the pass still drops entries, here the one at
    // -3.5.
    table.Decay(0, owner_, 0.0f);
    EXPECT_FALSE(table.HasEntry(b_));

    table.Add(b_, 80.0f);
    table.Add(b_, 80.0f);
    EXPECT_EQ(table.GetThreat(b_), 100.0f);

    Get(a_).SetCausesAnger(false);
    table.Clear();
    table.Add(a_, 50.0f);
    EXPECT_TRUE(table.IsEmpty());
}

TEST_F(ThreatTableTest, DecayForgivesAndForgetsAlliesTheDeadAndTheFarAway) {
    ThreatTable table;
    table.Add(a_, 100.0f);
    table.Add(b_, 100.0f); // a loses 35
    // 200 ms at 50 a second take 10 from each: 100 - 35 - 10 = 55 and 100 - 10 = 90. The same pass
    // measures the closest enemy.
    table.Decay(200, owner_, 50.0f);
    EXPECT_FLOAT_EQ(table.GetThreat(a_), 55.0f);
    EXPECT_FLOAT_EQ(table.GetThreat(b_), 90.0f);
    EXPECT_EQ(table.GetClosestId(), a_);
    EXPECT_NEAR(table.GetClosestDistance(), 2.0f, 1e-4f);

    Get(a_).SetTeam(Monsters());
    Get(b_).SetPosition(world_.InA(10, 10 + 50.01f - 40.0f)); // still near
    table.Decay(0, owner_, 0.0f);
    EXPECT_FALSE(table.HasEntry(a_)) << "an ally now";
    EXPECT_TRUE(table.HasEntry(b_));
    Get(b_).SetPosition(world_.InB(20.01f, 10)); // 50.01 away across the border
    table.Decay(0, owner_, 0.0f);
    EXPECT_FALSE(table.HasEntry(b_));

    // Back on the enemy team first, so that death is the one reason left for dropping the entry.
    Get(a_).SetTeam(Heroes());
    table.Add(a_, 100.0f);
    Get(a_).SetLifeState(LifeState::Dead);
    table.Decay(0, owner_, 0.0f);
    EXPECT_TRUE(table.IsEmpty());
}

TEST_F(ThreatTableTest, TheLastChoiceCountsDoubleAndAFocusWinsOverTheTolerance) {
    ThreatTable table;
    table.Add(a_, 60.0f);
    // This call also makes a the last choice, which the doubled comparison below relies on.
    EXPECT_EQ(table.GetBest(10.0f), a_);
    table.Add(b_, 40.0f); // a keeps 60 - 40 / 2 × 0.7 = 46
    EXPECT_FLOAT_EQ(table.GetThreat(a_), 46.0f);
    EXPECT_EQ(table.GetBest(10.0f), a_) << "40 does not beat twice 46";
    // a loses another 60 / 2 × 0.7 = 21. Even doubled, its 25 stays under 100, so the choice moves
    // to b.
    table.Add(b_, 60.0f); // b 100, a 25
    EXPECT_EQ(table.GetBest(10.0f), b_);

    ThreatTable exact;
    exact.Add(a_, 10.0f);
    EXPECT_EQ(exact.GetBest(10.0f), 0u) << "the best must exceed the tolerance";
    exact.SetFocus(b_);
    EXPECT_EQ(exact.GetBest(10.0f), b_) << "a focus wins without threat";
    exact.SetFocus(9999);
    EXPECT_EQ(exact.GetBest(5.0f), a_) << "a focus that no longer exists gives way";

    ThreatTable copy;
    copy.CopyFrom(table);
    EXPECT_EQ(copy.GetThreat(b_), table.GetThreat(b_));
}

} // namespace
} // namespace GAME::Testing
