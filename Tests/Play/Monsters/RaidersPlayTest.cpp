// The four kinds of raider in the built sample game, each set down in the valley in front of a
// new hero: each looks its own, holds its weapon in hand and comes at the hero on strides of its
// own; the brawler and the champion close in and wound it, while the archer's arrows and the
// hexer's witch fire wound it from afar, and every wound flashes on the hero. The camp's proxies
// put them in the world.
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Item.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Game/WorldObjects/Proxy.h"
#include "Tests/Play/FightPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace GAME::Testing {
namespace {

struct RaiderCase {
    const char* record;
    /// The record of the weapon in its hand; empty for bare hands.
    const char* weapon;
    /// The hand it holds the weapon in: bows are held in the left.
    AttachSlot hand;
    /// Whether its blows reach the hero from close in.
    bool closesIn;
    /// Whether what it looses flies at the hero.
    bool shoots;
    /// Whether the hero is seen to lose life to it.
    bool wounds;
    const char* picture;
};

constexpr RaiderCase kRaiders[] = {
    {"Records/Creatures/Camp/RaiderBrawler.dbr", "Records/Items/Weapons/ShortSword.dbr", AttachSlot::RightHand, true,
     false, true, "raider_brawler"},
    {"Records/Creatures/Camp/RaiderArcher.dbr", "Records/Items/Weapons/HuntingBow.dbr", AttachSlot::LeftHand, false,
     true, true, "raider_archer"},
    {"Records/Creatures/Camp/RaiderHexer.dbr", "", AttachSlot::RightHand, false, true, true, "raider_hexer"},
    {"Records/Creatures/Camp/RaiderChampion.dbr", "Records/Items/Weapons/BroadAxe.dbr", AttachSlot::RightHand, true,
     false, true, "raider_champion"},
};

bool SameRecord(const std::string& a, const std::string& b) {
    auto fold = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c == '\\' ? '/' : char(std::tolower(c)); });
        return s;
    };
    return fold(a) == fold(b);
}

class Raiders : public FightPlay {
protected:
    void SetUp() override {
        BuiltGamePlay::SetUp();
        PlayRepeatably(5);
    }
    void Remove(uint32_t id) {
        if (auto* entity = ObjectManager::Instance().GetObject<Entity>(id)) {
            if (entity->IsInWorld()) {
                world_->RemoveEntity(entity);
            }
            ObjectManager::Instance().DestroyObject(entity);
        }
    }
    bool ProjectileFrom(uint32_t shooterId) const {
        std::vector<Entity*> found;
        const WorldVec3 at = Hero()->GetPosition();
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), 40.0f, false, 0);
        return std::any_of(found.begin(), found.end(), [&](Entity* entity) {
            return entity->IsA<ProjectileBase>() &&
                   static_cast<ProjectileBase*>(entity)->GetLaunchInfo().attackerId == shooterId;
        });
    }
    /// Whether the flash of a landed hit shows on the character.
    bool HitFlashOn(Character& struck) const {
        std::vector<Entity*> found;
        const WorldVec3 at = struck.GetPosition();
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), 2.0f, false, 0);
        return std::any_of(found.begin(), found.end(), [](Entity* entity) {
            return entity->IsA<EffectEntity>() &&
                   SameRecord(entity->GetObjectNameString(), "Records/Effects/Hits/HitSpark.dbr");
        });
    }
    static float Height(const Monster& monster) { return monster.GetActorHeight(); }
};

TEST_F(Raiders, EachKindComesAtTheHeroInItsOwnWay) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    Player* hero = Hero();
    ObjectManager& objects = ObjectManager::Instance();
    std::set<std::string> meshes;
    float brawlerHeight = 0.0f;
    for (const RaiderCase& c : kRaiders) {
        SCOPED_TRACE(c.record);
        auto* raider = objects.CreateObjectFromFile<Monster>(c.record);
        ASSERT_NE(raider, nullptr);
        const uint32_t id = raider->GetObjectId();
        raider->SetTransient(true);
        ASSERT_TRUE(world_->AddEntity(raider, WorldCoords(BeforeHero(16.0f)), false));
        meshes.insert(raider->GetMeshName());
        ASSERT_NE(objects.GetObject<ControllerMonster>(raider->GetControllerId()), nullptr) << "it has a mind";

        const uint32_t weaponId =
            raider->GetCombatManager().GetEquipManager().GetItemInSlot(static_cast<int32_t>(c.hand));
        if (*c.weapon != '\0') {
            auto* weapon = objects.GetObject<Item>(weaponId);
            ASSERT_NE(weapon, nullptr) << "it holds a weapon";
            EXPECT_TRUE(SameRecord(weapon->GetObjectNameString(), c.weapon)) << weapon->GetObjectNameString();
        } else {
            EXPECT_EQ(objects.GetObject<Item>(weaponId), nullptr) << "it fights bare-handed";
        }

        const float startLife = hero->GetLife();
        bool flew = false;
        bool attacked = false;
        bool flashed = false;
        int pictureIn = 3;
        float closest = 1000.0f;
        auto* brain = objects.GetObject<ControllerMonster>(raider->GetControllerId());
        const bool done = Until(
            [&] {
                const float d = world_->GetDistance(raider->GetPosition(), hero->GetPosition());
                closest = std::min(closest, d);
                flew = flew || ProjectileFrom(id);
                attacked = attacked || brain->GetCurrentStateName() == "Attack";
                const bool wounded = hero->GetLife() < startLife && hero->GetLastAttackerId() == id;
                if (wounded && !flashed) {
                    flashed = HitFlashOn(*hero);
                }
                // The picture waits a few frames for the flash to burst.
                if (flashed && pictureIn > 0 && --pictureIn == 0) {
                    Picture(c.picture);
                }
                return attacked && (!c.wounds || (wounded && flashed && pictureIn == 0)) && (!c.shoots || flew);
            },
            900);
        EXPECT_TRUE(done) << "it comes at the hero and attacks it; closest " << closest << ", shot " << flew
                          << ", hero life " << hero->GetLife() << " of " << startLife << ", flash " << flashed;
        EXPECT_LT(closest, 12.0f) << "it came on from sixteen metres";
        if (c.closesIn) {
            EXPECT_LT(closest, 3.0f) << "close in";
        }
        if (c.shoots) {
            EXPECT_GT(closest, 4.0f) << "from afar";
        }
        if (SameRecord(c.record, kRaiders[0].record)) {
            brawlerHeight = Height(*raider);
        } else if (SameRecord(c.record, kRaiders[3].record)) {
            EXPECT_GT(Height(*raider), brawlerHeight * 1.3f) << "the champion towers over the brawler";
            EXPECT_EQ(raider->GetClassification(), MonsterClassification::Champion);
        }
        Remove(id);
        // The hero is made whole again for the next.
        hero->GetBio().RequestRefill();
        for (int i = 0; i < 2; ++i) {
            Step();
        }
    }
    EXPECT_EQ(meshes.size(), std::size(kRaiders)) << "every kind has a look of its own";
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

TEST_F(Raiders, TheCampsProxiesPutRaidersInTheWorld) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    struct ProxyCase {
        const char* proxy;
        size_t count;
    };
    for (const ProxyCase& c : {ProxyCase{"Records/Creatures/Camp/RaiderWatch.dbr", 3},
                               ProxyCase{"Records/Creatures/Camp/ChampionStandard.dbr", 1}}) {
        SCOPED_TRACE(c.proxy);
        const WorldVec3 at = BeforeHero(25.0f);
        Proxy* proxy = SetDownProxy(c.proxy, at);
        ASSERT_NE(proxy, nullptr);
        std::vector<Monster*> raiders;
        EXPECT_TRUE(Until(
            [&] {
                raiders = MonstersOfProxy(c.proxy, at, 12.0f);
                return raiders.size() == c.count;
            },
            300));
        for (Monster* raider : raiders) {
            EXPECT_TRUE(SameRecord(raider->GetObjectNameString().substr(0, 29), "Records/Creatures/Camp/Raider"))
                << raider->GetObjectNameString();
        }
        // A proxy taken out of the world is no longer the world's to destroy; the next frame
        // deletes it.
        Remove(proxy->GetObjectId());
        Step();
    }
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

} // namespace
} // namespace GAME::Testing
