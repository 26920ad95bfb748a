// The Cyclops boss's scripted fight in the arena: script points, the walk to its point, the roar
// that panics the monsters about and starts its music, the charge with its trample, the fight
// after it and the return.
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Sound/Jukebox.h"
#include "Game/AI/Bosses/ControllerCyclops.h"
#include "Game/Characters/Monster.h"
#include "Tests/Game/AI/Bosses/BossArena.h"
#include "Tests/Support/LogCapture.h"

#include <string>

namespace GAME::Testing {
namespace {

// Script points are announced under this name and the boss is summoned from it, so a point sent
// with another record name, such as other.dbr, does not reach it.
constexpr const char* kCyclopsRecord = "records/creature/boss/cyclops.dbr";

// Starts each test with the boss at (20, 10), idle, and the hero 30 units off as the local player.
// The tests then push the controller by script point, by state name or by an animation's end, and
// read back its state, its target and the boss's current action.
class CyclopsFightTest : public BossArena {
protected:
    CyclopsFightTest() : BossArena(FlatGround()) {}

    void SetUp() override {
        BossArena::SetUp();
        WriteRecord("records/controllers/cyclops.dbr",
                    "Class,ControllerCyclops,\npostRoarMusic,records/music/roar.dbr,\n");
        // The controller record is written first because the boss's record refers to it by path.
        cyclops_ = Summon(kCyclopsRecord, world_.InA(20, 10), "controller,records/controllers/cyclops.dbr,\n");
        ASSERT_NE(cyclops_, nullptr);
        brain_ = BrainOf<ControllerCyclops>(*cyclops_);
        ASSERT_NE(brain_, nullptr) << "the record's controller";
        hero_ = Hero(world_.InA(20, 40));
        ASSERT_NE(hero_, nullptr);
        // The tests expect the boss to pick this hero without being given its id, both when a
        // script point leads to the bull run and when it returns; the local player is the one it
        // looks for.
        MakeLocalPlayer(*hero_);
        Run(50);
    }

    /// A monster of the team made from a record of its own with an ordinary monster controller.
    Monster* Bystander(const WorldVec3& at, const Team& team) {
        // The counter goes up before use, so the first record is bystander1.dbr and two bystanders
        // of different teams never share a record.
        const std::string n = std::to_string(++bystanders_);
        return Summon("records/creature/bystander" + n + ".dbr", at, "", team);
    }

    // Goes through the EventManager by event name instead of calling the controller, so a point
    // can be read back only if the controller heard the event.
    static void AnnouncePoint(int32_t sequence, const WorldVec3& at, const std::string& name) {
        GameEvent_ScriptPoint event;
        event.coords = WorldCoords(at);
        event.characterName = name;
        event.sequenceNum = sequence;
        EventManager::Instance()->SendEvent(event, "GameEvent_ScriptPoint");
    }

    // Tells the controller alone that the animation is over; the boss's action is not told. The 50
    // ms of updates let the state that follows start its own action before the caller checks it.
    void EndAnimation() {
        brain_->OnAnimationEvent(HashName("End"));
        Run(50);
    }

    // A character without a ControllerAI gives an empty string, which equals no state name used
    // here.
    static std::string StateOf(const Character& character) {
        auto* brain = BrainOf<ControllerAI>(character);
        return brain != nullptr ? brain->GetCurrentStateName() : "";
    }

