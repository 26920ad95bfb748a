// The desktop form of the phone's application life: what the process entry runs. It puts the
// program together (the OpenGL ES device, the save-slot store and its cloud, the game service,
// the frame loop, the mouse standing in for the touch screen), starts the game, runs its frames at
// most 60 times a second until the window is closed, its display is lost, or SIGINT or SIGTERM
// arrive, then saves as on focus loss and shuts down.
#pragma once

union SDL_Event;

namespace GAME {

/// The setting of config.txt that names the cloud folder; cloud saves are off without it.
constexpr const char* kCloudFolderSetting = "cloudFolder";

/// Installs the platform's parts and starts the game. 0 when it runs; else the exit status, the
/// reason printed on standard error.
int StartDesktopGame(int argc, const char* const* argv);
/// One frame of the started game, as the frame loop calls it.
void RunDesktopFrame();
/// True while the game runs: no close request, no lost display and no signal to end.
bool DesktopGameKeepsRunning();
/// Runs the frame loop until the game ends, then shuts down; answers the exit status (0).
int RunDesktopGame();
/// Ends the running game and its threads; answers the exit status (0).
int StopDesktopGame();
/// What main does: start, run and stop.
int DesktopMain(int argc, const char* const* argv);
/// Asks the frame loop to end, as SIGINT and SIGTERM do. Async-signal-safe.
void RequestDesktopQuit();

/// The mouse as the touch screen: the left button is a finger anywhere; the right button held is
/// a second finger on the virtual stick, pointing from the screen's centre towards the pointer;
/// real touches and the mouse events SDL makes of them pass unchanged or are dropped; the pointer
/// leaving the window, no button held, moves it off the screen. Rewrites the event in place; false
/// drops it.
bool TranslateMouseToTouch(SDL_Event& event, int windowWidth, int windowHeight);

} // namespace GAME
