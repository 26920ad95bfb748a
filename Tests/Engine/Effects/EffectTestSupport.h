// Pieces the effect tests share: records parsed from text, the clean-up of the objects a test
// made, and a game clock the test advances.
#pragma once

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/TextTokenizer.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace GAME::Testing {

inline std::unique_ptr<LoadTable> ParseRecord(std::string_view text) {
    auto table = std::make_unique<LoadTable>();
    TextTokenizer tokenizer(text);
    table->ParseText(tokenizer);
    return table;
}

/// Destroys those of the objects that are still alive and drains the deferred queue, so that
/// nothing a test made outlives it.
inline void DestroyObjects(std::span<const uint32_t> ids) {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : ids) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object);
        }
    }
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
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
