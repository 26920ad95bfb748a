// The world map window and its zone panels on hand-built records: which lands' tabs show, which
// land the map opens on, how the panels measure and lay out their icons, which look they take and
// what a finger lifted from an icon does. Three lands have one zone each; the third's zone names a
// land that does not exist. Expected values come from the stated rules.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Environment/ZoneManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Hud/UIWorldMap.h"
#include "Main/Hud/UIZoneWidget.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Touch;

constexpr const char* kHome = "records/zones/home.dbr";
constexpr const char* kDunes = "records/zones/dunes.dbr";
constexpr const char* kNowhere = "records/zones/nowhere.dbr";
/// The icons are 24 units wide and stand 8 apart: one slot is 32 units.
constexpr float kIcon = 24.0f;
constexpr float kSlot = 32.0f;
constexpr float kMinimumWidth = 100.0f;

class WorldMapWindow : public Testing::WidgetScreen {
protected:
    WorldMapWindow() : WidgetScreen(1024, 768) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        ZoneManager::Destroy();
        const auto tex = [this](const std::string& name, int width, int height, Testing::Pixel rgba) {
            folder_.Write("ingameui/teleportmap/" + name + ".tex", Testing::SolidDds(width, height, rgba));
        };
        for (const char* look : {"", "Selected"}) {
            tex(std::string("teleportpanel") + look + "lc01", 12, 52, {90, 70, 40, 255});
            tex(std::string("teleportpanel") + look + "cc01", 4, 52, {120, 90, 50, 255});
            tex(std::string("teleportpanel") + look + "rc01", 12, 52, {90, 70, 40, 255});
        }
        for (const char* part : {"lc", "cc", "rc"}) {
            tex(std::string("teleportpanel") + part + "disable01", std::string(part) == "cc" ? 4 : 12, 52,
                {80, 80, 80, 255});
        }
        for (const char* icon : {"teleportup01", "teleportover01", "teleportupparty01", "teleportoverparty01"}) {
            tex(std::string("icons/") + icon, 24, 24, {60, 120, 220, 255});
        }
        AddRecord(UIWorldMap::kRecord, Record()
                                           .Int("windowDefaultExtentX", 1024)
                                           .Int("windowDefaultExtentY", 768)
                                           .Text("GreeceZoneList", kHome)
                                           .Text("EgyptZoneList", kDunes)
                                           .Text("OrientZoneList", kNowhere)
                                           .Text("GreeceButton", "Records/Map/Tab0.dbr")
                                           .Text("EgyptButton", "Records/Map/Tab1.dbr")
                                           .Text("OrientButton", "Records/Map/Tab2.dbr")
                                           .Text("RidoridButton", "Records/Map/Tab3.dbr")
                                           .Text("CloseButton", "Records/Map/Close.dbr"));
        const std::string tab = Texture("tab", 100, 30, {200, 180, 120, 255});
        for (int act = 0; act < 4; ++act) {
            AddRecord(
                "Records/Map/Tab" + std::to_string(act) + ".dbr",
                Record().Text("bitmapNameUp", tab).Int("bitmapPositionX", 40 + 110 * act).Int("bitmapPositionY", 40));
        }
        AddRecord("Records/Map/Close.dbr", Record()
                                               .Text("bitmapNameUp", Texture("close", 32, 32, {200, 200, 200, 255}))
                                               .Int("bitmapPositionX", 960)
                                               .Int("bitmapPositionY", 20));
        AddRecord(UIZoneWidget::kCommonRecord, Record()
                                                   .Int("IconInitialY", 38)
                                                   .Int("IconHorizontalDistance", 8)
                                                   .Int("MinimumPanelWidth", static_cast<int32_t>(kMinimumWidth)));
        AddRecord(kHome, Record()
                             .Text("ZoneNameTag", "tagHome")
                             .Text("TeleportNameTag", "tagHomeStone")
                             .Int("mapIndex", 0)
                             .Int("WindowLocationX", 400)
                             .Int("WindowLocationY", 200));
        AddRecord(kDunes, Record().Text("ZoneNameTag", "tagDunes").Int("mapIndex", 1).Int("WindowLocationX", 600));
        AddRecord(kNowhere, Record().Text("ZoneNameTag", "tagNowhere").Int("mapIndex", 9));
        OpenRecords();
        rules_ = CreateGameEngine();
        player_ = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player"));
        ASSERT_NE(player_, nullptr);
        rules_->GetPlayerManagerClient()->SetLocalPlayer(player_->GetObjectId());
        map_ = std::make_unique<UIWorldMap>();
        map_->LoadFromRecord(UIWorldMap::kRecord);
    }
    void TearDown() override {
        map_.reset();
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ZoneManager::Destroy();
        WidgetScreen::TearDown();
    }
    /// Puts the local player in a region of the zone.
    void StandIn(Region& region, const char* zone) {
        region.SetMapName(zone);
        player_->SetCoords(WorldCoords(WorldVec3(&region, {1.0f, 0.0f, 1.0f})));
    }
    static ZoneDestination Stone(int32_t x) {
        ZoneDestination place;
        place.own = true;
        place.text = L"stone";
        place.x = x;
        return place;
    }
    /// A panel of the home zone outside the window, laid out as the window lays out its land.
    std::unique_ptr<UIZoneWidget> HomePanel(size_t destinations, float width = 200.0f) {
        auto panel = std::make_unique<UIZoneWidget>();
        panel->LoadFromRecord(kHome);
        panel->SetOwnerWindow(map_.get());
        panel->ReloadTextures();
        for (size_t i = 0; i < destinations; ++i) {
            panel->GetDestinations().push_back(Stone(static_cast<int32_t>(i)));
        }
        panel->SetPanelLayout(width, 400.0f - width, 200.0f, 408.0f - width);
        panel->Update(0);
        return panel;
    }
    Vec2 Middle(const Rect& rect) const { return {rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f}; }

    GameEngine* rules_ = nullptr;
    Player* player_ = nullptr;
    std::unique_ptr<UIWorldMap> map_;
};

