// The developer console's commands and the keys bound to them: "help" lists the commands,
// "echo" prints its words, "renderdebug" and "profile" switch the render debugger and the
// profile display, and "render" shows and sets the graphics engine's developer switches. F11 and
// F12 switch the two overlays while the console is closed. Main thread only.
#pragma once

#include <cstdint>

namespace GAME {

class GraphicsEngine;
class ProfileDisplay;
class RenderDebugger;
class WidgetConsole;

/// What the commands act on; any of them may be absent, and a command on an absent one says so.
struct ConsoleCommandTargets {
    RenderDebugger* renderDebugger = nullptr;
    ProfileDisplay* profileDisplay = nullptr;
    GraphicsEngine* graphics = nullptr;
};

namespace ConsoleKeys {
constexpr int32_t kRenderDebugger = 85; // F11
constexpr int32_t kProfileDisplay = 86; // F12
} // namespace ConsoleKeys

/// Fills the console's command table and its key-down bindings.
void RegisterConsoleCommands(WidgetConsole& console, const ConsoleCommandTargets& targets);

} // namespace GAME
