// The tuning values of a game that belong to no single creature, item or skill, as read from the
// game constants record, and the fixed tables beside them: item rarities and their display, monster
// classifications and their colours, loot-modifier chances, mastery class-name tags, race tags, the
// character action filter and the text styles. The GameEngine holds one GameConstants, fills it
// while it is constructed and answers the game's questions about it; the fixed tables are free
// functions. Read on the main thread during construction, then only read, from any thread.
#pragma once

#include "Game/Items/LootRandomizerModifiers.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class LoadTable;

/// Item rarity ids as records and saves carry them; 7 is never produced.
enum class ItemRarity : int32_t {
    Common = 0,
    Magical = 1,
    Rare = 2,
    Epic = 3,
    Legendary = 4,
    Broken = 5,
    Potion = 6,
    Relic = 8,
    Quest = 9,
};

/// Monster classification ids ("monsterClassification" of creature records). Loot of chests and
/// fixed items uses the first three only.
enum class MonsterClassification : int32_t {
    Common = 0,
    Champion = 1,
    Hero = 2,
    Boss = 3,
};

/// What the character controllers do with a requested action while another one runs.
enum class ActionFilter : int32_t {
    RunNow = 0,
    HoldPending = 1,
    Reject = 2,
};

/// The 39 text styles of description lines, numbered as description lines carry them.
enum class TextStyle : int32_t {
    Default = 0,
    ItemBanner,
    ItemNameCommon,
    ItemNameMagical,
    ItemNameRare,
    ItemNameEpic,
    ItemNameLegendary,
    ItemNameBroken,
    ItemNamePotion,
    ItemNameRelic,
    ItemNameQuest,
    ItemDescription,
    ItemBaseStats,
    ItemBonuses,
    ItemRequirements,
    ItemSetName,
    ItemSetDescription,
    ItemSetComponentNotAvailable,
    ItemSetComponentAvailable,
    ItemSetBonuses,
    ItemRelicName,
    ItemRelicNumber,
    ItemRelicDescription,
    ItemRelicBonus,
    ItemRelicCompleteTitle,
    ItemDirections,
    ItemSkillHeading,
    ItemSkillName,
    SkillName,
    SkillDescription,
    SkillLevelTitles,
    SkillStatsCurrent,
    SkillStatsNext,
    SkillRequirements,
    SkillRequirementsNotMet,
    PetSkillNameCurrent,
    PetSkillNameNext,
    PetSkillStatsCurrent,
    PetSkillStatsNext,
};
inline constexpr int32_t kTextStyleCount = 39;

/// "Common" 0 ... "Quest" 9, by exact comparison; any other name is Common.
ItemRarity ParseItemRarity(std::string_view name);
/// The four-way form: "Common", "Champion", "Hero", "Boss"; anything else is Common.
MonsterClassification ParseMonsterClassification(std::string_view name);
/// The three-way form of loot: "Boss" and anything unknown are Common.
MonsterClassification ParseLootClassification(std::string_view name);

/// The class-name tag of one mastery (the diagonal) or of a pair; empty outside 0..7.
std::string_view GetClassTag(int32_t mastery);
std::string_view GetClassTag(int32_t first, int32_t second);
/// The singular and plural tags of a race; "noTagUnknownRace" for a race not in the table.
std::string_view GetRaceTag(std::string_view race);
std::string_view GetRaceTagPlural(std::string_view race);
/// The cell of the 20 by 20 action filter; Reject when either type is outside 0..19.
ActionFilter GetActionFilter(int32_t requestedType, int32_t currentType);
/// The record key of a text style ("Default" ... "PetSkillStatsNext"); empty outside 0..38.
std::string_view GetTextStyleKey(int32_t style);

/// The style table of description lines: for each style id, the font-style record its key names
/// and its indent.
class TextStyleTable {
public:
    struct Entry {
        std::string name;
        float indent = 0.0f;
    };

    /// Reads every style key and the same key with "Indent" after it (an integer, kept as a
    /// float) from the record; the table is replaced.
    void Load(const LoadTable& record);
    /// Empty when the id has no entry.
    const std::string& GetName(int32_t style) const;
    /// 0 when the id has no entry.
    float GetIndent(int32_t style) const;

private:
    std::map<int32_t, Entry> entries_;
};

/// The values of the game constants record that the GameEngine keeps. The record's sounds,
/// equations, camera set-up and attribute packs are the GameEngine's own to make from it.
class GameConstants {
public:
    struct RarityDisplay {
        std::wstring colour;
        std::string sparkle;
        int32_t textStyle = static_cast<int32_t>(TextStyle::ItemNameCommon);
    };
    struct Camera {
        float distanceMin = 0.0f;
        float distanceMax = 0.0f;
        float pitchMin = 0.0f;
        float pitchMax = 0.0f;
        float distanceDefault = 0.0f;
        float pitchDefault = 0.0f; ///< degrees
    };

    /// Reads the scalar keys in the record's order (missing numbers read 0, texts empty), the
    /// rarity and monster colour tables, the camera keys, the sack sizes, the mastery tiers, the
    /// text styles and the loot-modifier tables. Everything read before is replaced.
    void Read(const LoadTable& record);

    float armorDefensiveAbsorption = 0.0f;
    std::array<float, 5> ranges{}; ///< melee, short, moderate, long, maximum
    float minRotationSpeed = 0.0f;
    float maxRotationSpeed = 0.0f;
    float pathSlowdownLength = 0.0f;
    float minPlayerRotationSpeed = 0.0f;
    float maxPlayerRotationSpeed = 0.0f;
    float playerPathSlowdownLength = 0.0f;
    std::string marketPurchaseSound;
    std::string marketSaleSound;
    std::string experienceEquation;
    std::string deathPenaltyEquation;
    int32_t deathPenaltyMin = 0;
    int32_t deathPenaltyMax = 0;
    std::string itemForearmAnimationName;
    Camera camera;
    std::string monsterAttributePak;
    std::string playerAttributePak;
    std::string petAttributePak;
    std::array<float, 2> sack0Dimensions{}; ///< cells across and down
    std::array<float, 2> sack1Dimensions{};
    std::vector<int32_t> masteryTierLevels;
    TextStyleTable textStyles;

    const RarityDisplay& GetRarityDisplay(int32_t rarity) const;
    /// Empty text for a classification without an entry.
    const std::wstring& GetMonsterClassColor(int32_t classification) const;
    /// The creature entry (Common to Boss) or the chest entry (Common to Hero); null when absent.
    const LootRandomizerModifiers* FindCreatureLootModifiers(int32_t classification) const;
    const LootRandomizerModifiers* FindChestLootModifiers(int32_t classification) const;

private:
    std::map<int32_t, RarityDisplay> rarityDisplay_;
    std::map<int32_t, std::wstring> monsterColours_;
    std::map<int32_t, LootRandomizerModifiers> creatureLoot_;
    std::map<int32_t, LootRandomizerModifiers> chestLoot_;
};

} // namespace GAME
