// The racial bonus of one item or skill record: the races it names and, per level, a percentage
// and an absolute bonus to damage against those races and to defence against them. The attacking
// skill sums the damage bonuses into its attack; the defender sums the defence bonuses when an
// attack arrives. Owned by its item or skill profile; read-only after loading, by one thread at
// a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class LoadTable;
struct DescriptionLine;

/// A sum of racial bonuses: the caller starts both at 0 and adds every matching bonus.
struct RacialBonusSum {
    float percent = 0.0f;
    float absolute = 0.0f;
};

class RacialBonus {
public:
    RacialBonus() = default;
    virtual ~RacialBonus() = default;

    /// Null for an empty name or a record that does not load.
    static std::unique_ptr<RacialBonus> CreateFromRecordName(std::string_view recordName);
    /// Null when the record holds none of the five lists.
    static std::unique_ptr<RacialBonus> Create(const LoadTable& record);
    virtual void Load(const LoadTable& record);

    /// Adds the level's damage bonuses when one of the target's races is named; true then.
    bool AddDamageBonus(const std::vector<std::string>& targetRaces, RacialBonusSum& sum, uint32_t level) const;
    bool AddDefenseBonus(const std::vector<std::string>& attackerRaces, RacialBonusSum& sum, uint32_t level) const;

    /// One line per race for each of the four values that is not 0 at the level.
    void AppendDescription(uint32_t level, int32_t textStyle, std::vector<DescriptionLine>& lines) const;
    /// One line per race, with the second level's value, for each value that differs between the
    /// two levels.
    void AppendDescriptionChange(uint32_t firstLevel, uint32_t secondLevel, int32_t textStyle,
                                 std::vector<DescriptionLine>& lines) const;

    const std::vector<std::string>& GetRaces() const { return races_; }
    float GetPercentDamage(uint32_t level) const;
    float GetAbsoluteDamage(uint32_t level) const;
    float GetPercentDefense(uint32_t level) const;
    float GetAbsoluteDefense(uint32_t level) const;

private:
    bool Matches(const std::vector<std::string>& races) const;
    bool IsEmpty() const;

    std::vector<std::string> races_;
    std::vector<float> percentDamage_;
    std::vector<float> absoluteDamage_;
    std::vector<float> percentDefense_;
    std::vector<float> absoluteDefense_;
};

} // namespace GAME
