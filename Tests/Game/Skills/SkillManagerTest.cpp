/*
 * Checks the skill manager and the skills it creates against a small record archive built in
 * memory. SetUp encodes the records, hands the archive to the table depot and binds a manager to a
 * bare character; the tests then create skills singly or load the whole tree and compare levels,
 * links, indices and gold. Skills live in the global object manager and are known by id, so tests
 * look them up by record name through the manager. The game engine must exist before the manager
 * is made, and the manager must go before both the engine and the object manager.
 */
#include "Game/Skills/SkillManager.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/Skill_Modifier.h"
#include "Game/Skills/Skill_Passive.h"
#include "Tests/Game/Skills/SkillRecords.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace GAME {
namespace {

using Testing::ArzBuilder;
using Testing::FloatBits;
using Testing::RecordBytes;

using Value = std::variant<int32_t, float, std::string, bool, std::vector<int32_t>, std::vector<std::string>>;
using Fields = std::vector<std::pair<std::string, Value>>;

/// Skill records of a small tree: a storm mastery heads a bolt, its modifier and a shield.
class SkillManagerTest : public ::testing::Test {
protected:
    // The order matters: a fresh object manager comes first, then the archive its table depot
    // reads from, then the game engine, and last the manager, which is bound to the owner. Records
    // must be added before arz.Build() is called.
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ArzBuilder arz;
        Add(arz, "records\\skills\\storm\\mastery.dbr",
            {{"Class", std::string("Skill_Mastery")},
             {"skillMaxLevel", 32},
             {"MasteryEnumeration", std::string("MasteryStorm")}});
        // A maximum of 10 with an ultimate of 12 leaves room for two bonus levels above the
        // maximum, which the clamping test relies on.
        Add(arz, "records\\skills\\storm\\bolt.dbr",
            {{"Class", std::string("Skill")},
             {"skillMaxLevel", 10},
             {"skillUltimateLevel", 12},
             {"skillDisplayName", std::string("tagBolt")},
             {"distanceProfile", std::string("Long")}});
        Add(arz, "records\\skills\\storm\\boltcharge.dbr",
            {{"Class", std::string("Skill_Modifier")}, {"skillMaxLevel", 5}});
        Add(arz, "records\\skills\\storm\\shield.dbr",
            {{"Class", std::string("Skill_Passive")}, {"skillMaxLevel", 8}, {"distanceProfile", std::string("melee")}});
        Add(arz, "records\\skills\\default\\defaultweaponattack.dbr",
            {{"Class", std::string("Skill")}, {"skillMaxLevel", 1}});
        Add(arz, "records\\skills\\storm\\nova.dbr",
            {{"Class", std::string("Skill")},
             {"skillMaxLevel", 3},
             {"skillManaCost", 10.0f},
             {"skillCooldownTime", 2.0f},
             {"skillCooldownReduction", 25.0f},
             {"skillManaCostReduction", 50.0f}});
        Add(arz, "records\\skills\\storm\\calm.dbr",
            {{"Class", std::string("Skill")},
             {"skillMaxLevel", 3},
             {"skillCooldownTime", 2.0f},
             {"skillCooldownReduction", 100.0f}});
        Add(arz, "records\\skills\\storm\\blink.dbr",
            {{"Class", std::string("Skill")}, {"skillMaxLevel", 3}, {"skillCooldownTime", 0.00005f}});
        // A record that loads as an object but is no skill, for the item test that offers a source
        // of the wrong type.
        Add(arz, "records\\items\\ring.dbr", {{"Class", std::string("Object")}});
        // The list holds its edge cases on purpose: slot 4 is empty, slot 6 repeats the bolt in
        // another spelling, slot 7 names a record that was never added, and slot 31 repeats the
        // modifier after the shield. Only slots 1 and 2 carry levels, so the modifier and the
        // shield start at 0.
        Add(arz, "records\\skills\\storm\\tree.dbr",
            {{"skillName1", std::string("Records/Skills/Storm/Mastery.dbr")},
             {"skillLevel1", std::vector<int32_t>{1}},
             {"skillName2", std::string("Records/Skills/Storm/Bolt.dbr")},
             {"skillLevel2", std::vector<int32_t>{2, 3}},
             {"skillName3", std::string("Records/Skills/Storm/BoltCharge.dbr")},
             {"skillName5", std::string("Records/Skills/Storm/Shield.dbr")},
             {"skillName6", std::string("records\\skills\\storm\\bolt.dbr")},
             {"skillName7", std::string("Records/Skills/Missing.dbr")},
             {"skillName31", std::string("Records/Skills/Storm/BoltCharge.dbr")}});
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        // The depot receives the address of the archive, which is why the archive is a fixture
        // member and not a local of SetUp.
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
        CreateGameEngine();
        manager_ = std::make_unique<SkillManager>();
        manager_->Bind(nullptr, &owner_);
    }
    void TearDown() override {
        // The manager is destroyed first, while the engine and the object manager still exist.
        // Objects queued for destruction are then flushed before their manager is deleted.
        manager_.reset();
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }

    // Encodes the fields as record entries: a type number (0 integer, 1 float, 2 string, 3 bool),
    // the key's index in the string table, then the value. Strings are stored as table indices
    // too, so key and text both go through arz.Str.
    static void Add(ArzBuilder& arz, const std::string& name, const Fields& fields) {
        RecordBytes record;
        for (const auto& [key, value] : fields) {
            const uint32_t k = arz.Str(key);
            if (const auto* i = std::get_if<int32_t>(&value)) {
                record.Entry(0, k, {static_cast<uint32_t>(*i)});
            } else if (const auto* f = std::get_if<float>(&value)) {
                record.Entry(1, k, {FloatBits(*f)});
            } else if (const auto* s = std::get_if<std::string>(&value)) {
                record.Entry(2, k, {arz.Str(*s)});
            } else if (const auto* b = std::get_if<bool>(&value)) {
                record.Entry(3, k, {*b ? 1u : 0u});
            } else if (const auto* list = std::get_if<std::vector<int32_t>>(&value)) {
                std::vector<uint32_t> words(list->begin(), list->end());
                // A list is written by hand because its header carries the number of values in the
                // upper 16 bits, above type 0. The levels {2, 3} become 0x00020000, the key index,
                // 2 and 3.
                Testing::PutU32(record.bytes, 0 | static_cast<uint32_t>(words.size()) << 16);
                Testing::PutU32(record.bytes, k);
                for (uint32_t word : words) {
                    Testing::PutU32(record.bytes, word);
                }
            }
        }
        arz.Add(name, record);
    }

    // Mastery and parent start at 0 on every call, so a skill made this way belongs to no tree and
    // nothing carries over from the skill before it. The result is looked up by name because the
    // manager hands out ids.
    Skill* Create(const std::string& name, int32_t level) {
        uint32_t mastery = 0;
        uint32_t parent = 0;
        manager_->CreateSkill(name, level, mastery, parent);
        return ObjectManager::Instance().GetObject<Skill>(manager_->GetSkillIdByName(name));
    }

    // Looks among the manager's own skills and creates nothing. Item copies are not found this
    // way; they have their own lookup, GetItemSkillIdByName.
    Skill* Find(const std::string& name) const {
        return ObjectManager::Instance().GetObject<Skill>(manager_->GetSkillIdByName(name));
    }

    // The rules and characters run beside the engine, as in a game; here a bare one.
    Testing::ProcessEngine processEngine_;
    DatabaseArchive archive_;
    // Bound to the manager as its owner; its gold pays for reclaimed points.
    Character owner_;
    // Held by pointer so that TearDown can destroy it ahead of the engine, rather than with the
    // other members.
    std::unique_ptr<SkillManager> manager_;
};

TEST_F(SkillManagerTest, LevelsClampToTheMaximumAndBonusLevelsToTheUltimate) {
    Skill* bolt = Create("Records/Skills/Storm/Bolt.dbr", 0);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->GetMaxLevel(), 10);
    EXPECT_EQ(bolt->GetUltimateLevel(), 12);

    // The bonus is added before any level on purpose: it is stored, but the effective level stays
    // 0 until the skill is learned.
    bolt->AddBonusLevels(3);
    EXPECT_EQ(bolt->GetSkillLevel(), 0) << "bonus levels never make an unlearned skill usable";
    EXPECT_FALSE(bolt->CheckUsable(kUseCheckIgnoreMana, true));
    EXPECT_EQ(bolt->GetUseFailure(), SkillUseFailure::NotLearned);
    EXPECT_TRUE(manager_->GetLearnedSkillIds().empty());

    // The 25 levels stop at the maximum of 10. The 3 stored bonus levels would then make 13, which
    // the ultimate level cuts to 12.
    bolt->AddLevels(25);
    EXPECT_EQ(bolt->GetLevel(), 10);
    EXPECT_EQ(bolt->GetSkillLevel(), 12);
    // Two bonus levels remain, and 10 + 2 is still 12: the stored bonus was 3 all along, and just
    // the effective level was capped.
    bolt->RemoveBonusLevels(1);
    EXPECT_EQ(bolt->GetSkillLevel(), 12);
    // Taking 5 from the remaining 2 stops at 0. The count is unsigned, so without that floor it
    // would wrap to a huge number.
    bolt->RemoveBonusLevels(5);
    EXPECT_EQ(bolt->GetBonusLevels(), 0u);
    EXPECT_EQ(bolt->GetSkillLevel(), 10);
    EXPECT_EQ(manager_->GetLearnedSkillIds(), std::vector<uint32_t>{bolt->GetObjectId()});

    // Dropping to 0 by AddLevels keeps the skill listed; RemoveLevel at level 1 takes it out.
    bolt->AddLevels(-100);
    EXPECT_EQ(bolt->GetLevel(), 0);
    EXPECT_EQ(manager_->GetLearnedSkillIds().size(), 1u);
    bolt->SetLevel(1);
    EXPECT_TRUE(bolt->RemoveLevel());
    EXPECT_TRUE(manager_->GetLearnedSkillIds().empty());
    // At level 0 there is nothing to remove, and the return value says so.
    EXPECT_FALSE(bolt->RemoveLevel());
}

