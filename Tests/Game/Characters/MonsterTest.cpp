/*
 * Drives Monster through its public methods, from text records that each test writes into a
 * scratch game folder, and checks the result with getters. The fixture creates the objects through
 * the ObjectManager singleton, remembers their ids and takes them down again in a set order. Tests
 * of rules, leaders and kills create a game engine first and then push time through InitialUpdate
 * and Update. Tests of replication and saved state move bytes instead: a writer fills a buffer, a
 * reader feeds it to a second monster, and a replication record waits as pending until
 * ApplyReplicationData.
 */
#include "Game/Characters/Monster.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Network/PacketHeader.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/Region.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterState.h"
#include "Game/Characters/PFxManager.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Rules/PlayerManager.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace GAME::Testing {
namespace {

// Stands in as the packet that NetPacketWriter needs. Write and Describe have nothing to do,
// because the tests put the body together through the writer and take it back with GetBody, never
// by way of the packet itself.
class BodyPacket : public NetPacket {
public:
    BodyPacket() : NetPacket(5) {}
    uint32_t Write() override { return 0; }
    std::string Describe(bool) override { return {}; }
};

/// The header a datagram starts with, followed by the body.
std::vector<uint8_t> Datagram(const std::vector<uint8_t>& body) {
    // Sixteen zero bytes take the place of the header, so a 10 byte body becomes a 26 byte
    // datagram. The reader gets its PacketHeader as a separate object, and the tests that expect
    // GetRemaining to be 0 after a read depend on this offset being exact.
    std::vector<uint8_t> datagram(16, 0);
    datagram.insert(datagram.end(), body.begin(), body.end());
    return datagram;
}

// Without a string table every record name travels as this index and reads back empty.
constexpr uint32_t kNoName = 0xFFFFFFFFu;

// Members are destroyed in reverse order after TearDown has run, so the region, graphics and
// loader still exist while the characters that use them are destroyed. Moving that cleanup into a
// member's destructor would lose this order.
class MonsterTest : public ::testing::Test {
protected:
    // Every test starts with a fresh ObjectManager, so objects and ids do not carry over from the
    // test before. The archive switch belongs to the table depot of the new instance and therefore
    // has to follow DeleteInstance; with it off, records come from the files the test writes. If
    // graphics fails to start, the fatal assertion keeps the test body from running, but TearDown
    // still runs.
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
    }
    // Characters go first, then the engine, then whatever still waits for destruction, and the
    // manager last, since each earlier step goes through it. Looking objects up by id lets a test
    // destroy one itself: the lookup then gives null and the entry is skipped.
    void TearDown() override {
        for (uint32_t id : made_) {
            if (Object* object = ObjectManager::Instance().GetObject(id)) {
                ObjectManager::Instance().DestroyObject(object);
            }
        }
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }
    // Lines are record entries of the form key,value, with a newline after each. Call this before
    // anything that reads gGameEngine or the rules; a test that leaves it out runs without a game
    // engine of its own. An empty string gives an engine with only its class in the record.
    void Engine(const std::string& lines) {
        folder_.Write("records/game/gameengine.dbr", "Class,GameEngine,\n" + lines);
        CreateGameEngine();
    }
    // The class written into the record must fit T, so a Guard needs both Make<Guard> and the text
    // "Guard". A failed creation is reported with EXPECT, because ASSERT cannot be used in a
    // function that returns a value, and the caller then gets null. New objects stand at the
    // origin of the fixture's region, which gives distance checks a known starting point.
    template <class T = Monster>
    T* Make(const std::string& name, const std::string& lines = "", const std::string& cls = "Monster") {
        folder_.Write(name, "Class," + cls + ",\n" + lines);
        auto* object = ObjectManager::Instance().CreateObjectFromFile<T>(name);
        EXPECT_NE(object, nullptr) << name;
        if (object != nullptr) {
            made_.push_back(object->GetObjectId());
            object->SetCoords(WorldCoords(WorldVec3(&region_, {0, 0, 0})));
        }
        return object;
    }

    // The rules and characters run beside the engine, as in a game; here a bare one.
    ProcessEngine processEngine_;
    GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    Region region_{AABB{{-500, -500, -500}, {500, 500, 500}}};
    // Holds ids and not pointers, because an object may be gone before TearDown reaches it.
    std::vector<uint32_t> made_;
};

// The name is compared with its case: "boss" falls back to Common just as an empty value does.
// Being a hero and reading the boss keys are separate results: Hero counts as a hero yet keeps the
// monster speed keys, while Boss has both.
TEST_F(MonsterTest, ClassificationChoosesSpeedCapKeysAndGearMode) {
    struct Case {
        const char* name;
        MonsterClassification classification;
        const char* runMinKey;
        bool hero;
    };
    const Case cases[] = {
        {"Common", MonsterClassification::Common, "monsterRunSpeedCapMin", false},
        {"Champion", MonsterClassification::Champion, "monsterRunSpeedCapMin", false},
        {"Hero", MonsterClassification::Hero, "monsterRunSpeedCapMin", true},
        {"Boss", MonsterClassification::Boss, "bossRunSpeedCapMin", true},
        {"boss", MonsterClassification::Common, "monsterRunSpeedCapMin", false},
        {"", MonsterClassification::Common, "monsterRunSpeedCapMin", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case a record of its own, from class0.dbr to class5.dbr, so no
        // case depends on a file that was loaded under the same name before.
        Monster* monster = Make("records/class" + std::to_string(n++) + ".dbr",
                                std::string("monsterClassification,") + c.name + ",\n");
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(monster->GetClassification(), c.classification) << c.name;
        EXPECT_STREQ(monster->GetSpeedCapKeys().runMin, c.runMinKey) << c.name;
        EXPECT_EQ(monster->IsHero(), c.hero) << c.name;
    }
}

TEST_F(MonsterTest, RecordKeysAndDefaults) {
    Monster* plain = Make("records/plain.dbr");
    EXPECT_EQ(plain->GetTeam(), TeamRelation::MonsterTeam()) << "no team in the record";
    EXPECT_EQ(plain->GetAmbientSoundTimer().GetTimerMs(), 0.0f) << "no ambient periods: no ambient sound ever";
    EXPECT_EQ(plain->GetJoinTimer(), -1);
    EXPECT_EQ(plain->GetLeaderId(), 0u);
    EXPECT_EQ(plain->GetAlertSound(), nullptr);

    // Equal ambient bounds leave a single possible period, which makes the timer predictable: 2.5
    // seconds become 2500 ms. The rampage delay is kept as whole milliseconds, so 1.2345 seconds,
    // or 1234.5 ms, reads back as 1234.
    Monster* set = Make("records/set.dbr", "defaultTeamMajor,TeamMajor_Friendly,\nambientPeriodMin,2.5,\n"
                                           "ambientPeriodMax,2.5,\nrampageSoundDelay,1.2345,\nMonsterMusicRadius,3,\n"
                                           "deathFromEnemyRange,7.5,\nStatusIcon,a.tex,\nStatusIconRed,b.tex,\n"
                                           "treasureProxyName,records/chest.dbr,\nalertSoundChance,40,\n");
    EXPECT_EQ(set->GetTeam().GetMajor(), static_cast<int32_t>(TeamMajor::Friendly)) << "the record's team stays";
    EXPECT_EQ(set->GetAmbientSoundTimer().GetTimerMs(), 2500.0f);
    EXPECT_EQ(set->GetRampageSoundDelay(), 1234);
    EXPECT_EQ(set->GetDeathFromEnemyRange(), 7.5f);
    EXPECT_EQ(set->GetStatusIcon(), "a.tex");
    EXPECT_EQ(set->GetStatusIconRed(), "b.tex");
    EXPECT_EQ(set->GetTreasureProxyName(), "records/chest.dbr");
    EXPECT_EQ(set->GetAlertSoundChance(), 40.0f);
}

TEST_F(MonsterTest, EachSoundKeyGivesItsOwnPackAndThePacksGoWithTheMonster) {
    folder_.Write("records/sounds/alert.dbr", "Class,SoundPak,\n");
    folder_.Write("records/sounds/alive.dbr", "Class,SoundPak,\n");
    folder_.Write("records/sounds/ambient.dbr", "Class,SoundPak,\n");
    // An existing record of the wrong class. It checks that a sound key is judged by the type of
    // object it leads to, and not merely by whether the file can be found.
    folder_.Write("records/notasound.dbr", "Class,Monster,\n");
    Monster* monster = Make("records/noisy.dbr", "alertSound,records/sounds/alert.dbr,\n"
                                                 "aliveSound,records/sounds/alive.dbr,\n"
                                                 "ambientSound,records/sounds/ambient.dbr,\n"
                                                 "fleeSound,records/notasound.dbr,\n");
    ASSERT_NE(monster, nullptr);
    SoundPak* alert = monster->GetAlertSound();
    SoundPak* alive = monster->GetAliveSound();
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alive, nullptr);
    EXPECT_NE(alert, alive);
    EXPECT_EQ(alert->GetObjectNameString(), "records/sounds/alert.dbr");
    EXPECT_EQ(alive->GetObjectNameString(), "records/sounds/alive.dbr");
    EXPECT_EQ(monster->GetFleeSound(), nullptr) << "a record that is not a sound pack gives none";
    for (SoundPak* none : {monster->GetRallySound(), monster->GetRampageSound(), monster->GetPetAttackSound(),
                           monster->GetPetAcknowledgeSound()}) {
        EXPECT_EQ(none, nullptr);
    }
    // The ids are taken while the packs still exist. Once the monster has been destroyed the
    // pointers may no longer be used, but asking the manager for an old id is still valid and
    // shows whether the pack went with its owner.
    const uint32_t alertId = alert->GetObjectId();
    const uint32_t aliveId = alive->GetObjectId();
    ObjectManager& objects = ObjectManager::Instance();
    objects.DestroyObject(monster);
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(objects.GetObject(alertId), nullptr);
    EXPECT_EQ(objects.GetObject(aliveId), nullptr);
}

TEST_F(MonsterTest, GuardIsAnInvincibleHumanAndPetIsAMonster) {
    Engine("");
    // The record asks for the monster team on purpose: a guard ends up on the human team whatever
    // its record says, and is therefore an enemy of the orc, whose record names no team.
    auto* guard = Make<Guard>("records/guard.dbr", "defaultTeamMajor,TeamMajor_Monster,\n", "Guard");
    auto* orc = Make("records/orc.dbr");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->GetTeam(), TeamRelation::HumanTeam());
    EXPECT_TRUE(guard->IsInvincible());
    EXPECT_TRUE(guard->GetTeam().IsEnemy(orc->GetTeam()));
    EXPECT_FALSE(guard->GetTeam().IsAlly(TeamRelation::HumanTeam())) << "minor 0 allies with no player";
    auto* pet = Make<Pet>("records/pet.dbr", "", "Pet");
    ASSERT_NE(pet, nullptr);
    EXPECT_TRUE(pet->IsA<Monster>());
}

