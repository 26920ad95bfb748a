/*
 * Makes characters from small text records written to a test folder and checks what they hold and
 * do: record codes, life and action states, timers, damage, rewards, garments and teams. A second
 * fixture builds on the first and has other characters compete for the slots around an owner. The
 * object manager and the game's rules are global, so a test starts with a fresh manager and the
 * teardown removes the characters before either of them. Records that the rules or a character
 * read have to be written before the object that reads them is created.
 */
#include "Game/Characters/Character.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/World/Region.h"
#include "Game/Characters/AttackerRing.h"
#include "Game/Characters/Bonus.h"
#include "Game/Characters/GarmentManager.h"
#include "Game/Characters/PathFollower.h"
#include "Game/Items/OneShot.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Tests/Support/AnimationFile.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace GAME::Testing {
namespace {

// Holds the folder, graphics engine, region and bare process engine that the characters need, and
// remembers each one created so that TearDown can destroy it. Tests that want the game's rules
// create them themselves.
class CharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        folder_.Write("anims/idle.anm", AnimFile(10));
        folder_.Write("anims/walk.anm", AnimFile(12));
        // Records are written as loose text files in the test folder, so the table depot must not
        // look for them in an archive.
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
    }
    void TearDown() override {
        for (Character* character : made_) {
            ObjectManager::Instance().DestroyObject(character);
        }
        // Destruction is partly deferred, so the pending objects are flushed here, while the rules
        // and the manager still exist. The rules come next and the manager last.
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        // A test that made the game's rules leaves them to be ended here.
        if (gGameEngine != nullptr) {
            DestroyGameEngine();
        }
        ObjectManager::DeleteInstance();
    }
    /// Writes a text record of class Character with the given lines and creates it.
    Character* Make(const std::string& name, const std::string& lines = "") {
        // The class line comes first and tells the object manager which type to create; the caller
        // adds whole lines, each with its closing comma and line break.
        folder_.Write(name, "Class,Character,\n" + lines);
        auto* character = ObjectManager::Instance().CreateObjectFromFile<Character>(name);
        EXPECT_NE(character, nullptr);
        if (character != nullptr) {
            made_.push_back(character);
        }
        return character;
    }
    Character* MakeAt(const std::string& name, Vec3 at, const std::string& lines = "") {
        Character* character = Make(name, lines);
        // Make alone leaves a character without a place in the world. Tests that update, turn,
        // walk or measure distances use this one to put it into the region.
        character->SetCoords(WorldCoords(WorldVec3(&region_, at)));
        return character;
    }

    // The rules and characters run beside the engine, as in a game; here a bare one.
    ProcessEngine processEngine_;
    GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    Region region_{AABB{{-500, -500, -500}, {500, 500, 500}}};
    std::vector<Character*> made_;
};

TEST_F(CharacterTest, RecordCodesMapUnknownTextsToZero) {
    struct Case {
        std::string lines;
        int32_t gender;
        float radius;
    };
    // The words are matched with their case: Tigerman is 6, while tigerman is unknown and gives 0.
    // For the path size, Medium gives radius 1 and Large 1.75; the unknown Huge falls back to code
    // 0 and so to 0.5, the same as a missing key.
    const Case cases[] = {
        {"characterGenderProfile,Tigerman,\npathingSize,Medium,\n", 6, 1.0f},
        {"characterGenderProfile,tigerman,\npathingSize,Large,\n", 0, 1.75f},
        {"characterGenderProfile,JackalMan,\npathingSize,Huge,\n", 5, 0.5f},
        {"", 0, 0.5f},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new file name for each case keeps one case from being served the record of another.
        Character* character = Make("records/codes" + std::to_string(n++) + ".dbr", c.lines);
        EXPECT_EQ(character->GetGenderProfile(), c.gender) << c.lines;
        EXPECT_EQ(character->GetRadius(), c.radius) << c.lines;
    }
}

