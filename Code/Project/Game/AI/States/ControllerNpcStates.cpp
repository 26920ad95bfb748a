/*
 * Runs the everyday and scripted behaviour of townspeople, plus one small state for herd animals.
 * A character alternates between standing and walking a circuit of wander points, and breaks off
 * to chat when someone talks to it or to watch an attraction near its spawn place. The states hand
 * over to each other by name through the controller, which also carries what outlives a state: the
 * wander index, the quest destination and animation, and the id of the other character. Quest
 * commands store their data there before switching state, and the quest states report completion
 * as they are left. Nearly every failure, such as a missing point or an unreachable place, ends in
 * "Idle", whose wait spaces out the next attempt.
 */
#include "Game/AI/States/ControllerNpcStates.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/EntityGuidMap.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerNpc.h"
#include "Game/AI/States/ControllerMonsterState.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/NpcWanderPoint.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Utility/Random/CRandom.h"

#include <limits>
#include <string>

namespace GAME {

namespace {

// Divisor that turns a CRand() draw into a fraction from 0 to 1: a draw of 1073741824 gives 0.5.
constexpr float kTwoToThe31 = 2147483648.0f;
/// How far round its spawn place a townsperson looks for something to watch.
constexpr float kAttractionRadius = 5.0f;

// Hashes the name once, on first use; later animation events are compared with the kept digest.
const Md5Digest& EndEvent() {
    static const Md5Digest kEnd = HashName("End");
    return kEnd;
}

} // namespace

// ---- Base ----

void ControllerNpcStateBase::HandleQuestMove(uint32_t characterId, const WorldVec3& location) {
    // The destination must be stored before the switch, because the quest state reads it from the
    // controller on entry. Reachability is not tested here: QuestMove places the character
    // directly when no path exists.
    GetController().SetQuestDestination(location);
    GetController().SetState("QuestMove");
}

void ControllerNpcStateBase::HandleQuestWalk(uint32_t characterId, const WorldVec3& location) {
    Character* self = GetCharacter();
    // Unlike a quest move, a walk to an unreachable place is dropped here and the present state
    // simply goes on.
    if (self == nullptr || !self->IsReachable(location, 0.5f)) {
        return;
    }
    GetController().SetQuestDestination(location);
    GetController().SetState("QuestWalk");
}

void ControllerNpcStateBase::HandleQuestPlayAnimation(int32_t animationIndex, bool loop) {
    GetController().StoreQuestAnimation(animationIndex, loop);
    GetController().SetState("QuestPlayAnimation");
}

// Returns 0 when there is no owner or nobody is talking to it, so callers need only one test.
uint32_t ControllerNpcStateBase::GetConversationPartner() const {
    const Npc* self = GetOwner();
    return self != nullptr ? self->GetFirstPartner() : 0;
}

// A true result means the state has already been changed, so the caller must return without
// touching its timers or choosing another state.
bool ControllerNpcStateBase::ChatWhenTalkedTo() {
    const uint32_t partner = GetConversationPartner();
    if (partner == 0) {
        return false;
    }
    AIStateParams params;
    params.otherId = partner;
    GetController().SetState("Chat", params);
    return true;
}

// ---- Idle, LongIdle ----

void ControllerNpcStateIdle::OnEnter() {
    ControllerNpc2& controller = GetController();
    controller.RequestIdle();
    waitTimeMs_ = RandomTime(controller.GetIdleTimeMin(), controller.GetIdleTimeMax());
}

void ControllerNpcStateIdle::Update(int elapsedMs) {
    if (ChatWhenTalkedTo()) {
        return;
    }
    waitTimeMs_ -= elapsedMs;
    if (waitTimeMs_ > 0) {
        return;
    }
    Character* self = GetCharacter();
    // A character that cannot walk swaps between "Idle" and "LongIdle" with a fresh random wait
    // each time; one that can walk goes wandering instead.
    GetController().SetState(self != nullptr && self->CanWalk() ? "Wander" : "LongIdle");
}

void ControllerNpcStateIdle::CollectDebugInfo() {
    GetController().AddDebugLine("Wait Time: " + std::to_string(waitTimeMs_));
}

void ControllerNpcStateLongIdle::OnEnter() {
    ControllerNpc2& controller = GetController();
    controller.RequestLongIdle();
    waitTimeMs_ = RandomTime(controller.GetIdleTimeMin(), controller.GetIdleTimeMax());
}

void ControllerNpcStateLongIdle::Update(int elapsedMs) {
    if (ChatWhenTalkedTo()) {
        return;
    }
    waitTimeMs_ -= elapsedMs;
    if (waitTimeMs_ <= 0) {
        GetController().SetState("Idle");
    }
}

// ---- Chat ----

void ControllerNpcStateChat::OnEnter() {
    GetController().RequestChat(GetController().GetOtherId());
}

void ControllerNpcStateChat::Update(int elapsedMs) {
    // Only the absence of a partner ends the chat. If the first partner changes meanwhile, the
    // chat requested on entry is kept.
    if (GetConversationPartner() == 0) {
        GetController().SetState("Idle");
    }
}

// ---- Wander ----

bool ControllerNpcStateWander::WalkToWanderPoint() {
    ControllerNpc2& controller = GetController();
    Character* self = GetCharacter();
    const std::vector<UniqueId>& points = controller.GetWanderPoints();
    if (self == nullptr || points.empty()) {
        return false;
    }
    // A point that has gone (or is no wander point) hands over to the next one; the index stays,
    // so the next arrival advances from where the walk was meant to go.
    NpcWanderPoint* point = nullptr;
    // Tries each point at most once, starting at the current index and wrapping round: with three
    // points and index 2 the order is 2, 0, 1.
    for (size_t step = 0; step < points.size() && point == nullptr; ++step) {
        Entity* entity =
            EntityGuidMap::Instance().Find(points[(controller.GetCurrentWanderPoint() + step) % points.size()]);
        if (entity != nullptr && entity->IsA<NpcWanderPoint>()) {
            point = static_cast<NpcWanderPoint*>(entity);
        }
    }
    if (point == nullptr || point->GetRegion() == nullptr) {
        return false;
    }
    const float radius = point->GetRadius();
    WorldVec3 destination = point->GetCoords().GetOrigin();
    // Each axis is drawn separately from -radius to +radius, so the destination lies in a square
    // rather than a circle. With radius 4, a draw of 0 gives -4, and a corner is about 5.7 away
    // from the point.
    const float x = static_cast<float>(CRand()) * 2.0f * radius / kTwoToThe31 - radius;
    const float z = static_cast<float>(CRand()) * 2.0f * radius / kTwoToThe31 - radius;
    destination.TranslateOnGround(Vec3{x, 0.0f, z});
    if (!self->IsReachable(destination, 0.5f)) {
        return false;
    }
    controller.RequestWalk(destination, 0);
    return true;
}

void ControllerNpcStateWander::OnEnter() {
    ControllerNpc2& controller = GetController();
    Character* self = GetCharacter();
    const std::vector<UniqueId>& points = controller.GetWanderPoints();
    if (self == nullptr || !self->CanWalk() || points.empty()) {
        controller.SetState("Idle");
        return;
    }
    const WorldVec3 here = self->GetPosition();
    int64_t nearest = -1;
    // Starting at infinity lets the first point that resolves win; the strict comparison below
    // keeps the earlier of two equally near points. Squared lengths suffice for ranking and save
    // the root.
    float nearestSquared = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        Entity* point = EntityGuidMap::Instance().Find(points[i]);
        if (point == nullptr || point->GetRegion() == nullptr) {
            continue;
        }
        const float squared = (point->GetCoords().GetOrigin() - here).LengthSquared();
        if (squared < nearestSquared) {
            nearestSquared = squared;
            nearest = static_cast<int64_t>(i);
        }
    }
    if (nearest < 0) {
        controller.SetState("Idle");
        return;
    }
    // The index must be set before the walk is asked for, since WalkToWanderPoint starts its
    // search from it.
    controller.SetCurrentWanderPoint(static_cast<uint32_t>(nearest));
    if (WalkToWanderPoint()) {
        // The first search for an attraction comes only after ten seconds of wandering. The old
        // attraction id must be cleared here, or Update would never search again and the next
        // arrival would lead to "WatchAttraction".
        attractionScanCountdownMs_ = 10000;
        attractionId_ = 0;
    } else {
        controller.SetState("Idle");
    }
}

