// The raiders' fort as a hero on the road meets it in the real program: walking in from the fields
// over its western gap, the fort's name shows, and the levels it names are those of the raiders
// who stand there. A picture of the title goes to the screenshot folder.
#include "Engine/Text/LocalizationManager.h"
#include "Tests/Play/Hud/HudPlay.h"

#include <set>

namespace GAME::Testing {
namespace {

/// The street in the fields east of the village, and through the fort's western gap.
const std::vector<Vec2> kIntoTheFort = {{128.0f, 31.0f}, {140.0f, 28.0f}, {146.0f, 26.5f}};
constexpr Vec2 kFieldsWestOfTheFort{114.0f, 30.5f};
/// How far the hero looks around for the fort's raiders.
constexpr float kAround = 60.0f;

class FortTitlePolish : public HudPlayBase {};

TEST_F(FortTitlePolish, TheFortsTitleNamesTheLevelsOfItsRaiders) {
    Hero()->Warp(WorldCoords(steps_.InValley(kFieldsWestOfTheFort.x, kFieldsWestOfTheFort.y)));
    Steps(10);
    bool titled = false;
    const auto fortTitled = [] {
        return gEngine->GetAreaTitle() == "tagAreaFort" && gEngine->GetAreaTitleOpacity() > 0.95f;
    };
    play_.WatchEachFrame([&] { titled = titled || fortTitled(); });
    for (const Vec2& point : kIntoTheFort) {
        ASSERT_TRUE(steps_.WalkThrough({point})) << steps_.WhyNotWalked();
        if (titled) {
            break;
        }
    }
    play_.WatchEachFrame({});
    ASSERT_TRUE(titled || Until(fortTitled, 200)) << "the fort's title shows as the hero walks in";
    Picture("fort_title");

    // The raiders of the fort, as many as stand about once the hero is inside.
    std::set<int32_t> levels;
    Until(
        [&] {
            for (Entity* entity : steps_.EntitiesNear(kAround)) {
                if (const auto* raider = dynamic_cast<Monster*>(entity);
                    raider != nullptr && raider->GetObjectNameString().find("camp\\raider") != std::string::npos) {
                    levels.insert(raider->GetLevel());
                }
            }
            return levels.size() >= 2;
        },
        150);
    ASSERT_FALSE(levels.empty()) << "raiders stand in the fort";
    const std::wstring title = LocalizationManager::Instance().LookupTag("tagAreaFort");
    for (const int32_t level : levels) {
        EXPECT_NE(title.find(L"Level " + std::to_wstring(level)), std::wstring::npos)
            << "a raider of level " << level << " stands in \"" << ToNarrowString(title) << "\"";
    }
}

} // namespace
} // namespace GAME::Testing
