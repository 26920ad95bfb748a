/*
 * Keeps a character's level, total experience and unspent points, and turns experience into levels
 * through an equation loaded from the progression table. The object is itself the equation's
 * source of variables: Threshold stores its argument in playerLevel_, and Evaluate reads it back
 * through GetVariable. Even a plain threshold query therefore changes state and cannot be const.
 * LoadFromRecord or a reading Transfer sets the counters, but the equation, the increments and the
 * level cap come from LoadFromRecord alone.
 */
#include "Game/Attributes/ExperienceLevelControl.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/Object.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/TableDepot.h"
#include "Game/Attributes/GameDifficulty.h"
#include "Game/Combat/SharedEquation.h"
#include "Game/Rules/GameEngine.h"

#include <algorithm>
#include <string>
#include <vector>

namespace GAME {

ExperienceLevelControl::~ExperienceLevelControl() = default;

bool ExperienceLevelControl::GetVariable(const std::string& name, float& value) {
    if (name == "playerLevel") {
        value = static_cast<float>(playerLevel_);
        return true;
    }
    value = 0.0f;
    return false;
}

void ExperienceLevelControl::LoadFromRecord(const LoadTable& record) {
    const std::string levelFile = record.GetString("levelFileName", "");
    if (!levelFile.empty()) {
        ObjectManager& objects = ObjectManager::Instance();
        const LoadTable& progression = objects.LoadTable(levelFile);
        // A missing table leaves the increments, equation and level cap as they were.
        if (!objects.GetTableDepot().IsMissing(levelFile)) {
            characterModifierPoints_ = progression.GetInt("characterModifierPoints", 0);
            skillModifierPoints_ = progression.GetInt("skillModifierPoints", 0);
            strengthIncrement_ = progression.GetInt("strengthIncrement", 0);
            dexterityIncrement_ = progression.GetInt("dexterityIncrement", 0);
            intelligenceIncrement_ = progression.GetInt("intelligenceIncrement", 0);
            lifeIncrement_ = progression.GetInt("lifeIncrement", 0);
            manaIncrement_ = progression.GetInt("manaIncrement", 0);
            skillPoints_ = progression.GetInt("initialSkillPoints", 0);
            equation_ = LoadSharedEquation(progression.GetString("experienceLevelEquation", ""),
                                           "-=- Experience Level Control Equation load failure : experienceEquation ");
            maxPlayerLevel_ = static_cast<uint32_t>(progression.GetInt("maxPlayerLevel", 0));
        }
    }
    std::vector<int32_t> levels;
    record.GetIntArray("charLevel", levels);
    const std::size_t difficulty = CurrentGameDifficulty();
    // One level per difficulty, the last one serving for those beyond the list: with levels 5 and
    // 20, difficulty 2 uses index 1 and gives 20.
    level_ = levels.empty() ? 1u : static_cast<uint32_t>(levels[std::min(difficulty, levels.size() - 1)]);
    experience_ = static_cast<uint32_t>(record.GetInt("experiencePoints", 0));
    attributePoints_ = record.GetInt("modifierPoints", 0);
    // The progression table's initial points are the default here, so this must follow the block
    // above.
    skillPoints_ = record.GetInt("skillPoints", skillPoints_);
}

// Takes a signed 64-bit level so that level 0 minus 1 arrives as -1 and becomes 0 instead of
// wrapping to a huge value.
uint32_t ExperienceLevelControl::ClampLevel(int64_t level) const {
    return static_cast<uint32_t>(std::clamp<int64_t>(level, 0, maxPlayerLevel_));
}

// Total experience at which level n gives way to n + 1, rounded to the nearest whole number:
// 1499.6 becomes 1500. Without an equation it is 0.
uint32_t ExperienceLevelControl::Threshold(uint32_t n) {
    if (!equation_) {
        return 0;
    }
    playerLevel_ = n;
    const float value = equation_->Evaluate(*this) + 0.5f;
    // Saturate instead of the undefined conversion of a negative or huge value.
    if (!(value > 0.0f)) {
        // The negated test sends NaN here too.
        return 0;
    }
    if (value >= 4294967296.0f) {
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

bool ExperienceLevelControl::AddExperience(uint32_t amount) {
    experience_ += amount;
    bool gained = false;
    // One gain can cross several levels, since experience is a running total that is not reset. If
    // levels 1, 2 and 3 end at 1000, 3000 and 6000, a level 1 character going from 900 to 3400
    // passes two thresholds and stops at level 3.
    while (level_ < maxPlayerLevel_) {
        if (experience_ < Threshold(ClampLevel(level_))) {
            break;
        }
        ++level_;
        attributePoints_ += characterModifierPoints_;
        skillPoints_ = std::max(skillPoints_ + skillModifierPoints_, 0);
        if (skillModifierPoints_ != 0) {
            GameEvent_PlayerSkillUp event;
            event.characterId = owner_ != nullptr ? owner_->GetObjectId() : 0;
            EventManager::Instance()->SendEvent(event, "GameEvent_PlayerSkillUp");
        }
        TheGameEngine().SavePlayer();
        gained = true;
    }
    // At the cap the total is pinned to the start of the last level and any surplus is dropped,
    // even on a call that gained no level.
    if (level_ >= maxPlayerLevel_) {
        const uint32_t last = ClampLevel(static_cast<int64_t>(level_) - 1);
        experience_ = last == 0 ? 0 : Threshold(last);
    }
    return gained;
}

// A loss stops at the start of the current level, so it never costs a level. The difference is
// signed so that 500 - 800 gives -300, which max then raises to the start.
void ExperienceLevelControl::LoseExperience(uint32_t amount) {
    const int32_t start = static_cast<int32_t>(level_ <= 1 ? 0u : Threshold(level_ - 1));
    const int32_t left = static_cast<int32_t>(experience_) - static_cast<int32_t>(amount);
    experience_ = static_cast<uint32_t>(std::max(left, start));
}

uint32_t ExperienceLevelControl::GetNextLevelExperience() {
    return Threshold(ClampLevel(level_));
}

uint32_t ExperienceLevelControl::GetLevelStartExperience() {
    const uint32_t n = ClampLevel(static_cast<int64_t>(level_) - 1);
    return n == 0 ? 0 : Threshold(n);
}

void ExperienceLevelControl::AddSkillPoints(int32_t points) {
    skillPoints_ = std::max(skillPoints_ + points, 0);
}

void ExperienceLevelControl::UseSkillPoint() {
    // A negative count, which a record or save can bring in, ends at 0 rather than sinking
    // further.
    if (skillPoints_ != 0) {
        skillPoints_ = std::max(skillPoints_ - 1, 0);
    }
}

int32_t ExperienceLevelControl::Spend(int32_t increment) {
    // Points made negative by a bonus or a save would otherwise allow unlimited spending.
    if (attributePoints_ <= 0) {
        return 0;
    }
    // One point pays for one increment, whatever its size; Refund is the reverse and hands back
    // the same positive amount.
    --attributePoints_;
    return increment;
}

int32_t ExperienceLevelControl::Refund(int32_t increment) {
    ++attributePoints_;
    return increment;
}

void ExperienceLevelControl::Transfer(IOStream& stream) {
    // The stream takes unsigned values while the fields are signed, hence the locals copied back
    // at the end. A count of -1 passes through as 4294967295 and returns as -1.
    uint32_t attributePoints = static_cast<uint32_t>(attributePoints_);
    uint32_t skillPoints = static_cast<uint32_t>(skillPoints_);
    stream.BeginBlock();
    stream.StreamUInt32("currentStats.charLevel", level_);
    stream.StreamUInt32("currentStats.experiencePoints", experience_);
    stream.StreamUInt32("modifierPoints", attributePoints);
    stream.StreamUInt32("skillPoints", skillPoints);
    stream.EndBlock();
    attributePoints_ = static_cast<int32_t>(attributePoints);
    skillPoints_ = static_cast<int32_t>(skillPoints);
}

} // namespace GAME
