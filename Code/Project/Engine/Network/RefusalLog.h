// Refused datagrams come at whatever rate their sender likes, and a log line for each would let a
// stranger fill the log. A RefusalLog counts the refusals of one kind and lets one line a second
// through: the refusal that opens a second is written as it is, and once that second is over one
// line tells how many more came in it. Main thread only.
#pragma once

#include "Utility/Log.h"

#include <cstdint>
#include <string>

namespace GAME {

class RefusalLog {
public:
    static constexpr int32_t kIntervalMs = 1000;

    /// What is refused, as the count's line names it ("datagrams on connection 3").
    explicit RefusalLog(std::string what) : what_(std::move(what)) {}

    /// Counts one refusal at the time (ms); true when its own line is to be written now.
    bool Count(int32_t nowMs) {
        ++total_;
        if (open_ && nowMs - startMs_ < kIntervalMs) {
            ++unwritten_;
            return false;
        }
        WriteCount();
        open_ = true;
        startMs_ = nowMs;
        return true;
    }
    /// Writes the count of the refusals not written once their second is over.
    void Flush(int32_t nowMs) {
        if (open_ && nowMs - startMs_ >= kIntervalMs) {
            WriteCount();
            open_ = false;
        }
    }
    uint64_t GetTotal() const { return total_; }

private:
    void WriteCount() {
        if (unwritten_ > 0) {
            Log(LogLevel::Error, "%u more %s refused in the last second", unwritten_, what_);
        }
        unwritten_ = 0;
    }

    std::string what_;
    bool open_ = false;
    int32_t startMs_ = 0;
    uint32_t unwritten_ = 0;
    uint64_t total_ = 0;
};

} // namespace GAME
