// The developer console in the real program: the backquote key slides it open over the valley,
// typed command lines switch the render debugger and the profile display (the profile display
// then lists the named parts of the game's frame), the same letters still reach the console
// while the render debugger is shown, and once the console is closed F11 and F12 switch the
// overlays off again.
#include "Tests/Play/Hud/HudPlay.h"

#include "Engine/Core/DebugOverlays.h"
#include "Main/Widgets/WidgetConsole.h"

#include <set>

namespace GAME::Testing {
namespace {

class ConsolePlay : public HudPlayBase {
protected:
    /// Types the line into the console and sends it with the Return key.
    void Enter(const std::string& line) {
        steps_.Type(line);
        EXPECT_EQ(Console().GetInputLine(), line) << "every typed character reached the console";
        Key(SDL_SCANCODE_RETURN);
    }
    WidgetConsole& Console() const { return *gGame->GetConsole(); }
    std::string LastLine() const {
        const auto lines = Console().GetOutputLines();
        return lines.empty() ? std::string() : lines.back().text;
    }
    /// The mean brightness of a block of the last picture, 0 to 255.
    double Brightness(int x0, int y0, int x1, int y1) const {
        const std::vector<uint8_t>& rgba = play_.LastPicture();
        double sum = 0.0;
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
                sum += (rgba[at] + rgba[at + 1] + rgba[at + 2]) / 3.0;
                ++count;
            }
        }
        return count > 0 ? sum / count : 0.0;
    }
};

TEST_F(ConsolePlay, TheBackquoteKeyOpensTheConsoleWhoseCommandsSwitchTheOverlays) {
    WidgetConsole& console = Console();
    RenderDebugger* debugger = gEngine->GetRenderDebugger();
    ProfileDisplay* profile = gEngine->GetProfileDisplay();
    ASSERT_NE(debugger, nullptr);
    ASSERT_NE(profile, nullptr);
    ASSERT_FALSE(console.IsOpen());
    Picture("console_closed");
    ASSERT_EQ(play_.LastPicture().size(), static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    const double skyBefore = Brightness(600, 40, 1000, 200);

    Key(SDL_SCANCODE_GRAVE);
    ASSERT_TRUE(Until([&] { return console.GetOpenFraction() >= 1.0f; }, 90)) << "the console slides open";
    Enter("help");
    EXPECT_EQ(console.GetInputLine(), "") << "Return empties the input line";
    EXPECT_EQ(LastLine().rfind("render ", 0), 0u) << "help lists the commands, the render switches last";
    steps_.Type("rend");
    EXPECT_EQ(console.GetSuggestion(), "erdebug") << "the first command that begins so is suggested";
    Picture("console_open");
    // The panel darkens the upper half of the screen where it lies.
    EXPECT_LT(Brightness(600, 40, 1000, 200), skyBefore * 0.5 + 12.0);
    EXPECT_GT(Brightness(600, 40, 1000, 200), 1.0) << "the panel lets the valley show through";

    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(console.GetInputLine(), "") << "Escape empties the input line";
    Enter("profile true");
    EXPECT_TRUE(profile->IsEnabled());
    EXPECT_EQ(LastLine(), "The profile display is on");
    Steps(6);
    std::set<std::string> names;
    for (const CollectedSample& sample : profile->GetRecord(profile->GetCurrentFrame()).samples) {
        names.insert(SampleName(sample.key));
    }
    for (const char* part : {"Game rules", "World", "Input", "Screen layers", "Sound"}) {
        EXPECT_EQ(names.count(part), 1u) << part << " is measured every frame";
    }
    Picture("console_profile");

    steps_.Type("rend");
    Key(SDL_SCANCODE_TAB);
    EXPECT_EQ(console.GetInputLine(), "renderdebug") << "Tab takes the suggestion";
    Key(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(debugger->IsEnabled());
    EXPECT_EQ(LastLine(), "The render debugger is on");
    // Typed letters arrive as key events; the render debugger's letter keys give way to the console.
    Enter("echo apa");
    EXPECT_EQ(LastLine(), "apa");
    Picture("console_overlays");

    Key(SDL_SCANCODE_GRAVE);
    ASSERT_TRUE(Until([&] { return console.GetOpenFraction() <= 0.0f; }, 90)) << "the console slides closed";
    Key(SDL_SCANCODE_F11);
    EXPECT_FALSE(debugger->IsEnabled()) << "F11 switches the render debugger off";
    Key(SDL_SCANCODE_F12);
    EXPECT_FALSE(profile->IsEnabled()) << "F12 switches the profile display off";
    Picture("console_closed_again");
    EXPECT_GT(Brightness(600, 40, 1000, 200), skyBefore * 0.5) << "the panel is gone";
}

} // namespace
} // namespace GAME::Testing
