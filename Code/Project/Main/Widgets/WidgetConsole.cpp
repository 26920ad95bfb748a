/*
 * Routes key events by console state: while open, HandleOpenKey edits the input line and refreshes
 * the suggestion; while closed, key bindings come first, then the opening key, then the pause key.
 * Typed and bound lines both end in Execute, which tokenizes them, looks up the handler and prints
 * failures. Print and Log feed AddLine, which appends to output_ under lock_, and Render walks
 * that list from its end under the same lock. Opening and closing only set state_; Update has to
 * run every frame to move openFraction_, on which IsOpen and Render depend.
 */
#include "Main/Widgets/WidgetConsole.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Text/TextTokenizer.h"
#include "Game/Characters/CharacterTypes.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Utility/Format.h"
#include "Utility/Time/Clocks.h"
#include "Utility/Unicode.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace GAME {

namespace {

namespace ConsoleKey {
// These values share the numbering of ButtonEvent::keyCode, which is also the key of the two
// binding maps.
constexpr int32_t kEscape = 1;
constexpr int32_t kBackspace = 14;
constexpr int32_t kTab = 15;
constexpr int32_t kReturn = 28;
constexpr int32_t kBackquote = 41;
constexpr int32_t kUp = 121;
constexpr int32_t kPageUp = 122;
constexpr int32_t kLeft = 123;
constexpr int32_t kRight = 124;
constexpr int32_t kDown = 126;
constexpr int32_t kPageDown = 127;
} // namespace ConsoleKey

// In layout units, scaled by Render. At scale 1 a line is 16 units high, so one step moves the
// output by about six lines.
constexpr float kScrollStep = 100.0f;

// The panel in layout units of the 1024 x 768 screen: the upper half, text 14 units high.
constexpr float kPanelWidth = 1024.0f;
constexpr float kPanelHeight = 384.0f;
constexpr float kTextSize = 14.0f;
constexpr float kMargin = 8.0f;
constexpr CanvasColor kPanelColour{0.0f, 0.0f, 0.05f, 0.8f};
constexpr CanvasColor kEdgeColour{0.6f, 0.6f, 0.7f, 0.9f};
constexpr CanvasColor kTextColour = kCanvasWhite;
constexpr CanvasColor kSuggestionColour{0.55f, 0.55f, 0.55f, 1.0f};
constexpr std::string_view kPrompt = "> ";
// One key event adds at most 9 bytes to the input line, one less than this size.
constexpr size_t kTypedTextBytes = 10;
constexpr size_t kMessageBytes = 1024;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The size test has to come first: std::equal is given no end for b and would read past a
    // shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because std::tolower is undefined for negative values, which a
               // plain char can hold for non-ASCII bytes.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/// Whether the entry is at least as long as the word and starts with it, ignoring case.
bool Completes(std::string_view entry, std::string_view word) {
    return entry.size() >= word.size() && EqualsIgnoreCase(entry.substr(0, word.size()), word);
}

std::vector<std::string> Tokenize(std::string_view line) {
    std::vector<std::string> tokens;
    TextTokenizer tokenizer(line, true);
    // An empty token ends the loop, so a blank line gives an empty list.
    for (std::string token = tokenizer.ReadToken(); !token.empty(); token = tokenizer.ReadToken()) {
        tokens.push_back(std::move(token));
    }
    return tokens;
}

/// A message built from a typed name, cut to the size the console's messages may have.
std::string BoundedMessage(std::string_view format, std::string_view name) {
    std::string text = Format(format, std::string(name));
    if (text.size() >= kMessageBytes) {
        text.resize(kMessageBytes - 1);
    }
    return text;
}

} // namespace

// --- CommandHistory ---

void CommandHistory::Add(const std::string& line) {
    const auto capacity = static_cast<int32_t>(entries_.size());
    if (capacity == 0) {
        return;
    }
    // While the ring fills, slots are used in order and writeIndex_ stays 0, which is then the
    // oldest line when the ring is full.
    if (count_ < capacity) {
        entries_[static_cast<size_t>(count_)] = line;
        cursor_ = count_;
        ++count_;
        return;
    }
    // With a capacity of 5, the sixth line replaces slot 0, the cursor moves to 0 and writeIndex_
    // becomes 1, now the oldest. Previous then returns the sixth line first and wraps to slot 4,
    // the fifth.
    entries_[static_cast<size_t>(writeIndex_)] = line;
    cursor_ = writeIndex_;
    writeIndex_ = (writeIndex_ + 1) % capacity;
}

