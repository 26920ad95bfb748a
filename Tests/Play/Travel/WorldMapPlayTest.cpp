// The world map of the built sample valley, on a 4:3 and a 16:9 screen: a hero who has woken the
// stones of the village and of the fields (putting away the tip the first one raises) uses the one
// in the fields as a player does, with the action button. The map opens on the valley with the
// fields' panel marked as where he stands, the village's stone offered in its panel and the zones
// he knows no stone in greyed; a quick tap on the village's icon does nothing, a finger resting on
// it grows the tail to the village on the map picture, and lifting it carries him to the village's
// stone and closes the map. Pictures go to the screenshot folder as worldmap_<step>_<size>.png.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/StrategicMovementKinds.h"
#include "Main/Hud/UITutorialWindow.h"
#include "Main/Hud/UIWorldMap.h"
#include "Main/Hud/UIZoneWidget.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace GAME::Testing {
namespace {

/// The other zones as the world's regions name them.
constexpr const char* kFieldsZone = "records/ingameui/teleportmap/zones/fields.dbr";
constexpr const char* kFortZone = "records/ingameui/teleportmap/zones/fort.dbr";
constexpr const char* kCryptZone = "records/ingameui/teleportmap/zones/crypt.dbr";

class WorldMapPlay : public HudPlay {
protected:
    unsigned Seed() const override { return 11; }

    bool SettleLoading() {
        return play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120),
                                  [this] { return Step(); });
    }
    StrategicMovementTeleportShrine* StoneAt(Vec2 at, const char* record) const {
        const WorldVec3 point = InValley(*world_, at.x, at.y);
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, point.GetRegion(), point.GetRegionPosition(), 2.0f, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<StrategicMovementTeleportShrine>() && NameIs(*entity, record)) {
                return static_cast<StrategicMovementTeleportShrine*>(entity);
            }
        }
        return nullptr;
    }
    float DistanceTo(Vec2 point) const {
        return world_->GetDistance(Hero()->GetPosition(), InValley(*world_, point.x, point.y));
    }
    /// Walks up to a stone until the hero has learned it.
    void Wake(Vec2 beside, Vec2 stoneAt, const char* record) {
        StrategicMovementTeleportShrine* stone = StoneAt(stoneAt, record);
        ASSERT_NE(stone, nullptr) << record;
        const UniqueId id = stone->GetUniqueId();
        ASSERT_TRUE(steps_.WalkThrough({beside}, 400, 1.0f)) << steps_.WhyNotWalked();
        ASSERT_TRUE(Until([&] { return Hero()->HasTeleportPoint(id); }, 120)) << DistanceTo(stoneAt);
        // The walk comes to rest before the next step.
        Steps(60);
    }
    /// The tip a new hero gets at his first stone, put away with its Close button.
    void CloseTip() {
        UITutorialWindow& tip = Hud().GetTutorialWindow();
        ASSERT_TRUE(Until([&] { return tip.IsOpen() && !tip.IsSliding(); }, 120)) << "the first stone's tip";
        steps_.TapTipClose();
        ASSERT_TRUE(Until([&] { return !tip.IsOpen(); }, 10));
    }
    UIWorldMap& Map() const { return Hud().GetWorldMap(); }
    UIZoneWidget& Panel(const char* zone) const {
        UIZoneWidget* panel = Map().FindZoneWidget(zone);
        EXPECT_NE(panel, nullptr) << zone;
        return *panel;
    }
    /// A point on a panel's name on the screen, as the map draws it.
    Vec2 NameOf(const UIZoneWidget& panel) const {
        const float u = LayoutScale();
        const Vec2 origin = Map().ContentOrigin({0.0f, 0.0f});
        const float s = Map().ContentScale({u, u});
        return {origin.x + s * (panel.GetTitleX() + 20.0f),
                origin.y + s * (panel.GetPanelPosition().y + panel.GetLeftCap().GetRect().height / 2.0f)};
    }
    /// The hero wakes the village's stone (putting away the tip it raises) and then the fields'.
    void WakeBothStones() {
        ASSERT_TRUE(SettleLoading());
        Wake(kBesideTheVillageStone, kVillageStoneAt, kVillageStone);
        CloseTip();
        Player* hero = Hero();
        hero->Warp(WorldCoords(InValley(*world_, kOnTheFieldsStreet.x, kOnTheFieldsStreet.y)));
        ASSERT_TRUE(SettleLoading()) << "the fields load";
        hero->Warp(WorldCoords(InValley(*world_, kOnTheFieldsStreet.x, kOnTheFieldsStreet.y)));
        Steps(20);
        Wake(kBesideTheFieldsStone, kFieldsStoneAt, kFieldsStone);
        ASSERT_NE(StoneAt(kFieldsStoneAt, kFieldsStone), nullptr);
    }
    /// With the stone at hand, the action button uses it and the map opens.
    void UseTheStone(uint32_t stone, Vec2 stoneAt) {
        ASSERT_FALSE(Map().IsOpen());
        const Vec2 action = AttackButtonCentre();
        ASSERT_TRUE(Until([&] { return ui_->GetHighlight().GetId() == stone; }, 120))
            << "the HUD offers the stone; " << DistanceTo(stoneAt) << " away";
        Finger(SDL_FINGERDOWN, PlayerSteps::kActionFinger, action);
        const bool opened = Until([&] { return Map().IsOpen(); }, 300);
        Finger(SDL_FINGERUP, PlayerSteps::kActionFinger, action);
        ASSERT_TRUE(opened) << "the hero's state " << Brain()->GetCurrentStateName();
        Steps(5);
    }
    /// Steps until the journey the map began has ended.
    bool Travelled() {
        Player* hero = Hero();
        return Until([&] { return hero->IsTeleporting(); }, 60) &&
               play_.RunUntilDone([&] { return !hero->IsTeleporting() && !TheGameEngine().IsTransferActive(); },
                                  std::chrono::seconds(120), [this] { return Step(); });
    }
    /// The middle of a panel's icon on the screen, as the map draws it.
    Vec2 IconMiddle(const ZoneDestinationRow& row) const {
        const float u = LayoutScale();
        const Vec2 origin = Map().ContentOrigin({0.0f, 0.0f});
        const float s = Map().ContentScale({u, u});
        return {origin.x + s * (row.rect.x + row.rect.width / 2.0f),
                origin.y + s * (row.rect.y + row.rect.height / 2.0f)};
    }
};

