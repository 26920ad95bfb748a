// The valley's bosses met in their lairs, in the built sample game, each sent to by a quest that
// its fall completes. The raiders' warlord at his standard in the fort, where the raiders' quest
// ends: he lifts the fort's fallen stones over his head and hurls them at a hero who stands off,
// calls more of them down on the yard, and his theme plays while he fights in his lair; a hero who
// closes in and holds its heavy blow on him fells him, one who stands and does not fight is felled.
// The cyclops in its hollow: a hero who has
// come through the raiders' quest walks up to the mouth of the hollow, the giant strides out to
// it, roars, charges and fights, and its theme plays while it comes at the hero in its lair; a
// hero who holds its heavy blow on it fells it and the theme ends on the giant's fall, one who
// stands and lets it come is felled and the theme ends on his. The warden rises on its barrow in
// the fields only once its quest sends the hero there, and never moves: it leaves alone a hero it
// sees beyond its reach, throws at one within it, and breaks before one who closes in; one who
// stands off is felled. Pictures go to the screenshot folder as warlord_<step>.png,
// cyclops_<step>.png and warden_<step>.png.
//
// The hero is set down as one who has come through the quests before the fight: its experience
// and its sword are handed to it, not earned on the way.
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/MusicSession.h"
#include "Engine/World/World.h"
#include "Game/AI/Bosses/ControllerCyclops.h"
#include "Game/AI/Bosses/ControllerOrmenos.h"
#include "Game/AI/Bosses/ControllerStationaryMonster.h"
#include "Game/Characters/BossMonsters.h"
#include "Game/Characters/CharacterRagDoll.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/TriggerToken.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/Skill_AttackTelekinesis.h"
#include "Game/WorldObjects/ProjectileTelekinesis.h"
#include "Tests/Play/FightPlay.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/SampleGame.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kWarlord = "Records/Creatures/Warlord/Warlord.dbr";
constexpr const char* kStoneHurl = "Records/Creatures/Warlord/StoneHurl.dbr";
constexpr const char* kRaiderWatch = "Records/Creatures/Camp/RaiderWatch.dbr";
constexpr const char* kCyclops = "Records/Creature/Monster/QuestBosses/BOSS_GreekDarivoz_Megalesios_21.dbr";
constexpr const char* kWarden = "Records/Creature/Monster/QuestBosses/BOSS_EgyptDarivoz_Aktaios_27.dbr";
constexpr const char* kRaiderQuest = "Quests/Valley/RaiderCamp.qst";
constexpr const char* kHollowQuest = "Quests/Valley/CyclopsHollow.qst";
constexpr const char* kBarrowQuest = "Quests/Valley/WardenBarrow.qst";
/// East of the fort, beyond the warlord's sight; in his lair before the eastern breach, where the
/// stones reach; and at the foot of his standard.
constexpr Vec2 kEastOfTheFort{188.0f, 22.0f};
constexpr Vec2 kBeforeTheBreach{175.0f, 23.5f};
constexpr Vec2 kAtTheStandard{168.0f, 21.0f};
/// On the ridge east of the fort, out of the raiders' sight, and the mouth of the hollow west of it.
constexpr Vec2 kRidgeEast{185.0f, 47.0f};
constexpr Vec2 kHollowMouth{178.0f, 45.0f};
/// Where the hero meets the charge, on open ground east of the mouth.
constexpr Vec2 kFallBack{186.0f, 44.0f};
/// North of the barrow in the fields' south-east corner, beyond the warden's sight; on its slope,
/// seen but beyond the reach of its shards; and within their reach.
constexpr Vec2 kNorthOfTheBarrow{116.0f, 26.0f};
constexpr Vec2 kBarrowSlope{116.0f, 20.0f};
constexpr Vec2 kInTheWardensReach{116.0f, 15.0f};

/// The experience a hero of the campaign has earned when it meets each boss, by the sample game's
/// records at the first difficulty. A kill is worth its monster's experience, a twentieth more or
/// less for each level the monster stands above or below the hero; a level is left at a thousand
/// times the square of its number. The quests pay in gold and give no item: the hero fights with
/// a plain short sword, a blade a newcomer can buy from the smith.
/// At the fort: the copse's three wolves of the first level (500, 500 and, once the second has
/// brought the second level, 475), the fang's 50 and the watch of three raiders of the second
/// level (500 each at the least): the second level.
constexpr uint32_t kAtTheFort = 1525 + 1500;
/// The raiders' quest done: the warlord of the fifth level (3000, and 450 more to a hero of the
/// second) and the quest's 400: the third level.
constexpr uint32_t kRaidersCleared = kAtTheFort + 3450 + 400;
/// The hollow's quest done: the cyclops of the fourth level (3000, and 150 more to a hero of the
/// third) and the quest's 800: the fourth level.
constexpr uint32_t kHollowCleared = kRaidersCleared + 3150 + 800;

