#include "Game/Combat/RacialBonus.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/TableDepot.h"
#include "Game/Attributes/AttributeValues.h"

namespace GAME {

std::unique_ptr<RacialBonus> RacialBonus::CreateFromRecordName(std::string_view recordName) {
    if (recordName.empty()) {
        return nullptr;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& record = objects.LoadTable(recordName);
    if (objects.GetTableDepot().IsMissing(recordName)) {
        return nullptr;
    }
    return Create(record);
}

std::unique_ptr<RacialBonus> RacialBonus::Create(const LoadTable& record) {
    auto bonus = std::make_unique<RacialBonus>();
    bonus->Load(record);
    if (bonus->IsEmpty()) {
        return nullptr;
    }
    return bonus;
}

void RacialBonus::Load(const LoadTable& record) {
    record.GetStringArray("racialBonusRace", races_);
    record.GetFloatArray("racialBonusPercentDamage", percentDamage_);
    record.GetFloatArray("racialBonusAbsoluteDamage", absoluteDamage_);
    record.GetFloatArray("racialBonusPercentDefense", percentDefense_);
    record.GetFloatArray("racialBonusAbsoluteDefense", absoluteDefense_);
}

bool RacialBonus::IsEmpty() const {
    return races_.empty() && percentDamage_.empty() && absoluteDamage_.empty() && percentDefense_.empty() &&
           absoluteDefense_.empty();
}

bool RacialBonus::Matches(const std::vector<std::string>& races) const {
    for (const std::string& race : races) {
        for (const std::string& own : races_) {
            if (race == own) {
                return true;
            }
        }
    }
    return false;
}

float RacialBonus::GetPercentDamage(uint32_t level) const {
    return LevelValue(percentDamage_, level);
}
float RacialBonus::GetAbsoluteDamage(uint32_t level) const {
    return LevelValue(absoluteDamage_, level);
}
float RacialBonus::GetPercentDefense(uint32_t level) const {
    return LevelValue(percentDefense_, level);
}
float RacialBonus::GetAbsoluteDefense(uint32_t level) const {
    return LevelValue(absoluteDefense_, level);
}

bool RacialBonus::AddDamageBonus(const std::vector<std::string>& targetRaces, RacialBonusSum& sum,
                                 uint32_t level) const {
    if (!Matches(targetRaces)) {
        return false;
    }
    sum.percent += GetPercentDamage(level);
    sum.absolute += GetAbsoluteDamage(level);
    return true;
}

bool RacialBonus::AddDefenseBonus(const std::vector<std::string>& attackerRaces, RacialBonusSum& sum,
                                  uint32_t level) const {
    if (!Matches(attackerRaces)) {
        return false;
    }
    sum.percent += GetPercentDefense(level);
    sum.absolute += GetAbsoluteDefense(level);
    return true;
}

} // namespace GAME