TEST_F(WorldMapWindow, TheTabsOfLandsNotReachedStayHiddenUntilATokenReachesThem) {
    EXPECT_EQ(map_->GetZones(0).size(), 1u);
    EXPECT_EQ(map_->GetZones(1).size(), 1u);
    EXPECT_EQ(map_->FindZoneWidget(kDunes), map_->GetZones(1)[0].get());
    map_->SetOpen(true);
    EXPECT_TRUE(map_->IsActTabShown(0));
    for (int32_t act = 1; act < 4; ++act) {
        EXPECT_FALSE(map_->IsActTabShown(act)) << act;
    }
    player_->AddTriggerToken(TriggerToken("MapUnlockOrient"));
    player_->Update(0); // the token is owned from the next update on
    map_->Update(33);
    EXPECT_TRUE(map_->IsActTabShown(2)) << "the token shows the land without a stone there";
    EXPECT_FALSE(map_->IsActTabShown(1));
    EXPECT_FALSE(map_->IsActTabShown(3));
}

TEST_F(WorldMapWindow, TheMapOpensOnTheLandTheHeroStandsInAndKeepsItForAZoneOfNoLand) {
    Region region(AABB{});
    StandIn(region, kDunes);
    map_->SetOpen(true);
    EXPECT_EQ(map_->GetCurrentAct(), 1) << "the map of the land he stands in";
    EXPECT_FALSE(map_->IsActTabShown(1)) << "though its tab stays hidden";
    EXPECT_TRUE(map_->FindZoneWidget(kDunes)->IsCurrent());
    EXPECT_FALSE(map_->FindZoneWidget(kHome)->IsCurrent());
    map_->SetOpen(false);

    // A zone whose map index names no land is taken as unknown: the land shown stays.
    StandIn(region, kNowhere);
    map_->SetOpen(true);
    EXPECT_EQ(map_->GetCurrentAct(), 1);
    map_->SetOpen(false);

    StandIn(region, kHome);
    map_->SetOpen(true);
    EXPECT_EQ(map_->GetCurrentAct(), 0);
    EXPECT_TRUE(map_->FindZoneWidget(kHome)->IsCurrent());
    player_->SetCoords(WorldCoords());
}