std::string CommandHistory::Previous() {
    if (count_ == 0) {
        return {};
    }
    std::string line = entries_[static_cast<size_t>(cursor_)];
    // Wraps at count_ rather than at the capacity, so slots not yet filled are never recalled.
    cursor_ = cursor_ == 0 ? count_ - 1 : cursor_ - 1;
    return line;
}

std::string CommandHistory::Next() {
    if (count_ == 0) {
        return {};
    }
    std::string line = entries_[static_cast<size_t>(cursor_)];
    cursor_ = cursor_ == count_ - 1 ? 0 : cursor_ + 1;
    return line;
}

// --- WidgetConsole ---

WidgetConsole::WidgetConsole() {
    completionWords_ = {"true", "false"};
    if (FileSystem* files = TheEngine().GetFileSystem(); files != nullptr) {
        files->ListFiles(completionWords_, "*.*");
    } else {
        std::sort(completionWords_.begin(), completionWords_.end());
    }
}

// Names are not checked for duplicates: Execute takes the first match, so a later command of the
// same name is never run. The handler must not be null, as Execute calls it without a test.
void WidgetConsole::RegisterCommand(std::string name, std::unique_ptr<ConsoleCommand> command) {
    commands_.push_back({std::move(name), std::move(command)});
}

void WidgetConsole::AddLine(std::string_view line) {
    const auto frame = static_cast<int32_t>(TheEngine().GetFrameNumber());
    // The frame number is read and the lock is then held for the append alone. Print calls this
    // once per line, so lines printed by two threads at once can interleave.
    CriticalSectionLock guard(lock_);
    output_.push_back({frame, std::string(line)});
}

// Returns a copy made under the lock, so the caller can go through it while other threads keep
// adding lines.
std::vector<WidgetConsole::OutputLine> WidgetConsole::GetOutputLines() {
    CriticalSectionLock guard(lock_);
    return output_;
}

void WidgetConsole::Print(std::string_view text) {
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            AddLine(line);
            line.clear();
        } else if (c == '\t') {
            line.append(8 - (i % 8), ' ');
        } else {
            line.push_back(c);
        }
    }
    // Flushes text that has no final line feed. "a\n" therefore gives one line and not a second
    // empty one, while "a\n\nb" keeps its blank middle line.
    if (!line.empty()) {
        AddLine(line);
    }
}

void WidgetConsole::Log(int32_t level, std::string_view channel, std::string_view text) {
    std::string line;
    if (level == 1) {
        line = "^r";
    } else if (level == 2) {
        line = "^y";
    }
    if (!channel.empty()) {
        line.append(channel);
        line.append(": ");
    }
    line.append(text);
    // The prefix is added before the split, so when the text holds line feeds only its first line
    // carries the colour and channel.
    Print(line);
}

void WidgetConsole::ShowWideMessage(std::wstring_view text) {
    std::string narrow = WideToUtf8(text);
    if (narrow.size() >= kMessageBytes) {
        narrow.resize(kMessageBytes - 1);
    }
    ShowMessage(narrow);
}

// Example: "repeat 3 foo bar" gives repeat 3, name "foo" and the single argument "bar", and the
// handler runs three times. "repeat" itself has to be lower case, whereas command names match in
// any case.
void WidgetConsole::Execute(std::string_view commandLine) {
    std::vector<std::string> tokens = Tokenize(commandLine);
    if (tokens.empty()) {
        return;
    }
    int32_t repeat = 1;
    size_t nameIndex = 0;
    if (tokens[0] == "repeat") {
        // A count that is not a number reads as 0: the command is found but not run.
        repeat = 0;
        if (tokens.size() > 1) {
            const std::string& count = tokens[1];
            // On failure from_chars leaves the 0 set above in place, also for a number too large
            // for int32_t. A negative count is parsed, but the loop below then runs zero times.
            std::from_chars(count.data(), count.data() + count.size(), repeat);
        }
        nameIndex = 2;
    }
    if (nameIndex >= tokens.size()) {
        return;
    }
    const std::string& name = tokens[nameIndex];
    const std::vector<std::string> arguments(tokens.begin() + static_cast<std::ptrdiff_t>(nameIndex) + 1, tokens.end());
    // The iterator points into commands_ and is used again on each repeat, so a handler must not
    // register commands while it runs.
    const auto found = std::find_if(commands_.begin(), commands_.end(),
                                    [&](const Command& command) { return EqualsIgnoreCase(command.name, name); });
    if (found == commands_.end()) {
        // An unknown name typed alone is dropped silently; the error appears only when arguments
        // follow it.
        if (!arguments.empty()) {
            Print(BoundedMessage("^rError: Invalid command '%s'", name));
        }
        return;
    }
    for (int32_t i = 0; i < repeat; ++i) {
        // The first failure ends the repeats, so a wrong argument is reported once and not N
        // times.
        if (!found->handler->Execute(arguments)) {
            Print(BoundedMessage("^rError: Incorrect arguments to command '%s'", name));
            return;
        }
    }
}

bool WidgetConsole::CurrentWord(std::string& word, bool& first) const {
    // Trailing white space means the last word is finished, so there is nothing to complete until
    // the next one is begun.
    if (inputLine_.empty() || std::isspace(static_cast<unsigned char>(inputLine_.back())) != 0) {
        return false;
    }
    const std::vector<std::string> tokens = Tokenize(inputLine_);
    if (tokens.empty()) {
        return false;
    }
    word = tokens.back();
    first = tokens.size() == 1;
    return true;
}

size_t WidgetConsole::CandidateCount(bool commands) const {
    return commands ? commands_.size() : completionWords_.size();
}

const std::string& WidgetConsole::Candidate(bool commands, size_t index) const {
    return commands ? commands_[index].name : completionWords_[index];
}

// Takes the first entry that starts with the word. With "tr" typed as a second word, "true"
// matches and the suggestion is "ue"; a word already complete gives an empty suggestion.
void WidgetConsole::UpdateCompletion() {
    suggestion_.clear();
    completionIndex_ = 0;
    std::string word;
    bool first = false;
    if (!CurrentWord(word, first)) {
        return;
    }
    for (size_t i = 0; i < CandidateCount(first); ++i) {
        const std::string& entry = Candidate(first, i);
        if (Completes(entry, word)) {
            suggestion_ = entry.substr(word.size());
            // CycleCompletion starts its search from this index.
            completionIndex_ = static_cast<int32_t>(i);
            return;
        }
    }
}

void WidgetConsole::CycleCompletion(bool forward) {
    std::string word;
    bool first = false;
    if (!CurrentWord(word, first)) {
        return;
    }
    const auto count = static_cast<int32_t>(CandidateCount(first));
    if (count == 0) {
        return;
    }
    const int32_t start = std::clamp(completionIndex_, 0, count - 1);
    // Adding count - 1 steps back one place without going negative. With 4 candidates and start 0,
    // forward visits 1, 2, 3 and backward 3, 2, 1. The start is not tried again, so a sole match
    // keeps its suggestion.
    for (int32_t index = (start + (forward ? 1 : count - 1)) % count; index != start;
         index = (index + (forward ? 1 : count - 1)) % count) {
        const std::string& entry = Candidate(first, static_cast<size_t>(index));
        if (Completes(entry, word)) {
            suggestion_ = entry.substr(word.size());
            completionIndex_ = index;
            return;
        }
    }
}

bool WidgetConsole::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    if (IsOpen()) {
        return HandleOpenKey(event);
    }
    // Bindings are tried before the backquote key, so a binding on that key's press takes the
    // place of opening the console.
    if (RunBinding(event.released != 0 ? keyUpBindings_ : keyDownBindings_, event.keyCode)) {
        return true;
    }
    if (event.released == 0 && event.keyCode == ConsoleKey::kBackquote) {
        Open();
        return true;
    }
    // The event is reported as not consumed even when it pauses the game, so other layers still
    // receive it.
    HandlePauseKey(event);
    return false;
}

bool WidgetConsole::RunBinding(std::map<int32_t, KeyBinding>& bindings, int32_t keyCode) {
    const auto found = bindings.find(keyCode);
    if (found == bindings.end()) {
        return false;
    }
    KeyBinding& binding = found->second;
    std::string line = binding.commandLine;
    if (binding.toggle) {
        // The first run appends " true". The state flips before Execute and whatever its result,
        // so a failed command still advances the toggle.
        line += binding.toggleState ? " false" : " true";
        binding.toggleState = !binding.toggleState;
    }
    Execute(line);
    return true;
}

