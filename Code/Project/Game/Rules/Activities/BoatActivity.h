// Offering the local player a passage: asks the question of the passage's text and, on a yes,
// teleports him to the far end. Boats and the non-player characters that ferry people create it
// when the local player uses them. Owned by the GameActivityList; main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Game/Rules/Activities/GameActivity.h"

#include <cstdint>
#include <string>

namespace GAME {

class BoatActivity : public GameActivity {
public:
    /// The message type its question and reply are filed under.
    static constexpr int32_t kQuestionType = 0;

    void Setup(std::string questionTag, const WorldVec3& destination);
    void Update(int32_t elapsedMs) override;
    void Render(GraphicsCanvas& /*canvas*/, const Vec2& /*scale*/) override {}
    bool IsFinished() const override { return finished_; }

    const std::string& GetQuestionTag() const { return questionTag_; }
    const WorldVec3& GetDestination() const { return destination_; }
    bool IsAsked() const { return asked_; }

private:
    WorldVec3 destination_;
    std::string questionTag_;
    bool asked_ = false;
    bool finished_ = false;
};

} // namespace GAME
