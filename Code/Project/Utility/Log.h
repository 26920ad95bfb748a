// The log seam. Code in every layer logs through these calls; the Engine, a test or the
// /debug switch installs the one sink that hears them. With no sink installed nothing is
// formatted, so a log call on a hot path costs one atomic load. Any thread; the sink must
// accept calls from any thread.
#pragma once

#include "Utility/Format.h"

#include <atomic>
#include <string>
#include <string_view>

namespace GAME {

/// Levels as the engine log numbers them.
enum class LogLevel : int { Information = 0, Error = 1, Detail = 2 };

/// What a log line is about, so that a listener can tell problems with data apart from chatter
/// without reading the text.
enum class LogTopic : uint8_t {
    General,
    WrongKeyType,   ///< a record key was read as a type it does not have
    MissingRecord,  ///< a record that data names does not exist
    MissingAsset,   ///< a file that data names does not exist or does not load
    MissingTextTag, ///< a text tag that data names has no text
};

struct LogEntry {
    LogLevel level;
    LogTopic topic;
    std::string_view channel; ///< empty for the general log
    std::string_view text;
};

/// Receives every log line while installed.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

/// Installs the sink (null removes it) and answers the previous one.
LogSink* SetLogSink(LogSink* sink);

/// While one that is quiet lives on a thread, the error lines of that thread are logged at
/// detail level. It goes around an attempt that keeps failing in the same way once its failure
/// has been told, so that a save tried every frame does not tell it again at each try. Nests.
class QuietErrorsScope {
public:
    explicit QuietErrorsScope(bool quiet = true);
    ~QuietErrorsScope();
    QuietErrorsScope(const QuietErrorsScope&) = delete;
    QuietErrorsScope& operator=(const QuietErrorsScope&) = delete;

    /// True while a quiet scope lives on the calling thread.
    static bool IsQuiet();

private:
    bool quiet_;
};

namespace detail {
extern std::atomic<LogSink*> gLogSink;
void Emit(LogLevel level, LogTopic topic, std::string_view channel, const std::string& text);
} // namespace detail

/// True while a sink listens; callers that build costly log texts may test it first.
inline bool IsLogging() {
    return detail::gLogSink.load(std::memory_order_acquire) != nullptr;
}

template <class... Args>
void Log(LogLevel level, std::string_view format, const Args&... args) {
    if (IsLogging()) {
        detail::Emit(level, LogTopic::General, {}, Format(format, args...));
    }
}

template <class... Args>
void LogToChannel(LogLevel level, std::string_view channel, std::string_view format, const Args&... args) {
    if (IsLogging()) {
        detail::Emit(level, LogTopic::General, channel, Format(format, args...));
    }
}

/// Reports a problem with data (see LogTopic) as an error-level line.
template <class... Args>
void LogProblem(LogTopic topic, std::string_view format, const Args&... args) {
    if (IsLogging()) {
        detail::Emit(LogLevel::Error, topic, {}, Format(format, args...));
    }
}

} // namespace GAME
