// The Rodovi and its god statues made from records: the god attack sets the boss reads into its
// controller, the statues' gods and side, the power a statue hands over when the boss strikes it
// and takes back when it falls, and the end of the game at the boss's death.
#include "Game/Characters/Rodovi.h"
#include "Engine/Core/Engine.h"
#include "Engine/Effects/FxPak.h"
#include "Game/AI/Bosses/ControllerRodovi.h"
#include "Game/AI/ControllerCombat.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Skills/Skill_BossSkills.h"
#include "Tests/Game/AI/BossSkillWorld.h"
#include "Tests/Support/Game/QuietGameUI.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// A game interface that only counts what the end of the game asks of it.
class EndOfGameUI : public QuietGameUI {
public:
    bool SaveCharacter() override {
        ++characterSaves;
        return true;
    }
    bool SaveCharacterForDifficulty(int32_t difficulty) override {
        difficultySaves.push_back(difficulty);
        return true;
    }
    void ResetPlayerToStart() override { ++resets; }

    int resets = 0;
    int characterSaves = 0;
    std::vector<int32_t> difficultySaves;
};

class RodoviTest : public BossSkillWorld {
protected:
    void SetUp() override {
        BossSkillWorld::SetUp();
        folder_->Write("records/bosses/rodovibrain.dbr", "Class,ControllerRodovi,\n");
        folder_->Write("records/skills/own.dbr", "Class,Skill_AttackProjectileAreaEffect,\nskillMaxLevel,5,\n");
        folder_->Write("records/skills/zeus3.dbr", "Class,Skill_AttackProjectileAreaEffect,\nskillMaxLevel,5,\n");
        folder_->Write("records/skills/hades1.dbr", "Class,Skill_AttackProjectileAreaEffect,\nskillMaxLevel,5,\n");
        folder_->Write("records/skills/transfer.dbr", "Class,Skill_RodoviSkillTransfer,\nskillMaxLevel,5,\n");
        folder_->Write("records/fx/zeusglow.dbr", "Class,CharFxPak,\n");
        folder_->Write("records/fx/vortex.dbr", "Class,FxPak,\n");
        folder_->Write("records/bosses/plainbrain.dbr", "Class,ControllerMonster,\n");
    }
    void TearDown() override {
        if (gGameEngine != nullptr) {
            gGameEngine->SetGameUIInterface(nullptr);
        }
        BossSkillWorld::TearDown();
    }

    /// The boss with its controller, its own first special attack, two god attacks, the Zeus
    /// transfer skill and the Zeus effect; the lines join its record.
    Rodovi* MakeRodovi(const std::string& name, float x, float z, const std::string& lines = "") {
        return PlaceAs<Rodovi>(
            "Rodovi", name, x, z, "TeamMajor_Monster",
            "controller,records/bosses/rodovibrain.dbr,\nskillName1,records/skills/own.dbr,\nskillLevel1,1,\n"
            "skillName2,records/skills/zeus3.dbr,\nskillLevel2,1,\nskillName3,records/skills/hades1.dbr,\n"
            "skillLevel3,1,\nskillName4,records/skills/transfer.dbr,\nskillLevel4,1,\n"
            "specialAttackSkillName,records/skills/own.dbr,\nspecialAttackTimeout,2,\n"
            "zeusSpecialAttack3SkillName,records/skills/zeus3.dbr,\n"
            "hadesSpecialAttackSkillName,records/skills/hades1.dbr,\nhadesSpecialAttackTimeout,1.5,\n"
            "hadesSpecialAttackDelay,0.25,\nhadesSpecialAttackChance,40.7,\nhadesSpecialAttackRange,LongRange,\n"
            "apolloSpecialAttack2SkillName,records/skills/unknown.dbr,\n"
            "ZeusTransferSkillName,records/skills/transfer.dbr,\nHadesTransferSkillName,records/skills/unknown.dbr,\n"
            "zeusSkillEffect,records/fx/zeusglow.dbr,\n" +
                lines);
    }
    RodoviStatue* MakeStatue(const std::string& god, float x, float z, const std::string& lines = "") {
        return PlaceAs<RodoviStatue>("RodoviStatue", "records/bosses/statue" + std::to_string(serial_++) + ".dbr", x, z,
                                     "TeamMajor_Monster", "skillGodName," + god + ",\n" + lines);
    }
    static ControllerRodovi* Brain(Rodovi& boss) {
        return ObjectManager::Instance().GetObject<ControllerRodovi>(boss.GetControllerId());
    }

    int serial_ = 0;
};

// Each god's set takes the attacks whose skills the boss has, with their seconds as whole
// milliseconds, the chance cut to a whole number and the range band by name; an attack named
// alone has zero for the rest, and one that names no skill of the boss stays empty. The boss's
// own attacks are the fifth set.
TEST_F(RodoviTest, TheBossFillsItsControllersGodSetsFromItsRecord) {
    Rodovi* rodovi = MakeRodovi("records/bosses/rodovi.dbr", 10.0f, 10.0f);
    ASSERT_NE(rodovi, nullptr);
    ControllerRodovi* brain = Brain(*rodovi);
    ASSERT_NE(brain, nullptr);
    const uint32_t own = rodovi->FindSkillId("records/skills/own.dbr");
    const uint32_t zeus3 = rodovi->FindSkillId("records/skills/zeus3.dbr");
    const uint32_t hades1 = rodovi->FindSkillId("records/skills/hades1.dbr");
    const uint32_t transfer = rodovi->FindSkillId("records/skills/transfer.dbr");
    ASSERT_NE(zeus3, 0u);
    ASSERT_NE(hades1, 0u);

    const ControllerRodovi::Attack& zeus = brain->GetAttack(0, 2);
    EXPECT_EQ(zeus.skillId, zeus3);
    EXPECT_EQ(zeus.timeoutMs, 0);
    EXPECT_EQ(zeus.delayMs, 0);
    EXPECT_EQ(zeus.chance, 0);
    EXPECT_EQ(zeus.rangeClass, 0);
    EXPECT_EQ(brain->GetAttack(0, 0).skillId, 0u);
    const ControllerRodovi::Attack& hades = brain->GetAttack(2, 0);
    EXPECT_EQ(hades.skillId, hades1);
    EXPECT_EQ(hades.timeoutMs, 1500);
    EXPECT_EQ(hades.delayMs, 250);
    EXPECT_EQ(hades.chance, 40);
    EXPECT_EQ(hades.rangeClass, 3);
    EXPECT_EQ(brain->GetAttack(3, 1).skillId, 0u) << "a name that is no skill of the boss";
    EXPECT_EQ(brain->GetGodSkillId(0), transfer);
    EXPECT_EQ(brain->GetGodSkillId(2), 0u);

    brain->Initialize();
    EXPECT_EQ(brain->GetAttack(ControllerRodovi::kOwnSet, 0).skillId, own);
    EXPECT_EQ(brain->GetAttack(ControllerRodovi::kOwnSet, 0).timeoutMs, 2000);
    EXPECT_EQ(brain->GetCurrentSet(), ControllerRodovi::kOwnSet);
    EXPECT_EQ(brain->GetWithGodSkillsMs(), -1);
    EXPECT_GE(brain->GetWithoutGodSkillsMs(), 3000);
    EXPECT_LT(brain->GetWithoutGodSkillsMs(), 6000);
}

// Numbers out of range in the record are held at the nearest value an attack can take: a
// negative chance is none, and a timeout too long to count stays the longest there is.
TEST_F(RodoviTest, AGodAttacksNumbersOutOfRangeAreHeldAtTheirBounds) {
    Rodovi* rodovi = MakeRodovi("records/bosses/rodovi.dbr", 10.0f, 10.0f,
                                "zeusSpecialAttackSkillName,records/skills/own.dbr,\nzeusSpecialAttackChance,-5,\n"
                                "zeusSpecialAttackTimeout,1e10,\nzeusSpecialAttackDelay,-1e10,\n");
    ASSERT_NE(rodovi, nullptr);
    ControllerRodovi* brain = Brain(*rodovi);
    ASSERT_NE(brain, nullptr);
    const ControllerRodovi::Attack& attack = brain->GetAttack(0, 0);
    EXPECT_EQ(attack.skillId, rodovi->FindSkillId("records/skills/own.dbr"));
    EXPECT_EQ(attack.chance, 0);
    EXPECT_EQ(attack.timeoutMs, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(attack.delayMs, std::numeric_limits<int32_t>::min());
}

// A statue's god comes from its exact lower-case name, anything else is Zeus; once in the world
// it is hostile to every side, and it never angers anybody.
TEST_F(RodoviTest, AStatuesGodIsReadByExactNameAndItStandsAgainstEverySide) {
    struct Case {
        const char* name;
        int32_t god;
    };
    const Case cases[] = {{"zeus", 0}, {"demeter", 1}, {"hades", 2}, {"apollo", 3}, {"Hades", 0}, {"", 0}};
    float x = 5.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RodoviStatue* statue = MakeStatue(c.name, x, 10.0f, "causesAnger,1,\n");
        x += 4.0f;
        ASSERT_NE(statue, nullptr);
        EXPECT_EQ(statue->GetGod(), c.god);
        EXPECT_EQ(statue->GetTeam().GetMajor(), static_cast<int32_t>(TeamMajor::Hostile));
        EXPECT_FALSE(statue->GetCausesAnger());
    }
}

