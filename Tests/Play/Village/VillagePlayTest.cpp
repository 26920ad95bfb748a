// The sample valley played by touch in the real program: the hero starts in the village, is
// pictured there by day and by night, taps the elder and is given the hunt for a wolf's fang,
// walks the street with the stick across the border into the fields, fells a wolf with the attack
// button, picks up the fang it leaves, walks back and talks to the healer, who pays; then the hero
// walks on through the fields, where a waystone takes it, across the next border to the raiders'
// ruined camp. A second hero, who has done the elder's first errand, is asked by the elder to break
// the raiders and walks to the ruined fort, the fields' name showing between its ornaments as it
// passes into them. Each part of the valley sounds of its own: wind and birds about the village,
// crickets in the fields. Every SDL event goes through the program's own input path; pictures go to the
// screenshot folder.
#include "Engine/Core/Engine.h"
#include "Engine/Sound/AmbientSession.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/MusicSession.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Npc.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/WorldObjects/StrategicMovementKinds.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/SampleGame.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

namespace GAME::Testing {
namespace {

constexpr SDL_FingerID kAttackFinger = PlayerSteps::kActionFinger;

/// From the village's start along its street round the old rock and a few steps over the border
/// into the fields, where their sounds and their name begin (valley x, z).
const std::vector<Vec2> kWayOverTheFieldsBorder = {{20.0f, 31.0f}, {24.0f, 31.5f}, {27.5f, 39.0f}, {36.0f, 39.0f},
                                                   {39.5f, 31.5f}, {64.0f, 31.0f}, {70.0f, 31.0f}};

class VillagePlay : public HudPlayBase {
protected:
    unsigned Seed() const override { return 11; }

    /// The bronze pixels of a picture where the left ornament of an area title stands: on the
    /// title's line, a third down the screen, left of the middle.
    int OrnamentPixels(const std::vector<uint8_t>& rgba) const {
        int count = 0;
        const int y0 = height_ / 3 - 12;
        for (int y = y0; y < y0 + 24; ++y) {
            for (int x = width_ / 2 - 360; x < width_ / 2 - 60; ++x) {
                const uint8_t* p = &rgba[static_cast<size_t>((y * width_ + x) * 4)];
                const int r = p[0];
                const int g = p[1];
                const int b = p[2];
                count += r > 170 && g > 130 && r > b + 70 && g > b + 50 ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(VillagePlay, TheHeroTakesTheElderFangFromTheVillageToTheFieldsAndBackThenWalksToTheCamp) {
    // The player pinches two fingers together in the middle of the screen to draw the camera back
    // and see more of the village.
    const Vec2 middle{static_cast<float>(width_) / 2.0f, static_cast<float>(height_) / 2.0f};
    Finger(SDL_FINGERDOWN, 4, {middle.x - 160.0f, middle.y - 100.0f});
    Finger(SDL_FINGERDOWN, 5, {middle.x + 160.0f, middle.y + 100.0f});
    Step();
    for (int i = 1; i <= 10; ++i) {
        Finger(SDL_FINGERMOTION, 4, {middle.x - 160.0f + 11.0f * i, middle.y - 100.0f + 7.0f * i});
        Finger(SDL_FINGERMOTION, 5, {middle.x + 160.0f - 11.0f * i, middle.y + 100.0f - 7.0f * i});
        Step();
    }
    Finger(SDL_FINGERUP, 4, {middle.x - 50.0f, middle.y - 30.0f});
    Finger(SDL_FINGERUP, 5, {middle.x + 50.0f, middle.y + 30.0f});
    Steps(20);
    Picture("village_day");

    // The elder waits at the edge of the street; a tap on him walks the hero there and opens the
    // talk, and the quest is given.
    ASSERT_TRUE(steps_.WalkThrough(kWayToTheElder));
    ASSERT_TRUE(steps_.TalkTo(kElder)) << "the elder's words show";
    Picture("village_elder");
    // The same spot after dark: the torches burn and the cottage's window glows.
    DayNightCycle::Get().SetTimeOfDay(23.6f);
    Steps(5);
    Picture("village_night");
    DayNightCycle::Get().SetTimeOfDay(14.0f);
    Steps(5);
    Quest* quest = QuestOfFile(kQuestFile);
    ASSERT_NE(quest, nullptr);
    ASSERT_TRUE(Until([&] { return Hero()->HasTriggerToken("elderFangGiven"); }, 120)) << "the elder gives the hunt";
    EXPECT_TRUE(quest->IsStarted());

    // The hero takes up a sword and walks the street east, across the border into the fields.
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
    Steps(60);
    ASSERT_TRUE(steps_.WalkThrough(kWayIntoTheFields));
    EXPECT_EQ(Hero()->GetPosition().GetRegion(), world_->GetRegion(1)) << "the hero is in the fields";
    Picture("fields");

    // Up through the pasture gate toward the copse: a wolf comes, and the attack button fells it.
    ASSERT_TRUE(steps_.WalkThrough({{98.0f, 31.0f}, {104.0f, 36.0f}}));
    const Vec2 attack = AttackButtonCentre();
    uint32_t felled = 0;
    for (int round = 0; round < 40 && felled == 0; ++round) {
        if (steps_.Near<Monster>(kWolf, 10.0f) == nullptr) {
            steps_.WalkThrough({{104.0f, 40.0f + static_cast<float>(round % 4)}}, 60);
        }
        Finger(SDL_FINGERDOWN, kAttackFinger, attack);
        Until(
            [&] {
                for (Entity* entity : steps_.EntitiesNear(12.0f)) {
                    auto* wolf = dynamic_cast<Monster*>(entity);
                    if (wolf != nullptr && NameIs(*wolf, kWolf) && wolf->GetLifeState() != LifeState::Alive) {
                        felled = wolf->GetObjectId();
                        return true;
                    }
                }
                return false;
            },
            60);
        Finger(SDL_FINGERUP, kAttackFinger, attack);
        Step();
        if (Hero()->GetLifeState() != LifeState::Alive) {
            Picture("fields_fallen");
        }
        ASSERT_EQ(Hero()->GetLifeState(), LifeState::Alive) << "a level-one hero with a sword outlasts a wolf";
    }
    ASSERT_NE(felled, 0u) << "a wolf is felled";
    Picture("fields_wolf");

    // The fang lies by the wolf once it has come to rest. The hero steps up to it, the HUD picks
    // it as the thing at hand, and the action button picks it up.
    Item* fang = nullptr;
    ASSERT_TRUE(Until(
        [&] {
            fang = steps_.Near<Item>(kFang, 15.0f);
            return fang != nullptr && !fang->HasPhysicsObject();
        },
        200))
        << "the wolf leaves its fang";
    const uint32_t fangId = fang->GetObjectId();
    const Vec2 fangAt = steps_.ValleyPoint(fang->GetCoords().GetOrigin());
    for (int attempt = 0; attempt < 5 && fang->IsInWorld(); ++attempt) {
        steps_.WalkThrough({{fangAt.x, fangAt.y + 1.2f}}, 200);
        if (!Until([&] { return ui_->GetHighlight().GetId() == fangId; }, 120)) {
            continue;
        }
        Finger(SDL_FINGERDOWN, kAttackFinger, attack);
        Until([&] { return !fang->IsInWorld(); }, 60);
        Finger(SDL_FINGERUP, kAttackFinger, attack);
        Until([&] { return !fang->IsInWorld(); }, 90);
    }
    ASSERT_TRUE(Until([&] { return Hero()->HasTriggerToken("elderFangFound"); }, 400))
        << "the fang is picked up and the hunt is done; the hero has the fang: " << Hero()->HasItem(kFang)
        << ", the fang in the world: " << fang->IsInWorld() << ", the hero " << Brain()->GetCurrentStateName()
        << ", the kill counted: " << quest->GetStep(1)->IsComplete();
    EXPECT_TRUE(Hero()->HasItem(kFang));

    // Back along the street to the healer by the well, who takes the fang and pays.
    const int32_t gold = Hero()->GetMoney();
    ASSERT_TRUE(steps_.WalkThrough({{98.0f, 31.0f},
                                    {84.0f, 30.5f},
                                    {64.0f, 31.0f},
                                    {42.0f, 31.5f},
                                    {36.0f, 39.0f},
                                    {27.5f, 39.0f},
                                    {24.0f, 31.0f},
                                    {24.0f, 27.0f}},
                                   600));
    ASSERT_TRUE(steps_.TalkTo(kHealer)) << "the healer's words show";
    ASSERT_TRUE(Until([&] { return quest->IsComplete(); }, 200)) << "the quest is finished";
    Picture("village_healer");
    // The reward is paid once the talk is over: the hero walks off to the street.
    ASSERT_TRUE(steps_.WalkThrough({{24.0f, 31.0f}}));
    ASSERT_TRUE(Until([&] { return !ui_->GetPlayerHud()->IsDialogWindowShown(); }, 300)) << "the talk ends";
    Steps(5);
    EXPECT_EQ(Hero()->GetMoney(), gold + 100);
    EXPECT_FALSE(Hero()->HasItem(kFang)) << "the healer took the fang";
    EXPECT_TRUE(Hero()->HasTriggerToken("elderFangPaid")) << "the next task waits at the elder";

    // And on east through the fields across the next border to the ruined camp.
    ASSERT_TRUE(steps_.WalkThrough(kWayPastTheWaystone, 600));
    // Passing the waystone at the end of the fields makes it the place to wake after a fall.
    auto* waystone = steps_.Near<StrategicMovementRespawnShrine>(kWaystone, 8.0f);
    ASSERT_NE(waystone, nullptr);
    EXPECT_TRUE(Until([&] { return waystone->IsCurrentRespawnPoint(); }, 60)) << "the waystone takes the hero";
    ASSERT_TRUE(steps_.WalkThrough({{128.0f, 31.0f}, {140.0f, 28.0f}, {146.0f, 26.5f}}, 600));
    EXPECT_EQ(Hero()->GetPosition().GetRegion(), world_->GetRegion(2)) << "the hero stands at the camp";
    Picture("camp");
}

/// What the jukebox plays for ambience, for a failure's message.
std::string AmbienceHeard() {
    std::string heard =
        "current " + Jukebox::Get().GetCurrentAmbient() + ", pending " + Jukebox::Get().GetPendingAmbient();
    for (const AmbientSession* session :
         {Jukebox::Get().GetAmbientSession(), Jukebox::Get().GetStoredAmbientSession()}) {
        if (session != nullptr) {
            heard += ", session " + session->GetName() + " looping " + session->GetLoopName();
        }
    }
    return heard;
}

/// Whether the jukebox plays the ambience of the record with its loop of the file sounding: the
/// one playing, or the one fading in over it. The loop sounds in real time while the test's frames
/// run on a clock of their own, so it is looked for while it fades in.
bool AmbienceSounds(const std::string& record, const std::string& loop) {
    const SoundManager& sound = *gEngine->GetSoundManager();
    for (const AmbientSession* session :
         {Jukebox::Get().GetAmbientSession(), Jukebox::Get().GetStoredAmbientSession()}) {
        if (session != nullptr && session->GetName() == record && session->GetLoopName() == loop &&
            (sound.IsPlaying(session->GetLoop()) || sound.IsPlaying(session->GetNextLoop()))) {
            return true;
        }
    }
    return false;
}

TEST_F(VillagePlay, WalkingIntoTheFieldsChangesTheWindAndBirdsOfTheVillageForCrickets) {
    ASSERT_TRUE(
        Until([] { return AmbienceSounds("Records/Sounds/AmbientSessions/Valley.dbr", "Ambience/Wind.wav"); }, 900))
        << "the village's sector plays its wind: " << AmbienceHeard();
    ASSERT_NE(Jukebox::Get().GetMusicSession(), nullptr);
    EXPECT_EQ(Jukebox::Get().GetMusicSession()->GetName(), "Records/Sounds/Music/Village.dbr");

    ASSERT_TRUE(steps_.WalkThrough(kWayOverTheFieldsBorder));
    EXPECT_TRUE(
        Until([] { return AmbienceSounds("Records/Sounds/AmbientSessions/Fields.dbr", "Ambience/Crickets.wav"); }, 900))
        << "the fields' sector plays its crickets: " << AmbienceHeard();
    ASSERT_NE(Jukebox::Get().GetMusicSession(), nullptr);
    EXPECT_EQ(Jukebox::Get().GetMusicSession()->GetName(), "Records/Sounds/Music/Village.dbr")
        << "while the village's airs go on";
}

TEST_F(VillagePlay, TheElderSendsTheHeroToTheRaidersFort) {
    // This hero has done the elder's first errand.
    Hero()->AddTriggerToken(TriggerToken("elderFangPaid"));
    Steps(30);
    Quest* quest = QuestOfFile(kCampQuestFile);
    ASSERT_NE(quest, nullptr);
    EXPECT_FALSE(Hero()->HasTriggerToken("raiderCampGiven"));

    // The elder asks again.
    ASSERT_TRUE(steps_.WalkThrough(kWayToTheElder));
    ASSERT_TRUE(steps_.TalkTo(kElder)) << "the elder's words show";
    ASSERT_TRUE(Until([&] { return Hero()->HasTriggerToken("raiderCampGiven"); }, 120)) << "the elder gives the task";

    // East along the street into the fields, whose name shows between its two ornaments as the
    // hero walks in, then fades.
    ASSERT_TRUE(steps_.WalkThrough(kWayOverTheFieldsBorder));
    ASSERT_TRUE(Until([] { return gEngine->GetAreaTitleOpacity() > 0.95f; }, 200)) << "the fields' title shows";
    EXPECT_EQ(gEngine->GetAreaTitle(), "tagAreaFields");
    Picture("fields_title");
    const std::vector<uint8_t> titled = play_.LastPicture();
    ASSERT_TRUE(Until([] { return gEngine->GetAreaTitleOpacity() <= 0.0001f; }, 400)) << "and fades";
    Picture("fields_title_gone");
    EXPECT_GT(OrnamentPixels(titled) - OrnamentPixels(play_.LastPicture()), 40)
        << "the bronze ornament stands left of the title";

    // On through the fields to the ruined fort's western gap.
    ASSERT_TRUE(steps_.WalkThrough({{98.0f, 31.0f}, {114.0f, 30.5f}, {128.0f, 31.0f}, {140.0f, 28.0f}}, 600));
    EXPECT_EQ(Hero()->GetPosition().GetRegion(), world_->GetRegion(2)) << "the hero stands in the fort's gap";
    Picture("camp_gap");
}

} // namespace
} // namespace GAME::Testing