    Monster* cyclops_ = nullptr;
    Character* hero_ = nullptr;
    ControllerCyclops* brain_ = nullptr;
    int bystanders_ = 0;
};

TEST_F(CyclopsFightTest, ScriptPointsAreKeptForTheBossesRecordWhicheverSlashesTheyUse) {
    // Once the literal is unescaped the name has single backslashes, and it still has to match the
    // record name written with forward slashes.
    AnnouncePoint(0, world_.InA(20, 14), "records\\creature\\boss\\cyclops.dbr");
    AnnouncePoint(1, world_.InA(5, 5), "records/creature/boss/other.dbr");
    AnnouncePoint(2, world_.InA(1, 1), kCyclopsRecord);
    AnnouncePoint(2, world_.InA(2, 2), kCyclopsRecord); // the later one wins
    WorldCoords point;
    ASSERT_TRUE(brain_->GetScriptPoint(0, point));
    EXPECT_EQ(point.GetOrigin(), world_.InA(20, 14));
    // Sequence 1 was announced for another record, so the numbers kept are 0 and 2, with a gap
    // between them.
    EXPECT_FALSE(brain_->GetScriptPoint(1, point));
    ASSERT_TRUE(brain_->GetScriptPoint(2, point));
    EXPECT_EQ(point.GetOrigin(), world_.InA(2, 2));
    // Four announcements leave two points: one was for another record and two shared sequence 2.
    EXPECT_EQ(brain_->GetScriptPoints().size(), 2u);
}

TEST_F(CyclopsFightTest, TheBossIsOnAMonsterTeamOfItsOwnAndSeeingEnemiesDoesNotAngerIt) {
    EXPECT_EQ(cyclops_->GetTeam().GetMajor(), static_cast<int32_t>(TeamMajor::Monster));
    // The minor number is what sets the boss apart: it shares the major team with ordinary
    // monsters, yet they are its enemies.
    EXPECT_EQ(cyclops_->GetTeam().GetMinor(), 1);
    EXPECT_TRUE(cyclops_->GetTeam().IsEnemy(Monsters()));
    EXPECT_FALSE(cyclops_->GetTeam().IsAlly(Monsters()));
    EXPECT_EQ(brain_->GetSightAngerGain(*hero_, 1000), 0.0f);
    EXPECT_EQ(brain_->GetPostRoarMusic(), "records/music/roar.dbr");
    EXPECT_EQ(brain_->GetCurrentStateName(), "Idle");
    EXPECT_EQ(ActionType(*cyclops_), static_cast<int>(CharacterActionType::Idle));
}

TEST_F(CyclopsFightTest, TheBossWalksToItsPointRoarsThenChargesThePlayerAndFights) {
    LogCapture log;
    // Monsters of the ordinary monster side are the boss's foes: the one 24 away from its point
    // panics at the roar and runs, the one 26 away does not, and one of the friendly side is left
    // alone. They stand on the diagonal from the point, with room to run away from it.
    Monster* near = Bystander(world_.InA(3 + 16.97f, 3 + 16.97f), Monsters());
    // The offsets are per axis: 16.97 times the square root of 2 is about 24.0, and 18.38 gives
    // about 26.0, so the two monsters bracket the reach of the roar.
    Monster* far = Bystander(world_.InA(3 + 18.38f, 3 + 18.38f), Monsters());
    // From (3, 3) this is about 11.4 units, well inside the distance at which the near monster
    // panics, so only its team can spare it.
    Monster* friendly = Bystander(world_.InA(10, 12), TeamRelation::FriendlyTeam());
    Run(50);
    AnnouncePoint(0, world_.InA(3, 3), kCyclopsRecord);
    // The point has to be announced before this call, since the controller looks up the sequence
    // number among those it has kept.
    brain_->OnScriptPoint(0);
    ASSERT_EQ(brain_->GetCurrentStateName(), "ScriptedMove");
    ASSERT_EQ(ActionType(*cyclops_), kMove);
    EXPECT_EQ(Destination(*cyclops_), world_.InA(3, 3));
    EXPECT_FALSE(rules_->GetJukebox().IsMusicFading());
    Arrive(*cyclops_, *brain_);

    // The roar runs in front of the bull run.
    ASSERT_EQ(brain_->GetCurrentStateName(), "Roar");
    EXPECT_EQ(ActionType(*cyclops_), static_cast<int>(CharacterActionType::PlayAnimation));
    // The target is already chosen while the roar plays, so the charge has its enemy as soon as
    // the animation ends.
    EXPECT_EQ(brain_->GetTargetId(), hero_->GetObjectId());
    EXPECT_FALSE(brain_->IsCharging());
    EXPECT_EQ(StateOf(*near), "Panic");
    EXPECT_EQ(ActionType(*near), kMove);
    EXPECT_NE(StateOf(*far), "Panic");
    EXPECT_NE(StateOf(*friendly), "Panic");
    Run(200);
    EXPECT_EQ(brain_->GetCurrentStateName(), "Roar") << "the roar lasts until its animation ends";
    EXPECT_FALSE(rules_->GetJukebox().IsMusicFading()) << "the music changes when the roar ends";

    EndAnimation();
    EXPECT_TRUE(rules_->GetJukebox().IsMusicFading());
    EXPECT_EQ(rules_->GetJukebox().GetMusicFadeTime(), ControllerCyclops::kMusicFadeMs);
    ASSERT_EQ(brain_->GetCurrentStateName(), "BullRun");
    EXPECT_TRUE(brain_->IsCharging());
    EXPECT_EQ(ActionType(*cyclops_), kWalk);
    // The charge is aimed near the hero, not exactly at his position, hence a distance and not an
    // equality.
    EXPECT_LT((Destination(*cyclops_) - hero_->GetPosition()).Length(), 4.0f);

    // The charge tramples a foe in its way; a monster of a friendly side stays.
    WorldVec3 right = cyclops_->GetPosition();
    // Both bystanders are placed from where the boss is now, one unit to either side, so they
    // differ in team and not in distance.
    right.Translate(Vec3(1, 0, 0), false);
    WorldVec3 left = cyclops_->GetPosition();
    left.Translate(Vec3(-1, 0, 0), false);
    Monster* foe = Bystander(right, Monsters());
    Monster* ally = Bystander(left, TeamRelation::FriendlyTeam());
    Run(50);
    // Compared with Alive because the blow may leave the foe in a state other than plain death by
    // the time it is read.
    EXPECT_NE(foe->GetLifeState(), LifeState::Alive);
    EXPECT_EQ(ally->GetLifeState(), LifeState::Alive);

    Arrive(*cyclops_, *brain_);
    EXPECT_FALSE(brain_->IsCharging());
    // Either state is a valid end of the charge, so the expected log line is built from the one
    // actually reached.
    const std::string after = brain_->GetCurrentStateName();
    EXPECT_TRUE(after == "Attack" || after == "Pursue") << after;
    EXPECT_TRUE(log.Contains("-=-=-=- Bullrun -> " + after + " "));
    EXPECT_EQ(brain_->GetTargetId(), hero_->GetObjectId());

    // The next bull run roars again.
    brain_->SetState("BullRun", Target(hero_->GetObjectId()));
    // BullRun was asked for, but the current state reads Roar because the roar is laid over it
    // first.
    EXPECT_EQ(brain_->GetCurrentStateName(), "Roar");
}

TEST_F(CyclopsFightTest, AMissingScriptPointStartsTheBullRunAtOnce) {
    LogCapture log;
    // No point was announced, so sequence 0 is not found and the walk is skipped; the missing
    // point is not logged as a failed path either.
    brain_->OnScriptPoint(0);
    EXPECT_EQ(brain_->GetCurrentStateName(), "Roar");
    EXPECT_EQ(brain_->GetTargetId(), hero_->GetObjectId());
    EXPECT_FALSE(log.Contains("could not path"));
}

TEST_F(CyclopsFightTest, AHoldDuringTheRoarLeavesTheRoarRunningSoTheChargeStillFollows) {
    LogCapture log;
    brain_->SetState("BullRun", Target(hero_->GetObjectId()));
    ASSERT_EQ(brain_->GetCurrentStateName(), "Roar");
    brain_->OnStunEffectBegin();
    brain_->OnTrapBegin();
    brain_->OnImmobilizeBegin();
    brain_->OnStun(2.0f);
    brain_->OnPanic(hero_->GetObjectId());
    EXPECT_EQ(brain_->GetCurrentStateName(), "Roar");
    // The roar is the single temporary state, resting on the bull run. Had one of the holds
    // replaced it or been stacked on it, the animation's end would not lead back to the charge.
    EXPECT_EQ(brain_->GetTemporaryStateCount(), 1u);
    for (const char* missing : {"Stunned", "Trapped", "Immobile", "Panic"}) {
        EXPECT_TRUE(log.Contains(std::string("State ") + missing + " is trying to be set, but not found.")) << missing;
    }
    EndAnimation();
    EXPECT_EQ(brain_->GetCurrentStateName(), "BullRun");
    EXPECT_TRUE(brain_->IsCharging());
    EXPECT_EQ(ActionType(*cyclops_), kWalk);
}

TEST_F(CyclopsFightTest, AChargeAtAVanishedEnemyEndsInIdle) {
    Character* gone = Place(world_.InA(25, 30), Heroes());
    // The target is kept as an id, which lets the enemy disappear during the roar and the loss be
    // noticed only when the charge begins.
    brain_->SetState("BullRun", Target(gone->GetObjectId()));
    ASSERT_EQ(brain_->GetCurrentStateName(), "Roar");
    gEngine->GetWorld()->RemoveEntity(gone);
    // The fixture's list must forget the character, because it is destroyed here and the list
    // would keep a dangling pointer.
    made_.erase(std::find(made_.begin(), made_.end(), gone));
    ObjectManager::Instance().DestroyObject(gone);
    // Carries out the pending destruction now, so the id no longer finds an object when the roar
    // ends.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    LogCapture log;
    EndAnimation();
    EXPECT_EQ(brain_->GetCurrentStateName(), "Idle");
    EXPECT_FALSE(brain_->IsCharging());
    EXPECT_TRUE(log.Contains("BullRun Error - invalid Object ID."));
}

TEST_F(CyclopsFightTest, ReturningSendsTheBossAtAHostilePlayerAndOtherwiseIdles) {
    brain_->SetState("Return");
    // Return passes straight on within the same call; no update is run in between.
    EXPECT_EQ(brain_->GetCurrentStateName(), "Attack");
    EXPECT_EQ(brain_->GetTargetId(), hero_->GetObjectId());
    // Only the team changes, so hostility alone decides between Attack and Idle.
    hero_->SetTeam(TeamRelation::FriendlyTeam());
    brain_->SetState("Return");
    EXPECT_EQ(brain_->GetCurrentStateName(), "Idle");
}

} // namespace
} // namespace GAME::Testing
