/*
 * Loading hint pages are checked from the records that describe them: a test writes
 * loadingscreen.dbr into the fixture's folder, and constructing the page then follows it to a page
 * record and on to that record's nuggets. The records therefore have to be written before the page
 * is constructed.
 */
#include "Game/Rules/Activities/LoadingHintPage.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

namespace GAME {
namespace {

class LoadingHintPageTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        Make();
    }
};

TEST_F(LoadingHintPageTest, NoPagesGiveAnEmptyWindow) {
    folder_.Write("records/ingameui/loading/loadingscreen.dbr", "PageWidth,300,\n");
    LoadingHintPage page;
    EXPECT_TRUE(page.GetNuggets().empty());
    EXPECT_EQ(page.GetPageWidth(), 300);
}

TEST_F(LoadingHintPageTest, NuggetsStackByTheirSpacingAndEmptyOnesOnlyAddSpace) {
    folder_.Write("records/ingameui/loading/loadingscreen.dbr",
                  "PageWidth,300,\nPageInstanceArray,records/ui/page1.dbr,\nscrollWindow,records/ui/window.dbr,\n");
    // Semicolons separate the list and its order counts: the 7 of the empty nugget goes to the
    // next kept one, 7 + 20 = 27, and b stays at its own 5.
    folder_.Write("records/ui/page1.dbr", "NuggetArray,records/ui/empty.dbr;records/ui/a.dbr;records/ui/b.dbr,\n");
    folder_.Write("records/ui/a.dbr", "TopSpacing,20,\nTextTag,tagHintA,\nTextCentering,1,\n");
    folder_.Write("records/ui/empty.dbr", "TopSpacing,7,\n");
    folder_.Write("records/ui/b.dbr", "TopSpacing,5,\nTextTag,tagHintB,\nkeyOperation,NoSuchAction,\n");
    LoadingHintPage page;
    EXPECT_EQ(page.GetPageIndex(), 0u);
    EXPECT_EQ(page.GetWindowRecord(), "records/ui/window.dbr");
    ASSERT_EQ(page.GetNuggets().size(), 2u);
    EXPECT_EQ(page.GetNuggets()[0].topSpacing, 27) << "the empty nugget's spacing and its own";
    EXPECT_TRUE(page.GetNuggets()[0].centred);
    // An action that names nothing keeps the tag's own text.
    EXPECT_EQ(page.GetNuggets()[1].topSpacing, 5) << "a kept nugget's spacing is not carried on";
    EXPECT_EQ(page.GetNuggets()[1].textTag, "tagHintB");
    EXPECT_TRUE(page.GetNuggets()[1].text.empty());
    // Index 5 is past the single page listed, and the two nuggets must still be there afterwards.
    page.BuildPage(5);
    EXPECT_EQ(page.GetNuggets().size(), 2u);
}

} // namespace
} // namespace GAME
