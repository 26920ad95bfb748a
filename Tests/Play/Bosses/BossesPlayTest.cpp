// The valley's cyclops met in its hollow on the ridge, in the built sample game: a hero who has
// come through the raiders' quest walks up to the mouth of the hollow, the giant strides out to
// it, roars and strikes up its war song, charges and fights; a hero who holds its heavy blow on it
// fells it and the song dies away, one who stands and lets it come is felled. Pictures go to the
// screenshot folder as cyclops_<step>.png.
//
// The hero is set down on the ridge past the fort, as one who has cleared the raiders: its level
// and its sword are handed to it, not earned on the way.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/MusicSession.h"
#include "Engine/World/World.h"
#include "Game/AI/Bosses/ControllerCyclops.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Tests/Play/FightPlay.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/SampleGame.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME::Testing {
namespace {

constexpr const char* kCyclops = "Records/Creatures/Cyclops/Cyclops.dbr";
constexpr const char* kWarSong = "Records/Sounds/Music/CyclopsRoar.dbr";
/// On the ridge east of the fort, out of the raiders' sight, and the mouth of the hollow west of it.
constexpr Vec2 kRidgeEast{185.0f, 47.0f};
constexpr Vec2 kHollowMouth{178.0f, 45.0f};
/// Where the hero meets the charge, on open ground east of the mouth.
constexpr Vec2 kFallBack{186.0f, 44.0f};

class BossesPlay : public FightPlay {
protected:
    void SetUp() override {
        SeedCRand(11);
        FightPlay::SetUp();
    }

    /// A hero of the level the raiders' quest brings, sword in hand, set down on the ridge.
    void HeroOnTheRidge() {
        // In the program the menus' music has brought up the jukebox before a game starts, and the
        // start of play turns its music on; this test starts play without the menus.
        Jukebox::Get();
        StartNewHero();
        ASSERT_TRUE(Jukebox::Get().IsMusicEnabled());
        ASSERT_FALSE(HasFatalFailure());
        Player* hero = Hero();
        hero->AddExperience(2400, true);
        auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
        ASSERT_NE(sword, nullptr);
        ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
        Steps(3);
        hero->Warp(WorldCoords(InValley(*world_, kRidgeEast.x, kRidgeEast.y)));
        ASSERT_TRUE(SettleLoading()) << "the ridge, the sword and its blows load";
        hero->GetBio().RequestRefill();
        Steps(10);
    }
    /// The cyclops the hollow brought, or null.
    Monster* FindCyclops() const {
        for (Entity* entity : steps_.EntitiesNear(40.0f)) {
            if (entity->IsA<Monster>() && NameIs(*entity, kCyclops)) {
                return static_cast<Monster*>(entity);
            }
        }
        return nullptr;
    }
    ControllerCyclops* BrainOf(const Monster& boss) const {
        return ObjectManager::Instance().GetObject<ControllerCyclops>(boss.GetControllerId());
    }
    bool SongPlays() const {
        const EventMusicSession* song = gGameEngine->GetJukebox().GetEventSession();
        return song != nullptr && GetNormalizedPath(song->GetName()) == GetNormalizedPath(kWarSong);
    }
    bool Alive(const Character& character) const { return character.GetLifeState() == LifeState::Alive; }
    std::string StateOf(const Monster& boss) const {
        ControllerCyclops* brain = BrainOf(boss);
        return brain != nullptr ? brain->GetCurrentStateName() : "";
    }

    /// The unexpected error lines, apart from those the cyclops logs as its charge ends.
    std::string ErrorsBesidesTheCharge() const {
        std::string out;
        std::string lines = UnexpectedErrorLines(log_);
        for (size_t at = 0; at < lines.size();) {
            const size_t end = lines.find('\n', at);
            const std::string line = lines.substr(at, end - at);
            if (line.rfind("-=-=-=- Bullrun -> ", 0) != 0) {
                out += line + "\n";
            }
            at = end == std::string::npos ? lines.size() : end + 1;
        }
        return out;
    }

    PlayerSteps steps_{play_};
};

TEST_F(BossesPlay, TheCyclopsComesOutRoarsChargesAndFallsToAHeroWhoFightsIt) {
    ASSERT_NO_FATAL_FAILURE(HeroOnTheRidge());
    Player* hero = Hero();
    Monster* boss = FindCyclops();
    ASSERT_NE(boss, nullptr) << "the hollow brings its cyclops";
    const uint32_t bossId = boss->GetObjectId();
    ControllerCyclops* brain = BrainOf(*boss);
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle") << "it sleeps in its hollow, and seeing the hero does not wake it";
    Steps(60);
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle");
    Picture("cyclops_hollow");

    // The hero walks up to the mouth of the hollow: the giant strides out to it and roars.
    ASSERT_TRUE(steps_.WalkThrough({kHollowMouth}, 400, 2.0f));
    ASSERT_TRUE(Until([&] { return StateOf(*boss) != "Idle"; }, 60)) << "the hero at the mouth calls it out";
    EXPECT_EQ(StateOf(*boss), "ScriptedMove");
    // The hero falls back east while the giant comes, to meet its charge on open ground.
    ASSERT_TRUE(steps_.WalkThrough({kFallBack}, 400, 1.0f));
    EXPECT_EQ(StateOf(*boss), "ScriptedMove") << "the giant is slow on its feet";
    ASSERT_TRUE(Until([&] { return StateOf(*boss) == "Roar"; }, 600)) << "it roars at the mouth; " << StateOf(*boss);
    EXPECT_FALSE(SongPlays()) << "the song follows the roar";
    Steps(12);
    Picture("cyclops_roar");

    // As the roar ends its war song strikes up, and it charges the hero.
    bool sang = false;
    bool charged = false;
    bool songBeforeRoarEnded = false;
    for (int i = 0; i < 400 && !(sang && charged); ++i) {
        Step();
        if (SongPlays() && !sang) {
            sang = true;
            songBeforeRoarEnded = StateOf(*boss) == "Roar";
        }
        if (brain->IsCharging() && !charged) {
            charged = true;
            Steps(4);
            Picture("cyclops_charge");
        }
    }
    EXPECT_TRUE(sang) << "its war song strikes up";
    EXPECT_FALSE(songBeforeRoarEnded) << "the song waits for the end of the roar";
    ASSERT_TRUE(charged) << "it charges; " << StateOf(*boss);

    // The hero holds its heavy blow on it, the plain blow while it lacks the energy.
    SkillManager& skills = hero->GetSkillManager();
    const uint32_t heavy = skills.GetSkillIdByName(kHeavyBlow);
    const uint32_t plain = skills.GetDefaultWeaponAttackId();
    ASSERT_NE(heavy, 0u);
    bool pictured = false;
    for (int i = 0; i < 3000 && Alive(*hero) && Alive(*boss); ++i) {
        HoldStrike(hero->GetMana() >= 5.0f ? heavy : plain, *boss);
        Step();
        if (!pictured && boss->GetLife() < boss->GetMaxLife() * 0.5f) {
            Picture("cyclops_fight");
            pictured = true;
        }
    }
    ASSERT_TRUE(Alive(*hero)) << "the hero stands; cyclops life " << boss->GetLife();
    ASSERT_EQ(ObjectManager::Instance().GetObject<Monster>(bossId), boss);
    EXPECT_FALSE(Alive(*boss)) << "the cyclops falls; its life " << boss->GetLife();
    Steps(60);
    Picture("cyclops_falls");
    EXPECT_TRUE(Until([&] { return !SongPlays(); }, 600)) << "the war song dies away";
    EXPECT_EQ(ErrorsBesidesTheCharge(), "");
}

TEST_F(BossesPlay, AHeroWhoStandsBeforeTheCyclopsIsFelled) {
    ASSERT_NO_FATAL_FAILURE(HeroOnTheRidge());
    Player* hero = Hero();
    Monster* boss = FindCyclops();
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(steps_.WalkThrough({kHollowMouth}, 400, 2.0f));
    EXPECT_TRUE(Until([&] { return !Alive(*hero); }, 3000))
        << "cyclops " << StateOf(*boss) << ", hero life " << hero->GetLife();
    Picture("cyclops_careless");
    EXPECT_TRUE(Alive(*boss));
}

} // namespace
} // namespace GAME::Testing
