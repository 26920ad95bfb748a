/*
 * Drives the game rules object through its public calls and reads back what it keeps: world holds,
 * damage records, portals, market servers and tutorial pages. Each test makes its own engine with
 * Make() and writes no constants record. Time passes only by the milliseconds given to Update, so
 * timers are stepped to just below a limit and then onto it. Deaths arrive over the event bus or
 * through a player's controller, and the characters are objects from ObjectManager. Random draws
 * are compared with a second generator of the same seed, so an extra or missing draw shows as well
 * as a wrong value.
 */
#include "Engine/Core/GameEvents.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/Jukebox.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/Team.h"
#include "Game/Items/MarketServer.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Utility/Random/RandomUniform.h"

namespace GAME {
namespace {

using Testing::AnnounceDeath;
using Testing::GameEngineTest;

// Keeps the page ids in the order their events arrive. A page unlocked without an announcement
// leaves no entry, which lets a test tell the two kinds apart.
struct TutorialListener {
    void OnTutorialUnlock(const GameEvent_TutorialUnlock& event) { pages.push_back(event.pageId); }
    std::vector<int32_t> pages;
};

// Adds a listener to the rules fixture, so a test sees the unlock events sent as well as the
// unlock state kept.
class TutorialTest : public GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        // The owner is set before any test body makes an engine, so no unlock can be sent while
        // the handler has nobody to pass it to.
        handler_.SetOwner(&listener_);
    }
    TutorialListener listener_;
    // Declared after the listener it points to: members are destroyed in reverse order, so the
    // handler goes first.
    TutorialUnlockHandler<TutorialListener> handler_;
};

TEST_F(GameEngineTest, CreationMakesOneEngineInSinglePlayerMode) {
    // TearDown destroys the engine after every test, so the global must be null until Make() runs.
    EXPECT_EQ(gGameEngine, nullptr);
    GameEngine& rules = Make();
    EXPECT_EQ(gGameEngine, &rules);
    // A second creation hands back the standing engine instead of replacing it, so references
    // already held stay valid.
    EXPECT_EQ(CreateGameEngine(), &rules);
    EXPECT_EQ(rules.GetNetworkMode(), GameNetworkMode::SinglePlayer);
    EXPECT_TRUE(rules.IsServerAuthority());
    // Of the three modes only the client gives up authority; single player has it just as a server
    // does.
    rules.SetClientMode();
    EXPECT_FALSE(rules.IsServerAuthority());
    rules.SetServerMode();
    EXPECT_TRUE(rules.IsServerAuthority());
    rules.SetSinglePlayerMode();
    EXPECT_TRUE(rules.IsServerAuthority());
    EXPECT_EQ(rules.GetScreenOverlayColour(), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(rules.IsLoadingScreenShown());
    EXPECT_TRUE(rules.IsAutoSaveAllowed());
    // Id 0 stands for no local player, and the object lookup then gives null.
    EXPECT_EQ(rules.GetLocalPlayerId(), 0u);
    EXPECT_EQ(rules.GetLocalPlayer(), nullptr);
    EXPECT_TRUE(rules.IsPlayerInputBlocked());
    ASSERT_NE(rules.GetTeamTable(), nullptr);
    EXPECT_FALSE(rules.GetTeamTable()->IsAlly(TeamRelation::HumanTeam(), TeamRelation::MonsterTeam()));
    DestroyGameEngine();
    EXPECT_EQ(gGameEngine, nullptr);
}

// The boss theme follows the two creatures it watches: each frame tells it whether either is gone.
TEST_F(GameEngineTest, TheMusicLearnsEachFrameWhetherItsWatchedCreaturesAreGone) {
    GameEngine& rules = Make();
    Jukebox& jukebox = Jukebox::Get();
    auto* boss = static_cast<Monster*>(ObjectManager::Instance().CreateObjectByClassName("Monster"));
    ASSERT_NE(boss, nullptr);
    jukebox.SetBossId(boss->GetObjectId());
    jukebox.SetPlayerId(boss->GetObjectId()); // not a Player: counts as gone
    rules.Update(33);
    // The same living monster serves as both: as boss it is present, while in the player's place
    // its class alone makes it count as gone.
    EXPECT_FALSE(jukebox.IsBossDead());
    EXPECT_TRUE(jukebox.IsPlayerDead());
    // Dying is enough; the boss need not have reached a dead state or left the object manager.
    boss->SetLifeState(LifeState::Dying);
    rules.Update(33);
    EXPECT_TRUE(jukebox.IsBossDead());
    // Alive again before it is destroyed, so that the last verdict rests on the missing object and
    // not on its life state.
    boss->SetLifeState(LifeState::Alive);
    ObjectManager::Instance().DestroyObject(boss);
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    // The flag is still true from the dying frame. Lowering it by hand means that the true read
    // below must come from the next Update.
    jukebox.SetBossDead(false);
    rules.Update(33);
    EXPECT_TRUE(jukebox.IsBossDead());
    // The jukebox is a process-wide instance that the fixture does not remove, so its ids and
    // flags would carry over into the next test.
    Jukebox::Destroy();
}

TEST_F(GameEngineTest, TheWorldIsReadyOnlyWhileNoKindHoldsIt) {
    GameEngine& rules = Make();
    EXPECT_TRUE(rules.IsWorldReady());
    // Each kind is its own hold. With 2 and 0 both held, releasing 2 leaves 0 holding, and the
    // world is ready only after 0 is released too.
    rules.SetWorldReady(false, 2);
    rules.SetWorldReady(false, 0);
    EXPECT_FALSE(rules.IsWorldReady());
    rules.SetWorldReady(true, 2);
    EXPECT_FALSE(rules.IsWorldReady());
    rules.SetWorldReady(true, 0);
    EXPECT_TRUE(rules.IsWorldReady());
    // Kinds run from 0 to 3. Values just outside on either side, and one far outside, are ignored
    // instead of holding the world.
    for (int32_t kind : {-1, 4, 100}) {
        rules.SetWorldReady(false, kind);
        EXPECT_TRUE(rules.IsWorldReady()) << kind;
    }
    rules.SetWorldReady(false, 3);
    rules.SetWorldReady(false, 1);
    // Lifts the holds of kinds 3 and 1 in one call, without naming them.
    rules.ClearWorldNotReady();
    EXPECT_TRUE(rules.IsWorldReady());

    EXPECT_FALSE(rules.HasPendingTransfers());
    // Pending transfers are counted, not flagged: two added and one removed leave one.
    rules.AddPendingTransfer();
    rules.AddPendingTransfer();
    rules.RemovePendingTransfer();
    EXPECT_TRUE(rules.HasPendingTransfers());
    rules.RemovePendingTransfer();
    EXPECT_FALSE(rules.HasPendingTransfers());
    // Started while no transfer is pending, so the active state is kept apart from the count
    // above.
    rules.BeginTransfer();
    EXPECT_TRUE(rules.IsTransferActive());
    rules.EndTransfer();
    EXPECT_FALSE(rules.IsTransferActive());
}

TEST_F(GameEngineTest, SavingNeedsTheInterfaceUnlessItIsSwitchedOff) {
    GameEngine& rules = Make();
    EXPECT_FALSE(rules.HasGameUIInterface());
    EXPECT_FALSE(rules.SavePlayer());
    EXPECT_FALSE(rules.SaveQuests(1));
    // With saving off, both calls report success although there is still no interface, so a caller
    // does not take the skipped save for a failure.
    rules.SetSavingEnabled(false);
    EXPECT_TRUE(rules.SavePlayer());
    EXPECT_TRUE(rules.SaveQuests(1));
    EXPECT_FALSE(rules.SavePlayerForDifficulty(1)); // not held back by the switch
}

TEST_F(GameEngineTest, JoinedMonstersAreListedOnce) {
    GameEngine& rules = Make();
    rules.AddJoinedMonster(7);
    rules.AddJoinedMonster(9);
    // The second 7 is dropped and the first keeps its place, so the list stays in order of
    // joining.
    rules.AddJoinedMonster(7);
    EXPECT_EQ(rules.GetJoinedMonsters(), (std::vector<uint32_t>{7, 9}));
    EXPECT_TRUE(rules.IsJoinedMonster(9));
    rules.RemoveJoinedMonster(7);
    EXPECT_FALSE(rules.IsJoinedMonster(7));
    // An id that never joined leaves the list as it was.
    rules.RemoveJoinedMonster(42);
    EXPECT_EQ(rules.GetJoinedMonsters(), std::vector<uint32_t>{9});
}

// Merchants get new ids in every game, so the market servers of a game that ended are deleted, also
// when the game ended while this machine was a joined client; the next request starts a fresh shelf.
TEST_F(GameEngineTest, EndingAGameDeletesItsMarketServers) {
    GameEngine& rules = Make();
    // The second pass ends the game in client mode, where market servers left from single play
    // must go as well.
    for (const bool endAsClient : {false, true}) {
        SCOPED_TRACE(endAsClient ? "ended as a client" : "ended in single play");
        MarketServer* server = rules.GetServerServicesModule()->GetMarketServer(7);
        ASSERT_NE(server, nullptr);
        // The first Update clears the pending restock, which marks this server as used. Comparing
        // pointers could not tell old from new, since a freed address may be handed out again.
        server->Update(0);
        ASSERT_FALSE(server->IsRestockPending());
        if (endAsClient) {
            rules.SetClientMode();
        }
        rules.ClearGame();
        // Back to single play before asking again, so both passes request the new server in the
        // same mode.
        rules.SetSinglePlayerMode();
        MarketServer* next = rules.GetServerServicesModule()->GetMarketServer(7);
        ASSERT_NE(next, nullptr);
        // A restock still pending shows a server that has never been updated, so the used one is
        // gone.
        EXPECT_TRUE(next->IsRestockPending());
        next->Update(0);
    }
}

TEST_F(GameEngineTest, SeedsStayInTheirRangeAndEachFrameDrawsOnce) {
    GameEngine& rules = Make();
    // The bounds are inclusive and 0 is never a seed; many draws give a value outside the range a
    // chance to show.
    for (int i = 0; i < 5000; ++i) {
        const uint32_t seed = rules.GenerateRandomSeed();
        ASSERT_GE(seed, 1u);
        ASSERT_LE(seed, 32767u);
    }
    // One frame draws one value in [0, 100] that nobody reads.
    rules.GetRandom().Seed(1234);
    // Runs in step with the engine's generator. If Update drew twice or not at all, the two
    // sequences would be shifted against each other from there on.
    RandomUniform reference;
    reference.Seed(1234);
    rules.Update(16);
    (void)reference.RandomInt(0, 100);
    // The wide range makes it unlikely that shifted sequences agree by chance.
    EXPECT_EQ(rules.GetRandom().RandomInt(0, 1000000), reference.RandomInt(0, 1000000));
    // A seed costs one draw from 1 to 32767. The mask of 16 bits cannot change such a value, as
    // 32767 is 0x7FFF.
    EXPECT_EQ(rules.GenerateRandomSeed(), static_cast<uint32_t>(reference.RandomInt(1, 32767)) & 0xFFFFu);
}

TEST_F(GameEngineTest, PickRandomTargetSkipsTheExcludedAndDrawsNothingWhenNoneIsLeft) {
    GameEngine& rules = Make();
    rules.GetRandom().Seed(99);
    RandomUniform reference;
    reference.Seed(99);
    // Every candidate is excluded, in another order than listed, so exclusion goes by id and not
    // by position. The answer for nobody is 0.
    EXPECT_EQ(rules.PickRandomTarget({3, 4}, {4, 3}), 0u);
    EXPECT_EQ(rules.PickRandomTarget({}, {}), 0u);
    // Both generators still give the same next value, so the two empty picks used up no draw.
    EXPECT_EQ(rules.GetRandom().RandomInt(0, 1000000), reference.RandomInt(0, 1000000));
    for (int i = 0; i < 50; ++i) {
        const uint32_t picked = rules.PickRandomTarget({1, 2, 3, 4}, {2, 4});
        EXPECT_TRUE(picked == 1 || picked == 3) << picked;
    }
    // With 5 excluded one candidate is left, so the answer is 6 whatever is drawn.
    EXPECT_EQ(rules.PickRandomTarget({5, 6}, {5}), 6u);
}

TEST_F(GameEngineTest, PlacedUniqueCreaturesAreASet) {
    GameEngine& rules = Make();
    rules.AddPlacedUniqueCreature("records/creatures/boss.dbr");
    // Placing the same record twice counts once: the single removal below is enough to clear it,
    // which a counter would not allow.
    rules.AddPlacedUniqueCreature("records/creatures/boss.dbr");
    EXPECT_TRUE(rules.IsUniqueCreaturePlaced("records/creatures/boss.dbr"));
    rules.RemovePlacedUniqueCreature("records/creatures/other.dbr");
    rules.RemovePlacedUniqueCreature("records/creatures/boss.dbr");
    EXPECT_FALSE(rules.IsUniqueCreaturePlaced("records/creatures/boss.dbr"));
}

TEST_F(GameEngineTest, DamageIsSharedByWhatEachAttackerDealt) {
    GameEngine& rules = Make();
    rules.RecordDamage(100, 1, 30.0f);
    rules.RecordDamage(100, 1, 20.0f);
    rules.RecordDamage(100, 2, 50.0f);
    EXPECT_EQ(rules.GetTotalDamageTaken(100), 100.0f);
    // Hits by the same attacker add up, 30 + 20 = 50, and 50 of the 100 taken gives the share of
    // 0.5.
    EXPECT_EQ(rules.GetDamageDealt(1, 100), 50.0f);
    EXPECT_EQ(rules.GetDamageShare(1, 100), 0.5f);
    // An attacker who never struck and a creature without a record both give 0, not an error.
    EXPECT_EQ(rules.GetDamageShare(3, 100), 0.0f);
    EXPECT_EQ(rules.GetDamageShare(1, 101), 0.0f);
    // A hit of zero leaves a total of zero. The share must then be 0 and not the result of
    // dividing 0 by 0.
    rules.RecordDamage(102, 1, 0.0f);
    EXPECT_EQ(rules.GetDamageShare(1, 102), 0.0f);

    // The death of the creature, announced on the bus, drops its record.
    AnnounceDeath(100, 1);
    EXPECT_EQ(rules.GetTotalDamageTaken(100), 0.0f);

    // A joined client keeps no record.
    rules.SetClientMode();
    rules.RecordDamage(103, 1, 10.0f);
    EXPECT_EQ(rules.GetTotalDamageTaken(103), 0.0f);
}

// Several creatures struck in turn keep records apart: one creature's death or clearing leaves
// the others' whole.
TEST_F(GameEngineTest, EachCreatureKeepsItsOwnDamageRecord) {
    // Hits on the three creatures are interleaved on purpose, so a record found by the latest
    // victim instead of by id would mix up the sums.
    GameEngine& rules = Make();
    rules.RecordDamage(300, 1, 5.0f);
    rules.RecordDamage(100, 2, 10.0f);
    rules.RecordDamage(200, 1, 7.0f);
    rules.RecordDamage(100, 1, 30.0f);
    rules.RecordDamage(300, 2, 15.0f);
    rules.RecordDamage(200, 3, 1.0f);
    rules.RecordDamage(100, 2, 10.0f);
    EXPECT_EQ(rules.GetTotalDamageTaken(100), 50.0f);
    // Attacker 2 struck twice for 10, so 20 of the 50 that creature 100 took: 0.4.
    EXPECT_EQ(rules.GetDamageShare(2, 100), 0.4f);
    EXPECT_EQ(rules.GetTotalDamageTaken(200), 8.0f);
    EXPECT_EQ(rules.GetDamageDealt(2, 300), 15.0f);

    AnnounceDeath(200, 1);
    EXPECT_EQ(rules.GetTotalDamageTaken(200), 0.0f);
    EXPECT_EQ(rules.GetTotalDamageTaken(100), 50.0f);
    EXPECT_EQ(rules.GetTotalDamageTaken(300), 20.0f);

    // Clearing by hand works like a death for this one creature: 300 keeps the 5 that attacker 1
    // dealt.
    rules.ClearDamageRecord(100);
    EXPECT_EQ(rules.GetTotalDamageTaken(100), 0.0f);
    EXPECT_EQ(rules.GetDamageDealt(1, 300), 5.0f);
    // The id of a creature whose record was dropped starts afresh. Attacker 3 has 2 of 2; had the
    // old hits of 7 and 1 remained, it would be 3 of 10.
    rules.RecordDamage(200, 3, 2.0f);
    EXPECT_EQ(rules.GetDamageShare(3, 200), 1.0f);
}

TEST_F(GameEngineTest, PortalsKeepOnePerOwnerAndPerId) {
    GameEngine& rules = Make();
    rules.AddPortal(WorldCoords(), 1, 50, "Valley");
    rules.AddPortal(WorldCoords(), 1, 51, "Valley"); // replaces the owner's first portal
    ASSERT_EQ(rules.GetPortals().size(), 1u);
    EXPECT_EQ(rules.GetPortals()[0].portalId, 51u);
    rules.AddPortal(WorldCoords(), 2, 51, "Valley"); // an existing id changes nothing
    ASSERT_EQ(rules.GetPortals().size(), 1u);
    // Owner 2's request was dropped whole: portal 51 stays with owner 1, and owner 2 still has
    // none.
    EXPECT_EQ(rules.GetPortals()[0].ownerId, 1u);
    rules.AddPortal(WorldCoords(), 2, 60, "Coast");
    // This portal's id, 2, is also the id of the owner of portal 60; the removal below relies on
    // that clash.
    rules.AddPortal(WorldCoords(), 3, 2, "Coast");
    ASSERT_NE(rules.FindPortal(60), nullptr);
    EXPECT_EQ(rules.FindPortal(60)->mapName, "Coast");
    EXPECT_TRUE(rules.IsPortal(51));
    // 1 is an owner here, and owner ids are not taken for portal ids.
    EXPECT_FALSE(rules.IsPortal(1));
    // An id removes the portal it names and the portal its player owns.
    rules.RemovePortal(2);
    // Removing 2 took portal 2 of owner 3 and portal 60 of owner 2, so of the three only 51
    // remains.
    ASSERT_EQ(rules.GetPortals().size(), 1u);
    EXPECT_EQ(rules.GetPortals()[0].portalId, 51u);
    rules.RemovePlayerPortal(1);
    EXPECT_TRUE(rules.GetPortals().empty());
}

// A player who dies loses his portal, and nobody else's goes with it.
TEST_F(GameEngineTest, TheLocalPlayersDeathClosesHisPortal) {
    GameEngine& rules = Make();
    auto* player = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player"));
    ASSERT_NE(player, nullptr);
    // OpenPortal acts for the local player and does nothing without one, so this has to come
    // first.
    rules.GetPlayerManagerClient()->SetLocalPlayer(player->GetObjectId());
    rules.OpenPortal();
    // The owner id is one above the player's, so this portal belongs to somebody else and must
    // outlast his death.
    rules.AddPortal(WorldCoords(), player->GetObjectId() + 1, 70, "Valley");
    ASSERT_EQ(rules.GetPortals().size(), 2u);
    ControllerPlayer controller;
    controller.Update(0);
    controller.OnDying();
    EXPECT_EQ(rules.GetPortals().size(), 2u) << "dying is not yet dead";
    controller.OnDead();
    ASSERT_EQ(rules.GetPortals().size(), 1u);
    EXPECT_EQ(rules.GetPortals()[0].portalId, 70u);
    ObjectManager::Instance().DestroyObject(player);
}

// The portal button opens the local player's portal at once; a second one is opened only when he
// answers yes to replacing the first.
TEST_F(GameEngineTest, ASecondPortalWaitsForTheAnswerToReplaceTheFirst) {
    GameEngine& rules = Make();
    rules.OpenPortal(); // no local player: nothing
    EXPECT_TRUE(rules.GetPortals().empty());
    auto* player = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player"));
    ASSERT_NE(player, nullptr);
    rules.GetPlayerManagerClient()->SetLocalPlayer(player->GetObjectId());

    rules.OpenPortal();
    ASSERT_EQ(rules.GetPortals().size(), 1u);
    // Kept to tell the answers apart: after a no this id must still stand, after a yes it must be
    // gone.
    const uint32_t first = rules.GetPortals()[0].portalId;
    EXPECT_EQ(rules.GetPortals()[0].ownerId, player->GetObjectId());
    EXPECT_FALSE(rules.HasPendingPortal());

    rules.OpenPortal();
    // The second press only stores the wish and queues one question; the first portal stays until
    // an answer is read.
    EXPECT_TRUE(rules.HasPendingPortal());
    ASSERT_EQ(rules.GetMessageQueue().GetCount(), 1u);
    EXPECT_EQ(rules.GetMessageQueue().GetFirst().type, GameEngine::kPortalQuestionType);
    rules.OpenPortal(); // already asking: nothing more
    EXPECT_EQ(rules.GetMessageQueue().GetCount(), 1u);
    rules.Update(33); // unanswered, it waits
    EXPECT_TRUE(rules.HasPendingPortal());
    // A reply has no effect by itself. The next Update reads it, and a refusal drops the waiting
    // portal.
    rules.GetMessageQueue().AddReply(GameEngine::kPortalQuestionType, false);
    rules.Update(33);
    EXPECT_FALSE(rules.HasPendingPortal());
    ASSERT_EQ(rules.GetPortals().size(), 1u);
    EXPECT_EQ(rules.GetPortals()[0].portalId, first);

    rules.GetMessageQueue().RemoveFirst();
    // The refusal left nothing pending, so this press asks anew and the earlier no does not count
    // against it.
    rules.OpenPortal();
    rules.GetMessageQueue().AddReply(GameEngine::kPortalQuestionType, true);
    rules.Update(33);
    // Still one portal, since an owner can hold only one; the changed id shows that the new one
    // took its place.
    ASSERT_EQ(rules.GetPortals().size(), 1u);
    EXPECT_NE(rules.GetPortals()[0].portalId, first);
    EXPECT_EQ(rules.GetLocalPortalZone(), 0); // a portal without a region lies in no zone
    ObjectManager::Instance().DestroyObject(player);
}

TEST_F(TutorialTest, PagesUnlockOnceAndInOrder) {
    GameEngine& rules = Make();
    // Page ids end at 36: 37 and 1000 are ignored, while 36 and 0 are accepted below.
    rules.UnlockTutorial(37, true);
    rules.UnlockTutorial(1000, true);
    EXPECT_TRUE(rules.GetTutorialUnlockOrder().empty());
    rules.UnlockTutorial(5, true);
    rules.UnlockTutorial(5, true);
    rules.UnlockTutorial(36, false);
    // Page 36 was first unlocked silently. Asking for an announcement afterwards sends none, so
    // the listener hears of 5 and 0 only.
    rules.UnlockTutorial(36, true);
    rules.UnlockTutorial(0, true);
    EXPECT_EQ(rules.GetTutorialUnlockOrder(), (std::vector<int32_t>{5, 36, 0}));
    EXPECT_EQ(listener_.pages, (std::vector<int32_t>{5, 0}));
    EXPECT_TRUE(rules.IsTutorialUnlocked(36));

    // The switch and a counter are changed first, to show that the reset covers them as well as
    // the pages.
    rules.SetTutorialPopupsOff(true);
    rules.GetHintState().deaths = 2;
    rules.ResetTutorialState();
    EXPECT_TRUE(rules.GetTutorialUnlockOrder().empty());
    EXPECT_FALSE(rules.IsTutorialUnlocked(5));
    EXPECT_FALSE(rules.GetTutorialPopupsOff());
    EXPECT_EQ(rules.GetHintState().deaths, 0);
}

TEST_F(TutorialTest, HintTimersUnlockTheirPages) {
    GameEngine& rules = Make();
    // A reference into the engine's own state: what the test writes here is what the next Update
    // judges.
    HintState& hints = rules.GetHintState();
    hints.questMarkerSeen = true; // keeps the quest hint out of the way

    hints.masteryPointsSpent = 9;
    rules.Update(1);
    EXPECT_EQ(listener_.pages, std::vector<int32_t>{32});

    hints.skillPointsSpent = 1;
    // Page 29 falls due 300000 ms, five minutes, after the skill point is spent: 299999 is one
    // short and the next millisecond completes it.
    rules.Update(299999);
    EXPECT_FALSE(rules.IsTutorialUnlocked(29));
    rules.Update(1);
    EXPECT_TRUE(rules.IsTutorialUnlocked(29));

    hints.deaths = 3;
    hints.potionPickedUp = true;
    // A potion already used holds page 30 back, even with three deaths and a potion picked up.
    hints.potionUsed = true;
    rules.Update(1);
    EXPECT_FALSE(rules.IsTutorialUnlocked(30));
    hints.potionUsed = false;
    rules.Update(1);
    EXPECT_TRUE(rules.IsTutorialUnlocked(30));

    hints.skillRaised = true;
    rules.Update(1);
    EXPECT_TRUE(rules.IsTutorialUnlocked(22));
    // The mastery points stayed at 9 through all later frames, yet page 32 was announced once. The
    // order is that in which the conditions were met.
    EXPECT_EQ(listener_.pages, (std::vector<int32_t>{32, 29, 30, 22}));
}

TEST_F(TutorialTest, TheHotSlotsStopTheSkillUseTimer) {
    GameEngine& rules = Make();
    HintState& hints = rules.GetHintState();
    hints.questMarkerSeen = true;
    hints.skillPointsSpent = 2;
    rules.Update(200000);
    hints.hotSlotsChanged = true;
    // Together 400000 ms have passed, beyond the 300000 that unlock page 29, but the changed hot
    // slots put the timer back to 0 instead of letting it run on.
    rules.Update(200000);
    EXPECT_EQ(hints.skillUseTimerMs, 0);
    EXPECT_FALSE(rules.IsTutorialUnlocked(29));
}

TEST_F(TutorialTest, TheQuestHintWaitsForTenMinutesOrSixteenItems) {
    GameEngine& rules = Make();
    HintState& hints = rules.GetHintState();
    // The limit is 600000 ms, ten minutes, and this stops one millisecond before it. No marker has
    // been seen, so the timer runs.
    rules.Update(599999);
    EXPECT_FALSE(rules.IsTutorialUnlocked(28));
    rules.Update(1);
    EXPECT_TRUE(rules.IsTutorialUnlocked(28));

    // The reset also clears the time gathered so far, so after one more millisecond only the
    // sixteen items can unlock the page.
    rules.ResetTutorialState();
    hints.itemsPickedUp = 16;
    rules.Update(1);
    EXPECT_TRUE(rules.IsTutorialUnlocked(28));

    // Once a quest marker has been seen, neither the time nor the items count any more.
    rules.ResetTutorialState();
    hints.questMarkerSeen = true;
    hints.itemsPickedUp = 40;
    // Both conditions are well past their limits, 700000 over 600000 ms and 40 over 16 items, so
    // only the seen marker can hold the page back.
    rules.Update(700000);
    EXPECT_FALSE(rules.IsTutorialUnlocked(28));
    EXPECT_EQ(hints.noQuestTimerMs, 0);
}

} // namespace
} // namespace GAME
