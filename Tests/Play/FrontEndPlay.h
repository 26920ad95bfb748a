// The real program from its front end, started with the built sample game on a screen of the
// test's size; a suite runs at the sizes of FrontEndScreens, and its pictures carry the size in
// their names.
#pragma once

#include "Main/App/Game.h"
#include "Main/Menus/MenuManager.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME::Testing {

/// A screen size the program is started at.
struct Screen {
    int width;
    int height;
};

class FrontEndPlay : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
        play_.WriteResolution(GetParam().width, GetParam().height);
        ASSERT_EQ(play_.Start(), 0);
    }
    void TearDown() override { EXPECT_EQ(play_.Stop(), 0); }

    MenuManager* Menus() const { return gGame->GetMenuManager(); }
    /// The name followed by the screen size, as in "menu_main_1024x768".
    std::string SizedName(const std::string& name) const {
        return name + "_" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    }

    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
    LogCapture log_;
};

/// A 4:3 and a 16:9 screen.
inline auto FrontEndScreens() {
    return ::testing::Values(Screen{1024, 768}, Screen{1920, 1080});
}
/// The name of a test at a screen size: "1024x768".
inline std::string ScreenSizeName(const ::testing::TestParamInfo<Screen>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

} // namespace GAME::Testing
