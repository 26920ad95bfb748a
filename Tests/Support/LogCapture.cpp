/*
 * Collects log entries for a test by standing in as the log sink. Write appends to a list, the
 * queries read it, and one mutex guards both, so other threads may log while the test asks.
 */
#include "Tests/Support/LogCapture.h"

#include <algorithm>

namespace GAME::Testing {

LogCapture::LogCapture() : previous_(SetLogSink(this)) {}

// Nested captures must end in reverse order, since each one puts back the sink it found.
LogCapture::~LogCapture() {
    SetLogSink(previous_);
}

void LogCapture::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    // Channel and text are copied into strings, so a line outlives its entry.
    lines_.push_back({entry.level, entry.topic, std::string(entry.channel), std::string(entry.text)});
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& line) { return line.text.find(fragment) != std::string::npos; });
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) { return line.level == level; }));
}

std::string LogCapture::ErrorLines() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (const Line& line : lines_) {
        if (line.level == LogLevel::Error) {
            out += line.text + "\n";
        }
    }
    return out;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace GAME::Testing
