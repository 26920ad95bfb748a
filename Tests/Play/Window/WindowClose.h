// Closing a window from outside its program, as a window manager does.
#pragma once

#include <string>

namespace GAME::Testing {

/// Asks every top-level window of the X display that takes the request to close, as a window
/// manager does for the close button of its frame; how many were asked.
int AskWindowsToClose(const std::string& display);

/// Ends the connection of the client of every top-level window of the X display that takes a
/// close request, as a window manager's kill or xkill does: the window is destroyed with its
/// client's connection. How many were ended.
int KillWindowClients(const std::string& display);

/// Destroys every top-level window of the X display that takes a close request, from another
/// client, as a window manager does with a window that did not go when asked: the window's client
/// keeps its connection and learns of it from the requests on the window that then fail. How many
/// were destroyed.
int DestroyWindows(const std::string& display);

} // namespace GAME::Testing
