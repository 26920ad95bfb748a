// The maps on the sample valley. The compass: the hero's arrow in its middle, a party member and
// a quest mark around it, the mark of something far off held on the rim, and the frame in the
// screen's top-right corner; cycling the compass toggle makes it large, puts it away and brings it
// back. The detail map: it stops the game's clock, pans under one finger, two fingers and the
// mouse, zooms by pinching and with the wheel, and gives the clock back when it closes. Both lay
// the picture of the hero's ground under their marks.
#include "Main/Hud/UIDetailMap.h"
#include "Main/Hud/UIDetailMapWidget.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Tests/Play/Hud/HudPlay.h"

#include "Engine/Network/PlayerNetInfo.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Utility/Time/Clocks.h"

namespace GAME::Testing {
namespace {

class MapPlay : public HudPlay {
protected:
    UIDetailMapWidget& Compass() const { return Hud().GetCompass(); }
    Rect CompassOnScreen() const { return Compass().GetScreenRect({0.0f, 0.0f}, {LayoutScale(), LayoutScale()}); }
    const UIDetailMapWidget::DrawnIcon* FindIcon(MapMarkerKind kind) const {
        for (const auto& icon : Compass().GetDrawnIcons()) {
            if (icon.kind == kind) {
                return &icon;
            }
        }
        return nullptr;
    }
    /// A member of the hero's party whose character this machine does not hold: the compass
    /// shows it from the player list's own record of where it was last.
    void AddPartyMember(float dx, float dz) {
        PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient();
        ASSERT_NE(players, nullptr);
        std::vector<PlayerNetBasicInfo> list = players->GetPlayers();
        const uint32_t hero = players->GetLocalPlayerId();
        PlayerNetBasicInfo mate;
        mate.PlayerId = 0x10000042u;
        mate.Name = L"Brannoc";
        mate.PartyId = static_cast<int32_t>(hero);
        mate.Position = NearHero(dx, dz);
        list.push_back(mate);
        players->SetPlayerList(list);
        players->SetPartyId(hero, static_cast<int32_t>(hero));
    }
    /// The mean of the red, green and blue of the last picture's pixels within the radius of the
    /// point, 0 to 255 each.
    std::array<float, 3> MeanAround(Vec2 point, int radius) const {
        const std::vector<uint8_t>& rgba = play_.LastPicture();
        std::array<float, 3> sum{};
        int count = 0;
        for (int y = static_cast<int>(point.y) - radius; y <= static_cast<int>(point.y) + radius; ++y) {
            for (int x = static_cast<int>(point.x) - radius; x <= static_cast<int>(point.x) + radius; ++x) {
                if (x < 0 || y < 0 || x >= width_ || y >= height_) {
                    continue;
                }
                const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
                for (size_t c = 0; c < 3; ++c) {
                    sum[c] += rgba[at + c];
                }
                ++count;
            }
        }
        for (float& channel : sum) {
            channel /= static_cast<float>(std::max(count, 1));
        }
        return sum;
    }
    /// True when the widget laid the picture of the hero's region under its marks this frame.
    static bool DrewHeroGround(const UIDetailMapWidget& widget, const Player& hero) {
        const std::vector<Region*>& drawn = widget.GetDrawnRegions();
        return std::find(drawn.begin(), drawn.end(), hero.GetCoords().GetRegion()) != drawn.end();
    }
    /// The ground about the hero on a map is the grass and paths of the village, not the dark of
    /// a map without its picture: green above red and blue, and well lit.
    static void ExpectVillageGround(const std::array<float, 3>& mean) {
        EXPECT_GT(mean[1], 70.0f) << "lit ground: " << mean[0] << " " << mean[1] << " " << mean[2];
        EXPECT_GT(mean[1], mean[2] + 15.0f) << "green, not water or dark";
    }
};

TEST_P(MapPlay, TheCompassShowsTheHeroThePartyAndQuestMarksAroundHim) {
    Steps(20);
    const Rect pane = CompassOnScreen();
    const float u = LayoutScale();
    EXPECT_NEAR(pane.x + pane.width, static_cast<float>(width_) - 5.0f * u, 1.0f) << "5 units from the right edge";
    EXPECT_NEAR(pane.y, 5.0f * u, 0.5f);
    const int32_t start = Hero()->GetCompassState();
    ASSERT_NE(start, 2) << "a new hero has a compass";
    EXPECT_NEAR(pane.width, UIPlayerHud::kCompassSizes[static_cast<size_t>(start)] * u, 0.5f);

    auto* near = ObjectManager::Instance().CreateObjectFromFile<Item>(kFang);
    auto* far = ObjectManager::Instance().CreateObjectFromFile<Item>(kFang);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_TRUE(world_->AddEntity(near, WorldCoords(NearHero(12.0f, 0.0f)), true));
    ASSERT_TRUE(world_->AddEntity(far, WorldCoords(NearHero(45.0f, 0.0f)), true));
    AddPartyMember(-9.0f, -6.0f);
    Steps(5);

    const Vec2 middle{pane.x + pane.width / 2.0f, pane.y + pane.height / 2.0f};
    const auto* hero = FindIcon(MapMarkerKind::Player);
    ASSERT_NE(hero, nullptr) << "the hero's arrow";
    EXPECT_NEAR(hero->centre.x, middle.x, 2.0f) << "the compass is centred on the hero";
    EXPECT_NEAR(hero->centre.y, middle.y, 2.0f);
    EXPECT_NEAR(hero->size, 16.0f * u, 0.01f);
    const auto* mate = FindIcon(MapMarkerKind::PartyMember);
    ASSERT_NE(mate, nullptr) << "the party member, from the player list";
    // The compass shows 80 world units across its 110-unit pane.
    const float pixelsPerUnit = pane.width / 80.0f;
    EXPECT_NEAR(std::hypot(mate->centre.x - middle.x, mate->centre.y - middle.y),
                std::hypot(9.0f, 6.0f) * pixelsPerUnit, 2.0f);
    int quests = 0;
    float farthest = 0.0f;
    for (const auto& icon : Compass().GetDrawnIcons()) {
        if (icon.kind == MapMarkerKind::QuestItem) {
            ++quests;
            farthest = std::max(farthest, std::hypot(icon.centre.x - middle.x, icon.centre.y - middle.y));
        }
    }
    EXPECT_GE(quests, 2) << "both fangs are marked";
    // The far fang, 45 units off, lies beyond the compass's 40-unit half width: it is held on the
    // rim, two pane units inside the edge.
    EXPECT_NEAR(farthest, pane.width / 2.0f - 2.0f * u, 1.0f);
    EXPECT_TRUE(DrewHeroGround(Compass(), *Hero())) << "the compass lays the hero's ground under its marks";
    Picture("compass");
    // Just below the hero's arrow, on the ground a new hero has already seen (the compass darkens
    // the rest).
    ExpectVillageGround(MeanAround({middle.x, middle.y + pane.width * 0.1f}, static_cast<int>(2.0f * u)));

    // The compass toggle steps through small, large and off, and back to where it started.
    for (int step = 1; step <= 3; ++step) {
        Hud().ToggleCompass();
        Steps(2);
        const int32_t mode = Hero()->GetCompassState();
        EXPECT_EQ(mode, (start + step) % 3);
        EXPECT_EQ(Compass().GetFrameStyle(), mode);
        if (mode == 2) {
            EXPECT_TRUE(Compass().GetDrawnIcons().empty()) << "a compass put away draws no markers";
            Picture("compass_off");
        } else {
            EXPECT_NEAR(CompassOnScreen().width, UIPlayerHud::kCompassSizes[static_cast<size_t>(mode)] * u, 0.5f);
            EXPECT_NE(FindIcon(MapMarkerKind::Player), nullptr);
            Picture(mode == 0 ? "compass_small" : "compass_large");
        }
    }
    EXPECT_EQ(Hero()->GetCompassState(), start);
}

TEST_P(MapPlay, TheDetailMapPansAndZoomsByTouchAndByMouse) {
    auto* fang = ObjectManager::Instance().CreateObjectFromFile<Item>(kFang);
    ASSERT_NE(fang, nullptr);
    ASSERT_TRUE(world_->AddEntity(fang, WorldCoords(NearHero(6.0f, 4.0f)), true));
    Steps(10);
    Hud().OpenDetailMap();
    UIDetailMap& map = Hud().GetDetailMap();
    ASSERT_TRUE(map.IsOpen());
    Steps(3);
    EXPECT_TRUE(IsGameplayTimePaused()) << "the game stands still under the map";
    const Rect pane = map.PaneOnScreen({0.0f, 0.0f}, {LayoutScale(), LayoutScale()});
    const Vec2 middle{pane.x + pane.width / 2.0f, pane.y + pane.height / 2.0f};
    const auto icon = [&](MapMarkerKind kind) -> const UIDetailMapWidget::DrawnIcon* {
        for (const auto& drawn : map.GetMapWidget().GetDrawnIcons()) {
            if (drawn.kind == kind) {
                return &drawn;
            }
        }
        return nullptr;
    };
    ASSERT_NE(icon(MapMarkerKind::Player), nullptr) << "the hero on the map";
    EXPECT_NEAR(icon(MapMarkerKind::Player)->centre.x, middle.x, 2.0f);
    EXPECT_NEAR(icon(MapMarkerKind::Player)->centre.y, middle.y, 2.0f);
    EXPECT_NE(icon(MapMarkerKind::QuestItem), nullptr) << "the fang beside him, on ground he has seen";
    EXPECT_TRUE(DrewHeroGround(map.GetMapWidget(), *Hero())) << "the map lays the hero's ground under its marks";
    Picture("detail_map");
    ExpectVillageGround(MeanAround({middle.x - 40.0f * LayoutScale(), middle.y + 40.0f * LayoutScale()},
                                   static_cast<int>(12.0f * LayoutScale())));

    // One finger drags the map: the hero's arrow follows the finger.
    const Vec2 from{middle.x - 100.0f, middle.y};
    Finger(SDL_FINGERDOWN, 1, from);
    Step();
    for (int i = 1; i <= 4; ++i) {
        Finger(SDL_FINGERMOTION, 1, {from.x + 30.0f * static_cast<float>(i), from.y + 15.0f * static_cast<float>(i)});
        Step();
    }
    Finger(SDL_FINGERUP, 1, {from.x + 120.0f, from.y + 60.0f});
    Steps(2);
    ASSERT_NE(icon(MapMarkerKind::Player), nullptr);
    EXPECT_NEAR(icon(MapMarkerKind::Player)->centre.x, middle.x + 120.0f, 4.0f) << "dragged right with the finger";
    EXPECT_NEAR(icon(MapMarkerKind::Player)->centre.y, middle.y + 60.0f, 4.0f);
    Picture("detail_map_dragged");

    // The centre key, keypad 0, brings it back; two fingers spreading apart zoom in.
    Key(SDL_SCANCODE_KP_0);
    Steps(2);
    EXPECT_NEAR(icon(MapMarkerKind::Player)->centre.x, middle.x, 2.0f);
    const float zoom = map.GetMapWidget().zoom_;
    map.GetMapWidget().zoom_ = 80.0f;
    Finger(SDL_FINGERDOWN, 1, {middle.x - 40.0f, middle.y});
    Finger(SDL_FINGERDOWN, 2, {middle.x + 40.0f, middle.y});
    Step();
    for (int i = 1; i <= 6; ++i) {
        const float reach = 40.0f + 15.0f * static_cast<float>(i);
        Finger(SDL_FINGERMOTION, 1, {middle.x - reach, middle.y});
        Finger(SDL_FINGERMOTION, 2, {middle.x + reach, middle.y});
        Step();
    }
    Finger(SDL_FINGERUP, 1, {middle.x - 130.0f, middle.y});
    Finger(SDL_FINGERUP, 2, {middle.x + 130.0f, middle.y});
    Steps(12);
    EXPECT_LT(map.GetMapWidget().zoom_, 80.0f) << "spreading the fingers shows the ground closer";
    Picture("detail_map_pinched");

    // The mouse: the wheel zooms back out and a drag with the left button pans.
    const float pinched = map.GetMapWidget().zoom_;
    MouseMotion(0, static_cast<int>(middle.x), static_cast<int>(middle.y));
    Wheel(-1);
    Steps(2);
    EXPECT_FLOAT_EQ(map.GetMapWidget().zoom_, std::min(pinched + UIDetailMap::kWheelZoomStep, 100.0f));
    const Vec3 before = map.GetScroll();
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, static_cast<int>(middle.x), static_cast<int>(middle.y));
    Step();
    for (int i = 1; i <= 3; ++i) {
        MouseMotion(SDL_BUTTON_LMASK, static_cast<int>(middle.x) - 30 * i, static_cast<int>(middle.y));
        Step();
    }
    Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, static_cast<int>(middle.x) - 90, static_cast<int>(middle.y));
    Steps(2);
    EXPECT_LT(map.GetScroll().x, before.x) << "the mouse dragged the map to the left";
    map.GetMapWidget().zoom_ = zoom;

    EXPECT_TRUE(map.HandleCancel());
    Steps(2);
    EXPECT_FALSE(map.IsOpen());
    EXPECT_FALSE(IsGameplayTimePaused()) << "closing gives the game its clock back";
}

// The ways a player finds into the detail map: the map key (M) opens and closes it, and so do a
// tap and a mouse click on the compass; the hero's own arrow is drawn on both maps.
TEST_P(MapPlay, BesideTheOpenDetailMapOnlyTheDarkSidePanelsShow) {
    // On a screen wider than the map window, the panels beside it fill the screen up to its edges:
    // nothing of the HUD under the map shows between a panel and the window.
    Steps(10);
    Hud().OpenDetailMap();
    UIDetailMap& map = Hud().GetDetailMap();
    ASSERT_TRUE(map.IsOpen());
    Steps(3);
    Picture("detail_map_beside");
    const auto gap = static_cast<int>(map.GetPosition().x);
    const std::vector<uint8_t>& rgba = play_.LastPicture();
    int bright = 0;
    int firstX = -1;
    for (int x = 0; x < width_; ++x) {
        if (x >= gap && x < width_ - gap) {
            continue;
        }
        for (int y = 0; y < height_; ++y) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
            if (std::max({rgba[at], rgba[at + 1], rgba[at + 2]}) > 48) {
                ++bright;
                firstX = firstX < 0 ? x : firstX;
            }
        }
    }
    EXPECT_EQ(bright, 0) << "pixels beside the window that are not the dark panels, the first in column " << firstX
                         << " (the window starts at " << gap << ")";
}

TEST_P(MapPlay, TheMapKeyAndATouchOnTheCompassOpenTheDetailMapWithTheHeroOnIt) {
    Steps(20);
    UIDetailMap& map = Hud().GetDetailMap();
    ASSERT_FALSE(map.IsOpen());
    ASSERT_NE(FindIcon(MapMarkerKind::Player), nullptr) << "the hero's arrow on the compass";
    Picture("compass_with_hero");

    Key(SDL_SCANCODE_M);
    Steps(3);
    ASSERT_TRUE(map.IsOpen()) << "the map key opens the detail map";
    const auto heroOnMap = [&] {
        for (const auto& drawn : map.GetMapWidget().GetDrawnIcons()) {
            if (drawn.kind == MapMarkerKind::Player) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(heroOnMap()) << "the hero's arrow on the detail map";
    Picture("detail_map_by_key");
    Key(SDL_SCANCODE_M);
    Steps(3);
    EXPECT_FALSE(map.IsOpen()) << "and closes it again";

    const Rect pane = CompassOnScreen();
    const Vec2 middle{pane.x + pane.width / 2.0f, pane.y + pane.height / 2.0f};
    steps_.Tap(middle);
    Steps(3);
    ASSERT_TRUE(map.IsOpen()) << "a tap on the compass opens the detail map";
    EXPECT_TRUE(heroOnMap());
    EXPECT_TRUE(map.HandleCancel());
    Steps(3);
    ASSERT_FALSE(map.IsOpen());
    steps_.Click(middle);
    Steps(3);
    EXPECT_TRUE(map.IsOpen()) << "so does a click on it";
    EXPECT_TRUE(map.HandleCancel());
    Steps(3);
}

// The pointer resting on a button of the detail map's legend tells what its marks are: the
// legend's name as the heading and a line of description, in the game's own words.
TEST_P(MapPlay, ThePointerOnALegendButtonTellsWhatItsMarksAre) {
    Steps(10);
    Key(SDL_SCANCODE_M);
    Steps(3);
    UIDetailMap& map = Hud().GetDetailMap();
    ASSERT_TRUE(map.IsOpen());
    UIRollOverManager& rollovers = Hud().GetRollOverManager();
    const float s = map.ContentScaleFor({LayoutScale(), LayoutScale()});
    const Vec2 at = map.ContentOriginFor({0.0f, 0.0f});
    // The rows the legend shows (the party's waits for network play), with their texts' names.
    const std::pair<size_t, const char*> rows[] = {{0, "Hero"},     {2, "NPC"},    {3, "Teleport"},
                                                   {4, "Respawn"},  {5, "Shrine"}, {6, "POI"},
                                                   {7, "Merchant"}, {8, "Quest"},  {9, "Mystic"}};
    for (const auto& [row, name] : rows) {
        SCOPED_TRACE(name);
        const Rect button = map.GetLegendButton(row).GetRect();
        const Vec2 centre{at.x + (button.x + button.width / 2.0f) * s, at.y + (button.y + button.height / 2.0f) * s};
        ASSERT_TRUE(Until(
            [&] {
                MouseMotion(0, static_cast<int>(centre.x), static_cast<int>(centre.y));
                return rollovers.IsShown();
            },
            60));
        const std::vector<RolloverLine>& lines = rollovers.GetMainBox().GetContent().lines;
        ASSERT_GE(lines.size(), 2u);
        const std::string tag = std::string("tagMapLegend") + name;
        EXPECT_EQ(lines[0].text, LocalizationManager::Instance().LookupTag(tag));
        // A long description is wrapped over several lines.
        std::wstring description;
        for (size_t line = 1; line < lines.size(); ++line) {
            description += lines[line].text;
        }
        EXPECT_EQ(description, LocalizationManager::Instance().LookupTag(tag + "Info"));
        // The box stands over the pointer, not in a corner of the screen.
        const Rect anchor = rollovers.GetMainBox().GetContent().anchor;
        EXPECT_NEAR(anchor.x, centre.x, 1.0f);
        EXPECT_NEAR(anchor.y, centre.y, 1.0f);
        if (row == 0) {
            Steps(30);
            Picture("detail_map_legend");
        }
        MouseMotion(0, static_cast<int>(at.x + 2.0f), static_cast<int>(at.y + 2.0f));
        Steps(3);
    }
    EXPECT_TRUE(map.HandleCancel());
    Steps(3);
}

INSTANTIATE_TEST_SUITE_P(Screens, MapPlay, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing
