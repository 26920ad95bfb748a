// A hero who takes up a bow or a staff shoots with it in the real program: the weapon goes into
// the left hand as its kind asks, the hero's plain attack becomes a shot, and what the weapon
// fires flies from the hand and wounds a brigand of the camp set down before the hero.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/Weapon.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/ProjectileKinds.h"
#include "Tests/Play/FightPlay.h"
#include "Tests/Play/SampleGame.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

// Runs one test body once for each row of a weapon table, so both weapons go through the same
// steps. Each run puts the weapon in the hero's hands, checks the slot and style, sets down a camp
// ahead and picks the nearest living brigand. It then repeats the default attack while stepping
// frames. The fixture's projectile count shows that something flew, and the target's life shows
// that it hit.
constexpr const char* kCamp = "Records/Creatures/Camp/BrigandCamp.dbr";

struct RangedWeapon {
    const char* record;
    WeaponAnimationStyle style;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RangedWeapon; without it, failures would print the struct's raw bytes.
void PrintTo(const RangedWeapon& weapon, std::ostream* out) {
    *out << weapon.record;
}

class RangedPlay : public FightPlay, public ::testing::WithParamInterface<RangedWeapon> {
protected:
    /// How many projectiles fly within the radius of the hero.
    int ProjectilesNear(float radius) const {
        const WorldVec3 at = Hero()->GetPosition();
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), radius, false, 0);
        int count = 0;
        for (Entity* entity : found) {
            // Counts by type alone, whoever fired the projectile.
            count += entity->IsA<ProjectileBase>() ? 1 : 0;
        }
        return count;
    }
};

TEST_P(RangedPlay, TheWeaponTakenUpShootsABrigand) {
    ASSERT_NO_FATAL_FAILURE(StartNewHero());
    Player* hero = Hero();
    auto* weapon = ObjectManager::Instance().CreateObjectFromFile<Item>(GetParam().record);
    ASSERT_NE(weapon, nullptr) << GetParam().record;
    ASSERT_TRUE(Brain()->TakeItem(weapon->GetObjectId()));
    EquipManager& hands = hero->GetCombatManager().GetEquipManager();
    EXPECT_EQ(hands.GetItemInSlot(static_cast<int32_t>(AttachSlot::LeftHand)), weapon->GetObjectId());
    EXPECT_EQ(hands.GetAnimationStyle(), static_cast<int32_t>(GetParam().style));
    ASSERT_TRUE(SettleLoading());
    Steps(2);
    EXPECT_TRUE(hero->GetSkillManager().IsRangedWeaponEquipped());

    const WorldVec3 camp = BeforeHero(12.0f);
    ASSERT_NE(SetDownProxy(kCamp, camp), nullptr);
    std::vector<Monster*> brigands;
    // The monsters need not stand there on the frame the proxy is set down, so frames run until at
    // least one is found.
    ASSERT_TRUE(Until(
        [&] {
            brigands = MonstersOfProxy(kCamp, camp, 12.0f);
            return !brigands.empty();
        },
        300));
    ASSERT_TRUE(SettleLoading());
    // Ids outlast the pointers: the loop below looks its target up afresh each frame.
    std::vector<uint32_t> ids;
    for (Monster* brigand : brigands) {
        ids.push_back(brigand->GetObjectId());
    }
    Monster* target = NearestLiving(ids);
    ASSERT_NE(target, nullptr);
    const uint32_t targetId = target->GetObjectId();
    // Read before the first shot, as the mark that a wound is measured against.
    const float fullLife = target->GetLife();
    const uint32_t shot = hero->GetSkillManager().GetDefaultWeaponAttackId();
    ASSERT_NE(shot, 0u);
    bool flew = false;
    bool wounded = false;
    for (int frame = 0; frame < 600 && !wounded; ++frame) {
        auto* brigand = ObjectManager::Instance().GetObject<Monster>(targetId);
        ASSERT_NE(brigand, nullptr);
        // Orders fall on frames 0, 12, 24 and so on up to 588, at most 50, leaving frames between
        // them for a shot to play out.
        if (frame % 12 == 0) {
            Strike(shot, *brigand);
        }
        ASSERT_TRUE(Step());
        // Latched, because the projectile may be gone by the frame the wound shows.
        flew = flew || ProjectilesNear(20.0f) > 0;
        wounded = brigand->GetLife() < fullLife;
    }
    EXPECT_TRUE(flew) << "a shot flies";
    EXPECT_TRUE(wounded) << "and wounds the brigand";
    Picture(std::string("ranged_") + (GetParam().style == WeaponAnimationStyle::Bow ? "bow" : "staff"));
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, RangedPlay,
    ::testing::Values(RangedWeapon{"Records/Items/Weapons/HuntingBow.dbr", WeaponAnimationStyle::Bow},
                      RangedWeapon{"Records/Items/Weapons/OakStaff.dbr", WeaponAnimationStyle::Staff}),
    [](const ::testing::TestParamInfo<RangedWeapon>& info) {
        // Test names must be unique within the suite, and any style but Bow is named Staff here,
        // so a third style needs its own name.
        return info.param.style == WeaponAnimationStyle::Bow ? std::string("Bow") : std::string("Staff");
    });

} // namespace
} // namespace GAME::Testing
