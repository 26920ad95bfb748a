// The values of one skill level that change a use rather than an attribute: what it costs, how
// long it lasts, how far and how many it reaches, and how its projectiles pierce and burst. The
// skill profile owns one record of each kind per level; a skill adds its own and its modifier
// skills' records into one zeroed total. Plain values, read-only once loaded; main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;
struct DescriptionLine;

class SkillProfile_Modifiers {
public:
    virtual ~SkillProfile_Modifiers() = default;

    /// The keys at the level index of their arrays; a missing key gives 0, an index past the end
    /// the last entry.
    void Load(const LoadTable& record, uint32_t levelIndex);
    /// Adds every field of the other record.
    void Add(const SkillProfile_Modifiers& other);
    void AddDescriptionLines(int32_t style, std::vector<DescriptionLine>& lines) const;
    /// Called on the next level's record with the current one's: the values that change, style 32.
    void AddDifferenceLines(const SkillProfile_Modifiers& previous, std::vector<DescriptionLine>& lines) const;

    float manaCost = 0.0f;
    float activeLifeCost = 0.0f; ///< per second while active
    float activeManaCost = 0.0f; ///< per second while active
    float activeDuration = 0.0f; ///< seconds
    float targetRadius = 0.0f;
    float targetAngle = 0.0f;
    int32_t targetNumber = 0;
    float cooldownTime = 0.0f; ///< seconds
    float speedAcceleration = 0.0f;
    float explosionRadius = 0.0f;
    float launchRotation = 0.0f;
    int32_t launchNumber = 0;
    float piercing = 0.0f;
};

class SkillProfile_ProjectileModifiers {
public:
    virtual ~SkillProfile_ProjectileModifiers() = default;

    /// As SkillProfile_Modifiers::Load; the fragments name is a single string.
    void Load(const LoadTable& record, uint32_t levelIndex);
    /// Adds the radius, both fragment counts and the piercing chance; the name stays.
    void Add(const SkillProfile_ProjectileModifiers& other);
    void AddDescriptionLines(int32_t style, std::vector<DescriptionLine>& lines) const;
    void AddDifferenceLines(const SkillProfile_ProjectileModifiers& previous,
                            std::vector<DescriptionLine>& lines) const;

    float projectileExplosionRadius = 0.0f;
    std::string fragmentsName;
    int32_t fragmentsLaunchNumberMin = 0;
    int32_t fragmentsLaunchNumberMax = 0;
    float piercingChance = 0.0f;
};

} // namespace GAME
