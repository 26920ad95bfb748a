// Chests, shrines and fixed-item skills in the small world: a chest that opens once and drops its
// loot at "lootGen", a guard lock, a pathable open chest that keeps its way free, a shrine that
// blesses while active and recharges, the loot roll's counts, the skills fired after their delay,
// and the state that chests, doors and shrines keep across an unload of their region.
#include "Game/WorldObjects/FixedItem.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Monster.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/WorldObjects/FixedItemContainer.h"
#include "Game/WorldObjects/FixedItemDoor.h"
#include "Game/WorldObjects/FixedItemShrine.h"
#include "Game/WorldObjects/FixedItemSkill.h"
#include "Tests/Game/WorldObjects/FixedItemFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>
#include <memory>

namespace GAME::Testing {
namespace {

constexpr const char* kChest = "records/chests/chest.dbr";
constexpr const char* kShrine = "records/shrines/shrine.dbr";
constexpr const char* kLetter = "records/items/letter.dbr";
constexpr const char* kToken = "records/items/token.dbr";
constexpr const char* kGold = "records/items/gold.dbr";
constexpr const char* kTable = "records/loot/chesttable.dbr";
constexpr const char* kGoldGenerator = "records/loot/chestgold.dbr";
constexpr const char* kWolf = "records/creatures/wolf.dbr";

/// Counts "GameEvent_FixedItemUse" while it lives.
class UseCounter : public EventHandlerInterface {
public:
    // The handler registers its own address, so the destructor has to unregister under the same
    // event name; otherwise the event manager would keep a pointer to a counter that has gone out
    // of scope.
    UseCounter() { EventManager::Instance()->RegisterEventHandler("GameEvent_FixedItemUse", this); }
    ~UseCounter() override { EventManager::Instance()->UnregisterEventHandler("GameEvent_FixedItemUse", this); }
    // The cast is unchecked and holds only because the counter registers for this one event name.
    // The event is copied into last, so a test can read the user id after the sender's event
    // object is gone.
    void HandleEvent(const GameEvent& event) override {
        last = static_cast<const GameEvent_FixedItemUse&>(event);
        ++count;
    }
    void SendEvent(const GameEvent& event) override { HandleEvent(event); }
    const char* GetOwnerTypeName() const override { return "UseCounter"; }

    int count = 0;
    GameEvent_FixedItemUse last;
};

// Registers the items, tables and the wolf that the chest records refer to by name. It writes no
// chest record itself: each test adds its own, with LootLines() when the chest should drop
// something, and then calls Build.
class ChestTest : public FixedItemTest {
protected:
    void SetUp() override {
        FixedItemTest::SetUp();
        world_.Record(kLetter, "QuestItem", "description,tagLetter,\nitemClassification,Quest,\n");
        world_.Record(kToken, "QuestItem", "description,tagToken,\nitemClassification,Quest,\n");
        world_.Record(kGold, "OneShot_Gold", "description,tagCoins,\n");
        // The split bounds are both 1, so the gold always lands as a single pile and a test can
        // expect exactly one gold item. The amount is written as an equation, 50+0.
        world_.Record(kGoldGenerator, "GoldGenerator",
                      "goldAmountEquation,50+0,\ngoldValueMin,1,\ngoldValueMax,100,\ngoldSplitMin,1,\ngoldSplitMax,1,\n"
                      "goldSplitSizeMin,1,\ngoldActors," +
                          std::string(kGold) + ",\n");
        // Minimum 2+0 and maximum 1*2 both come to 2, which takes the chance out of the count. The
        // letter is the only entry with a weight, so one roll of this table gives exactly two
        // letters.
        world_.Record(kTable, "LootMasterTable",
                      "goldGeneratorLevel,3,\nnumSpawnMinEquation,2+0,\nnumSpawnMaxEquation,1*2,\nloot1Chance,1,\n"
                      "loot1Name1," +
                          std::string(kLetter) + ",\nloot1Weight1,1,\n");
        world_.Record(kWolf, "Monster", "unloadedBoundingBoxExtents,0.5,\n");
    }
    // Record lines for a chest with all three sources of loot: the table, the gold generator and
    // the drop per party member. The generator's chance is 100, so the gold does not depend on a
    // draw.
    static std::string LootLines() {
        return "tables," + std::string(kTable) + ",\ngoldGeneratorChance,100,\ngoldGenerator," + kGoldGenerator +
               ",\nperPartyMemberDropItemName," + kToken + ",\n";
    }
    // Counts the items now in the world by their record name. It is a running total, since the
    // tests remove nothing between rolls: two rolls of two letters read as 4, not 2.
    size_t CountItems(const std::string& record) {
        const std::vector<Item*> items = world_.OfClass<Item>();
        return static_cast<size_t>(std::count_if(items.begin(), items.end(),
                                                 [&](Item* item) { return item->GetObjectNameString() == record; }));
    }
    // Fires an animation event by hand, with its name hashed as OnAnimationEvent takes it. The
    // chests here therefore need no animation, and a test decides when "lootGen" and "End" arrive,
    // even twice or late.
    static void Event(FixedItem& item, const char* name) { item.OnAnimationEvent(&item, HashName(name)); }
};

// Follows a chest through its whole order: closed, opened by a use, rolling on each "lootGen", and
// finished by "End". The item counts between the events show which step produces the loot.
TEST_F(ChestTest, AChestOpensOnceAndDropsItsLootWhenTheLidLifts) {
    world_.Record(kChest, "FixedItemContainer", LootLines());
    Build({{kChest, {20, 0, 10}, UniqueId(1, 1, 1, 1)}});
    Step(16);
    auto* chest = Only<FixedItemContainer>();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->GetState(), FixedItemStates::kContainerClosed);
    EXPECT_TRUE(chest->IsUsable());
    Character* hero = PlaceCharacter(18, 10);
    // Created only after the chest is built and has been updated, so the count covers the uses
    // made below and nothing from loading.
    UseCounter uses;

    chest->Use(hero->GetObjectId());
    EXPECT_EQ(chest->GetState(), FixedItemStates::kContainerOpen);
    EXPECT_FALSE(chest->IsUsable());
    EXPECT_EQ(uses.count, 1);
    EXPECT_EQ(uses.last.userId, hero->GetObjectId());
    EXPECT_EQ(chest->GetOpenerId(), hero->GetObjectId());
    EXPECT_TRUE(world_.OfClass<Item>().empty()) << "nothing before the open animation's \"lootGen\"";

    Event(*chest, "lootGen");
    EXPECT_EQ(CountItems(kLetter), 2u) << "two items from the table's equations";
    EXPECT_EQ(CountItems(kGold), 1u) << "one pile from the gold generator";
    EXPECT_EQ(CountItems(kToken), 1u) << "one per-party drop for a user without a party";
    for (Item* item : world_.OfClass<Item>()) {
        EXPECT_EQ(item->GetCoords().GetRegion(), world_.A());
        EXPECT_LT((item->GetCoords().GetOrigin() - world_.InA(20, 10)).Length(), 3.0f) << "near the chest";
    }
    Event(*chest, "lootGen");
    EXPECT_EQ(CountItems(kLetter), 4u) << "a second \"lootGen\" rolls again";
    // "End" closes the time in which loot can be rolled, so the "lootGen" after it must leave the
    // total at 4 instead of raising it to 6.
    Event(*chest, "End");
    Event(*chest, "lootGen");
    EXPECT_EQ(CountItems(kLetter), 4u) << "after \"End\" the chest is done";

    chest->Use(hero->GetObjectId());
    EXPECT_EQ(uses.count, 1) << "a second use does nothing";
}

// The wolf at (22, 12) is about 2.8 from the common and the faint chest and 2 from the hero-rank
// chest. All are well under the radius of 5, so the differing results come from the classification
// and the tiny radius, not from the distance.
TEST_F(ChestTest, MonstersOfTheLockingRankLockTheChestWhileTheyStandNear) {
    world_.Record("records/chests/common.dbr", "FixedItemContainer", "LockedRadius,5,\nLockedClassification,Common,\n");
    world_.Record("records/chests/hero.dbr", "FixedItemContainer", "LockedRadius,5,\nLockedClassification,Hero,\n");
    world_.Record("records/chests/faint.dbr", "FixedItemContainer", "LockedRadius,0.00005,\n");
    Build({{"records/chests/common.dbr", {20, 0, 10}, UniqueId(1, 1, 1, 1)},
           {"records/chests/hero.dbr", {20, 0, 12}, UniqueId(1, 1, 1, 2)},
           {"records/chests/faint.dbr", {20, 0, 14}, UniqueId(1, 1, 1, 3)}});
    // The wolf has to stand there before the first step, because the first update already makes a
    // guard check and the expectations below read its result.
    Character* wolf = PlaceCharacter(22, 12, kWolf);
    ASSERT_NE(wolf, nullptr);
    Step(16);
    ASSERT_TRUE(wolf->CanAct());
    FixedItemContainer* common = nullptr;
    FixedItemContainer* heroRank = nullptr;
    for (FixedItemContainer* chest : world_.OfClass<FixedItemContainer>()) {
        if (chest->GetObjectNameString() == "records/chests/common.dbr") {
            common = chest;
        } else if (chest->GetObjectNameString() == "records/chests/hero.dbr") {
            heroRank = chest;
        } else {
            EXPECT_FALSE(chest->HasGuardLock()) << "a radius of 0.00005 is no guard lock";
        }
    }
    ASSERT_NE(common, nullptr);
    ASSERT_NE(heroRank, nullptr);
    EXPECT_TRUE(common->IsLocked()) << "checked on the first update";
    EXPECT_FALSE(heroRank->IsLocked()) << "a common wolf does not guard a hero-rank chest";
    EXPECT_TRUE(common->IsUsable()) << "a locked closed chest can still be tapped";

    Character* hero = PlaceCharacter(18, 10);
    common->Use(hero->GetObjectId());
    EXPECT_EQ(common->GetState(), FixedItemStates::kContainerClosed) << "the lock refuses the use";

    // At (35, 35) the wolf is about 29 from the chest, far outside the radius of 5. Yet the lock
    // is only worked out anew at a check: 16 ms after the last one nothing changes, and after 516
    // ms the next check has run and clears it.
    Move(*wolf, 35, 35);
    Step(16);
    EXPECT_TRUE(common->IsLocked()) << "the next check comes 500 ms after the last";
    Step(500);
    EXPECT_FALSE(common->IsLocked());
    common->Use(hero->GetObjectId());
    EXPECT_EQ(common->GetState(), FixedItemStates::kContainerOpen);
    EXPECT_FALSE(common->IsGuardCheckEnabled());
    // The wolf comes back to within 2 of the chest, and 1000 ms would be time for two more checks.
    // The chest stays unlocked because opening it switched the checks off.
    Move(*wolf, 22, 10);
    Step(1000);
    EXPECT_FALSE(common->IsLocked()) << "an open chest checks no more";
}

// Both chests share one mesh with a single hit box, so pathableWhenOpen is the only difference
// between them. Obstacles are rebuilt on several paths, and each must respect the open state, or
// an opened chest would block the way again later.
TEST_F(ChestTest, AnOpenPathableChestKeepsItsWayFreeAfterEveryRebuild) {
    world_.File("meshes/chest.msh", HitBoxMesh({{{0.5f, 0.5f, 0.5f}, {0, 0.5f, 0}}}));
    world_.Record("records/chests/pathable.dbr", "FixedItemContainer", "mesh,meshes/chest.msh,\npathableWhenOpen,1,\n");
    world_.Record("records/chests/solid.dbr", "FixedItemContainer", "mesh,meshes/chest.msh,\n");
    Build({{"records/chests/pathable.dbr", {20, 0, 10}, UniqueId(1, 1, 1, 1)},
           {"records/chests/solid.dbr", {25, 0, 10}, UniqueId(1, 1, 1, 2)}});
    Step(16);
    Character* hero = PlaceCharacter(18, 10);
    for (FixedItemContainer* chest : world_.OfClass<FixedItemContainer>()) {
        const bool pathable = chest->IsPathableWhenOpen();
        SCOPED_TRACE(pathable);
        EXPECT_EQ(chest->GetObstacleCount(), 1u) << "closed, its hit box blocks";
        chest->Use(hero->GetObjectId());
        ASSERT_EQ(chest->GetState(), FixedItemStates::kContainerOpen);
        // A pathable chest goes from one obstacle to none when it opens, while the solid one keeps
        // its single obstacle. The same number must hold after each rebuild below.
        const size_t expected = pathable ? 0u : 1u;
        EXPECT_EQ(chest->GetObstacleCount(), expected);
        chest->RebuildObstacles(); // as after having been out of sight
        EXPECT_EQ(chest->GetObstacleCount(), expected);
        // Only z changes, from 10 to 11. Keeping x leaves the two chests 5 apart, so neither is
        // moved onto the other.
        Move(*chest, chest->GetCoords().GetOrigin().GetRegionPosition().x, 11);
        EXPECT_EQ(chest->GetObstacleCount(), expected) << "a move rebuilds too";
    }
}

TEST_F(ChestTest, TheLootRollFollowsItsTablesEquationsAndWeights) {
    // Level 7 with three tables takes the last; only it gives anything.
    world_.Record("records/loot/level.dbr", "FixedItemLevel", "levelEquation,3+4,\n");
    // The first two table slots give nothing, so the two letters counted below can only come from
    // the third. That shows a level above the number of tables is held to the last one.
    world_.Record("records/loot/empty.dbr", "LootMasterTable", "");
    world_.Record(kChest, "FixedItemContainer",
                  "levelEquationFile,records/loot/level.dbr,\ntables,records/loot/empty.dbr;records/loot/empty.dbr;" +
                      std::string(kTable) + ",\n");
    Build({{kChest, {20, 0, 10}, UniqueId(1, 1, 1, 1)}});
    Step(16);
    auto* chest = Only<FixedItemContainer>();
    ASSERT_NE(chest, nullptr);
    chest->Use(PlaceCharacter(18, 10)->GetObjectId());
    Event(*chest, "lootGen");
    EXPECT_EQ(chest->GetController()->GetLevel(), 7u);
    EXPECT_EQ(CountItems(kLetter), 2u);

    FixedItemController& roll = *chest->GetController();
    struct Case {
        const char* lines;
        uint32_t low;
        uint32_t high;
    };
    // Each case lists the lowest and highest count to expect. 2.5+0 and 5/2 both become 3, so
    // division keeps its fraction and a half rounds up; 0-2 is raised to 0; a missing minimum
    // counts as 0; and a minimum of 4 with a maximum of 1 still draws from 1 to 4.
    const Case cases[] = {
        {"numSpawnMinEquation,2.5+0,\nnumSpawnMaxEquation,5/2,\n", 3, 3},
        {"numSpawnMinEquation,0-2,\nnumSpawnMaxEquation,0-2,\n", 0, 0},
        {"numSpawnMaxEquation,3+0,\n", 0, 3},
        {"numSpawnMinEquation,4+0,\nnumSpawnMaxEquation,1+0,\n", 1, 4},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].lines);
        // Every case gets a record name of its own, so no case can be answered with the table of
        // an earlier one.
        const std::string name = "records/loot/count" + std::to_string(i) + ".dbr";
        world_.Record(name, "LootMasterTable", cases[i].lines);
        const LoadTable& table = ObjectManager::Instance().LoadTable(name);
        bool low = false;
        bool high = false;
        // Bounds alone would also pass for a roll that never reaches an end, so the loop also
        // notes whether each end came up. With four even outcomes, missing one end in 200 draws is
        // practically impossible; where low equals high, the first draw sets both flags.
        for (int draw = 0; draw < 200; ++draw) {
            const uint32_t count = roll.RollSpawnCount(table);
            ASSERT_GE(count, cases[i].low);
            ASSERT_LE(count, cases[i].high);
            low = low || count == cases[i].low;
            high = high || count == cases[i].high;
        }
        EXPECT_TRUE(low && high) << "both ends are drawn";
    }

    // Weights 0, 5, 5 without equations: a draw r of 0 gives 0 (the running sum 0 already
    // reaches it), 1 to 5 give 1, 6 to 10 give 2.
    world_.Record("records/loot/weights.dbr", "LootMasterTable", "numberWeights,0;5;5,\n");
    const LoadTable& weights = ObjectManager::Instance().LoadTable("records/loot/weights.dbr");
    for (uint32_t seed : {1u, 77u, 4242u, 99991u}) {
        // The engine's generator and a local one start from the same seed, so the test can predict
        // each roll. They stay in step only while RollSpawnCount takes exactly one number from 0
        // to 10, the sum of the weights, per call; one extra draw would shift all later
        // expectations.
        gGameEngine->GetRandom().Seed(seed);
        RandomUniform same;
        same.Seed(seed);
        for (int draw = 0; draw < 50; ++draw) {
            const int32_t r = same.RandomInt(0, 10);
            const uint32_t expected = r == 0 ? 0u : (r <= 5 ? 1u : 2u);
            ASSERT_EQ(roll.RollSpawnCount(weights), expected) << "r " << r;
        }
    }

    // An equation that cannot be parsed counts as 0 and writes a log line ending in the label
    // passed as the second argument. The capture must exist before the call to see that line.
    LogCapture log;
    EXPECT_EQ(roll.EvaluateEquation("2+", "minEquation"), 0u);
    EXPECT_TRUE(log.Contains("-=- Fixed Item Controller Equation load failure : minEquation"));
}

// Three chests are used at the same moment: one whose skill spawns a wolf, one whose skill names
// no monster, and one whose skillName points to a record of another class. Only the first may add
// a monster.
TEST_F(ChestTest, ASkillFiresAfterTheDelayOfItsItem) {
    world_.Record("records/skills/ambush.dbr", "FixedItemSkill_SpawnMonster",
                  "monsterName," + std::string(kWolf) + ",\ntimeToLive,0,\n");
    world_.Record("records/skills/nothing.dbr", "FixedItemSkill_SpawnMonster", "");
    world_.Record(kChest, "FixedItemContainer", "skillName,records/skills/ambush.dbr,\nskillDelay,0.5,\n");
    world_.Record("records/chests/quiet.dbr", "FixedItemContainer", "skillName,records/skills/nothing.dbr,\n");
    world_.Record("records/chests/wrong.dbr", "FixedItemContainer", "skillName," + std::string(kWolf) + ",\n");
    Build({{kChest, {20, 0, 10}, UniqueId(1, 1, 1, 1)},
           {"records/chests/quiet.dbr", {20, 0, 14}, UniqueId(1, 1, 1, 2)},
           {"records/chests/wrong.dbr", {20, 0, 18}, UniqueId(1, 1, 1, 3)}});
    Step(16);
    std::vector<FixedItemContainer*> chests = world_.OfClass<FixedItemContainer>();
    ASSERT_EQ(chests.size(), 3u);
    Character* hero = PlaceCharacter(18, 10);
    for (FixedItemContainer* chest : chests) {
        if (chest->GetObjectNameString() == kChest) {
            // The record gives the delay in seconds and the item keeps it in milliseconds, so 0.5
            // becomes 500.
            EXPECT_EQ(chest->GetSkillDelay(), 500);
            ASSERT_NE(chest->GetSkill(), nullptr);
        } else if (chest->GetObjectNameString() == "records/chests/wrong.dbr") {
            EXPECT_EQ(chest->GetSkill(), nullptr) << "a monster record is no fixed-item skill";
        } else {
            EXPECT_EQ(chest->GetSkillDelay(), 1) << "never 0";
        }
        chest->Use(hero->GetObjectId());
    }
    // The count is taken after all the uses but before time moves on. A skill that fired at once,
    // ignoring its delay, would already be in it and make the later before + 1 fail.
    const size_t before = world_.OfClass<Monster>().size();
    // 400 ms is short of the 500 ms delay, so nothing may appear yet. The next 100 ms reach the
    // delay exactly, and the skill must fire in that step and not one later.
    Step(400);
    EXPECT_EQ(world_.OfClass<Monster>().size(), before);
    Step(100);
    const std::vector<Monster*> monsters = world_.OfClass<Monster>();
    ASSERT_EQ(monsters.size(), before + 1) << "one monster, from the ambush skill alone";
    EXPECT_LT((monsters.back()->GetCoords().GetOrigin() - world_.InA(20, 10)).Length(), 0.01f) << "at the chest";
    Step(1000);
    EXPECT_EQ(world_.OfClass<Monster>().size(), before + 1) << "the skill fires once";
}

// The friend stands about 1.4 from the chest, closer than the hero at 2, so distance cannot be the
// reason why only the hero is blessed. The skill record sets neither a radius nor a duration,
// which tests the defaults of both.
TEST_F(ChestTest, ABuffSkillBlessesTheUserAlone) {
    world_.Record("records/skills/blessing.dbr", "SkillBuff_Passive", "");
    world_.Record("records/skills/bless.dbr", "FixedItemSkill_Buff", "buffSkillName,records/skills/blessing.dbr,\n");
    world_.Record(kChest, "FixedItemContainer", "skillName,records/skills/bless.dbr,\n");
    Build({{kChest, {20, 0, 10}, UniqueId(1, 1, 1, 1)}});
    Step(16);
    auto* chest = Only<FixedItemContainer>();
    ASSERT_NE(chest, nullptr);
    // The cast is unchecked and relies on the class named in the record above. A null skill stays
    // null through the cast, so the check after it still catches a skill that failed to load.
    auto* skill = static_cast<FixedItemSkill_Buff*>(chest->GetSkill());
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->GetActiveDuration(), 1000) << "a duration of 0 becomes one second";
    Character* hero = PlaceCharacter(18, 10);
    Character* friendNear = PlaceCharacter(19, 11);
    chest->Use(hero->GetObjectId());
    // One short step is enough: the chest record sets no skillDelay, and a missing delay becomes 1
    // ms.
    Step(16);
    EXPECT_TRUE(hero->HasSkillBuff("records/skills/blessing.dbr"));
    EXPECT_FALSE(friendNear->HasSkillBuff("records/skills/blessing.dbr")) << "without a radius the user alone";
}

TEST_F(ChestTest, AHeroUsesAChestFromItsUsePosition) {
    world_.File("meshes/chest.msh", HitBoxMesh({{{0.5f, 0.5f, 0.5f}, {0, 0.5f, 0}}}));
    world_.Record(kChest, "FixedItemContainer", "mesh,meshes/chest.msh,\n");
    Build({{kChest, {20, 0, 10}, UniqueId(1, 1, 1, 1)}});
    Character* hero = PlaceCharacter(12, 10);
    Step(16);
    auto* chest = Only<FixedItemContainer>();
    ASSERT_NE(chest, nullptr);
    // On the hero's side, the hero's radius plus 2 plus the chest's own radius away.
    const WorldVec3 at = hero->GetApproachPosition(chest->GetObjectId(), -1, WorldVec3());
    const WorldVec3 origin = chest->GetCoords().GetOrigin();
    const Vec3 offset = at - origin;
    EXPECT_NEAR(offset.Length(), hero->GetRadius() + 2.0f + chest->GetRadius(), 0.01f);
    // Both directions are normalized, so the dot product is the cosine of the angle between them.
    // Above 0.99 means within about 8 degrees, which puts the use position between the chest and
    // the hero, not merely at the right distance.
    EXPECT_GT(Dot(offset.Normalized(), (hero->GetCoords().GetOrigin() - origin).Normalized()), 0.99f);
    UseAction use(hero->GetObjectId(), chest->GetObjectId());
    // The use takes effect inside Start: the chest is expected to be open with no world step in
    // between.
    use.Start();
    EXPECT_EQ(chest->GetState(), FixedItemStates::kContainerOpen);
}

TEST_F(ChestTest, ALockedChestNamesItsLockOnlyWithoutTheHighlight) {
    world_.Record(kChest, "FixedItemContainer", "description,tagChest,\nlocked,1,\nlockedTextTag,tagRusted,\n");
    Build({{kChest, {20, 0, 10}, UniqueId(1, 1, 1, 1)}});
    Step(16);
    auto* chest = Only<FixedItemContainer>();
    ASSERT_NE(chest, nullptr);
    const std::wstring plain = chest->GetDisplayName(false);
    const std::wstring highlighted = chest->GetDisplayName(true);
    // Comparing rfind(text, 0) with 0 tests for a prefix, as the search may only match at the
    // start. The highlighted name begins with the color code ^y, and the plain one must not; ^n is
    // the line break before the lock text.
    EXPECT_EQ(highlighted.rfind(L"^y", 0), 0u);
    EXPECT_EQ(highlighted.find(L"^n"), std::wstring::npos);
    EXPECT_NE(plain.find(L"^n"), std::wstring::npos) << "the lock text on a new line";
    EXPECT_NE(plain.rfind(L"^y", 0), 0u);
    // The lock text follows the current lock state and not the record, which still says locked, so
    // the plain name loses its second line at once.
    chest->SetLocked(false);
    EXPECT_EQ(chest->GetDisplayName(false).find(L"^n"), std::wstring::npos);
}

// An own name for the shrine tests, without the loot records that ChestTest registers.
class ShrineTest : public FixedItemTest {};

