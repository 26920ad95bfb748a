// The text tags the game's rules look up because of a record's keys. Most texts a record shows are
// named in its values ("tagItemShortSword"), but an attribute is described by a tag that belongs
// to its kind: a skill giving "defensivePhysical" shows the text "DefensePhysical", a ring giving
// "characterStrength" the text "CharacterStrength". The kinds' tables give these tags; a record
// that sets a kind's key makes the game look its tag up, so the tag must be in every language.
// Builder thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace GAME {

/// The tags the rules format when a record holds `key` with a value other than 0: the
/// description of the character, skill, damage, retaliation or defence attribute whose key it
/// is, and the chance text a chance key adds. Empty for a key no attribute kind reads.
const std::vector<std::string>& RuleTextTagsOfKey(std::string_view key);

/// Whether the value of `key` is itself the name of a text tag that the game looks up: a key
/// ending in "Tag" ("characterBaseAttackSpeedTag", "ZoneNameTag").
bool KeyNamesTextTag(std::string_view key);

} // namespace GAME