class BossesPlay : public FightPlay {
protected:
    void SetUp() override {
        SeedCRand(11);
        FightPlay::SetUp();
        // A boss fights only once its blows and the stones it hurls have loaded: each frame waits
        // for the loaders, so that a busy machine's slow loading does not eat the fight's frames.
        PlayRepeatably(11);
    }

    /// A hero of the experience the quests bring (that of the raiders' quest done unless told),
    /// sword in hand, set down at the place (on the ridge unless told).
    void HeroSetDown(Vec2 at = kRidgeEast, uint32_t experience = kRaidersCleared) {
        // In the program the menus' music has brought up the jukebox before a game starts, and the
        // start of play turns its music on; this test starts play without the menus.
        Jukebox::Get();
        StartNewHero();
        ASSERT_TRUE(Jukebox::Get().IsMusicEnabled());
        ASSERT_FALSE(HasFatalFailure());
        Player* hero = Hero();
        hero->AddExperience(experience, true);
        auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
        ASSERT_NE(sword, nullptr);
        ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
        Steps(3);
        ASSERT_NO_FATAL_FAILURE(SetDownAt(at));
        hero->GetBio().RequestRefill();
        Steps(10);
    }
    /// The hero set down at the place, on its ground once that has loaded.
    void SetDownAt(Vec2 at) {
        Player* hero = Hero();
        hero->Warp(WorldCoords(InValley(*world_, at.x, at.y)));
        ASSERT_TRUE(SettleLoading()) << "the ground there, the sword and its blows load";
        // The ground there may be read only once the view has followed the hero: then set him on it.
        ASSERT_TRUE(Until([&] { return !steps_.GroundLoading(hero->GetPosition()); }, 600)) << "the ground loads";
        hero->Warp(WorldCoords(InValley(*world_, at.x, at.y)));
        ASSERT_LT(
            std::abs(hero->GetPosition().GetRegionPosition().y - InValley(*world_, at.x, at.y).GetRegionPosition().y),
            0.5f)
            << "the hero stands on the ground";
    }
    /// Fells the boss at a stroke and steps until his death has played out; his id.
    uint32_t FellAtAStroke(Monster& boss) {
        const uint32_t id = boss.GetObjectId();
        boss.LoseLife("", boss.GetLife() + 1.0f);
        EXPECT_TRUE(Until(
            [&] {
                const auto* fallen = ObjectManager::Instance().GetObject<Monster>(id);
                return fallen == nullptr || fallen->GetLifeState() == LifeState::Dead;
            },
            CharacterRagDoll::kMaxSteps + 300))
            << "the boss's death plays out";
        return id;
    }
    /// Whether a boss of the record stands alive within reach of the hero.
    bool BossStands(const char* record) const {
        const Monster* boss = FindBoss(record);
        return boss != nullptr && Alive(*boss);
    }
    /// The monster of the record near the hero (the cyclops its hollow brought, the warden on its
    /// barrow), or null.
    Monster* FindBoss(const char* record = kCyclops) const {
        for (Entity* entity : steps_.EntitiesNear(40.0f)) {
            if (entity->IsA<Monster>() && NameIs(*entity, record)) {
                return static_cast<Monster*>(entity);
            }
        }
        return nullptr;
    }
    Monster* FindCyclops() const { return FindBoss(kCyclops); }
    /// A hero sent to the fort by the elder and past the raiders' watch, as though he had broken it
    /// on the way in: the warlord at his standard, or null.
    Monster* SentToTheWarlord() {
        Hero()->AddTriggerToken(TriggerToken("raiderCampGiven"));
        Monster* warlord = nullptr;
        Until([&] { return (warlord = FindBoss(kWarlord)) != nullptr; }, 120);
        // The watch comes with the level as the warlord does.
        int broken = 0;
        for (Entity* entity : steps_.EntitiesNear(60.0f)) {
            auto* raider = dynamic_cast<Monster*>(entity);
            if (raider != nullptr && Alive(*raider) &&
                GetNormalizedPath(raider->GetSpawnProxyName()) == GetNormalizedPath(kRaiderWatch)) {
                raider->LoseLife("", raider->GetLife() + 1.0f);
                ++broken;
            }
        }
        EXPECT_EQ(broken, 3) << "the watch of three";
        Steps(5);
        return warlord;
    }
    /// The states of the fort's stones seen so far.
    void WatchStones(std::set<ProjectileTelekinesis::State>& seen) const {
        for (Entity* entity : steps_.EntitiesNear(40.0f)) {
            if (auto* stone = dynamic_cast<ProjectileTelekinesis*>(entity)) {
                seen.insert(stone->GetState());
            }
        }
    }
    /// Finishes the giant's quest, which opens the barrow's, and waits for the warden to rise on
    /// the barrow; null when it does not.
    Monster* OpenTheBarrow() {
        FinishQuest(kHollowQuest);
        Monster* warden = nullptr;
        if (!Until([&] { return Hero()->HasTriggerToken("wardenBarrowGiven"); }, 30)) {
            ADD_FAILURE() << "the barrow's quest opens";
            return nullptr;
        }
        Until([&] { return (warden = FindBoss(kWarden)) != nullptr; }, 120);
        return warden;
    }
    /// A picture with the follow camera over the point midway between the hero and the boss (or
    /// that share of the way toward the boss), so that a boss some strides off shows whole beside
    /// the hero; the camera follows the hero again after it.
    void PictureOfBoth(const std::string& name, Character& boss, float towardBoss = 0.5f) {
        GameCamera* camera = gGameEngine->GetCamera();
        Entity* followed = camera->GetFollowedEntity();
        WorldVec3 midway = Hero()->GetPosition();
        midway.TranslateLocal((boss.GetPosition() - midway) * towardBoss + Vec3(0.0f, 1.5f, 0.0f));
        camera->SetFollowedEntity(nullptr);
        camera->SetTargetPosition(midway);
        Picture(name);
        camera->SetFollowedEntity(followed);
    }
    /// A picture with the follow camera over the place; the camera follows the hero again after it.
    void PictureOver(const std::string& name, Vec2 at) {
        GameCamera* camera = gGameEngine->GetCamera();
        Entity* followed = camera->GetFollowedEntity();
        WorldVec3 place = InValley(*world_, at.x, at.y);
        place.TranslateLocal(Vec3(0.0f, 1.5f, 0.0f));
        camera->SetFollowedEntity(nullptr);
        camera->SetTargetPosition(place);
        Steps(30);
        Picture(name);
        camera->SetFollowedEntity(followed);
    }
    /// Steps until the fallen hero's death has played out and it lies on the ground.
    bool HeroLiesFallen() {
        return Until([&] { return Hero()->GetLifeState() == LifeState::Dead; }, 300);
    }
    /// The quest's steps done, in order, as a text such as "10".
    static std::string StepsDone(const char* file) {
        Quest* quest = QuestOfFile(file);
        std::string done;
        for (int i = 0; quest != nullptr && i < quest->GetStepCount(); ++i) {
            done += quest->GetStep(i)->IsComplete() ? '1' : '0';
        }
        return done;
    }
    ControllerCyclops* BrainOf(const Monster& boss) const {
        return ObjectManager::Instance().GetObject<ControllerCyclops>(boss.GetControllerId());
    }
    /// The boss theme's part now playing, if one plays.
    std::optional<BossMusicSession::State> Theme() const {
        const BossMusicSession* theme = gGameEngine->GetJukebox().GetBossSession();
        return theme != nullptr ? std::optional(theme->GetState()) : std::nullopt;
    }
    /// Keeps the parts the boss theme has struck up so far, in order, while it plays: an ending
    /// lasts a few seconds of the sound's own time, which a loaded machine may pass within a few
    /// frames.
    void AfterFrame() override {
        if (const BossMusicSession* theme = gGameEngine->GetJukebox().GetBossSession()) {
            themeParts_ = theme->GetStartedParts();
        }
    }
    /// Steps until the theme has ended; whether it played a fight and the ending given last.
    bool ThemeEndsWith(BossMusicSession::State ending) {
        return Until([&] { return !Theme().has_value(); }, 900) &&
               std::ranges::find(themeParts_, BossMusicSession::State::Loop) != themeParts_.end() &&
               !themeParts_.empty() && themeParts_.back() == ending;
    }
    bool Alive(const Character& character) const { return character.GetLifeState() == LifeState::Alive; }
    std::string StateOf(const Monster& boss) const {
        auto* brain = ObjectManager::Instance().GetObject<ControllerMonster>(boss.GetControllerId());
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
    std::vector<BossMusicSession::State> themeParts_;
};

TEST_F(BossesPlay, TheWarlordHurlsTheFortsStonesAtAHeroWhoStandsOffAndFallsToOneWhoClosesIn) {
    ASSERT_NO_FATAL_FAILURE(HeroSetDown(kEastOfTheFort, kAtTheFort));
    Player* hero = Hero();
    auto* boss = dynamic_cast<Ormenos*>(SentToTheWarlord());
    ASSERT_NE(boss, nullptr) << "the standard brings the warlord, a boss of his own kind";
    EXPECT_EQ(hero->GetLevel(), 2);
    EXPECT_EQ(boss->GetLevel(), 5);
    const uint32_t bossId = boss->GetObjectId();
    ASSERT_NE(ObjectManager::Instance().GetObject<ControllerOrmenos>(boss->GetControllerId()), nullptr);
    auto* hurl = ObjectManager::Instance().GetObject<Skill_AttackTelekinesis>(
        boss->GetSkillManager().GetSkillIdByName(kStoneHurl));
    ASSERT_NE(hurl, nullptr);
    std::set<ProjectileTelekinesis::State> stones;
    WatchStones(stones);
    EXPECT_EQ(stones, std::set{ProjectileTelekinesis::State::Idle}) << "the fallen stones lie about his standard";
    Steps(30);
    EXPECT_FALSE(Theme().has_value()) << "no fight yet";
    PictureOfBoth("warlord_standard", *boss, 1.0f);

    // Before the eastern breach, in his lair and in his sight: he reaches for a stone, lifts it over
    // his head and hurls it, and his theme strikes up.
    ASSERT_TRUE(steps_.WalkThrough({kBeforeTheBreach}, 400, 1.0f)) << steps_.WhyNotWalked();
    const float full = hero->GetLife();
    std::set<Skill_AttackTelekinesis::Phase> phases;
    bool pictured = false;
    for (int i = 0; i < 900 && !stones.contains(ProjectileTelekinesis::State::Thrown); ++i) {
        Step();
        phases.insert(hurl->GetPhase());
        WatchStones(stones);
        if (!pictured && hurl->GetPhase() == Skill_AttackTelekinesis::Phase::Holding) {
            PictureOfBoth("warlord_lifts", *boss);
            pictured = true;
        }
    }
    EXPECT_TRUE(phases.contains(Skill_AttackTelekinesis::Phase::Lifting)) << "the stone rises";
    EXPECT_TRUE(phases.contains(Skill_AttackTelekinesis::Phase::Holding)) << "and is held over his head";
    ASSERT_TRUE(stones.contains(ProjectileTelekinesis::State::Thrown)) << "he hurls it; " << StateOf(*boss);
    EXPECT_TRUE(Theme().has_value()) << "his theme plays as he fights";
    EXPECT_EQ(gGameEngine->GetJukebox().GetBossId(), bossId);
    Steps(6);
    PictureOfBoth("warlord_hurls", *boss);

    // The hero closes in and holds its heavy blow on him; now and then he calls stones down.
    SkillManager& skills = hero->GetSkillManager();
    const uint32_t heavy = skills.GetSkillIdByName(kHeavyBlow);
    const uint32_t plain = skills.GetDefaultWeaponAttackId();
    ASSERT_NE(heavy, 0u);
    pictured = false;
    float lowest = full;
    for (int i = 0; i < 3000 && Alive(*hero) && Alive(*boss); ++i) {
        HoldStrike(hero->GetMana() >= 5.0f ? heavy : plain, *boss);
        Step();
        lowest = std::min(lowest, hero->GetLife());
        WatchStones(stones);
        if (!pictured && boss->GetLife() < boss->GetMaxLife() * 0.5f) {
            EXPECT_EQ(Theme(), BossMusicSession::State::Loop) << "the siege goes on through the fight";
            Picture("warlord_fight");
            pictured = true;
        }
    }
    EXPECT_LT(lowest, full) << "the stones and the axe tell";
    ASSERT_TRUE(Alive(*hero)) << "the hero stands; warlord life " << boss->GetLife();
    ASSERT_EQ(ObjectManager::Instance().GetObject<Monster>(bossId), boss);
    EXPECT_FALSE(Alive(*boss)) << "the warlord falls; his life " << boss->GetLife();
    EXPECT_TRUE(stones.contains(ProjectileTelekinesis::State::Dropping)) << "he called stones down on the yard";
    EXPECT_EQ(hero->GetExperience(), kAtTheFort + 3450) << "his fall is worth what the records say";
    EXPECT_EQ(hero->GetLevel(), 3);
    EXPECT_TRUE(ThemeEndsWith(BossMusicSession::State::BossDeath)) << "the theme ends on the warlord's fall";
    Picture("warlord_falls");
    // His fall is the news the elder waits for.
    EXPECT_TRUE(Until([&] { return hero->HasTriggerToken("raiderCampCleared"); }, 30));
    EXPECT_EQ(StepsDone(kRaiderQuest), "010");
    EXPECT_EQ(ErrorsBesidesTheCharge(), "");
}

TEST_F(BossesPlay, AHeroWhoStandsBeforeTheWarlordIsFelled) {
    // Set down at the foot of his standard, where he comes for the hero as soon as he is there.
    ASSERT_NO_FATAL_FAILURE(HeroSetDown(kAtTheStandard, kAtTheFort));
    Player* hero = Hero();
    Monster* boss = SentToTheWarlord();
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(Until([&] { return !Alive(*hero); }, 3000))
        << "warlord " << StateOf(*boss) << ", hero life " << hero->GetLife();
    EXPECT_TRUE(HeroLiesFallen());
    PictureOfBoth("warlord_careless", *boss);
    EXPECT_TRUE(Alive(*boss));
    EXPECT_TRUE(ThemeEndsWith(BossMusicSession::State::PlayerDeath)) << "the theme ends on the hero's fall";
}

TEST_F(BossesPlay, TheCyclopsComesOutRoarsChargesAndFallsToAHeroWhoFightsIt) {
    ASSERT_NO_FATAL_FAILURE(HeroSetDown());
    Player* hero = Hero();
    // The raiders' quest done, the next sends the hero to the giant's hollow.
    EXPECT_EQ(StepsDone(kHollowQuest), "00");
    FinishQuest(kRaiderQuest);
    ASSERT_TRUE(Until([&] { return hero->HasTriggerToken("cyclopsHollowGiven"); }, 30)) << "the hollow's quest opens";
    EXPECT_EQ(StepsDone(kHollowQuest), "10");
    Steps(5);
    Picture("cyclops_quest");
    Monster* boss = FindCyclops();
    ASSERT_NE(boss, nullptr) << "the hollow brings its cyclops";
    EXPECT_EQ(hero->GetLevel(), 3);
    EXPECT_EQ(boss->GetLevel(), 4);
    const uint32_t experience = hero->GetExperience();
    const uint32_t bossId = boss->GetObjectId();
    ControllerCyclops* brain = BrainOf(*boss);
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle") << "it sleeps in its hollow, and seeing the hero does not wake it";
    Steps(60);
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle");
    EXPECT_FALSE(Theme().has_value()) << "a sleeping giant plays no theme";
    PictureOfBoth("cyclops_hollow", *boss);

    // The hero walks up to the mouth of the hollow: the giant strides out to it and roars.
    ASSERT_TRUE(steps_.WalkThrough({kHollowMouth}, 400, 2.0f));
    ASSERT_TRUE(Until([&] { return StateOf(*boss) != "Idle"; }, 60)) << "the hero at the mouth calls it out";
    EXPECT_EQ(StateOf(*boss), "ScriptedMove");
    // The hero falls back east while the giant comes, to meet its charge on open ground.
    ASSERT_TRUE(steps_.WalkThrough({kFallBack}, 400, 1.0f));
    EXPECT_EQ(StateOf(*boss), "ScriptedMove") << "the giant is slow on its feet";
    // As it comes near the hero in its lair, its theme strikes up: the horn call, then the war song.
    std::string stateAsThemeStarts;
    const auto watchTheme = [&] {
        if (stateAsThemeStarts.empty() && Theme().has_value()) {
            stateAsThemeStarts = StateOf(*boss);
        }
    };
    ASSERT_TRUE(Until(
        [&] {
            watchTheme();
            return StateOf(*boss) == "Roar";
        },
        600))
        << "it roars at the mouth; " << StateOf(*boss);
    Steps(12);
    PictureOfBoth("cyclops_roar", *boss);

    // It charges the hero.
    bool charged = false;
    for (int i = 0; i < 400 && !charged; ++i) {
        Step();
        watchTheme();
        if (brain->IsCharging()) {
            charged = true;
            // Pictured as it bears down on the hero.
            Until([&] { return !brain->IsCharging() || steps_.DistanceToHero(boss->GetPosition()) < 6.0f; }, 120);
            PictureOfBoth("cyclops_charge", *boss);
        }
    }
    ASSERT_TRUE(charged) << "it charges; " << StateOf(*boss);
    EXPECT_NE(stateAsThemeStarts, "") << "its theme plays as it comes at the hero";
    EXPECT_NE(stateAsThemeStarts, "Idle") << "the theme waits for the giant to wake";
    EXPECT_EQ(gGameEngine->GetJukebox().GetBossId(), bossId);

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
            EXPECT_EQ(Theme(), BossMusicSession::State::Loop) << "the war song goes on through the fight";
            Picture("cyclops_fight");
            pictured = true;
        }
    }
    ASSERT_TRUE(Alive(*hero)) << "the hero stands; cyclops life " << boss->GetLife();
    ASSERT_EQ(ObjectManager::Instance().GetObject<Monster>(bossId), boss);
    EXPECT_FALSE(Alive(*boss)) << "the cyclops falls; its life " << boss->GetLife();
    // Its fall is worth what the records say, with the pay of the hollow's quest it completes.
    EXPECT_EQ(hero->GetExperience(), experience + 3150 + 800);
    EXPECT_EQ(hero->GetExperience(), kHollowCleared);
    EXPECT_TRUE(ThemeEndsWith(BossMusicSession::State::BossDeath)) << "the theme ends on the giant's fall";
    Picture("cyclops_falls");
    // Its fall completes the hollow's quest and opens the barrow's.
    EXPECT_TRUE(Until([&] { return QuestOfFile(kHollowQuest)->IsComplete(); }, 30));
    EXPECT_EQ(StepsDone(kHollowQuest), "11");
    EXPECT_FALSE(hero->HasTriggerToken("cyclopsHollowGiven"));
    EXPECT_TRUE(hero->HasTriggerToken("wardenBarrowGiven")) << "the giant's fall sends the hero on to the barrow";
    EXPECT_EQ(ErrorsBesidesTheCharge(), "");
}

TEST_F(BossesPlay, AHeroWhoStandsBeforeTheCyclopsIsFelled) {
    ASSERT_NO_FATAL_FAILURE(HeroSetDown());
    Player* hero = Hero();
    Monster* boss = FindCyclops();
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(steps_.WalkThrough({kHollowMouth}, 400, 2.0f));
    bool themed = false;
    EXPECT_TRUE(Until(
        [&] {
            themed = themed || Theme().has_value();
            return !Alive(*hero);
        },
        3000))
        << "cyclops " << StateOf(*boss) << ", hero life " << hero->GetLife();
    EXPECT_TRUE(HeroLiesFallen());
    PictureOfBoth("cyclops_careless", *boss);
    EXPECT_TRUE(Alive(*boss));
    EXPECT_TRUE(themed);
    EXPECT_TRUE(ThemeEndsWith(BossMusicSession::State::PlayerDeath)) << "the theme ends on the hero's fall";
}

TEST_F(BossesPlay, TheWardenStrikesFromItsBarrowOnlyWithinReachAndBreaksBeforeAHeroWhoClosesIn) {
    ASSERT_NO_FATAL_FAILURE(HeroSetDown(kNorthOfTheBarrow, kHollowCleared));
    Player* hero = Hero();
    // Before the hero is sent there, the barrow lies quiet.
    Steps(30);
    EXPECT_EQ(FindBoss(kWarden), nullptr) << "no warden stands on the barrow before its quest";
    // The giant's quest done, the next sends the hero to the barrow, and its warden rises.
    Monster* boss = OpenTheBarrow();
    ASSERT_NE(boss, nullptr) << "the barrow brings its warden";
    EXPECT_EQ(hero->GetLevel(), 4);
    EXPECT_EQ(StepsDone(kBarrowQuest), "10");
    const uint32_t bossId = boss->GetObjectId();
    ASSERT_NE(ObjectManager::Instance().GetObject<ControllerStationaryMonster>(boss->GetControllerId()), nullptr);
    const WorldVec3 post = boss->GetPosition();
    const auto stands = [&] { return (boss->GetPosition() - post).Length() < 0.05f; };
    EXPECT_EQ(StateOf(*boss), "Idle");
    Steps(5);
    Picture("warden_quest");

    // Up the slope, in its sight but beyond the reach of its shards: it turns back to its watch
    // every time it looks, and the hero is not struck.
    ASSERT_TRUE(steps_.WalkThrough({kBarrowSlope}, 400, 1.0f)) << steps_.WhyNotWalked();
    const float full = hero->GetLife();
    bool struck = false;
    for (int i = 0; i < 120; ++i) {
        Step();
        struck = struck || hero->GetLife() < full;
        EXPECT_NE(StateOf(*boss), "Attack") << "frame " << i;
    }
    EXPECT_FALSE(struck);
    EXPECT_TRUE(stands());
    EXPECT_FALSE(Theme().has_value()) << "no fight yet";
    Picture("warden_watch");

    // Within its reach it throws, from where it stands, and its theme strikes up.
    ASSERT_TRUE(steps_.WalkThrough({kInTheWardensReach}, 400, 1.0f)) << steps_.WhyNotWalked();
    ASSERT_TRUE(Until([&] { return StateOf(*boss) == "Attack"; }, 200)) << StateOf(*boss);
    ASSERT_TRUE(Until([&] { return hero->GetLife() < full; }, 300)) << "its shards strike the hero";
    EXPECT_TRUE(Theme().has_value()) << "its theme plays as it fights";
    EXPECT_EQ(gGameEngine->GetJukebox().GetBossId(), bossId);
    Picture("warden_throws");

    // The hero closes in and holds its heavy blow on it.
    SkillManager& skills = hero->GetSkillManager();
    const uint32_t heavy = skills.GetSkillIdByName(kHeavyBlow);
    const uint32_t plain = skills.GetDefaultWeaponAttackId();
    bool pictured = false;
    for (int i = 0; i < 3000 && Alive(*hero) && Alive(*boss); ++i) {
        HoldStrike(hero->GetMana() >= 5.0f ? heavy : plain, *boss);
        Step();
        if (!pictured && boss->GetLife() < boss->GetMaxLife() * 0.5f) {
            EXPECT_EQ(Theme(), BossMusicSession::State::Loop);
            Picture("warden_fight");
            pictured = true;
        }
    }
    ASSERT_TRUE(Alive(*hero)) << "the hero stands; warden life " << boss->GetLife();
    EXPECT_FALSE(Alive(*boss)) << "the warden breaks; its life " << boss->GetLife();
    EXPECT_TRUE(stands()) << "the warden never left its post";
    EXPECT_TRUE(ThemeEndsWith(BossMusicSession::State::BossDeath)) << "the theme ends on the warden's fall";
    Picture("warden_breaks");
    EXPECT_TRUE(Until([&] { return QuestOfFile(kBarrowQuest)->IsComplete(); }, 30));
    EXPECT_EQ(StepsDone(kBarrowQuest), "11");
    Picture("warden_quest_done");
    EXPECT_EQ(ErrorsBesidesTheCharge(), "");
}