// Struck by the boss's transfer skill the Zeus statue hands over the Zeus set and effect; a
// blow from anybody else hands over nothing. The Demeter statue's fall changes nothing while the
// boss holds Zeus; the Zeus statue's fall gives the boss its own attacks back (the controller's
// tests follow it home).
TEST_F(RodoviTest, AStatueStruckByTheBossHandsOverItsGodUntilItFalls) {
    Rodovi* rodovi = MakeRodovi("records/bosses/rodovi.dbr", 10.0f, 10.0f);
    ASSERT_NE(rodovi, nullptr);
    ControllerRodovi* brain = Brain(*rodovi);
    ASSERT_NE(brain, nullptr);
    brain->Initialize();
    RodoviStatue* zeus = MakeStatue("zeus", 10.0f, 13.0f);
    RodoviStatue* demeter = MakeStatue("demeter", 13.0f, 10.0f);
    Character* hero = Place("records/hero.dbr", 7.0f, 10.0f, "TeamMajor_Human");
    ASSERT_NE(zeus, nullptr);
    ASSERT_NE(demeter, nullptr);
    ASSERT_NE(hero, nullptr);
    const uint32_t own = rodovi->FindSkillId("records/skills/own.dbr");
    const uint32_t zeus3 = rodovi->FindSkillId("records/skills/zeus3.dbr");

    zeus->OnAttackedBy(hero->GetObjectId());
    EXPECT_EQ(brain->GetCurrentSet(), ControllerRodovi::kOwnSet);
    EXPECT_FALSE(rodovi->GetGodEffect(0).IsActive());

    auto* transfer = ObjectManager::Instance().GetObject<Skill>(rodovi->FindSkillId("records/skills/transfer.dbr"));
    ASSERT_NE(transfer, nullptr);
    Hit(*rodovi, *transfer, zeus->GetObjectId(), "Hit");
    EXPECT_EQ(brain->GetCurrentSet(), 0);
    EXPECT_EQ(brain->GetSpecialAttack(2).skillId, zeus3);
    EXPECT_EQ(brain->GetSpecialAttack(0).skillId, 0u);
    EXPECT_TRUE(rodovi->GetGodEffect(0).IsActive());

    demeter->Die();
    EXPECT_EQ(brain->GetCurrentSet(), 0) << "another statue's fall changes nothing";
    EXPECT_EQ(brain->GetSpecialAttack(2).skillId, zeus3);

    // A statue index outside the four gods hands over nothing: neither the boss's own set nor a
    // set that does not exist.
    for (const int32_t index : {-1, ControllerRodovi::kOwnSet, 5}) {
        brain->TakeGodSkills(index);
        EXPECT_EQ(brain->GetCurrentSet(), 0) << index;
    }

    zeus->Die();
    EXPECT_EQ(brain->GetCurrentSet(), ControllerRodovi::kOwnSet);
    EXPECT_EQ(brain->GetSpecialAttack(0).skillId, own);
    EXPECT_EQ(brain->GetSpecialAttack(2).skillId, 0u);

    // The command that ends a god power puts the effects out on the machine that runs it.
    rodovi->SubmitConfigCommand(std::make_unique<DisableRodoviSkillEffectsConfigCmd>(rodovi->GetObjectId()));
    EXPECT_FALSE(rodovi->GetGodEffect(0).IsActive());
}

