// The chat's speak-to list: its channel rows and commands built from the localised tags, its
// size, and which presses choose a row.
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Hud/UISpeakToOptions.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

/// The list is part of the chat, which lives beside the rules.
class SpeakToOptions : public Testing::GameEngineTest {
protected:
    // The base fixture runs first and Make() next; the tags go in last, before a test builds its
    // list, because the expected commands and labels come from these texts.
    void SetUp() override {
        GameEngineTest::SetUp();
        Make();
        LocalizationManager& text = LocalizationManager::Instance();
        // The tags count from 01 while GetCommand counts from 0, so tag 04 answers GetCommand(3).
        for (const char* line : {"SimpleStringFormat=%s0", "tagChatCommand01=party", "tagChatCommand02={all}",
                                 "tagChatCommand03=trade", "tagChatCommand04=tell"}) {
            text.ParseLine(line, "test", LocalizationManager::Table::Main);
        }
    }
    void TearDown() override {
        // The manager is a singleton, so dropping it here keeps these tags from reaching later
        // tests.
        LocalizationManager::DestroyInstance();
        GameEngineTest::TearDown();
    }

    // Builds an event of the given kind at screen pixels, so it serves for releases as well as
    // presses.
    static InputDevice::PointerEvent Press(int32_t kind, float x, float y) {
        InputDevice::PointerEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        return event;
    }
};

TEST_F(SpeakToOptions, AloneTheListOffersTheThreeChannelsAndPressesChooseThem) {
    UISpeakToOptions list;
    EXPECT_EQ(list.GetCommand(0), L"/party");
    EXPECT_EQ(list.GetCommand(1), L"/all") << "braces are removed from commands";
    EXPECT_EQ(list.GetCommand(3), L"/tell");
    std::vector<std::wstring> chosen;
    list.SetListener([&](const UISpeakToOptions::OptionRow& row) { chosen.push_back(row.command); });
    list.SetPosition(100, 200);
    list.Update(0);

    // One row is the style's font size plus 2 units high.
    const float h = static_cast<float>(FontStyleManager::Instance().GetStyle("").size + 2);
    // Rows have an order of their own: trade, party, all. Tell has a command but no row here.
    const auto& rows = list.GetRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, L"trade");
    EXPECT_EQ(rows[1].label, L"party");
    EXPECT_EQ(rows[2].label, L"{all}") << "labels keep the text as it is";
    EXPECT_EQ(rows[1].colour, UISpeakToOptions::kGreen);
    // Three units of margin lie above the first row and three below the last, hence 3 + 2h here
    // and 6 + 3h for the whole list.
    EXPECT_FLOAT_EQ(rows[2].rect.y, 3 + 2 * h);
    EXPECT_FLOAT_EQ(list.GetSize().y, 6 + 3 * h);
    EXPECT_FLOAT_EQ(list.GetSize().x, UISpeakToOptions::kStartRowWidth);

    // At scale 2 the list's corner is at (200, 400); the second row starts 3 + h units down.
    const Vec2 scale{2.0f, 2.0f};
    // One pixel inside the second row. With h at 18, for example, the row would begin at 400 + 2 *
    // 21 = 442 and this gives 443.
    const float secondRow = 400 + 2 * (3 + h) + 1;
    EXPECT_FALSE(list.HandlePointerEvent(Press(PointerKind::kRelease, 210, secondRow), {0, 0}, nullptr, scale));
    // The left edge is at 200, so x = 199 misses by one pixel.
    EXPECT_FALSE(list.HandlePointerEvent(Press(PointerKind::kPress, 199, secondRow), {0, 0}, nullptr, scale));
    // The top margin of 3 units covers pixels 400 to 406 at this scale, so 401 is inside the list
    // but on no row.
    EXPECT_FALSE(list.HandlePointerEvent(Press(PointerKind::kPress, 210, 401), {0, 0}, nullptr, scale))
        << "above the first row";
    EXPECT_TRUE(chosen.empty());
    UIWidget* hit = nullptr;
    EXPECT_TRUE(list.HandlePointerEvent(Press(PointerKind::kPress, 210, secondRow), {0, 0}, &hit, scale));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], L"/party");
    EXPECT_EQ(hit, nullptr) << "the list never reports itself as hit";
}

} // namespace
} // namespace GAME