TEST_F(BossesPlay, AHeroWhoStandsOffBeforeTheWardenIsFelled) {
    ASSERT_NO_FATAL_FAILURE(HeroSetDown(kNorthOfTheBarrow, kHollowCleared));
    Player* hero = Hero();
    Monster* boss = OpenTheBarrow();
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(steps_.WalkThrough({kInTheWardensReach}, 400, 1.0f)) << steps_.WhyNotWalked();
    // A hero of the fourth level, as he comes to the barrow, stands a while before he falls.
    EXPECT_EQ(hero->GetLevel(), 4);
    int frames = 0;
    EXPECT_TRUE(Until(
        [&] {
            ++frames;
            return !Alive(*hero);
        },
        3000))
        << "warden " << StateOf(*boss) << ", hero life " << hero->GetLife();
    EXPECT_GT(frames * PlayHarness::kFrameMilliseconds, 15000) << "the warden fells him in " << frames << " frames";
    EXPECT_TRUE(HeroLiesFallen());
    PictureOfBoth("warden_careless", *boss);
    EXPECT_TRUE(Alive(*boss));
    EXPECT_TRUE(ThemeEndsWith(BossMusicSession::State::PlayerDeath)) << "the theme ends on the hero's fall";
}

// Felled for their quests, the bosses are gone for good: a hero who saves, quits the program and
// comes back later finds the warlord's standard, the cyclops's hollow and the warden's barrow
// empty. He wakes at the fields' waystone, near enough for the fort to load as the game comes back.
TEST_F(BossesPlay, BossesFelledForTheirQuestsStayGoneInAContinuedGame) {
    ASSERT_NO_FATAL_FAILURE(HeroSetDown(kEastOfTheFort, kAtTheFort));
    Monster* warlord = SentToTheWarlord();
    ASSERT_NE(warlord, nullptr);
    FellAtAStroke(*warlord);
    ASSERT_TRUE(Until([&] { return Hero()->HasTriggerToken("raiderCampCleared"); }, 30));
    FinishQuest(kRaiderQuest);
    ASSERT_TRUE(Until([&] { return Hero()->HasTriggerToken("cyclopsHollowGiven"); }, 30));
    ASSERT_NO_FATAL_FAILURE(SetDownAt(kRidgeEast));
    Monster* cyclops = nullptr;
    ASSERT_TRUE(Until([&] { return (cyclops = FindCyclops()) != nullptr; }, 120)) << "the hollow brings its cyclops";
    FellAtAStroke(*cyclops);
    ASSERT_TRUE(Until([&] { return StepsDone(kHollowQuest) == "11"; }, 30)) << StepsDone(kHollowQuest);
    ASSERT_NO_FATAL_FAILURE(SetDownAt(kNorthOfTheBarrow));
    Monster* warden = nullptr;
    ASSERT_TRUE(Until([&] { return Hero()->HasTriggerToken("wardenBarrowGiven"); }, 30));
    ASSERT_TRUE(Until([&] { return (warden = FindBoss(kWarden)) != nullptr; }, 120)) << "the warden rises";
    FellAtAStroke(*warden);
    ASSERT_TRUE(Until([&] { return StepsDone(kBarrowQuest) == "11"; }, 30)) << StepsDone(kBarrowQuest);

    // By the fields' waystone, where he wakes when the game is continued; saved and left.
    ASSERT_NO_FATAL_FAILURE(SetDownAt({119.0f, 36.0f}));
    Steps(30);
    EXPECT_GT(ValleyPoint(*world_, Hero()->GetRespawnCoords().GetOrigin()).x, 100.0f) << "the waystone takes him";
    ASSERT_TRUE(steps_.SaveByThePauseMenu());
    ASSERT_TRUE(steps_.LeaveByThePauseMenu());
    ASSERT_NO_FATAL_FAILURE(RestartProgram());
    PlayRepeatably(11);
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->GetStartButton()->IsEnabled());
    steps_.Click(*menu->GetStartButton(), {steps_.Uniform(), steps_.Uniform()});
    ASSERT_TRUE(steps_.UntilInTheValley(std::chrono::seconds(120)));
    EXPECT_GT(ValleyPoint(*world_, Hero()->GetPosition()).x, 100.0f) << "he wakes at the fields' waystone";
    EXPECT_EQ(StepsDone(kRaiderQuest), "111");
    EXPECT_EQ(StepsDone(kHollowQuest), "11");
    EXPECT_EQ(StepsDone(kBarrowQuest), "11");

    ASSERT_NO_FATAL_FAILURE(SetDownAt(kEastOfTheFort));
    Steps(120);
    EXPECT_FALSE(BossStands(kWarlord)) << "the warlord's standard stands empty";
    PictureOver("continued_standard", kAtTheStandard);
    ASSERT_NO_FATAL_FAILURE(SetDownAt(kRidgeEast));
    Steps(120);
    EXPECT_FALSE(BossStands(kCyclops)) << "the hollow is empty";
    PictureOver("continued_hollow", kHollowMouth);
    ASSERT_NO_FATAL_FAILURE(SetDownAt(kNorthOfTheBarrow));
    Steps(120);
    EXPECT_FALSE(BossStands(kWarden)) << "the barrow is empty";
    EXPECT_EQ(ErrorsBesidesTheCharge(), "");
}

} // namespace
} // namespace GAME::Testing
