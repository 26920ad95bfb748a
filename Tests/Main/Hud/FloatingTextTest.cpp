// The floating texts of one object start one after another, rise for half a second and vanish;
// texts of a hero who has died and has not started are dropped.
#include "Main/Hud/FloatingText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

// Call this only while exactly one object has texts. It returns a reference into the groups of
// `texts`, so the tests fetch it again after each Advance instead of keeping it across steps.
const FloatingText::Group& OnlyGroup(const FloatingText& texts) {
    EXPECT_EQ(texts.GetGroups().size(), 1u);
    return texts.GetGroups().begin()->second;
}

// Lists the flags in entry order, so a single comparison checks how many texts remain, their order
// and which have started.
std::vector<bool> Started(const FloatingText::Group& group) {
    std::vector<bool> out;
    for (const auto& entry : group.entries) {
        out.push_back(entry.started);
    }
    return out;
}

TEST(FloatingText, TextsOfOneObjectStartAHundredMillisecondsApartAndRiseTwoUnits) {
    FloatingText texts;
    const WorldVec3 at(nullptr, Vec3(1.0f, 2.0f, 3.0f));
    // An object's first text counts as started from Add itself, before any Advance; the two behind
    // it wait.
    texts.Add(L"12", "Style", at, 0);
    texts.Add(L"7", "Style", at, 0);
    texts.Add(L"30", "Style", at, 0);
    EXPECT_EQ(Started(OnlyGroup(texts)), (std::vector<bool>{true, false, false}));

    texts.Advance(50);
    EXPECT_EQ(Started(OnlyGroup(texts)), (std::vector<bool>{true, false, false}));
    texts.Advance(50); // the counter reaches 100
    EXPECT_EQ(Started(OnlyGroup(texts)), (std::vector<bool>{true, true, false}));
    texts.Advance(100);
    EXPECT_EQ(Started(OnlyGroup(texts)), (std::vector<bool>{true, true, true}));

    // The first text has risen for 200 ms at 4 units a second; its group keeps the added point.
    const auto& first = OnlyGroup(texts).entries.front();
    EXPECT_NEAR(first.offset.y, 0.8f, 1e-4f);
    EXPECT_EQ(OnlyGroup(texts).position.GetRegionPosition().x, 1.0f);

    // One millisecond of the 500 is left, so the entry must still be there: 0.499 s at 4 units a
    // second is 1.996.
    texts.Advance(299); // 499 ms of rising
    EXPECT_NEAR(OnlyGroup(texts).entries.front().offset.y, 1.996f, 1e-3f);
    texts.Advance(1);
    EXPECT_EQ(OnlyGroup(texts).entries.size(), 2u);
    // The group must go with its last entry, not stay behind empty.
    texts.Advance(500);
    EXPECT_TRUE(texts.GetGroups().empty());
}

TEST(FloatingText, ATextThatStartsInAStepSpendsThatStepRising) {
    FloatingText texts;
    texts.Add(L"12", "Style", {}, 0);
    texts.Add(L"7", "Style", {}, 0);
    texts.Advance(60);
    texts.Advance(60); // the counter passes 99: the second text starts and rises in this step
    const auto& second = *std::next(OnlyGroup(texts).entries.begin());
    ASSERT_TRUE(second.started);
    // The whole 60 ms step counts, not just the 20 ms past the threshold: 500 - 60 = 440 left, and
    // 0.06 s at 4 units a second is 0.24.
    EXPECT_EQ(second.remainingMs, 440);
    EXPECT_NEAR(second.offset.y, 0.24f, 1e-4f);
    // It ends 500 ms after the start of the step in which it started.
    texts.Advance(439);
    // The first text had 380 ms left and is gone; the entry counted here is the second, with 1 ms
    // to go.
    EXPECT_EQ(OnlyGroup(texts).entries.size(), 1u);
    texts.Advance(1);
    EXPECT_TRUE(texts.GetGroups().empty());
}

// Either one being empty is enough, and not even an empty group may be left for the object.
TEST(FloatingText, EmptyTextOrStyleAddsNothing) {
    FloatingText texts;
    texts.Add(L"", "Style", {}, 1);
    texts.Add(L"5", "", {}, 1);
    EXPECT_TRUE(texts.GetGroups().empty());
}

TEST(FloatingText, DropPendingKeepsOnlyStartedTexts) {
    FloatingText texts;
    texts.Add(L"1", "Style", {}, 0);
    texts.Add(L"2", "Style", {}, 0);
    // Another object has its own queue, so this text starts at once although "2" is still waiting
    // for object 0.
    texts.Add(L"3", "Style", {}, 9);
    texts.DropPending();
    ASSERT_EQ(texts.GetGroups().size(), 2u);
    for (const auto& [id, group] : texts.GetGroups()) {
        EXPECT_EQ(group.entries.size(), 1u) << id;
        EXPECT_TRUE(group.entries.front().started);
    }
}

TEST(FloatingText, TextsAddedAfterOthersEndedStartAfreshInTheRoomTheEndedOnesLeft) {
    FloatingText texts;
    const std::wstring longText = L"+1234567 experience and more";
    texts.Add(longText, "Records/UI/FontStyles/SomeLongStyleName.dbr", WorldVec3(nullptr, Vec3(1, 0, 0)), 5);
    texts.Add(L"8", "Style", {}, 5);
    texts.Advance(150);
    // The text is too long to be stored inside the string object, so this is the address of its
    // separate buffer. It is kept only for comparing.
    const wchar_t* room = OnlyGroup(texts).entries.front().text.data();
    texts.Advance(500);
    texts.DropPending();
    ASSERT_TRUE(texts.GetGroups().empty());

    const WorldVec3 at(nullptr, Vec3(4.0f, 0.0f, 2.0f));
    texts.Add(L"12", "Other", at, 7);
    texts.Add(L"3", "Other", at, 7);
    const FloatingText::Group& group = OnlyGroup(texts);
    EXPECT_EQ(texts.GetGroups().begin()->first, 7u);
    EXPECT_EQ(group.objectId, 7u);
    // A counter carried over from the ended group would start the second text too early.
    EXPECT_EQ(group.startCounterMs, 0);
    EXPECT_EQ(group.position.GetRegionPosition().x, 4.0f);
    ASSERT_EQ(group.entries.size(), 2u);
    const FloatingText::Entry& first = group.entries.front();
    EXPECT_EQ(first.text, L"12");
    EXPECT_EQ(first.styleName, "Other");
    EXPECT_EQ(first.remainingMs, FloatingText::kLifetimeMs);
    EXPECT_EQ(first.offset.y, 0.0f);
    EXPECT_EQ(Started(group), (std::vector<bool>{true, false}));
    EXPECT_EQ(first.text.data(), room) << "the first text takes the room of the ended long one";
    texts.Advance(100);
    EXPECT_EQ(Started(group), (std::vector<bool>{true, true}));
}

} // namespace
} // namespace GAME::Testing
