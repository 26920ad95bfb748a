/*
 * Fires quest actions aimed at characters, proxies and creatures through a loaded quest and checks
 * what they leave on the target, the action and the hero. A test lays its quest out as text with
 * the fixture's builders, loads it into the shared repository and fires the trigger, with the
 * target either already in the world or arriving later. Most of the actions tried without a target
 * stay pending until it announces itself. The reload tests stream a trigger's state out, load the
 * same quest afresh, stream the state back in and replay the actions. The later fixture also
 * destroys and recreates the character, so what survives must come from the hero or the quest
 * rather than from the old object.
 */
#include "Game/Quests/NpcActions.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Game/Characters/Npc.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Quests/Trigger.h"
#include "Tests/Game/Quests/QuestKinds.h"
#include "Utility/Strings/Paths.h"

namespace GAME {
namespace {

using Testing::EventLog;
using Testing::KindText;
using Testing::QuestText;
using Testing::StreamText;
using Testing::TriggerText;

// Writes the character's record under "npc" first and then the entries of the particular action.
// Within this namespace the plain name finds this function, so the class has to be spelled
// GAME::Npc.
KindText Npc(
    const char* className, std::function<void(StreamText&)> more = [](StreamText&) {}) {
    // Captured by value because the entries run later, when TriggerText lays out the action, and
    // by then the parameters are gone.
    return {className, [=](StreamText& t) {
                t.Str("npc", Testing::QuestTest::kElder);
                more(t);
            }};
}

class NpcActionsTest : public Testing::QuestTest {
protected:
    void SetUp() override {
        QuestTest::SetUp();
        folder_.Write("records/dialog/first.dbr", "defaultDialogTextTag,tagFirst,\ndialogTextTag1,tagLater,\n");
        // The plain elder names no dialogPak, so a pack found on it came from a quest action.
        // Tests that need a pack of its own overwrite this record before they spawn it.
        folder_.Write(kElder, "Class,Npc,\n");
    }
    /// The elder enters the world and announces itself.
    GAME::Npc* Spawn() {
        auto* elder = Track(ObjectManager::Instance().CreateObjectFromFile<GAME::Npc>(kElder));
        EXPECT_NE(elder, nullptr);
        // Creating the object alone is not enough: this is the announcement that pending actions
        // wait for.
        elder->InitialUpdate();
        return elder;
    }
    /// A fresh quest of one trigger holding the actions; the elder, when given, announces itself
    /// (as it does when its level loads) before the trigger fires.
    Trigger& FireQuest(const std::vector<KindText>& actions, GAME::Npc* present = nullptr) {
        // The repository is emptied on each call, so a trigger or action reference from an earlier
        // call must not be used after the next one.
        Quests().Reset();
        Quest* quest = Load("quests/npc.qst", QuestText("Npc", {{"", {TriggerText({}, actions)}}}));
        EXPECT_NE(quest, nullptr);
        if (present != nullptr) {
            // Needed even for an elder spawned long ago: the quest was loaded only now and has not
            // heard its earlier announcement.
            present->InitialUpdate();
        }
        Trigger& trigger = *quest->GetStep(0)->GetTrigger(0);
        // The trigger has no conditions, so a single update is enough to fire it.
        trigger.Update(false);
        return trigger;
    }
    static KindText UpdateDialog() {
        return Npc("Action_UpdateNPCDialog", [](StreamText& t) { t.Str("dialogFile", "records/dialog/first.dbr"); });
    }
};

TEST_F(NpcActionsTest, ADialogFiredBeforeItsCharacterArrivesIsGivenWhenItDoesAndSurvivesAReload) {
    Trigger& trigger = FireQuest({UpdateDialog()});
    // The reference form of the cast throws when the action is of another class, so a wrong class
    // name in the quest text ends the test here.
    auto& action = dynamic_cast<Action_UpdateNPCDialog&>(*trigger.GetAction(0));
    EXPECT_TRUE(action.IsPendingFire());
    GAME::Npc* elder = Spawn();
    auto* pak = dynamic_cast<NpcDialogPak*>(elder->GetDialogPak());
    ASSERT_NE(pak, nullptr);
    EXPECT_FALSE(action.IsPendingFire());
    EXPECT_FALSE(pak->GetCurrentDialog()->WasPlayed());

    elder->StartConversation(hero_->GetObjectId());
    EXPECT_TRUE(action.HasNoPrimaryDialog()) << "the player has heard the first line";

    // Save the state, load the quest again and replay: the pack comes back without its first line.
    IOStreamWrite saved("", 1, false, 0);
    // The same method saves and loads, depending on the stream it is given. It has to run before
    // the repository is reset, while the trigger still exists.
    trigger.StreamState(saved);
    // The size is passed along because the state is binary: a zero byte would otherwise end the
    // string early.
    const std::string bytes(reinterpret_cast<const char*>(saved.GetData()), saved.GetSize());
    Quests().Reset();
    Quest* quest = Load("quests/npc.qst", QuestText("Npc", {{"", {TriggerText({}, {UpdateDialog()})}}}));
    ASSERT_NE(quest, nullptr);
    folder_.Write("npcstate.bin", bytes);
    IOStreamRead reader("npcstate.bin", IOStreamRead::kGameFile, false, 0);
    Trigger& reloaded = *quest->GetStep(0)->GetTrigger(0);
    // The state goes in before the replay, so that the replay knows the first line was already
    // heard.
    reloaded.StreamState(reader);
    elder->InitialUpdate();
    reloaded.ReplayActions(hero_->GetObjectId());
    // Fetched again, as the replay may have replaced the pack that the old pointer referred to.
    pak = dynamic_cast<NpcDialogPak*>(elder->GetDialogPak());
    ASSERT_NE(pak, nullptr);
    EXPECT_TRUE(pak->GetCurrentDialog()->WasPlayed());
}

TEST_F(NpcActionsTest, ClearingTakesThePackAndHidingAndShowingFollowCanReFire) {
    GAME::Npc* elder = Spawn();
    // Both actions run in one firing, in list order. The other way round, the pack would still be
    // there.
    FireQuest({UpdateDialog(), Npc("Action_ClearNPCDialog")}, elder);
    EXPECT_EQ(elder->GetDialogPak(), nullptr) << "cleared after it was given";
    Trigger& hide = FireQuest({Npc("Action_HideNpc", [](StreamText& t) { t.Bool("canReFire", false); })}, elder);
    EXPECT_FALSE(elder->IsVisible());
    // Shown by hand, so that a replayed hide would be noticed.
    elder->SetVisible(true);
    hide.ReplayActions(0);
    EXPECT_TRUE(elder->IsVisible()) << "a hide that may not fire again is not replayed";
    Trigger& show = FireQuest({Npc("Action_HideNpc"), Npc("Action_ShowNpc")}, elder);
    EXPECT_TRUE(elder->IsVisible());
    // Hidden by hand, so that only a replayed show can make the next check pass.
    elder->SetVisible(false);
    show.ReplayActions(0);
    EXPECT_TRUE(elder->IsVisible()) << "hidden, then shown again, on the replay too";
}

TEST_F(NpcActionsTest, AMarkerOnceTalkedToComesBackUsedUpAfterAReload) {
    folder_.Write(kElder, "Class,Npc,\ndialogPak,records/dialog/first.dbr,\n");
    GAME::Npc* elder = Spawn();
    // Type 1 gives the exclamation marker. Talking turns it into its used-up form, and that form
    // is what must survive the reload.
    const KindText illuminate = Npc("Action_IlluminateNpc", [](StreamText& t) { t.Int("type", 1); });
    Trigger& trigger = FireQuest({illuminate}, elder);
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kExclamation);
    auto& action = dynamic_cast<Action_IlluminateNpc&>(*trigger.GetAction(0));
    elder->StartConversation(hero_->GetObjectId());
    EXPECT_TRUE(action.IsDeluminate());
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kExclamationDone);

    IOStreamWrite saved("", 1, false, 0);
    trigger.StreamState(saved);
    folder_.Write("markstate.bin", std::string(reinterpret_cast<const char*>(saved.GetData()), saved.GetSize()));
    Quests().Reset();
    // A marker that is neither the fresh nor the used-up exclamation, so the final check can't
    // pass on a leftover from before the reload.
    elder->SetMarker(NpcMarkers::kAnchor);
    Quest* quest = Load("quests/npc.qst", QuestText("Npc", {{"", {TriggerText({}, {illuminate})}}}));
    ASSERT_NE(quest, nullptr);
    IOStreamRead reader("markstate.bin", IOStreamRead::kGameFile, false, 0);
    quest->GetStep(0)->GetTrigger(0)->StreamState(reader);
    elder->InitialUpdate();
    quest->GetStep(0)->GetTrigger(0)->ReplayActions(0);
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kExclamationDone) << "not the fresh marker";

    Trigger& odd = FireQuest({Npc("Action_IlluminateNpc", [](StreamText& t) { t.Int("type", 5); })}, elder);
    // The description shortens records/creature/npc/elder.dbr to "elder", and a type without a
    // marker name reads as [empty].
    EXPECT_EQ(odd.GetAction(0)->BuildDescription(), "Illuminate {Belder} as {B[empty]}");
}

TEST_F(NpcActionsTest, ACharacterStartsTalkingOnlyWhenItIsThereWhenItsActionFires) {
    // Listens from before the first firing, so an event sent at any point of the test is counted.
    EventLog<GameEvent_ConversationBegin> talks("GameEvent_ConversationBegin");
    FireQuest({Npc("Action_TalkNPC")});
    GAME::Npc* elder = Spawn();
    EXPECT_TRUE(talks.events.empty()) << "an action that found nobody gives up";
    // A new quest with the same action, this time with the elder in the world before the trigger
    // fires: exactly one conversation begins.
    FireQuest({Npc("Action_TalkNPC")}, elder);
    ASSERT_EQ(talks.events.size(), 1u);
    EXPECT_EQ(talks.events[0].characterId, hero_->GetObjectId());
}

} // namespace
} // namespace GAME

#include "Game/Quests/ProxyActions.h"
#include "Game/WorldObjects/Proxy.h"

namespace GAME {
namespace {

TEST_F(NpcActionsTest, ADisabledProxySpawnsNothingOnceItAppears) {
    folder_.Write("records/proxies/den.dbr", "Class,Proxy,\n");
    Trigger& trigger =
        FireQuest({{"Action_DisableProxy", [](StreamText& t) { t.Str("proxy", "records/proxies/den.dbr"); }}});
    auto& action = dynamic_cast<Action_DisableProxy&>(*trigger.GetAction(0));
    EXPECT_TRUE(action.IsPendingFire());
    auto* den = Track(ObjectManager::Instance().CreateObjectFromFile<Proxy>("records/proxies/den.dbr"));
    ASSERT_NE(den, nullptr);
    GameEvent_GenericEntityInitialUpdate appeared;
    // Differs from the quest's "records/proxies/den.dbr" in case and slashes on purpose: the
    // action has to match the two as the same record.
    appeared.recordName = "Records\\Proxies\\Den.dbr";
    // The event carries the id of the den that appeared, and that den is the one checked below.
    appeared.objectId = den->GetObjectId();
    EventManager::Instance()->SendEvent(appeared, "GameEvent_GenericEntityInitialUpdate");
    EXPECT_TRUE(den->HasSpawned()) << "disabled: it counts as spawned and spawns no more";
    EXPECT_FALSE(action.IsPendingFire());
    EXPECT_TRUE(action.IsReplayedOnLoad());
}

} // namespace
} // namespace GAME

#include "Game/Quests/CreatureActions.h"

namespace GAME {
namespace {

TEST_F(NpcActionsTest, AnEmptyNameMakesTheLocalPlayerInvincibleAndTheReplayObeysCanReFire) {
    Trigger& trigger = FireQuest({{"Action_SetCharacterInvincible", [](StreamText& t) {
                                       t.Str("npc", "").Bool("invincible", true).Bool("canReFire", false);
                                   }}});
    auto& action = dynamic_cast<Action_SetCharacterInvincible&>(*trigger.GetAction(0));
    EXPECT_TRUE(hero_->IsInvincible());
    EXPECT_FALSE(action.IsPendingFire());
    // Switched off by hand: if the replay ignored canReFire, the hero would be invincible again.
    hero_->SetInvincible(false);
    trigger.ReplayActions(0);
    EXPECT_FALSE(hero_->IsInvincible()) << "not switched again";
    EXPECT_EQ(action.BuildDescription(), "Make {B[empty]} invincible");

    folder_.Write("records/controllers/wolf.dbr", "Class,ControllerMonster,\n");
    // Replaces the fixture's wolf record, which names no controller, before the wolf is created.
    folder_.Write(kWolf, "Class,Monster,\ncontroller,records/controllers/wolf.dbr,\n");
    Trigger& wolves = FireQuest({{"Action_SetCharacterInvincible", [](StreamText& t) {
                                      t.Str("npc", kWolf).Bool("invincible", true).Bool("canReFire", true);
                                  }}});
    auto& pending = dynamic_cast<Action_SetCharacterInvincible&>(*wolves.GetAction(0));
    EXPECT_TRUE(pending.IsPendingFire()) << "no wolf yet";
    Monster* wolf = SpawnWolf();
    ASSERT_NE(wolf, nullptr);
    // SpawnWolf only creates the monster, unlike Spawn for the elder, so the announcement is made
    // here.
    wolf->InitialUpdate();
    EXPECT_TRUE(wolf->IsInvincible());
    EXPECT_FALSE(pending.IsPendingFire());
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

class NpcMemoryTest : public NpcActionsTest {
protected:
    /// The elder's region unloads and loads again: the old object goes, a new one of the record
    /// enters the world.
    GAME::Npc* Recreate(GAME::Npc* elder) {
        ObjectManager::Instance().DestroyObject(elder);
        // Destruction is only queued by the call before. Flushing it makes sure the old elder is
        // gone before the new one enters. The pointer passed in is dead afterwards, so callers
        // must take the returned one.
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        return Spawn();
    }
    static KindText Illuminate(int32_t type) {
        return Npc("Action_IlluminateNpc", [=](StreamText& t) { t.Int("type", type); });
    }
};

TEST_F(NpcMemoryTest, ARecreatedNpcSpeaksAndShowsWhatItsQuestGaveIt) {
    folder_.Write(kElder, "Class,Npc,\ndialogPak,records/dialog/own.dbr,\n");
    folder_.Write("records/dialog/own.dbr", "defaultDialogTextTag,tagOwn,\n");
    GAME::Npc* elder = Spawn();
    EXPECT_EQ(elder->GetDialogPakName(), "records/dialog/own.dbr");
    Trigger& trigger = FireQuest({UpdateDialog(), Illuminate(2)}, elder);
    EXPECT_EQ(elder->GetDialogPakName(), "records/dialog/first.dbr");
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kQuestion);
    // The hero keeps its links under the normalized path, not under the record name as written.
    const std::string name = GetNormalizedPath(kElder);
    EXPECT_TRUE(hero_->HasNpcDialogLink(name));
    EXPECT_TRUE(hero_->HasNpcIlluminationLink(name));

    // The record's own pack goes in first without forgetting the quest's, which comes back.
    elder = Recreate(elder);
    EXPECT_EQ(elder->GetDialogPakName(), "records/dialog/first.dbr");
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kQuestion);
    // Index 1 is the illumination and 0 the dialog, as listed in the quest. The trigger is still
    // valid because no other quest was fired in between.
    EXPECT_EQ(elder->GetIlluminationAction(), trigger.GetAction(1));
    EXPECT_EQ(elder->GetDialogAction(), trigger.GetAction(0));

    // Talked to, the marker is used up, and stays so when the elder comes back.
    elder->StartConversation(hero_->GetObjectId());
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kQuestionDone);
    EXPECT_FALSE(Quests().IsConversationActive()) << "no window keeps the conversation open";
    elder = Recreate(elder);
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kQuestionDone);

    // A cleared pack is remembered as no action: the record's pack stays on the new elder.
    FireQuest({Npc("Action_ClearNPCDialog")}, elder);
    EXPECT_EQ(elder->GetDialogPak(), nullptr);
    elder = Recreate(elder);
    EXPECT_EQ(elder->GetDialogPakName(), "records/dialog/own.dbr");
}

TEST_F(NpcMemoryTest, ANewPackShowsTheMarkerOfItsIlluminationType) {
    GAME::Npc* elder = Spawn();
    FireQuest({UpdateDialog()}, elder);
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kQuestion) << "type 4: something new to say";
    // Talking uses the marker up until the short greeting has run out.
    folder_.Write("records/dialog/brief.dbr", "defaultDialogTextTag,tagFirst,\nshortGreetingTimerTime,2,\n");
    FireQuest({Npc("Action_UpdateNPCDialog", [](StreamText& t) { t.Str("dialogFile", "records/dialog/brief.dbr"); })},
              elder);
    elder->StartConversation(hero_->GetObjectId());
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kQuestionDone);
    EXPECT_EQ(elder->GetDialogCountdown(), 2000);
    // One millisecond short of the 2000 that the record's 2 seconds make. The next update of 1
    // uses up the rest and brings the marker back.
    elder->Update(1999);
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kQuestionDone);
    elder->Update(1);
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kQuestion);

    // A primary quest NPC without its illumination shows the used-up exclamation with a pack.
    elder->SetIlluminationType(1);
    FireQuest({UpdateDialog()}, elder);
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kExclamationDone);
    FireQuest({Npc("Action_ClearNPCDialog")}, elder);
    EXPECT_EQ(elder->GetMarkerRecord(), "") << "no pack, no marker";
}

TEST_F(NpcMemoryTest, ABoatPassageWaitsForItsCharacterAndTheFirstOneOfferedStays) {
    // Passages differ only in tag and x, which is enough to tell which one the hero holds.
    const auto boat = [](const char* tag, int32_t x) {
        return Npc("Action_BoatDialog", [=](StreamText& t) {
            t.Bool("onOff", false).Int("x", x).Int("y", -2).Int("z", 30).Str("tag", tag);
        });
    };
    Trigger& trigger = FireQuest({boat("tagHarbour", 12)});
    auto& action = dynamic_cast<Action_BoatDialog&>(*trigger.GetAction(0));
    EXPECT_TRUE(action.IsPendingFire()) << "the ferryman is not there yet";
    EXPECT_EQ(action.BuildDescription(), "Boat Dialog {Belder} with target {B12, -2, 30}");
    EXPECT_TRUE(action.IsReplayedOnLoad());
    EXPECT_TRUE(action.IsDeferredDuringConversation());

    GAME::Npc* elder = Spawn();
    EXPECT_FALSE(action.IsPendingFire());
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kAnchor);
    const std::string name = GetNormalizedPath(kElder);
    std::vector<BoatPassage> passages;
    hero_->GetBoatPassage(name, passages);
    ASSERT_EQ(passages.size(), 1u);
    EXPECT_EQ(passages[0].textTag, "tagHarbour");
    EXPECT_EQ(passages[0].x, 12);
    EXPECT_EQ(passages[0].y, -2);
    EXPECT_EQ(passages[0].z, 30);

    // A second passage of the same character, replayed or not, leaves the first; the anchor
    // comes back with the character.
    Trigger& other = FireQuest({boat("tagIsle", 99)}, elder);
    other.ReplayActions(0);
    // Emptied first, so that the count below covers this query alone.
    passages.clear();
    hero_->GetBoatPassage(name, passages);
    ASSERT_EQ(passages.size(), 1u);
    EXPECT_EQ(passages[0].textTag, "tagHarbour");
    elder = Recreate(elder);
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kAnchor);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

// A step's own actions run when the step completes; a townsperson given new words by them still
// has those words in a game saved and loaded again, as the actions of the step's triggers do.
TEST_F(NpcMemoryTest, WordsGivenWhenAStepCompletesComeBackAfterASavedGameIsLoaded) {
    GAME::Npc* elder = Spawn();
    // Built by a function so that both loads read identical text. The step's one trigger has
    // neither conditions nor actions; the dialog action belongs to the step itself.
    const auto quest = [] { return QuestText("Npc", {{"", {TriggerText({}, {})}, {UpdateDialog()}}}); };
    Quests().Reset();
    Quest* loaded = Load("quests/npc.qst", quest());
    ASSERT_NE(loaded, nullptr);
    elder->InitialUpdate();
    Quests().RebuildActiveTriggers();
    // The hero's update comes before the quests', the same order as in a frame of play, and
    // completes the step without firing the trigger by hand.
    hero_->Update(16);
    Quests().Update(16);
    ASSERT_TRUE(loaded->GetStep(0)->IsComplete());
    EXPECT_EQ(elder->GetDialogPakName(), "records/dialog/first.dbr") << "the step's own action gave the words";

    Quests().SaveQuests(MainFolder(), BackupFolder(), "Quest.myw", kSlot, "Hero", true);
    // The save has to be finished before the repository it was taken from is reset.
    Quests().WaitForSave();
    Quests().Reset();
    // Without this the hero's link would hand the quest's pack to the recreated elder, and the
    // check would say nothing about the saved game.
    hero_->RemoveNpcDialogLink(GetNormalizedPath(kElder));
    elder = Recreate(elder);
    EXPECT_NE(elder->GetDialogPakName(), "records/dialog/first.dbr") << "a new game knows nothing of the quest";
    loaded = Load("quests/npc.qst", quest());
    ASSERT_NE(loaded, nullptr);
    // The quest file supplies the definitions and must be loaded first; the save then fills in
    // their progress.
    Quests().LoadQuests(MainFolder(), "Quest.myw", kSlot, false);
    elder->InitialUpdate();
    ASSERT_TRUE(loaded->GetStep(0)->IsComplete());
    // The step is already complete after loading, so its actions don't run by completing it again;
    // the replay has to bring the words back.
    Quests().ReplayFiredTriggers();
    EXPECT_EQ(elder->GetDialogPakName(), "records/dialog/first.dbr");
}

} // namespace
} // namespace GAME
