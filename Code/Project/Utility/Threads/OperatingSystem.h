// Small services of the operating system, the fatal-error exit and the module message callback.
// Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace GAME {

/// Sleeps the calling thread.
void SleepMilliseconds(int ms);

/// The memory page size in bytes (file mappings are aligned to it).
size_t GetPageSize();

/// "English", the language used when nothing better is known.
std::string GetDefaultLanguageName();

/// Physical memory the process uses, in bytes (shown in a debug display); 0 when unknown.
uint64_t GetPhysicalMemoryUsed();

/// The number of processors; fixed the first time it is asked for.
int GetProcessorCount();

/// Whether the game opens a window of its own (always, here).
bool ShouldOpenWindow();

/// Names the calling thread for debuggers and process lists. Every worker calls it at the start
/// of its run ("Resource Loader Thread", ...). Linux keeps 15 bytes of the name.
void SetCurrentThreadName(std::string_view name);

/// Prints "\nFatal Error : " and the message to standard output, shows it to the player through
/// the fatal-error presenter when one is set, and ends the process with exit status -1 (255 as
/// the parent sees it). For a game, engine or graphics system that cannot start.
[[noreturn]] void FatalError(std::wstring_view message);

/// Shows a fatal message (UTF-8) where the player looks, and returns once it was seen or could
/// not be shown. The platform sets it at start-up; the terminal line is printed either way.
using FatalErrorPresenter = void (*)(const std::string& message);
void SetFatalErrorPresenter(FatalErrorPresenter presenter);

/// A module's message callback with two flag bytes, stored process-wide. At start-up the program
/// installs one forwarder through the application, the engine and the rules; it logs a text that
/// is not null as an engine error. Nothing calls it.
using MessageCallback = void (*)(const char* text);
void SetMessageCallback(MessageCallback callback, uint8_t flag1, uint8_t flag2);

} // namespace GAME