bool WidgetConsole::HandleOpenKey(const InputDevice::ButtonEvent& event) {
    // Releases are swallowed while open, so key-up bindings do not run then.
    if (event.released != 0) {
        return true;
    }
    const bool ctrl = event.modifiers.ctrl != 0;
    switch (event.keyCode) {
    case ConsoleKey::kEscape:
        inputLine_.clear();
        return true;
    case ConsoleKey::kBackspace:
        // The size test also covers the empty line, on which pop_back would be undefined.
        if (ctrl || inputLine_.size() < 2) {
            inputLine_.clear();
        } else {
            inputLine_.pop_back();
        }
        break;
    case ConsoleKey::kTab:
        inputLine_ += suggestion_;
        break;
    case ConsoleKey::kReturn:
        // The line is run and stored before it is cleared; the break then leads to
        // UpdateCompletion, which drops the old suggestion.
        Execute(inputLine_);
        history_.Add(inputLine_);
        inputLine_.clear();
        break;
    case ConsoleKey::kBackquote:
        state_ = State::Closing;
        return true;
    case ConsoleKey::kUp:
        // Without history the typed text is kept, as Previous would return an empty string and
        // wipe it.
        if (history_.GetCount() == 0) {
            return true;
        }
        inputLine_ = history_.Previous();
        break;
    case ConsoleKey::kDown:
        if (history_.GetCount() == 0) {
            return true;
        }
        inputLine_ = history_.Next();
        break;
    case ConsoleKey::kPageUp:
        outputScroll_ += kScrollStep;
        return true;
    case ConsoleKey::kPageDown:
        outputScroll_ = ctrl ? 0.0f : outputScroll_ - kScrollStep;
        return true;
    case ConsoleKey::kLeft:
        CycleCompletion(true);
        return true;
    case ConsoleKey::kRight:
        CycleCompletion(false);
        return true;
    default: {
        std::string typed = WideToUtf8(event.GetText());
        if (typed.size() > kTypedTextBytes - 1) {
            typed.resize(kTypedTextBytes - 1);
        }
        if (typed.empty()) {
            return true;
        }
        inputLine_ += typed;
        break;
    }
    }
    // Reached by the cases that change the input line and break; those that only scroll, cycle or
    // close return earlier and leave the suggestion to stand.
    UpdateCompletion();
    return true;
}

void WidgetConsole::HandlePauseKey(const InputDevice::ButtonEvent& event) {
    // hud_ and inGameUI_ are dereferenced further down, so nothing happens until both have been
    // set.
    if (event.released != 0 || inGameUI_ == nullptr || hud_ == nullptr) {
        return;
    }
    if (TheEngine().IsNetworkGame()) {
        return;
    }
    const Player* player = TheGameEngine().GetLocalPlayer();
    if (player == nullptr || player->IsTeleporting() || player->GetLifeState() != LifeState::Alive) {
        return;
    }
    if ((gGame != nullptr && gGame->IsVideoPlaying()) || gGameEngine->IsLoadingScreenShown()) {
        return;
    }
    // With the exit or options window open, the key leaves the pause state alone.
    if (hud_->GetExitWindow().IsOpen() || hud_->GetOptionsWindow().IsOpen()) {
        return;
    }
    if (inGameUI_->GetKeyBindings().GetActionForKey(static_cast<uint32_t>(event.keyCode)) != kPauseAction) {
        return;
    }
    SoundManager* sounds = gEngine->GetSoundManager();
    // The clock decides the direction, not a flag kept here, so a pause begun elsewhere is lifted
    // by this key. Both clocks, the sounds and the HUD have to change together in each branch.
    if (IsGameTimePaused()) {
        ResumeGameTime();
        ResumeGameplayTime();
        if (sounds != nullptr) {
            sounds->ResumeAll();
        }
        hud_->SetPaused(false);
    } else {
        PauseGameTime();
        PauseGameplayTime();
        if (sounds != nullptr) {
            sounds->Pause();
        }
        hud_->SetPaused(true);
    }
}

bool WidgetConsole::HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture, const ScreenScale& /*scale*/) {
    if (!IsOpen()) {
        return false;
    }
    if (gesture.kind == TwoFingerKind::kDragUp) {
        // On platforms with an on-screen keyboard, this brings it back after the user has
        // dismissed it.
        SDL_StartTextInput();
    } else if (gesture.kind == TwoFingerKind::kDragDown) {
        state_ = State::Closing;
    }
    return false;
}

void WidgetConsole::Update() {
    timer_.Update(false);
    const auto delta = static_cast<float>(timer_.GetDelta());
    if (state_ == State::Closing) {
        // At 0.002 per millisecond a full slide takes 500 ms; a 16 ms frame moves it by 0.032.
        // Reversing midway continues from the current fraction.
        openFraction_ -= kSlidePerMs * delta;
        if (openFraction_ <= 0.0f) {
            state_ = State::Idle;
            openFraction_ = 0.0f;
        }
    } else if (state_ == State::Opening) {
        openFraction_ += kSlidePerMs * delta;
        if (openFraction_ >= 1.0f) {
            state_ = State::Idle;
            openFraction_ = 1.0f;
            SDL_Rect rect{1024, 768, 0, 0};
            SDL_SetTextInputRect(&rect);
            // Text input starts once, when the panel is fully down, and not on every frame of the
            // slide.
            SDL_StartTextInput();
        }
    }
    // The input of the next frame reaches the overlays before the console.
    TheEngine().SetKeyboardTaken(IsOpen());
}

void WidgetConsole::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    if (openFraction_ <= 0.0f || font_ == nullptr) {
        return;
    }
    const float width = kPanelWidth * scale[0];
    const float height = kPanelHeight * scale[1];
    // Slides the whole panel by its top edge: at scale 1 and a fraction of 0.25, top is -288 and
    // the lower 96 units show.
    const float top = -(1.0f - std::min(openFraction_, 1.0f)) * height;
    const int32_t size = std::max(1, static_cast<int32_t>(kTextSize * scale[1]));
    const auto lineHeight = static_cast<float>(size + 2);
    const float margin = kMargin * scale[0];
    canvas.FillRect({0.0f, top, width, height}, kPanelColour);
    canvas.FillRect({0.0f, top + height - 2.0f, width, 2.0f}, kEdgeColour);

    const float inputY = top + height - lineHeight - 6.0f * scale[1];
    const std::wstring typed = Utf8ToWide(std::string(kPrompt) + inputLine_);
    canvas.RenderTextAt(kTextColour, typed, font_, size, 0, 0, false, margin, inputY, 1, 0, false);
    const auto typedWidth = static_cast<float>(GraphicsCanvas::MeasureText(font_, typed, size, 0));
    if (!suggestion_.empty()) {
        canvas.RenderTextAt(kSuggestionColour, Utf8ToWide(suggestion_), font_, size, 0, 0, false, margin + typedWidth,
                            inputY, 1, 0, false);
    }
    // The caret, at the end of the typed text and drawn over the start of the suggestion.
    canvas.FillRect({margin + typedWidth, inputY, std::max(1.0f, scale[0]), static_cast<float>(size)}, kTextColour);

    // The newest line sits just above the input line; scrolling up brings older ones down.
    const float bottom = inputY - 4.0f * scale[1];
    // Early in the slide the output area is still above the screen, and the clip height below
    // would not be positive.
    if (bottom <= 0.0f) {
        return;
    }
    canvas.SetClipRect({0.0f, std::max(top, 0.0f), width, bottom - std::max(top, 0.0f)});
    // A negative scroll counts as 0. Fully open at scale 1, bottom is 358 and y starts at 342; a
    // scroll of 100 starts it at 442, so the six newest lines are skipped.
    float y = bottom - lineHeight + std::max(0.0f, outputScroll_) * scale[1];
    {
        // Held for the whole walk, because an append from another thread could reallocate output_
        // and invalidate the iterators.
        CriticalSectionLock guard(lock_);
        for (auto line = output_.rbegin(); line != output_.rend() && y + lineHeight > top; ++line) {
            if (y < bottom) {
                canvas.RenderTextAt(kTextColour, Utf8ToWide(line->text), font_, size, 0, 0, false, margin, y, 1, 0,
                                    false);
            }
            y -= lineHeight;
        }
    }
    canvas.ClearClipRect();
}

} // namespace GAME