// The boss's death places its three effects, returns the player's respawn place to the start,
// saves the player and, when the difficulty is the highest the player may choose, reports its
// achievement and unlocks the next one; the second form reports no achievement.
TEST_F(RodoviTest, TheBossesDeathEndsTheGameAndUnlocksTheNextDifficulty) {
    struct Case {
        const char* className;
        int32_t difficulty;
        int32_t unlocked;
        const char* achievement;
        bool finalBossDefeated;
        int32_t unlockedAfter;
        std::vector<int32_t> savedFor;
    };
    const Case cases[] = {
        {"Rodovi", 0, 0, "endnormal", true, 1, {1}},     {"Rodovi", 1, 1, "endepic", true, 2, {2}},
        {"Rodovi", 2, 2, "endlegendary", false, 2, {2}}, {"Rodovi", 0, 1, nullptr, false, 1, {}},
        {"Rodovi2", 0, 0, nullptr, true, 1, {1}},
    };
    const std::string prefix = std::string(PlayStats::kAchievementPrefix) + ".";
    float x = 5.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " at difficulty " + std::to_string(c.difficulty));
        gGameEngine->SetFinalBossDefeated(false);
        EndOfGameUI ui;
        gGameEngine->SetGameUIInterface(&ui);
        gGameEngine->SetDifficulty(c.difficulty);
        auto* hero =
            PlaceAs<Player>("Player", "records/hero" + std::to_string(serial_++) + ".dbr", x, 20.0f, "TeamMajor_Human");
        ASSERT_NE(hero, nullptr);
        hero->SetUnlockedDifficulty(c.unlocked);
        gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero->GetObjectId());
        const std::string name = "records/bosses/end" + std::to_string(serial_++) + ".dbr";
        Character* boss = nullptr;
        const std::string effects = "deathVortex,records/fx/vortex.dbr,\nwisps,records/fx/vortex.dbr,\n";
        if (std::string(c.className) == "Rodovi") {
            boss = MakeRodovi(name, x, 10.0f, effects);
        } else {
            boss = PlaceAs<Rodovi2>("Rodovi2", name, x, 10.0f, "TeamMajor_Monster",
                                    "controller,records/bosses/plainbrain.dbr,\n" + effects);
        }
        x += 8.0f;
        ASSERT_NE(boss, nullptr);
        const uint32_t reserved = ObjectManager::Instance().NewObjectId();
        ASSERT_NE(boss->GetControllerCombat(), nullptr);
        boss->GetControllerCombat()->OnStartDeath();
        ASSERT_EQ(boss->GetLifeState(), LifeState::Dying);

        size_t placed = 0;
        for (uint32_t id = reserved + 1; id < reserved + 50; ++id) {
            if (auto* pack = ObjectManager::Instance().GetObject<FxPak>(id); pack != nullptr && pack->IsInWorld()) {
                made_.push_back(id);
                EXPECT_EQ(pack->GetCoords().GetOrigin(), boss->GetCoords().GetOrigin());
                ++placed;
            }
        }
        EXPECT_EQ(placed, 2u) << "the two named death effects";
        EXPECT_EQ(ui.resets, 1);
        EXPECT_EQ(ui.characterSaves, 1);
        EXPECT_EQ(ui.difficultySaves, c.savedFor);
        EXPECT_EQ(hero->GetUnlockedDifficulty(), c.unlockedAfter);
        EXPECT_EQ(gGameEngine->IsFinalBossDefeated(), c.finalBossDefeated);
        for (const char* end : {"endnormal", "endepic", "endlegendary"}) {
            const bool reported = c.achievement != nullptr && std::string(end) == c.achievement;
            EXPECT_EQ(gEngine->GetAchievementProgress(prefix + end), reported ? 100.0f : 0.0f) << end;
        }
        // The store keeps the highest progress for good: each case starts from an empty one.
        gEngine->GetAchievements() = AchievementStore();
        gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(0);
        gGameEngine->SetGameUIInterface(nullptr);
    }
}

// Without a game interface or a local player the death skips the steps that need them.
TEST_F(RodoviTest, TheBossDiesWithoutAnInterfaceOrAPlayer) {
    Rodovi* rodovi = MakeRodovi("records/bosses/rodovi.dbr", 10.0f, 10.0f, "godRays,records/fx/vortex.dbr,\n");
    ASSERT_NE(rodovi, nullptr);
    ASSERT_EQ(gGameEngine->GetGameUIInterface(), nullptr);
    ASSERT_EQ(gGameEngine->GetLocalPlayer(), nullptr);
    ASSERT_NE(rodovi->GetControllerCombat(), nullptr);
    rodovi->GetControllerCombat()->OnStartDeath();
    ASSERT_EQ(rodovi->GetLifeState(), LifeState::Dying);
    EXPECT_FALSE(gGameEngine->IsFinalBossDefeated());
}

} // namespace
} // namespace GAME::Testing