TEST_F(CharacterTest, RecordKeysAndTheirDefaults) {
    Character* plain = Make("records/plain.dbr");
    EXPECT_TRUE(plain->IsVisible());
    EXPECT_TRUE(plain->GetCausesAnger());
    EXPECT_EQ(plain->GetAngerMultiplier(), 1.0f);
    // The one call comes from the default of maxDistressCalls, and the four slots below from the
    // defaults of the two slot counts.
    EXPECT_EQ(plain->GetDistressCalls().GetCallsLeft(), 1);
    EXPECT_FALSE(plain->IsInvincible());
    EXPECT_EQ(plain->GetAttackerRing().GetSlotCount(), 4);
    EXPECT_EQ(plain->GetDefenderRing().GetSlotCount(), 4);
    EXPECT_FALSE(plain->GetTeam().IsSet());
    EXPECT_EQ(plain->GetLifeState(), LifeState::Alive);
    EXPECT_EQ(plain->GetActionState(), ActionState::None);
    EXPECT_EQ(plain->GetPhysicsType(), PhysicsType::Controlled);

    Character* set =
        Make("records/set.dbr", "startVisible,0,\ninvincible,1,\ncausesAnger,0,\nmaxDistressCalls,3,\n"
                                "numAttackSlots,6,\nnumDefenseSlots,-5,\n"
                                "defaultTeamMajor,TeamMajor_Monster,\ndefaultTeamMinor,TeamMinorMonster_Blue,\n"
                                "deleteBehavior,Dissolve,\ndissolveColorG,128,\nportraitName,face.tex,\n");
    EXPECT_FALSE(set->IsVisible());
    EXPECT_TRUE(set->IsInvincible());
    EXPECT_FALSE(set->GetCausesAnger());
    EXPECT_EQ(set->GetDistressCalls().GetCallsLeft(), 3);
    EXPECT_EQ(set->GetAttackerRing().GetSlotCount(), 6);
    EXPECT_EQ(set->GetDefenderRing().GetSlotCount(), 0); // a negative count gives no slots
    // The names are stored as numbers: the monster side is 3 and the blue minor team 6.
    EXPECT_EQ(set->GetTeam(), Team(3, 6));
    EXPECT_EQ(set->GetDeleteBehavior(), "Dissolve");
    EXPECT_EQ(set->GetDissolveColor().green, 128);
    EXPECT_EQ(set->GetPortraitName(), "face.tex");
}

TEST_F(CharacterTest, AnimationKeysFillTheUnarmedSet) {
    Character* character = Make("records/animated.dbr", "unarmedAttackIdleAnim,anims/idle.anm,\n"
                                                        "unarmedWalkAnim,anims/walk.anm,\n"
                                                        "unarmedWalkAnimSpeed,2,\n"
                                                        "sHandedRunAnim,anims/walk.anm,\n");
    AnimationSet* set = character->GetAnimationSet();
    ASSERT_NE(set, nullptr);
    // Style 0 is the unarmed one, and it is where a new character starts.
    EXPECT_EQ(set, character->GetAnimationSetForStyle(0));
    EXPECT_TRUE(set->HasAnimation(static_cast<int>(AnimationKind::AttackIdle)));
    EXPECT_TRUE(set->HasAnimation(static_cast<int>(AnimationKind::Walk)));
    EXPECT_FALSE(set->HasAnimation(static_cast<int>(AnimationKind::Run))); // only the "sHanded" set would have it
    EXPECT_TRUE(character->CanWalk());
    // Only the set of the current style is built for a character that is not the player.
    EXPECT_EQ(character->GetAnimationSetForStyle(1), nullptr);
    // No set was built for style 1, so the character keeps the unarmed set instead of being left
    // with none. Style 7 ends the same way.
    character->SetWeaponStyle(1);
    EXPECT_EQ(character->GetAnimationSet(), set);
    character->SetWeaponStyle(7);
    EXPECT_EQ(character->GetAnimationSet(), set);

    Character* bare = Make("records/bare.dbr");
    // Whether a character can walk depends on its having a walk animation, and this one has no
    // animations at all.
    EXPECT_FALSE(bare->CanWalk());
}

TEST_F(CharacterTest, LifeAndActionStatesDecideWhatACharacterMayDo) {
    Character* character = Make("records/life.dbr", "hiddenFromCombat,0,\n");
    // Unknown and Alive let a character act; all other states do not, including the value 7 that
    // lies outside the enumeration. Being solid goes along with being able to act. A dying or dead
    // character can still be targeted, and Unknown is the one state here that rules it out.
    const struct {
        LifeState state;
        bool canAct;
        const char* text;
    } cases[] = {
        {LifeState::Unknown, true, "Life: Unknown"},
        {LifeState::Initializing, false, "Life: Initializing"},
        {LifeState::Alive, true, "Life: Alive"},
        {LifeState::Dying, false, "Life: Dying"},
        {LifeState::Dead, false, "Life: Dead"},
        {LifeState::Respawning, false, "Life: Respawning"},
        {static_cast<LifeState>(7), false, "Life: Illegal"},
    };
    for (const auto& c : cases) {
        character->SetLifeState(c.state);
        EXPECT_EQ(character->CanAct(), c.canAct) << c.text;
        EXPECT_EQ(character->IsSolid(), c.canAct) << c.text;
        EXPECT_EQ(character->GetLifeStateText(), c.text);
        EXPECT_EQ(character->IsUntargetable(), c.state == LifeState::Unknown) << c.text;
    }
    Character* hidden = Make("records/hidden.dbr", "hiddenFromCombat,1,\n");
    EXPECT_TRUE(hidden->IsUntargetable());
    // The loop leaves the illegal state 7 behind, so this is a real change back to Alive.
    character->SetAlive();
    EXPECT_EQ(character->GetLifeState(), LifeState::Alive);
}

TEST_F(CharacterTest, StunImmobilizeAndTrapSetTheirStatesOnce) {
    Character* character = MakeAt("records/stun.dbr", {0, 0, 0}, "unarmedStunAnim,anims/idle.anm,\n");
    character->StartStun();
    EXPECT_EQ(character->GetActionState(), ActionState::Stunned);
    // There is one action state at a time, so immobilizing replaces the stun. That is why EndStun
    // below must leave the state alone: ending an effect that has been replaced would otherwise
    // free the character too early.
    character->StartImmobilize();
    EXPECT_TRUE(character->IsImmobilized());
    character->EndStun(); // no longer stunned: nothing
    EXPECT_TRUE(character->IsImmobilized());
    character->EndImmobilize();
    EXPECT_EQ(character->GetActionState(), ActionState::Stopped);

    character->StartTrap();
    EXPECT_TRUE(character->IsTrapped());
    EXPECT_EQ(character->GetActionState(), ActionState::Trapped);
    character->EndTrap();
    // Being trapped is a flag of its own beside the action state; EndTrap clears the flag and
    // leaves the state.
    EXPECT_FALSE(character->IsTrapped());
    EXPECT_EQ(character->GetActionState(), ActionState::Trapped); // until another action replaces it
}

TEST_F(CharacterTest, DistressCallsAreSpentOnAttacksAndWaitForTheCoolDown) {
    // Two calls and a wait of 1000 ms between them, so both limits can be reached in one test.
    Character* character = Make("records/distress.dbr", "maxDistressCalls,2,\ndistressCallTime,1000,\n");
    character->OnAttackedBy(5);
    EXPECT_EQ(character->GetDistressCalls().GetCallsLeft(), 1);
    EXPECT_EQ(character->GetDistressCalls().GetCoolDown(), 1000);
    character->OnAttackedBy(5); // cooling down
    EXPECT_EQ(character->GetDistressCalls().GetCallsLeft(), 1);
    character->Update(0); // a 0 ms update counts nothing down
    EXPECT_EQ(character->GetDistressCalls().GetCoolDown(), 1000);
    for (int i = 0; i < 3; ++i) {
        character->Update(400);
    }
    // Three updates of 400 ms take 1200 from 1000. The counter is not stopped at zero, and any
    // value that is no longer positive lets the next attack call again.
    EXPECT_EQ(character->GetDistressCalls().GetCoolDown(), -200);
    character->OnAttackedBy(5);
    EXPECT_EQ(character->GetDistressCalls().GetCallsLeft(), 0);
    character->Update(2000);
    // The 2000 ms outlast the new wait of 1000, so it is the lack of calls, and not the wait, that
    // says no.
    EXPECT_FALSE(character->CanDistressCall());

    Character* silent = Make("records/silent.dbr", "distressCall,0,\n");
    silent->OnAttackedBy(5);
    // With calls switched off an attack does not use one up either.
    EXPECT_EQ(silent->GetDistressCalls().GetCallsLeft(), 1);
}

TEST_F(CharacterTest, TheSpineTwistIsCappedAndReachesItsTargetWithoutOvershoot) {
    Character* character = MakeAt("records/spine.dbr", {0, 0, 0});
    character->SetSpineTwist(1.0f);
    // One radian is about 57 degrees and is cut to the limit of 40, about 0.698 radian. The -0.3
    // that follows is about 17 degrees and passes unchanged.
    EXPECT_FLOAT_EQ(character->GetSpineTwist().GetTarget(), 40.0f * 3.14159265f / 180.0f);
    character->SetSpineTwist(-0.3f);
    EXPECT_FLOAT_EQ(character->GetSpineTwist().GetTarget(), -0.3f);

    character->SetSpineTwist(0.1f);
    // The angle is still 0 here, since targets were set without an update. The first step reaches
    // about 0.0503; the remaining 0.0497 is less than another step, so the second update lands
    // exactly on 0.1. That makes the exact comparison right.
    character->Update(16); // a step of 0.0503 radian
    EXPECT_GT(character->GetSpineTwist().GetAngle(), 0.05f);
    EXPECT_LT(character->GetSpineTwist().GetAngle(), 0.1f);
    character->Update(16);
    EXPECT_EQ(character->GetSpineTwist().GetAngle(), 0.1f);
    character->SetSpineTwist(-0.1f);
    // Four times the time gives a step of about 0.201, just over the 0.2 between 0.1 and -0.1, so
    // the angle arrives in one update and does not swing past.
    character->Update(64); // a step of 0.2 snaps
    EXPECT_EQ(character->GetSpineTwist().GetAngle(), -0.1f);
}

TEST_F(CharacterTest, TheFrameTimeOfAnUpdateStaysReadableUntilTheNextOne) {
    // The manual clock has to stand in before the clocks are initialized. From then on it is
    // advanced by the same amount that Update receives, and UpdateClocks must run in between for
    // the character to see the new time.
    ManualClock clock;
    InitializeClocks();
    Character* character = MakeAt("records/clock.dbr", {0, 0, 0});
    EXPECT_EQ(character->GetFrameTime(), 0u);
    clock.Advance(16);
    UpdateClocks();
    character->Update(16);
    // Controller, bio and skills run at the start of the next update and read this delta.
    EXPECT_EQ(character->GetFrameTime(), 16u);
    clock.Advance(33);
    UpdateClocks();
    character->Update(33);
    EXPECT_EQ(character->GetFrameTime(), 33u);
    character->Update(0); // a pause: the timer restarts and nothing elapsed
    EXPECT_EQ(character->GetFrameTime(), 0u);
    clock.Advance(20);
    UpdateClocks();
    character->Update(20);
    // The frame after the pause counts its own 20 ms, with nothing carried over from the frames
    // before it.
    EXPECT_EQ(character->GetFrameTime(), 20u);
}

// Every update's play time reaches the statistics whole, also the part of a second that the
// updates since the last whole second hold when the statistics are read.
TEST_F(CharacterTest, ThePlayStatisticsCountEveryUpdatesTimeWhenTheyAreRead) {
    Character* character = MakeAt("records/playtime.dbr", {0, 0, 0});
    character->Update(600);
    character->Update(600);
    EXPECT_EQ(character->GetPlayStats().GetPlayTimeSeconds(), 1u);
    // The first two updates make 1200 ms, one second with 200 ms over. Those 200 must be kept:
    // with 900 more the total is 2100 and reads 2, while 900 alone would leave it at 1.
    character->Update(900);
    EXPECT_EQ(character->GetPlayStats().GetPlayTimeSeconds(), 2u) << "2100 ms";
    character->Update(0);
    // Thirty frames of 33 ms add 990, none of them a whole second. A count that rounded each frame
    // down to seconds would stay at 2; the sum of 3090 reads 3.
    for (int frame = 0; frame < 30; ++frame) {
        character->Update(33);
    }
    EXPECT_EQ(character->GetPlayStats().GetPlayTimeSeconds(), 3u) << "3090 ms";
    // Lands on exactly 5000 ms, so a second counts as soon as it is complete.
    character->Update(1910);
    EXPECT_EQ(character->GetPlayStats().GetPlayTimeSeconds(), 5u) << "5000 ms";
}

TEST_F(CharacterTest, TheLowHealthWarningFiresOncePerDropBelowTheTrigger) {
    // The levels are percentages of the maximum life of 200: the warning triggers at 50 and is
    // released above the reset level of 100.
    Character* character =
        Make("records/low.dbr", "characterLife,200,\nlowHealthTriggerLevel,25,\nlowHealthResetLevel,50,\n");
    // The maximum life is worked out by this call; the percentages need it.
    character->RecalculateBio();
    ASSERT_EQ(character->GetMaxLife(), 200.0f);
    const struct {
        float life;
        bool latched;
    } steps[] = {{60, false}, {50, true}, {40, true}, {90, true}, {110, false}, {50, true}};
    for (const auto& step : steps) {
        character->CheckLowHealth(step.life);
        EXPECT_EQ(character->GetLowHealthWarning().IsLatched(), step.latched) << step.life;
    }
}

TEST_F(CharacterTest, LifeDamageSparesTheInvincibleAndTheImmune) {
    Character* character = Make("records/hurt.dbr", "characterLife,100,\n");
    // A refill is a request that the next bio update carries out. An update of 0 ms fills the life
    // to its maximum without letting any time pass.
    character->GetBio().RequestRefill();
    character->GetBio().Update(character, 0);
    ASSERT_EQ(character->GetLife(), 100.0f);
    character->ApplyLifeDamage(DamageKey{DamageKey::kCombatType, 6}, 30.0f);
    EXPECT_EQ(character->GetLife(), 70.0f);
    character->ApplyLifeDamage(DamageKey{DamageKey::kCombatType, 6}, -10.0f); // a negative amount heals nobody
    EXPECT_EQ(character->GetLife(), 70.0f);
    // Invincible and damage immune are two separate switches. Each is tested alone, with the other
    // one off, so neither can hide a failure of the other.
    character->SetInvincible(true);
    character->ApplyLifeDamage(DamageKey{DamageKey::kCombatType, 6}, 30.0f);
    EXPECT_EQ(character->GetLife(), 70.0f);
    character->SetInvincible(false);
    character->SetDamageImmune(true);
    character->ApplyLifeDamage(DamageKey{DamageKey::kCombatType, 6}, 30.0f);
    EXPECT_EQ(character->GetLife(), 70.0f);
    character->SetDamageImmune(false);
    character->ApplyLifeDamage(DamageKey{DamageKey::kCombatType, 6}, 69.5f);
    // The display value is rounded up, so a character that is still alive does not show 0.
    EXPECT_EQ(character->GetLifeForDisplay(), 1); // half a point of life still shows as 1

    FatalHit hit;
    hit.reaction.kind = 1;
    character->RecordFatalHit(hit, false); // still alive: nothing
    // The refused hit leaves the reaction at its initial kind 2. After the next 5 points the last
    // half point of life is gone and the same call is accepted.
    EXPECT_EQ(character->GetFatalHit().reaction.kind, 2);
    character->ApplyLifeDamage(DamageKey{DamageKey::kCombatType, 6}, 5.0f);
    character->RecordFatalHit(hit, false);
    EXPECT_EQ(character->GetFatalHit().reaction.kind, 1);
}

TEST_F(CharacterTest, ARecordCanOverrideTheFatalHitsReactionAndSpeed) {
    Character* character = Make("records/ragdoll.dbr", "overrideRagdollBehavior,Crumple,\noverrideRagdollSpeed,7.5,\n");
    FatalHit hit;
    hit.reaction.kind = 1;
    // The second argument skips the check that the character is dead, so the hit is recorded at
    // full life.
    character->RecordFatalHit(hit, true); // forced while alive
    // The word Crumple stands for kind 0 and replaces the 1 that came with the hit; the speed is
    // replaced by the record's 7.5 in the same way.
    EXPECT_EQ(character->GetFatalHit().reaction.kind, 0);
    EXPECT_EQ(character->GetFatalHit().reaction.speed, 7.5f);
}

TEST_F(CharacterTest, GoldIsSummedWideAndKeptBetweenZeroAndTheCap) {
    Character* character = Make("records/gold.dbr");
    character->AddMoney(30);
    character->AddMoney(-50);
    // 30 less 50 would be -20; the purse stops at 0 and the missing 20 are not owed later.
    EXPECT_EQ(character->GetMoney(), 0);
    character->AddMoney(1999999990);
    character->AddMoney(100);
    EXPECT_EQ(character->GetMoney(), Character::kMaxGold);
    // 4294967296 is 2 to the power of 32, so cut to 32 bits this amount would be just 5. The sum
    // has to be made in 64 bits and capped before it is stored.
    character->AddMoney(int64_t{4294967296} + 5); // would wrap to a small sum in 32 bits
    EXPECT_EQ(character->GetMoney(), Character::kMaxGold);
    // Larger than a signed 32-bit number can hold; cut short it would turn negative, and removing
    // it would add gold.
    character->RemoveMoney(int64_t{3000000000});
    EXPECT_EQ(character->GetMoney(), 0);
    character->AddMoney(30);
    character->RemoveMoney(50);
    EXPECT_EQ(character->GetMoney(), 0);
}

// Collects the character ids of the skill-up events sent while it lives. The handler passes an
// event to its owner's OnPlayerSkillUp, so the owner must be set before the first event, which the
// constructor does.
class SkillUpWatcher {
public:
    SkillUpWatcher() { handler_.SetOwner(this); }
    void OnPlayerSkillUp(const GameEvent_PlayerSkillUp& event) { ids.push_back(event.characterId); }
    std::vector<uint32_t> ids;

private:
    PlayerSkillUpHandler<SkillUpWatcher> handler_;
};

TEST_F(CharacterTest, ARewardFillsThePoolsAndAddsItsPointsExperienceAndSignedGold) {
    // Gained experience shows as floating text in the style the game's rules name.
    ASSERT_NE(CreateGameEngine(), nullptr);
    // For playerLevel 1 the equation gives 50*(1*2) = 100, so the 25 points of the reward stay
    // short of it and no level gain mixes into the figures checked below.
    folder_.Write("records/levels.dbr", "experienceLevelEquation,50*(playerLevel*(playerLevel+1)),\n"
                                        "maxPlayerLevel,4,\n");
    Character* character = Make("records/rewarded.dbr", "characterLife,100,\ncharacterMana,50,\n"
                                                        "levelFileName,records/levels.dbr,\n");
    character->GetBio().RequestRefill();
    character->GetBio().Update(character, 0);
    character->ApplyLifeDamage(DamageKey{DamageKey::kCombatType, 6}, 60.0f);
    character->SpendMana(40.0f);
    character->GetBio().Update(character, 1);
    ASSERT_EQ(character->GetLife(), 40.0f);
    // Read after the bio update, because mana may have moved by then; the check after the reward
    // builds on this figure and allows for the maximum of 50.
    const float manaBefore = character->GetMana();
    character->AddMoney(30);
    SkillUpWatcher watcher;

    Bonus bonus;
    // Points and percent add up: 10 plus 20 percent of the maximum 100 makes 30, which takes the
    // life from 40 to 70.
    bonus.lifePoints = 10.0f;
    bonus.lifePercent = 20.0f; // of 100
    bonus.manaPoints = 5.0f;
    // 30 gold less 50 ends at 0. Read as an unsigned number, -50 would be more than four billion.
    bonus.gold = -50; // a signed loss never wraps into a fortune
    bonus.skillPoints = 2;
    bonus.attributePoints = 3;
    bonus.experience = 25;
    character->ApplyReward(bonus, 0, 0);
    EXPECT_EQ(character->GetLife(), 70.0f);
    EXPECT_EQ(character->GetMana(), std::min(manaBefore + 5.0f, 50.0f));
    EXPECT_EQ(character->GetMoney(), 0);
    EXPECT_EQ(character->GetSkillPoints(), 2);
    EXPECT_EQ(character->GetAttributePoints(), 3);
    EXPECT_EQ(character->GetExperience(), 25u);
    // Two skill points are granted in one reward, yet one event is sent, carrying this character's
    // id.
    EXPECT_EQ(watcher.ids, std::vector<uint32_t>{character->GetObjectId()});

    // Life never climbs past the maximum; a reward without skill points announces nothing.
    Bonus heal;
    // 70 plus 500 is cut to the maximum of 100, and the gold starts again from 0.
    heal.lifePoints = 500.0f;
    heal.gold = 20;
    character->ApplyReward(heal, 0, 0);
    EXPECT_EQ(character->GetLife(), 100.0f);
    EXPECT_EQ(character->GetMoney(), 20);
    EXPECT_EQ(watcher.ids.size(), 1u);
}

