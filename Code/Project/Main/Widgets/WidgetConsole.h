// The developer console: a display layer that keeps an input line with a five-line history and
// word completion, runs command lines against its table of named commands (with a "repeat"
// prefix), and collects printed and logged lines with colour prefixes. While closed it still sees
// every key: the backquote key opens it, keys bound to command lines run them, and the pause key
// pauses and resumes a single-player game. It slides down from the top of the screen over the
// upper half, with its newest output lines above the input line. The game's commands are in
// ConsoleCommands. Output lines may be added from any thread (the lock guards them); everything
// else runs on the main thread.
#pragma once

#include "Engine/Core/DisplayWidget.h"
#include "Utility/Threads/CriticalSection.h"
#include "Utility/Time/Timer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class GraphicsFont;
class InGameUI;
class UIPlayerHud;

/// Anything that takes log lines: level 1 error, 2 detail, anything else plain; the channel may
/// be empty.
class DebugLog {
public:
    virtual ~DebugLog() = default;
    virtual void Log(int32_t level, std::string_view channel, std::string_view text) = 0;
};

/// The handler of one console command, owned by the console's table.
class ConsoleCommand {
public:
    virtual ~ConsoleCommand() = default;
    /// False when the arguments were wrong.
    virtual bool Execute(const std::vector<std::string>& arguments) = 0;
};

/// The last lines typed, recalled backwards and forwards around a ring.
class CommandHistory {
public:
    explicit CommandHistory(int32_t capacity) : entries_(static_cast<size_t>(capacity)) {}

    /// Fills the ring, then overwrites the oldest line; the cursor points at the line written.
    void Add(const std::string& line);
    /// The line at the cursor; the cursor then steps back, from the first line to the last.
    std::string Previous();
    /// The line at the cursor; the cursor then steps on, from the last line to the first.
    std::string Next();
    int32_t GetCount() const { return count_; }

private:
    std::vector<std::string> entries_;
    int32_t count_ = 0;
    int32_t cursor_ = 0;
    int32_t writeIndex_ = 0;
};

class WidgetConsole : public DisplayWidget, public DebugLog {
public:
    static constexpr int32_t kHistorySize = 5;
    static constexpr int32_t kPauseAction = 37;
    static constexpr float kSlidePerMs = 0.002f;

    enum class State : int32_t { Idle = 0, Opening = 1, Closing = 2 };

    struct OutputLine {
        int32_t frame = 0;
        std::string text;
    };

    /// A command line run when a key goes down or up; a toggle appends " true" and " false" in turn.
    struct KeyBinding {
        std::string commandLine;
        bool toggle = false;
        bool toggleState = false;
    };

    /// Gathers the completion words: "true", "false" and every file the file system lists.
    WidgetConsole();
    ~WidgetConsole() override = default;

    /// Slides the console open or closed.
    void Update() override;
    /// The panel, the output lines above the input line and the suggestion after it, as far open
    /// as the slide has come.
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    /// While open: two fingers up start text input, two fingers down close the console. Never consumes.
    bool HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture, const ScreenScale& scale) override;

    /// Splits the text into lines at line feeds, tabs expanded to the next multiple of 8.
    virtual void Print(std::string_view text);
    /// "^r" for errors or "^y" for details, then "channel: " when there is a channel, then the text.
    void Log(int32_t level, std::string_view channel, std::string_view text) override;
    /// Chat lines relayed by a host end here; nothing shows them.
    virtual void ShowMessage(std::string_view text) {}
    void ShowWideMessage(std::wstring_view text);
    /// Runs a command line: "[repeat N] name arguments...".
    virtual void Execute(std::string_view commandLine);
    /// Start-up command files are not read in this game; always true.
    bool ExecuteFile(const std::string& fileName) { return true; }

    /// Appends one output line stamped with the engine's frame. Any thread.
    void AddLine(std::string_view line);
    std::vector<OutputLine> GetOutputLines();

    bool IsOpen() const { return openFraction_ > 0.0f && state_ != State::Closing; }
    State GetState() const { return state_; }
    float GetOpenFraction() const { return openFraction_; }
    /// Starts sliding open, as the backquote key does while the console is closed.
    void Open() { state_ = State::Opening; }
    void SetFont(GraphicsFont* font) { font_ = font; }
    void SetInGameUI(InGameUI* inGameUI) { inGameUI_ = inGameUI; }
    void SetHud(UIPlayerHud* hud) { hud_ = hud; }

    /// Adds a command to the table; the console owns it.
    void RegisterCommand(std::string name, std::unique_ptr<ConsoleCommand> command);
    void BindKeyDown(int32_t keyCode, KeyBinding binding) { keyDownBindings_[keyCode] = std::move(binding); }
    void BindKeyUp(int32_t keyCode, KeyBinding binding) { keyUpBindings_[keyCode] = std::move(binding); }

    const std::string& GetInputLine() const { return inputLine_; }
    /// The missing rest of the word being typed.
    const std::string& GetSuggestion() const { return suggestion_; }
    float GetOutputScroll() const { return outputScroll_; }
    const std::vector<std::string>& GetCompletionWords() const { return completionWords_; }

private:
    struct Command {
        std::string name;
        std::unique_ptr<ConsoleCommand> handler;
    };

    bool HandleOpenKey(const InputDevice::ButtonEvent& event);
    bool RunBinding(std::map<int32_t, KeyBinding>& bindings, int32_t keyCode);
    void HandlePauseKey(const InputDevice::ButtonEvent& event);
    void UpdateCompletion();
    void CycleCompletion(bool forward);
    /// The word being typed and whether it is the first on the line (a command name).
    bool CurrentWord(std::string& word, bool& first) const;
    size_t CandidateCount(bool commands) const;
    const std::string& Candidate(bool commands, size_t index) const;

    CommandHistory history_{kHistorySize};
    CriticalSection lock_;
    std::vector<OutputLine> output_;
    std::string inputLine_;
    State state_ = State::Idle;
    float openFraction_ = 0.0f;
    float outputScroll_ = 0.0f;
    GraphicsFont* font_ = nullptr;
    SystemTimer timer_;
    std::vector<Command> commands_;
    std::vector<std::string> completionWords_;
    std::string suggestion_;
    int32_t completionIndex_ = 0;
    std::map<int32_t, KeyBinding> keyDownBindings_;
    std::map<int32_t, KeyBinding> keyUpBindings_;
    InGameUI* inGameUI_ = nullptr;
    UIPlayerHud* hud_ = nullptr;
};

} // namespace GAME
