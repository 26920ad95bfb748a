// Test fixture pieces: a log sink that keeps every line while it lives.
#pragma once

#include "Utility/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace GAME::Testing {

/// Installs itself as the log sink for its lifetime and keeps what it hears. Thread-safe.
class LogCapture : public LogSink {
public:
    struct Line {
        LogLevel level;
        LogTopic topic;
        std::string channel;
        std::string text;
    };

    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(const LogEntry& entry) override;

    std::vector<Line> Lines() const;
    /// True when some line contains the fragment.
    bool Contains(std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    /// The texts of the error lines, each ended by a line break.
    std::string ErrorLines() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    LogSink* previous_;
};

} // namespace GAME::Testing
