// A character's level, experience and unspent attribute and skill points, with the rules of its
// level-progression record (named by the character record's "levelFileName"): the experience
// curve, the points each level grants and what a spent attribute point adds. Embedded in its
// character; main thread only once loaded.
#pragma once

#include "Engine/Text/DesignerEquation.h"

#include <cstdint>
#include <memory>

namespace GAME {

class IOStream;
class LoadTable;
class Object;
class SharedEquation;

class ExperienceLevelControl : public EquationInterface_Algebra {
public:
    ExperienceLevelControl() = default;
    ~ExperienceLevelControl() override;
    ExperienceLevelControl(const ExperienceLevelControl&) = delete;
    ExperienceLevelControl& operator=(const ExperienceLevelControl&) = delete;

    /// Answers "playerLevel" only.
    bool GetVariable(const std::string& name, float& value) override;

    /// The character whose id goes with the skill-up event; not owned.
    void SetOwner(const Object* owner) { owner_ = owner; }
    void LoadFromRecord(const LoadTable& record);

    /// True when at least one level was gained.
    bool AddExperience(uint32_t amount);
    /// Never below the start of the current level.
    void LoseExperience(uint32_t amount);
    uint32_t GetNextLevelExperience();
    uint32_t GetLevelStartExperience();
    bool IsMaxLevel() const { return level_ >= maxPlayerLevel_; }
    uint32_t GetLevel() const { return level_; }
    uint32_t GetExperience() const { return experience_; }
    /// What a replicated character reports; no level-up steps run.
    void SetLevelAndExperience(uint32_t level, uint32_t experience) {
        level_ = level;
        experience_ = experience;
    }
    int32_t GetAttributePoints() const { return attributePoints_; }
    int32_t GetSkillPoints() const { return skillPoints_; }
    uint32_t GetMaxPlayerLevel() const { return maxPlayerLevel_; }
    void AddAttributePoints(int32_t points) { attributePoints_ += points; }
    void AddSkillPoints(int32_t points);
    void UseSkillPoint();

    /// Each spends one point and answers what it adds to the statistic; 0, changing nothing,
    /// when no point is left (0 or fewer).
    int32_t SpendStrengthPoint() { return Spend(strengthIncrement_); }
    int32_t SpendDexterityPoint() { return Spend(dexterityIncrement_); }
    int32_t SpendIntelligencePoint() { return Spend(intelligenceIncrement_); }
    int32_t SpendLifePoint() { return Spend(lifeIncrement_); }
    int32_t SpendManaPoint() { return Spend(manaIncrement_); }
    int32_t RefundStrengthPoint() { return Refund(strengthIncrement_); }
    int32_t RefundDexterityPoint() { return Refund(dexterityIncrement_); }
    int32_t RefundIntelligencePoint() { return Refund(intelligenceIncrement_); }
    int32_t RefundLifePoint() { return Refund(lifeIncrement_); }
    int32_t RefundManaPoint() { return Refund(manaIncrement_); }

    /// One block: "currentStats.charLevel", "currentStats.experiencePoints", "modifierPoints",
    /// "skillPoints".
    void Transfer(IOStream& stream);

    /// The total experience that ends level n.
    uint32_t Threshold(uint32_t n);

private:
    int32_t Spend(int32_t increment);
    int32_t Refund(int32_t increment);
    uint32_t ClampLevel(int64_t level) const;

    const Object* owner_ = nullptr;
    std::shared_ptr<const SharedEquation> equation_;
    uint32_t playerLevel_ = 0;
    int32_t characterModifierPoints_ = 0;
    int32_t skillModifierPoints_ = 0;
    int32_t manaIncrement_ = 1;
    int32_t lifeIncrement_ = 1;
    int32_t dexterityIncrement_ = 1;
    int32_t strengthIncrement_ = 1;
    int32_t intelligenceIncrement_ = 1;
    uint32_t maxPlayerLevel_ = 0;
    uint32_t level_ = 1;
    uint32_t experience_ = 0;
    int32_t attributePoints_ = 0;
    int32_t skillPoints_ = 0;
};

} // namespace GAME
