// The skills and potions a player has put on the HUD's hot slots: which option sits where, the one
// option that waits for a target after a slot was pressed, the short slow motion while the player
// aims, and the hot-slot block of the character save. Every Player owns one by value; only the
// local player's is shown. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class HotSlotOption;
class IOStream;
class Player;
class Skill;
class SoundPak;

class PlayerHotSlotCtrl {
public:
    static constexpr int32_t kSlotCount = 14;
    static constexpr int32_t kHudSlotCount = 10;
    static constexpr int32_t kHealthPotionSlot = 8;
    static constexpr int32_t kManaPotionSlot = 9;
    static constexpr int32_t kPrimarySlot = 10;   ///< weapon set 0; 11 for set 1
    static constexpr int32_t kSecondarySlot = 12; ///< weapon set 0; 13 for set 1
    static constexpr int32_t kStartedHoldMs = 500;
    static constexpr int32_t kValidityPeriodMs = 250;
    static constexpr float kSlowMotionScale = 0.5f;
    static constexpr const char* kSlowInSound = "Records/Sounds/SoundPak/UI/SlowInPak.dbr";
    static constexpr const char* kSlowOutSound = "Records/Sounds/SoundPak/UI/SlowOutPak.dbr";

    /// Fourteen empty slots; creates the two slow-motion sound packs.
    PlayerHotSlotCtrl();
    /// Empties every slot and destroys the two sound packs.
    virtual ~PlayerHotSlotCtrl();
    PlayerHotSlotCtrl(const PlayerHotSlotCtrl&) = delete;
    PlayerHotSlotCtrl& operator=(const PlayerHotSlotCtrl&) = delete;

    void SetOwner(Player* owner) { owner_ = owner; }
    Player* GetOwner() const { return owner_; }
    /// After the owner's record load: the default weapon attack in both primary entries and the
    /// two potion kinds in slots 8 and 9, where those are empty.
    void EnsureDefaults();
    /// The started timer, and every 250 ms the removal of options that are no longer valid and
    /// the return of the default weapon attack to an empty primary entry.
    void Update(int32_t elapsedMs);

    // --- Slots ---

    /// Puts an equal option already held, or a copy of the given one, into the slot; null empties
    /// it. Any call first drops the pending option and restores the time scale. The caller keeps
    /// what it passed.
    void SetSlot(int32_t index, const HotSlotOption* option);
    /// Null without an owner or for an index outside 0..13.
    HotSlotOption* GetSlot(int32_t index) const;
    void SetPrimary(const HotSlotOption* option) { SetSlot(PrimaryIndex(), option); }
    void SetSecondary(const HotSlotOption* option) { SetSlot(SecondaryIndex(), option); }
    HotSlotOption* GetPrimary() const { return GetSlot(PrimaryIndex()); }
    HotSlotOption* GetSecondary() const { return GetSlot(SecondaryIndex()); }
    int32_t GetSlotState(int32_t index) const;
    int32_t GetPrimaryState() const { return GetSlotState(PrimaryIndex()); }
    int32_t GetSecondaryState() const { return GetSlotState(SecondaryIndex()); }
    /// The skill pane's "put it on the bar": an attack skill only replaces the default weapon
    /// attack or the basic attack in the primary entry; any other skill takes the first empty HUD
    /// slot.
    void AssignSkill(const Skill& skill);
    /// Slots name potion kinds, not items: nothing changes.
    void OnPotionAdded(const std::string& groupName, uint32_t potionId) {}

    // --- Activation and the pending option ---

    void ActivateSlot(int32_t index, bool allowTargeting, uint64_t touch);
    void ActivatePrimary();
    void ActivateSecondary();
    bool IsSlotPending(int32_t index) const;
    bool IsPrimaryPending() const { return IsSlotPending(PrimaryIndex()); }
    bool IsSecondaryPending() const { return IsSlotPending(SecondaryIndex()); }
    /// Activated but not started.
    bool IsAwaitingTarget() const { return pending_ != nullptr && startedTimerMs_ == 0; }
    bool IsTargeting() const { return targeting_; }
    uint64_t GetTargetingTouch() const { return targetingTouch_; }
    /// The pending option (which stops being pending), else the primary or secondary option.
    HotSlotOption* TakeOptionToUse(bool primary);
    /// Drops the pending option; with sound the slow-out sound ends the slow motion. Answers
    /// whether an option was pending.
    bool CancelPending(bool withSound);
    /// While aiming at full speed: the slow-in sound and half speed.
    void UpdateSlowMotion();
    /// The starting layout: both potions in 8 and 9, the default weapon attack in both primary
    /// entries and nothing on HUD slots 1 to 8. True when there is no local player.
    bool IsDefaultLayout() const;

    bool IsLocked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }
    int32_t GetStartedTimer() const { return startedTimerMs_; }

    // --- Save ---

    /// The hot-slot block: per slot "storedType" and the option's own keys.
    void Stream(IOStream& stream);

private:
    int32_t PrimaryIndex() const;
    int32_t SecondaryIndex() const;
    /// Pending option and targeting flag off, time scale back to 1.
    void ResetPending();
    /// Takes the option out of the slot, deleting it when no other slot holds it.
    void ClearSlot(int32_t index);
    void PutDefaultAttack(int32_t index);
    /// Plays the slow-out sound, whose end restores the time scale; restores it at once when the
    /// sound is missing or does not start.
    void PlaySlowOut();
    uint32_t DefaultWeaponAttackId() const;

    Player* owner_ = nullptr;
    /// A slot may share its object with other slots; the last one to let go deletes it.
    std::vector<std::shared_ptr<HotSlotOption>> slots_;
    HotSlotOption* pending_ = nullptr;
    int32_t startedTimerMs_ = 0;
    bool targeting_ = false;
    uint64_t targetingTouch_ = 0;
    int32_t startedHoldMs_ = kStartedHoldMs;
    int32_t validityCountdownMs_ = 0;
    int32_t validityPeriodMs_ = kValidityPeriodMs;
    bool locked_ = false;
    uint32_t slowInSoundId_ = 0;
    uint32_t slowOutSoundId_ = 0;
};

} // namespace GAME
