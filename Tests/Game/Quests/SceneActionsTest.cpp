/*
 * Runs quest scene actions through a real trigger and checks what they send or change. Fire loads
 * a quest of one step and one trigger without conditions, so a single trigger update executes the
 * whole action list before Fire returns. The tests then read the events caught meanwhile, or the
 * state of the clock and the jukebox. Event logs must therefore exist before Fire is called.
 */
#include "Game/Quests/SceneActions.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Sound/Jukebox.h"
#include "Game/Quests/Trigger.h"
#include "Tests/Game/Quests/QuestKinds.h"

namespace GAME {
namespace {

using Testing::EventLog;
using Testing::KindText;
using Testing::QuestText;
using Testing::StreamText;
using Testing::TriggerText;

class SceneActionsTest : public Testing::QuestTest {
protected:
    Trigger& Fire(const std::vector<KindText>& actions, uint32_t target = 0) {
        Quests().Reset();
        Quest* quest = Load("quests/scene.qst", QuestText("Scene", {{"", {TriggerText({}, actions)}}}));
        EXPECT_NE(quest, nullptr);
        Trigger& trigger = *quest->GetStep(0)->GetTrigger(0);
        // Set before the update, because the actions run inside it.
        trigger.SetTarget(target);
        // False leaves the condition check in force; the empty condition list passes it at once.
        trigger.Update(false);
        return trigger;
    }
};

TEST_F(SceneActionsTest, ScreenFadesShakesAndTeleportsGoOutAsEventsInWholeMilliseconds) {
    EventLog<GameEvent_ScreenFade> fades("GameEvent_ScreenFade");
    EventLog<GameEvent_CameraShake> shakes(GameEvent_CameraShake::kName);
    EventLog<GameEvent_TeleportPlayer> teleports("GameEvent_TeleportPlayer");
    Fire({{"Action_ScreenFade",
           [](StreamText& t) { t.Float("fadeInOutInSecs", 0.5f).Float("blackoutInSecs", 2.2505f); }},
          {"Action_ScreenShake", [](StreamText& t) { t.Int("duration", 0).Int("amplitude", 4); }},
          {"Action_ScreenShake", [](StreamText& t) { t.Int("duration", 300).Int("amplitude", 4); }},
          {"Action_TeleportPlayer",
           [](StreamText& t) { t.Float("xCoord", 1.5f).Float("yCoord", 2.0f).Float("zCoord", 3.0f); }}});
    ASSERT_EQ(fades.events.size(), 1u);
    EXPECT_EQ(fades.events[0].fadeMs, 500);
    // 2.2505 s is about 2250.5 ms, which rounding up would make 2251.
    EXPECT_EQ(fades.events[0].blackOutMs, 2250) << "the fraction of a millisecond is dropped";
    // The action's text gives no colour, so this is the default it sends.
    EXPECT_EQ(fades.events[0].colour, (std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}));
    // Two shakes ran, with durations 0 and 300; only the second raised an event.
    ASSERT_EQ(shakes.events.size(), 1u) << "a shake without a duration sends nothing";
    EXPECT_FLOAT_EQ(shakes.events[0].duration, 300.0f);
    ASSERT_EQ(teleports.events.size(), 1u);
    EXPECT_FLOAT_EQ(teleports.events[0].x, 1.5f);
    // The text names no region either, and -1 goes out in its place.
    EXPECT_EQ(teleports.events[0].region, -1);
}

TEST_F(SceneActionsTest, TheClockAndTheAmbienceFollowTheirActions) {
    Trigger& trigger = Fire(
        {{"Action_SetTimeOfDay", [](StreamText& t) { t.Float("timeOfDay", 7.5f).Int("enableTimeProgression", 0); }},
         {"Action_LoadAmbientPlaylist", [](StreamText& t) { t.Str("playlist", "records/sounds/woods.dbr"); }},
         {"Action_DebugText", [](StreamText& t) { t.Str("debugText", "hello"); }},
         {"Action_PlaySoundEffect", [](StreamText& t) { t.Str("soundEffect", kWolf); }}});
    EXPECT_NEAR(DayNightCycle::Get().GetTimeOfDay(), 7.5f, 0.01f);
    // Actions are indexed in the order written: 0 is the clock, 1 the playlist, 2 the debug text.
    EXPECT_FALSE(trigger.GetAction(0)->IsDeferredDuringConversation());
    EXPECT_TRUE(trigger.GetAction(1)->IsDeferredDuringConversation());
    EXPECT_EQ(trigger.GetAction(0)->BuildDescription(), "Set Time Of Day to {B7.5} Hour");
    EXPECT_EQ(trigger.GetAction(2)->BuildDescription(), "Display Debug Text {B\"hello\"}");
    // The playlist may still be waiting or may already have become the current one, so both names
    // are joined and searched together.
    const std::string pending =
        gGameEngine->GetJukebox().GetPendingAmbient() + gGameEngine->GetJukebox().GetCurrentAmbient();
    EXPECT_NE(pending.find("woods"), std::string::npos);
    for (int i = 0; i < trigger.GetActionCount(); ++i) {
        EXPECT_FALSE(trigger.GetAction(i)->IsReplayedOnLoad());
    }
}

} // namespace
} // namespace GAME