TEST_F(CharacterTest, APotionsLifeFlowsInOverTime) {
    ASSERT_NE(CreateGameEngine(), nullptr); // a potion is drunk inside a game
    // Written before the character is made. The feed rate of 2 is the time in seconds in which a
    // full life would flow in, which gives 50 life a second for a maximum of 100.
    folder_.Write("records/game/healthmanaregen.dbr", "healthOverStorageLimit,1.0,\nhealthFeedRate,2.0,\n");
    Character* character = Make("records/drinker.dbr", "characterLife,100,\n");
    character->GetBio().RequestRefill();
    character->GetBio().Update(character, 0);
    character->ApplyLifeDamage(DamageKey{DamageKey::kCombatType, 6}, 60.0f);
    folder_.Write("records/potion.dbr", "Class,OneShot_PotionHealth,\nbonusLifePoints,30.0,\n");
    auto* potion = ObjectManager::Instance().CreateObjectFromFile<OneShot_PotionHealth>("records/potion.dbr");
    ASSERT_NE(potion, nullptr);
    potion->Use(*character); // a dose: its life goes into store
    ObjectManager::Instance().DestroyObject(potion);
    EXPECT_EQ(character->GetLife(), 40.0f);
    // Drinking leaves the life at 40 and puts the 30 points into store; it is the bio updates that
    // move them over.
    EXPECT_EQ(character->GetBio().GetLifeStorage(), 30.0f);
    character->GetBio().Update(character, 200); // 100 life per 2 s: 10 in 200 ms
    EXPECT_FLOAT_EQ(character->GetLife(), 50.0f);
    // At 50 life a second this update could bring 50, but 10 of the 30 are already used, so it
    // stops at 20 and the store is empty.
    character->GetBio().Update(character, 1000); // only the 20 left in store
    EXPECT_FLOAT_EQ(character->GetLife(), 70.0f);
}

TEST_F(CharacterTest, AKillIsWorthTheGamesEquationOverTheVictimsLevelAndExperience) {
    Character* wolf = Make("records/wolf.dbr", "charLevel,3,\nexperiencePoints,70,\n");
    EXPECT_EQ(wolf->GetLevel(), 3);
    folder_.Write("records/game/gameengine.dbr", "experienceEquation,(monsterExperience*2)+monsterLevel,\n");
    ASSERT_NE(CreateGameEngine(), nullptr);
    // 70 experience times 2 plus level 3 makes 143. The equation comes from the rules' record, so
    // that file has to be written before the game engine is created.
    EXPECT_EQ(wolf->GetKillExperience(0), 143u);
    DestroyGameEngine();
}

TEST_F(CharacterTest, TheVestmentWinsOverClothingAndAnEmptyTextureKeepsTheOneWorn) {
    Character* character = Make("records/dressed.dbr", "mesh,meshes/own.msh,\nbaseTexture,tex/own.tex,\n"
                                                       "bumpTexture,tex/ownbump.tex,\n");
    GarmentManager& garments = character->GetGarmentManager();
    // Returns the file names of the mesh, base texture and bump texture now on the instance, with
    // an empty text where there is none. Comparing names is enough, as none of these files exists
    // in the test folder.
    const auto worn = [&] {
        const GraphicsMeshInstance* instance = character->GetMeshInstance();
        const auto name = [](const auto* resource) { return resource ? std::string(resource->GetFileName()) : ""; };
        return std::vector<std::string>{name(instance->GetMesh()), name(instance->GetBaseTexture()),
                                        name(instance->GetBumpTexture())};
    };
    using Look = std::vector<std::string>;
    garments.Apply(*character);
    EXPECT_EQ(worn(), (Look{"meshes/own.msh", "tex/own.tex", "tex/ownbump.tex"}));
    // The clothing names no bump texture, so the character's own stays on.
    garments.SetClothing(*character, "meshes/clothes.msh", "tex/clothes.tex", "");
    EXPECT_EQ(worn(), (Look{"meshes/clothes.msh", "tex/clothes.tex", "tex/ownbump.tex"}));
    garments.SetVestment(*character, "meshes/robe.msh", "tex/robe.tex", "tex/robebump.tex");
    EXPECT_EQ(worn(), (Look{"meshes/robe.msh", "tex/robe.tex", "tex/robebump.tex"}));
    garments.SetVestment(*character, "", "", "");
    // Without the vestment the clothing shows again. It still brings no bump texture, so the
    // robe's stays on: an empty name keeps what is worn at that moment and does not go back to the
    // character's own.
    EXPECT_EQ(worn(), (Look{"meshes/clothes.msh", "tex/clothes.tex", "tex/robebump.tex"}));
    garments.SetClothing(*character, "", "", "");
    // With neither vestment nor clothing left, all three come from the character's own record,
    // which also replaces the robe's bump texture.
    EXPECT_EQ(worn(), (Look{"meshes/own.msh", "tex/own.tex", "tex/ownbump.tex"}));
}

