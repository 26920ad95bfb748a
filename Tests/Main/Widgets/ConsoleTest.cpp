// The developer console: its opening key and slide, command lines with the repeat prefix, error
// lines, the history ring, editing keys, completion, key bindings and the output lines' colour
// prefixes.
#include "Main/Widgets/WidgetConsole.h"

#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

/// Records its calls and answers false on the call numbered `failOn` (from 1).
class CountingCommand : public ConsoleCommand {
public:
    CountingCommand(std::vector<std::vector<std::string>>& calls, int failOn) : calls_(calls), failOn_(failOn) {}
    bool Execute(const std::vector<std::string>& arguments) override {
        calls_.push_back(arguments);
        return static_cast<int>(calls_.size()) != failOn_;
    }

private:
    std::vector<std::vector<std::string>>& calls_;
    int failOn_;
};

InputDevice::ButtonEvent Key(int32_t code, const std::wstring& text = {}, bool ctrl = false, bool up = false) {
    InputDevice::ButtonEvent event;
    event.keyCode = code;
    event.released = up ? 1 : 0;
    event.text = text;
    event.modifiers.ctrl = ctrl ? 1 : 0;
    return event;
}

std::vector<std::string> Texts(WidgetConsole& console) {
    std::vector<std::string> texts;
    for (const auto& line : console.GetOutputLines()) {
        texts.push_back(line.text);
    }
    return texts;
}

/// Runs the console's slide for that long in frames of 50 ms.
void Slide(WidgetConsole& console, ManualClock& clock, int ms) {
    for (int t = 0; t < ms; t += 50) {
        clock.Advance(50);
        UpdateClocks();
        console.Update();
    }
}

/// The console lives beside the engine, which numbers its lines by frame.
class ConsoleTest : public ::testing::Test {
protected:
    ProcessEngine engine_;
};

TEST_F(ConsoleTest, SlidesOpenAndClosedInHalfASecond) {
    ManualClock clock;
    InitializeClocks();
    WidgetConsole console;
    console.Update();
    // The backquote key opens the closed console and is taken; its release is not.
    EXPECT_TRUE(console.HandleButtonEvent(Key(41)));
    EXPECT_EQ(console.GetState(), WidgetConsole::State::Opening);
    EXPECT_FALSE(console.HandleButtonEvent(Key(41, {}, false, true)));
    Slide(console, clock, 250);
    EXPECT_NEAR(console.GetOpenFraction(), 0.5f, 1e-4f);
    EXPECT_TRUE(console.IsOpen());
    Slide(console, clock, 250);
    EXPECT_EQ(console.GetState(), WidgetConsole::State::Idle);
    EXPECT_FLOAT_EQ(console.GetOpenFraction(), 1.0f);
    // Two fingers down close it; it no longer counts as open while it slides away.
    InputDevice::TwoFingerEvent down;
    down.kind = TwoFingerKind::kDragDown;
    EXPECT_FALSE(console.HandlePinchGesture(down, {1.0f, 1.0f}));
    EXPECT_FALSE(console.IsOpen());
    Slide(console, clock, 500);
    EXPECT_FLOAT_EQ(console.GetOpenFraction(), 0.0f);
    EXPECT_EQ(console.GetState(), WidgetConsole::State::Idle);
}

TEST_F(ConsoleTest, RepeatRunsACommandUntilItRefusesItsArguments) {
    WidgetConsole console;
    std::vector<std::vector<std::string>> calls;
    console.RegisterCommand("spawn", std::make_unique<CountingCommand>(calls, 2));
    console.Execute("repeat 3 SPAWN \"big rat\"");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::vector<std::string>{"big rat"});
    EXPECT_EQ(Texts(console), std::vector<std::string>{"^rError: Incorrect arguments to command 'SPAWN'"});

    // "Repeat" with a capital is a command name; a missing one alone prints nothing.
    calls.clear();
    console.Execute("Repeat 2 spawn");
    console.Execute("nothing");
    EXPECT_TRUE(calls.empty());
    console.Execute("nothing here");
    EXPECT_EQ(Texts(console).back(), "^rError: Invalid command 'nothing'");
    // A count that is no number finds the command and runs it no time.
    console.Execute("repeat x spawn 1");
    EXPECT_TRUE(calls.empty());
}

TEST_F(ConsoleTest, ErrorMessagesAreCutInsteadOfOverflowing) {
    WidgetConsole console;
    const std::string name(5000, 'n');
    console.Execute(name + " argument");
    const auto texts = Texts(console);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].size(), 1023u);
    EXPECT_EQ(texts[0].rfind("^rError: Invalid command 'nnn", 0), 0u);
}

TEST_F(ConsoleTest, HistoryKeepsTheLastFiveLinesAndRecallsTheNewestFirst) {
    CommandHistory history(5);
    for (int i = 1; i <= 6; ++i) {
        history.Add("line" + std::to_string(i));
    }
    EXPECT_EQ(history.GetCount(), 5);
    EXPECT_EQ(history.Previous(), "line6");
    EXPECT_EQ(history.Previous(), "line5");
    EXPECT_EQ(history.Previous(), "line4");
    EXPECT_EQ(history.Previous(), "line3");
    EXPECT_EQ(history.Previous(), "line2");
    EXPECT_EQ(history.Previous(), "line6");
    EXPECT_EQ(history.Next(), "line5");
    EXPECT_EQ(history.Next(), "line6");
}

TEST_F(ConsoleTest, OpenConsoleEditsRunsAndRecallsItsInputLine) {
    ManualClock clock;
    InitializeClocks();
    WidgetConsole console;
    std::vector<std::vector<std::string>> calls;
    console.RegisterCommand("teleport", std::make_unique<CountingCommand>(calls, 0));
    EXPECT_FALSE(console.HandleButtonEvent(Key(20, L"t")));
    console.Update();
    console.Open();
    Slide(console, clock, 500);
    ASSERT_TRUE(console.IsOpen());

    for (const wchar_t* typed : {L"t", L"e", L"l"}) {
        EXPECT_TRUE(console.HandleButtonEvent(Key(20, typed)));
    }
    EXPECT_EQ(console.GetSuggestion(), "eport");
    console.HandleButtonEvent(Key(15));
    EXPECT_EQ(console.GetInputLine(), "teleport");
    console.HandleButtonEvent(Key(20, L" "));
    console.HandleButtonEvent(Key(20, L"t"));
    // The second word completes from the word list, which holds "true".
    EXPECT_EQ(console.GetSuggestion(), "rue");
    console.HandleButtonEvent(Key(15));
    console.HandleButtonEvent(Key(28));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::vector<std::string>{"true"});
    EXPECT_EQ(console.GetInputLine(), "");

    console.HandleButtonEvent(Key(121));
    EXPECT_EQ(console.GetInputLine(), "teleport true");
    console.HandleButtonEvent(Key(14));
    EXPECT_EQ(console.GetInputLine(), "teleport tru");
    console.HandleButtonEvent(Key(14, {}, true));
    EXPECT_EQ(console.GetInputLine(), "");
    EXPECT_TRUE(console.HandleButtonEvent(Key(20, L"x", false, true)));

    console.HandleButtonEvent(Key(122));
    console.HandleButtonEvent(Key(122));
    EXPECT_FLOAT_EQ(console.GetOutputScroll(), 200.0f);
    console.HandleButtonEvent(Key(127, {}, true));
    EXPECT_FLOAT_EQ(console.GetOutputScroll(), 0.0f);

    console.HandleButtonEvent(Key(41));
    EXPECT_FALSE(console.IsOpen());
}

TEST_F(ConsoleTest, KeyBindingsRunWhileClosedAndToggleTrueThenFalse) {
    WidgetConsole console;
    std::vector<std::vector<std::string>> calls;
    console.RegisterCommand("fog", std::make_unique<CountingCommand>(calls, 0));
    console.BindKeyDown(33, {"fog", true, false});
    EXPECT_TRUE(console.HandleButtonEvent(Key(33)));
    EXPECT_TRUE(console.HandleButtonEvent(Key(33)));
    EXPECT_FALSE(console.HandleButtonEvent(Key(33, {}, false, true)));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::vector<std::string>{"true"});
    EXPECT_EQ(calls[1], std::vector<std::string>{"false"});
}

TEST_F(ConsoleTest, PrintedAndLoggedTextBecomesColouredLinesWithTabsExpanded) {
    WidgetConsole console;
    console.Log(1, "net", "lost\nagain\n");
    console.Log(2, "", "slow");
    console.Log(0, "", "a\tb");
    EXPECT_EQ(Texts(console), (std::vector<std::string>{"^rnet: lost", "again", "^yslow", "a       b"}));
}

} // namespace
} // namespace GAME::Testing
