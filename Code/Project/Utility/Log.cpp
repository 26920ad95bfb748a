#include "Utility/Log.h"

namespace GAME {

namespace detail {

std::atomic<LogSink*> gLogSink{nullptr};

void Emit(LogLevel level, LogTopic topic, std::string_view channel, const std::string& text) {
    if (LogSink* sink = gLogSink.load(std::memory_order_acquire)) {
        sink->Write(LogEntry{level, topic, channel, text});
    }
}

} // namespace detail

LogSink* SetLogSink(LogSink* sink) {
    return detail::gLogSink.exchange(sink, std::memory_order_acq_rel);
}

} // namespace GAME
