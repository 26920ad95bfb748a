/*
 * Fills a reward from a record, with zero or an empty name for a missing key, and copies numbers
 * between rewards.
 */
#include "Game/Characters/Bonus.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

void Bonus::Load(const LoadTable& record) {
    lifePoints = record.GetFloat("bonusLifePoints", 0.0f);
    lifePercent = record.GetFloat("bonusLifePercent", 0.0f);
    manaPoints = record.GetFloat("bonusManaPoints", 0.0f);
    manaPercent = record.GetFloat("bonusManaPercent", 0.0f);
    gold = record.GetInt("bonusGoldPoints", 0);
    skillPoints = record.GetInt("bonusSkillPoints", 0);
    attributePoints = record.GetInt("bonusAttributePoints", 0);
    experience = static_cast<uint32_t>(record.GetInt("bonusExperiencePoints", 0));
    effectName = record.GetString("bonusEffectName", "");
}

void Bonus::CopyValues(const Bonus& other) {
    // Assigning the whole struct covers fields added later; the name is moved aside first because
    // that assignment overwrites it.
    std::string keptName = std::move(effectName);
    *this = other;
    effectName = std::move(keptName);
}

} // namespace GAME
