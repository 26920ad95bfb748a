// The action button on the sample valley: what the HUD has at hand around the hero is the nearest
// thing it can act on. A brigand nearest is at hand, and the stationary-attack key (Shift) then
// strikes him, as a thumb held on the button does; once he is down the gold is at hand and the held
// button takes it up. A chest nearer than a villager at the hero's side is at hand before her. A
// skill clicked on its slot, waiting for a target, falls on the foe the button has at hand when the
// button is clicked.
#include "Tests/Play/Hud/HudPlay.h"

#include "Game/Characters/Npc.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Main/Hud/UIHotSlot.h"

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

TEST_P(ActionButtonPlay, TheNearestFoeIsStruckByShiftThenTheGoldIsTakenUp) {
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
    GoOutOnTheStreet();

    auto* brigand = SetDown<Monster>(kBrigand, AheadOfHero(2.5f, 0.0f));
    auto* gold = SetDown<Item>(kGold, AheadOfHero(-1.5f, 2.5f));
    ASSERT_TRUE(brigand != nullptr && gold != nullptr);
    const uint32_t brigandId = brigand->GetObjectId();
    ASSERT_LT(DistanceToHero(brigand->GetPosition()), DistanceToHero(gold->GetCoords().GetOrigin()));
    ASSERT_TRUE(AtHandAndKept(brigandId))
        << "the nearer brigand is at hand before the gold; at hand " << steps_.HighlightName();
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

TEST_P(ActionButtonPlay, TheNearerChestComesBeforeAPersonBeside) {
    GoOutOnTheStreet();
    auto* goodwife = SetDown<Npc>(kGoodwife, AheadOfHero(0.5f, 2.5f));
    auto* chest = SetDown<FixedItem>(kSupplyChest, AheadOfHero(1.5f, 0.2f));
    ASSERT_TRUE(goodwife != nullptr && chest != nullptr);
    ASSERT_LT(DistanceToHero(chest->GetCoords().GetOrigin()), DistanceToHero(goodwife->GetPosition()));
    EXPECT_TRUE(AtHandAndKept(chest->GetObjectId()))
        << "the nearer chest is at hand with the goodwife at the hero's side; at hand " << steps_.HighlightName();
    Picture("action_button_chest_with_person_beside");
}

TEST_P(ActionButtonPlay, AWaitingSkillFallsOnWhatTheButtonHasAtHand) {
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
    const uint32_t blow = Hero()->GetSkillManager().GetSkillIdByName(kHeavyBlow);
    UIHotSlot& slot = Hud().GetHotSlot(1);
    ASSERT_TRUE(steps_.ChooseForSlot(slot, blow, 3));
    GoOutOnTheStreet();
    PlayerHotSlotCtrl& slots = Hero()->GetHotSlotCtrl();
    const Vec2 slotAt = steps_.HudMiddle(slot.GetButtonRect());
    const Vec2 button = AttackButtonCentre();

    // Held on its slot the blow waits for a target; the pointer brought onto the action button,
    // or the other thumb pressing it, means the foe the button has at hand, not the ground
    // under the button.
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "the mouse dragged onto the button" : "the other thumb on the button");
        // What the first brigand left lying goes, so that the second is the nearest at hand.
        for (Entity* entity : steps_.EntitiesNear(8.0f)) {
            if (auto* item = dynamic_cast<Item*>(entity); item != nullptr && item->IsInWorld()) {
                world_->RemoveEntity(item);
                ObjectManager::Instance().DestroyObject(item);
            }
        }
        auto* brigand = SetDown<Monster>(kBrigand, AheadOfHero(2.0f, 0.0f));
        ASSERT_NE(brigand, nullptr);
        const uint32_t brigandId = brigand->GetObjectId();
        ASSERT_TRUE(Until([&] { return ui_->GetHighlight().GetId() == brigandId; }, 200))
            << "the brigand is at hand; at hand " << steps_.HighlightName();
        ASSERT_TRUE(Until([&] { return slot.GetState() == static_cast<int32_t>(HotSlotState::Ready); }, 300));
        const std::string resolved = "defenderID = " + std::to_string(brigandId);
        const auto resolutions = [&] {
            const auto lines = log_.Lines();
            return std::count_if(lines.begin(), lines.end(), [&](const LogCapture::Line& line) {
                return line.text.find(resolved) != std::string::npos;
            });
        };
        const float before = DistanceToHero(brigand->GetPosition());
        // Far enough from the slot that the finger has left it and keeps the aim.
        const Vec2 aside{slotAt.x + (button.x - slotAt.x) * 0.5f, slotAt.y - 60.0f * LayoutScale()};
        if (mouse) {
            Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, static_cast<int>(slotAt.x), static_cast<int>(slotAt.y));
        } else {
            Finger(SDL_FINGERDOWN, 4, slotAt);
        }
        Step();
        ASSERT_TRUE(slots.IsTargeting()) << "the blow waits for its target";
        for (int i = 1; i <= 6; ++i) {
            const Vec2 end = mouse ? button : aside;
            const float f = static_cast<float>(i) / 6.0f;
            const Vec2 at{slotAt.x + (end.x - slotAt.x) * f, slotAt.y + (end.y - slotAt.y) * f};
            if (mouse) {
                MouseMotion(SDL_BUTTON_LMASK, static_cast<int>(at.x), static_cast<int>(at.y));
            } else {
                Finger(SDL_FINGERMOTION, 4, at);
            }
            Step();
        }
        ASSERT_TRUE(slots.IsTargeting()) << "the blow still waits";
        Picture(mouse ? "action_button_skill_dragged_onto_button" : "action_button_skill_waits");
        const float mana = Hero()->GetMana();
        const auto resolvedBefore = resolutions();
        if (mouse) {
            Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, static_cast<int>(button.x), static_cast<int>(button.y));
            Step();
        } else {
            Finger(SDL_FINGERDOWN, 2, button);
            Step();
            Finger(SDL_FINGERUP, 2, button);
            Step();
            Finger(SDL_FINGERUP, 4, aside);
            Step();
        }
        EXPECT_FALSE(slots.IsTargeting()) << "the button takes the waiting blow";
        EXPECT_TRUE(Until([&] { return Hero()->GetMana() < mana - 0.5f; }, 150)) << "the blow is used";
        // Whether it hits is the game's roll; the combat log names the defender of every blow.
        EXPECT_TRUE(Until([&] { return resolutions() > resolvedBefore; }, 150))
            << "the blow falls on the brigand; the hero's state " << Brain()->GetCurrentStateName() << ", "
            << DistanceToHero(brigand->GetPosition()) << " from him";
        EXPECT_LE(DistanceToHero(brigand->GetPosition()), before + 0.5f) << "the hero did not walk away from him";
        Picture(mouse ? "action_button_dragged_skill_falls_on_foe" : "action_button_skill_falls_on_foe");
        if (auto* still = ObjectManager::Instance().GetObject<Monster>(brigandId)) {
            still->LoseLife("", still->GetLife() + 1.0f);
        }
        Steps(30);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ActionButtonPlay, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing
