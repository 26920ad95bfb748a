/*
 * The tests write skin files into a temporary game folder, load them and look up the areas by
 * name. An area holds a bitmap and a rectangle, and it is added once its closing brace has been
 * read. A syntax error ends the load with false but keeps the areas completed before it.
 */
#include "Engine/Text/InterfaceSkin.h"

#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class SkinFiles : public ::testing::Test {
protected:
    Testing::GameFolder folder_;
};

TEST_F(SkinFiles, ReadsNamedAreas) {
    // The file is written under a lower-case path with "/" and loaded below with capitals and a
    // backslash, so file lookup has to ignore both differences.
    folder_.Write("ui/dropboxskin.uis", R"(// drop box frame
Area
{
    name = "DropBoxTL"
    bitmap = "UI/Skins/DropBox.tex"
    region = (0,0,32,16)
}
Area { name : DropBoxTM bitmap = "UI/Skins/DropBox.tex" region = ( 32 , 0 , 64 , 16 ) }
Area { name = "DropBoxTL" bitmap = "other.tex" region = (1,1,1,1) }   /* the first of a name stays */
Area { bitmap = "x.tex" region = (0,0,1,1) }
Area { name = "" region = (0,0,1,1) }
Area { name = "Bad" bitmap = "b.tex" region = (1,2,3) }
Area { name = "Later" region = (1,2,3,4) region = (5.5,-6,7,8) }
#ifdef HIDDEN
Area { name = "Hidden" }
#endif
Area { name = "Cut" region = (1,1,1,1)
)");
    InterfaceSkin skin;
    EXPECT_TRUE(skin.Load("UI\\DropBoxSkin.uis"));
    // DropBoxTL, DropBoxTM, Bad and Later are kept. The repeated name, the area without a name,
    // the hidden block and the unclosed "Cut" add nothing.
    EXPECT_EQ(skin.GetAreaCount(), 4u);

    const SkinArea* topLeft = skin.GetArea("DropBoxTL");
    ASSERT_NE(topLeft, nullptr);
    EXPECT_EQ(topLeft->bitmap, "UI/Skins/DropBox.tex");
    EXPECT_EQ(topLeft->x, 0.0f);
    EXPECT_EQ(topLeft->y, 0.0f);
    EXPECT_EQ(topLeft->width, 32.0f);
    EXPECT_EQ(topLeft->height, 16.0f);

    const SkinArea* topMiddle = skin.GetArea("DropBoxTM");
    ASSERT_NE(topMiddle, nullptr);
    EXPECT_EQ(topMiddle->x, 32.0f);
    EXPECT_EQ(topMiddle->width, 64.0f);
    EXPECT_EQ(topMiddle->height, 16.0f);

    const SkinArea* bad = skin.GetArea("Bad"); // a region that does not match is not taken
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->bitmap, "b.tex");
    EXPECT_EQ(bad->x + bad->y + bad->width + bad->height, 0.0f);

    const SkinArea* later = skin.GetArea("Later");
    ASSERT_NE(later, nullptr);
    // The second region of an area replaces the first, unlike a second area of the same name,
    // which is ignored.
    EXPECT_EQ(later->x, 5.5f);
    EXPECT_EQ(later->y, -6.0f);

    // Area names are matched with their case, so "dropboxtl" finds nothing although "DropBoxTL"
    // exists.
    for (const char* absent : {"Hidden", "Cut", "", "dropboxtl"}) {
        EXPECT_EQ(skin.GetArea(absent), nullptr) << absent;
    }
}

TEST_F(SkinFiles, FailuresKeepWhatWasRead) {
    // The second area lacks its opening brace. Reading stops there, so A stays and C is not
    // reached.
    folder_.Write("broken.uis", "Area { name = \"A\" }\nArea name = \"B\"\nArea { name = \"C\" }");
    InterfaceSkin broken("broken.uis");
    EXPECT_NE(broken.GetArea("A"), nullptr);
    EXPECT_EQ(broken.GetArea("C"), nullptr);
    // The constructor gives no result, so a second object loads the same file to check the return
    // value.
    InterfaceSkin again;
    EXPECT_FALSE(again.Load("broken.uis"));

    InterfaceSkin missing;
    EXPECT_FALSE(missing.Load("missing.uis"));
    EXPECT_EQ(missing.GetAreaCount(), 0u);

    folder_.Write("empty.uis", "");
    InterfaceSkin empty;
    EXPECT_TRUE(empty.Load("empty.uis"));
}

} // namespace
} // namespace GAME
