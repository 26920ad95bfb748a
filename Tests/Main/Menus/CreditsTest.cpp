// The credits screen's reading of its file, line by line and style by style, and what the sample
// game's own credits give; the hall-of-fame marks that stand hidden in the menu scene.
#include "MenuFixture.h"

#include "Engine/Entities/Actor.h"
#include "Main/Menus/CreditsMenu.h"
#include "Main/Menus/HallOfFameMarks.h"
#include "Main/Menus/MenuButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace GAME {
namespace {

class Credits : public Testing::MenuScreen {
protected:
    MenuWindow root_{nullptr, nullptr};
};

TEST_P(Credits, EachLineTakesTheStyleOfItsTag) {
    CreditsMenu credits(&root_, nullptr);
    struct Case {
        std::string_view line;
        CreditsMenu::Style style;
        std::string_view text;
    };
    const Case cases[] = {
        {"<h2>Thanks</h2>\n", CreditsMenu::kH2, "Thanks"},
        {"<h3>\n", CreditsMenu::kH3, "<h3>\n"},         // too short for a heading: the tag shows
        {"<h1>Oska\n", CreditsMenu::kH1, "<h1>Oska\n"}, // nine characters keep the tag as well
        {"<h4>No closing tag\n", CreditsMenu::kH4, "No closing tag\n"},
        {"<img src=\"a\">\n", CreditsMenu::kPlain, ""},
        {"<h9>Odd tag\n", CreditsMenu::kPlain, "<h9>Odd tag\n"},
        {"Plain words\n", CreditsMenu::kPlain, "Plain words\n"},
        {"\n", CreditsMenu::kPlain, "\n"},
        {"last line", CreditsMenu::kPlain, "last line"},
    };
    for (const Case& c : cases) {
        std::string_view rest = c.line;
        credits.ParseCreditLine(rest);
        EXPECT_TRUE(rest.empty()) << c.line;
        ASSERT_FALSE(credits.GetLines().empty());
        const CreditLine& parsed = credits.GetLines().back();
        EXPECT_EQ(parsed.style, &credits.GetStyle(c.style)) << c.line;
        EXPECT_EQ(parsed.text, c.text) << c.line;
    }
    EXPECT_FLOAT_EQ(credits.GetStyle(CreditsMenu::kH2).colour[0], 249.0f / 255.0f);
    EXPECT_FLOAT_EQ(credits.GetStyle(CreditsMenu::kH5).size, 20.0f);

    // A line longer than the longest read is cut there and goes on as the next line.
    const std::string longLine = std::string(1500, 'x') + "\n";
    std::string_view rest = longLine;
    credits.ParseCreditLine(rest);
    EXPECT_EQ(credits.GetLines().back().text.size(), CreditsMenu::kMaxLine);
    EXPECT_EQ(rest.size(), 1501 - CreditsMenu::kMaxLine);
}

TEST_P(Credits, TheSampleGamesCreditsAreReadWholeWithABackButtonAndNoShowcase) {
    CreditsMenu credits(&root_, nullptr);
    ASSERT_GT(credits.GetLines().size(), 10u);
    EXPECT_EQ(credits.GetLines().front().text, "Oskavarden");
    EXPECT_EQ(credits.GetLines().front().style, &credits.GetStyle(CreditsMenu::kH1));
    // The file ends with a line end, so the read that finds the end gives one empty line more.
    EXPECT_EQ(credits.GetLines().back().text, "");
    EXPECT_EQ(credits.GetLines().back().style, &credits.GetStyle(CreditsMenu::kPlain));
    ASSERT_NE(credits.GetBackButton(), nullptr);
    const float s = std::min(Scale()[0], Scale()[1]);
    EXPECT_NEAR(credits.GetBackButton()->GetRect().x, 50.0f * s, 0.01f);
    EXPECT_FALSE(credits.IsShowcaseOn()) << "no game was ever finished here";
    EXPECT_FALSE(credits.HandleButtonEvent(Testing::KeyPress(KeyCode::kReturn)));
    EXPECT_TRUE(credits.HandleButtonEvent(Testing::KeyPress(KeyCode::kEscape)));
    EXPECT_TRUE(credits.HandleButtonEvent(Testing::KeyPress(KeyCode::kEscape, {}, true)));
    EXPECT_EQ(CreditsMenu::MonsterRecords().size(), 63u);
}

INSTANTIATE_TEST_SUITE_P(Screens, Credits, Testing::kScreens);

TEST(HallOfFameMarks, AreHiddenActorsThatNothingCollidesWith) {
    // The marks stand in the menus' world, which the engine holds.
    const Testing::ProcessEngine engine;
    for (const char* name : {"HallOfFameCamera", "HallOfFameStand"}) {
        std::unique_ptr<Object> object = Object::StaticClassInfo().CreateObject(name);
        ASSERT_NE(object, nullptr) << name;
        auto* mark = dynamic_cast<Actor*>(object.get());
        ASSERT_NE(mark, nullptr) << name;
        EXPECT_TRUE(object->IsA<Actor>());
        EXPECT_EQ(object->GetClassInfo().GetName(), name);
        mark->InitialUpdate();
        EXPECT_FALSE(mark->IsVisible()) << name << " outside the tools";
        Actor walker;
        EXPECT_FALSE(mark->CanCollideWith(walker));
        EXPECT_TRUE(mark->IsReplicated()) << "a client does not make it from the level file";
    }
}

} // namespace
} // namespace GAME