TEST_F(ShrineTest, AShrineBlessesWhileActiveThenRestsAndRecharges) {
    // Times are in seconds in the record: active for 1000 ms, a grant every 400 ms, then dormant
    // for 2000 ms. The steps and sums below are laid out on these numbers.
    world_.Record(kShrine, "FixedItemShrine",
                  "bonusGoldPoints,10,\nshrineActiveTime,1,\nshrineSampleTime,0.4,\nshrineDormantTime,2,\n"
                  "shrineRadius,10,\n");
    world_.Record("records/shrines/once.dbr", "FixedItemShrine",
                  "shrineActiveTime,0.1,\nshrineDormantTime,0.1,\noneTimeUse,1,\n");
    Build({{kShrine, {20, 0, 10}, UniqueId(2, 2, 2, 1)},
           {"records/shrines/once.dbr", {30, 0, 30}, UniqueId(2, 2, 2, 2)}});
    Step(16);
    FixedItemShrine* shrine = nullptr;
    FixedItemShrine* once = nullptr;
    for (FixedItemShrine* s : world_.OfClass<FixedItemShrine>()) {
        (s->GetObjectNameString() == kShrine ? shrine : once) = s;
    }
    ASSERT_NE(shrine, nullptr);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(shrine->GetState(), FixedItemStates::kShrineIdle);
    EXPECT_TRUE(shrine->IsUsable());
    std::vector<MapMarker> markers;
    shrine->AddMapMarkers(markers);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].kind, MapMarkerKind::Shrine);

    // The hero is 2 and the ally about 2.8 from the shrine, both inside its radius of 10. The
    // third character, about 29 away, must get nothing.
    Character* hero = PlaceCharacter(18, 10);
    Character* ally = PlaceCharacter(22, 12);
    Character* far = PlaceCharacter(35, 35);
    shrine->Use(hero->GetObjectId());
    EXPECT_EQ(shrine->GetState(), FixedItemStates::kShrineActive) << "no transition animation: active at once";
    EXPECT_FALSE(shrine->IsUsable());
    EXPECT_TRUE(gGameEngine->IsTutorialUnlocked(5));

    // Grants on the first update, then every 400 ms while the 1000 ms of activity last.
    std::vector<int32_t> gold;
    // Small steps show when each grant of 10 falls: at 100 ms, 500 ms and 900 ms. A fourth would
    // be due at 1300 ms, after the activity has ended at 1000 ms, so the total stops at 30.
    for (int step = 0; step < 10; ++step) {
        Step(100);
        gold.push_back(hero->GetMoney());
    }
    EXPECT_EQ(gold, (std::vector<int32_t>{10, 10, 10, 10, 20, 20, 20, 20, 30, 30}));
    EXPECT_EQ(ally->GetMoney(), 30) << "allies within the radius are blessed too";
    EXPECT_EQ(far->GetMoney(), 0);
    EXPECT_EQ(shrine->GetState(), FixedItemStates::kShrineDormant) << "rests once the active time is over";
    EXPECT_FALSE(shrine->IsUsable());

    // 1900 ms is just short of the dormant time of 2000 ms, and the next 100 ms complete it. The
    // two steps together pin the moment of the recharge.
    Step(1900);
    EXPECT_EQ(shrine->GetState(), FixedItemStates::kShrineDormant);
    Step(100);
    EXPECT_EQ(shrine->GetState(), FixedItemStates::kShrineIdle) << "recharged after its dormant time";
    EXPECT_TRUE(shrine->IsUsable());
    EXPECT_EQ(hero->GetMoney(), 30) << "no grants while resting";
    shrine->Use(hero->GetObjectId());
    Step(100);
    EXPECT_EQ(hero->GetMoney(), 40) << "and it blesses again";

    // This shrine is active for 100 ms and dormant for 100 ms, so a reusable one would be idle
    // again long before the 1000 ms stepped here. Staying dormant is therefore due to oneTimeUse.
    once->Use(hero->GetObjectId());
    for (int step = 0; step < 10; ++step) {
        Step(100);
    }
    EXPECT_EQ(once->GetState(), FixedItemStates::kShrineDormant) << "a one-time shrine stays dormant";
    EXPECT_FALSE(once->IsUsable());
}

// Takes over the records and helpers of ChestTest and only gives the saved-state test a suite of
// its own.
class KeptStateTest : public ChestTest {};

TEST_F(KeptStateTest, ChestsDoorsAndShrinesKeepTheirStateAcrossUnloading) {
    world_.Record(kChest, "FixedItemContainer", LootLines());
    world_.Record("records/doors/door.dbr", "FixedItemDoorSwapping", "");
    // 100 seconds of activity are far more than the few milliseconds stepped here. When the shrine
    // is found dormant after the reload, elapsed time cannot be the cause.
    world_.Record(kShrine, "FixedItemShrine", "shrineActiveTime,100,\n");
    Build({{kChest, {20, 0, 10}, UniqueId(1, 1, 1, 1)},
           {"records/doors/door.dbr", {25, 0, 10}, UniqueId(1, 1, 1, 2)},
           {kShrine, {30, 0, 10}, UniqueId(1, 1, 1, 3)}});
    Step(16);
    Character* hero = PlaceCharacter(22, 12);
    Only<FixedItemContainer>()->Use(hero->GetObjectId());
    Event(*Only<FixedItemContainer>(), "lootGen");
    Only<FixedItemDoorBase>()->Use(hero->GetObjectId());
    Only<FixedItemShrine>()->Use(hero->GetObjectId());
    // The door is locked after it was opened, so open and locked must both survive as separate
    // pieces of state.
    gGameEngine->GetInboundInterface()->QuestCommandLockFixedItem(Only<FixedItemDoorBase>()->GetObjectId(), true);
    ItemReplicaInfo drop;
    drop.baseName = kLetter;
    drop.seed = 1234;
    drop.prefixName = "records/affixes/shiny.dbr";
    Only<FixedItemContainer>()->SetPartyDropDescription(drop);
    Step(16);
    // Taken before the unload, this is the total that must be found again at the end, even after
    // one more "lootGen" reaches the restored chest.
    const size_t letters = CountItems(kLetter);

    // The objects are looked up anew with Only after this point, since pointers from before the
    // unload must not be used again.
    world_.UnloadA();
    ASSERT_TRUE(world_.LoadA());
    ASSERT_NE(Only<FixedItemShrine>(), nullptr);
    // Right after loading, the saved state is only pending. The first update enters it, which is
    // why the states themselves are checked after the step below.
    EXPECT_EQ(Only<FixedItemShrine>()->GetPendingState(), FixedItemStates::kShrineActive);
    // The counter must be in place before that first update, because a use event sent while
    // entering the restored state would come then.
    UseCounter uses;
    Step(16);
    auto* chest = Only<FixedItemContainer>();
    auto* door = Only<FixedItemDoorBase>();
    auto* shrine = Only<FixedItemShrine>();
    ASSERT_TRUE(chest != nullptr && door != nullptr && shrine != nullptr);
    EXPECT_EQ(chest->GetState(), FixedItemStates::kContainerOpen);
    EXPECT_FALSE(chest->IsUsable());
    EXPECT_EQ(chest->GetPartyDropDescription().baseName, kLetter);
    EXPECT_EQ(chest->GetPartyDropDescription().seed, 1234u);
    EXPECT_EQ(chest->GetPartyDropDescription().prefixName, "records/affixes/shiny.dbr");
    EXPECT_EQ(door->GetState(), FixedItemStates::kDoorOpen);
    EXPECT_TRUE(door->IsLocked());
    // The phase timers are not saved: the new controller finds the active time over and lets the
    // restored shrine rest.
    EXPECT_EQ(shrine->GetState(), FixedItemStates::kShrineDormant);
    EXPECT_EQ(uses.count, 0) << "entered instantly: no use event";
    Event(*chest, "lootGen");
    EXPECT_EQ(CountItems(kLetter), letters) << "a chest restored open rolls no loot";
    ASSERT_NE(chest->GetController(), nullptr);
    EXPECT_EQ(static_cast<FixedItemContainerController*>(chest->GetController())->GetPhase(),
              FixedItemContainerController::Phase::Opened);
}