TEST_F(SkillManagerTest, SkillsOfOneRecordShareAProfileAndWorkWithoutAManager) {
    ObjectManager& objects = ObjectManager::Instance();
    // Made straight through the object manager, so no skill manager knows it. The two spellings of
    // the path differ in case and must still lead to one shared profile.
    Skill* loose = objects.CreateObjectFromFile<Skill>("Records/Skills/Storm/Bolt.dbr");
    Skill* owned = Create("records/skills/storm/BOLT.dbr", 1);
    ASSERT_TRUE(loose && owned);
    EXPECT_EQ(&loose->GetProfile(), &owned->GetProfile());
    // The expected hash is that of the lower-case path with backslashes, though the skill was
    // created from a mixed-case path with forward slashes.
    EXPECT_EQ(loose->GetNameHash(), HashName("records\\skills\\storm\\bolt.dbr"));
    // A skill no manager holds still takes levels and checks itself.
    loose->AddLevels(4);
    EXPECT_EQ(loose->GetLevel(), 4);
    EXPECT_TRUE(loose->RemoveLevel());
    // One of the four levels was removed above, so three remain and the skill counts as learned.
    loose->CheckUsable(kUseCheckIgnoreMana, false);
    EXPECT_EQ(loose->GetUseFailure(), SkillUseFailure::Usable);
    // The test created this skill itself, so it also destroys it; the other one was created
    // through the manager.
    objects.DestroyObject(loose);
}

TEST_F(SkillManagerTest, OnlyTheDrivingMachineDecidesWhetherASkillIsEnabled) {
    Skill* bolt = Create("Records/Skills/Storm/Bolt.dbr", 2);
    ASSERT_FALSE(bolt->GetState().skillEnabled);
    manager_->Update(16);
    EXPECT_FALSE(bolt->GetState().skillEnabled) << "without services the received state stands";
    // Without services the received state is taken over whole, both level and enabled flag, even
    // though the force argument is false.
    bolt->RestoreState(SkillState{4, true}, false);
    EXPECT_EQ(bolt->GetLevel(), 4);
    EXPECT_TRUE(bolt->IsEnabledAndLearned());

    manager_->CreateSkillServices();
    ASSERT_NE(manager_->GetSkillServices(), nullptr);
    bolt->RestoreState(SkillState{1, false}, false);
    EXPECT_EQ(bolt->GetLevel(), 4) << "with services a received state is ignored unless forced";
    // The earlier restore left the bolt enabled, so the change to disabled comes from the
    // recharge. After 16 ms 84 of the 100 ms remain; the next update of 100 ms ends the cooldown
    // and enables the skill again.
    bolt->StartCooldown(100.0f);
    manager_->Update(16);
    EXPECT_FALSE(bolt->GetState().skillEnabled) << "recharging";
    manager_->Update(100);
    EXPECT_TRUE(bolt->GetState().skillEnabled);
    // Forcing gets past the services. A restored level of 0 also takes the skill out of the
    // learned list, unlike AddLevels, which leaves it listed at 0.
    bolt->RestoreState(SkillState{0, false}, true);
    EXPECT_EQ(bolt->GetLevel(), 0);
    EXPECT_TRUE(manager_->GetLearnedSkillIds().empty());

    // The death step runs with and without services.
    manager_->OnOwnerDeath();
    SkillManager undriven;
    undriven.Bind(nullptr, &owner_);
    undriven.OnOwnerDeath();
}

