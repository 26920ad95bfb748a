// What happens to one character over its play: time played, deaths and kills, potions, hits,
// critical hits and misses, damage dealt, taken and reduced by kind, healing, mana, experience,
// the greatest monster killed per difficulty and the skills used. The player's figures are saved
// with the character, feed the designer score equation, drive six achievements and can be printed
// as a report. Owned by its character; main thread only.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Engine/Text/DesignerEquation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class IOStream;
class Item;

/// A kind of damage as the report groups it: category 1 is a combat type, the others a source.
struct DamageKey {
    enum Category : int32_t {
        kCombatType = 1,
        kRetaliation = 2,
        kReflection = 3,
        kRacialBonus = 4,
        kBuffRadius = 5,
        kBuffAttackRadius = 6,
        kBuffSelf = 7,
    };
    int32_t category = 0;
    int32_t type = 0;

    auto operator<=>(const DamageKey&) const = default;
    /// "Category::Type" as the report prints it.
    std::string GetName() const;
};

class PlayStats : public EquationInterface_Algebra {
public:
    static constexpr const char* kScoreRecord = "Records/Game/PlayerScore.dbr";
    static constexpr const char* kAchievementPrefix = "com.morvic.oskavarden";
    /// Damage this many seconds old no longer counts towards the damage per second.
    static constexpr uint32_t kRecentDamageSeconds = 6;

    PlayStats();
    ~PlayStats() override;
    PlayStats(const PlayStats&) = delete;
    PlayStats& operator=(const PlayStats&) = delete;

    void AddPlayTime(int32_t elapsedMs);
    void OnDeath() { ++numberOfDeaths_; }
    /// Counts the kill and reports the kill achievements.
    void OnKill(uint32_t experience, uint32_t victimHitsReceived);
    void OnItemUsed(const Item& item);
    /// Once per experience gain that raised the level; reports the mastery and level achievements.
    void OnLevelUp();
    void OnHitReceived() { ++numHitsReceived_; }
    void OnCriticalHitInflicted() { ++criticalHitsInflicted_; }
    void OnCriticalHitReceived() { ++criticalHitsReceived_; }
    void OnOwnMiss() { ++ownMisses_; }
    void OnMissAgainst() { ++missesAgainst_; }
    void OnDamageInflicted(const DamageKey& key, float amount);
    void OnDamageReceived(const DamageKey& key, float amount) { damageReceived_.At(key) += amount; }
    void OnDamageReduced(int32_t kind, float amount) { damageReduced_.At(kind) += amount; }
    void OnHealed(int32_t kind, float amount) { lifeHealed_.At(kind) += amount; }
    float OnManaUsed(float amount) { return manaUsed_ += amount; }
    void OnExperienceGained(int32_t amount) { experienceGained_ += amount; }
    /// The death penalty: the lost total goes negative.
    void OnExperienceLost(int32_t amount) { experienceLost_ -= amount; }
    void SetShieldBlockChance(float chance);
    void ClearShieldBlockChance() { hasShield_ = false; }
    void OnSkillUsed(const std::string& skillRecord) { ++skillsUsed_.At(SkillName(skillRecord)); }

    /// The entries of the current difficulty (clamped to 0..2).
    const std::wstring& GetGreatestMonsterKilledName() const;
    void SetGreatestMonsterKilledName(const std::wstring& name);
    uint32_t GetGreatestMonsterKilledLevel() const;
    void SetGreatestMonsterKilledLevel(uint32_t level);
    uint32_t GetGreatestMonsterKilledLifeAndMana() const;
    void SetGreatestMonsterKilledLifeAndMana(uint32_t value);

    uint32_t GetPlayTimeMinutes() const { return playTimeInSeconds_ / 60; }
    uint32_t GetPlayTimeSeconds() const { return playTimeInSeconds_; }
    uint32_t GetNumHitsReceived() const { return numHitsReceived_; }
    uint32_t GetNumberOfKills() const { return numberOfKills_; }
    uint32_t GetNumberOfDeaths() const { return numberOfDeaths_; }
    uint32_t GetMaxLevel() const { return maxLevel_; }
    uint32_t GetHealthPotionsUsed() const { return healthPotionsUsed_; }
    uint32_t GetManaPotionsUsed() const { return manaPotionsUsed_; }
    float GetGreatestDamageInflicted() const { return greatestDamageInflicted_; }
    size_t GetRecentDamageCount() const { return recentDamage_.size(); }

    /// The save block; the same calls read and write.
    void Stream(IOStream& stream);
    bool GetVariable(const std::string& name, float& value) override;
    void LoadScoreEquation();
    void OnPreRun(const GameEvent_PreRun&) { LoadScoreEquation(); }
    /// The score equation's value truncated; 0 without one.
    int32_t GetScore();

    /// Rebuilds the two report parts when play time was added or the block read since the last
    /// build; play time is added in every update, so that is once a frame at most.
    void BuildReport();
    const std::vector<std::string>& GetReportPart1() const { return report1_; }
    const std::vector<std::string>& GetReportPart2() const { return report2_; }
    void LogReport();
    void PrintReport();

private:
    /// Totals by key in key order, in one array whose first room is reserved when the character is
    /// made: every monster counts its first hits in the middle of a fight, and a node for each
    /// first key was a steady trickle of allocations there.
    template <class Key, class Value, class Less = std::less<Key>>
    class KeyedTotals {
    public:
        explicit KeyedTotals(size_t room) { entries_.reserve(room); }
        /// The key's total, made 0 when the key is new.
        Value& At(const Key& key) {
            auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                                       [](const auto& entry, const Key& k) { return Less{}(entry.first, k); });
            if (at == entries_.end() || Less{}(key, at->first)) {
                at = entries_.insert(at, {key, Value{}});
            }
            return at->second;
        }
        auto begin() const { return entries_.begin(); }
        auto end() const { return entries_.end(); }

    private:
        std::vector<std::pair<Key, Value>> entries_;
    };
    /// Skill record names ordered by their text.
    struct NameLess {
        bool operator()(const std::string* a, const std::string* b) const { return *a < *b; }
    };
    /// The one copy of a skill record name that every character's counts share, so a skill's first
    /// use copies no name. Main thread only.
    static const std::string* SkillName(const std::string& skillRecord);

    struct DamageEvent {
        uint32_t second = 0;
        DamageKey key;
        float amount = 0.0f;
    };

    static size_t DifficultyIndex();
    void PruneRecentDamage();
    /// Zero while no whole second has been played.
    float PerSecond(double value) const;

    std::vector<std::string> report1_;
    std::vector<std::string> report2_;
    int32_t leftoverMs_ = 0;
    uint32_t playTimeInSeconds_ = 0;
    uint32_t numberOfDeaths_ = 0;
    uint32_t numberOfKills_ = 0;
    uint32_t experienceFromKills_ = 0;
    uint32_t healthPotionsUsed_ = 0;
    uint32_t manaPotionsUsed_ = 0;
    uint32_t maxLevel_ = 1;
    uint32_t numHitsReceived_ = 0;
    uint32_t numHitsInflicted_ = 0;
    float greatestDamageInflicted_ = 0.0f;
    uint32_t criticalHitsInflicted_ = 0;
    uint32_t criticalHitsReceived_ = 0;
    std::array<std::wstring, 3> greatestMonsterKilledName_;
    std::array<uint32_t, 3> greatestMonsterKilledLevel_{};
    std::array<uint32_t, 3> greatestMonsterKilledLifeAndMana_{};
    KeyedTotals<DamageKey, float> damageInflicted_{4};
    /// Newest first.
    std::deque<DamageEvent> recentDamage_;
    KeyedTotals<DamageKey, float> damageReceived_{4};
    /// Every reduction kind the report names has its room.
    KeyedTotals<int32_t, float> damageReduced_{8};
    int32_t experienceGained_ = 0;
    int32_t experienceLost_ = 0;
    KeyedTotals<int32_t, float> lifeHealed_{5};
    float manaUsed_ = 0.0f;
    uint32_t ownMisses_ = 0;
    uint32_t missesAgainst_ = 0;
    bool hasShield_ = false;
    float shieldBlockChance_ = 0.0f;
    std::unique_ptr<DesignerEquation_Algebra> scoreEquation_;
    KeyedTotals<const std::string*, int32_t, NameLess> skillsUsed_{4};
    PreRunHandler<PlayStats> preRunHandler_;
    bool changed_ = true;
};

} // namespace GAME
