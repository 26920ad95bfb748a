// The icons, sizes, rim and label picking of the map markers, worked out from the stated rules.
#include "Main/Hud/MapMarkerIcons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace GAME::Testing {
namespace {

// Checks the functions behind the map markers against numbers worked out by hand: icon lookup by
// kind, icon size from a legend highlight, the pull onto the compass rim, the choice of label
// under a point and the cutting of label text. The tests share no state, and each builds its own
// input. Order matters in the highlight test, where CountDownHighlight changes its array in place
// and the second call works on what the first one left.
TEST(MapMarkerIcons, EveryKindButNineHasItsThreeIconsAndTheHeroArrowDiffersInTheCompass) {
    const MapMarkerIconSet* hero = FindMapMarkerIcons(MapMarkerKind::Player);
    ASSERT_NE(hero, nullptr);
    EXPECT_STREQ(hero->compass, "IconSmallHeroNubOver01.tex");
    EXPECT_STREQ(hero->map, "IconSmallHeroNub01.tex");
    const MapMarkerIconSet* quest = FindMapMarkerIcons(MapMarkerKind::QuestItem);
    ASSERT_NE(quest, nullptr);
    EXPECT_STREQ(quest->highlighted, "IconSmallQuestOver01.tex");
    // The lookup answers null for the hole at 9 and for values outside the range, so a caller has
    // to test the pointer before reading an icon name.
    EXPECT_EQ(FindMapMarkerIcons(static_cast<MapMarkerKind>(9)), nullptr);
    EXPECT_EQ(FindMapMarkerIcons(static_cast<MapMarkerKind>(11)), nullptr);
    EXPECT_EQ(FindMapMarkerIcons(static_cast<MapMarkerKind>(-1)), nullptr);
    ASSERT_NE(FindMapMarkerIcons(MapMarkerKind::SkillReallocator), nullptr);

    // The names in this list carry their folder, while the icon sets above hold bare file names.
    const std::vector<std::string> names = MapMarkerTextureNames();
    // The hero icon, the hero arrow and its highlighted form, and nine kinds with two each.
    EXPECT_EQ(names.size(), 21u);
    EXPECT_EQ(names.front(), "InGameUI/Map/Icons/IconSmallHero01.tex");
}

TEST(MapMarkerIcons, AHighlightGrowsTheIconTo44AndShrinksBackTo24) {
    struct Case {
        int32_t highlight;
        int32_t size;
    };
    // The sizes fit 24 + highlight * 20 / 1000 in whole numbers: 500 adds 10 and gives 34, while
    // 49 gives 980 / 1000 = 0 and stays at 24.
    for (const Case& c : {Case{1000, 44}, Case{500, 34}, Case{49, 24}, Case{1, 24}, Case{0, 24}, Case{-30, 24}}) {
        EXPECT_EQ(MapIconSize(c.highlight), c.size) << c.highlight;
    }
    LegendHighlight highlight{};
    highlight[8] = 1000;
    highlight[3] = 1;
    highlight[4] = -5;
    // A value of at least 1 loses the whole elapsed time with no floor, so 1 - 400 leaves -399 for
    // one call. The next call finds it below 1 and sets it to 0.
    CountDownHighlight(highlight, 400);
    EXPECT_EQ(HighlightOf(highlight, MapMarkerKind::QuestItem), 600);
    EXPECT_EQ(highlight[3], -399) << "a value of 1 still drops by the elapsed time";
    EXPECT_EQ(highlight[4], 0) << "a value below 1 becomes 0";
    CountDownHighlight(highlight, 400);
    EXPECT_EQ(highlight[3], 0);
    EXPECT_EQ(HighlightOf(highlight, static_cast<MapMarkerKind>(12)), 0);
}

TEST(MapMarkerIcons, TheCompassRimHoldsEveryKindButNonPlayerCharactersAndShrines) {
    const Vec2 centre{55.0f, 55.0f};
    const Vec2 far{55.0f + 80.0f, 55.0f};
    // The point lies 80 from the centre and the rim at 53, so x becomes 55 + 53 = 108.
    const Vec2 merchant = PullOntoCompassRim(MapMarkerKind::Merchant, far, centre, 53.0f);
    EXPECT_FLOAT_EQ(merchant.x, 108.0f);
    EXPECT_FLOAT_EQ(merchant.y, 55.0f);
    const Vec2 shrine = PullOntoCompassRim(MapMarkerKind::Shrine, far, centre, 53.0f);
    EXPECT_FLOAT_EQ(shrine.x, far.x) << "left outside, so it is not drawn";
    const Vec2 npc = PullOntoCompassRim(MapMarkerKind::Npc, far, centre, 53.0f);
    EXPECT_FLOAT_EQ(npc.x, far.x);
    // The offset (60, 80) has length 100. Scaled to a radius of 50 it becomes (30, 40), which
    // keeps its direction.
    const Vec2 diagonal = PullOntoCompassRim(MapMarkerKind::QuestItem, {55.0f + 60.0f, 55.0f + 80.0f}, centre, 50.0f);
    EXPECT_NEAR(diagonal.x, 55.0f + 30.0f, 1e-4f);
    EXPECT_NEAR(diagonal.y, 55.0f + 40.0f, 1e-4f);
    const Vec2 inside = PullOntoCompassRim(MapMarkerKind::Player, {60.0f, 50.0f}, centre, 53.0f);
    EXPECT_FLOAT_EQ(inside.x, 60.0f);
}

TEST(MapMarkerIcons, TheLabelPicksTheLastBoxWhoseCentreIsWithinHalfItsWidth) {
    std::vector<MarkerHitBox> boxes{
        {100, 124, 200, 224, L"first"}, {100, 124, 200, 224, L"second"}, {300, 316, 50, 66, L"third"}};
    const MarkerHitBox* pick = PickMarkerHitBox(boxes, 112, 212);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->name, L"second") << "two markers on one spot show the later one";
    EXPECT_EQ(PickMarkerHitBox(boxes, 112 + 12, 212), nullptr) << "exactly half away is not close enough";
    ASSERT_NE(PickMarkerHitBox(boxes, 112 + 11, 212), nullptr);
    // Each axis is only 9 away, but the distance is the root of 162, about 12.7, which is more
    // than the half width of 12.
    EXPECT_EQ(PickMarkerHitBox(boxes, 112 + 9, 212 + 9), nullptr) << "the distance is Euclidean";
    EXPECT_EQ(PickMarkerHitBox(boxes, 0, 0), nullptr);
    pick = PickMarkerHitBox(boxes, 308, 58);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->name, L"third");
    // Centres and halves are truncated toward zero: (-9 + 0) / 2 = -4, half (0 - -9) / 2 = 4.
    const std::vector<MarkerHitBox> negative{{-9, 0, -9, 0, L"corner"}};
    EXPECT_NE(PickMarkerHitBox(negative, -2, -3), nullptr);
    // The point is exactly 4 from the truncated centre (-4, -4), so it misses. Rounding the centre
    // down to -5 would put it about 3.2 away and make it a hit.
    EXPECT_EQ(PickMarkerHitBox(negative, -8, -4), nullptr);
}

TEST(MapMarkerIcons, ALabelIsMeasuredInPiecesCutAtBreaksAndBeforeColourResets) {
    // The pieces are views, so the text is kept in a variable that outlives them.
    const std::wstring text = L"Well^nof Ash\nbeside the ^0road^N";
    const std::vector<std::wstring_view> pieces = SplitMarkerLabel(text);
    ASSERT_EQ(pieces.size(), 4u) << "nothing is left after the last break";
    EXPECT_EQ(pieces[0], L"Well^n");
    EXPECT_EQ(pieces[1], L"of Ash\n");
    EXPECT_EQ(pieces[2], L"beside the ^");
    EXPECT_EQ(pieces[3], L"0road^N");
    // Both ^n and ^N count as breaks, as does the newline. The cut between ^ and 0 adds a piece
    // but no break, hence four pieces and three breaks.
    EXPECT_EQ(CountMarkerLabelBreaks(text), 3);
    EXPECT_EQ(CountMarkerLabelBreaks(L"plain"), 0);
    EXPECT_TRUE(SplitMarkerLabel(L"").empty());
}

} // namespace
} // namespace GAME::Testing
