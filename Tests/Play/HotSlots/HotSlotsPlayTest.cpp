// The player HUD in the real program, on the sample valley, at a 4:3 and a 16:9 screen: its bars
// follow the hero's life, energy and experience; a hot slot held down opens the list of what it
// may hold, with nothing of the slot's own over it, and the finger, lifted on the hero's battle
// fury, puts the fury there; a tap on the slot starts the fury, whose icon then shows among the
// status icons until it runs out; the heavy blow, put on the next slot, is aimed with the finger
// that pressed it at a brigand and falls on it; and a potion slot drinks a potion, counting down
// what is left; the bar's keys use its slots, drink, choose the hidden second entry's potion and
// swap the weapon sets. Every touch goes through the program's own input path; pictures of the HUD over
// the game go to the screenshot folder.
#include "Game/Characters/HotSlotOption.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UILayout.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/SampleGame.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace GAME::Testing {
namespace {

class HotSlotsPlay : public HudPlay {
protected:
    unsigned Seed() const override { return 9; }

    void SetUp() override {
        HudPlay::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        hud_ = ui_->GetPlayerHud();
        ASSERT_NE(hud_, nullptr);
        s_ = LayoutScale();
    }

    uint32_t SkillId(const char* record) const { return Hero()->GetSkillManager().GetSkillIdByName(record); }

    UIPlayerHud* hud_ = nullptr;
    float s_ = 1.0f;
};

TEST_P(HotSlotsPlay, TheBarsHotSlotsPotionsAndStatusIconsShowAndDoWhatTheyShow) {
    Player* hero = Hero();
    // The bars follow the hero: a wound and spent energy shorten them, experience lengthens its bar.
    const float maxLife = hero->GetAttribute(4);
    const float maxMana = hero->GetAttribute(5);
    ASSERT_GT(maxLife, 0.0f);
    hero->GetBio().TakeDamage(maxLife * 0.4f);
    hero->SpendMana(maxMana * 0.25f);
    hero->AddExperience(300, true);
    Steps(2);
    EXPECT_NEAR(hud_->GetHealthBar().GetValue(), hero->GetLife() / maxLife, 0.02f);
    EXPECT_LT(hud_->GetHealthBar().GetValue(), 0.7f);
    EXPECT_NEAR(hud_->GetManaBar().GetValue(), hero->GetMana() / maxMana, 0.02f);
    const float start = static_cast<float>(hero->GetLevelStartExperience());
    const float next = static_cast<float>(hero->GetNextLevelExperience());
    ASSERT_GT(next, start);
    EXPECT_GT(hud_->GetExperienceBar().GetValue(), 0.0f);
    EXPECT_NEAR(hud_->GetExperienceBar().GetValue(),
                (static_cast<float>(hero->GetExperience()) - start) / (next - start), 0.001f);
    Picture("hud_bar");

    // Hot slot 1 is filled from its list with the fury; a tap starts it and its icon shows.
    const uint32_t fury = SkillId(kBattleFury);
    ASSERT_NE(fury, 0u);
    UIHotSlot& first = hud_->GetHotSlot(0);
    ASSERT_TRUE(steps_.ChooseForSlot(first, fury, 1, [&] {
        Picture("hud_slot_list_held");
        EXPECT_EQ(hud_->GetRollOverManager().GetRolloverWidget(), nullptr)
            << "the held slot says nothing over the list it opened";
    }));
    EXPECT_FALSE(hud_->GetSlotSelectWindow().IsOpen()) << "the lifted finger closes the list";
    ASSERT_NE(first.ResolveOption(), nullptr);
    EXPECT_EQ(first.ResolveOption()->GetSkillId(), fury);
    Steps(2);
    EXPECT_EQ(first.GetState(), static_cast<int32_t>(HotSlotState::Ready));
    const Vec2 firstAt = steps_.HudMiddle(first.GetButtonRect());
    Finger(SDL_FINGERDOWN, 2, firstAt);
    Step();
    Finger(SDL_FINGERUP, 2, firstAt);
    const auto* furySkill = ObjectManager::Instance().GetObject<Skill>(fury);
    ASSERT_NE(furySkill, nullptr);
    ASSERT_TRUE(Until([&] { return furySkill->IsActive(); }, 90)) << "a tap on the slot starts the fury";
    const auto iconShown = [&] {
        const auto& icons = hud_->GetStatusIcons().GetIcons();
        return std::any_of(icons.begin(), icons.end(), [fury](const auto& icon) { return icon->GetSkillId() == fury; });
    };
    ASSERT_TRUE(Until(iconShown, 5)) << "the running fury shows among the status icons";
    Steps(10);
    EXPECT_EQ(first.GetState(), static_cast<int32_t>(HotSlotState::Recharging)) << "and its slot recharges";
    Picture("hud_fury");
    EXPECT_TRUE(Until([&] { return !iconShown(); }, 300)) << "the icon goes when the fury has run out";

    // Hot slot 2 takes the heavy blow; pressed, it waits for a target, and the finger that pressed
    // it, dragged out and lifted over a brigand, brings it down on it.
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
    const uint32_t blow = SkillId(kHeavyBlow);
    UIHotSlot& second = hud_->GetHotSlot(1);
    ASSERT_TRUE(steps_.ChooseForSlot(second, blow, 3));
    ASSERT_NE(second.ResolveOption(), nullptr);
    EXPECT_EQ(second.ResolveOption()->GetSkillId(), blow);
    auto* brigand = ObjectManager::Instance().CreateObjectFromFile<Monster>(kBrigand);
    ASSERT_NE(brigand, nullptr);
    ASSERT_TRUE(world_->AddEntity(brigand, WorldCoords(NearHero(1.6f, 0.0f)), true));
    const uint32_t brigandId = brigand->GetObjectId();
    Steps(3);
    const float brigandLife = brigand->GetLife();
    const Vec2 secondAt = steps_.HudMiddle(second.GetButtonRect());
    PlayerHotSlotCtrl& slots = hero->GetHotSlotCtrl();
    Finger(SDL_FINGERDOWN, 4, secondAt);
    Step();
    EXPECT_TRUE(slots.IsTargeting()) << "the blow waits for its target";
    // The finger moves to the brigand's place on the screen and lifts there.
    Vec2 at = secondAt;
    for (int i = 1; i <= 10; ++i) {
        const IntRect viewport{0, 0, width_, height_};
        WorldVec3 body = brigand->GetPosition();
        body.TranslateLocal(Vec3(0.0f, 1.0f, 0.0f));
        const Vec2 target = gGameEngine->GetCamera()->ProjectToScreen(body, viewport);
        const float f = static_cast<float>(i) / 10.0f;
        at = {secondAt.x + (target.x - secondAt.x) * f, secondAt.y + (target.y - secondAt.y) * f};
        Finger(SDL_FINGERMOTION, 4, at);
        Step();
        if (i == 6) {
            EXPECT_TRUE(hud_->GetAimingLine().IsVisible()) << "a line runs from the hero to the finger";
            EXPECT_FLOAT_EQ(GetTimeScale(), 0.5f) << "while the game slows down";
            Picture("hud_aiming");
        }
    }
    const float manaBefore = hero->GetMana();
    // Whether a blow hits is the game's roll, drawn from the shared generator that the valley's
    // other life also draws from, so it is not the same on every run: what must happen is that
    // the blow is resolved against the brigand, which the combat log says for every blow.
    const std::string resolved = "defenderID = " + std::to_string(brigandId);
    const auto resolutions = [&] {
        const auto lines = log_.Lines();
        return std::count_if(lines.begin(), lines.end(), [&](const LogCapture::Line& line) {
            return line.text.find(resolved) != std::string::npos;
        });
    };
    const auto resolvedBefore = resolutions();
    Finger(SDL_FINGERUP, 4, at);
    EXPECT_TRUE(Until([&] { return hero->GetMana() <= manaBefore - 4.0f; }, 150)) << "the aimed blow is used";
    const bool struck = Until(
        [&] {
            auto* target = ObjectManager::Instance().GetObject<Monster>(brigandId);
            return target == nullptr || target->GetLife() < brigandLife || resolutions() > resolvedBefore;
        },
        150);
    EXPECT_TRUE(struck) << "and falls on the brigand it was lifted over; the controller's target "
                        << Brain()->GetEnemyTarget() << " is "
                        << (Brain()->GetEnemyTarget() == brigandId ? "it" : "not it") << ", state "
                        << Brain()->GetCurrentStateName() << ", distance "
                        << world_->GetDistance(brigand->GetPosition(), hero->GetPosition());
    EXPECT_FALSE(slots.IsTargeting());
    EXPECT_TRUE(Until([] { return GetTimeScale() == 1.0f; }, 90)) << "and the game runs at its pace again";

    // The health potion slot drinks a potion: one fewer is left and life comes back.
    auto* potion = ObjectManager::Instance().CreateObjectFromFile<Item>(kHealthPotion);
    ASSERT_NE(potion, nullptr);
    ASSERT_TRUE(hero->ReceiveItem(*potion));
    auto* second2 = ObjectManager::Instance().CreateObjectFromFile<Item>(kHealthPotion);
    ASSERT_NE(second2, nullptr);
    ASSERT_TRUE(hero->ReceiveItem(*second2));
    UIHotSlot& healthSlot = hud_->GetHotSlot(PlayerHotSlotCtrl::kHealthPotionSlot);
    const int32_t had = healthSlot.GetCount();
    ASSERT_GE(had, 2) << "the slot counts the potions";
    hero->GetBio().TakeDamage(hero->GetLife() * 0.5f);
    Steps(2);
    const float wounded = hero->GetLife();
    const Vec2 potionAt = steps_.HudMiddle(healthSlot.GetButtonRect());
    Finger(SDL_FINGERDOWN, 5, potionAt);
    Step();
    Finger(SDL_FINGERUP, 5, potionAt);
    EXPECT_TRUE(Until([&] { return healthSlot.GetCount() == had - 1; }, 60)) << "a tap drinks one";
    EXPECT_TRUE(Until([&] { return hero->GetLife() > wounded + 10.0f; }, 200)) << "and life flows back";
    Step();
    EXPECT_EQ(healthSlot.GetCountText().GetText(), std::to_wstring(had - 1));
    Picture("hud_potion");
}

TEST_P(HotSlotsPlay, TheAttackSkillShowsBesideThePadClearOfThePortraitAndTheOtherButtons) {
    // The heavy blow made the attack button's skill shows its icon in the primary slot.
    HotSlotOptionSkill blow(SkillId(kHeavyBlow));
    blow.SetOwner(Hero());
    Hero()->GetHotSlotCtrl().SetPrimary(&blow);
    Steps(2);
    UIHotSlot& primary = hud_->GetPrimaryHotSlot();
    ASSERT_NE(primary.ResolveOption(), nullptr);
    const Rect shown = primary.GetButtonRect();
    ASSERT_GT(shown.width, 0.0f) << "the slot takes the size of the skill's icon";
    const float layoutWidth = static_cast<float>(width_) / s_;
    EXPECT_GE(shown.x, 0.0f);
    EXPECT_LE(shown.x + shown.width, layoutWidth) << "inside the screen";
    EXPECT_LE(shown.y + shown.height, 768.0f);
    EXPECT_GT(shown.x, layoutWidth / 2.0f) << "on the side of the attack pad";
    EXPECT_FALSE(RectsOverlap(shown, hud_->GetStatusArea())) << "not over the portrait and the bars";
    EXPECT_FALSE(RectsOverlap(shown, hud_->GetPortrait().GetRect()));
    const Rect attack = ui_->GetAttackButton().GetRect();
    EXPECT_FALSE(RectsOverlap(shown, attack)) << "the attack button keeps the whole thumb";
    for (int i = 0; i < PlayerHotSlotCtrl::kHudSlotCount; ++i) {
        EXPECT_FALSE(RectsOverlap(shown, hud_->GetHotSlot(i).GetButtonRect())) << "hot slot " << i + 1;
    }
    // The second attack entry is never drawn, but its record places it off the portrait as well.
    const Rect second = hud_->GetSecondaryHotSlot().GetButtonRect();
    EXPECT_GT(second.x, layoutWidth / 2.0f);
    EXPECT_FALSE(RectsOverlap(second, hud_->GetStatusArea()));
    Picture("hud_attack_skill");
}

// The keys of the bar: a digit uses its slot as a tap does, R and E drink a healing and an energy
// draught, Down and Up put the bar's next and previous potion into the hidden second attack
// entry, and W swaps the weapon sets once the second has been used.
TEST_P(HotSlotsPlay, TheBarsKeysUseItsSlotsDrinkAndSwapTheWeapons) {
    Player* hero = Hero();
    const uint32_t fury = SkillId(kBattleFury);
    ASSERT_NE(fury, 0u);
    HotSlotOptionSkill furyOption(fury);
    furyOption.SetOwner(hero);
    PlayerHotSlotCtrl& slots = hero->GetHotSlotCtrl();
    slots.SetSlot(0, &furyOption);
    Steps(2);
    const auto* furySkill = ObjectManager::Instance().GetObject<Skill>(fury);
    ASSERT_NE(furySkill, nullptr);
    ASSERT_FALSE(furySkill->IsActive());
    Key(SDL_SCANCODE_1);
    EXPECT_TRUE(Until([&] { return furySkill->IsActive(); }, 90)) << "1 uses the first slot";

    for (const char* record : {kHealthPotion, kHealthPotion, kManaPotion, kManaPotion}) {
        auto* potion = ObjectManager::Instance().CreateObjectFromFile<Item>(record);
        ASSERT_NE(potion, nullptr);
        ASSERT_TRUE(hero->ReceiveItem(*potion));
    }
    Steps(2);
    UIHotSlot& healthSlot = hud_->GetHotSlot(PlayerHotSlotCtrl::kHealthPotionSlot);
    UIHotSlot& manaSlot = hud_->GetHotSlot(PlayerHotSlotCtrl::kManaPotionSlot);
    ASSERT_EQ(healthSlot.GetCount(), 2);
    ASSERT_EQ(manaSlot.GetCount(), 2);
    hero->GetBio().TakeDamage(hero->GetLife() * 0.5f);
    hero->SpendMana(hero->GetMana() * 0.5f);
    Steps(2);
    Key(SDL_SCANCODE_R);
    EXPECT_TRUE(Until([&] { return healthSlot.GetCount() == 1; }, 60)) << "R drinks a healing draught";
    EXPECT_EQ(manaSlot.GetCount(), 2);
    Key(SDL_SCANCODE_E);
    EXPECT_TRUE(Until([&] { return manaSlot.GetCount() == 1; }, 60)) << "E drinks an energy draught";
    EXPECT_EQ(healthSlot.GetCount(), 1);
    Picture("hud_keys_drunk");

    // The bar holds the two potion kinds in its last two slots: Down steps to the one after the
    // current index, Up back.
    std::vector<int32_t> kinds;
    for (const SDL_Scancode key : {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_UP}) {
        Key(key);
        const HotSlotOption* option = slots.GetSecondary();
        ASSERT_NE(option, nullptr) << SDL_GetScancodeName(key);
        ASSERT_EQ(option->GetKind(), HotSlotKind::Potion) << SDL_GetScancodeName(key);
        kinds.push_back(static_cast<const HotSlotOptionPotion*>(option)->GetPotionKind());
    }
    const auto kindAt = [&](int32_t index) {
        const HotSlotOption* option = slots.GetSlot(index);
        return option != nullptr && option->GetKind() == HotSlotKind::Potion
                   ? static_cast<const HotSlotOptionPotion*>(option)->GetPotionKind()
                   : -1;
    };
    const int32_t health = kindAt(PlayerHotSlotCtrl::kHealthPotionSlot);
    const int32_t mana = kindAt(PlayerHotSlotCtrl::kManaPotionSlot);
    ASSERT_NE(health, mana);
    const std::vector<int32_t> expected{health, mana, health};
    EXPECT_EQ(kinds, expected);

    // The swap waits until the second set has been chosen once in the inventory.
    ASSERT_EQ(hero->GetActiveWeaponSet(), 0);
    Key(SDL_SCANCODE_W);
    Steps(5);
    EXPECT_EQ(hero->GetActiveWeaponSet(), 0) << "no swap to a set never used";
    hero->SetSecondWeaponSetEnabled(true);
    Steps(2);
    Key(SDL_SCANCODE_W);
    EXPECT_TRUE(Until([&] { return hero->GetActiveWeaponSet() == 1; }, 30)) << "W swaps to the second set";
    Key(SDL_SCANCODE_W);
    EXPECT_TRUE(Until([&] { return hero->GetActiveWeaponSet() == 0; }, 30)) << "and back";
}

INSTANTIATE_TEST_SUITE_P(Screens, HotSlotsPlay, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing
