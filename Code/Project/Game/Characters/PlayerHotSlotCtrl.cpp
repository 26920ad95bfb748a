/*
 * Keeps the options bound to a player's hot slots and turns their activation into a use, with
 * slowed game time while a target is being chosen. Slots share ownership of their options, while
 * the pending option is a bare pointer into them, so a slot change first drops the pending state
 * and restores normal time. An activation sets the pending option and the targeting flag, the
 * slow-motion step reads that flag, and taking or cancelling the option ends both. The periodic
 * update drops invalid options and refills the primary slots, which exist once per weapon set.
 * Saving and loading go through one streaming method.
 */
#include "Game/Characters/PlayerHotSlotCtrl.h"

#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/Characters/HotSlotOption.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/Time/Clocks.h"

#include <algorithm>

namespace GAME {

namespace {

// A plain function handed to the slow-out sound as its end callback. It refers to no controller,
// so it needs none to be alive when it runs.
void RestoreTimeScale() {
    SetTimeScale(1.0f);
}

// Returns 0 when the record gives no sound pack; the other sound code here reads 0 as no sound.
uint32_t CreateSound(const char* recordName) {
    auto* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(recordName);
    return pack != nullptr ? pack->GetObjectId() : 0;
}

SoundPak* FindSound(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<SoundPak>(id) : nullptr;
}

} // namespace

PlayerHotSlotCtrl::PlayerHotSlotCtrl()
    : slots_(kSlotCount), slowInSoundId_(CreateSound(kSlowInSound)), slowOutSoundId_(CreateSound(kSlowOutSound)) {}

PlayerHotSlotCtrl::~PlayerHotSlotCtrl() {
    // Emptying the slots ends any slow motion of aiming, as every slot change does.
    ResetPending();
    slots_.clear();
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : {slowInSoundId_, slowOutSoundId_}) {
        if (Object* sound = id != 0 ? objects.GetObject(id) : nullptr) {
            objects.DestroyObject(sound, __FILE__, __LINE__);
        }
    }
}

// The two weapon sets have neighbouring slots: set 1 uses the constant plus one, any other set or
// a missing owner the constant itself.
int32_t PlayerHotSlotCtrl::PrimaryIndex() const {
    return owner_ != nullptr && owner_->GetActiveWeaponSet() == 1 ? kPrimarySlot + 1 : kPrimarySlot;
}

int32_t PlayerHotSlotCtrl::SecondaryIndex() const {
    return owner_ != nullptr && owner_->GetActiveWeaponSet() == 1 ? kSecondarySlot + 1 : kSecondarySlot;
}

uint32_t PlayerHotSlotCtrl::DefaultWeaponAttackId() const {
    return owner_ != nullptr ? owner_->GetSkillManager().GetDefaultWeaponAttackId() : 0;
}

// Must run before an option can be deleted, because the pending pointer does not keep its option
// alive.
void PlayerHotSlotCtrl::ResetPending() {
    pending_ = nullptr;
    targeting_ = false;
    SetTimeScale(1.0f);
}

// The index is not checked here; callers pass one inside the slot range.
void PlayerHotSlotCtrl::ClearSlot(int32_t index) {
    ResetPending();
    // The shared pointer deletes the option once no other slot holds it.
    slots_[static_cast<size_t>(index)].reset();
}

void PlayerHotSlotCtrl::PutDefaultAttack(int32_t index) {
    HotSlotOptionSkill option(DefaultWeaponAttackId());
    option.SetOwner(owner_);
    SetSlot(index, &option);
}

// Options already present only get the current owner, so a player's own choices survive. Empty
// primary slots of both weapon sets get the default attack and empty potion slots their potion;
// secondary slots are left as they are.
void PlayerHotSlotCtrl::EnsureDefaults() {
    for (int32_t index : {kPrimarySlot, kPrimarySlot + 1}) {
        if (HotSlotOption* option = slots_[static_cast<size_t>(index)].get()) {
            option->SetOwner(owner_);
        } else {
            PutDefaultAttack(index);
        }
    }
    for (int32_t kind : {0, 1}) {
        const int32_t index = kind == 0 ? kHealthPotionSlot : kManaPotionSlot;
        if (HotSlotOption* option = slots_[static_cast<size_t>(index)].get()) {
            option->SetOwner(owner_);
        } else {
            HotSlotOptionPotion potion(kind);
            potion.SetOwner(owner_);
            SetSlot(index, &potion);
        }
    }
}

// The option is only a template: the slot takes an equal option another slot holds, or else a
// clone. It must not be owned by the target slot alone, since that slot is emptied before the
// template is read.
void PlayerHotSlotCtrl::SetSlot(int32_t index, const HotSlotOption* option) {
    // Comes before the range check, so even an index out of range ends aiming.
    ResetPending();
    if (index < 0 || index >= kSlotCount) {
        return;
    }
    ClearSlot(index);
    if (option == nullptr) {
        return;
    }
    for (const std::shared_ptr<HotSlotOption>& held : slots_) {
        if (held != nullptr && held->GetKind() == option->GetKind() && held->Equals(*option)) {
            slots_[static_cast<size_t>(index)] = held;
            return;
        }
    }
    if (option->GetKind() == HotSlotKind::Skill || option->GetKind() == HotSlotKind::Potion) {
        slots_[static_cast<size_t>(index)] = option->Clone();
    }
}