TEST_F(SkillManagerTest, CooldownsNeverShortenAndReduceToZero) {
    Skill* bolt = Create("Records/Skills/Storm/Bolt.dbr", 1);
    // The fraction of a millisecond is cut off, not rounded: 2500.7 becomes 2500.
    bolt->StartCooldown(2500.7f);
    EXPECT_EQ(bolt->GetCooldownRemaining(), 2500);
    EXPECT_EQ(bolt->GetCooldownTotal(), 2500);
    // A shorter cooldown does not replace the longer one that is running, so 2500 stands.
    bolt->StartCooldown(1000.0f);
    EXPECT_EQ(bolt->GetCooldownRemaining(), 2500);
    EXPECT_FLOAT_EQ(bolt->GetCooldownFraction(), 0.0f);
    EXPECT_EQ(bolt->ReduceCooldown(500), 2000);
    // The fraction is the part already elapsed: (2500 - 2000) / 2500 = 0.2. A cooldown that has
    // just started gives 0.
    EXPECT_FLOAT_EQ(bolt->GetCooldownFraction(), 0.2f);
    // An argument of 0 clears the whole cooldown instead of taking nothing off it.
    EXPECT_EQ(bolt->ReduceCooldown(0), 0);
    bolt->StartCooldown(1000.0f);
    // A reduction larger than what is left stops at 0 and does not go negative.
    EXPECT_EQ(bolt->ReduceCooldown(3000), 0);
    EXPECT_FALSE(bolt->CheckUsable(kUseCheckIgnoreMana, false) && bolt->GetUseFailure() == SkillUseFailure::Recharging);

    bolt->StartCooldown(400.0f);
    bolt->CheckUsable(kUseCheckIgnoreMana, false);
    EXPECT_EQ(bolt->GetUseFailure(), SkillUseFailure::Recharging);
    // With the second argument true a running cooldown no longer counts as a failure. It does not
    // excuse a missing level: the same argument still gave NotLearned in the clamping test.
    bolt->CheckUsable(kUseCheckIgnoreMana, true);
    EXPECT_EQ(bolt->GetUseFailure(), SkillUseFailure::Usable);
}

TEST_F(SkillManagerTest, SkillAttributesReduceTheCostAndTheCooldown) {
    Skill* nova = Create("Records/Skills/Storm/Nova.dbr", 1);
    ASSERT_NE(nova, nullptr);
    // The skill's own reductions apply to itself: 50 percent off 10 mana leaves 5.
    EXPECT_FLOAT_EQ(nova->GetManaCost(), 5.0f);
    // The first value is the reduced cooldown and the second the full one, both in milliseconds: 2
    // s is 2000, and 25 percent off leaves 1500. The profile start below uses the reduced value.
    EXPECT_FLOAT_EQ(nova->GetCooldownDuration().first, 1500.0f);
    EXPECT_FLOAT_EQ(nova->GetCooldownDuration().second, 2000.0f);
    nova->StartCooldownFromProfile();
    EXPECT_EQ(nova->GetCooldownTotal(), 1500);

    // A reduction of 100 percent, or a cooldown of 0.05 ms, starts nothing.
    for (const char* name : {"Records/Skills/Storm/Calm.dbr", "Records/Skills/Storm/Blink.dbr"}) {
        Skill* skill = Create(name, 1);
        ASSERT_NE(skill, nullptr);
        skill->StartCooldownFromProfile();
        EXPECT_EQ(skill->GetCooldownTotal(), 0) << name;
    }
}

TEST_F(SkillManagerTest, DistanceProfilesMatchTheirNamesExactly) {
    EXPECT_EQ(Create("Records/Skills/Storm/Bolt.dbr", 1)->GetDistanceProfile(), SkillDistanceProfile::Long);
    // The range comes from the game engine's setting for the profile; the bolt's record holds just
    // the profile name.
    EXPECT_FLOAT_EQ(Find("Records/Skills/Storm/Bolt.dbr")->GetDistanceProfileRange(), gGameEngine->GetLongRange());
    EXPECT_EQ(Create("Records/Skills/Storm/Shield.dbr", 1)->GetDistanceProfile(), SkillDistanceProfile::Melee);
}

