// Pieces the effect tests share: records parsed from text and a game clock the test advances.
#pragma once

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/TextTokenizer.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <memory>
#include <string_view>

namespace GAME::Testing {

inline std::unique_ptr<LoadTable> ParseRecord(std::string_view text) {
    auto table = std::make_unique<LoadTable>();
    TextTokenizer tokenizer(text);
    table->ParseText(tokenizer);
    return table;
}

/// Runs the game clock from a manual clock for the test's lifetime.
class GameClock {
public:
    GameClock() {
        InitializeClocks();
        ResumeGameTime();
        SetTimeScale(1.0f);
    }
    ~GameClock() { PauseGameTime(); }
    void Advance(int64_t ms) {
        clock_.Advance(ms);
        UpdateClocks();
    }

private:
    ManualClock clock_;
};

} // namespace GAME::Testing