TEST_P(WorldMapPlay, AtTheFieldsStoneTheMapOpensAndCarriesTheHeroToTheVillage) {
    Player* hero = Hero();
    ASSERT_NO_FATAL_FAILURE(WakeBothStones());
    const UniqueId villageId = StoneAt(kVillageStoneAt, kVillageStone)->GetUniqueId();
    const uint32_t fieldsObject = StoneAt(kFieldsStoneAt, kFieldsStone)->GetObjectId();
    ASSERT_NO_FATAL_FAILURE(UseTheStone(fieldsObject, kFieldsStoneAt));
    EXPECT_EQ(Map().GetSourceObjectId(), fieldsObject);
    EXPECT_EQ(Map().GetCurrentAct(), 0);
    for (int32_t act = 1; act < UIWorldMap::kActCount; ++act) {
        EXPECT_FALSE(Map().IsActTabShown(act)) << "the valley is the only land reached: " << act;
    }
    EXPECT_TRUE(Map().IsActTabShown(0));

    // The fields are where he stands, their stone listed; the village lists its stone; the fort
    // and the crypt, where he knows none, are empty.
    UIZoneWidget& village = Panel(kVillageZone);
    UIZoneWidget& here = Panel(kFieldsZone);
    EXPECT_TRUE(here.IsCurrent());
    EXPECT_FALSE(village.IsCurrent());
    ASSERT_EQ(village.GetRows().size(), 1u);
    EXPECT_TRUE(village.GetRows()[0].destination.own);
    EXPECT_EQ(village.GetRows()[0].destination.text, L"Village Travel Stone");
    ASSERT_EQ(here.GetRows().size(), 1u);
    EXPECT_TRUE(village.HasShrine() && here.HasShrine());
    for (const char* zone : {kFortZone, kCryptZone}) {
        EXPECT_TRUE(Panel(zone).GetDestinations().empty()) << zone;
        EXPECT_FALSE(Panel(zone).HasShrine()) << zone;
    }
    // All of one land's panels share one width, their right edges where their records put them.
    const float width = village.GetPanelWidthSet();
    for (const auto& panel : Map().GetZones(0)) {
        EXPECT_FLOAT_EQ(panel->GetPanelWidthSet(), width);
        EXPECT_FLOAT_EQ(panel->GetPanelPosition().x + width, panel->GetWindowLocation().x);
    }
    Picture("worldmap_open");

    // A quick tap on the village's icon does not travel.
    const Vec2 icon = IconMiddle(village.GetRows()[0]);
    steps_.Tap(icon);
    EXPECT_TRUE(Map().IsOpen()) << "a finger lifted at once does nothing";
    EXPECT_FALSE(hero->IsTeleporting());

    // A finger resting on it names the stone and grows the tail towards the village.
    Finger(SDL_FINGERDOWN, PlayerSteps::kTapFinger, icon);
    Steps(12);
    EXPECT_FLOAT_EQ(village.GetHighlight(), 1.0f) << "full after 250 ms";
    EXPECT_EQ(here.GetHighlight(), 0.0f);
    EXPECT_EQ(Map().GetHoveredDestinationText(), L"Village Travel Stone");
    Picture("worldmap_held");

    // Lifted after the hold: the map closes and the hero travels to the village's stone.
    Finger(SDL_FINGERUP, PlayerSteps::kTapFinger, icon);
    ASSERT_TRUE(Until([&] { return !Map().IsOpen(); }, 10)) << "the map closes";
    ASSERT_TRUE(Until([&] { return hero->IsTeleporting(); }, 60)) << "the journey begins";
    ASSERT_TRUE(play_.RunUntilDone([&] { return !hero->IsTeleporting() && !TheGameEngine().IsTransferActive(); },
                                   std::chrono::seconds(120), [this] { return Step(); }))
        << "the journey ends";
    EXPECT_LT(DistanceTo(kVillageStoneAt), 1.5f) << "on the village stone's step";
    EXPECT_TRUE(hero->HasTeleportPoint(villageId));
    Steps(30);
    Picture("worldmap_arrival");
}

