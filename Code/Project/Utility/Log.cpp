/*
 * Hands log lines to the one installed sink; a per-thread count of quiet scopes makes Emit pass
 * errors on as Detail.
 */
#include "Utility/Log.h"

namespace GAME {

namespace {
thread_local int tQuietScopes = 0;
} // namespace

namespace detail {

std::atomic<LogSink*> gLogSink{nullptr};

void Emit(LogLevel level, LogTopic topic, std::string_view channel, const std::string& text) {
    // Loaded again, as the sink may have been removed since the caller's IsLogging test.
    if (LogSink* sink = gLogSink.load(std::memory_order_acquire)) {
        const LogLevel heard = level == LogLevel::Error && tQuietScopes > 0 ? LogLevel::Detail : level;
        sink->Write(LogEntry{heard, topic, channel, text});
    }
}

} // namespace detail

QuietErrorsScope::QuietErrorsScope(bool quiet) : quiet_(quiet) {
    tQuietScopes += quiet_ ? 1 : 0;
}

QuietErrorsScope::~QuietErrorsScope() {
    // Takes back just what the constructor added, so nested scopes balance.
    tQuietScopes -= quiet_ ? 1 : 0;
}

bool QuietErrorsScope::IsQuiet() {
    return tQuietScopes > 0;
}

LogSink* SetLogSink(LogSink* sink) {
    return detail::gLogSink.exchange(sink, std::memory_order_acq_rel);
}

} // namespace GAME
