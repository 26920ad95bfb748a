// What the HUD offers at hand after the hero has gone elsewhere at once, played on the sample
// valley: beside a chest the action pad shows the hand and the description box names the chest;
// a hero that falls there and wakes at its respawn point, or that is carried off as a teleport
// does, is offered nothing of the chest it left behind.
#include "Tests/Play/Hud/HudPlay.h"

#include "Game/WorldObjects/FixedItem.h"

namespace GAME::Testing {
namespace {

constexpr const char* kChest = "Records/World/FixedItems/CampChest.dbr";

class AtHandPolish : public HudPlayBase {
protected:
    /// Takes the hero some way east of where it starts (and wakes), sets a chest down beside it
    /// and waits until the HUD offers the chest: the hand on the pad, its name in the box.
    uint32_t StandBesideAChest() {
        Hero()->Warp(WorldCoords(NearHero(12.0f, 0.0f)));
        Steps(5);
        auto* chest = ObjectManager::Instance().CreateObjectFromFile<FixedItem>(kChest);
        EXPECT_NE(chest, nullptr);
        if (chest == nullptr || !world_->AddEntity(chest, WorldCoords(NearHero(2.0f, 0.0f)), true)) {
            ADD_FAILURE() << "the chest is set down";
            return 0;
        }
        const uint32_t chestId = chest->GetObjectId();
        EXPECT_TRUE(Until([&] { return ui_->GetHighlight().GetId() == chestId; }, 60)) << "the chest is at hand";
        EXPECT_EQ(ui_->GetPadMode(), InGameUI::PadMode::Interaction);
        EXPECT_EQ(ui_->GetActorDescription().GetTarget(), chestId);
        return chestId;
    }
    /// Whether the HUD still offers the chest in any way.
    bool OffersTheChest(uint32_t chestId) const {
        return ui_->GetHighlight().GetId() == chestId || ui_->GetPadMode() == InGameUI::PadMode::Interaction ||
               ui_->GetActorDescription().GetTarget() == chestId;
    }
    /// Whether the pad offers a blow, or a talk with the elder, who waits a few steps from where a
    /// hero starts and wakes: nothing else stands within reach there.
    bool OffersOnlyWhatStandsByTheStart() const {
        const InGameUI::PadMode mode = ui_->GetPadMode();
        return mode == InGameUI::PadMode::Attack || mode == InGameUI::PadMode::Talk;
    }
};

TEST_F(AtHandPolish, AHeroThatFallsBesideAChestWakesWithNothingOfItAtHand) {
    const WorldVec3 respawn = Hero()->GetPosition();
    const uint32_t chestId = StandBesideAChest();
    ASSERT_NE(chestId, 0u);
    Picture("polish_chest_at_hand");

    Hero()->GetBio().TakeDamage(Hero()->GetLife() + 10.0f);
    ASSERT_TRUE(Until([&] { return Hero()->GetLifeState() != LifeState::Alive; }, 60)) << "the hero falls";
    // A fallen hero has nothing at hand, in the couple of frames the box takes to let go, and
    // keeps having nothing until it stands again where it wakes.
    EXPECT_TRUE(Until([&] { return !OffersTheChest(chestId); }, 3)) << "the fall drops the chest";
    bool offered = false;
    ASSERT_TRUE(Until(
        [&] {
            offered = offered || OffersTheChest(chestId);
            return Hero()->GetLifeState() == LifeState::Alive && !gGameEngine->IsPlayerInputBlocked();
        },
        1800))
        << "the hero wakes";
    EXPECT_FALSE(offered) << "nothing of the chest came back while the hero lay or woke";
    EXPECT_LT(DistanceToHero(respawn), 1.5f) << "the hero woke where it started, away from the chest";
    Steps(3);
    EXPECT_FALSE(OffersTheChest(chestId)) << "the woken hero is offered nothing of the chest";
    EXPECT_TRUE(OffersOnlyWhatStandsByTheStart()) << "pad mode " << static_cast<int>(ui_->GetPadMode());
    Picture("polish_woken_away_from_the_chest");
}

TEST_F(AtHandPolish, AHeroCarriedOffFromBesideAChestLooksAfreshWhereItArrives) {
    const uint32_t chestId = StandBesideAChest();
    ASSERT_NE(chestId, 0u);
    ASSERT_GT(ui_->GetRetargetHold(), 0) << "the choice is held for a while";
    // Carried off as a teleport carries a hero: well beyond reach of the chest in one frame.
    Hero()->Warp(WorldCoords(NearHero(-12.0f, 0.0f)));
    Steps(2);
    EXPECT_FALSE(OffersTheChest(chestId)) << "where the hero arrives the chest is no longer at hand";
    EXPECT_TRUE(OffersOnlyWhatStandsByTheStart()) << "pad mode " << static_cast<int>(ui_->GetPadMode());

    // Carried back beside it, the hero is offered it again, as ever.
    Hero()->Warp(WorldCoords(NearHero(13.0f, 0.0f)));
    EXPECT_TRUE(Until([&] { return ui_->GetHighlight().GetId() == chestId; }, 60)) << "back beside the chest";
    EXPECT_EQ(ui_->GetPadMode(), InGameUI::PadMode::Interaction);
}

} // namespace
} // namespace GAME::Testing
