/*
 * Spreads one question over several frames: Use posts it and sets awaitingReply_, and Update polls
 * the message queue until a reply is there and acts on it once. The message type links the two, as
 * replies are counted and taken by it.
 */
#include "Game/WorldObjects/FixedItemRodoviPortal.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/Rules/MessageQueue.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemRodoviPortal, FixedItem);

void FixedItemRodoviPortal::Load(const LoadTable& record) {
    FixedItem::Load(record);
    look_.Load(record, 1.0f);
}

void FixedItemRodoviPortal::PreloadResources(bool withTextures) {
    FixedItem::PreloadResources(withTextures);
    look_.RequestLoad();
}

void FixedItemRodoviPortal::InitialUpdate() {
    FixedItem::InitialUpdate();
    look_.Show(*this, IsLocked(), true);
}

void FixedItemRodoviPortal::SetLocked(bool locked) {
    FixedItem::SetLocked(locked);
    look_.Show(*this, locked, false);
}

void FixedItemRodoviPortal::Use(uint32_t userId) {
    if (IsLocked()) {
        PlayLockedSound();
        return;
    }
    GameEngine& rules = TheGameEngine();
    // Id 0 is refused on its own, so it cannot match a local player id that is also 0.
    if (userId == 0 || userId != rules.GetLocalPlayerId()) {
        return;
    }
    const char* tag = rules.IsFinalBossDefeated() ? "TagPortalEndGame" : "tagRodoviUGPortalToRidorid";
    rules.GetMessageQueue().AddMessageTag(MessageButtons::YesOrNo, 0, kQuestionType, tag, true, 0, true);
    awaitingReply_ = true;
}

void FixedItemRodoviPortal::Update(int elapsedMs) {
    FixedItem::Update(elapsedMs);
    if (!awaitingReply_) {
        return;
    }
    GameEngine& rules = TheGameEngine();
    MessageQueue& messages = rules.GetMessageQueue();
    if (messages.CountReplies(kQuestionType) < 1) {
        return;
    }
    // Cleared before the answer is read, so a no ends the wait as well.
    awaitingReply_ = false;
    if (!ReplyAnswer(messages.TakeReply(kQuestionType))) {
        return;
    }
    rules.SavePlayer();
    rules.SetEndGameReached(true);
    if (GameUIInterface* ui = rules.GetGameUIInterface()) {
        // The interface leaves the game for the menus, which show what follows the end.
        ui->RequestLeaveGame();
    }
}

WorldVec3 FixedItemRodoviPortal::GetUsePosition(uint32_t userId) {
    const auto* user = ObjectManager::Instance().GetObject<Character>(userId);
    if (user == nullptr) {
        return WorldVec3();
    }
    WorldVec3 position = GetCoords().GetOrigin();
    const Vec3 towards = position - user->GetCoords().GetOrigin();
    // A user exactly at the portal's origin gives no direction to normalize; the zero vector then
    // leaves the position at the origin.
    const Vec3 d = towards.LengthSquared() > 0.0f ? towards.Normalized() : Vec3{0.0f, 0.0f, 0.0f};
    // The direction points from user to portal, so the negative factor steps back towards the
    // user. With the portal at x = 10, the user at x = 0, radii 2 and 0.5 and tolerance 0.5, the
    // result is x = 7.
    position.Translate(d * -(GetRadius() + user->GetRadius() + GetUseTolerance()), false);
    position.SnapToGround();
    return position;
}

} // namespace GAME