// With the mouse, as on a desktop: the first click on a place's name carries the hero there, and
// so does the first click on a stone's icon.
TEST_P(WorldMapPlay, TheFirstClickOnANameOrAnIconTravels) {
    ASSERT_NO_FATAL_FAILURE(WakeBothStones());
    const uint32_t fieldsObject = StoneAt(kFieldsStoneAt, kFieldsStone)->GetObjectId();
    ASSERT_NO_FATAL_FAILURE(UseTheStone(fieldsObject, kFieldsStoneAt));
    const Vec2 name = NameOf(Panel(kVillageZone));
    steps_.MouseMotion(name);
    Steps(10);
    Picture("worldmap_name");
    steps_.Click(name);
    ASSERT_TRUE(Until([&] { return !Map().IsOpen(); }, 10)) << "a click on the village's name closes the map";
    ASSERT_TRUE(Travelled()) << "and carries the hero to the village";
    EXPECT_LT(DistanceTo(kVillageStoneAt), 1.5f) << "on the village stone's step";

    const uint32_t villageObject = StoneAt(kVillageStoneAt, kVillageStone)->GetObjectId();
    ASSERT_TRUE(steps_.WalkThrough({kBesideTheVillageStone}, 400, 1.0f)) << steps_.WhyNotWalked();
    ASSERT_NO_FATAL_FAILURE(UseTheStone(villageObject, kVillageStoneAt));
    UIZoneWidget& fields = Panel(kFieldsZone);
    ASSERT_EQ(fields.GetRows().size(), 1u);
    steps_.Click(IconMiddle(fields.GetRows()[0]));
    ASSERT_TRUE(Until([&] { return !Map().IsOpen(); }, 10)) << "a click on the fields' stone closes the map";
    ASSERT_TRUE(Travelled()) << "and carries the hero to the fields";
    EXPECT_LT(DistanceTo(kFieldsStoneAt), 1.5f) << "on the fields stone's step";
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldMapPlay, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing
