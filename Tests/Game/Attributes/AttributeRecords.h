// Records and texts for the attribute tests: text records built from "key,value," lines, and a
// small set of description tags whose texts show their arguments plainly.
#pragma once

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Text/TextTokenizer.h"

#include <memory>
#include <string>
#include <string_view>

namespace GAME::Testing {

// Parses the text into a new table that the caller owns. Each entry needs its closing comma and
// line break, as in "characterLife,100;200,\n", where semicolons part the values by level. A table
// used as *Record(...) lives until the end of that full statement, long enough for a Load call but
// not for a pointer kept afterwards.
inline std::unique_ptr<LoadTable> Record(std::string_view text) {
    auto table = std::make_unique<LoadTable>();
    TextTokenizer tokenizer(text);
    table->ParseText(tokenizer);
    return table;
}

/// Defines the tags the attribute lines use, each showing its numbers in brackets.
inline void DefineAttributeTags() {
    // The tags go into the LocalizationManager singleton, so they stay defined for later tests in
    // the same process. In a text such as "[%.0f0-%.0f1]" the digit after the f is the number of
    // the argument and is not printed: 5 and 9 give "[5-9]". The leading spaces in many texts keep
    // the parts of a joined line apart, so an expected string must contain them.
    LocalizationManager& texts = LocalizationManager::Instance();
    for (const char* line : {
             "ChanceOfTag=<%.0f0 chance>",
             "tagIndent=>",
             "DamageSingleFormat=[%.0f0]",
             "DamageRangeFormat=[%.0f0-%.0f1]",
             "DamageReflexSingleFormat=[%.1f0 s]",
             "DamageReflexRangeFormat=[%.1f0-%.1f1 s]",
             "DamageInfluenceSingleFormat={%.0f0}",
             "DamageInfluenceRangeFormat={%.0f0-%.0f1}",
             "ImprovedTimeFormat= +%.0f0 time",
             "tagPerSecond= per second",
             "DamageSingleFormatTime= over %.0f0 s",
             "DamageRangeFormatTime= over %.0f0-%.0f1 s",
             "DamageFixedSingleFormatTime= for %.0f0 s",
             "DamageFixedRangeFormatTime= for %.0f0-%.0f1 s",
             "DamageFire= fire",
             "DamageCold= cold",
             "DamageStun= stun",
             "DamageFear= fear",
             "DamagePoison= poison",
             "DamageLightning= lightning",
             "DamageManaDrain= drain",
             "DamageManaBurnRatio= ratio %.0f0",
             "DamageModifierFire=+%.0f0 fire",
             "DamageDurationModifierFire=+%.0f0 burn",
             "DamageDurationPoison= poison",
             "DamageDurationRunSpeed= slow",
             "DamageBasePhysical= physical",
             "DamageBasePierceRatio=%.0f0 pierce",
             "tagDamageBaseFire= base fire",
             "GlobalChanceOfAllTag=All:",
             "GlobalPercentChanceOfAllTag=All %.0f0:",
             "GlobalChanceOfOneTag=One:",
             "GlobalPercentChanceOfOneTag=One %.0f0:",
             "DefenseFire=%.0f0 fire res",
             "DefenseCold=%.0f0 cold res",
             "DefenseLifeLeach=%.0f0 leech res",
             "DefenseStun=%.0f0 stun res",
             "DefenseAbsorptionProtection=%.0f0 armour",
             "DefenseAbsorptionProtectionBonus=+%.0f0 armour",
         }) {
        // A tag missing from this list has to be added by the test itself, in the same "tag=text"
        // form and to the same table.
        texts.ParseLine(line, "test", LocalizationManager::Table::Main);
    }
}

} // namespace GAME::Testing
