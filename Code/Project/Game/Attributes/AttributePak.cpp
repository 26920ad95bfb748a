/*
 * Passes one record to five attribute stores and forwards each request to the store or stores
 * concerned. Loading comes first, since the Apply methods and AddDescription only read what the
 * stores then hold. Damage and its modifiers are applied by separate calls, while retaliation
 * applies both in one.
 */
#include "Game/Attributes/AttributePak.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameUtility.h"

namespace GAME {

void AttributePak::Load(std::string_view recordName) {
    recordName_ = std::string(recordName);
    ObjectManager& objects = ObjectManager::Instance();
    objects.LoadTable(recordName);
    // This call is virtual, so an override of LoadStores also takes effect through Load. Calling
    // LoadStores directly leaves recordName_ as it was.
    LoadStores(objects.GetLoadTable(recordName));
}

void AttributePak::LoadStores(const LoadTable& record) {
    charAttributes_.Load(record);
    skillAttributes_.Load(record);
    damageAttributes_.Load(record);
    retaliationAttributes_.Load(record);
    defenseAttributes_.Load(record);
}

void AttributePak::ApplyCharAttributes(CharacterStats& stats, uint32_t level) const {
    charAttributes_.Apply(stats, level);
}

void AttributePak::ApplySkillAttributes(SkillAttributeAccumulator& accumulator, uint32_t level) const {
    skillAttributes_.Apply(accumulator, level);
}

void AttributePak::ApplyDamage(CombatAttributeAccumulator& accumulator, uint32_t level) const {
    damageAttributes_.Apply(accumulator, level);
}

// Kept apart from ApplyDamage so that the caller chooses when the modifiers act on the damage in
// the accumulator.
void AttributePak::ApplyDamageModifiers(CombatAttributeAccumulator& accumulator, uint32_t level) const {
    damageAttributes_.ApplyModifier(accumulator, level);
}

void AttributePak::ApplyRetaliation(CombatAttributeAccumulator& accumulator, uint32_t level) const {
    // The retaliation's modifiers act only on the retaliation gathered in the same accumulator.
    retaliationAttributes_.Apply(accumulator, level);
    retaliationAttributes_.ApplyModifier(accumulator, level);
}

void AttributePak::ApplyDefense(CombatAttributeAccumulator& accumulator, uint32_t level) const {
    defenseAttributes_.Apply(accumulator, level);
}

void AttributePak::AddDescription(uint32_t level, int32_t textStyle, std::vector<DescriptionLine>& lines) const {
    DescriptionLines base;
    DescriptionLines modifiers;
    DescriptionLines bonuses;
    // Moves one group to the output and empties it, because the same lists are handed to several
    // stores in turn. Without the clear, the damage lines in base would appear again under
    // defence. The order of the flush calls is the order of the lines shown.
    const auto flush = [&](DescriptionLines& group) {
        AppendStyledLines(group, textStyle, lines);
        group.clear();
    };
    damageAttributes_.AddDescription(base, modifiers, bonuses, level);
    flush(base);
    flush(modifiers);
    flush(bonuses);
    defenseAttributes_.AddDescription(base, bonuses, level);
    flush(base);
    flush(bonuses);
    retaliationAttributes_.AddDescription(base, modifiers, bonuses, level);
    flush(base);
    flush(modifiers);
    flush(bonuses);
    DescriptionLines charLines;
    charAttributes_.AddDescription(base, charLines, level);
    flush(base);
    flush(charLines);
    DescriptionLines skillLines;
    skillAttributes_.AddDescription(skillLines, level);
    flush(skillLines);
}

} // namespace GAME
