/*
 * Answers lookups from two sources: constant tables, reached through free functions, and the maps
 * and fields that GameConstants::Read fills from a record. Ids link the two, since the integers
 * that key the maps are the values of the rarity, classification and text style enums. A lookup
 * that misses gives a fallback, an empty value or null instead of failing. Read clears its maps
 * before refilling them, so a reference or pointer taken from a getter must not be kept across
 * another Read.
 */
#include "Game/Rules/GameConstants.h"

#include "Engine/Records/LoadTable.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GAME {

namespace {

struct NamedValue {
    std::string_view name;
    int32_t value;
};

// The ids are written out instead of following from the position because they jump from 6 to 8.
// ParseItemRarity casts them straight to ItemRarity, so each must match an enumerator.
constexpr NamedValue kRarities[] = {
    {"Common", 0}, {"Magical", 1}, {"Rare", 2},  {"Epic", 3},  {"Legendary", 4},
    {"Broken", 5}, {"Potion", 6},  {"Relic", 8}, {"Quest", 9},
};

// Indexed by two masteries, 0 to 7. The diagonal holds the single-mastery tags 01 to 08 and the
// other cells the pair tags 09 to 36. The table is symmetric, so the order of a pair does not
// matter: [0][1] and [1][0] are both "tagCClass36". A changed pair tag has to be changed in both
// of its cells.
constexpr std::string_view kClassTags[8][8] = {
    {"tagCClass01", "tagCClass36", "tagCClass34", "tagCClass31", "tagCClass27", "tagCClass22", "tagCClass16",
     "tagCClass09"},
    {"tagCClass36", "tagCClass02", "tagCClass35", "tagCClass32", "tagCClass28", "tagCClass23", "tagCClass17",
     "tagCClass10"},
    {"tagCClass34", "tagCClass35", "tagCClass03", "tagCClass33", "tagCClass29", "tagCClass24", "tagCClass18",
     "tagCClass11"},
    {"tagCClass31", "tagCClass32", "tagCClass33", "tagCClass04", "tagCClass30", "tagCClass25", "tagCClass19",
     "tagCClass12"},
    {"tagCClass27", "tagCClass28", "tagCClass29", "tagCClass30", "tagCClass05", "tagCClass26", "tagCClass20",
     "tagCClass13"},
    {"tagCClass22", "tagCClass23", "tagCClass24", "tagCClass25", "tagCClass26", "tagCClass06", "tagCClass21",
     "tagCClass14"},
    {"tagCClass16", "tagCClass17", "tagCClass18", "tagCClass19", "tagCClass20", "tagCClass21", "tagCClass07",
     "tagCClass15"},
    {"tagCClass09", "tagCClass10", "tagCClass11", "tagCClass12", "tagCClass13", "tagCClass14", "tagCClass15",
     "tagCClass08"},
};

// The views point at string literals, so the tags handed out by the race lookups stay valid for
// the whole run.
struct RaceTags {
    std::string_view race;
    std::string_view singular;
    std::string_view plural;
};

constexpr RaceTags kRaces[] = {
    {"Plant", "tagRace01", "tagRace01P"},     {"Animal", "tagRace02", "tagRace02P"},
    {"Beast", "tagRace03", "tagRace03P"},     {"Beastman", "tagRace04", "tagRace04P"},
    {"Insectoid", "tagRace05", "tagRace05P"}, {"Undead", "tagRace06", "tagRace06P"},
    {"Demon", "tagRace07", "tagRace07P"},     {"Gorvane", "tagRace08", "tagRace08P"},
    {"Darivoz", "tagRace09", "tagRace09P"},   {"Construct", "tagRace10", "tagRace10P"},
    {"Magical", "tagRace11", "tagRace11P"},   {"Device", "tagRace12", "tagRace12P"},
};
constexpr std::string_view kUnknownRace = "noTagUnknownRace";

// Rows: the requested action type; columns: the type of the action running now.
constexpr int8_t kActionFilter[20][20] = {
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    {0, 2, 2, 0, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 0, 1, 1, 2},
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    {0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 2},
    {0, 0, 2, 0, 0, 0, 1, 1, 0, 2, 2, 2, 2, 0, 0, 2, 2, 1, 1, 2},
    {0, 0, 2, 0, 0, 0, 1, 1, 0, 2, 2, 2, 2, 0, 0, 2, 2, 1, 1, 2},
    {0, 0, 2, 0, 0, 0, 1, 2, 0, 2, 2, 2, 2, 0, 0, 2, 2, 2, 2, 2},
    {0, 0, 2, 0, 1, 1, 1, 1, 0, 2, 2, 2, 2, 0, 0, 2, 2, 1, 1, 2},
    {0, 0, 2, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 0, 0, 2, 2, 2, 2, 2},
    {0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 2, 2, 1, 1, 2},
    {0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 2, 2, 1, 1, 2},
    {0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 2, 2, 1, 1, 2},
    {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0},
    {0, 0, 2, 0, 1, 1, 0, 1, 0, 2, 2, 2, 2, 2, 0, 2, 2, 2, 2, 1},
    {0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2},
    {0, 0, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2, 2, 2, 2, 2},
    {0, 0, 2, 0, 0, 0, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2, 2, 2, 2, 2},
    {0, 0, 2, 0, 1, 0, 2, 2, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2, 1, 2},
    {0, 0, 2, 0, 0, 0, 2, 2, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2},
    {0, 0, 2, 0, 0, 0, 2, 2, 0, 2, 2, 2, 0, 1, 0, 2, 2, 2, 2, 1},
};

// The position is the style id, so the order must follow TextStyle exactly: index 2 is
// "ItemNameCommon", as is TextStyle::ItemNameCommon. A key left out would still compile, but it
// would shift the later ones and leave an empty key at the end.
constexpr std::string_view kTextStyleKeys[kTextStyleCount] = {
    "Default",
    "ItemBanner",
    "ItemNameCommon",
    "ItemNameMagical",
    "ItemNameRare",
    "ItemNameEpic",
    "ItemNameLegendary",
    "ItemNameBroken",
    "ItemNamePotion",
    "ItemNameRelic",
    "ItemNameQuest",
    "ItemDescription",
    "ItemBaseStats",
    "ItemBonuses",
    "ItemRequirements",
    "ItemSetName",
    "ItemSetDescription",
    "ItemSetComponentNotAvailable",
    "ItemSetComponentAvailable",
    "ItemSetBonuses",
    "ItemRelicName",
    "ItemRelicNumber",
    "ItemRelicDescription",
    "ItemRelicBonus",
    "ItemRelicCompleteTitle",
    "ItemDirections",
    "ItemSkillHeading",
    "ItemSkillName",
    "SkillName",
    "SkillDescription",
    "SkillLevelTitles",
    "SkillStatsCurrent",
    "SkillStatsNext",
    "SkillRequirements",
    "SkillRequirementsNotMet",
    "PetSkillNameCurrent",
    "PetSkillNameNext",
    "PetSkillStatsCurrent",
    "PetSkillStatsNext",
};

// Ties a rarity id to the two record keys of its display and to the text style of its name.
struct RarityKeys {
    int32_t rarity;
    const char* colour;
    const char* sparkle;
    TextStyle style;
};

// Common, id 0, has no row on purpose of lookup: GetRarityDisplay(0) falls back to a default
// RarityDisplay, whose style is already ItemNameCommon.
constexpr RarityKeys kRarityKeys[] = {
    {1, "magicalItemColor", "magicalItemSparkle", TextStyle::ItemNameMagical},
    {2, "rareItemColor", "rareItemSparkle", TextStyle::ItemNameRare},
    {3, "epicItemColor", "epicItemSparkle", TextStyle::ItemNameEpic},
    {4, "legendaryItemColor", "legendaryItemSparkle", TextStyle::ItemNameLegendary},
    {5, "brokenItemColor", "brokenItemSparkle", TextStyle::ItemNameBroken},
    {6, "potionItemColor", "potionItemSparkle", TextStyle::ItemNamePotion},
    {8, "relicItemColor", "relicItemSparkle", TextStyle::ItemNameRelic},
    {9, "questItemColor", "questItemSparkle", TextStyle::ItemNameQuest},
};

// Colour texts pass through a buffer of 1023 characters where they are read, so longer ones are
// cut there.
constexpr size_t kColourTextLimit = 1023;

std::wstring ReadColour(const LoadTable& record, const char* key) {
    std::wstring colour = Utf8ToWide(record.GetString(key, ""));
    // The limit counts wide characters after the conversion, not UTF-8 bytes; a text of exactly
    // 1023 is kept whole.
    if (colour.size() > kColourTextLimit) {
        colour.resize(kColourTextLimit);
    }
    return colour;
}

// A loot chance is read as a float and kept as a whole percentage: truncated toward zero,
// negative (and not-a-number) values giving 0.
uint32_t ReadChance(const LoadTable& record, const std::string& key) {
    const float value = record.GetFloat(key, 0.0f);
    // Written as a negated test because every comparison with not-a-number is false; "value <= 0"
    // would let it through to the cast below.
    if (!(value > 0.0f)) {
        return 0;
    }
    // The largest uint32_t, 4294967295, becomes 4294967296 as a float. The test must therefore be
    // >=, since casting that value would be undefined; the next lower float, 4294967040, still
    // fits.
    if (value >= static_cast<float>(std::numeric_limits<uint32_t>::max())) {
        return std::numeric_limits<uint32_t>::max();
    }
    // 12.9 becomes 12, and a chance below one percent such as 0.5 becomes 0.
    return static_cast<uint32_t>(value);
}

// The suffix completes each key: "HeroChest" makes the third one "prefixOnlyModifierHeroChest". A
// key absent from the record gives a chance of 0.
LootRandomizerModifiers ReadLootModifiers(const LoadTable& record, const std::string& suffix) {
    LootRandomizerModifiers modifiers;
    modifiers.noPrefixNoSuffix = ReadChance(record, "noPrefixNoSuffixModifier" + suffix);
    modifiers.bothPrefixSuffix = ReadChance(record, "bothPrefixSuffixModifier" + suffix);
    modifiers.prefixOnly = ReadChance(record, "prefixOnlyModifier" + suffix);
    modifiers.suffixOnly = ReadChance(record, "suffixOnlyModifier" + suffix);
    modifiers.brokenOnly = ReadChance(record, "brokenOnlyModifier" + suffix);
    return modifiers;
}

} // namespace

ItemRarity ParseItemRarity(std::string_view name) {
    for (const NamedValue& entry : kRarities) {
        if (entry.name == name) {
            return static_cast<ItemRarity>(entry.value);
        }
    }
    // Callers cannot tell an unknown name from a real "Common". Case counts too, so "epic" ends up
    // here.
    return ItemRarity::Common;
}

MonsterClassification ParseMonsterClassification(std::string_view name) {
    if (name == "Champion") {
        return MonsterClassification::Champion;
    }
    if (name == "Hero") {
        return MonsterClassification::Hero;
    }
    if (name == "Boss") {
        return MonsterClassification::Boss;
    }
    // "Common" has no test of its own and arrives here with the unknown names.
    return MonsterClassification::Common;
}

MonsterClassification ParseLootClassification(std::string_view name) {
    const MonsterClassification classification = ParseMonsterClassification(name);
    // Boss is folded into Common because the chest table has entries for ids 0 to 2 only; a Boss
    // id would find nothing in FindChestLootModifiers.
    return classification == MonsterClassification::Boss ? MonsterClassification::Common : classification;
}

std::string_view GetClassTag(int32_t mastery) {
    // Pairing a mastery with itself picks the diagonal, so mastery 3 gives "tagCClass04".
    return GetClassTag(mastery, mastery);
}

std::string_view GetClassTag(int32_t first, int32_t second) {
    if (first < 0 || first >= 8 || second < 0 || second >= 8) {
        // This view has a null data pointer, so test empty() before passing data() to anything
        // that expects a C string.
        return {};
    }
    return kClassTags[first][second];
}

// Matches the race name exactly. A miss still gives a tag, never an empty view, so testing for
// empty() does not detect an unknown race.
std::string_view GetRaceTag(std::string_view race) {
    for (const RaceTags& entry : kRaces) {
        if (entry.race == race) {
            return entry.singular;
        }
    }
    return kUnknownRace;
}

std::string_view GetRaceTagPlural(std::string_view race) {
    for (const RaceTags& entry : kRaces) {
        if (entry.race == race) {
            return entry.plural;
        }
    }
    return kUnknownRace;
}

ActionFilter GetActionFilter(int32_t requestedType, int32_t currentType) {
    // Both types are checked before they index the table, so a negative or too large type never
    // reads outside it.
    if (requestedType < 0 || requestedType >= 20 || currentType < 0 || currentType >= 20) {
        return ActionFilter::Reject;
    }
    // The argument order matters, as the table is not symmetric: requesting 1 while 0 runs reads
    // [1][0] = 0, RunNow, but requesting 0 while 1 runs reads [0][1] = 2, Reject. Requesting 1
    // while 14 runs gives 1, HoldPending. The cells must stay within 0 to 2 to match ActionFilter.
    return static_cast<ActionFilter>(kActionFilter[requestedType][currentType]);
}

