/*
 * Asks one yes-or-no question through the message queue and polls for its reply on each update. A
 * yes teleports the local player to the destination, and either answer ends the activity. Setup
 * has to come before the first Update, which sends the tag.
 */
#include "Game/Rules/Activities/BoatActivity.h"

#include "Engine/World/Region.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Utility/Math/Scalar.h"

namespace GAME {

void BoatActivity::Setup(std::string questionTag, const WorldVec3& destination) {
    questionTag_ = std::move(questionTag);
    destination_ = destination;
}

void BoatActivity::Update(int32_t /*elapsedMs*/) {
    GameEngine& rules = TheGameEngine();
    MessageQueue& messages = rules.GetMessageQueue();
    if (!asked_) {
        messages.AddMessageTag(MessageButtons::YesOrNo, 0, kQuestionType, questionTag_, true, 0, true);
        asked_ = true;
    }
    // Nothing blocks: without a reply the update just returns, and the next one looks again.
    if (messages.CountReplies(kQuestionType) < 1) {
        return;
    }
    const bool yes = ReplyAnswer(messages.TakeReply(kQuestionType));
    // A no, or a destination without a region, skips the teleport but still finishes.
    if (const Region* region = destination_.GetRegion(); yes && region != nullptr) {
        // The teleport is aimed at whole world units.
        const IntVec3& offset = region->GetOffset();
        const Vec3& local = destination_.GetRegionPosition();
        const auto x = SaturatingCast<int32_t>(static_cast<float>(offset.x) + local.x);
        const auto y = SaturatingCast<int32_t>(static_cast<float>(offset.y) + local.y);
        const auto z = SaturatingCast<int32_t>(static_cast<float>(offset.z) + local.z);
        rules.TeleportLocalPlayer(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }
    finished_ = true;
}

} // namespace GAME
