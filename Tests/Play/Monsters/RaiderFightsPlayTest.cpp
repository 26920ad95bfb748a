// Whether the raiders can be beaten: a new hero with a short sword who strikes with its heavy blow
// fells a whole watch of three raiders and the champion one after the other, while one who stands
// idle before the watch is felled, and what the felled leave behind: the weapons they held, a share
// of the camp's spoils each and the champion's coins. The fights are played in the built valley,
// the hero's blows ordered as a finger held on a hot slot orders them.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Skills/SkillManager.h"
#include "Tests/Play/FightPlay.h"
#include "Tests/Play/SampleGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kHexer = "Records/Creatures/Camp/RaiderHexer.dbr";

class RaiderFights : public FightPlay {
protected:
    void SetUp() override {
        BuiltGamePlay::SetUp();
        PlayRepeatably(7);
    }
    /// Sets the proxy down before the hero and answers the raiders it placed. Where the hero stands
    /// after a fight, the spot ahead may lie off the walkable ground, where a proxy finds no place
    /// for anyone: then the spots to the side and behind are tried in turn.
    std::vector<uint32_t> Raise(const char* proxyRecord, float ahead) {
        const WorldCoords& at = Hero()->GetCoords();
        for (const Vec3& heading : {at.GetRow(2), at.GetRow(0), at.GetRow(2) * -1.0f, at.GetRow(0) * -1.0f}) {
            auto* proxy = ObjectManager::Instance().CreateObjectFromFile<Proxy>(proxyRecord);
            EXPECT_NE(proxy, nullptr) << proxyRecord;
            if (proxy == nullptr) {
                return {};
            }
            WorldVec3 place(at.GetOrigin().GetRegion(), at.GetOrigin().GetRegionPosition() + heading * ahead);
            place.SnapToGround();
            if (!world_->AddEntity(proxy, WorldCoords(place), true)) {
                ObjectManager::Instance().DestroyObject(proxy);
                continue;
            }
            std::vector<uint32_t> spawned;
            proxy->GetSpawnedIds(spawned);
            std::vector<uint32_t> ids;
            for (uint32_t id : spawned) {
                if (ObjectManager::Instance().GetObject<Monster>(id) != nullptr) {
                    ids.push_back(id);
                }
            }
            if (!ids.empty()) {
                return ids;
            }
        }
        return {};
    }
    /// Holds the heavy blow on the nearest raider, the plain blow while the hero lacks the
    /// energy for it, until all are down or the hero falls; whether the hero stood.
    bool FightAll(const std::vector<uint32_t>& ids, int frames) {
        Player* hero = Hero();
        SkillManager& skills = hero->GetSkillManager();
        const uint32_t heavy = skills.GetSkillIdByName(kHeavyBlow);
        const uint32_t plain = skills.GetDefaultWeaponAttackId();
        EXPECT_NE(heavy, 0u);
        for (int i = 0; i < frames && hero->GetLifeState() == LifeState::Alive; ++i) {
            Monster* enemy = NearestLiving(ids);
            if (enemy == nullptr) {
                return true;
            }
            HoldStrike(hero->GetMana() >= 5.0f ? heavy : plain, *enemy);
            if (!Step()) {
                return false;
            }
        }
        return hero->GetLifeState() == LifeState::Alive && NearestLiving(ids) == nullptr;
    }
    /// The items lying in the world within the distance of the hero, gold apart.
    struct Spoils {
        int items = 0;
        int goldPiles = 0;
        uint32_t gold = 0;
    };
    Spoils SpoilsAround(float within) const {
        Spoils spoils;
        std::vector<Entity*> found;
        const WorldVec3 at = Hero()->GetPosition();
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), within, false, 0);
        for (Entity* entity : found) {
            if (!entity->IsA<Item>()) {
                continue;
            }
            if (entity->IsA<OneShot_Gold>()) {
                ++spoils.goldPiles;
                spoils.gold += static_cast<OneShot_Gold*>(entity)->GetAmount();
            } else {
                ++spoils.items;
            }
        }
        return spoils;
    }
    void TakeSword() {
        auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
        ASSERT_NE(sword, nullptr);
        ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
        for (int i = 0; i < 3; ++i) {
            Step();
        }
        // The sword and the blows of a hero with a blade in hand come from the loader threads;
        // the fight starts once they are there, as it would for a player.
        ASSERT_TRUE(SettleLoading()) << "the sword and its blows load";
    }
};

TEST_F(RaiderFights, ANewHeroWithItsHeavyBlowFellsTheWatchAndTheChampion) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    TakeSword();
    ASSERT_FALSE(HasFatalFailure());
    Player* hero = Hero();
    ASSERT_EQ(hero->GetLevel(), 1);

    const std::vector<uint32_t> watch = Raise(kWatch, 14.0f);
    ASSERT_EQ(watch.size(), 3u);
    // A brawler and an archer drop the weapon in their hands, a hexer holds none; each leaves a
    // share of the spoils besides.
    int expected = 0;
    for (uint32_t id : watch) {
        const auto* raider = ObjectManager::Instance().GetObject<Monster>(id);
        ASSERT_NE(raider, nullptr);
        expected += NameIs(*raider, kHexer) ? 1 : 2;
    }
    const Spoils before = SpoilsAround(30.0f);
    EXPECT_TRUE(FightAll(watch, 1800)) << "the hero fells the three raiders; life " << hero->GetLife();
    for (int i = 0; i < 60; ++i) {
        Step();
    }
    Picture("raiders_watch_felled");
    EXPECT_GT(hero->GetLevel(), 1) << "and grows on them";
    EXPECT_EQ(SpoilsAround(30.0f).items - before.items, expected) << "the weapons and a share of the spoils each";

    // A short breath, then the champion at its standard.
    hero->GetBio().RequestRefill();
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    const std::vector<uint32_t> champion = Raise(kStandard, 14.0f);
    ASSERT_EQ(champion.size(), 1u);
    const Spoils beforeChampion = SpoilsAround(30.0f);
    EXPECT_TRUE(FightAll(champion, 1800)) << "the hero fells the champion; life " << hero->GetLife();
    for (int i = 0; i < 60; ++i) {
        Step();
    }
    const Spoils afterChampion = SpoilsAround(30.0f);
    EXPECT_EQ(afterChampion.items - beforeChampion.items, 2) << "the champion's axe and its share of the spoils";
    EXPECT_GT(afterChampion.goldPiles, beforeChampion.goldPiles) << "the champion always has coins";
    EXPECT_GT(afterChampion.gold, beforeChampion.gold);
    Picture("raiders_champion_felled");
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

TEST_F(RaiderFights, ANewHeroWithoutAWeaponWoundsWithItsFists) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint32_t> watch = Raise(kWatch, 2.5f);
    ASSERT_FALSE(watch.empty());
    Player* hero = Hero();
    const uint32_t plain = hero->GetSkillManager().GetDefaultWeaponAttackId();
    bool wounded = false;
    for (int i = 0; i < 300 && !wounded && hero->GetLifeState() == LifeState::Alive; ++i) {
        Monster* enemy = NearestLiving(watch);
        ASSERT_NE(enemy, nullptr);
        uint32_t target = enemy->GetObjectId();
        Brain()->SetEnemyTarget(target);
        WorldVec3 position = enemy->GetPosition();
        Brain()->UseSkill(false, plain, position, target, true);
        ASSERT_TRUE(Step());
        wounded = enemy->GetLife() < enemy->GetMaxLife();
    }
    EXPECT_TRUE(wounded) << "the plain blow of bare hands hurts";
}

TEST_F(RaiderFights, AHeroWhoStandsIdleBeforeTheWatchFalls) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    TakeSword();
    ASSERT_FALSE(HasFatalFailure());
    Player* hero = Hero();
    ASSERT_EQ(Raise(kWatch, 10.0f).size(), 3u);
    EXPECT_TRUE(Until([&] { return hero->GetLifeState() != LifeState::Alive; }, 1800))
        << "three raiders fell a hero who does not fight back; life " << hero->GetLife();
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

} // namespace
} // namespace GAME::Testing
