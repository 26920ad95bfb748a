/*
 * Carries out what a hot slot asks of its skill or potion: use, recharge, state, icons, text and
 * saving. Skill options resolve their object id through the ObjectManager, while potion options go
 * through the owner's ControllerPlayer to its inventory. Each call repeats that lookup, and a
 * failed one gives a fallback such as an empty name or Unavailable. Potion icons and names come
 * from one static table shared by all potion options, which stays empty until SetDisplayEntry
 * fills it.
 */
#include "Game/Characters/HotSlotOption.h"

#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Character.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillProfile.h"
#include "Utility/Strings/Strings.h"

namespace GAME {

namespace {

/// The longest icon name or display name of the potion table.
constexpr size_t kDisplayTextLimit = 127;
/// The rollover style of a potion's name.
constexpr int32_t kPotionRolloverStyle = 8;
/// The two factors of the potion choice: how far below and above the missing pool a potion may
/// restore.
constexpr float kPotionFitLow = 0.8f;
// Handed to ChoosePotion together with the low factor; for 100 missing points the two span 80 to
// 120.
constexpr float kPotionFitHigh = 1.2f;

} // namespace

// --- HotSlotOption ---

bool HotSlotOption::Equals(const HotSlotOption& other) const {
    // Owners are compared by pointer, so two options without an owner count as having the same
    // one.
    return kind_ == other.kind_ && owner_ == other.owner_;
}

// A result other than null also proves that the owner is set. Callers rely on this when they use
// GetOwner() without a check of its own.
ControllerPlayer* HotSlotOption::FindPlayerController() const {
    return owner_ != nullptr ? ObjectManager::Instance().GetObject<ControllerPlayer>(owner_->GetControllerId())
                             : nullptr;
}

// --- HotSlotOptionSkill ---

Skill* HotSlotOptionSkill::FindSkill() const {
    return skillId_ != 0 ? ObjectManager::Instance().GetObject<Skill>(skillId_) : nullptr;
}

bool HotSlotOptionSkill::IsValid() const {
    if (skillId_ == 0) {
        return true;
    }
    return GetOwner() != nullptr && GetOwner()->GetSkillManager().HasSkill(skillId_, true);
}

bool HotSlotOptionSkill::Equals(const HotSlotOption& other) const {
    // GetSkillId is virtual, so no cast is needed here; the base call has already ruled out an
    // option of another kind.
    return HotSlotOption::Equals(other) && skillId_ == other.GetSkillId();
}

// Works in two modes. With allowTargeting it only reports whether a target must be picked and
// leaves started false, so nothing has run yet. Without it the skill is sent to the controller at
// once. Both outputs are cleared first, so a refused use leaves them false.
bool HotSlotOptionSkill::Use(bool& needsTarget, bool& started, bool allowTargeting) {
    needsTarget = false;
    started = false;
    const Skill* skill = FindSkill();
    if (skill == nullptr) {
        return false;
    }
    if (allowTargeting) {
        // Skills that act where the caster stands wait for the release without aiming.
        needsTarget = !skill->IsSelfCentred();
        return true;
    }
    ControllerPlayer* controller = FindPlayerController();
    if (controller == nullptr) {
        return false;
    }
    // No target has been picked on this path, so the skill is aimed at the owner: its own position
    // and its own object id.
    WorldVec3 position = GetOwner()->GetCoords().GetOrigin();
    uint32_t targetId = GetOwner()->GetObjectId();
    if (!controller->UseSkill(true, skillId_, position, targetId, true)) {
        return false;
    }
    started = true;
    return true;
}

float HotSlotOptionSkill::GetRechargeFraction() const {
    const Skill* skill = FindSkill();
    if (skill == nullptr) {
        return 0.0f;
    }
    const int32_t total = skill->GetCooldownTotal();
    // Keeps the division below from a zero total and reports a skill without a cooldown as fully
    // recharged. Otherwise, with a total of 8000 and 2000 remaining, the result is 1 - 0.25 =
    // 0.75.
    if (total <= 0) {
        return 1.0f;
    }
    return 1.0f - static_cast<float>(skill->GetCooldownRemaining()) / static_cast<float>(total);
}

int32_t HotSlotOptionSkill::GetState() const {
    const Skill* skill = FindSkill();
    if (skill == nullptr) {
        return static_cast<int32_t>(HotSlotState::Unavailable);
    }
    switch (skill->GetUseFailure()) {
    case SkillUseFailure::Usable:
        return static_cast<int32_t>(HotSlotState::Ready);
    case SkillUseFailure::Recharging:
        return static_cast<int32_t>(HotSlotState::Recharging);
    case SkillUseFailure::NotEnoughMana:
        return static_cast<int32_t>(HotSlotState::NotEnoughEnergy);
    case SkillUseFailure::WrongWeapon:
        return static_cast<int32_t>(HotSlotState::NotUsableNow);
    // Any failure without a case above shows the same state as a skill that cannot be found.
    default:
        return static_cast<int32_t>(HotSlotState::Unavailable);
    }
}

std::string HotSlotOptionSkill::GetUpBitmapName() const {
    const Skill* skill = FindSkill();
    return skill != nullptr ? skill->GetProfile().GetSkillUpBitmapName() : std::string();
}

std::string HotSlotOptionSkill::GetDownBitmapName() const {
    const Skill* skill = FindSkill();
    return skill != nullptr ? skill->GetProfile().GetSkillDownBitmapName() : std::string();
}

void HotSlotOptionSkill::AddRolloverLines(std::vector<DescriptionLine>& lines) const {
    const Skill* skill = FindSkill();
    if (skill != nullptr) {
        TheGameEngine().BuildSkillHotSlotText(*skill, lines);
    }
}

void HotSlotOptionSkill::GetName(std::wstring& name) const {
    const Skill* skill = FindSkill();
    name = skill != nullptr ? TrimWideSpaces(skill->GetDisplayName()) : std::wstring();
}

// Saves the skill by name and finds its id again on reading. The owner must therefore be set, with
// its skills in place, before a read; without an owner the option ends up with id 0. Both
// directions must keep the same keys in the same order, apart from the type.
void HotSlotOptionSkill::Stream(IOStream& stream) {
    if (!stream.IsReading()) {
        int32_t type = static_cast<int32_t>(HotSlotKind::Skill);
        const Skill* skill = FindSkill();
        std::string name = skill != nullptr ? skill->GetObjectNameString() : std::string();
        bool itemSkill = skill != nullptr && skill->IsItemSkill();
        stream.StreamInt32("storedType", type);
        stream.StreamString("skillName", name);
        stream.StreamBool("isItemSkill", itemSkill);
        return;
    }
    std::string name;
    bool itemSkill = false;
    stream.StreamString("skillName", name);
    stream.StreamBool("isItemSkill", itemSkill);
    skillId_ = 0;
    if (GetOwner() != nullptr && !name.empty()) {
        const SkillManager& skills = GetOwner()->GetSkillManager();
        // The saved flag picks the lookup, so a skill granted by an item is searched for among the
        // item skills.
        skillId_ = itemSkill ? skills.GetItemSkillIdByName(name) : skills.GetSkillIdByName(name);
    }
}

// --- HotSlotOptionPotion ---

std::array<HotSlotOptionPotion::DisplayEntry, 2>& HotSlotOptionPotion::DisplayTable() {
    // Built on the first call and kept for the rest of the run, so the references and pointers
    // handed out stay valid.
    static std::array<DisplayEntry, 2> table;
    return table;
}

void HotSlotOptionPotion::SetDisplayEntry(int32_t potionKind, const std::string& upBitmap,
                                          const std::string& downBitmap, const std::wstring& name) {
    if (potionKind != 0 && potionKind != 1) {
        return;
    }
    DisplayEntry& entry = DisplayTable()[static_cast<size_t>(potionKind)];
    // The limit counts characters of each string's own type, and substr returns a shorter text
    // whole.
    entry.upBitmap = upBitmap.substr(0, kDisplayTextLimit);
    entry.downBitmap = downBitmap.substr(0, kDisplayTextLimit);
    entry.name = name.substr(0, kDisplayTextLimit);
}

const HotSlotOptionPotion::DisplayEntry* HotSlotOptionPotion::GetDisplayEntry() const {
    return potionKind_ == 0 || potionKind_ == 1 ? &DisplayTable()[static_cast<size_t>(potionKind_)] : nullptr;
}

bool HotSlotOptionPotion::Equals(const HotSlotOption& other) const {
    // The kind check in the base call must come first, as the cast is valid only for another
    // potion option.
    return HotSlotOption::Equals(other) && potionKind_ == static_cast<const HotSlotOptionPotion&>(other).potionKind_;
}

// Potions never need a target, so allowTargeting is not consulted and needsTarget stays false. The
// controller test stands first because it also guards the GetOwner() call after it.
bool HotSlotOptionPotion::Use(bool& needsTarget, bool& started, bool allowTargeting) {
    needsTarget = false;
    started = false;
    if (FindPlayerController() == nullptr || !GetOwner()->CanAct() || potionKind_ == kNoPotion) {
        return false;
    }
    if (!FindPlayerController()->GetInventoryCtrl().ChoosePotion(potionKind_, kPotionFitLow, kPotionFitHigh)) {
        return false;
    }
    started = true;
    return true;
}

float HotSlotOptionPotion::GetRechargeFraction() const {
    if (FindPlayerController() == nullptr || potionKind_ == kNoPotion) {
        return 1.0f;
    }
    const PlayerInventoryCtrl& inventory = FindPlayerController()->GetInventoryCtrl();
    const int32_t total = inventory.GetPotionCooldownTotal(potionKind_);
    // A total of 0 would divide by zero. The 0 returned here is also what GetState reads as ready,
    // unlike the skill option, which answers 1 when there is no cooldown.
    if (total == 0) {
        return 0.0f;
    }
    return 1.0f - static_cast<float>(inventory.GetPotionCooldownRemaining(potionKind_)) / static_cast<float>(total);
}

int32_t HotSlotOptionPotion::GetState() const {
    if (FindPlayerController() == nullptr) {
        return static_cast<int32_t>(HotSlotState::Unavailable);
    }
    // Must precede the recharge test: without a potion kind the count is 0 but the recharge
    // fraction is 1, which would otherwise show as recharging.
    if (GetCount() < 1) {
        return static_cast<int32_t>(HotSlotState::NoneLeft);
    }
    return GetRechargeFraction() > 0.0f ? static_cast<int32_t>(HotSlotState::Recharging)
                                        : static_cast<int32_t>(HotSlotState::Ready);
}

std::string HotSlotOptionPotion::GetUpBitmapName() const {
    const DisplayEntry* entry = GetDisplayEntry();
    return entry != nullptr ? entry->upBitmap : std::string();
}

std::string HotSlotOptionPotion::GetDownBitmapName() const {
    const DisplayEntry* entry = GetDisplayEntry();
    return entry != nullptr ? entry->downBitmap : std::string();
}

int32_t HotSlotOptionPotion::GetCount() const {
    if (FindPlayerController() == nullptr || potionKind_ == kNoPotion) {
        return 0;
    }
    return static_cast<int32_t>(FindPlayerController()->GetInventoryCtrl().CountPotions(potionKind_));
}

void HotSlotOptionPotion::AddRolloverLines(std::vector<DescriptionLine>& lines) const {
    std::wstring name;
    GetName(name);
    // The line is added even when GetName leaves the text empty, so the list always grows by one.
    lines.emplace_back(kPotionRolloverStyle, std::move(name), false);
}

void HotSlotOptionPotion::GetName(std::wstring& name) const {
    const DisplayEntry* entry = GetDisplayEntry();
    // The name is withheld without an owner or player controller, even if the table has one; the
    // bitmap getters depend on the potion kind alone.
    if (GetOwner() == nullptr || FindPlayerController() == nullptr || entry == nullptr) {
        name.clear();
        return;
    }
    name = entry->name;
}

void HotSlotOptionPotion::Stream(IOStream& stream) {
    if (!stream.IsReading()) {
        int32_t type = static_cast<int32_t>(HotSlotKind::Potion);
        stream.StreamInt32("storedType", type);
        stream.StreamInt32("storedDefaultType", potionKind_);
        return;
    }
    // Starts as none, so a read that leaves the value untouched gives an option without a potion.
    int32_t kind = kNoPotion;
    stream.StreamInt32("storedDefaultType", kind);
    // Only the two kinds that exist index the display table; anything else from a file is none.
    potionKind_ = kind == 0 || kind == 1 ? kind : kNoPotion;
}

} // namespace GAME