// With a base speed of 1.0, caps of 50 and 150 percent give the range 0.5 to 1.5: 2.0 comes down
// to 1.5, 0.2 goes up to 0.5 and 1.2 passes unchanged. A minimum of 0 switches the attack cap off
// even though a maximum of 150 is set. The engine record has no cast speed or boss caps, so those
// speeds also pass unchanged.
TEST_F(MonsterTest, SpeedCapsArePercentagesOfTheBaseValue) {
    Engine("monsterRunSpeedCapMin,50,\nmonsterRunSpeedCapMax,150,\nmonsterAttackSpeedCapMin,0,\n"
           "monsterAttackSpeedCapMax,150,\n");
    Monster* monster = Make("records/runner.dbr", "characterRunSpeed,1.0,\ncharacterAttackSpeed,1.0,\n");
    EXPECT_FLOAT_EQ(monster->CapRunSpeed(2.0f), 1.5f);
    EXPECT_FLOAT_EQ(monster->CapRunSpeed(0.2f), 0.5f);
    EXPECT_FLOAT_EQ(monster->CapRunSpeed(1.2f), 1.2f);
    EXPECT_FLOAT_EQ(monster->CapAttackSpeed(9.0f), 9.0f) << "a minimum of 0 leaves the speed alone";
    EXPECT_FLOAT_EQ(monster->CapSpellCastSpeed(9.0f), 9.0f);
    Monster* boss = Make("records/boss.dbr", "monsterClassification,Boss,\ncharacterRunSpeed,1.0,\n");
    EXPECT_FLOAT_EQ(boss->CapRunSpeed(2.0f), 2.0f) << "bosses read their own keys";
}

TEST_F(MonsterTest, KnockdownTimeAndBossKillNames) {
    Monster* monster = Make("records/knock.dbr");
    // The result is cut to whole milliseconds. The first argument adds a little to a base of 1000,
    // 0.3 at 10 and 0.6 at 20, and the third is a percentage taken off the sum: 1000.6 less 50
    // percent is 500.3, returned as 500.
    EXPECT_EQ(monster->ComputeKnockdownTime(10, 100, 0, 0), 1000) << "10 > 5: 1000.3 ms";
    EXPECT_EQ(monster->ComputeKnockdownTime(10, 100, 0, 5), 0);
    EXPECT_EQ(monster->ComputeKnockdownTime(20, 100, 50, 0), 500) << "(1000 + 0.6) x 0.5";

    // The whole path has to match, ignoring case and the kind of slash. The same boss with number
    // 64 instead of 63, or outside the questbosses folder, gives an empty name, which means no
    // achievement.
    EXPECT_EQ(BossKillAchievement("records\\creature\\monster\\questbosses\\boss_oskavarden_rodovi_42.dbr"),
              "killoskavarden");
    EXPECT_EQ(BossKillAchievement("Records\\Creature\\Monster\\QuestBosses\\BOSS_Hydra_63.dbr"), "killhydra");
    EXPECT_EQ(BossKillAchievement("Records/Creature/Monster/QuestBosses/BOSS_Hydra_63.dbr"), "killhydra")
        << "either separator";
    EXPECT_EQ(BossKillAchievement("Records/Creature/Monster/QuestBosses/BOSS_Hydra_64.dbr"), "");
    EXPECT_EQ(BossKillAchievement("Records/Creature/Monster/BOSS_Hydra_63.dbr"), "");
    // Unlike the boss paths, these two parsers do compare case. A word they do not know gives 0
    // and no error, so a misspelt record value quietly acts as the first choice.
    EXPECT_EQ(ParseDistanceProfile("MediumRange"), 2);
    EXPECT_EQ(ParseDistanceProfile("mediumrange"), 0);
    EXPECT_EQ(ChainBehaviorFromString("UseOnSelf"), 2);
    EXPECT_EQ(ChainBehaviorFromString("Other"), 0);
}

TEST_F(MonsterTest, AppearanceVariantFollowsTheObjectId) {
    Engine(""); // the first update reads the rules' balance level
    // Ids 1 upwards: with three meshes the monsters of ids n use mesh n modulo 3.
    std::vector<Monster*> monsters;
    for (int i = 0; i < 3; ++i) {
        monsters.push_back(Make("records/variant" + std::to_string(i) + ".dbr",
                                "monsterMesh,a.msh;b.msh;c.msh,\nmonsterBaseTexture,a.tex;b.tex,\n"));
    }
    for (Monster* monster : monsters) {
        monster->InitialUpdate();
        // The expected mesh is worked out from the id the monster really got, so the check does
        // not depend on how many ids other objects have used. A monster with id 4 has remainder 1
        // and shows b.msh.
        const char* expected[] = {"a.msh", "b.msh", "c.msh"};
        GraphicsMesh* mesh = monster->GetMeshInstance()->GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_STREQ(mesh->GetFileName(), expected[monster->GetObjectId() % 3]);
    }
}

TEST_F(MonsterTest, BalanceLevelEventWaitsForTheInitialUpdate) {
    Engine("");
    // Three levels tell the paths apart. 7 is set before the monster exists, 9 while it is loaded
    // but not yet updated, and 3 afterwards. InitialUpdate takes the engine's current level, so
    // the missed event does no harm: the result is 9 and not 7. From then on the event alone is
    // enough.
    gGameEngine->SetBalanceLevel(7);
    Monster* monster = Make("records/balanced.dbr");
    gGameEngine->SetBalanceLevel(9);
    EXPECT_EQ(monster->GetBalanceLevel(), 0) << "a half-loaded monster ignores the event";
    monster->InitialUpdate();
    EXPECT_EQ(monster->GetBalanceLevel(), 9);
    gGameEngine->SetBalanceLevel(3);
    EXPECT_EQ(monster->GetBalanceLevel(), 3);
}

TEST_F(MonsterTest, ConfusionShowsItsEffectPackWhileItLasts) {
    // The records form a chain: the engine record names the effect pack, and the pack names the
    // particle entity. Both files are written before the engine is created, so the names can be
    // resolved at any time after that.
    folder_.Write("records/fx/puff.dbr", "Class,EffectEntity,\n");
    folder_.Write("records/fx/confused.dbr", "Class,CharFxPak,\nparticleEffectNames,records/fx/puff.dbr,\n");
    Engine("confusionDamageFxPak,records/fx/confused.dbr,\n");
    Monster* monster = Make("records/dizzy.dbr");
    monster->InitialUpdate();
    // Counts only entries marked active. An effect that was stopped but still has its entry in the
    // map is therefore not taken for a running one.
    const auto running = [&] {
        int count = 0;
        for (const auto& [id, record] : monster->GetEffectManager().GetParticleEffects()) {
            count += record.active ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(running(), 0);
    monster->StartDamageFx(42);
    EXPECT_EQ(running(), 1);
    monster->StopDamageFx(42);
    EXPECT_EQ(running(), 0);
}

// --- Leaders ---

TEST_F(MonsterTest, ACharmRunsOutAndRefusesASecondJoinMeanwhile) {
    Engine("");
    Monster* leader = Make("records/caster.dbr", "defaultTeamMajor,TeamMajor_Friendly,\n");
    Monster* charmed = Make("records/charmed.dbr");
    leader->InitialUpdate();
    charmed->InitialUpdate();
    LogCapture log;
    // A join with a time limit puts the monster on its leader's team and keeps its own team aside,
    // which is what it goes back to when the time is up.
    charmed->JoinMe(leader->GetObjectId(), 5000, false);
    EXPECT_EQ(charmed->GetTeam(), leader->GetTeam());
    EXPECT_EQ(charmed->GetLeaderId(), leader->GetObjectId());
    EXPECT_EQ(charmed->GetSavedTeam(), TeamRelation::MonsterTeam());
    // While the time limit runs, another join is refused and logged, even from the same leader.
    // The refusal does not restart the clock either: the charm below still ends after the first
    // 5000 ms.
    charmed->JoinMe(leader->GetObjectId(), 5000, false);
    EXPECT_TRUE(log.Contains("Monster::JoinMe() called on (" + std::to_string(charmed->GetObjectId()) +
                             "): has already joined."));
    // 49 steps of 100 ms use up 4900 of the 5000 ms. The 50th step, after the loop, brings the
    // timer to its end: the leader becomes 0, the timer returns to -1, its value for no time
    // limit, and the old team is restored.
    for (int i = 0; i < 49; ++i) {
        charmed->Update(100);
    }
    EXPECT_EQ(charmed->GetLeaderId(), leader->GetObjectId()) << "100 ms are left";
    charmed->Update(100);
    EXPECT_EQ(charmed->GetLeaderId(), 0u);
    EXPECT_EQ(charmed->GetJoinTimer(), -1);
    EXPECT_EQ(charmed->GetTeam(), TeamRelation::MonsterTeam());

    // An id that belongs to no object is refused before anything changes, so the monster stays
    // without a leader.
    charmed->JoinMe(424242, -1, false);
    EXPECT_TRUE(log.Contains("Monster::JoinMe() called by invalid target 424242"));
    EXPECT_EQ(charmed->GetLeaderId(), 0u);
}

TEST_F(MonsterTest, AMinionOfADeadMonsterReturnsToItsSideOnce) {
    Engine("");
    Monster* first = Make("records/warlord.dbr", "defaultTeamMajor,TeamMajor_Friendly,\n");
    Monster* second = Make("records/shaman.dbr", "defaultTeamMajor,TeamMajor_Friendly,\n");
    Monster* minion = Make("records/minion.dbr");
    minion->InitialUpdate();
    minion->JoinMe(first->GetObjectId(), -1, false);
    minion->JoinMe(second->GetObjectId(), -1, false); // no time limit: the leader is replaced
    EXPECT_EQ(minion->GetPreviousLeaderId(), first->GetObjectId());

    // The minion remembers one former leader. When the second leader dies, a single update takes
    // it back to the first and empties that slot. When the first dies too, there is nobody left to
    // return to and the leader becomes 0. If the slot were kept, the minion could be sent back to
    // a leader that is already dead.
    second->SetLifeState(LifeState::Dead);
    minion->Update(16);
    EXPECT_EQ(minion->GetLeaderId(), first->GetObjectId()) << "back to the former leader";
    EXPECT_EQ(minion->GetPreviousLeaderId(), 0u) << "the former leader is not returned to twice";

    first->SetLifeState(LifeState::Dead);
    minion->Update(16);
    EXPECT_EQ(minion->GetLeaderId(), 0u);
    minion->Update(16);
    EXPECT_EQ(minion->GetLeaderId(), 0u) << "free now";
    EXPECT_EQ(minion->GetJoinTimer(), -1);
}

TEST_F(MonsterTest, TheLeaderIsAPlayerFlagFollowsTheLeaderReturnedTo) {
    Engine("");
    auto* hero = Make<Player>("records/hero.dbr", "", "Player");
    Monster* warlord = Make("records/warlord.dbr", "defaultTeamMajor,TeamMajor_Friendly,\n");
    Monster* minion = Make("records/minion.dbr", "defaultTeamMajor,TeamMajor_Friendly,\n");
    Monster* pet = Make("records/wolf.dbr");
    ASSERT_NE(hero, nullptr);

    // Charmed by the hero for a while, then back to its monster leader.
    minion->JoinMe(warlord->GetObjectId(), -1, false);
    minion->JoinMe(hero->GetObjectId(), 100, false);
    EXPECT_TRUE(minion->IsLeaderAPlayer());
    minion->Update(100);
    EXPECT_EQ(minion->GetLeaderId(), warlord->GetObjectId());
    EXPECT_FALSE(minion->IsLeaderAPlayer());
    // This is where a stale flag would show. A minion still marked as led by a player would be
    // treated like a pet and die with its leader, instead of only leaving him.
    warlord->SetLifeState(LifeState::Dead);
    minion->Update(16);
    EXPECT_EQ(minion->GetLeaderId(), 0u) << "a monster's minion leaves its dead leader";
    EXPECT_EQ(minion->GetLifeState(), LifeState::Alive) << "and does not die with it like a pet";

    // The hero's pet taken over by a monster for a while is the hero's pet again afterwards.
    pet->JoinMe(hero->GetObjectId(), -1, false);
    pet->JoinMe(minion->GetObjectId(), 100, false);
    EXPECT_FALSE(pet->IsLeaderAPlayer());
    pet->Update(100);
    EXPECT_EQ(pet->GetLeaderId(), hero->GetObjectId());
    EXPECT_TRUE(pet->IsLeaderAPlayer());
}

TEST_F(MonsterTest, APlayersKillCountsInItsStatisticsAndItsGreatestVictimIsKept) {
    Engine("");
    auto* hero = Make<Player>("records/hero.dbr", "", "Player");
    Monster* wolf = Make("records/wolf.dbr", "charLevel,3,\nexperiencePoints,70,\ncharacterLife,100,\n"
                                             "characterMana,20,\n");
    Monster* rat = Make("records/rat.dbr", "charLevel,2,\nexperiencePoints,5,\ncharacterLife,50,\n");
    ASSERT_NE(hero, nullptr);
    for (Monster* monster : {wolf, rat}) {
        monster->GetBio().Update(monster, 0);
    }
    PlayStats& stats = hero->GetPlayStats();
    // The start value of -1 stays in place if the name is unknown, so a missing variable cannot be
    // mistaken for a statistic that is really 0.
    auto value = [&](const char* name) {
        float v = -1.0f;
        EXPECT_TRUE(stats.GetVariable(name, v)) << name;
        return v;
    };

    // Hits are counted on the wolf that took them and credited to the hero that killed it.
    wolf->GetPlayStats().OnHitReceived();
    wolf->GetPlayStats().OnHitReceived();
    wolf->GetCombatManager().SetLastAttacker(hero->GetObjectId());
    wolf->OnDeathFinished();
    EXPECT_EQ(stats.GetNumberOfKills(), 1u);
    EXPECT_EQ(value("experienceFromKills"), 70.0f);
    stats.BuildReport();
    const auto& report = stats.GetReportPart2();
    EXPECT_NE(std::find(report.begin(), report.end(), "    Average hits per kill: 2.00"), report.end());
    // A monster finished off by another monster is nobody's kill.
    rat->GetCombatManager().SetLastAttacker(wolf->GetObjectId());
    rat->OnDeathFinished();
    EXPECT_EQ(stats.GetNumberOfKills(), 1u);

    // The greatest victim weighs level x (maximum life + maximum mana): 3 x 120 beats 2 x 50.
    auto died = [&](Monster* monster, uint32_t killer) {
        // The greatest victim is tracked through this event and not through OnDeathFinished: the
        // wolf's death was finished above, yet the recorded level is still 0 until the event names
        // the hero as killer.
        GameEvent_CreatureDeath event;
        event.killerId = killer;
        event.deadId = monster->GetObjectId();
        EventManager::Instance()->SendEvent(event, "GameEvent_CreatureDeath");
    };
    died(rat, wolf->GetObjectId());
    EXPECT_EQ(stats.GetGreatestMonsterKilledLevel(), 0u) << "not the hero's kill";
    // The stronger victim is reported first, so the rat that follows must fail to replace it: 2 x
    // 50 is 100 against 3 x 120, which is 360. The sum of life and mana is stored without the
    // level, hence 120.
    died(wolf, hero->GetObjectId());
    died(rat, hero->GetObjectId());
    EXPECT_EQ(stats.GetGreatestMonsterKilledLevel(), 3u);
    EXPECT_EQ(stats.GetGreatestMonsterKilledLifeAndMana(), 120u);
    EXPECT_EQ(stats.GetGreatestMonsterKilledName(), wolf->GetDisplayName(false));
}

TEST_F(MonsterTest, AMonsterWithMusicAsksTheHeroWithinItsRadiusForIt) {
    Engine("");
    Jukebox& jukebox = Jukebox::Get();
    auto* hero = Make<Player>("records/hero.dbr", "", "Player");
    ASSERT_NE(hero, nullptr);
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero->GetObjectId());
    Monster* boss = Make("records/boss.dbr", "MonsterMusic,records/music/boss.dbr,\nMonsterMusicRadius,10,\n"
                                             "characterLife,100,\n");
    boss->InitialUpdate();
    // Rules out the other reason for silence: if the boss could not act, the checks that expect no
    // music would pass without testing the radius.
    ASSERT_TRUE(boss->CanAct());

    hero->SetCoords(WorldCoords(WorldVec3(&region_, {10, 0, 0})));
    boss->Update(16);
    EXPECT_EQ(jukebox.GetBossId(), 0u) << "exactly at the radius is outside it";
    // Both axes count towards the distance: 36 + 64 is 100, exactly the radius of 10 and so still
    // outside. With 7.9 the sum is 98.41, a distance of about 9.92, and the boss asks for its
    // music.
    hero->SetCoords(WorldCoords(WorldVec3(&region_, {6, 0, 8})));
    boss->Update(16);
    EXPECT_EQ(jukebox.GetBossId(), 0u);
    hero->SetCoords(WorldCoords(WorldVec3(&region_, {6, 0, 7.9f})));
    boss->Update(16);
    EXPECT_EQ(jukebox.GetBossId(), boss->GetObjectId());
    EXPECT_EQ(jukebox.GetPlayerId(), hero->GetObjectId());
    // The jukebox is a singleton that TearDown does not touch. Left alive, it would carry this
    // boss's id into later tests. The reference taken at the start must not be used after this
    // line.
    Jukebox::Destroy();
}

TEST_F(MonsterTest, BannersAttachTheSelectionFirstAtTheirOwnSize) {
    Engine("monsterPetBannerName,records/banner.dbr,\n");
    folder_.Write("records/banner.dbr", "Class,Actor,\n");
    folder_.Write("records/selected.dbr", "Class,Actor,\n");
    Monster* leader = Make("records/summoner.dbr");
    Monster* pet = Make("records/bigpet.dbr");
    // The banner is attached to a pet of double size and gets the inverse scale, 1 / 2 = 0.5, so
    // that it appears at its own size.
    pet->SetScale(2.0f);
    pet->JoinMe(leader->GetObjectId(), -1, true);
    ASSERT_NE(pet->GetPetBannerId(), 0u);
    EXPECT_EQ(pet->GetAttachedMarkerId(), pet->GetPetBannerId());
    auto* banner = ObjectManager::Instance().GetObject<Actor>(pet->GetPetBannerId());
    ASSERT_NE(banner, nullptr);
    EXPECT_FLOAT_EQ(banner->GetScale(), 0.5f);

    // Only one marker is attached at a time, and the selection goes before the pet banner. The pet
    // banner is not destroyed meanwhile, so clearing the selection attaches it again; leaving the
    // leader is what removes it.
    pet->SetSelectionBanner("records/selected.dbr");
    EXPECT_EQ(pet->GetAttachedMarkerId(), pet->GetSelectionBannerId());
    pet->ClearSelectionBanner();
    EXPECT_EQ(pet->GetSelectionBannerId(), 0u);
    EXPECT_EQ(pet->GetAttachedMarkerId(), pet->GetPetBannerId());
    pet->LeaveLeader();
    EXPECT_EQ(pet->GetPetBannerId(), 0u);
    EXPECT_EQ(pet->GetAttachedMarkerId(), 0u);
}

// --- Replication ---

TEST_F(MonsterTest, AHandAssembledRecordIsReadAndApplied) {
    Monster* monster = Make("records/client.dbr");
    // The flag byte 0x92 holds the life state 2 in its low three bits, 0x10 for able to act and
    // 0x80 for consecutive gear ids. That last bit is why a single id of 100 stands for nine, 100
    // to 108. Seed and level are two bytes each, low byte first.
    const auto body = Bytes()
                          .U8(0x92) // Alive, can act, consecutive gear ids
                          .I32(3)
                          .F32(12.9f)
                          .F32(0.5f)
                          .U32(0)
                          .U8(4)
                          .U32(kNoName)
                          .U8(0x0F) // team: major 3, set, short minor
                          .U8(0)
                          .U8(0)
                          .U8(0)
                          .U8(0)
                          .U8(0)
                          .U8(0x34)
                          .U8(0x12) // seed 0x1234
                          .U8(7)
                          .U8(0) // level 7
                          .U32(100)
                          .data;
    const auto datagram = Datagram(body);
    PacketHeader header;
    NetPacketReader reader(header, datagram.data(), datagram.size());
    monster->ReadReplicationData(reader);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(reader.GetRemaining(), 0u);
    // Reading only fills a waiting record and keeps the values as they were sent. Applying it
    // changes the monster and drops the fractions of life and mana, so 12.9 becomes 12 and 0.5
    // becomes 0.
    const MonsterReplication* pending = monster->GetPendingReplication();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->life, 12.9f);
    EXPECT_EQ(pending->mana, 0.5f);
    EXPECT_EQ(pending->gearSeed, 0x1234);
    EXPECT_EQ(pending->gearLevel, 7);
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(pending->gearIds[i], 100 + i);
    }
    monster->ApplyReplicationData();
    EXPECT_FALSE(monster->HasPendingReplication());
    EXPECT_EQ(monster->GetLife(), 12.0f);
    EXPECT_EQ(monster->GetMana(), 0.0f);
    EXPECT_EQ(monster->GetLifeState(), LifeState::Alive);
    EXPECT_EQ(monster->GetSpawnGroupSize(), 4);
    EXPECT_EQ(monster->GetTeam(), TeamRelation::MonsterTeam());
    EXPECT_FALSE(monster->IsVisible()) << "the visible bit was clear";
    EXPECT_EQ(monster->GetPendingAction().kind, 3);
}

