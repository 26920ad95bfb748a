/*
 * Runs a chest-like object that goes from closed to open once used, with an optional lock that
 * holds while strong enough monsters stand near. A use reaches the controller, which submits a
 * state-change command; the command leads to SetState and, when not instant, to Open with its
 * sound, animation and effects. The events of that animation return to the controller, which
 * generates the loot and ends the opening. The item's state and the controller's phase are
 * separate: the state says what is shown, the phase guards against opening or looting twice.
 */
#include "Game/WorldObjects/FixedItemContainer.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/World.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/WorldObjects/ProjectileBase.h"

#include <memory>

namespace GAME {

GAME_REGISTER_CLASS(FixedItemContainer, FixedItem);

namespace {

// The ranks rise with strength because IsGuarded compares them with >=. The match is exact and
// case-sensitive, and an empty or unknown word gives kNoLockingRank.
uint32_t LockingRank(std::string_view word) {
    if (word == "Common") {
        return 0;
    }
    if (word == "Champion") {
        return 1;
    }
    if (word == "Hero") {
        return 2;
    }
    if (word == "Boss") {
        return 3;
    }
    return FixedItemContainer::kNoLockingRank;
}

} // namespace

// Only the open sound is released here; the base destructor then handles the skill, the locked
// sound, the controller and the obstacles.
FixedItemContainer::~FixedItemContainer() {
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* sound = objects.GetObject(openSoundId_)) {
        objects.DestroyObject(sound, __FILE__, __LINE__);
    }
}

void FixedItemContainer::Load(const LoadTable& record) {
    FixedItem::Load(record);
    if (const std::string idle = record.GetString("idleAnimation", ""); !idle.empty()) {
        idleAnimation_.Load(idle, "", record.GetFloat("idleAnimationSpeed", 0.0f), 1.0f);
    }
    if (const std::string open = record.GetString("openAnimation", ""); !open.empty()) {
        openAnimation_.Load(open, "", record.GetFloat("openAnimationSpeed", 0.0f), 1.0f);
    }
    openSoundId_ = CreateSoundPak(record.GetString("openSound", ""));
    openFxPakName_ = record.GetString("openFxPakName", "");
    pathableWhenOpen_ = record.GetBool("pathableWhenOpen", false);
    lockedRadius_ = record.GetFloat("LockedRadius", 0.0f);
    // A radius above 0.0001 switches the guard check on, and Update then overwrites the record's
    // "locked" flag with its result. With the default of 0 that flag stands.
    guardLock_ = lockedRadius_ > 0.0001f;
    lockedClassification_ = LockingRank(record.GetString("LockedClassification", ""));
    lockedEffectName_ = record.GetString("LockedEffect", "");
}

void FixedItemContainer::PreloadResources(bool withTextures) {
    FixedItem::PreloadResources(withTextures);
    idleAnimation_.RequestLoad(0);
    openAnimation_.RequestLoad(0);
    if (auto* sound = ObjectManager::Instance().GetObject<SoundPak>(openSoundId_)) {
        sound->RequestLoad(0);
    }
}

void FixedItemContainer::InitialUpdate() {
    // The base call comes first because it applies a restored state. Only if none was restored
    // does the container start as closed.
    FixedItem::InitialUpdate();
    if (GetState() == FixedItemStates::kContainerOpen && pathableWhenOpen_) {
        RemoveObstacles();
    } else if (GetState() == FixedItemStates::kNone) {
        SetState(FixedItemStates::kContainerClosed, 0, true, true);
    }
    // Installed last, so that OnStateInitialised finds the settled state. Installed earlier, a new
    // container would still report kNone and the controller would not enter its Closed phase.
    InstallController(std::make_unique<FixedItemContainerController>());
}

void FixedItemContainer::SetState(uint32_t state, uint32_t userId, bool instant, bool /*withSound*/) {
    // A repeated request for the current state ends here, so a second open command cannot replay
    // the sound, the effects and the use event.
    if (state == GetState()) {
        return;
    }
    SetStateValue(state);
    if (state == FixedItemStates::kContainerClosed) {
        if (instant) {
            idleAnimation_.ShowLastFrame(*this);
        }
    } else if (state == FixedItemStates::kContainerOpen) {
        // An instant open, as after loading a save, only shows the final pose. Open is skipped, so
        // nobody nearby is alerted and no use event is sent again.
        if (instant) {
            openAnimation_.ShowLastFrame(*this);
        } else {
            openerId_ = userId;
            Open();
        }
        if (pathableWhenOpen_) {
            RemoveObstacles();
        }
    }
}

void FixedItemContainer::RebuildObstacles() {
    // The base class rebuilds obstacles after a move and when the item comes back into sight.
    // Without this test an open container meant to be walked through would block the way again.
    if (pathableWhenOpen_ && GetState() == FixedItemStates::kContainerOpen) {
        RemoveObstacles();
        return;
    }
    FixedItem::RebuildObstacles();
}

void FixedItemContainer::Open() {
    // Stops the guard check in Update, so a monster that walks up later cannot lock a container
    // that is already open.
    guardCheckEnabled_ = false;
    PlaySoundOnce(openSoundId_);
    openAnimation_.Play(*this, Md5Digest{}, false, 0, 1.0f);
    PlaceFxPak(openFxPakName_);
    NotifyNearbyCharacters(openerId_);
    TriggerSkillWarning();
    GameEvent_FixedItemUse use;
    use.userId = openerId_;
    use.objectId = GetObjectId();
    use.recordName = GetObjectNameString();
    EventManager::Instance()->SendEvent(use, "GameEvent_FixedItemUse");
}

void FixedItemContainer::Use(uint32_t userId) {
    FixedItem::Use(userId);
    if (auto* player = ObjectManager::Instance().GetObject<Player>(userId); player != nullptr && IsLocked()) {
        player->PlayLockedChestSound();
    }
}

bool FixedItemContainer::IsGuarded() const {
    World* world = TheEngine().GetWorld();
    const WorldVec3 here = GetCoords().GetOrigin();
    if (world == nullptr || here.GetRegion() == nullptr) {
        return false;
    }
    std::vector<Entity*> found;
    world->GetEntitiesInRadius(found, here.GetRegion(), here.GetRegionPosition(), lockedRadius_, false, 2);
    for (Entity* entity : found) {
        if (entity == nullptr || !entity->IsA<Monster>()) {
            continue;
        }
        const auto* monster = static_cast<Monster*>(entity);
        // With "Hero" as the threshold (2), a monster classified 1 is passed over and one
        // classified 3 keeps the lock. A monster that cannot act does not count, whatever its
        // class.
        if (monster->CanAct() && static_cast<uint32_t>(monster->GetClassification()) >= lockedClassification_) {
            return true;
        }
    }
    return false;
}

void FixedItemContainer::UpdateLockEffect() {
    ObjectManager& objects = ObjectManager::Instance();
    auto* effect = objects.GetObject<EffectEntity>(lockedEffectId_);
    // The effect may have ended on its own, so a stale id is cleared first. While the lock holds,
    // the branch below then makes a new one.
    if (effect == nullptr) {
        lockedEffectId_ = 0;
    }
    if (IsLocked() && effect == nullptr && !lockedEffectName_.empty()) {
        if (EffectEntity* made = CreateEffectEntityFromFile(lockedEffectName_)) {
            lockedEffectId_ = made->GetObjectId();
            made->StartEffect();
            AttachEntity(made, Coords(), "");
        }
    } else if (!IsLocked() && effect != nullptr) {
        // The effect is detached and handed to the world at the container's place, then forgotten
        // by id. The next locking creates a fresh one.
        DetachEntity(effect);
        effect->StopEffect();
        effect->AddToWorld(GetCoords(), true);
        lockedEffectId_ = 0;
    }
}

void FixedItemContainer::Update(int elapsedMs) {
    FixedItem::Update(elapsedMs);
    // Runs before the guard check, so a lock that changes below shows its effect from the next
    // update on.
    UpdateLockEffect();
    if (guardCheckEnabled_ && guardLock_) {
        guardCheckCountdownMs_ -= elapsedMs;
        if (guardCheckCountdownMs_ <= 0) {
            SetLocked(IsGuarded());
            // The countdown restarts at the full interval and any overshoot is dropped: 10 ms left
            // and a 33 ms frame give -23, then the full interval again.
            guardCheckCountdownMs_ = kGuardCheckIntervalMs;
        }
    }
    if (GetState() == FixedItemStates::kContainerOpen && effectFadeCountdownMs_ >= 1) {
        effectFadeCountdownMs_ -= GetFrameDelta();
        // Once the countdown reaches 0 or less, the outer test for at least 1 fails, so the fade
        // is triggered once. It covers every attached effect entity, not just the lock effect.
        if (effectFadeCountdownMs_ <= 0) {
            for (size_t i = 0; i < GetAttachedCount(); ++i) {
                Object* attached = GetAttachedEntity(i);
                if (attached != nullptr && attached->IsA<EffectEntity>()) {
                    auto* effect = static_cast<EffectEntity*>(attached);
                    effect->StopEffect();
                    effect->FadeOut();
                }
            }
        }
    }
}

// --- Controller ---

void FixedItemContainerController::OnStateInitialised() {
    // A container restored as open starts in Opened, where OnUse and OnAnimationEvent both return
    // early, so its loot is not generated again.
    if (GetState() == FixedItemStates::kContainerClosed) {
        phase_ = Phase::Closed;
    } else if (GetState() == FixedItemStates::kContainerOpen) {
        phase_ = Phase::Opened;
    }
}

void FixedItemContainerController::OnUse() {
    FixedItem* item = GetFixedItem();
    if (phase_ != Phase::Closed || item == nullptr || item->IsLocked()) {
        return;
    }
    // The phase changes before the command is submitted, so another use is refused even while the
    // item's state still says closed.
    phase_ = Phase::Opening;
    item->SubmitConfigCommand(std::make_unique<FixedItemStateChangeConfigCmd>(
        item->GetObjectId(), static_cast<int32_t>(FixedItemStates::kContainerOpen), GetUserId(), 1));
    StartSkillCountdown();
}

void FixedItemContainerController::OnAnimationEvent(const Md5Digest& event) {
    static const Md5Digest kEnd = HashName("End");
    static const Md5Digest kLootGen = HashName("lootGen");
    // Loot is produced only between the use and the "End" event. A "lootGen" that comes after
    // "End" is ignored, so the open animation must raise it earlier.
    if (phase_ != Phase::Opening) {
        return;
    }
    if (event == kEnd) {
        phase_ = Phase::Opened;
    } else if (event == kLootGen) {
        GenerateLoot();
    }
}

} // namespace GAME
