/*
 * Loads racial bonuses from record tables, adds their values for a level to a caller's running
 * sum, and turns them into description lines. Both factories go through Load and answer null when
 * nothing was loaded, so a caller has to test the pointer. The two Add methods let Matches decide
 * first and touch the sum only on a match, while the getters and the descriptions read the lists
 * without comparing races. After Load the lists are only read.
 */
#include "Game/Combat/RacialBonus.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/AttributeValues.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

std::unique_ptr<RacialBonus> RacialBonus::CreateFromRecordName(std::string_view recordName) {
    if (recordName.empty()) {
        return nullptr;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& record = objects.LoadTable(recordName);
    // The load hands back a reference, which cannot be null, so whether the record is missing has
    // to be asked of the depot, after the load.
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

// One filled list is enough to keep the bonus. A record with percentages but no races is kept, yet
// it never matches and describes nothing.
bool RacialBonus::IsEmpty() const {
    return races_.empty() && percentDamage_.empty() && absoluteDamage_.empty() && percentDefense_.empty() &&
           absoluteDefense_.empty();
}

// Names must be equal to the letter. The answer is yes or no, so a target sharing two races with
// this bonus still gets it once. An empty list on either side never matches.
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
    // Added, not assigned, so several bonuses pile up in one sum: 10 percent already there and 5
    // from this one give 15.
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

namespace {

/// The four lists with their text tags, in description order.
struct DescribedList {
    // Points into the bonus's own list, so an entry must not outlive the bonus.
    const std::vector<float>* values;
    const char* tag;
};

} // namespace

void RacialBonus::AppendDescriptionChange(uint32_t firstLevel, uint32_t secondLevel, int32_t textStyle,
                                          std::vector<DescriptionLine>& lines) const {
    const DescribedList lists[] = {
        {&percentDamage_, "RacialBonusPercentDamage"},
        {&absoluteDamage_, "RacialBonusAbsoluteDamage"},
        {&percentDefense_, "RacialBonusPercentDefense"},
        {&absoluteDefense_, "RacialBonusAbsoluteDefense"},
    };
    LocalizationManager& texts = LocalizationManager::Instance();
    for (const DescribedList& list : lists) {
        const float value = LevelValue(*list.values, secondLevel);
        // The comparison is exact, and the line shows the new value, not the difference: going
        // from 10 to 15 with two races gives two lines that both say 15. A value that drops to 0
        // still gets its lines.
        if (value == LevelValue(*list.values, firstLevel)) {
            continue;
        }
        for (const std::string& race : races_) {
            // The race's name tag is a narrow argument, which the format looks up as a tag.
            lines.emplace_back(textStyle,
                               texts.Format(list.tag, static_cast<double>(value), GameEngine::GetRaceTag(race)), false);
        }
    }
}

void RacialBonus::AppendDescription(uint32_t level, int32_t textStyle, std::vector<DescriptionLine>& lines) const {
    // Level 0 describes nothing: every value there is 0, the same as "no level" below it.
    if (level == 0) {
        return;
    }
    AppendDescriptionChange(0, level, textStyle, lines);
}

} // namespace GAME