TEST_F(MonsterTest, WrittenRecordsReadBackAndDeadMonstersSendNoGear) {
    Monster* host = Make("records/host.dbr");
    host->SetSpawnGroupSize(0x1203);
    BodyPacket packet;
    NetPacketWriter writer(packet);
    host->WriteReplicationData(writer);
    const std::vector<uint8_t> alive = writer.GetBody();
    EXPECT_EQ(alive[0] & 0x07, 2) << "life state Alive";
    EXPECT_NE(alive[0] & 0x10, 0) << "can act";
    EXPECT_EQ(alive[0] & 0x80, 0) << "nine ids 0 are not consecutive, so all nine travel";

    // The same monster is written again with only its life state changed, so the difference in
    // size can come only from the gear block: 2 + 2 + 36 = 40 bytes.
    host->SetLifeState(LifeState::Dead);
    BodyPacket deadPacket;
    NetPacketWriter deadWriter(deadPacket);
    host->WriteReplicationData(deadWriter);
    const std::vector<uint8_t> dead = deadWriter.GetBody();
    EXPECT_EQ(dead[0] & 0x10, 0);
    EXPECT_EQ(alive.size() - dead.size(), 2u + 2u + 9u * 4u) << "the dead send neither seed nor ids";
    // The flags take 1 byte, then action state, life, mana and leader take 4 each, which puts the
    // group size at byte 17. Of 0x1203 only 0x03 is sent, so the receiving monster ends up with 3.
    EXPECT_EQ(dead[17], 0x03) << "only the low byte of the group size travels";

    Monster* client = Make("records/mirror.dbr");
    const auto datagram = Datagram(dead);
    PacketHeader header;
    NetPacketReader reader(header, datagram.data(), datagram.size());
    client->ReadReplicationData(reader);
    EXPECT_EQ(reader.GetRemaining(), 0u);
    client->ApplyReplicationData();
    EXPECT_EQ(client->GetLifeState(), LifeState::Dead);
    EXPECT_EQ(client->GetSpawnGroupSize(), 3);
}

