// Assertions for conditions that only a programming error can break. They name the source
// path and line, and are compiled out of the release build.
#pragma once

namespace GAME {

[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);

} // namespace GAME

#ifdef NDEBUG
#define GAME_ASSERT(condition) ((void)0)
#else
#define GAME_ASSERT(condition) ((condition) ? (void)0 : ::GAME::AssertionFailed(#condition, __FILE__, __LINE__))
#endif