void ControllerNpcStateWander::Update(int elapsedMs) {
    // Once an attraction is chosen, the search stops for the rest of this wander.
    if (attractionId_ != 0) {
        return;
    }
    attractionScanCountdownMs_ -= elapsedMs;
    if (attractionScanCountdownMs_ >= 0) {
        return;
    }
    LookForAttraction();
    // The next search follows in 1000 to 5000 ms, whether or not this one found anything.
    attractionScanCountdownMs_ = 1000 + CRand() % 4001;
}

// The search is made round the spawn place, not where the character stands now.
void ControllerNpcStateWander::LookForAttraction() {
    Npc* self = GetOwner();
    if (self == nullptr || !self->CanBeAttracted() || TheEngine().GetWorld() == nullptr) {
        return;
    }
    const WorldVec3 home = self->GetSpawnCoords().GetOrigin();
    std::vector<Entity*> around;
    gEngine->GetWorld()->GetEntitiesInRadius(around, home.GetRegion(), home.GetRegionPosition(), kAttractionRadius,
                                             false, 0);
    // An attractor that may itself be attracted never gathers round itself.
    Npc* attraction = nullptr;
    // Takes the first attractor in the list, which need not be the nearest.
    for (Entity* entity : around) {
        if (entity != self && entity->IsA<Npc>() && static_cast<Npc*>(entity)->IsAttractor()) {
            attraction = static_cast<Npc*>(entity);
            break;
        }
    }
    if (attraction == nullptr) {
        return;
    }
    attractionId_ = attraction->GetObjectId();
    WorldVec3 place;
    // Reserves a place around the attraction under this character's id; WatchAttraction releases
    // it when it is left.
    attraction->TakeDefenderSlot(place, self->GetObjectId(), false);
    if (place.GetRegion() != nullptr && self->IsReachable(place, 0.5f)) {
        GetController().RequestWalk(place, attractionId_);
    }
}

void ControllerNpcStateWander::OnMoveEnded() {
    ControllerNpc2& controller = GetController();
    // A chosen attraction takes precedence over the circuit. Its id travels in the params as the
    // other character, which is where WatchAttraction looks it up.
    if (attractionId_ != 0) {
        AIStateParams params;
        params.otherId = attractionId_;
        controller.SetState("WatchAttraction", params);
        return;
    }
    const auto count = static_cast<uint32_t>(controller.GetWanderPoints().size());
    // Guards the modulo below against a division by zero.
    if (count == 0) {
        controller.SetState("Idle");
        return;
    }
    // Moves on in list order and wraps: with three points, index 2 is followed by 0.
    controller.SetCurrentWanderPoint((controller.GetCurrentWanderPoint() + 1) % count);
    if (!WalkToWanderPoint()) {
        controller.SetState("Idle");
    }
}

void ControllerNpcStateWander::OnSurroundSlotReassigned() {
    GetController().SetState("Idle");
}

// ---- WatchAttraction ----

void ControllerNpcStateWatchAttraction::OnEnter() {
    const Npc* attraction = ObjectManager::Instance().GetObject<Npc>(GetController().GetOtherId());
    if (attraction == nullptr) {
        GetController().SetState("Idle");
        return;
    }
    watchTimeMs_ = attraction->RollAttractionTime();
    // A roll of 0 means the attraction sets no time of its own, so ten to twenty seconds are used.
    if (watchTimeMs_ == 0) {
        watchTimeMs_ = RandomTime(10000, 20000);
    }
}

// Gives back the place around the attraction however the watch ends; if the attraction no longer
// exists there is nothing to release.
void ControllerNpcStateWatchAttraction::OnExit() {
    if (auto* attraction = ObjectManager::Instance().GetObject<Character>(GetController().GetOtherId())) {
        attraction->ReleaseDefenderSlot(GetController().GetParentId());
    }
}

void ControllerNpcStateWatchAttraction::Update(int elapsedMs) {
    watchTimeMs_ -= elapsedMs;
    if (watchTimeMs_ < 0) {
        GetController().SetState("Idle");
    }
}

void ControllerNpcStateWatchAttraction::OnSurroundSlotReassigned() {
    GetController().SetState("Idle");
}

// ---- QuestMove, QuestWalk ----

bool ControllerNpcStateQuestMove::StartMove() {
    Character* self = GetCharacter();
    const WorldVec3& destination = GetController().GetQuestDestination();
    if (self == nullptr || !self->IsReachable(destination, 0.5f)) {
        return false;
    }
    GetController().RequestMoveTo(destination, 0, 0);
    return true;
}

// Makes the same reachability test as QuestMove, but asks for a walk.
bool ControllerNpcStateQuestWalk::StartMove() {
    Character* self = GetCharacter();
    const WorldVec3& destination = GetController().GetQuestDestination();
    if (self == nullptr || !self->IsReachable(destination, 0.5f)) {
        return false;
    }
    GetController().RequestWalk(destination, 0);
    return true;
}

void ControllerNpcStateQuestMove::OnEnter() {
    if (StartMove()) {
        return;
    }
    // Without a path the character is put straight at the destination, so the scripted move still
    // ends where the quest wants it. The switch to "Idle" then leaves this state, and OnExit
    // reports completion as after a real move.
    if (Character* self = GetCharacter()) {
        self->SetPosition(GetController().GetQuestDestination());
    }
    GetController().SetState("Idle");
}

// Completion is tied to leaving the state, not to arriving, so an interrupted move is reported as
// well.
void ControllerNpcStateQuestMove::OnExit() {
    if (Character* self = GetCharacter()) {
        self->SubmitConfigCommand(std::make_unique<QuestMoveCompletedConfigCmd>(self->GetObjectId()));
    }
}

void ControllerNpcStateQuestMove::OnMoveEnded() {
    GetController().SetState("Idle");
}

// ---- QuestPlayAnimation ----

void ControllerNpcStateQuestPlayAnimation::OnEnter() {
    ControllerNpc2& controller = GetController();
    controller.RequestPlayAnimation(controller.GetQuestAnimation(), Md5Digest{}, controller.GetQuestAnimationLoop(),
                                    false, 1.0f);
}

void ControllerNpcStateQuestPlayAnimation::OnExit() {
    if (Character* self = GetCharacter()) {
        self->SubmitConfigCommand(std::make_unique<QuestAnimationCompletedConfigCmd>(self->GetObjectId()));
    }
}

void ControllerNpcStateQuestPlayAnimation::Update(int elapsedMs) {
    // Being talked to cuts the animation short, even a looping one; leaving for "Chat" reports it
    // as completed through OnExit.
    ChatWhenTalkedTo();
}

void ControllerNpcStateQuestPlayAnimation::OnAnimationEvent(const Md5Digest& event) {
    // A looping animation ignores its end events and runs until something else changes the state.
    if (event == EndEvent() && !GetController().GetQuestAnimationLoop()) {
        GetController().SetState("Idle");
    }
}

// ---- Herds ----

void ControllerNpcAnimalStateWiggle::OnEnter() {
    GetController().RequestIdle();
}

void ControllerNpcAnimalStateWiggle::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent()) {
        // Only marks the state as finished after one idle animation; unlike the townsperson states
        // it names no successor.
        SetFinished(true);
    }
}

} // namespace GAME