TEST_F(MonsterTest, ALongListTravelsAsItsFirst255Entries) {
    Monster* host = Make("records/burning.dbr");
    std::vector<DurationDamageBlock> blocks;
    for (uint32_t attacker = 1; attacker <= 300; ++attacker) {
        // Each entry has a different attacker, so the receiving side can tell which entries
        // arrived: the first 255 in order, not the last ones. The count sent must match the
        // entries that follow, which the check for no remaining bytes covers.
        blocks.push_back({1, attacker, {{2.0f, 3.0f}}});
    }
    host->GetDurationDamageManager().RestoreDamageGroups(blocks);
    BodyPacket packet;
    NetPacketWriter writer(packet);
    host->WriteReplicationData(writer);

    Monster* client = Make("records/burningmirror.dbr");
    const auto datagram = Datagram(writer.GetBody());
    PacketHeader header;
    NetPacketReader reader(header, datagram.data(), datagram.size());
    client->ReadReplicationData(reader);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(reader.GetRemaining(), 0u);
    const MonsterReplication* pending = client->GetPendingReplication();
    ASSERT_NE(pending, nullptr);
    ASSERT_EQ(pending->damageGroups.size(), 255u) << "not 300 modulo 256";
    EXPECT_EQ(pending->damageGroups.front().attacker, 1u);
    EXPECT_EQ(pending->damageGroups.back().attacker, 255u);
}

