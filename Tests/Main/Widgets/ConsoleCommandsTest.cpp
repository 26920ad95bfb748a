// The console's own commands on the real overlays and graphics engine: switching the render
// debugger and the profile display by command and by key, the render switches, help and echo,
// refused arguments, and commands whose target this run lacks.
#include "Main/Widgets/ConsoleCommands.h"

#include "Engine/Core/DebugOverlays.h"
#include "Engine/Core/ProfileSamples.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Main/Widgets/WidgetConsole.h"
#include "Tests/Support/Engine/ProcessEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace GAME::Testing {
namespace {

// Only the key code is set; every other field keeps its default, so the tests depend on a default
// event counting as a key going down.
InputDevice::ButtonEvent KeyDown(int32_t code) {
    InputDevice::ButtonEvent event;
    event.keyCode = code;
    return event;
}

// Every test gets its own console, overlays and graphics engine, wired together once in SetUp. The
// destructor body runs before the members are destroyed, so the current-engine pointer is cleared
// while graphics_ still exists.
class ConsoleCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterConsoleCommands(console_, {&debugger_, &profile_, graphics_.get()}); }
    // Sample collection is switched through static calls and outlives the fixture. The F11/F12
    // test ends with the profile display on, so without this the next test would start with
    // collection running.
    void TearDown() override { ProfileSamples::SetEnabled(false); }
    /// The graphics engine names itself the current one; nothing is left pointing at it.
    ~ConsoleCommandsTest() override { ClearGraphicsEngine(); }

    // Gives an empty string when nothing has been printed, so a comparison fails cleanly instead
    // of calling back() on no lines.
    std::string LastLine() {
        const auto lines = console_.GetOutputLines();
        return lines.empty() ? std::string() : lines.back().text;
    }
    size_t LineCount() { return console_.GetOutputLines().size(); }

    // Declaration order matters: engine_ is built first and destroyed last, and console_ goes
    // first, while the targets its commands point to are still alive.
    ProcessEngine engine_;
    std::unique_ptr<GraphicsEngine> graphics_ = std::make_unique<GraphicsEngine>();
    RenderDebugger debugger_{""};
    ProfileDisplay profile_{""};
    WidgetConsole console_;
};

// The rows share one console and one pair of overlays, so each starts from the state the row
// before it left. Reordering or inserting rows changes what a bare "renderdebug" or "profile"
// gives.
TEST_F(ConsoleCommandsTest, OverlayCommandsFlipOrSetTheirOverlay) {
    struct Case {
        const char* line;
        bool debuggerOn;
        bool profileOn;
        const char* said;
    };
    const Case cases[] = {
        {"renderdebug", true, false, "The render debugger is on"},
        {"renderdebug", false, false, "The render debugger is off"},
        {"RenderDebug TRUE", true, false, "The render debugger is on"},
        {"renderdebug true", true, false, "The render debugger is on"},
        {"profile true", true, true, "The profile display is on"},
        {"profile", true, false, "The profile display is off"},
        {"renderdebug false", false, false, "The render debugger is off"},
        {"renderdebug maybe", false, false, "^rError: Incorrect arguments to command 'renderdebug'"},
        {"profile true false", false, false, "^rError: Incorrect arguments to command 'profile'"},
    };
    // Both overlays are checked after every row, so a command that touched the wrong one would
    // show up. The refused rows must leave both as they were.
    for (const Case& c : cases) {
        console_.Execute(c.line);
        EXPECT_EQ(debugger_.IsEnabled(), c.debuggerOn) << c.line;
        EXPECT_EQ(profile_.IsEnabled(), c.profileOn) << c.line;
        EXPECT_EQ(LastLine(), c.said) << c.line;
    }
}

TEST_F(ConsoleCommandsTest, TheProfileDisplayCollectsSamplesOnlyWhileShown) {
    EXPECT_FALSE(ProfileSamples::IsEnabled()) << "the display switches collection off when it is made";
    // Added before the display is switched on, so the empty result further down shows that it did
    // not carry over.
    ProfileSamples::Add(ProfileSamples::RegisterName("Stale"), 7, 1);
    console_.Execute("profile true");
    EXPECT_TRUE(ProfileSamples::IsEnabled());
    std::vector<CollectedSample> samples;
    ProfileSamples::Collect(samples);
    EXPECT_TRUE(samples.empty()) << "what was measured before the display was shown is dropped";
    console_.Execute("profile false");
    EXPECT_FALSE(ProfileSamples::IsEnabled());
}

TEST_F(ConsoleCommandsTest, F11AndF12SwitchTheOverlaysOnlyWhileTheConsoleIsClosed) {
    EXPECT_TRUE(console_.HandleButtonEvent(KeyDown(ConsoleKeys::kRenderDebugger)));
    EXPECT_TRUE(debugger_.IsEnabled());
    EXPECT_TRUE(console_.HandleButtonEvent(KeyDown(ConsoleKeys::kProfileDisplay)));
    EXPECT_TRUE(profile_.IsEnabled());
    // A typed command in between does not put the keys out of step: each press flips.
    console_.Execute("renderdebug false");
    // The overlay went on by key and off by command, so this press must turn it on. A key that
    // remembered its own last state would turn it off instead.
    console_.HandleButtonEvent(KeyDown(ConsoleKeys::kRenderDebugger));
    EXPECT_TRUE(debugger_.IsEnabled());
    console_.HandleButtonEvent(KeyDown(ConsoleKeys::kRenderDebugger));
    EXPECT_FALSE(debugger_.IsEnabled());
}

TEST_F(ConsoleCommandsTest, RenderListsFlipsAndSetsTheDeveloperSwitches) {
    RenderSwitches& switches = graphics_->GetSwitches();
    // Doubles as the index of the first line the next command prints, which holds as long as the
    // console drops no old lines.
    const size_t before = LineCount();
    console_.Execute("render");
    EXPECT_EQ(LineCount() - before, 15u);
    EXPECT_EQ(console_.GetOutputLines()[before].text, "statistics off");
    EXPECT_EQ(console_.GetOutputLines()[before + 1].text, "shadows on");

    console_.Execute("render Shadows false");
    EXPECT_FALSE(switches.shadows);
    EXPECT_EQ(LastLine(), "shadows off");
    console_.Execute("render statistics");
    EXPECT_TRUE(switches.statistics);
    // Two flips bring the switch back to where it began, so the check also relies on it being off
    // at the start.
    console_.Execute("repeat 2 render lightmarkers");
    EXPECT_FALSE(switches.lightMarkers) << "flipped twice";

    // Switches that the options, the HUD or the environment set every frame are not offered.
    for (const char* line : {"render fog true", "render rendering false", "render reflections true",
                             "render shadows off", "render shadows true extra"}) {
        console_.Execute(line);
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test; the text after the command name is left open.
        EXPECT_EQ(LastLine().rfind("^rError: Incorrect arguments to command 'render'", 0), 0u) << line;
    }
    EXPECT_FALSE(switches.fog);
    EXPECT_TRUE(switches.rendering);
    // Still false from the earlier "render Shadows false". Had "render shadows true extra" been
    // applied before its surplus word was refused, this would be true.
    EXPECT_FALSE(switches.shadows);
}

TEST_F(ConsoleCommandsTest, HelpListsEveryCommandAndEchoPrintsItsWords) {
    const size_t before = LineCount();
    console_.Execute("help");
    const auto lines = console_.GetOutputLines();
    ASSERT_EQ(lines.size() - before, 5u);
    for (size_t i = before; i < lines.size(); ++i) {
        // The name is the text up to the first space; a line without a space is taken whole, since
        // substr accepts npos as its length.
        const std::string name = lines[i].text.substr(0, lines[i].text.find(' '));
        // A registered command may refuse these arguments with an error of its own; only the
        // "Invalid command" error would mean that the name is unknown.
        console_.Execute(name + " nonsense-argument extra");
        EXPECT_EQ(LastLine().find("Error: Invalid command"), std::string::npos) << name << " is a registered command";
    }
    console_.Execute("echo \"two words\" and more");
    EXPECT_EQ(LastLine(), "two words and more");
}

TEST(ConsoleCommandsWithoutTargetsTest, CommandsOnAbsentTargetsSaySoAndAcceptTheirArguments) {
    const ProcessEngine engine;
    WidgetConsole console;
    RegisterConsoleCommands(console, {});
    console.Execute("renderdebug true");
    EXPECT_EQ(console.GetOutputLines().back().text, "^yThere is no render debugger in this run");
    console.Execute("profile");
    EXPECT_EQ(console.GetOutputLines().back().text, "^yThere is no profile display in this run");
    console.Execute("render water false");
    EXPECT_EQ(console.GetOutputLines().back().text, "^yThere is no graphics engine in this run");
    // The target is absent here too, yet the argument error is what comes out: arguments are
    // checked before the target is looked at.
    console.Execute("render water sideways");
    EXPECT_EQ(console.GetOutputLines().back().text, "^rError: Incorrect arguments to command 'render'");
}

} // namespace
} // namespace GAME::Testing