std::string_view GetTextStyleKey(int32_t style) {
    if (style < 0 || style >= kTextStyleCount) {
        return {};
    }
    return kTextStyleKeys[style];
}

// Every style gets an entry even if the record lacks its keys, so a missing key and an id outside
// the table look alike to the getters: empty name, indent 0. Style 1, for example, reads
// "ItemBanner" and "ItemBannerIndent".
void TextStyleTable::Load(const LoadTable& record) {
    entries_.clear();
    for (int32_t style = 0; style < kTextStyleCount; ++style) {
        const std::string key(kTextStyleKeys[style]);
        Entry entry;
        entry.name = record.GetString(key, "");
        entry.indent = static_cast<float>(record.GetInt(key + "Indent", 0));
        entries_.emplace(style, std::move(entry));
    }
}

const std::string& TextStyleTable::GetName(int32_t style) const {
    // Static because the function returns a reference, which must outlive the call even on a miss.
    static const std::string kNone;
    const auto it = entries_.find(style);
    return it != entries_.end() ? it->second.name : kNone;
}

float TextStyleTable::GetIndent(int32_t style) const {
    const auto it = entries_.find(style);
    return it != entries_.end() ? it->second.indent : 0.0f;
}

void GameConstants::Read(const LoadTable& record) {
    armorDefensiveAbsorption = record.GetFloat("armorDefensiveAbsorption", 0.0f);
    ranges = {record.GetFloat("meleeRange", 0.0f), record.GetFloat("shortRange", 0.0f),
              record.GetFloat("moderateRange", 0.0f), record.GetFloat("longRange", 0.0f),
              record.GetFloat("maximumRange", 0.0f)};
    minRotationSpeed = record.GetFloat("minRotationSpeed", 0.0f);
    maxRotationSpeed = record.GetFloat("maxRotationSpeed", 0.0f);
    pathSlowdownLength = record.GetFloat("pathSlowdownLength", 0.0f);
    minPlayerRotationSpeed = record.GetFloat("minPlayerRotationSpeed", 0.0f);
    maxPlayerRotationSpeed = record.GetFloat("maxPlayerRotationSpeed", 0.0f);
    playerPathSlowdownLength = record.GetFloat("playerPathSlowdownLength", 0.0f);
    marketPurchaseSound = record.GetString("marketPurchaseSound", "");
    marketSaleSound = record.GetString("marketSaleSound", "");
    experienceEquation = record.GetString("experienceEquation", "");
    deathPenaltyEquation = record.GetString("deathPenaltyEquation", "");
    deathPenaltyMin = record.GetInt("deathPenaltyMin", 0);
    deathPenaltyMax = record.GetInt("deathPenaltyMax", 0);

    // emplace keeps an entry that already exists, so without this clear a second Read would leave
    // the old displays in place.
    rarityDisplay_.clear();
    for (const RarityKeys& keys : kRarityKeys) {
        RarityDisplay display;
        display.colour = ReadColour(record, keys.colour);
        display.sparkle = record.GetString(keys.sparkle, "");
        display.textStyle = static_cast<int32_t>(keys.style);
        rarityDisplay_.emplace(keys.rarity, std::move(display));
    }
    itemForearmAnimationName = record.GetString("itemForearmAnimationName", "");

    monsterColours_.clear();
    // The keys are the MonsterClassification values, so Hero, 2, gets "heroMonsterColor".
    monsterColours_[0] = ReadColour(record, "commonMonsterColor");
    monsterColours_[1] = ReadColour(record, "championMonsterColor");
    monsterColours_[2] = ReadColour(record, "heroMonsterColor");
    monsterColours_[3] = ReadColour(record, "bossMonsterColor");

    camera.distanceMin = record.GetFloat("CameraDistanceMin", 0.0f);
    camera.distanceMax = record.GetFloat("CameraDistanceMax", 0.0f);
    camera.pitchMin = record.GetFloat("CameraPitchMin", 0.0f);
    camera.pitchMax = record.GetFloat("CameraPitchMax", 0.0f);
    camera.distanceDefault = record.GetFloat("CameraDistanceDefault", 0.0f);
    camera.pitchDefault = record.GetFloat("CameraPitchDefault", 0.0f);

    monsterAttributePak = record.GetString("monsterAttributePak", "");
    playerAttributePak = record.GetString("playerAttributePak", "");
    petAttributePak = record.GetString("petAttributePak", "");

    // The sack sizes are integers in the record and are widened to float here.
    sack0Dimensions = {static_cast<float>(record.GetInt("UICharWindowInventorySack0DimsX", 0)),
                       static_cast<float>(record.GetInt("UICharWindowInventorySack0DimsY", 0))};
    sack1Dimensions = {static_cast<float>(record.GetInt("UICharWindowInventorySack1DimsX", 0)),
                       static_cast<float>(record.GetInt("UICharWindowInventorySack1DimsY", 0))};
    record.GetIntArray("skillMasteryTierLevel", masteryTierLevels);
    textStyles.Load(record);

    creatureLoot_.clear();
    chestLoot_.clear();
    // The position in this array is the classification id, so it must keep the order of
    // MonsterClassification.
    const char* const kClasses[] = {"Common", "Champion", "Hero", "Boss"};
    for (int32_t c = 0; c < 4; ++c) {
        creatureLoot_.emplace(c, ReadLootModifiers(record, kClasses[c]));
    }
    // Stops before Boss, so FindChestLootModifiers(3) returns null while the creature table has
    // all four. Champion, 1, reads keys such as "brokenOnlyModifierChampionChest".
    for (int32_t c = 0; c < 3; ++c) {
        chestLoot_.emplace(c, ReadLootModifiers(record, std::string(kClasses[c]) + "Chest"));
    }
}

const GameConstants::RarityDisplay& GameConstants::GetRarityDisplay(int32_t rarity) const {
    // Shared answer for ids without a row, such as 0 and 7: no colour, no sparkle, and the
    // ItemNameCommon style.
    static const RarityDisplay kNone;
    const auto it = rarityDisplay_.find(rarity);
    return it != rarityDisplay_.end() ? it->second : kNone;
}

const std::wstring& GameConstants::GetMonsterClassColor(int32_t classification) const {
    static const std::wstring kNone;
    const auto it = monsterColours_.find(classification);
    return it != monsterColours_.end() ? it->second : kNone;
}

// The pointer leads into the map, which keeps ownership. Callers must test it for null and must
// not hold it past the next Read.
const LootRandomizerModifiers* GameConstants::FindCreatureLootModifiers(int32_t classification) const {
    const auto it = creatureLoot_.find(classification);
    return it != creatureLoot_.end() ? &it->second : nullptr;
}

const LootRandomizerModifiers* GameConstants::FindChestLootModifiers(int32_t classification) const {
    const auto it = chestLoot_.find(classification);
    return it != chestLoot_.end() ? &it->second : nullptr;
}

} // namespace GAME