TEST_F(MonsterTest, DamagedRecordsAreRefusedWithoutHarm) {
    Monster* host = Make("records/source.dbr");
    BodyPacket packet;
    NetPacketWriter writer(packet);
    host->WriteReplicationData(writer);
    const std::vector<uint8_t> whole = writer.GetBody();

    Monster* client = Make("records/victim.dbr");
    client->SetSpawnGroupSize(11);
    LogCapture log;
    auto feed = [&](const std::vector<uint8_t>& body) {
        const auto datagram = Datagram(body);
        PacketHeader header;
        NetPacketReader reader(header, datagram.data(), datagram.size());
        client->ReadReplicationData(reader);
        return !reader.HasFailed();
    };
    // Tries every shorter length, from an empty body to one byte less than the whole. Wherever the
    // data stops, the reader must report failure and no half-filled record may be left waiting.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        EXPECT_FALSE(feed(std::vector<uint8_t>(whole.begin(), whole.begin() + cut))) << cut;
        EXPECT_FALSE(client->HasPendingReplication()) << cut;
    }
    for (uint8_t state : {uint8_t(6), uint8_t(7)}) {
        std::vector<uint8_t> bad = whole;
        // Replaces only the life state bits and keeps the other flags, so the refusal can come
        // only from the states 6 and 7, which are not valid.
        bad[0] = static_cast<uint8_t>((bad[0] & ~0x07) | state);
        EXPECT_FALSE(feed(bad)) << int(state);
        EXPECT_FALSE(client->HasPendingReplication());
    }
    // A duration damage entry of a kind that does not exist.
    // Flags, action state, life, mana, leader, group size, proxy name and the two team bytes come
    // first: the damage group count is byte 24.
    std::vector<uint8_t> badKind(whole.begin(), whole.begin() + 24);
    ASSERT_EQ(whole[24], 0) << "no damage groups were written";
    Bytes tail;
    // One group of kind 99 takes the place of the zero count, and the rest of the valid record
    // follows it. The data is thus not too short, and the kind alone has to cause the refusal.
    tail.U8(1).U32(99).U32(0).U32(0);
    badKind.insert(badKind.end(), tail.data.begin(), tail.data.end());
    badKind.insert(badKind.end(), whole.begin() + 25, whole.end());
    EXPECT_FALSE(feed(badKind));

    ASSERT_TRUE(feed(whole));
    EXPECT_TRUE(client->HasPendingReplication());
    EXPECT_FALSE(feed({})) << "a new read discards the waiting record";
    EXPECT_FALSE(client->HasPendingReplication());

    client->ApplyReplicationData();
    EXPECT_TRUE(log.Contains("Monster::ApplyReplicationData: Attempt to Apply NULL replication data."));
    EXPECT_EQ(client->GetSpawnGroupSize(), 11) << "nothing of a refused record was applied";
}