TEST_F(CharacterTest, ItemSetMembersAreNormalisedAndRemovedOneAtATime) {
    Character* character = Make("records/sets.dbr");
    character->AddItemSetMember("set.dbr", "Records/Items/Helm.DBR");
    // Both spellings become the same lower-case name with backslashes. The second is kept as
    // another entry, so two equal pieces count twice.
    character->AddItemSetMember("set.dbr", "records\\items\\helm.dbr");
    EXPECT_EQ(character->GetItemSetMembers("set.dbr"),
              (std::vector<std::string>{"records\\items\\helm.dbr", "records\\items\\helm.dbr"}));
    // Takes away one of the two equal entries, and finds it although the name is spelled in
    // another way again.
    character->RemoveItemSetMember("set.dbr", "RECORDS/ITEMS/HELM.DBR");
    EXPECT_EQ(character->GetItemSetMembers("set.dbr").size(), 1u);
    // Removing from a set that was never added does nothing, and asking for its members gives an
    // empty list.
    character->RemoveItemSetMember("other.dbr", "x");
    EXPECT_TRUE(character->GetItemSetMembers("other.dbr").empty());
}

TEST_F(CharacterTest, ChestFlattenIsClampedAndNaNStoresZero) {
    Character* character = Make("records/chest.dbr");
    const struct {
        float in;
        float stored;
    } cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        character->SetChestFlatten(c.in);
        EXPECT_EQ(character->GetChestFlatten(), c.stored);
    }
}

TEST_F(CharacterTest, ATeamChangeOfTheSetFlagAloneChangesNothing) {
    Character* character = Make("records/team.dbr", "defaultTeamMajor,TeamMajor_Human,\n");
    Team same;
    same.SetFromNames("", "");
    // The same major and minor team as the record gave, so the stored team stays set.
    character->SetTeam(Team(2, 0));
    EXPECT_TRUE(character->GetTeam().IsSet());
    Team unsetHuman;
    unsetHuman.SetFromNames("TeamMajor_Human", "TeamMinorMonster_Hostile");
    // This team, made from names, differs from the stored one in its set flag. SetTeam does not
    // count that as a change, so the flag must survive.
    character->SetTeam(unsetHuman);
    EXPECT_TRUE(character->GetTeam().IsSet());
    // A different minor number is a real change and is taken over.
    character->SetTeam(Team(2, 44));
    EXPECT_EQ(character->GetTeam().GetMinor(), 44);
}

// Adds an owner at the region's origin and a pointer to its attacker ring. The ring is part of the
// owner, so the pointer holds as long as the owner, which the base teardown destroys. The owner's
// record gives no slot count, so there are four slots.
class AttackerRingTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        owner_ = MakeAt("records/owner.dbr", {0, 0, 0});
        ring_ = &owner_->GetAttackerRing();
    }
    static Vec3 At(const WorldVec3& p) { return p.GetRegionPosition(); }
    Character* owner_ = nullptr;
    AttackerRing* ring_ = nullptr;
};