TEST_F(SkillManagerTest, ASkillListLinksMasteriesModifiersAndParents) {
    // The capture has to exist before the tree is loaded, since the messages checked below are
    // logged during the load.
    Testing::LogCapture log;
    // A count of 31 reaches the last slot, where the modifier is listed a second time.
    manager_->LoadSkillTree("Records/Skills/Storm/Tree.dbr", 31);
    Skill* mastery = Find("Records/Skills/Storm/Mastery.dbr");
    Skill* bolt = Find("Records/Skills/Storm/Bolt.dbr");
    Skill* charge = Find("Records/Skills/Storm/BoltCharge.dbr");
    Skill* shield = Find("Records/Skills/Storm/Shield.dbr");
    ASSERT_TRUE(mastery && bolt && charge && shield);
    EXPECT_EQ(manager_->GetSkillIds().size(), 4u) << "the modifier listed twice is one object";
    // The record lists the levels 2 and 3; the difficulty in play picks the first.
    EXPECT_EQ(bolt->GetLevel(), 2) << "the level of the game's difficulty";
    EXPECT_EQ(bolt->GetMasteryId(), mastery->GetObjectId());
    EXPECT_EQ(charge->GetMasteryId(), mastery->GetObjectId());
    EXPECT_EQ(shield->GetMasteryId(), mastery->GetObjectId());
    // A modifier attaches to the skill listed before it that is no modifier, here the bolt. The
    // bolt keeps this single link although the modifier is listed again later.
    EXPECT_EQ(bolt->GetModifierSkillIds(), std::vector<uint32_t>{charge->GetObjectId()});
    // The second listing follows the shield, which became the parent, and requires it too.
    EXPECT_EQ(charge->GetRequiredSkillIds(), (std::vector<uint32_t>{bolt->GetObjectId(), shield->GetObjectId()}));
    EXPECT_EQ(shield->GetModifierSkillIds(), std::vector<uint32_t>{charge->GetObjectId()});
    EXPECT_TRUE(log.Contains("SkillManager::Tried to create duplicate non-modifier skill"));
    EXPECT_TRUE(log.Contains("SkillManager::Unable to create skill (Records/Skills/Missing.dbr)"));

    // Indices follow the order of creation: mastery 0, bolt 1, modifier 2, shield 3. The empty
    // slot 4 takes no index. Past either end the id is 0, and an unknown id has index -1.
    EXPECT_EQ(manager_->GetSkillIndex(bolt->GetObjectId()), 1);
    EXPECT_EQ(manager_->GetSkillIdByIndex(3), shield->GetObjectId());
    EXPECT_EQ(manager_->GetSkillIdByIndex(4), 0u);
    EXPECT_EQ(manager_->GetSkillIdByIndex(-1), 0u);
    EXPECT_EQ(manager_->GetSkillIndex(12345), -1);

    const size_t before = manager_->GetSkillIds().size();
    for (int32_t count : {0, 32, -3}) {
        manager_->LoadSkillTree("Records/Skills/Storm/Tree.dbr", count);
    }
    EXPECT_EQ(manager_->GetSkillIds().size(), before);
}

TEST_F(SkillManagerTest, MasteriesUnlockOnePerLevelUpAndCount) {
    manager_->LoadConstants(*Testing::SkillRecord("masteryIncrementLevel,2;8,\n"));
    // Level 1 is below the first threshold of 2, so nothing unlocks.
    manager_->CheckMasteryUnlock(1);
    EXPECT_EQ(manager_->GetMasteriesAllowed(), 0u);
    // Level 10 has passed both thresholds, 2 and 8, yet one call grants one mastery; the second
    // needs another call.
    manager_->CheckMasteryUnlock(10);
    EXPECT_EQ(manager_->GetMasteriesAllowed(), 1u) << "one unlock per level-up event";
    manager_->CheckMasteryUnlock(10);
    EXPECT_EQ(manager_->GetMasteriesAllowed(), 2u);
    // Both entries are used up, so further level-ups grant nothing.
    manager_->CheckMasteryUnlock(50);
    EXPECT_EQ(manager_->GetMasteriesAllowed(), 2u);

    SkillManager empty;
    empty.LoadConstants(*Testing::SkillRecord("masteryIncrementLevel,0,\n"));
    empty.CheckMasteryUnlock(99);
    EXPECT_EQ(empty.GetMasteriesAllowed(), 0u) << "an entry of 0 never unlocks";

    // A count of 6 stops before the missing record in slot 7 and the repeated modifier in slot 31.
    manager_->LoadSkillTree("Records/Skills/Storm/Tree.dbr", 6);
    manager_->CreateDefaultSkills();
    std::vector<int32_t> kinds;
    manager_->GetLearnedMasteryKinds(kinds);
    EXPECT_EQ(kinds, std::vector<int32_t>{static_cast<int32_t>(MasteryKind::Storm)});
    EXPECT_EQ(manager_->CountMasteries(), 1);
    EXPECT_EQ(manager_->CountLearnedSkills(), 1) << "the bolt; not the mastery, nor the default attack";
    // The mastery heads its tree without belonging to it, so its own level counts as other.
    EXPECT_EQ(manager_->SumMasterySkillLevels(), 2);
    EXPECT_EQ(manager_->SumOtherSkillLevels(), 1);
}

TEST_F(SkillManagerTest, MasteryBonusesRaiseItsSkillsAndComeOffAgain) {
    manager_->LoadSkillTree("Records/Skills/Storm/Tree.dbr", 6);
    Skill* mastery = Find("Records/Skills/Storm/Mastery.dbr");
    Skill* bolt = Find("Records/Skills/Storm/Bolt.dbr");
    Skill* shield = Find("Records/Skills/Storm/Shield.dbr");
    // The tree gives the shield no level, so it is set to 1 by hand; the bolt already has 2.
    shield->SetLevel(1);

    // Given the name of a mastery, the bonus goes to the skills that belong to it.
    manager_->AddBonusLevelsToSkillOrMastery("Records/Skills/Storm/Mastery.dbr", 2);
    EXPECT_EQ(bolt->GetBonusLevels(), 2u);
    EXPECT_EQ(shield->GetBonusLevels(), 2u);
    EXPECT_EQ(mastery->GetBonusLevels(), 0u) << "the mastery itself takes no bonus";
    // The named skill is left out, so the bolt stays at 2 while the shield goes from 2 to 3.
    manager_->AddBonusLevelsToAllExcept(1, "Records/Skills/Storm/Bolt.dbr");
    EXPECT_EQ(bolt->GetBonusLevels(), 2u);
    EXPECT_EQ(shield->GetBonusLevels(), 3u);
    // Bonuses from different sources add up in one count: level 2 plus bonuses 2 and 4 gives 8,
    // below the ultimate level of 12. The name matches despite its different case and slashes.
    manager_->AddBonusLevelsToSkill("records\\skills\\storm\\BOLT.dbr", 4);
    EXPECT_EQ(bolt->GetSkillLevel(), 8);

    // A skill keeps one sum and not its sources, so each grant has to be taken back with the same
    // amount and the same target. The bolt goes from 6 to 2 to 0, the shield from 3 to 2 to 0.
    manager_->RemoveBonusLevelsFromSkill("records\\skills\\storm\\BOLT.dbr", 4);
    manager_->RemoveBonusLevelsFromAllExcept(1, "Records/Skills/Storm/Bolt.dbr");
    manager_->RemoveBonusLevelsFromSkillOrMastery("Records/Skills/Storm/Mastery.dbr", 2);
    EXPECT_EQ(bolt->GetBonusLevels(), 0u);
    EXPECT_EQ(shield->GetBonusLevels(), 0u);
    EXPECT_EQ(bolt->GetSkillLevel(), 2);
}

TEST_F(SkillManagerTest, ReclaimedPointsCostTheirTier) {
    manager_->LoadConstants(
        *Testing::SkillRecord("reclamationPointTiers,0;10;20,\nreclamationPointCosts,100;200;400,\n"));
    owner_.AddMoney(10000);
    // A point is priced by how many were used before it. These nine start from counts 0 to 8,
    // inside the first tier, and cost 100 each.
    ASSERT_TRUE(manager_->ChargeReclamation(9));
    EXPECT_EQ(owner_.GetMoney(), 10000 - 900);
    // This purchase crosses a tier: the point at count 9 costs 100, those at counts 10 and 11 cost
    // 200 each, 500 in total.
    EXPECT_TRUE(manager_->ChargeReclamation(3));
    EXPECT_EQ(owner_.GetMoney(), 9100 - 100 - 200 - 200);
    EXPECT_EQ(manager_->GetReclamationPointsUsed(), 12);
    // A negative count gives points back at the price paid for them. The last two were bought at
    // counts 11 and 10, so 400 returns and the count is 10 again.
    EXPECT_TRUE(manager_->ChargeReclamation(-2));
    EXPECT_EQ(owner_.GetMoney(), 8600 + 400);
    EXPECT_EQ(manager_->GetReclamationPointsUsed(), 10);
    EXPECT_EQ(manager_->GetReclamationCost(), 200);

    // Not enough gold: nothing taken, the count unchanged.
    EXPECT_FALSE(manager_->ChargeReclamation(100));
    EXPECT_EQ(manager_->GetReclamationPointsUsed(), 10);
    EXPECT_EQ(owner_.GetMoney(), 9000);

    // Giving back more than was bought refunds only what was bought.
    EXPECT_TRUE(manager_->ChargeReclamation(-15));
    EXPECT_EQ(manager_->GetReclamationPointsUsed(), 0);
    EXPECT_EQ(owner_.GetMoney(), 9000 + 10 * 100);
    // With nothing left to give back the call still succeeds and moves no gold.
    EXPECT_TRUE(manager_->ChargeReclamation(-1));
    EXPECT_EQ(owner_.GetMoney(), 10000);
}

TEST_F(SkillManagerTest, ReclamationCostsOfShortOrEmptyLists) {
    struct Case {
        const char* record;
        int32_t cost;
    };
    // No costs at all means free. When costs are fewer than tiers, the last cost covers the higher
    // tiers, so 50 applies beyond tier 20. Without tiers the first cost applies throughout, so 90
    // is never reached.
    const Case cases[] = {
        {"reclamationPointTiers,0;10;20,\n", 0},
        {"reclamationPointTiers,0;10;20,\nreclamationPointCosts,50,\n", 50},
        {"reclamationPointCosts,70;90,\n", 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        SkillManager manager;
        manager.Bind(nullptr, &owner_);
        manager.LoadConstants(*Testing::SkillRecord(c.record));
        owner_.AddMoney(1000000);
        // Twenty-five points put the count past the highest tier start of 20, so the cost read
        // next is that of the last tier.
        ASSERT_TRUE(manager.ChargeReclamation(25));
        EXPECT_EQ(manager.GetReclamationCost(), c.cost);
    }
}

TEST_F(SkillManagerTest, ItemSkillCopiesAreReusedAndSetToLevelZero) {
    ObjectManager& objects = ObjectManager::Instance();
    Skill* itemBolt = objects.CreateObjectFromFile<Skill>("Records/Skills/Storm/Bolt.dbr");
    ASSERT_NE(itemBolt, nullptr);
    // The manager receives the id of the item's own skill and the level to grant, and makes a
    // copy; the checks below tell the two objects apart.
    manager_->AddItemSkill(itemBolt->GetObjectId(), 3);
    const uint32_t copy = manager_->GetItemSkillIdByName("Records/Skills/Storm/Bolt.dbr");
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, itemBolt->GetObjectId());
    EXPECT_EQ(manager_->GetSkillIndex(copy), SkillManager::kItemSkillIndexBase);
    EXPECT_TRUE(objects.GetObject<Skill>(copy)->IsItemSkill());
    EXPECT_EQ(objects.GetObject<Skill>(copy)->GetLevel(), 3);
    EXPECT_TRUE(manager_->GetLearnedSkillIds().empty()) << "copies stay out of the learned list";
    EXPECT_EQ(manager_->GetSkillIdByName("Records/Skills/Storm/Bolt.dbr"), 0u);
    EXPECT_EQ(itemBolt->GetLevel(), 0) << "the item's own object is never changed";

    // Removal takes the id of the source, not of the copy. The copy drops to level 0 but stays in
    // the manager, so its id and index remain valid.
    manager_->RemoveItemSkill(itemBolt->GetObjectId());
    EXPECT_EQ(objects.GetObject<Skill>(copy)->GetLevel(), 0);
    // With the second argument false a skill at level 0 does not count as held; with true its
    // presence is enough.
    EXPECT_FALSE(manager_->HasSkill(copy, false));
    EXPECT_TRUE(manager_->HasSkill(copy, true));
    const size_t ids = manager_->GetSkillIds().size();
    // Granting the same record again finds the idle copy and raises it to 5, so the number of ids
    // does not grow.
    manager_->AddItemSkill(itemBolt->GetObjectId(), 5);
    EXPECT_EQ(manager_->GetItemSkillIdByName("Records/Skills/Storm/Bolt.dbr"), copy);
    EXPECT_EQ(manager_->GetSkillIds().size(), ids);
    EXPECT_EQ(objects.GetObject<Skill>(copy)->GetLevel(), 5);

    // A source that is gone or not a skill grants nothing.
    Object* ring = objects.CreateObjectFromFile("Records/Items/Ring.dbr");
    manager_->AddItemSkill(ring != nullptr ? ring->GetObjectId() : 0, 1);
    // An id that belongs to no object, the counterpart of the ring, which exists but is no skill.
    manager_->AddItemSkill(987654, 1);
    EXPECT_EQ(manager_->GetSkillIds().size(), ids);
    // The item's skill and the ring were created by the test, so it destroys them itself; the copy
    // is the manager's.
    objects.DestroyObject(itemBolt);
    if (ring != nullptr) {
        objects.DestroyObject(ring);
    }
}

TEST_F(SkillManagerTest, SavedLevelsComeBackWithTheirCounters) {
    manager_->LoadSkillTree("Records/Skills/Storm/Tree.dbr", 6);
    manager_->LoadConstants(*Testing::SkillRecord("masteryIncrementLevel,2,\nreclamationPointCosts,5,\n"));
    manager_->CheckMasteryUnlock(2);
    owner_.AddMoney(100);
    // Four points at 5 gold each take 20 of the 100, which puts a count of 4 into the save.
    ASSERT_TRUE(manager_->ChargeReclamation(4));
    // What items grant comes back with the items, never from the save: bonus levels and copies.
    manager_->AddBonusLevelsToSkill("Records/Skills/Storm/Bolt.dbr", 3);
    ObjectManager& objects = ObjectManager::Instance();
    Skill* itemShield = objects.CreateObjectFromFile<Skill>("Records/Skills/Storm/Shield.dbr");
    ASSERT_NE(itemShield, nullptr);
    manager_->AddItemSkill(itemShield->GetObjectId(), 4);
    // The bonus is in effect while saving, 2 + 3 = 5, so a written level of 2 shows that the save
    // takes the skill's own level.
    ASSERT_EQ(Find("Records/Skills/Storm/Bolt.dbr")->GetSkillLevel(), 5);

    Testing::TempDir dir;
    IOStreamWrite writer(dir / "skills.bin", 1, false, 0);
    manager_->StreamSkills(writer);
    const std::string written(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize());
    // Hand-built: the mastery (1) and the bolt (2); the modifier and the shield have no level.
    const auto entry = [](Testing::Bytes& bytes, const std::string& name, int32_t level) {
        // A skill is a nested block of named fields between a begin and an end marker. Names and
        // order have to match the writer exactly, because the comparison is byte for byte.
        bytes.Str("begin_block").U32(0xb01dface).Str("skillName").Str(name).Str("skillLevel").I32(level);
        bytes.Str("skillEnabled").U32(0).Str("skillSubLevel").I32(0).Str("skillActive").U32(0);
        bytes.Str("skillTransition").U32(0).Str("end_block").U32(0xdeadc0de);
    };
    Testing::Bytes expected;
    // The outer block opens with the number of skill blocks that follow: two, since skills at
    // level 0 are left out. The two counters come after the last skill block.
    expected.Str("begin_block").U32(0xb01dface).Str("max").I32(2);
    entry(expected, "Records/Skills/Storm/Mastery.dbr", 1);
    entry(expected, "Records/Skills/Storm/Bolt.dbr", 2);
    expected.Str("masteriesAllowed").U32(1).Str("skillReclamationPointsUsed").U32(4);
    expected.Str("end_block").U32(0xdeadc0de);
    EXPECT_EQ(written, expected.AsString());

    // A fresh character reads the block back over the skills its records made.
    SkillManager restored;
    restored.Bind(nullptr, &owner_);
    restored.LoadSkillTree("Records/Skills/Storm/Tree.dbr", 6);
    for (const char* name : {"Records/Skills/Storm/Mastery.dbr", "Records/Skills/Storm/Bolt.dbr"}) {
        // Loading the tree has already given these skills levels 1 and 2. They are reset so that
        // the levels checked below can come from the stream alone.
        ObjectManager::Instance().GetObject<Skill>(restored.GetSkillIdByName(name))->SetLevel(0);
    }
    const std::string path = dir / "in.bin";
    Testing::WriteFile(path, written);
    IOStreamRead reader(path, 1, false, 0);
    // The same call serves both directions: the stream passed in decides whether the skills are
    // written or read.
    restored.StreamSkills(reader);
    EXPECT_EQ(ObjectManager::Instance()
                  .GetObject<Skill>(restored.GetSkillIdByName("Records/Skills/Storm/Bolt.dbr"))
                  ->GetLevel(),
              2);
    const Skill* restoredBolt = objects.GetObject<Skill>(restored.GetSkillIdByName("Records/Skills/Storm/Bolt.dbr"));
    // The bonus of 3 and the shield copy existed on the saving manager, so their absence here
    // shows that neither went through the save.
    EXPECT_EQ(restoredBolt->GetBonusLevels(), 0u);
    EXPECT_EQ(restoredBolt->GetSkillLevel(), 2);
    EXPECT_EQ(restored.GetItemSkillIdByName("Records/Skills/Storm/Shield.dbr"), 0u);
    EXPECT_EQ(restored.GetMasteriesAllowed(), 1u);
    EXPECT_EQ(restored.GetReclamationPointsUsed(), 4);
    // The mastery was reset to 0 as well, so counting it again shows that its level was read back.
    EXPECT_EQ(restored.CountMasteries(), 1);
    objects.DestroyObject(itemShield);
}

} // namespace
} // namespace GAME