TEST_F(MonsterTest, LifeThatIsNegativeOrNotANumberAppliesAsZero) {
    Monster* client = Make("records/numbers.dbr");
    // Negative life and NaN become 0, while infinity stops at the largest 32-bit unsigned value.
    // The limits have to be applied before the conversion to an integer, because converting a
    // float outside the target's range is undefined in C++. The flags 0x02 mean alive but unable
    // to act, so the body ends without seed, level or gear ids.
    for (float life : {-5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const auto body = Bytes()
                              .U8(0x02)
                              .I32(0)
                              .F32(life)
                              .F32(-1.0f)
                              .U32(0)
                              .U8(0)
                              .U32(kNoName)
                              .U8(0x0F)
                              .U8(0)
                              .U8(0)
                              .U8(0)
                              .U8(0)
                              .U8(0)
                              .data;
        const auto datagram = Datagram(body);
        PacketHeader header;
        NetPacketReader reader(header, datagram.data(), datagram.size());
        client->ReadReplicationData(reader);
        client->ApplyReplicationData();
        EXPECT_EQ(client->GetMana(), 0.0f);
        if (std::isinf(life)) {
            EXPECT_EQ(client->GetLife(), 4294967295.0f);
        } else {
            EXPECT_EQ(client->GetLife(), 0.0f) << life;
        }
    }
}

// --- Level state ---

TEST_F(MonsterTest, LevelStateKeepsLifeStateProxyAndHiddenFlag) {
    Monster* original = Make("records/kept.dbr");
    original->SetSpawnProxyName("records/proxies/camp.dbr");
    original->SetSpawnGroupSize(5);
    original->SetHidden(true);
    original->SetLifeState(LifeState::Dead);
    BinaryWriter writer(256);
    original->SaveState(writer);

    Monster* restored = Make("records/kept.dbr");
    MemoryReader reader(writer.GetData(), writer.GetSize());
    restored->LoadState(reader);
    EXPECT_TRUE(reader.Ok());
    // Loading has to read exactly what saving wrote. A field added to only one of the two leaves
    // bytes over or runs past the end, and is caught here.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(restored->GetLifeState(), LifeState::Dead);
    EXPECT_EQ(restored->GetSpawnProxyName(), "records/proxies/camp.dbr");
    EXPECT_EQ(restored->GetSpawnGroupSize(), 5);
    EXPECT_TRUE(restored->IsHidden());

    // A name length beyond the data stops the load before the fields it would hide.
    std::vector<uint8_t> bytes(writer.GetData(), writer.GetData() + writer.GetSize());
    const std::string name = "records/proxies/camp.dbr";
    // The saved bytes are searched for the name's text, so the test need not know where the field
    // starts; the byte just before it is the top of the length. With 0x7F there the length is far
    // larger than the buffer. The hidden flag is stored after the name, so it keeps its default of
    // false when the load stops.
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    *(at - 1) = 0x7F; // the high byte of the name's length
    Monster* damaged = Make("records/kept.dbr");
    LogCapture log;
    MemoryReader bad(bytes.data(), bytes.size());
    damaged->LoadState(bad);
    EXPECT_EQ(damaged->GetSpawnProxyName(), "");
    EXPECT_FALSE(damaged->IsHidden());
    EXPECT_TRUE(log.Contains("damaged spawn proxy name"));
}

} // namespace
} // namespace GAME::Testing

namespace GAME::Testing {
namespace {

TEST_F(MonsterTest, AMonsterControllerIsConfiguredFromTheRecord) {
    folder_.Write("records/controllers/brute.dbr", "Class,ControllerMonster,\n");
    // The record values are handed on to the controller object, so they are checked there and not
    // on the monster. The named attack skill is one this monster does not have, and its slot stays
    // 0.
    Monster* brute = Make("records/brute.dbr", "controller,records/controllers/brute.dbr,\nlifeTime,4000,\n"
                                               "chainBehavior,UseOnSelf,\nattackSkillName,records/skills/none.dbr,\n");
    ControllerMonster* controller = brute->GetControllerMonster();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetLifetime(), 4000);
    EXPECT_EQ(controller->GetChainBehavior(), ChainBehavior::OnSelf);
    EXPECT_EQ(controller->GetAttackSkill(), 0u) << "a skill the monster does not have leaves the slot alone";
    // A later call replaces the lifetime from the record: the controller goes from 4000 to 250.
    brute->SetTimeToLive(250);
    EXPECT_EQ(controller->GetLifetime(), 250);

    Monster* plain = Make("records/quiet.dbr", "controller,records/controllers/brute.dbr,\n");
    ASSERT_NE(plain->GetControllerMonster(), nullptr);
    EXPECT_EQ(plain->GetControllerMonster()->GetChainBehavior(), ChainBehavior::OnTarget)
        << "no chainBehavior key: the controller keeps its own";
    // Replacing the controller returns the id of the old one and does not destroy it. The caller
    // must keep that id, since the monster's own is now 0, and giving it back to SetController
    // makes the monster its parent again.
    const uint32_t parked = plain->GetControllerId();
    EXPECT_EQ(plain->ReplaceControllerWithStub(), parked);
    EXPECT_EQ(plain->GetControllerId(), 0u) << "without a stub record the monster is left without a controller";
    plain->SetController(parked);
    EXPECT_EQ(plain->GetControllerMonster()->GetParentId(), plain->GetObjectId());
}

} // namespace
} // namespace GAME::Testing