HotSlotOption* PlayerHotSlotCtrl::GetSlot(int32_t index) const {
    if (owner_ == nullptr || index < 0 || index >= kSlotCount) {
        return nullptr;
    }
    return slots_[static_cast<size_t>(index)].get();
}

int32_t PlayerHotSlotCtrl::GetSlotState(int32_t index) const {
    const HotSlotOption* option = GetSlot(index);
    return option != nullptr ? option->GetState() : 0;
}

void PlayerHotSlotCtrl::Update(int32_t elapsedMs) {
    // The pending option is held until the timer runs out: with 50 ms left and 60 elapsed it falls
    // to -10, is set to 0 and the option is dropped.
    if (startedTimerMs_ >= 1) {
        startedTimerMs_ -= elapsedMs;
        if (startedTimerMs_ <= 0) {
            startedTimerMs_ = 0;
            pending_ = nullptr;
        }
    }
    validityCountdownMs_ -= elapsedMs;
    if (validityCountdownMs_ > 0) {
        return;
    }
    // Restarts with the full period; time overshot is not carried over. With 10 ms left and 30
    // elapsed, the 20 too many are lost.
    validityCountdownMs_ = validityPeriodMs_;
    for (int32_t index = 0; index < kSlotCount; ++index) {
        const HotSlotOption* option = slots_[static_cast<size_t>(index)].get();
        if (option != nullptr && !option->IsValid()) {
            ClearSlot(index);
        }
    }
    if (owner_ == nullptr) {
        return;
    }
    // Runs after the validity pass, so a primary attack removed there is replaced in the same
    // update.
    for (int32_t index : {kPrimarySlot, kPrimarySlot + 1}) {
        if (slots_[static_cast<size_t>(index)] == nullptr) {
            PutDefaultAttack(index);
        }
    }
}

// A skill fit for primary attack replaces only the default or basic attack of the active weapon
// set, never another choice. Other skills take the first empty slot of the HUD range, and nothing
// happens when it is full.
void PlayerHotSlotCtrl::AssignSkill(const Skill& skill) {
    HotSlotOptionSkill option(skill.GetObjectId());
    option.SetOwner(owner_);
    if (skill.CanBePrimaryAttack()) {
        const HotSlotOption* primary = GetPrimary();
        if (primary == nullptr || owner_ == nullptr) {
            return;
        }
        const SkillManager& skills = owner_->GetSkillManager();
        const uint32_t current = primary->GetSkillId();
        if (current != skills.GetDefaultWeaponAttackId() && current != skills.GetBasicAttackId()) {
            return;
        }
        SetSlot(PrimaryIndex(), &option);
        return;
    }
    for (int32_t index = 0; index < kHudSlotCount; ++index) {
        if (slots_[static_cast<size_t>(index)] == nullptr) {
            SetSlot(index, &option);
            return;
        }
    }
}

// Normal speed returns when the sound ends, through the callback, or at once when there is no
// sound.
void PlayerHotSlotCtrl::PlaySlowOut() {
    SoundPak* sound = FindSound(slowOutSoundId_);
    if (sound == nullptr) {
        SetTimeScale(1.0f);
        return;
    }
    sound->Play(false, &RestoreTimeScale, 1.0f);
    // Only the end of a playing sound gives the time scale back: one that did not start (an
    // empty pack, no free voice) must not leave the game at half speed.
    if (!sound->IsPlaying()) {
        SetTimeScale(1.0f);
    }
}

void PlayerHotSlotCtrl::ActivateSlot(int32_t index, bool allowTargeting, uint64_t touch) {
    if (owner_ == nullptr || index < 0 || index >= kSlotCount) {
        return;
    }
    targetingTouch_ = touch;
    pending_ = slots_[static_cast<size_t>(index)].get();
    bool started = false;
    if (pending_ != nullptr) {
        bool needsTarget = false;
        if (!pending_->Use(needsTarget, started, allowTargeting)) {
            pending_ = nullptr;
        }
        targeting_ = needsTarget;
    }
    // Reached for an empty slot too, so pressing any valid slot ends a running slow motion.
    if (GetTimeScale() < 1.0f) {
        PlaySlowOut();
    }
    // A timer left running by an earlier activation would make this one look started.
    startedTimerMs_ = started ? startedHoldMs_ : 0;
}

void PlayerHotSlotCtrl::ActivatePrimary() {
    pending_ = GetPrimary();
    if (pending_ == nullptr) {
        startedTimerMs_ = 0;
        return;
    }
    bool needsTarget = false;
    bool started = false;
    // The result is not looked at: unlike in a slot activation, the option stays pending even when
    // this returns false.
    pending_->Use(needsTarget, started, false);
    targeting_ = needsTarget;
    startedTimerMs_ = started ? startedHoldMs_ : 0;
}

void PlayerHotSlotCtrl::ActivateSecondary() {
    HotSlotOption* option = GetSecondary();
    if (option == nullptr) {
        return;
    }
    pending_ = option;
    bool needsTarget = false;
    bool started = false;
    option->Use(needsTarget, started, false);
    targeting_ = needsTarget;
    // A potion is finished with its use; left pending, it would be handed out again by the next
    // TakeOptionToUse.
    if (option->GetKind() == HotSlotKind::Potion) {
        pending_ = nullptr;
    } else if (started) {
        startedTimerMs_ = startedHoldMs_;
    }
}

// Compares by kind and content, not by pointer, because loading gives equal slots separate
// options. Equal slots therefore show as pending together.
bool PlayerHotSlotCtrl::IsSlotPending(int32_t index) const {
    const HotSlotOption* option = GetSlot(index);
    return pending_ != nullptr && option != nullptr && option->GetKind() == pending_->GetKind() &&
           option->Equals(*pending_);
}

// Hands out a pending option once, then falls back to the primary or secondary slot. The result
// may be null and stays owned by the slots.
HotSlotOption* PlayerHotSlotCtrl::TakeOptionToUse(bool primary) {
    if (targeting_ && GetTimeScale() < 1.0f) {
        PlaySlowOut();
    }
    targeting_ = false;
    if (pending_ != nullptr) {
        HotSlotOption* option = pending_;
        pending_ = nullptr;
        return option;
    }
    return primary ? GetPrimary() : GetSecondary();
}

bool PlayerHotSlotCtrl::CancelPending(bool withSound) {
    const bool wasPending = pending_ != nullptr;
    pending_ = nullptr;
    targeting_ = false;
    if (withSound) {
        PlaySlowOut();
    } else {
        SetTimeScale(1.0f);
    }
    return wasPending;
}

// The time scale itself marks that slowing has begun, so the sound starts once per aiming and not
// on every call.
void PlayerHotSlotCtrl::UpdateSlowMotion() {
    if (!targeting_ || GetTimeScale() < 1.0f) {
        return;
    }
    if (SoundPak* sound = FindSound(slowInSoundId_)) {
        sound->Play(false, nullptr, 1.0f);
    }
    SetTimeScale(kSlowMotionScale);
}

// True without a local player. The secondary slots are not examined.
bool PlayerHotSlotCtrl::IsDefaultLayout() const {
    Player* local = TheGameEngine().GetLocalPlayer();
    if (local == nullptr) {
        return true;
    }
    // This check also guards the unconditional slot accesses in the return statement.
    for (int32_t index : {kHealthPotionSlot, kManaPotionSlot, kPrimarySlot, kPrimarySlot + 1}) {
        if (slots_[static_cast<size_t>(index)] == nullptr) {
            return false;
        }
    }
    for (int32_t index = 0; index < kHealthPotionSlot; ++index) {
        if (slots_[static_cast<size_t>(index)] != nullptr) {
            return false;
        }
    }
    const uint32_t attack = local->GetSkillManager().GetDefaultWeaponAttackId();
    return slots_[kPrimarySlot]->GetSkillId() == attack && slots_[kPrimarySlot + 1]->GetSkillId() == attack &&
           slots_[kHealthPotionSlot]->GetSkillId() == 0;
}

// No slot count is stored, so reader and writer must agree on the number and order of slots.
void PlayerHotSlotCtrl::Stream(IOStream& stream) {
    stream.BeginBlock();
    for (int32_t index = 0; index < kSlotCount; ++index) {
        std::shared_ptr<HotSlotOption>& slot = slots_[static_cast<size_t>(index)];
        if (!stream.IsReading()) {
            int32_t type = slot != nullptr ? static_cast<int32_t>(slot->GetKind()) : -1;
            if (slot == nullptr) {
                stream.StreamInt32("storedType", type);
            } else {
                // The option has to write its own stored type first, because the reader needs it
                // to choose which class to create.
                slot->Stream(stream);
            }
            continue;
        }
        if (slot != nullptr) {
            ClearSlot(index);
        }
        int32_t type = -1;
        stream.StreamInt32("storedType", type);
        std::shared_ptr<HotSlotOption> option;
        if (type == static_cast<int32_t>(HotSlotKind::Skill)) {
            option = std::make_shared<HotSlotOptionSkill>();
        } else if (type == static_cast<int32_t>(HotSlotKind::Potion)) {
            option = std::make_shared<HotSlotOptionPotion>();
        } else {
            // Any other type, including the -1 of an empty slot, leaves the slot empty and reads
            // nothing more for it.
            continue;
        }
        option->SetOwner(owner_);
        option->Stream(stream);
        slot = std::move(option);
    }
    stream.EndBlock();
}

} // namespace GAME
