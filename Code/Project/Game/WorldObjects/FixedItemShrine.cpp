/*
 * Takes a shrine round a cycle of idle, active and dormant, with a transition state between each
 * two. The controller keeps a phase and timers of its own and asks for state changes by command,
 * while the shrine shows each state in SetState. A transition finishes when its animation reports
 * "End" in OnAnimationEvent, or at once if that animation cannot start. During the active phase
 * the controller also submits, at intervals, the allies found around the shrine.
 */
#include "Game/WorldObjects/FixedItemShrine.h"

#include "Engine/Effects/EffectEntity.h"
#include "Engine/Effects/Fx.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Utility/Math/Scalar.h"

#include <memory>

namespace GAME {

GAME_REGISTER_CLASS(FixedItemShrine, FixedItem);

namespace {

/// The record key stems of the six looks, in state order.
constexpr std::array<const char*, 6> kLookKeys = {"idle",    "idleToActive", "active", "activeToDormant",
                                                  "dormant", "dormantToIdle"};

/// The tutorial page a shrine's activation unlocks.
constexpr uint32_t kShrineTutorialPage = 5;

} // namespace

FixedItemShrine::~FixedItemShrine() {
    ObjectManager& objects = ObjectManager::Instance();
    for (const Presentation& look : looks_) {
        if (Object* sound = objects.GetObject(look.soundId)) {
            objects.DestroyObject(sound, __FILE__, __LINE__);
        }
    }
}

void FixedItemShrine::Load(const LoadTable& record) {
    FixedItem::Load(record);
    idleLoopingEffectName_ = record.GetString("IdleLoopingEffect", "");
    dormantToIdleEffectName_ = record.GetString("DormantToIdleEffect", "");
    activeOneShotEffectName_ = record.GetString("ActiveOneShotEffect", "");
    idleLoopingAttachment_ = record.GetString("IdleLoopingAttachment", "");
    dormantToIdleAttachment_ = record.GetString("DormantToIdleAttachment", "");
    activeOneShotAttachment_ = record.GetString("ActiveOneShotAttachment", "");
    activeMeshFxName_ = record.GetString("ActiveMeshFX", "");
    for (size_t i = 0; i < kLookKeys.size(); ++i) {
        // Entry i of the key stems fills entry i of looks_, so both must keep the same order. For
        // i = 1 the keys are "idleToActiveAnimation", "idleToActiveAnimationSpeed",
        // "idleToActiveSound" and "idleToActiveFxPakName".
        const std::string stem = kLookKeys[i];
        Presentation& look = looks_[i];
        if (const std::string animation = record.GetString(stem + "Animation", ""); !animation.empty()) {
            look.animation.Load(animation, "", record.GetFloat(stem + "AnimationSpeed", 0.0f), 1.0f);
        }
        look.soundId = CreateSoundPak(record.GetString(stem + "Sound", ""));
        look.fxPakName = record.GetString(stem + "FxPakName", "");
    }
}

void FixedItemShrine::PreloadResources(bool withTextures) {
    FixedItem::PreloadResources(withTextures);
    for (Presentation& look : looks_) {
        look.animation.RequestLoad(0);
        if (auto* sound = ObjectManager::Instance().GetObject<SoundPak>(look.soundId)) {
            sound->RequestLoad(0);
        }
    }
}

// The marker is added whatever the shrine's state or lock.
void FixedItemShrine::AddMapMarkers(std::vector<MapMarker>& markers) {
    MapMarker marker;
    marker.kind = MapMarkerKind::Shrine;
    marker.name = GetDisplayName(false);
    const WorldCoords coords = GetCoords();
    marker.position = coords.GetOrigin();
    marker.facing = coords.GetRow(2);
    markers.push_back(marker);
}

void FixedItemShrine::InitialUpdate() {
    FixedItem::InitialUpdate();
    // A state that is already set is kept; only a shrine without one starts idle, and instantly,
    // which loops the idle animation without its sound.
    if (GetState() == FixedItemStates::kNone) {
        SetState(FixedItemStates::kShrineIdle, 0, true, true);
    }
    // Installed once the state is settled, because the controller derives its phase from the state
    // and has no case for kNone.
    InstallController(std::make_unique<FixedItemShrineController>());
}

// The result tells SetState whether to stay in a transition or move on. An instant change plays no
// sound and places no effect pack: a looping look just starts its loop, a one-off look jumps to
// its last frame and counts as played. Otherwise the animation goes first, and if it does not
// start, the sound and effects are left out too.
bool FixedItemShrine::PlayStateSet(bool instant, Look look, bool loop) {
    Presentation& set = Set(look);
    if (instant && loop) {
        return set.animation.Play(*this, Md5Digest{}, true, 0, animationSpeedFactor_);
    }
    if (instant) {
        set.animation.ShowLastFrame(*this);
        return true;
    }
    if (!set.animation.Play(*this, Md5Digest{}, loop, 0, animationSpeedFactor_)) {
        return false;
    }
    PlaySoundOnce(set.soundId);
    PlaceFxPak(set.fxPakName);
    return true;
}

// Returns the id to keep for RemoveStateEffects, or 0 when no effect could be created.
uint32_t FixedItemShrine::AttachEffect(const std::string& recordName, const std::string& point) {
    EffectEntity* effect = CreateEffectEntityFromFile(recordName);
    if (effect == nullptr) {
        return 0;
    }
    effect->StartEffect();
    AttachEntity(effect, Coords(), point);
    return effect->GetObjectId();
}

// Stopped effects are not destroyed here but detached and put into the world at the shrine's
// place. Clearing the ids means a later call no longer touches them.
void FixedItemShrine::RemoveStateEffects() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t* id : {&idleLoopingEffectId_, &dormantToIdleEffectId_, &activeOneShotEffectId_}) {
        if (auto* effect = objects.GetObject<EffectEntity>(*id)) {
            effect->StopEffect();
            DetachEntity(effect);
            effect->AddToWorld(GetCoords(), true);
        }
        *id = 0;
    }
}

void FixedItemShrine::ShowIdleEffects() {
    // Each effect has a single id field, so the old effects must be released before new ids
    // overwrite theirs.
    RemoveStateEffects();
    idleLoopingEffectId_ = AttachEffect(idleLoopingEffectName_, idleLoopingAttachment_);
    dormantToIdleEffectId_ = AttachEffect(dormantToIdleEffectName_, dormantToIdleAttachment_);
}

void FixedItemShrine::ShowActiveEffects() {
    RemoveStateEffects();
    activeOneShotEffectId_ = AttachEffect(activeOneShotEffectName_, activeOneShotAttachment_);
    if (activeMeshFxName_.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    // This mesh stands in the world by itself and its id is not kept, so RemoveStateEffects does
    // not end it.
    if (auto* mesh = objects.CreateObjectFromFile<FxMesh>(activeMeshFxName_)) {
        mesh->AddToWorld(GetCoords());
        mesh->Start();
    }
}

// Completes the activation, either at the animation's "End" or directly from SetState when no
// animation started. It leaves out ShowActiveEffects because SetState calls that for the
// transition in both cases.
void FixedItemShrine::EnterActive() {
    // Writes the value directly instead of going through SetState, which would replace userId_,
    // still needed below for the notification.
    SetStateValue(FixedItemStates::kShrineActive);
    TheGameEngine().UnlockTutorial(kShrineTutorialPage, true);
    PlayStateSet(false, Look::Active, true);
    GetActiveEffect().Start();
    NotifyNearbyCharacters(userId_);
    TriggerSkillWarning();
}

void FixedItemShrine::EnterIdle(bool instant) {
    PlayStateSet(instant, Look::Idle, true);
    ShowIdleEffects();
}

void FixedItemShrine::EnterDormant(bool instant) {
    PlayStateSet(instant, Look::Dormant, true);
    // An instant change to active does not start the active effect, so an instant change to
    // dormant does not stop it.
    if (!instant) {
        GetActiveEffect().Stop();
    }
    RemoveStateEffects();
}

void FixedItemShrine::SetState(uint32_t state, uint32_t userId, bool instant, bool /*withSound*/) {
    // Stored before the comparison, so a repeated request for the current state still updates the
    // user.
    userId_ = userId;
    if (state == GetState()) {
        return;
    }
    // Must precede the switch, as the fallbacks below overwrite it with the following state.
    SetStateValue(state);
    switch (state) {
    case FixedItemStates::kShrineIdle:
        EnterIdle(instant);
        break;
    case FixedItemStates::kShrineIdleToActive:
        // No "End" will come from an animation that did not start, so the value moves from
        // kShrineIdleToActive to kShrineActive within this call.
        if (!PlayStateSet(instant, Look::IdleToActive, false)) {
            EnterActive();
        }
        ShowActiveEffects();
        break;
    case FixedItemStates::kShrineActive:
        TheGameEngine().UnlockTutorial(kShrineTutorialPage, true);
        PlayStateSet(instant, Look::Active, true);
        // An instant change skips the effect start and the notification, but still unlocks the
        // tutorial, triggers the warning and attaches the effects.
        if (!instant) {
            GetActiveEffect().Start();
            NotifyNearbyCharacters(userId_);
        }
        TriggerSkillWarning();
        ShowActiveEffects();
        break;
    case FixedItemStates::kShrineActiveToDormant:
        if (!PlayStateSet(instant, Look::ActiveToDormant, false)) {
            SetStateValue(FixedItemStates::kShrineDormant);
            PlayStateSet(false, Look::Dormant, true);
            GetActiveEffect().Stop();
        }
        RemoveStateEffects();
        break;
    case FixedItemStates::kShrineDormant:
        EnterDormant(instant);
        break;
    case FixedItemStates::kShrineDormantToIdle:
        if (PlayStateSet(instant, Look::DormantToIdle, false)) {
            // The idle effects appear with the start of the transition, which is why "End" later
            // changes only the state and animation. The fallback gets them from EnterIdle.
            ShowIdleEffects();
        } else {
            SetStateValue(FixedItemStates::kShrineIdle);
            EnterIdle(false);
        }
        break;
    default:
        break;
    }
}

void FixedItemShrine::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    Actor::OnAnimationEvent(source, event);
    static const Md5Digest kEnd = HashName("End");
    if (event == kEnd) {
        // Only the three transitions react to "End"; in a resting state it changes nothing.
        switch (GetState()) {
        case FixedItemStates::kShrineDormantToIdle:
            SetStateValue(FixedItemStates::kShrineIdle);
            PlayStateSet(false, Look::Idle, true);
            break;
        case FixedItemStates::kShrineActiveToDormant:
            SetStateValue(FixedItemStates::kShrineDormant);
            PlayStateSet(false, Look::Dormant, true);
            GetActiveEffect().Stop();
            break;
        case FixedItemStates::kShrineIdleToActive:
            EnterActive();
            break;
        default:
            break;
        }
    }
    // Passed on for every event, not just "End", and after the state has moved, so the controller
    // sees the new state.
    if (FixedItemController* controller = GetController()) {
        controller->OnAnimationEvent(event);
    }
}

bool FixedItemShrine::IsUsable() const {
    // A locked shrine still counts as usable if it has a locked text.
    return GetState() == FixedItemStates::kShrineIdle && (!IsLocked() || !GetLockedTextTag().empty());
}

void FixedItemShrine::Use(uint32_t userId) {
    FixedItem::Use(userId);
    if (auto* player = ObjectManager::Instance().GetObject<Player>(userId); player != nullptr && IsLocked()) {
        player->PlayLockedShrineSound();
    }
}

// --- Controller ---

void FixedItemShrineController::SetRecordName(const std::string& name) {
    FixedItemController::SetRecordName(name);
    ReadTimings(ObjectManager::Instance().LoadTable(name));
}

// Times are in seconds in the record and kept in milliseconds: 2.5 becomes 2500. Values too large
// for the integer are clamped, and a missing time is 0, which for the sample time means a sample
// on every active update.
void FixedItemShrineController::ReadTimings(const LoadTable& record) {
    oneTimeUse_ = record.GetBool("oneTimeUse", false);
    activeTimeMs_ = SaturatingCast<int32_t>(record.GetFloat("shrineActiveTime", 0.0f) * 1000.0f);
    dormantTimeMs_ = SaturatingCast<int32_t>(record.GetFloat("shrineDormantTime", 0.0f) * 1000.0f);
    sampleTimeMs_ = SaturatingCast<int32_t>(record.GetFloat("shrineSampleTime", 0.0f) * 1000.0f);
    radius_ = record.GetFloat("shrineRadius", 0.0f);
}

// A transition counts as the phase it leads to, the same view OnUse and Update take when they set
// the phase before requesting the transition.
void FixedItemShrineController::OnStateInitialised() {
    switch (GetState()) {
    case FixedItemStates::kShrineIdle:
    case FixedItemStates::kShrineDormantToIdle:
        phase_ = Phase::Idle;
        break;
    case FixedItemStates::kShrineIdleToActive:
    case FixedItemStates::kShrineActive:
        phase_ = Phase::Active;
        break;
    case FixedItemStates::kShrineActiveToDormant:
    case FixedItemStates::kShrineDormant:
        phase_ = Phase::Dormant;
        break;
    default:
        break;
    }
}

// Expects the item to exist, which Update checks first. The user id is 0 because a timer, not a
// user, causes these changes.
void FixedItemShrineController::Request(uint32_t state) {
    FixedItem* shrine = GetFixedItem();
    shrine->SubmitConfigCommand(
        std::make_unique<FixedItemStateChangeConfigCmd>(shrine->GetObjectId(), static_cast<int32_t>(state), 0, 1));
}

void FixedItemShrineController::OnUse() {
    FixedItem* shrine = GetFixedItem();
    if (phase_ != Phase::Idle || shrine == nullptr || shrine->IsLocked()) {
        return;
    }
    // Changed before the command is submitted, so a second use is refused even if the shrine's
    // state has not changed yet.
    phase_ = Phase::Active;
    // Runs from the use itself, so the transition into active takes up part of the active time.
    phaseTimerMs_ = activeTimeMs_;
    // Zero makes the next update take the first sample without waiting.
    sampleTimerMs_ = 0;
    shrine->SubmitConfigCommand(std::make_unique<FixedItemStateChangeConfigCmd>(
        shrine->GetObjectId(), static_cast<int32_t>(FixedItemStates::kShrineIdleToActive), GetUserId(), 1));
    activatorId_ = GetUserId();
    GenerateLoot();
    StartSkillCountdown();
}

void FixedItemShrineController::Update(int elapsedMs) {
    FixedItemController::Update(elapsedMs);
    FixedItem* shrine = GetFixedItem();
    if (shrine == nullptr) {
        return;
    }
    if (sampleTimerMs_ >= 1) {
        sampleTimerMs_ -= elapsedMs;
    }
    if (phaseTimerMs_ >= 1) {
        phaseTimerMs_ -= elapsedMs;
    }
    if (phase_ == Phase::Active && sampleTimerMs_ <= 0) {
        // Restarts from the full time without carrying over the excess. With 1000 ms and updates
        // of 300 ms it runs 700, 400, 100, -200, so samples come every 1200 ms.
        sampleTimerMs_ = sampleTimeMs_;
        auto* activator = ObjectManager::Instance().GetObject<Character>(activatorId_);
        // If the activator is gone there is no team to search for, so no list is sent, yet the
        // active phase runs on to its end.
        if (activator != nullptr) {
            std::vector<uint32_t> allies;
            TheGameEngine().GetActorsInRadius(activator->GetTeam(), shrine->GetCoords().GetOrigin(), allies, 0, true,
                                              radius_);
            shrine->SubmitConfigCommand(
                std::make_unique<FixedItemTargetConfigCmd>(shrine->GetObjectId(), activatorId_, allies));
        }
    }
    if (phaseTimerMs_ > 0) {
        return;
    }
    if (phase_ == Phase::Dormant) {
        // A one-time shrine stays in the dormant phase from here on.
        if (oneTimeUse_) {
            return;
        }
        phase_ = Phase::Idle;
        Request(FixedItemStates::kShrineDormantToIdle);
    } else if (phase_ == Phase::Active) {
        phase_ = Phase::Dormant;
        // Dormant time starts with the request, so it includes the transition out of active.
        phaseTimerMs_ = dormantTimeMs_;
        activatorId_ = 0;
        Request(FixedItemStates::kShrineActiveToDormant);
    }
}

} // namespace GAME