// The least packet a NetPacketWriter can be built on. Its own Write adds nothing, so the body
// holds just what WriteReplicationData puts there.
class BodyPacket : public NetPacket {
public:
    BodyPacket() : NetPacket(5) {}
    uint32_t Write() override { return 0; }
    std::string Describe(bool) override { return {}; }
};

// The low seven bits carry the state and the top bit carries the lock, so state 5 is sent as 0x05
// unlocked and 0x85 locked.
TEST_F(ChestTest, TheStateAndTheLockTravelInOneByte) {
    ObjectManager& objects = ObjectManager::Instance();
    // 127 fills all seven state bits and is the largest state that fits: it gives 0x7F unlocked
    // and 0xFF locked, and must not be mistaken for a lock.
    for (uint32_t state : {0u, 1u, 2u, 5u, 9u, 10u, 127u}) {
        for (bool locked : {false, true}) {
            SCOPED_TRACE(std::to_string(state) + (locked ? " locked" : ""));
            auto* sender = static_cast<FixedItem*>(objects.CreateObjectByClassName("FixedItem"));
            auto* receiver = static_cast<FixedItem*>(objects.CreateObjectByClassName("FixedItem"));
            ASSERT_TRUE(sender != nullptr && receiver != nullptr);
            sender->SetStateValue(state);
            sender->SetLocked(locked);
            BodyPacket packet;
            NetPacketWriter writer(packet);
            sender->WriteReplicationData(writer);
            // Sixteen bytes stand in front of the body as room for the header, which the reader
            // gets separately as an object. Without them the reader would start at the wrong byte.
            std::vector<uint8_t> datagram(16, 0);
            const std::vector<uint8_t> body = writer.GetBody();
            datagram.insert(datagram.end(), body.begin(), body.end());
            EXPECT_EQ(body.back(), static_cast<uint8_t>(state | (locked ? 0x80u : 0u)));
            PacketHeader header;
            NetPacketReader reader(header, datagram.data(), datagram.size());
            receiver->ReadReplicationData(reader);
            // Nothing may be left over: reading must consume exactly the fields that writing
            // produced, or whatever follows in a packet would be read from the wrong place.
            EXPECT_EQ(reader.GetRemaining(), 0u);
            // Reading and applying are separate steps. The received state then waits as the
            // pending state, which is why that is compared and not the current state.
            receiver->ApplyReplicationData();
            EXPECT_EQ(receiver->GetPendingState(), state);
            EXPECT_EQ(receiver->IsLocked(), locked);
            objects.DestroyObject(sender);
            objects.DestroyObject(receiver);
        }
    }
}

} // namespace
} // namespace GAME::Testing
