#include "RuleTextTags.h"

#include "Game/Attributes/CharAttribute.h"
#include "Game/Attributes/DamageKinds.h"
#include "Game/Attributes/DefenseKinds.h"
#include "Game/Attributes/SkillAttribute.h"

#include <algorithm>
#include <map>

namespace GAME {

namespace {

/// Shown before an attribute's text when it applies only by chance.
constexpr std::string_view kChanceTag = "ChanceOfTag";

using KeyTags = std::map<std::string, std::vector<std::string>, std::less<>>;

void Add(KeyTags& tags, const std::string& key, std::string_view tag) {
    if (key.empty() || tag.empty()) {
        return;
    }
    std::vector<std::string>& list = tags[key];
    if (std::find(list.begin(), list.end(), tag) == list.end()) {
        list.emplace_back(tag);
    }
}

void AddDamageKinds(KeyTags& tags, std::span<const DamageKindRow> rows) {
    for (const DamageKindRow& row : rows) {
        // The weapon's base and plain physical damage are written through the damage formats
        // alone, and hidden influences are never described.
        if (row.textTag.empty() || row.textTag == "Not Used" || row.TextGroup() == DamageTextGroup::None) {
            continue;
        }
        for (const std::string* key : {&row.minKey, &row.maxKey, &row.durationMinKey, &row.durationMaxKey,
                                       &row.modifierKey, &row.durationModifierKey, &row.ratioKey}) {
            Add(tags, *key, row.textTag);
        }
        Add(tags, row.chanceKey, kChanceTag);
    }
}

KeyTags BuildKeyTags() {
    KeyTags tags;
    for (const CharAttributeKindRow& row : CharAttributeKindRows()) {
        // A weapon's speed is described by the word its record names, not by the kind's tag.
        if (row.group != CharAttributeGroup::ValBaseAttackSpeed) {
            Add(tags, row.recordKey, row.textTag);
        }
    }
    for (const SkillAttributeKindRow& row : SkillAttributeKindRows()) {
        Add(tags, row.recordKey, row.textTag);
        Add(tags, row.chanceKey, kChanceTag);
    }
    for (const DefenseKindRow& row : DefenseKindRows()) {
        if (row.special == DefenseSpecial::NoText) {
            continue;
        }
        Add(tags, row.valueKey, row.textTag);
        Add(tags, row.chanceKey, kChanceTag);
    }
    AddDamageKinds(tags, DamageKindRows());
    AddDamageKinds(tags, RetaliationKindRows());
    return tags;
}

} // namespace

const std::vector<std::string>& RuleTextTagsOfKey(std::string_view key) {
    static const KeyTags tags = BuildKeyTags();
    static const std::vector<std::string> none;
    const auto it = tags.find(key);
    return it != tags.end() ? it->second : none;
}

bool KeyNamesTextTag(std::string_view key) {
    return key.size() > 3 && key.ends_with("Tag");
}

} // namespace GAME
