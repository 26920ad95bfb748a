// A fatal error reaches the player twice: the terminal line and the platform's presenter (a
// message box on the desktop), then the process ends with status 255.
#include "Utility/Threads/OperatingSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace GAME {
namespace {

void PresentOnStandardError(const std::string& message) {
    std::fprintf(stderr, "presented: %s\n", message.c_str());
}

TEST(FatalErrorDeathTest, ShowsTheMessageThroughThePresenterAndEndsWith255) {
    EXPECT_EXIT(
        {
            SetFatalErrorPresenter(&PresentOnStandardError);
            FatalError(L"The game data file levels.arc is damaged.");
        },
        ::testing::ExitedWithCode(255), "presented: The game data file levels.arc is damaged.");
}

} // namespace
} // namespace GAME
