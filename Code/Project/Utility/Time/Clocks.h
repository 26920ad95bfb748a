// The three process-wide millisecond clocks, advanced together by UpdateClocks once per engine
// frame under the clock lock:
//  - the system clock: real time since InitializeClocks, never paused, never scaled;
//  - the game clock: starts paused (the engine's initialisation resumes it), scaled;
//  - the gameplay clock: paused separately (menus that stop the action), scaled the same way.
// The scaled clocks move in whole milliseconds: the fraction of a millisecond each scaled step
// produces is dropped, and a paused clock does not catch up when resumed. They are kept as
// integers, so they stay exact however long the game runs. Time comes from MonotonicMilliseconds.
//
// UpdateClocks and the game-clock pause and resume take the clock lock; the readers and the
// gameplay pause do not (they read single words; every writer but UpdateClocks runs on the main
// thread). Objects read the clocks through the timers of Utility/Time/Timer.h.
#pragma once

#include <functional>

namespace GAME {

/// Sets the start to now and runs UpdateClocks. Called once by the engine's initialisation.
void InitializeClocks();
/// Advances the clocks; first thing of every engine frame, and of a suspended game's frame.
void UpdateClocks();

void PauseGameTime();
/// Restarts the game clock from the last update's system time and resynchronises the engine's
/// frame timer (see SetFrameTimerResync).
void ResumeGameTime();
void PauseGameplayTime();
/// Restarts the gameplay clock and resynchronises the engine's frame timer.
void ResumeGameplayTime();
bool IsGameTimePaused();
bool IsGameplayTimePaused();

/// Stores the scale of the game and gameplay clocks and passes it on (see SetTimeScaleListener).
void SetTimeScale(float scale);
float GetTimeScale();

/// Called by ResumeGameTime and ResumeGameplayTime, so that the engine's next frame delta does not
/// include the pause (the engine updates its own game timer twice without averaging). The engine
/// installs it at start-up; none is installed before.
void SetFrameTimerResync(std::function<void()> resync);
/// Told every new time scale; the sound manager installs it to apply the scale to playing voices.
void SetTimeScaleListener(std::function<void(float)> listener);

} // namespace GAME