TEST_F(WorldMapWindow, TabsCloseButtonBackActionAndTheHerosDeathDriveTheWindow) {
    Region region(AABB{});
    StandIn(region, kDunes);
    EXPECT_FALSE(map_->HandleCancel()) << "a closed map leaves the back action to others";
    map_->SetOpen(true);
    map_->Update(33);
    ASSERT_EQ(map_->GetCurrentAct(), 1);

    // The first land's tab selects its land at the press.
    const Vec2 tab{90.0f, 55.0f};
    EXPECT_TRUE(map_->HandlePointerEvent(Touch(PointerKind::kPress, tab), {0, 0}, nullptr, {1, 1}));
    EXPECT_EQ(map_->GetCurrentAct(), 0);
    map_->HandlePointerEvent(Touch(PointerKind::kRelease, tab), {0, 0}, nullptr, {1, 1});
    map_->Update(33);

    // The close button closes it when released.
    const Vec2 close{976.0f, 36.0f};
    map_->HandlePointerEvent(Touch(PointerKind::kPress, close), {0, 0}, nullptr, {1, 1});
    EXPECT_TRUE(map_->IsOpen());
    map_->HandlePointerEvent(Touch(PointerKind::kRelease, close), {0, 0}, nullptr, {1, 1});
    EXPECT_FALSE(map_->IsOpen());

    map_->SetOpen(true);
    EXPECT_TRUE(map_->HandleCancel());
    EXPECT_FALSE(map_->IsOpen());

    // Another creature's death leaves it open; the hero's closes it.
    map_->SetOpen(true);
    GameEvent_CreatureDeath death;
    death.deadId = player_->GetObjectId() + 1;
    EventManager::Instance()->SendEvent(death, "GameEvent_CreatureDeath");
    EXPECT_TRUE(map_->IsOpen());
    death.deadId = player_->GetObjectId();
    EventManager::Instance()->SendEvent(death, "GameEvent_CreatureDeath");
    EXPECT_FALSE(map_->IsOpen());
    player_->SetCoords(WorldCoords());
}

TEST_F(WorldMapWindow, APanelMeasuresAnOddNumberOfSlotsForItsIcons) {
    struct Case {
        size_t rows;
        float width;
    };
    for (const Case c : {Case{0, kMinimumWidth}, Case{1, kMinimumWidth}, Case{3, kMinimumWidth}, Case{4, 5 * kSlot},
                         Case{5, 5 * kSlot}, Case{6, 7 * kSlot}}) {
        auto panel = HomePanel(c.rows);
        EXPECT_FLOAT_EQ(panel->GetPanelWidth(), c.width) << c.rows << " rows";
    }
    // Measured before the update, the rows of the previous update count.
    auto panel = HomePanel(6);
    panel->GetDestinations().resize(1);
    EXPECT_FLOAT_EQ(panel->GetPanelWidth(), 7 * kSlot);
    panel->Update(0);
    EXPECT_FLOAT_EQ(panel->GetPanelWidth(), kMinimumWidth);
}

TEST_F(WorldMapWindow, IconsSpreadFromTheFirstToEitherSideAndTheLookFollowsTheContents) {
    auto panel = HomePanel(3);
    const auto& rows = panel->GetRows();
    ASSERT_EQ(rows.size(), 3u);
    // The panel spans 200 to 400; the first icon ends one gap left of the right edge.
    const float first = 400.0f - kIcon - 8.0f;
    EXPECT_FLOAT_EQ(rows[0].rect.x, first);
    EXPECT_FLOAT_EQ(rows[1].rect.x, first - kSlot);
    EXPECT_FLOAT_EQ(rows[2].rect.x, first + kSlot);
    EXPECT_FLOAT_EQ(rows[2].rect.x, 400.0f) << "the third starts at the right edge";
    EXPECT_FLOAT_EQ(rows[0].rect.y, 200.0f - kIcon / 2.0f + 38.0f);
    EXPECT_EQ(panel->GetLeftCap().GetTextureName(), "InGameUI/TeleportMap/TeleportPanelLC01.tex");

    auto empty = HomePanel(0);
    EXPECT_EQ(empty->GetLeftCap().GetTextureName(), "InGameUI/TeleportMap/TeleportPanelLCDisable01.tex");
    empty->SetCurrent(true);
    EXPECT_EQ(empty->GetLeftCap().GetTextureName(), "InGameUI/TeleportMap/TeleportPanelSelectedLC01.tex");
}

TEST_F(WorldMapWindow, AFingerRestingOnAPanelGrowsItsHighlightAndNamesTheIconUnderIt) {
    auto panel = HomePanel(2);
    const Vec2 icon = Middle(panel->GetRows()[1].rect);
    panel->HandlePointerEvent(Touch(PointerKind::kDrag, icon), {0, 0}, nullptr, {1, 1});
    panel->Update(100);
    EXPECT_NEAR(panel->GetHighlight(), 0.4f, 1e-5f);
    EXPECT_EQ(map_->GetHoveredDestinationText(), L"stone");
    panel->Update(200);
    EXPECT_FLOAT_EQ(panel->GetHighlight(), 1.0f) << "full after 250 ms";
    panel->HandlePointerEvent(Touch(PointerKind::kDrag, {10.0f, 700.0f}), {0, 0}, nullptr, {1, 1});
    panel->Update(33);
    EXPECT_EQ(panel->GetHighlight(), 0.0f) << "off the panel it drops at once";
}

TEST_F(WorldMapWindow, OnlyALateReleaseOnAnIconClosesTheMapAndAnOwnPortalCloses) {
    map_->SetOpen(true);
    auto panel = HomePanel(1);
    ZoneDestination portal;
    portal.owner = static_cast<int32_t>(player_->GetObjectId());
    portal.text = L"mine";
    panel->GetDestinations() = {portal};
    panel->Update(0);
    rules_->AddPortal(WorldCoords(), player_->GetObjectId(), 0x4321u, "levels/world/world01.map");
    ASSERT_TRUE(rules_->HasLocalPortal());

    const Vec2 icon = Middle(panel->GetRows()[0].rect);
    EXPECT_FALSE(panel->HandlePointerEvent(Touch(PointerKind::kDoubleTap, icon), {0, 0}, nullptr, {1, 1}));
    EXPECT_TRUE(map_->IsOpen()) << "a finger lifted at once does nothing";
    EXPECT_TRUE(rules_->HasLocalPortal());
    EXPECT_FALSE(panel->HandlePointerEvent(Touch(PointerKind::kRelease, {10.0f, 700.0f}), {0, 0}, nullptr, {1, 1}));
    EXPECT_TRUE(map_->IsOpen()) << "nor one lifted beside the icons";

    // Lifted late on the icon: the place lies in no region, so nobody travels, but the map
    // closes and the hero's own portal with it.
    EXPECT_FALSE(panel->HandlePointerEvent(Touch(PointerKind::kRelease, icon), {0, 0}, nullptr, {1, 1}));
    EXPECT_FALSE(map_->IsOpen());
    EXPECT_FALSE(rules_->HasLocalPortal());
    EXPECT_FALSE(player_->IsTeleporting());

    // On a joined client the portal is closed through the host, whose word takes it off this
    // machine's list as well: the map does not take it off here alone, or this machine would shut
    // a portal that every other machine still lists.
    rules_->AddPortal(WorldCoords(), player_->GetObjectId(), 0x4322u, "levels/world/world01.map");
    rules_->SetClientMode();
    map_->SetOpen(true);
    panel->Update(0);
    EXPECT_FALSE(panel->HandlePointerEvent(Touch(PointerKind::kRelease, icon), {0, 0}, nullptr, {1, 1}));
    EXPECT_FALSE(map_->IsOpen());
    EXPECT_TRUE(rules_->IsPortal(0x4322u));
    rules_->SetSinglePlayerMode();
}

} // namespace
} // namespace GAME
