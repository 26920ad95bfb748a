#include "Game/Combat/CombatManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatAttribute.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/SkillManager.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/Game/EventLog.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace GAME {
namespace {

// Combat records. "hit" never misses (a PTH of 99) and gives normal hits of multiplier 1;
// "critical" has the same PTH above the first threshold and no other threshold within reach, so
// every hit is critical with the first modifier, 1.5. Both send every blow to the torso.
constexpr const char* kHitRecord = "combatRegionTorsoChance,100,\nprobabilityToHitEquation,offensiveAbilityDV+99,\n"
                                   "pthThreshold1,200,\nnormalPTHEquation,probabilityToHitDV/99,\n";
constexpr const char* kCriticalRecord =
    "combatRegionTorsoChance,100,\nprobabilityToHitEquation,offensiveAbilityDV+99,\n"
    "pthThreshold1,50,\npthDamageModifier1,1.5,\n"
    "pthThreshold2,1000,\npthThreshold3,1000,\npthThreshold4,1000,\n"
    "pthThreshold5,1000,\npthThreshold6,1000,\n";

/// Two real characters made from text records, with the game rules running so that damage is
/// recorded, and an attack built the way an attacking skill builds it.
class CombatManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        folder_.Write("records/combat/hit.dbr", kHitRecord);
        folder_.Write("records/combat/critical.dbr", kCriticalRecord);
        folder_.Write("records/combat/never.dbr", "combatRegionTorsoChance,100,\n");
        // Armour absorbs half of the damage its protection meets.
        folder_.Write("records/game/gameengine.dbr", "armorDefensiveAbsorption,50,\n"
                                                     "HitOnMonsterStyle,Records/UI/FontStyles/WhiteArial.dbr,\n"
                                                     "CriticalHitOnMonsterStyle,Records/UI/FontStyles/Title.dbr,\n");
        folder_.Write("records/combat/block.dbr",
                      std::string(kHitRecord) + "meleeBlockEquation,blockChanceDV+blockChanceModifierDV,\n"
                                                "shieldDamageReductionEquationDGB,damageDV-shieldDefenseDV,\n"
                                                "shieldDamageReductionEquationDLEB,damageDV*shieldAbsorptionDV,\n");
        folder_.Write("records/controllers/player/charactercontrollerstub.dbr", "Class,ControllerCharacter,\n");
        folder_.Write("records/controllers/player/playercontroller.dbr", "Class,ControllerPlayer,\n");
        CreateGameEngine();
    }
    void TearDown() override {
        for (Character* character : made_) {
            ObjectManager::Instance().DestroyObject(character);
        }
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }

    /// A character with 1000 life (unless the lines say otherwise) using a combat record.
    Character* Make(const std::string& name, const std::string& combat, const std::string& lines = "",
                    const std::string& className = "Character") {
        folder_.Write(name,
                      "Class," + className + ",\ncharacterLife,1000,\ncombatManagerRecord," + combat + ",\n" + lines);
        auto* character = ObjectManager::Instance().CreateObjectFromFile<Character>(name);
        EXPECT_NE(character, nullptr);
        if (character != nullptr) {
            made_.push_back(character);
            character->GetBio().Initialize(character);
            character->GetBio().Update(character, 0);
        }
        return character;
    }

    /// Teaches the character one passive skill of the record's lines and rebuilds its statistics.
    void GiveSkill(Character& owner, const std::string& name, const std::string& lines) {
        folder_.Write(name, "Class,Skill_Passive,\nskillMaxLevel,1,\n" + lines);
        uint32_t mastery = 0;
        uint32_t parent = 0;
        SkillManager& skills = owner.GetSkillManager();
        skills.CreateSkill(name, 1, mastery, parent);
        // The machine that drives the character enables the skills it can use.
        skills.CreateSkillServices();
        skills.Update(1);
        owner.GetBio().Update(&owner, 0);
    }

    /// An attack of the attacker, its damage resolved as a skill resolves it (scale 0, nothing
    /// reduced).
    std::unique_ptr<AttackInfo> Attack(Character& attacker, AttackType type,
                                       std::vector<std::unique_ptr<CombatAttribute>> damage) {
        RandomUniform source;
        source.Seed(20240601);
        auto attack = std::make_unique<AttackInfo>(source);
        attack->attackerId = attacker.GetObjectId();
        attack->attackType = type;
        for (auto& attribute : damage) {
            attack->accumulator.AddAttribute(std::move(attribute));
        }
        attack->accumulator.ResolveDamage(&attacker, 0.0f, 0.0f, 0.0f, 0.0f);
        return attack;
    }

    /// Whether a line of the character's statistics report reads exactly so.
    static bool Reports(Character& character, const std::string& line) {
        PlayStats& stats = character.GetPlayStats();
        stats.BuildReport();
        const auto& lines = stats.GetReportPart2();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static std::string DamageLine(int32_t category, int32_t kind, const char* amount) {
        return "         " + DamageKey{category, kind}.GetName() + " " + amount;
    }

    static std::vector<std::unique_ptr<CombatAttribute>> Damage(std::unique_ptr<CombatAttribute> a,
                                                                std::unique_ptr<CombatAttribute> b = nullptr,
                                                                std::unique_ptr<CombatAttribute> c = nullptr) {
        std::vector<std::unique_ptr<CombatAttribute>> list;
        for (auto* attribute : {&a, &b, &c}) {
            if (*attribute) {
                list.push_back(std::move(*attribute));
            }
        }
        return list;
    }
    static std::unique_ptr<CombatAttribute> Weapon(float physical, float pierceRatio) {
        return std::make_unique<CombatAttributeDamage_BasePhysical>(TypeOf(CombatType::BasePhysical), true, physical,
                                                                    pierceRatio);
    }
    static std::unique_ptr<CombatAttribute> Fire(float value) {
        return std::make_unique<CombatAttributeAbsDamage>(TypeOf(CombatType::Fire), value);
    }

    // The rules and characters run beside the engine, as in a game; here a bare one.
    Testing::ProcessEngine processEngine_;
    Testing::GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    std::vector<Character*> made_;
};

// The blow that kills hands its rag-doll reaction to the body it fells; one that leaves the
// defender alive does not.
TEST_F(CombatManagerTest, TheKillingBlowsReactionIsTheBodysFatalHit) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/hit.dbr");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    auto graze = Attack(*attacker, AttackType::Probability, Damage(Fire(10.0f)));
    graze->hitReaction.kind = 0;
    EXPECT_TRUE(defender->ReceiveAttack(*graze));
    ASSERT_GT(defender->GetLife(), 0.0f);
    EXPECT_EQ(defender->GetFatalHit().reaction.kind, 2) << "a blow it lives through is no fatal hit";

    auto blow = Attack(*attacker, AttackType::Probability, Damage(Fire(2000.0f)));
    blow->hitReaction.kind = 1;
    blow->hitReaction.direction = {0, 0, 1};
    EXPECT_TRUE(defender->ReceiveAttack(*blow));
    ASSERT_LE(defender->GetLife(), 0.0f);
    const RagDollReaction& fatal = defender->GetFatalHit().reaction;
    EXPECT_EQ(fatal.kind, 1);
    EXPECT_EQ(fatal.direction, (Vec3{0, 0, 1}));
    EXPECT_FLOAT_EQ(fatal.speed, blow->hitReaction.speed);
    EXPECT_GT(fatal.speed, 1.0f);
}

// Poison still running on a body a blow has felled leaves that blow's push for its fall; a body the
// poison itself fells falls in a crumple, whatever blow it lived through before.
TEST_F(CombatManagerTest, DamageOverTimeKeepsTheKillingBlowsReactionAndCrumplesOnlyWhomItKills) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    ASSERT_TRUE(attacker != nullptr);
    const auto poison = [&](float perSecond) {
        return Attack(*attacker, AttackType::Direct,
                      Damage(std::make_unique<CombatAttributeDurDamage>(TypeOf(CombatType::Poison), perSecond, 3.0f)));
    };

    Character* felled = Make("records/defender.dbr", "records/combat/hit.dbr");
    ASSERT_TRUE(felled != nullptr);
    EXPECT_TRUE(felled->ReceiveAttack(*poison(10.0f)));
    auto blow = Attack(*attacker, AttackType::Probability, Damage(Fire(2000.0f)));
    blow->hitReaction.kind = 1;
    blow->hitReaction.direction = {1, 0, 0};
    EXPECT_TRUE(felled->ReceiveAttack(*blow));
    ASSERT_LE(felled->GetLife(), 0.0f);
    felled->GetCombatManager().Update(100);
    felled->GetCombatManager().Update(100);
    EXPECT_EQ(felled->GetFatalHit().reaction.kind, 1) << "the poison's tick took the blow's push away";
    EXPECT_EQ(felled->GetFatalHit().reaction.direction, (Vec3{1, 0, 0}));

    Character* poisoned = Make("records/defender.dbr", "records/combat/hit.dbr");
    ASSERT_TRUE(poisoned != nullptr);
    EXPECT_TRUE(poisoned->ReceiveAttack(*poison(1000.0f)));
    poisoned->GetCombatManager().Update(100);
    ASSERT_GT(poisoned->GetLife(), 0.0f);
    EXPECT_EQ(poisoned->GetFatalHit().reaction.kind, 2) << "a living body keeps no fatal hit";
    poisoned->GetCombatManager().Update(1000);
    ASSERT_LE(poisoned->GetLife(), 0.0f);
    EXPECT_EQ(poisoned->GetFatalHit().reaction.kind, 0) << "a death by poison falls in a crumple";
}

// 100 physical with a pierce ratio of 20 splits into 80 physical and 20 pierce; the critical
// multiplier 1.5 raises both (120 and 30) and leaves the 40 fire alone, which the defender's 50 %
// fire resistance halves to 20. 170 is dealt, recorded against the attacker, and the hit reaction
// is 170 x 3 / 1000.
TEST_F(CombatManagerTest, ACriticalHitMultipliesPhysicalDamageAndResistancesCutTheirKind) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/critical.dbr", "defensiveFire,50,\n");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    auto attack = Attack(*attacker, AttackType::Probability, Damage(Weapon(100.0f, 20.0f), Fire(40.0f)));

    EXPECT_TRUE(defender->ReceiveAttack(*attack));
    EXPECT_FLOAT_EQ(defender->GetLife(), 830.0f);
    EXPECT_EQ(attack->accumulator.GetHitRegion(), static_cast<int32_t>(HitRegion::Torso));
    EXPECT_FLOAT_EQ(attack->hitReaction.speed, 0.51f);
    EXPECT_TRUE(attack->accumulator.IsEmpty());
    EXPECT_FLOAT_EQ(gGameEngine->GetDamageDealt(attacker->GetObjectId(), defender->GetObjectId()), 170.0f);
    CombatManager& combat = defender->GetCombatManager();
    EXPECT_TRUE(combat.IsInCombat());
    EXPECT_EQ(combat.GetLastAttacker(), attacker->GetObjectId());
    combat.Update(499);
    EXPECT_TRUE(defender->IsInCombat());
    combat.Update(1);
    EXPECT_FALSE(defender->IsInCombat());
}

// The same blow as a normal hit: multiplier 1 leaves 80 + 20 + 20.
TEST_F(CombatManagerTest, ANormalHitDealsTheResolvedDamage) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/hit.dbr", "defensiveFire,50,\n");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    auto attack = Attack(*attacker, AttackType::Probability, Damage(Weapon(100.0f, 20.0f), Fire(40.0f)));
    EXPECT_TRUE(defender->ReceiveAttack(*attack));
    EXPECT_FLOAT_EQ(defender->GetLife(), 880.0f);
}

// The options' damage-numbers switch: with it on a hit that deals damage raises its number over
// the defender, with it off the same hit raises none.
TEST_F(CombatManagerTest, TheDamageNumbersOptionDecidesWhetherAHitShowsItsNumber) {
    Engine engine;
    gEngine = &engine;
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/hit.dbr");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    Testing::EventLog<GameEvent_FloatingText> numbers("GameEvent_FloatingText");
    for (bool shown : {true, false, true}) {
        SCOPED_TRACE(shown);
        engine.GetOptions().SetBool(OptionBool::kDisplayDamage, shown);
        numbers.events.clear();
        auto attack = Attack(*attacker, AttackType::Probability, Damage(Weapon(10.0f, 0.0f)));
        EXPECT_TRUE(defender->ReceiveAttack(*attack));
        ASSERT_EQ(numbers.events.size(), shown ? 1u : 0u);
        if (shown) {
            EXPECT_EQ(numbers.events[0].objectId, defender->GetObjectId());
        }
    }
    gEngine = nullptr;
}

// A hit's number is the damage dealt, rounded as "%.0f" rounds, written by the text of
// "CriticalHitFormat" as the sample game's texts give it, in the style the game's rules name for a
// hit on a monster; a hit of less than one shows 1. Numbers of more digits after fewer, and fewer
// after more, each read as their own.
TEST_F(CombatManagerTest, ADamageNumberReadsAsTheTextOfItsTagInItsStyle) {
    Engine engine;
    gEngine = &engine;
    engine.GetOptions().SetBool(OptionBool::kDisplayDamage, true);
    LocalizationManager::Instance().ParseLine("CriticalHitFormat=%.0f0", "UI.txt", LocalizationManager::Table::Main);
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    ASSERT_NE(attacker, nullptr);
    Testing::EventLog<GameEvent_FloatingText> numbers("GameEvent_FloatingText");
    struct Case {
        float damage;
        const wchar_t* shown;
    };
    int index = 0;
    for (const Case& c : {Case{8.0f, L"8"}, Case{987.25f, L"987"}, Case{2.5f, L"2"}, Case{0.25f, L"1"},
                          Case{3.5f, L"4"}, Case{999.75f, L"1000"}, Case{6.0f, L"6"}}) {
        SCOPED_TRACE(c.damage);
        Character* defender = Make("records/target" + std::to_string(index++) + ".dbr", "records/combat/hit.dbr");
        ASSERT_NE(defender, nullptr);
        numbers.events.clear();
        auto attack = Attack(*attacker, AttackType::Probability, Damage(Weapon(c.damage, 0.0f)));
        EXPECT_TRUE(defender->ReceiveAttack(*attack));
        EXPECT_FLOAT_EQ(defender->GetLife(), 1000.0f - c.damage);
        ASSERT_EQ(numbers.events.size(), 1u);
        EXPECT_EQ(numbers.events[0].text, c.shown);
        EXPECT_EQ(numbers.events[0].styleName, "Records/UI/FontStyles/WhiteArial.dbr");
    }
    LocalizationManager::DestroyInstance();
    gEngine = nullptr;
}

// Misses of every kind deal nothing and answer false, yet the defender is in combat, knows its
// attacker, and its defences stay in the attack: an attack is never reused for another target.
TEST_F(CombatManagerTest, MissesDealNothingButStillCollectTheDefences) {
    struct Case {
        const char* name;
        const char* combat;
        const char* skill;
        AttackType type;
        float fumble;
    };
    const Case cases[] = {
        {"dodged", "records/combat/hit.dbr", "characterDodgePercent,100,\n", AttackType::Probability, 0.0f},
        {"fumbled", "records/combat/hit.dbr", "", AttackType::Probability, 100.0f},
        {"no chance to hit", "records/combat/never.dbr", "", AttackType::Probability, 0.0f},
        {"deflected", "records/combat/hit.dbr", "characterDeflectProjectile,100,\n", AttackType::Projectile, 0.0f},
    };
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    ASSERT_NE(attacker, nullptr);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "records/defender" + std::to_string(index++) + ".dbr";
        Character* defender = Make(name, c.combat, "defensiveFire,10,\n");
        ASSERT_NE(defender, nullptr);
        if (*c.skill != 0) {
            GiveSkill(*defender, "records/skills/evade" + std::to_string(index) + ".dbr", c.skill);
        }
        auto attack = Attack(*attacker, c.type, Damage(Weapon(100.0f, 0.0f)));
        attack->fumbleChance = c.fumble;
        EXPECT_FALSE(defender->ReceiveAttack(*attack));
        EXPECT_FLOAT_EQ(defender->GetLife(), 1000.0f);
        EXPECT_TRUE(defender->IsInCombat());
        EXPECT_EQ(defender->GetCombatManager().GetLastAttacker(), attacker->GetObjectId());
        EXPECT_FALSE(attack->accumulator.GetDefenses().empty());
    }
}

// Dodge and fumble are drawn in that order from the defender's source, seeded with the attack's
// third number, and the fumble is drawn even for a dodged blow; the hit roll comes after both.
// With chances of 50 the outcome is what those first two draws say.
TEST_F(CombatManagerTest, DodgeThenFumbleAreDrawnFromTheDefendersSeed) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/hit.dbr");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    GiveSkill(*defender, "records/skills/evade.dbr", "characterDodgePercent,50,\n");
    int hits = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        RandomUniform source;
        source.Seed(seed);
        AttackInfo attack(source);
        attack.attackerId = attacker->GetObjectId();
        attack.attackType = AttackType::Probability;
        attack.fumbleChance = 50.0f;
        attack.accumulator.AddAttribute(std::make_unique<CombatAttributeAbsDamage>(TypeOf(CombatType::Fire), 1.0f));

        RandomUniform defenderSource;
        defenderSource.Seed(attack.randoms.DefenderSeed());
        const float dodgeDraw = defenderSource.RandomFloat(0.0f, 100.0f);
        const float fumbleDraw = defenderSource.RandomFloat(0.0f, 100.0f);
        const bool expectHit = !(50.0f > dodgeDraw) && !(50.0f > fumbleDraw);

        const float before = defender->GetLife();
        EXPECT_EQ(defender->ReceiveAttack(attack), expectHit) << "seed " << seed;
        EXPECT_FLOAT_EQ(defender->GetLife(), before - (expectHit ? 1.0f : 0.0f));
        hits += expectHit ? 1 : 0;
    }
    EXPECT_GT(hits, 0);
    EXPECT_LT(hits, 12);
}

// Poison of 10 a second for 2 seconds deals nothing at once and then 1 per 100 ms slot.
TEST_F(CombatManagerTest, DamageOverTimeIsDealtAsTheSlotsPass) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/hit.dbr");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    auto attack = Attack(*attacker, AttackType::Direct,
                         Damage(std::make_unique<CombatAttributeDurDamage>(TypeOf(CombatType::Poison), 10.0f, 2.0f)));
    EXPECT_TRUE(defender->ReceiveAttack(*attack));
    EXPECT_FLOAT_EQ(defender->GetLife(), 1000.0f);
    CombatManager& combat = defender->GetCombatManager();
    combat.Update(1000);
    EXPECT_FLOAT_EQ(defender->GetLife(), 990.0f);
    combat.Update(1500);
    EXPECT_FLOAT_EQ(defender->GetLife(), 980.0f);
    EXPECT_TRUE(combat.GetDurationDamageManager().GetDamageGroups().empty());
    EXPECT_FLOAT_EQ(gGameEngine->GetDamageDealt(attacker->GetObjectId(), defender->GetObjectId()), 20.0f);
}

// The death clears damage over time 250 ms later and takes the defender out of combat at once.
TEST_F(CombatManagerTest, ResettingTheCombatStateEndsDamageOverTimeShortlyAfter) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/hit.dbr");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    auto attack = Attack(*attacker, AttackType::Direct,
                         Damage(std::make_unique<CombatAttributeDurDamage>(TypeOf(CombatType::Poison), 10.0f, 5.0f)));
    defender->ReceiveAttack(*attack);
    CombatManager& combat = defender->GetCombatManager();
    combat.ResetCombatState();
    EXPECT_FALSE(combat.IsInCombat());
    combat.Update(200);
    EXPECT_FALSE(combat.GetDurationDamageManager().GetDamageGroups().empty());
    combat.Update(50);
    EXPECT_TRUE(combat.GetDurationDamageManager().GetDamageGroups().empty());
    EXPECT_FLOAT_EQ(defender->GetLife(), 998.0f);
}

// A life leech of 40 % on a blow of 100 returns 40 life to the wounded attacker.
TEST_F(CombatManagerTest, LifeLeechReturnsItsShareOfTheLifeTaken) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/hit.dbr");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    attacker->GetBio().TakeDamage(500.0f);
    auto attack =
        Attack(*attacker, AttackType::Direct,
               Damage(Weapon(100.0f, 0.0f),
                      std::make_unique<CombatAttributeAbsDamage_LifeLeech>(TypeOf(CombatType::LifeLeech), 40.0f)));
    EXPECT_TRUE(defender->ReceiveAttack(*attack));
    EXPECT_FLOAT_EQ(defender->GetLife(), 900.0f);
    EXPECT_FLOAT_EQ(attacker->GetLife(), 540.0f);
}

// A mana burn of 10 % against a defender with 200 mana burns 20, which drains over the bio's next
// updates, and deals half of it (ratio 50) as damage.
TEST_F(CombatManagerTest, AManaBurnDrainsManaAndDealsItsRatio) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/hit.dbr", "characterMana,200,\n");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    auto attack =
        Attack(*attacker, AttackType::Direct,
               Damage(std::make_unique<CombatAttributeAbsDamage_ManaBurn>(TypeOf(CombatType::ManaBurn), 10.0f, 50.0f)));
    EXPECT_TRUE(defender->ReceiveAttack(*attack));
    EXPECT_FLOAT_EQ(defender->GetLife(), 990.0f);
    EXPECT_FLOAT_EQ(defender->GetBio().GetManaDrain(), 20.0f);
}

// A shield of block chance 100 always blocks a melee blow: 40 fire above its block value of 10
// loses 10. Its recovery of 1.5 s shortened by 20 % gives 1200 ms without a block roll, so a blow
// 100 ms later comes through whole, and one after the cooldown is blocked again.
TEST_F(CombatManagerTest, AShieldBlocksAndThenRecovers) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/block.dbr");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    GiveSkill(*defender, "records/skills/guard.dbr", "characterDefensiveBlockRecoveryReduction,20,\n");
    folder_.Write("records/shield.dbr", "Class,WeaponArmor_Shield,\ndefensiveBlockChance,100,\ndefensiveBlock,10,\n"
                                        "blockAbsorption,0.5,\nblockRecoveryTime,1.5,\n");
    auto* shield = ObjectManager::Instance().CreateObjectFromFile<Item>("records/shield.dbr");
    ASSERT_NE(shield, nullptr);
    CombatManager& combat = defender->GetCombatManager();
    combat.AttachItem(shield->GetObjectId(), static_cast<int32_t>(AttachSlot::LeftHand));
    ASSERT_EQ(combat.GetEquipManager().GetShieldId(), shield->GetObjectId());

    auto first = Attack(*attacker, AttackType::Probability, Damage(Fire(40.0f)));
    EXPECT_TRUE(defender->ReceiveAttack(*first));
    EXPECT_FLOAT_EQ(defender->GetLife(), 970.0f);
    EXPECT_TRUE(Reports(*defender, "    Damage Reduction (total)   10.00"));
    EXPECT_EQ(combat.GetBlockCooldown(), 1200);
    combat.Update(100);
    auto second = Attack(*attacker, AttackType::Probability, Damage(Fire(40.0f)));
    EXPECT_TRUE(defender->ReceiveAttack(*second));
    EXPECT_FLOAT_EQ(defender->GetLife(), 930.0f);
    combat.Update(1100);
    auto third = Attack(*attacker, AttackType::Probability, Damage(Fire(8.0f)));
    EXPECT_TRUE(defender->ReceiveAttack(*third));
    EXPECT_FLOAT_EQ(defender->GetLife(), 926.0f); // 8 at or below the block value: 8 x 0.5
    combat.DetachItem(shield->GetObjectId());
    ObjectManager::Instance().DestroyObject(shield);
}

// Armour covers its own region: a head piece of protection 20 takes 20 off the physical part of
// a blow to the head and nothing off a blow to the torso; the fire part passes either way.
TEST_F(CombatManagerTest, ArmourProtectsTheRegionItCovers) {
    const std::string rolls = "probabilityToHitEquation,offensiveAbilityDV+99,\npthThreshold1,200,\n"
                              "normalPTHEquation,probabilityToHitDV/99,\n"
                              "physicalDamageDefenseEquationDGP,physicalDamageDV-sumProtectionDV,\n";
    folder_.Write("records/combat/head.dbr", "combatRegionHeadChance,100,\n" + rolls);
    folder_.Write("records/combat/torso.dbr", "combatRegionTorsoChance,100,\n" + rolls);
    folder_.Write("records/helm.dbr", "Class,ArmorProtective_Head,\ndefensiveProtection,20,\n");
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    ASSERT_NE(attacker, nullptr);
    struct Case {
        const char* combat;
        float life;
    };
    int index = 0;
    for (const Case& c : {Case{"records/combat/head.dbr", 890.0f}, Case{"records/combat/torso.dbr", 870.0f}}) {
        SCOPED_TRACE(c.combat);
        Character* defender = Make("records/defender" + std::to_string(index++) + ".dbr", c.combat);
        ASSERT_NE(defender, nullptr);
        ItemReplicaInfo helmInfo;
        helmInfo.baseName = "records/helm.dbr";
        helmInfo.seed = 3;
        Item* helm = Item::CreateFromReplicaInfo(helmInfo);
        ASSERT_NE(helm, nullptr);
        defender->GetCombatManager().AttachItem(helm->GetObjectId(), static_cast<int32_t>(AttachSlot::Head));
        auto attack = Attack(*attacker, AttackType::Probability, Damage(Weapon(100.0f, 0.0f), Fire(30.0f)));
        EXPECT_TRUE(defender->ReceiveAttack(*attack));
        EXPECT_FLOAT_EQ(defender->GetLife(), c.life);
        // What the armour took off counts in the defender's statistics.
        EXPECT_TRUE(
            Reports(*defender, "    Damage Reduction (total)   " + std::string(c.life == 890.0f ? "20.00" : "0.00")));
        defender->GetCombatManager().DetachItem(helm->GetObjectId());
        ObjectManager::Instance().DestroyObject(helm);
    }
}

// A passive skill of the defender retaliates 25 fire against a melee blow; the answer is not
// answered in turn, although the attacker retaliates as well.
TEST_F(CombatManagerTest, RetaliationAnswersMeleeBlowsOnce) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/hit.dbr");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    GiveSkill(*defender, "records/skills/thorns.dbr", "retaliationFireMin,25,\nretaliationFireMax,25,\n");

    auto melee = Attack(*attacker, AttackType::Probability, Damage(Weapon(10.0f, 0.0f)));
    EXPECT_TRUE(defender->ReceiveAttack(*melee));
    EXPECT_FLOAT_EQ(defender->GetLife(), 990.0f);
    EXPECT_FLOAT_EQ(attacker->GetLife(), 975.0f);
    EXPECT_EQ(attacker->GetCombatManager().GetLastAttacker(), defender->GetObjectId());

    auto direct = Attack(*attacker, AttackType::Direct, Damage(Weapon(10.0f, 0.0f)));
    EXPECT_TRUE(defender->ReceiveAttack(*direct));
    EXPECT_FLOAT_EQ(defender->GetLife(), 980.0f);
    EXPECT_FLOAT_EQ(attacker->GetLife(), 975.0f);
}

// A reflection of 50 % sends half of the blow as the attacker resolved it back to the attacker,
// before the defender's resistance, and the reflected blow is never reflected again.
TEST_F(CombatManagerTest, ReflectionSendsBackItsShareOfTheBlowAsSent) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/hit.dbr", "defensiveFire,50,\n");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    GiveSkill(*defender, "records/skills/mirror.dbr", "defensiveReflect,50,\n");
    auto attack = Attack(*attacker, AttackType::Direct, Damage(Fire(40.0f)));
    EXPECT_TRUE(defender->ReceiveAttack(*attack));
    EXPECT_FLOAT_EQ(defender->GetLife(), 980.0f);
    EXPECT_FLOAT_EQ(attacker->GetLife(), 980.0f);
}

// A player keeps the statistics of its blows: the critical hit of the first test counts its
// base-physical 150 and the fire 20 left after the resistance under their kinds, and the critical
// on both sides; a miss counts on both sides. What the player's retaliation did after the
// attacker's 20 % fire resistance (25 -> 20) counts as retaliation damage and, being the player's
// attack too, as fire; the damage the player took counts under its kind.
TEST_F(CombatManagerTest, PlayersCountTheirHitsMissesAndRetaliation) {
    Character* player = Make("records/hero.dbr", "records/combat/hit.dbr", "", "Player");
    Character* target = Make("records/target.dbr", "records/combat/critical.dbr", "defensiveFire,50,\n");
    Character* dodger = Make("records/dodger.dbr", "records/combat/never.dbr");
    Character* brute = Make("records/brute.dbr", "records/combat/hit.dbr", "defensiveFire,20,\n");
    ASSERT_TRUE(player != nullptr && target != nullptr && dodger != nullptr && brute != nullptr);
    ASSERT_TRUE(player->IsA<Player>());

    auto blow = Attack(*player, AttackType::Probability, Damage(Weapon(100.0f, 20.0f), Fire(40.0f)));
    EXPECT_TRUE(target->ReceiveAttack(*blow));
    auto missed = Attack(*player, AttackType::Probability, Damage(Fire(40.0f)));
    EXPECT_FALSE(dodger->ReceiveAttack(*missed));

    GiveSkill(*player, "records/skills/thorns.dbr", "retaliationFireMin,25,\nretaliationFireMax,25,\n");
    auto answered = Attack(*brute, AttackType::Probability, Damage(Weapon(10.0f, 0.0f)));
    EXPECT_TRUE(player->ReceiveAttack(*answered));
    EXPECT_FLOAT_EQ(brute->GetLife(), 980.0f);

    EXPECT_TRUE(Reports(*player, DamageLine(DamageKey::kCombatType, kBasePhysicalType, "150.00")));
    // The fire of the blow and that of the retaliation, which the player sent as well.
    EXPECT_TRUE(Reports(*player, DamageLine(DamageKey::kCombatType, TypeOf(CombatType::Fire), "40.00")));
    EXPECT_TRUE(Reports(*player, DamageLine(DamageKey::kRetaliation, 0, "20.00")));
    EXPECT_TRUE(Reports(*player, DamageLine(DamageKey::kCombatType, TypeOf(CombatType::Physical), "10.00")));
    EXPECT_TRUE(Reports(*player, "  Critical hits inflicted: 1"));
    EXPECT_TRUE(Reports(*player, "   Player misses:  1"));
    EXPECT_TRUE(Reports(*target, "  Critical hits received:  1"));
    EXPECT_TRUE(Reports(*dodger, "   Monster misses: 1"));
    // Characters that are not players keep no statistics of the damage they deal.
    EXPECT_FALSE(Reports(*brute, DamageLine(DamageKey::kCombatType, TypeOf(CombatType::Physical), "10.00")));
}

// Everything the character carries adds to its statistics: a helm of 200 life raises the maximum
// of an unhurt character, which stays full; once hurt, taking the helm off lowers only the
// maximum (a flat change keeps the current life).
TEST_F(CombatManagerTest, EquippedItemsAddToTheStatistics) {
    Character* wearer = Make("records/wearer.dbr", "records/combat/hit.dbr");
    ASSERT_NE(wearer, nullptr);
    folder_.Write("records/lifehelm.dbr", "Class,ArmorProtective_Head,\ncharacterLife,200,\n");
    ItemReplicaInfo helmInfo;
    helmInfo.baseName = "records/lifehelm.dbr";
    helmInfo.seed = 3;
    Item* helm = Item::CreateFromReplicaInfo(helmInfo);
    ASSERT_NE(helm, nullptr);
    CombatManager& combat = wearer->GetCombatManager();
    combat.AttachItem(helm->GetObjectId(), static_cast<int32_t>(AttachSlot::Head));
    wearer->GetBio().Update(wearer, 0);
    EXPECT_FLOAT_EQ(wearer->GetMaxLife(), 1200.0f);
    EXPECT_FLOAT_EQ(wearer->GetLife(), 1200.0f);
    wearer->GetBio().TakeDamage(600.0f);
    combat.DetachItem(helm->GetObjectId());
    wearer->GetBio().Update(wearer, 0);
    EXPECT_FLOAT_EQ(wearer->GetMaxLife(), 1000.0f);
    EXPECT_FLOAT_EQ(wearer->GetLife(), 600.0f);
    ObjectManager::Instance().DestroyObject(helm);
}

// A defender that is not alive is left untouched.
TEST_F(CombatManagerTest, ADefenderThatIsNotAliveIsNotAttacked) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/hit.dbr");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    defender->SetLifeState(LifeState::Dead);
    auto attack = Attack(*attacker, AttackType::Direct, Damage(Fire(40.0f)));
    EXPECT_FALSE(defender->ReceiveAttack(*attack));
    EXPECT_FALSE(defender->IsInCombat());
    EXPECT_FALSE(attack->accumulator.IsEmpty());
}

// The combat log names the steps while someone listens.
TEST_F(CombatManagerTest, TheCombatLogNamesTheStepsToAListener) {
    Character* attacker = Make("records/attacker.dbr", "records/combat/hit.dbr");
    Character* defender = Make("records/defender.dbr", "records/combat/hit.dbr");
    ASSERT_TRUE(attacker != nullptr && defender != nullptr);
    GiveSkill(*defender, "records/skills/evade.dbr", "characterDodgePercent,100,\n");
    Testing::LogCapture log;
    auto attack = Attack(*attacker, AttackType::Probability, Damage(Fire(40.0f)));
    defender->ReceiveAttack(*attack);
    EXPECT_TRUE(log.Contains("    combatType = Probability Attack\n"));
    EXPECT_TRUE(log.Contains("caused a miss"));
    EXPECT_TRUE(log.Contains("    Miss occured\n"));
}

} // namespace
} // namespace GAME
