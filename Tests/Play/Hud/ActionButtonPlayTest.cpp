// The action button on the sample valley: what the HUD has at hand around the hero. A foe in
// reach comes before gold lying nearer, and the stationary-attack key (Shift) then strikes it,
// as a thumb held on the button does; once the foe is down the gold is at hand and the held
// button takes it up. A person comes before a chest nearer to the hero.
#include "Tests/Play/Hud/HudPlay.h"

#include "Game/Characters/Npc.h"
#include "Game/WorldObjects/FixedItem.h"

namespace GAME::Testing {
namespace {

constexpr const char* kGold = "Records/Items/Potions/Gold.dbr";
constexpr const char* kSupplyChest = "Records/World/Chests/SupplyChest.dbr";
constexpr const char* kGoodwife = "Records/Creatures/Folk/Goodwife.dbr";

class ActionButtonPlay : public HudPlay {
protected:
    /// Out on the street, away from the villagers, the hero walking east: she faces east.
    void GoOutOnTheStreet() {
        ASSERT_TRUE(steps_.WalkThrough({{20.0f, 31.0f}, {24.0f, 31.5f}})) << steps_.WhyNotWalked();
        Steps(10);
    }
    /// A point on the ground at the distance ahead of the hero and to her right.
    WorldVec3 AheadOfHero(float ahead, float right) const {
        const Vec3 forward = Hero()->GetCoords().GetRow(2);
        const Vec3 flat = Vec3(forward.x, 0.0f, forward.z).Normalized();
        const Vec3 side(-flat.z, 0.0f, flat.x);
        const Vec3 offset = flat * ahead + side * right;
        return NearHero(offset.x, offset.z);
    }
    template <class T>
    T* SetDown(const char* record, const WorldVec3& at) {
        auto* object = ObjectManager::Instance().CreateObjectFromFile<T>(record);
        EXPECT_NE(object, nullptr) << record;
        if (object != nullptr) {
            EXPECT_TRUE(world_->AddEntity(object, WorldCoords(at), true)) << record;
        }
        return object;
    }
    /// Whether the action button has the object at hand, and keeps it there for a second, once
    /// what was chosen before has been let go.
    bool AtHandAndKept(uint32_t id) {
        if (!Until([&] { return ui_->GetHighlight().GetId() == id; }, 200)) {
            return false;
        }
        for (int i = 0; i < 30; ++i) {
            Step();
            if (ui_->GetHighlight().GetId() != id) {
                return false;
            }
        }
        return true;
    }
};

TEST_P(ActionButtonPlay, AFoeInReachComesBeforeNearerGoldAndShiftStrikesIt) {
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
    GoOutOnTheStreet();

    auto* brigand = SetDown<Monster>(kBrigand, AheadOfHero(2.5f, 0.0f));
    auto* gold = SetDown<Item>(kGold, AheadOfHero(-0.5f, 0.8f));
    ASSERT_TRUE(brigand != nullptr && gold != nullptr);
    const uint32_t brigandId = brigand->GetObjectId();
    ASSERT_LT(DistanceToHero(gold->GetCoords().GetOrigin()), DistanceToHero(brigand->GetPosition()));
    ASSERT_TRUE(AtHandAndKept(brigandId))
        << "the brigand is at hand before the nearer gold; at hand " << steps_.HighlightName();
    EXPECT_EQ(Brain()->GetEnemyTarget(), brigandId);
    EXPECT_EQ(ui_->GetPadMode(), InGameUI::PadMode::Attack) << "the pad shows the sword, not a hand";
    Picture("action_button_foe_before_gold");

    // The stationary-attack key held, the hands off the screen: the hero strikes in place.
    const float life = brigand->GetLife();
    const WorldVec3 stood = Hero()->GetPosition();
    play_.Push(steps_.KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT));
    Step();
    ASSERT_TRUE(ui_->IsStationaryAttack()) << "Shift holds the attack";
    const auto struck = [&] {
        const auto* target = ObjectManager::Instance().GetObject<Monster>(brigandId);
        return target == nullptr || target->GetLife() < life;
    };
    EXPECT_TRUE(Until(struck, 150)) << "holding Shift strikes the brigand; the hero's state "
                                    << Brain()->GetCurrentStateName() << ", at hand " << steps_.HighlightName();
    EXPECT_LT(DistanceToHero(stood), 1.0f) << "the hero strikes where she stands";
    Picture("action_button_shift_strikes");
    play_.Push(steps_.KeyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT));
    Step();
    EXPECT_FALSE(ui_->IsStationaryAttack());

    // The brigand felled, what lies about (the gold, or what he dropped) is at hand and a thumb
    // held on the button takes it up.
    brigand->LoseLife("", brigand->GetLife() + 1.0f);
    const auto lyingItem = [&] {
        auto* item = ObjectManager::Instance().GetObject<Item>(ui_->GetHighlight().GetId());
        return item != nullptr && item->IsInWorld() ? item : nullptr;
    };
    ASSERT_TRUE(Until([&] { return lyingItem() != nullptr; }, 300))
        << "with no foe left a thing on the ground is at hand; at hand " << steps_.HighlightName();
    EXPECT_EQ(ui_->GetPadMode(), InGameUI::PadMode::Interaction);
    const uint32_t thingId = lyingItem()->GetObjectId();
    const auto lying = [&] {
        const auto* still = ObjectManager::Instance().GetObject<Item>(thingId);
        return still != nullptr && still->IsInWorld();
    };
    const Vec2 button = AttackButtonCentre();
    Finger(SDL_FINGERDOWN, 2, button);
    Step();
    for (int i = 0; i < 150 && lying(); ++i) {
        Finger(SDL_FINGERMOTION, 2, button);
        Step();
    }
    Finger(SDL_FINGERUP, 2, button);
    Step();
    EXPECT_FALSE(lying()) << "the held button takes it up; the hero's state " << Brain()->GetCurrentStateName();
}

TEST_P(ActionButtonPlay, APersonComesBeforeANearerChest) {
    GoOutOnTheStreet();
    auto* goodwife = SetDown<Npc>(kGoodwife, AheadOfHero(3.0f, 0.3f));
    auto* chest = SetDown<FixedItem>(kSupplyChest, AheadOfHero(0.3f, -1.6f));
    ASSERT_TRUE(goodwife != nullptr && chest != nullptr);
    ASSERT_LT(DistanceToHero(chest->GetCoords().GetOrigin()), DistanceToHero(goodwife->GetPosition()));
    EXPECT_TRUE(AtHandAndKept(goodwife->GetObjectId()))
        << "the goodwife ahead is at hand before the nearer chest; at hand " << steps_.HighlightName();
    EXPECT_EQ(ui_->GetPadMode(), InGameUI::PadMode::Talk);
    Picture("action_button_person_before_chest");
}

INSTANTIATE_TEST_SUITE_P(Screens, ActionButtonPlay, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing
