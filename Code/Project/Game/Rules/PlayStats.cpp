/*
 * Counts what a character does over its play time and turns the counts into a score, achievement
 * progress and a text report. Game events raise the counters; AddPlayTime advances the clock that
 * dates recent damage and divides the per-second figures. The report is kept as two lists of
 * lines, which BuildReport makes anew only when changed_ is set, and PrintReport and LogReport go
 * through it before they write. Stream carries the basic counters, and the score equation reads
 * several of them by name through GetVariable.
 */
#include "Game/Rules/PlayStats.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Format.h"
#include "Utility/Log.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace GAME {

namespace {

// The position in the table is the type number, so 5 is Cold and 6 is Fire; inserting a name in
// the middle would shift all later ones. Should the array size exceed the number of names, the
// extra places hold empty names, not "Unknown".
constexpr std::array<std::string_view, 46> kCombatTypeNames{
    "CombatAttributeType_Unknown",
    "CombatAttributeType_PhysicalPierce",
    "CombatAttributeType_Physical",
    "CombatAttributeType_PierceRatio",
    "CombatAttributeType_Pierce",
    "CombatAttributeType_Cold",
    "CombatAttributeType_Fire",
    "CombatAttributeType_Poison",
    "CombatAttributeType_Lightning",
    "CombatAttributeType_Life",
    "CombatAttributeType_ManaBurn         ",
    "CombatAttributeType_Disruption",
    "CombatAttributeType_PercentCurrentLife",
    "CombatAttributeType_Bleeding",
    "CombatAttributeType_TotalSpeed",
    "CombatAttributeType_AttackSpeed",
    "CombatAttributeType_SpellCastSpeed",
    "CombatAttributeType_RunSpeed",
    "CombatAttributeType_LifeLeach",
    "CombatAttributeType_ManaLeach",
    "CombatAttributeType_OffensiveAbility",
    "CombatAttributeType_DefensiveAbility",
    "CombatAttributeType_OffensiveReduction",
    "CombatAttributeType_DefensiveReduction",
    "CombatAttributeType_Fumble",
    "CombatAttributeType_ProjectileFumble",
    "CombatAttributeType_TotalDamageReductionPercent",
    "CombatAttributeType_TotalDamageReductionAbsolute",
    "CombatAttributeType_TotalResistanceReductionPercent",
    "CombatAttributeType_TotalResistanceReductionAbsolute",
    "CombatAttributeType_AbsorptionProtection",
    "CombatAttributeType_Absorption",
    "CombatAttributeType_Protection",
    "CombatAttributeType_ArmorRating",
    "CombatAttributeType_Stun",
    "CombatAttributeType_Trap",
    "CombatAttributeType_Freeze",
    "CombatAttributeType_Petrify",
    "CombatAttributeType_Immobilize",
    "CombatAttributeType_Taunt",
    "CombatAttributeType_Convert",
    "CombatAttributeType_Fear",
    "CombatAttributeType_Confusion",
    "CombatAttributeType_BlockModifier",
    "CombatAttributeType_Reflect",
    "CombatAttributeType_ElementalGroup",
};

// Indexed by the reduction kind used as key in damageReduced_, so the order matters here too: 3
// prints as "Protection" and 5 as "Blocked".
constexpr std::array<std::string_view, 8> kReductionNames{
    "Unknown", "AbsorbtionProtection", "Absorbtion", "Protection", "ArmorRating",
    "Blocked", "ArmorAbsorbed",        "Resisted",
};

constexpr std::array<std::string_view, 5> kHealNames{"Unknown", "Potion", "Skill", "Regeneration", "Shrine"};

template <size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, int32_t index) {
    // The sign is tested before the cast, since -1 would turn into a huge index. Anything outside
    // the table, such as -1 or N itself, gives "Unknown".
    return index >= 0 && static_cast<size_t>(index) < N ? names[static_cast<size_t>(index)]
                                                        : std::string_view("Unknown");
}

// Climbs from the object's own class through its parents, so an item of a class derived from the
// named one matches as well. The comparison is by exact name.
bool IsOfClass(const Object& object, std::string_view className) {
    for (const RTTI_ClassInfo* info = &object.GetClassInfo(); info != nullptr; info = info->GetParent()) {
        if (info->GetName() == className) {
            return true;
        }
    }
    return false;
}

void ReportAchievement(std::string_view name, float percent) {
    TheEngine().ReportAchievementProgress(std::string(PlayStats::kAchievementPrefix) + "." + std::string(name),
                                          percent);
}

} // namespace

// Joins category and type: combat type 6 gives "CombatAttributeType::CombatAttributeType_Fire".
// The type is named for the combat category alone, so a retaliation key prints as
// "Retaliation::Unknown" whatever its type, and keys that differ only there share one name in the
// report.
std::string DamageKey::GetName() const {
    std::string_view categoryName;
    switch (category) {
    case kCombatType:
        categoryName = "CombatAttributeType";
        break;
    case kRetaliation:
        categoryName = "Retaliation";
        break;
    case kReflection:
        categoryName = "Reflection";
        break;
    case kRacialBonus:
        categoryName = "RacialBonus";
        break;
    case kBuffRadius:
        categoryName = "BuffRadius";
        break;
    case kBuffAttackRadius:
        categoryName = "BuffAttackRadius";
        break;
    case kBuffSelf:
        categoryName = "BuffSelf";
        break;
    default:
        categoryName = "Unknown";
        break;
    }
    // A type number without a name (46 and beyond) prints as "Unknown".
    const std::string_view typeName = category == kCombatType ? NameOf(kCombatTypeNames, type) : "Unknown";
    return std::string(categoryName) + "::" + std::string(typeName);
}

PlayStats::PlayStats() {
    preRunHandler_.SetOwner(this);
}

PlayStats::~PlayStats() {
    preRunHandler_.SetOwner(nullptr);
}

// Whole seconds go to the clock and the rest waits in leftoverMs_, so short frames are not lost:
// 700 left over plus 450 gives one second and leaves 150. A negative elapsed time can use up the
// leftover but never takes back a counted second.
void PlayStats::AddPlayTime(int32_t elapsedMs) {
    const int32_t total = leftoverMs_ + elapsedMs;
    if (total >= 1000) {
        playTimeInSeconds_ += static_cast<uint32_t>(total / 1000);
        leftoverMs_ = total % 1000;
    } else {
        leftoverMs_ = std::max(0, total);
    }
    changed_ = true;
}

// The victim's count of hits received is added at its death, so hits on a creature that survives
// do not enter numHitsInflicted_ from here.
void PlayStats::OnKill(uint32_t experience, uint32_t victimHitsReceived) {
    ++numberOfKills_;
    experienceFromKills_ += experience;
    numHitsInflicted_ += victimHitsReceived;
    const auto kills = static_cast<float>(numberOfKills_);
    // The factors turn kills into a percentage of 10, 100 and 1000 kills: 5 kills report 50, 5 and
    // 0.5. The values are not capped here and go past 100 once a goal is passed.
    ReportAchievement("kill10monsters", kills * 10.0f);
    ReportAchievement("kill100monsters", kills);
    ReportAchievement("kill1000monsters", kills * 0.1f);
}

void PlayStats::OnItemUsed(const Item& item) {
    if (IsOfClass(item, "OneShot_PotionHealth")) {
        ++healthPotionsUsed_;
    } else if (IsOfClass(item, "OneShot_PotionMana")) {
        ++manaPotionsUsed_;
    }
}

void PlayStats::OnLevelUp() {
    // The value before the increment is compared, so the three reports belong to reaching level 2,
    // 8 and 65. The level goes up by one per call and is not read from the character, so a jump
    // over several levels needs one call for each.
    const uint32_t before = maxLevel_++;
    if (before == 1) {
        ReportAchievement("firstmastery", 100.0f);
    } else if (before == 7) {
        ReportAchievement("secondmastery", 100.0f);
    } else if (before == 64) {
        ReportAchievement("lastlevel", 100.0f);
    }
}

// Gives equal record names one shared address, so a pointer can stand for the name. A std::set
// never moves its elements and nothing is erased from this one, so the pointers stay good until
// the program ends. The set is shared by all PlayStats objects.
const std::string* PlayStats::SkillName(const std::string& skillRecord) {
    static std::set<std::string, std::less<>> names;
    return &*names.insert(skillRecord).first;
}

void PlayStats::OnDamageInflicted(const DamageKey& key, float amount) {
    damageInflicted_.At(key) += amount;
    // Stamped with the clock in whole seconds, as all hits within one second have the same age.
    recentDamage_.push_front({playTimeInSeconds_, key, amount});
    // Pruned here too: the report is built for the local player alone, and every other
    // character's list would otherwise grow without end.
    PruneRecentDamage();
    // Retaliation, reflection and the other categories add to the totals but cannot set the record
    // for the greatest hit.
    if (key.category == DamageKey::kCombatType && amount > greatestDamageInflicted_) {
        greatestDamageInflicted_ = amount;
    }
}

void PlayStats::PruneRecentDamage() {
    const uint32_t now = playTimeInSeconds_;
    std::erase_if(recentDamage_, [now](const DamageEvent& event) {
        // The difference is taken in whichever direction is positive, because the values are
        // unsigned: an event at second 12 with the clock at 10 has age 2, not 4294967294. An event
        // dated ahead of the clock is therefore also dropped once it is far enough away.
        const uint32_t age = now >= event.second ? now - event.second : event.second - now;
        return age >= kRecentDamageSeconds;
    });
}

// The flag is what makes the report show the line, so a chance of 0 is printed as 0.00 rather than
// left out.
void PlayStats::SetShieldBlockChance(float chance) {
    hasShield_ = true;
    shieldBlockChance_ = chance;
}

// The monster records have one slot per difficulty, and the clamp keeps the index within the three
// of them: -1 gives 0 and 5 gives 2. The accessors below ask for the difficulty on every call, so
// the same getter reads another slot after the difficulty has changed.
size_t PlayStats::DifficultyIndex() {
    const int32_t difficulty = TheGameEngine().GetDifficulty();
    return static_cast<size_t>(std::clamp(difficulty, 0, 2));
}

const std::wstring& PlayStats::GetGreatestMonsterKilledName() const {
    return greatestMonsterKilledName_[DifficultyIndex()];
}

void PlayStats::SetGreatestMonsterKilledName(const std::wstring& name) {
    greatestMonsterKilledName_[DifficultyIndex()] = name;
}

uint32_t PlayStats::GetGreatestMonsterKilledLevel() const {
    return greatestMonsterKilledLevel_[DifficultyIndex()];
}

void PlayStats::SetGreatestMonsterKilledLevel(uint32_t level) {
    greatestMonsterKilledLevel_[DifficultyIndex()] = level;
}

uint32_t PlayStats::GetGreatestMonsterKilledLifeAndMana() const {
    return greatestMonsterKilledLifeAndMana_[DifficultyIndex()];
}

void PlayStats::SetGreatestMonsterKilledLifeAndMana(uint32_t value) {
    greatestMonsterKilledLifeAndMana_[DifficultyIndex()] = value;
}

// The calls between BeginBlock and EndBlock lay down the order and names of the saved fields, so
// moving or renaming one changes the format. The totals by damage type, the skills used, the
// healing, the experience gained and lost, and the leftover milliseconds are not part of it.
void PlayStats::Stream(IOStream& stream) {
    stream.BeginBlock();
    stream.StreamUInt32("playTimeInSeconds", playTimeInSeconds_);
    stream.StreamUInt32("numberOfDeaths", numberOfDeaths_);
    stream.StreamUInt32("numberOfKills", numberOfKills_);
    stream.StreamUInt32("experienceFromKills", experienceFromKills_);
    stream.StreamUInt32("healthPotionsUsed", healthPotionsUsed_);
    stream.StreamUInt32("manaPotionsUsed", manaPotionsUsed_);
    stream.StreamUInt32("maxLevel", maxLevel_);
    stream.StreamUInt32("numHitsReceived", numHitsReceived_);
    stream.StreamUInt32("numHitsInflicted", numHitsInflicted_);
    stream.StreamFloat("greatestDamageInflicted", greatestDamageInflicted_);
    for (size_t i = 0; i < 3; ++i) {
        // The "[i]" is plain text and not replaced by the number, so all three rounds use the same
        // names and only their order tells the difficulties apart.
        stream.StreamWString("(*greatestMonsterKilledName)[i]", greatestMonsterKilledName_[i]);
        stream.StreamUInt32("(*greatestMonsterKilledLevel)[i]", greatestMonsterKilledLevel_[i]);
        stream.StreamUInt32("(*greatestMonsterKilledLifeAndMana)[i]", greatestMonsterKilledLifeAndMana_[i]);
    }
    stream.StreamUInt32("criticalHitsInflicted", criticalHitsInflicted_);
    stream.StreamUInt32("criticalHitsReceived", criticalHitsReceived_);
    stream.EndBlock();
    // The counters may have been replaced, so a report built earlier must not be reused.
    changed_ = true;
}

// Answers the names a score equation may use. An unknown name returns false and leaves value
// untouched. Time is offered in minutes only, and counts become floats, which hold whole numbers
// exactly up to 16777216.
bool PlayStats::GetVariable(const std::string& name, float& value) {
    if (name == "playTimeInMinutes") {
        value = static_cast<float>(GetPlayTimeMinutes());
    } else if (name == "numberOfDeaths") {
        value = static_cast<float>(numberOfDeaths_);
    } else if (name == "experienceFromKills") {
        value = static_cast<float>(experienceFromKills_);
    } else if (name == "numberOfKills") {
        value = static_cast<float>(numberOfKills_);
    } else if (name == "healthPotionsUsed") {
        value = static_cast<float>(healthPotionsUsed_);
    } else if (name == "manaPotionsUsed") {
        value = static_cast<float>(manaPotionsUsed_);
    } else if (name == "maxLevel") {
        value = static_cast<float>(maxLevel_);
    } else if (name == "greatestDamageInflicted") {
        value = greatestDamageInflicted_;
    } else {
        return false;
    }
    return true;
}

void PlayStats::LoadScoreEquation() {
    const LoadTable& record = ObjectManager::Instance().LoadTable(kScoreRecord);
    const std::string text = record.GetString("scoreEquation", "");
    // Without a text in the record, an equation loaded earlier stays in use.
    if (text.empty()) {
        return;
    }
    scoreEquation_ = std::make_unique<DesignerEquation_Algebra>();
    // The equation is given this object as the owner of its variables. One that fails to parse is
    // thrown away, so that GetScore finds either a usable equation or none and then answers 0.
    if (!scoreEquation_->Parse(text, this)) {
        scoreEquation_.reset();
    }
}

int32_t PlayStats::GetScore() {
    // The cast cuts off the fraction: 12.9 scores 12.
    return scoreEquation_ != nullptr ? static_cast<int32_t>(scoreEquation_->Evaluate()) : 0;
}

float PlayStats::PerSecond(double value) const {
    // A clock still at 0 gives 0 instead of a division by zero. The division is done in double and
    // narrowed only at the end.
    return playTimeInSeconds_ == 0 ? 0.0f : static_cast<float>(value / static_cast<double>(playTimeInSeconds_));
}

void PlayStats::BuildReport() {
    // With nothing marked as changed the lists from the last call stand. OnKill and
    // OnDamageInflicted do not set the flag themselves; AddPlayTime does, so their counts appear
    // once time has moved on.
    if (!changed_) {
        return;
    }
    changed_ = false;
    report1_.clear();
    report2_.clear();
    // Old events have to go before the sum below, which takes in everything left in the list.
    PruneRecentDamage();
    const uint32_t s = playTimeInSeconds_;

    float recent = 0.0f;
    for (const DamageEvent& event : recentDamage_) {
        recent += event.amount;
    }
    float healed = 0.0f;
    for (const auto& [kind, amount] : lifeHealed_) {
        healed += amount;
    }
    report1_.push_back("Play Statistics:");
    // 3725 seconds print as 62 min 5 sec; there is no hours part.
    report1_.push_back(
        Format("    Play Time:           %d min %d sec", static_cast<int32_t>(s / 60), static_cast<int32_t>(s % 60)));
    report1_.push_back(Format("    Total Score:         %d", GetScore()));
    report1_.push_back(Format("    Number of deaths:    %d", static_cast<int32_t>(numberOfDeaths_)));
    report1_.push_back(Format("    Number of kills:     %d", static_cast<int32_t>(numberOfKills_)));
    report1_.push_back(Format("    Health potions used: %d", static_cast<int32_t>(healthPotionsUsed_)));
    report1_.push_back(Format("    Mana potions used:   %d", static_cast<int32_t>(manaPotionsUsed_)));
    report1_.push_back(Format("    Max. level achieved: %d", static_cast<int32_t>(maxLevel_)));
    report1_.emplace_back();
    // The factor 0.2 spreads the sum over five seconds, so it belongs together with
    // kRecentDamageSeconds: 50 points of recent damage show as 10.00. Changing one without the
    // other would skew the rate.
    report1_.push_back(Format("    Damage per second: %0.2f", recent * 0.2f));
    report1_.emplace_back();
    report1_.push_back("    Skills Used:");
    for (const auto& [name, count] : skillsUsed_) {
        // The key is a pointer to the record name, so it is dereferenced to print the text.
        report1_.push_back(Format("        %s : %d", *name, count));
    }
    report1_.push_back(Format("    Life healed: %.2f", healed));
    if (hasShield_) {
        report1_.push_back(Format("    Shield block chance    : %.2f", shieldBlockChance_));
    }

    const auto totalOf = [](const KeyedTotals<DamageKey, float>& totals) {
        float sum = 0.0f;
        for (const auto& [key, amount] : totals) {
            sum += amount;
        }
        return sum;
    };
    report2_.push_back(Format("    Kills per second (whole game): %.2f", PerSecond(numberOfKills_)));
    // Before the first kill the average is shown as 0.00 rather than dividing by zero.
    report2_.push_back(Format(
        "    Average hits per kill: %.2f",
        numberOfKills_ == 0 ? 0.0f : static_cast<float>(numHitsInflicted_) / static_cast<float>(numberOfKills_)));
    report2_.push_back("    Damage per second (whole game, by type)");
    // The same totals are listed twice, here divided by the whole play time and further down as
    // plain sums.
    for (const auto& [key, amount] : damageInflicted_) {
        report2_.push_back(Format("         %s %.2f", key.GetName(), PerSecond(amount)));
    }
    report2_.emplace_back();
    report2_.push_back("  Damage Totals");
    report2_.emplace_back();
    report2_.push_back("    Damage Inflicted (by type)");
    for (const auto& [key, amount] : damageInflicted_) {
        report2_.push_back(Format("         %s %.2f", key.GetName(), amount));
    }
    report2_.push_back(Format("    Damage Inflicted (total)   %.2f", totalOf(damageInflicted_)));
    report2_.emplace_back();
    report2_.push_back("    Damage Received (by type)");
    for (const auto& [key, amount] : damageReceived_) {
        report2_.push_back(Format("         %s %.2f", key.GetName(), amount));
    }
    report2_.push_back(Format("    Damage Received (total)   %.2f", totalOf(damageReceived_)));
    report2_.push_back("    Damage Reduction (by type)");
    float reduced = 0.0f;
    for (const auto& [kind, amount] : damageReduced_) {
        report2_.push_back(Format("         %s %.2f", NameOf(kReductionNames, kind), amount));
        // Summed along with the printing, so the total below covers exactly the kinds listed.
        reduced += amount;
    }
    report2_.push_back(Format("    Damage Reduction (total)   %.2f", reduced));
    report2_.emplace_back();
    report2_.push_back("  Experience");
    report2_.push_back(Format("         Total Gained %d", experienceGained_));
    report2_.push_back(Format("         Total Lost   %d", experienceLost_));
    report2_.push_back(Format("         Gained per second %.2f", PerSecond(experienceGained_)));
    report2_.push_back(Format("         Lost per second   %.2f", PerSecond(experienceLost_)));
    report2_.emplace_back();
    report2_.push_back("  Life healed (by type)");
    for (const auto& [kind, amount] : lifeHealed_) {
        report2_.push_back(Format("         %s %.2f", NameOf(kHealNames, kind), amount));
    }
    report2_.emplace_back();
    report2_.push_back(Format("  Mana used (total):      %.2f", manaUsed_));
    report2_.push_back(Format("  Mana used (per second): %.2f", PerSecond(manaUsed_)));
    report2_.emplace_back();
    report2_.push_back(Format("  Critical hits inflicted: %d", static_cast<int32_t>(criticalHitsInflicted_)));
    report2_.push_back(Format("  Critical hits received:  %d", static_cast<int32_t>(criticalHitsReceived_)));
    report2_.push_back(Format("   Monster misses: %d", static_cast<int32_t>(missesAgainst_)));
    report2_.push_back(Format("   Player misses:  %d", static_cast<int32_t>(ownMisses_)));
}

// Prints the first list only; the details by type appear in LogReport alone.
void PlayStats::PrintReport() {
    BuildReport();
    for (const std::string& line : report1_) {
        TheEngine().PrintStatistics("%s", line);
    }
}

void PlayStats::LogReport() {
    BuildReport();
    for (const std::string& line : report1_) {
        // The line is passed as an argument and not as the format, so a percent sign in a skill
        // name is printed as it is.
        Log(LogLevel::Information, "%s", line);
    }
    for (const std::string& line : report2_) {
        Log(LogLevel::Information, "%s", line);
    }
}

} // namespace GAME
