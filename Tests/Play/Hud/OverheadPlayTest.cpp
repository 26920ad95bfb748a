// What stands over the village's people, on a 4:3 and a 16:9 screen: the elder's quest mark and the
// smith's sign stand right over their heads, close enough that nobody takes them for the mark of
// a neighbour, and the elder's speech bubble opens over his head, centred on the point his words
// come from. Pictures go to the screenshot folder as overhead_<step>_<size>.png.
#include "Game/Characters/Npc.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Tests/Play/Hud/HudPlay.h"

namespace GAME::Testing {
namespace {

constexpr const char* kSmith = "Records/Creatures/Folk/Smith.dbr";

class OverheadPlay : public HudPlay {
protected:
    /// The top (or bottom) middle of an actor's mesh box in the world.
    static WorldVec3 BoxEdge(const Entity& actor, bool top) {
        OrientedBox box;
        EXPECT_TRUE(actor.GetOrientedBox(box));
        const Vec3 up = box.axis[1] * (top ? box.half.y : -box.half.y);
        return WorldVec3(actor.GetCoords().GetRegion(), box.center + up);
    }
    /// How a person's mark lies on the screen against his head: the gap from the top of his head
    /// up to the bottom of the mark, and the mark's offset to the side, each as a share of his
    /// height on the screen.
    struct MarkPlace {
        float above = 0.0f;
        float aside = 0.0f;
    };
    MarkPlace PlaceOfMark(Npc& person) const {
        const auto* mark = ObjectManager::Instance().GetObject<Entity>(person.GetMarkerId());
        EXPECT_NE(mark, nullptr) << person.GetObjectNameString() << " wears a mark";
        if (mark == nullptr) {
            return {1e9f, 1e9f};
        }
        const Vec2 feet = OnScreen(person.GetPosition());
        const Vec2 head = OnScreen(BoxEdge(person, true));
        const Vec2 markFoot = OnScreen(BoxEdge(*mark, false));
        const float height = feet.y - head.y;
        EXPECT_GT(height, 20.0f) << "the person stands tall enough on the screen to measure";
        return {(head.y - markFoot.y) / height, std::abs(markFoot.x - head.x) / height};
    }
};

TEST_P(OverheadPlay, MarksAndTheBubbleStandRightOverTheSpeakersHead) {
    auto* elder = steps_.Near<Npc>(kElder, 30.0f);
    ASSERT_NE(elder, nullptr);
    ASSERT_TRUE(Until([&] { return elder->GetMarkerRecord() == NpcMarkers::kExclamation; }, 120));
    ASSERT_TRUE(steps_.WalkThrough(kWayToTheElder)) << steps_.WhyNotWalked();
    Steps(30);
    const MarkPlace elders = PlaceOfMark(*elder);
    EXPECT_GT(elders.above, 0.0f) << "the mark stands over the elder's head, not in it";
    EXPECT_LT(elders.above, 0.3f) << "and right over it";
    EXPECT_LT(elders.aside, 0.2f) << "not beside it";
    Picture("overhead_elder");

    auto* smith = steps_.Near<Npc>(kSmith, 60.0f);
    ASSERT_NE(smith, nullptr);
    const Vec2 smithAt = steps_.ValleyPoint(smith->GetPosition());
    ASSERT_TRUE(steps_.WalkThrough({{smithAt.x + 2.5f, smithAt.y + 2.5f}}, 400, 3.0f)) << steps_.WhyNotWalked();
    Steps(30);
    const MarkPlace smiths = PlaceOfMark(*smith);
    EXPECT_GT(smiths.above, 0.0f) << "the smith's sign stands over his head";
    EXPECT_LT(smiths.above, 0.3f);
    EXPECT_LT(smiths.aside, 0.2f);
    Picture("overhead_smith");

    ASSERT_TRUE(steps_.WalkThrough(kWayToTheElder)) << steps_.WhyNotWalked();
    ASSERT_TRUE(steps_.TalkTo(kElder)) << "the elder's words show";
    Steps(30);
    UIDialogWindow* bubble = Hud().GetDialogWindow();
    ASSERT_NE(bubble, nullptr);
    const float u = LayoutScale();
    const Rect rect = bubble->BubbleRect({0.0f, 0.0f}, {u, u});
    const Vec2 head = OnScreen(BoxEdge(*elder, true));
    // The bubble hangs from the point a speaker's words come from, which stands a fixed height
    // over the top of his mesh.
    EXPECT_GE(head.y, rect.y + rect.height) << "the bubble opens over the elder's head";
    const Vec2 words = OnScreen(elder->GetOverheadPosition());
    EXPECT_NEAR(rect.y + rect.height, words.y, 1.0f);
    EXPECT_NEAR(rect.x + rect.width / 2.0f, words.x, 1.0f) << "centred over him";
    Picture("overhead_bubble");
}

INSTANTIATE_TEST_SUITE_P(Screens, OverheadPlay, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing
