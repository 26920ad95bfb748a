// What a hot slot holds: one skill of the player, or one kind of potion. An option keeps only the
// skill's object id or the potion kind, so it is cheap to copy, compare and save; everything it
// reports is asked of its owner at the time of the call. The player's PlayerHotSlotCtrl owns the
// options in its slots; the HUD draws them. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class Character;
class ControllerPlayer;
class IOStream;
class PlayerInventoryCtrl;
class Skill;
struct DescriptionLine;

/// The kind numbers that the save carries as "storedType".
enum class HotSlotKind : int32_t { Skill = 0, Potion = 1 };

/// What a slot shows, read by the hot-slot widgets.
enum class HotSlotState : int32_t {
    Unavailable = 0,
    Ready = 1,
    Recharging = 2,
    NotEnoughEnergy = 3,
    NoneLeft = 4,
    NotUsableNow = 5,
};

class HotSlotOption {
public:
    virtual ~HotSlotOption() = default;

    /// May the option stay in its slot.
    virtual bool IsValid() const { return true; }
    /// Same kind and same owner; the kinds add their own value.
    virtual bool Equals(const HotSlotOption& other) const;
    /// Starts the option. needsTarget: the player must still pick a target; started: something
    /// began at once. Answers whether the option was accepted.
    virtual bool Use(bool& needsTarget, bool& started, bool allowTargeting) = 0;
    /// The part of the recharge that has passed, 0 to 1.
    virtual float GetRechargeFraction() const { return 0.0f; }
    virtual int32_t GetState() const { return static_cast<int32_t>(HotSlotState::Unavailable); }
    virtual std::string GetUpBitmapName() const { return {}; }
    virtual std::string GetDownBitmapName() const { return {}; }
    /// The number shown on the slot; -1 for none.
    virtual int32_t GetCount() const { return -1; }
    virtual void AddRolloverLines(std::vector<DescriptionLine>& lines) const {}
    virtual void GetName(std::wstring& name) const { name.clear(); }
    /// Writes the option's keys, "storedType" first. Reads them all but "storedType", which the
    /// controller has read already to choose the kind.
    virtual void Stream(IOStream& stream) {}
    virtual uint32_t GetSkillId() const { return 0; }

    void SetOwner(Character* owner) { owner_ = owner; }
    Character* GetOwner() const { return owner_; }
    HotSlotKind GetKind() const { return kind_; }

    /// A copy of the same kind, owner and value.
    virtual std::unique_ptr<HotSlotOption> Clone() const = 0;

protected:
    explicit HotSlotOption(HotSlotKind kind) : kind_(kind) {}
    HotSlotOption(const HotSlotOption&) = default;
    HotSlotOption& operator=(const HotSlotOption&) = default;

    /// The owner's controller when it is a ControllerPlayer; null otherwise.
    ControllerPlayer* FindPlayerController() const;

private:
    Character* owner_ = nullptr;
    HotSlotKind kind_;
};

class HotSlotOptionSkill : public HotSlotOption {
public:
    explicit HotSlotOptionSkill(uint32_t skillId = 0) : HotSlotOption(HotSlotKind::Skill), skillId_(skillId) {}
    HotSlotOptionSkill(const HotSlotOptionSkill&) = default;

    /// True for id 0, or while the owner still has the skill (item-granted ones included).
    bool IsValid() const override;
    bool Equals(const HotSlotOption& other) const override;
    bool Use(bool& needsTarget, bool& started, bool allowTargeting) override;
    float GetRechargeFraction() const override;
    int32_t GetState() const override;
    std::string GetUpBitmapName() const override;
    std::string GetDownBitmapName() const override;
    void AddRolloverLines(std::vector<DescriptionLine>& lines) const override;
    void GetName(std::wstring& name) const override;
    void Stream(IOStream& stream) override;
    uint32_t GetSkillId() const override { return skillId_; }
    std::unique_ptr<HotSlotOption> Clone() const override { return std::make_unique<HotSlotOptionSkill>(*this); }

private:
    Skill* FindSkill() const;

    uint32_t skillId_ = 0;
};

class HotSlotOptionPotion : public HotSlotOption {
public:
    static constexpr int32_t kNoPotion = -1;

    /// 0 health, 1 mana, -1 none.
    explicit HotSlotOptionPotion(int32_t potionKind = kNoPotion)
        : HotSlotOption(HotSlotKind::Potion), potionKind_(potionKind) {}
    HotSlotOptionPotion(const HotSlotOptionPotion&) = default;

    /// The shared icons and names of the two potion kinds, filled by the selection window.
    /// Texts are cut to 127 characters; a kind other than 0 or 1 is ignored.
    static void SetDisplayEntry(int32_t potionKind, const std::string& upBitmap, const std::string& downBitmap,
                                const std::wstring& name);

    /// A potion option is never swept out of its slot, not even one whose potion kind is not
    /// known (a save of another version): it shows as empty until it is replaced.
    bool IsValid() const override { return true; }
    bool Equals(const HotSlotOption& other) const override;
    bool Use(bool& needsTarget, bool& started, bool allowTargeting) override;
    /// 0 while no cooldown of the kind runs, as at the start of one; 1 without a player
    /// controller or a potion kind.
    float GetRechargeFraction() const override;
    int32_t GetState() const override;
    std::string GetUpBitmapName() const override;
    std::string GetDownBitmapName() const override;
    int32_t GetCount() const override;
    void AddRolloverLines(std::vector<DescriptionLine>& lines) const override;
    void GetName(std::wstring& name) const override;
    void Stream(IOStream& stream) override;
    std::unique_ptr<HotSlotOption> Clone() const override { return std::make_unique<HotSlotOptionPotion>(*this); }

    int32_t GetPotionKind() const { return potionKind_; }

private:
    struct DisplayEntry {
        std::string upBitmap;
        std::string downBitmap;
        std::wstring name;
    };
    static std::array<DisplayEntry, 2>& DisplayTable();
    /// The entry of the kind; null for a kind other than 0 or 1.
    const DisplayEntry* GetDisplayEntry() const;

    int32_t potionKind_ = kNoPotion;
};

} // namespace GAME