TEST_F(AttackerRingTest, SlotsGoRoundTheOwnerInSlotOrder) {
    ring_->UpdatePositions(3.0f);
    // Four slots lie 90 degrees apart, starting on the x axis and turning toward z: slot 1 is at
    // 3*cos 90 = 0 and 3*sin 90 = 3. The comparison allows a small error because these cosines do
    // not come out as exact zeros.
    const Vec3 expected[] = {{3, 0, 0}, {0, 0, 3}, {-3, 0, 0}, {0, 0, -3}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = At(ring_->GetSlotPosition(i));
        EXPECT_NEAR(p.x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(p.z, expected[i].z, 1e-5f) << i;
    }
}

TEST_F(AttackerRingTest, NearestFreeSlotsLowerNumbersFirstAndRepeatedAsksKeepTheirPlace) {
    // Both stand at (3, 0, 3), which is 3 units from slot 0 at (3, 0, 0) and 3 from slot 1 at (0,
    // 0, 3). The tie goes to the lower number, so the second asker gets slot 1.
    Character* first = MakeAt("records/a1.dbr", {3, 0, 3});
    Character* second = MakeAt("records/a2.dbr", {3, 0, 3});
    WorldVec3 out;
    ring_->TakeSlot(out, first->GetObjectId(), true, 3.0f);
    EXPECT_EQ(ring_->GetOccupant(0), first->GetObjectId()); // as near to slot 1, which is higher
    ring_->TakeSlot(out, second->GetObjectId(), true, 3.0f);
    EXPECT_EQ(ring_->GetOccupant(1), second->GetObjectId());
    EXPECT_NEAR(At(out).z, 3.0f, 1e-5f);
    // Asking again must give back the slot already held; a second slot for the same character
    // would fill the ring with copies of it.
    ring_->TakeSlot(out, first->GetObjectId(), true, 3.0f);
    EXPECT_EQ(ring_->GetOccupant(0), first->GetObjectId());
    ring_->ReleaseSlot(first->GetObjectId());
    // An occupant id of 0 marks a free slot.
    EXPECT_EQ(ring_->GetOccupant(0), 0u);
}

TEST_F(AttackerRingTest, AFullRingGivesUpTheSlotOfAFartherOccupantOrNothing) {
    std::vector<Character*> holders;
    // Each holder stands straight out from its own slot, 10 - 3 = 7 units away from it, so they
    // fill slots 0 to 3 in order.
    const Vec3 standing[] = {{10, 0, 0}, {0, 0, 10}, {-10, 0, 0}, {0, 0, -10}};
    for (int i = 0; i < 4; ++i) {
        holders.push_back(MakeAt("records/h" + std::to_string(i) + ".dbr", standing[i]));
        WorldVec3 out;
        ring_->TakeSlot(out, holders.back()->GetObjectId(), true, 3.0f);
        ASSERT_EQ(ring_->GetOccupant(i), holders.back()->GetObjectId());
    }
    // One unit from slot 0 against the holder's 7, so the newcomer takes the slot over.
    Character* late = MakeAt("records/late.dbr", {4, 0, 0});
    WorldVec3 out;
    ring_->TakeSlot(out, late->GetObjectId(), true, 3.0f);
    EXPECT_EQ(ring_->GetOccupant(0), late->GetObjectId());

    Character* far = MakeAt("records/far.dbr", {0, 0, 40});
    ring_->TakeSlot(out, far->GetObjectId(), true, 3.0f);
    // The nearest slot is 37 units away, farther than its holder, so nobody gives way. The
    // position still held the spot of the earlier request and must come back without a region,
    // which is how a caller learns that there is no place.
    EXPECT_EQ(out.GetRegion(), nullptr);

    // No one tells the ring about the death; it drops the dead holder when it next looks for a
    // slot. Slot 1 is the nearest to the far character and goes to it despite the distance.
    holders[1]->SetLifeState(LifeState::Dead); // its slot is freed at the next request
    ring_->TakeSlot(out, far->GetObjectId(), true, 3.0f);
    EXPECT_EQ(ring_->GetOccupant(1), far->GetObjectId());
}

TEST_F(AttackerRingTest, NoSlotsOrNoRadiusGiveNoPlace) {
    Character* asker = MakeAt("records/asker.dbr", {5, 0, 0});
    WorldVec3 out;
    ring_->TakeSlot(out, asker->GetObjectId(), true, 0.0f);
    EXPECT_EQ(out.GetRegion(), nullptr);
    // No object has this id, so there is no position to measure from.
    ring_->TakeSlot(out, 12345, true, 3.0f);
    EXPECT_EQ(out.GetRegion(), nullptr);
    ring_->SetSlotCount(0);
    ring_->TakeSlot(out, asker->GetObjectId(), true, 3.0f);
    EXPECT_EQ(out.GetRegion(), nullptr);

    // A damaged record with negative counts gives empty rings rather than a huge allocation.
    Character* damaged = MakeAt("records/damaged.dbr", {0, 0, 0}, "numAttackSlots,-5,\nnumDefenseSlots,-2147483647,\n");
    EXPECT_EQ(damaged->GetAttackerRing().GetSlotCount(), 0);
    EXPECT_EQ(damaged->GetDefenderRing().GetSlotCount(), 0);
    damaged->GetAttackerRing().TakeSlot(out, asker->GetObjectId(), true, 3.0f);
    EXPECT_EQ(out.GetRegion(), nullptr);
}

TEST_F(CharacterTest, PlanningToAPointWithinHalfAUnitMeansAlreadyThere) {
    Character* character = MakeAt("records/walker.dbr", {0, 0, 0});
    PathFollower& follower = character->GetPathFollower();
    bool there = false;
    // Standing close enough counts as success without a path: the call returns true, sets the flag
    // and leaves the path null. A caller therefore has to look at the flag before it uses the
    // path.
    EXPECT_TRUE(follower.PlanPath(character->GetPosition(), WorldVec3(&region_, {0.4f, 0, 0}), there));
    EXPECT_TRUE(there);
    EXPECT_EQ(follower.GetPath(), nullptr);
    // Farther away the path finder is asked; without a navigation mesh there is no way.
    EXPECT_FALSE(follower.PlanPath(character->GetPosition(), WorldVec3(&region_, {0.6f, 0, 0}), there));
    // The flag was true from the call before, so this shows that a failed plan resets it.
    EXPECT_FALSE(there);
    EXPECT_FALSE(character->WalkTo(WorldVec3(&region_, {5, 0, 0})));
    // A target without a region is refused as well.
    EXPECT_FALSE(character->WalkTo(WorldVec3()));
}

} // namespace
} // namespace GAME::Testing
