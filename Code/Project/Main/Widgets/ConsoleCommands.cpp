/*
 * Builds the developer commands as small objects that keep a reference to the console and print
 * their answers to it. RegisterConsoleCommands creates them, hands them to the console and binds
 * two keys to the overlay commands. Execute checks its arguments first and returns false for those
 * it cannot use; an absent target is answered with a message and counts as handled. The overlay
 * commands reach their targets through a pair of callbacks, the render command through a table of
 * member pointers.
 */
#include "Main/Widgets/ConsoleCommands.h"

#include "Engine/Core/DebugOverlays.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Main/Widgets/WidgetConsole.h"
#include "Utility/Format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace GAME {

namespace {

// The sizes are compared first, because std::equal reads as many characters from b as a has. The
// casts to unsigned char are needed since std::tolower is undefined for negative char values other
// than EOF.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/// "true" or "false" in any case; nothing for another word.
std::optional<bool> ReadSwitch(std::string_view word) {
    if (SameWord(word, "true")) {
        return true;
    }
    if (SameWord(word, "false")) {
        return false;
    }
    return std::nullopt;
}

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

/// The developer switches of the graphics engine that nothing else sets every frame: those that
/// follow the options, the HUD's covering windows and the environment are left to them.
struct RenderSwitch {
    const char* name;
    // A pointer to member names the field without an object; RenderCommand applies it to the
    // engine's live switches.
    bool RenderSwitches::*member;
};

// The names are what the user types, matched in any case, and the order is that of the printed
// list. The array size is written out, so it has to grow with each new row.
constexpr std::array<RenderSwitch, 15> kRenderSwitches = {{
    {"statistics", &RenderSwitches::statistics},
    {"shadows", &RenderSwitches::shadows},
    {"lighting", &RenderSwitches::lighting},
    {"terrain", &RenderSwitches::terrain},
    {"grass", &RenderSwitches::grass},
    {"gridtiles", &RenderSwitches::gridTiles},
    {"meshes", &RenderSwitches::meshes},
    {"effects", &RenderSwitches::effects},
    {"decals", &RenderSwitches::decals},
    {"water", &RenderSwitches::water},
    {"groupedpass", &RenderSwitches::groupedPass},
    {"lightdebug", &RenderSwitches::lightDebug},
    {"lightmarkers", &RenderSwitches::lightMarkers},
    {"regionlog", &RenderSwitches::regionLog},
    {"shadowdebug", &RenderSwitches::shadowDebug},
}};

struct CommandInfo {
    const char* name;
    const char* usage;
};

// Only the help text comes from here. A command also has to be registered in
// RegisterConsoleCommands, and one registered without a row here works but is not listed.
constexpr std::array<CommandInfo, 5> kCommands = {{
    {"help", "lists the commands"},
    {"echo", "echo words... : prints the words"},
    {"renderdebug", "renderdebug [true|false] : shows or hides the render debugger (F11)"},
    {"profile", "profile [true|false] : shows or hides the profile display (F12)"},
    {"render", "render [switch [true|false]] : lists the render switches, or flips or sets one"},
}};

// Prints one line per row of kCommands and refuses any argument.
class HelpCommand : public ConsoleCommand {
public:
    explicit HelpCommand(WidgetConsole& console) : console_(console) {}
    bool Execute(const std::vector<std::string>& arguments) override {
        if (!arguments.empty()) {
            return false;
        }
        for (const CommandInfo& command : kCommands) {
            console_.Print(Format("%s - %s", command.name, command.usage));
        }
        return true;
    }

private:
    WidgetConsole& console_;
};

// Joins the words with single spaces, so the spacing between them is not taken from the typed
// line. Without words it prints an empty line.
class EchoCommand : public ConsoleCommand {
public:
    explicit EchoCommand(WidgetConsole& console) : console_(console) {}
    bool Execute(const std::vector<std::string>& arguments) override {
        std::string line;
        for (const std::string& word : arguments) {
            if (!line.empty()) {
                line += ' ';
            }
            line += word;
        }
        console_.Print(line);
        return true;
    }

private:
    WidgetConsole& console_;
};

/// Shows or hides one overlay: with no argument it flips, with "true" or "false" it sets.
class OverlayCommand : public ConsoleCommand {
public:
    // The title is kept as a bare pointer, so it must outlive the command, as the string literals
    // passed below do. Two empty callbacks stand for an overlay that is absent; both are set or
    // both are empty.
    OverlayCommand(WidgetConsole& console, const char* title, std::function<bool()> isOn,
                   std::function<void(bool)> setOn)
        : console_(console), title_(title), isOn_(std::move(isOn)), setOn_(std::move(setOn)) {}
    bool Execute(const std::vector<std::string>& arguments) override {
        if (arguments.size() > 1) {
            return false;
        }
        std::optional<bool> wanted;
        if (arguments.size() == 1) {
            wanted = ReadSwitch(arguments[0]);
            // A word other than true or false is refused here, before the overlay is looked at, so
            // a typing error never flips it.
            if (!wanted) {
                return false;
            }
        }
        if (!isOn_) {
            console_.Print(Format("^yThere is no %s in this run", title_));
            return true;
        }
        // An explicit word wins; without one the current state is inverted, so an overlay that is
        // on gets false. The state is asked for in both cases, because the argument of value_or is
        // evaluated regardless.
        const bool on = wanted.value_or(!isOn_());
        setOn_(on);
        console_.Print(Format("The %s is %s", title_, OnOff(on)));
        return true;
    }

private:
    WidgetConsole& console_;
    const char* title_;
    std::function<bool()> isOn_;
    std::function<void(bool)> setOn_;
};

// Works in three forms: no argument lists the switches, a name alone flips that switch, and a name
// with true or false sets it.
class RenderCommand : public ConsoleCommand {
public:
    RenderCommand(WidgetConsole& console, GraphicsEngine* graphics) : console_(console), graphics_(graphics) {}
    bool Execute(const std::vector<std::string>& arguments) override {
        if (arguments.size() > 2) {
            return false;
        }
        // Stays null when no switch was named, which later selects the listing.
        const RenderSwitch* chosen = nullptr;
        if (!arguments.empty()) {
            const auto found = std::find_if(kRenderSwitches.begin(), kRenderSwitches.end(),
                                            [&](const RenderSwitch& s) { return SameWord(s.name, arguments[0]); });
            if (found == kRenderSwitches.end()) {
                return false;
            }
            chosen = &*found;
        }
        std::optional<bool> wanted;
        if (arguments.size() == 2) {
            wanted = ReadSwitch(arguments[1]);
            if (!wanted) {
                return false;
            }
        }
        // Checked only after the arguments, so an unknown switch or a bad word is refused in a run
        // without graphics too.
        if (graphics_ == nullptr) {
            console_.Print("^yThere is no graphics engine in this run");
            return true;
        }
        RenderSwitches& switches = graphics_->GetSwitches();
        if (chosen == nullptr) {
            for (const RenderSwitch& s : kRenderSwitches) {
                console_.Print(Format("%s %s", s.name, OnOff(switches.*(s.member))));
            }
            return true;
        }
        // A reference into the engine's own switches, so the assignment takes effect there
        // directly. For example, "render grass" turns true into false, while "render grass true"
        // leaves it true.
        bool& value = switches.*(chosen->member);
        value = wanted.value_or(!value);
        console_.Print(Format("%s %s", chosen->name, OnOff(value)));
        return true;
    }

private:
    WidgetConsole& console_;
    GraphicsEngine* graphics_;
};

} // namespace

// The commands keep the console reference and the target pointers without owning them, so the
// console and the targets must stay alive as long as a command can run.
void RegisterConsoleCommands(WidgetConsole& console, const ConsoleCommandTargets& targets) {
    console.RegisterCommand("help", std::make_unique<HelpCommand>(console));
    console.RegisterCommand("echo", std::make_unique<EchoCommand>(console));

    // Left empty when there is no debugger, which OverlayCommand tests before calling either one.
    // The lambdas capture the pointer itself, not the targets struct, which may be gone after this
    // call.
    std::function<bool()> debuggerOn;
    std::function<void(bool)> setDebugger;
    if (RenderDebugger* debugger = targets.renderDebugger; debugger != nullptr) {
        debuggerOn = [debugger] { return debugger->IsEnabled(); };
        setDebugger = [debugger](bool on) { debugger->SetEnabled(on); };
    }
    console.RegisterCommand(
        "renderdebug",
        std::make_unique<OverlayCommand>(console, "render debugger", std::move(debuggerOn), std::move(setDebugger)));

    std::function<bool()> profileOn;
    std::function<void(bool)> setProfile;
    if (ProfileDisplay* display = targets.profileDisplay; display != nullptr) {
        profileOn = [display] { return display->IsEnabled(); };
        setProfile = [display](bool on) { display->SetEnabled(on); };
    }
    console.RegisterCommand("profile", std::make_unique<OverlayCommand>(console, "profile display",
                                                                        std::move(profileOn), std::move(setProfile)));
    console.RegisterCommand("render", std::make_unique<RenderCommand>(console, targets.graphics));

    // The commands without an argument flip what is shown, so the keys agree with typed commands.
    console.BindKeyDown(ConsoleKeys::kRenderDebugger, {"renderdebug", false, false});
    console.BindKeyDown(ConsoleKeys::kProfileDisplay, {"profile", false, false});
}

} // namespace GAME
