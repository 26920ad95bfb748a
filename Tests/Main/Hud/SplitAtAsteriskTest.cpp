// The names of the pieces of a framed picture are made from one pattern split at its star.
#include "Main/Hud/InGameUIPicking.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

TEST(SplitAtAsterisk, SplitsAtTheFirstStarAndGivesTheWholeNameWithoutOne) {
    struct Case {
        const char* name;
        const char* prefix;
        const char* suffix;
    };
    for (const Case& c :
         {Case{"Menu/BorderTitle*01.tex", "Menu/BorderTitle", "01.tex"}, Case{"NoStar.tex", "NoStar.tex", "NoStar.tex"},
          Case{"*end", "", "end"}, Case{"a*b*c", "a", "b*c"}, Case{"", "", ""}}) {
        std::string prefix = "x";
        std::string suffix = "y";
        SplitAtAsterisk(c.name, prefix, suffix);
        EXPECT_EQ(prefix, c.prefix) << c.name;
        EXPECT_EQ(suffix, c.suffix) << c.name;
    }
}

} // namespace
} // namespace GAME::Testing
