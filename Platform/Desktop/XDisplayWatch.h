// Keeps the loss of the window's X display connection from ending the program on the spot. A
// window destroyed from outside its program (a window manager's kill, xkill) takes the client's
// connection with it, and Xlib's own answer is to print the error and exit at once, losing what
// was played since the last save. Here the loss is only noted: the frame loop sees it and ends,
// and the shutdown saves the hero as a lost focus does, as the phone's platform ending the
// application would find him. A window destroyed by another client while the connection stays
// (a window manager closing a window that did not go when asked) is noted in the same way, from
// the requests on the window that fail, in place of Xlib's answer of ending the program. Main
// thread; the flags may be read from any thread.
#pragma once

struct SDL_Window;

namespace GAME {

/// Watches the display of the window when it is an X11 one; nothing on another video driver.
void WatchXDisplay(SDL_Window* window);
/// True once the watched display's connection has been lost.
bool IsXDisplayLost();
/// True once a request on the watched display failed because the window or its drawable is gone.
bool IsXWindowGone();

} // namespace GAME
